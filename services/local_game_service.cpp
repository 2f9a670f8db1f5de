#include "services/local_game_service.hpp"

#include <cerrno>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/util/debug_mode.hpp"
#include "engine/core/log.hpp"
#include "engine/io/json_checks.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"

namespace {

constexpr const char* kTag = "[LocalGameService] ";

std::filesystem::path folder() { return eng::Paths::dataFolder(); }

// "achievements.json" and "leaderboard.json" map ids to whole numbers (steps are ints, scores
// 64-bit). A file of any other shape reads as empty, with an error line, so nothing deeper than a
// flat map is ever written back; an entry of the wrong type is dropped, so no read of it throws.
nlohmann::json readObject(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  std::string error;
  int code = 0;
  auto text = eng::readTextFile(file, &error, &code);
  if (!text) {
    if (code != ENOENT) eng::log::error(kTag + error + "; starting " + name + " afresh");
    return nlohmann::json::object();
  }
  auto j = eng::json::parseWithin(*text, 1, &error);
  if (!j.is_discarded() && !j.is_object()) error = "not a JSON object";
  if (!j.is_object()) {
    eng::log::error(kTag + name + " is not readable (" + error + "); starting it afresh");
    return nlohmann::json::object();
  }
  const bool steps = name == "achievements.json";
  const int64_t lo = steps ? std::numeric_limits<int>::min() : std::numeric_limits<int64_t>::min();
  const int64_t hi = steps ? std::numeric_limits<int>::max() : std::numeric_limits<int64_t>::max();
  for (auto it = j.begin(); it != j.end();) {
    if (eng::json::integerWithin(*it, lo, hi)) {
      ++it;
    } else {
      eng::log::error(kTag + name + ": dropped \"" + it.key() + "\", not a whole number in range");
      it = j.erase(it);
    }
  }
  return j;
}

bool writeObject(const std::filesystem::path& file, const nlohmann::json& j) {
  std::string error;
  bool ok = eng::writeTextFileAtomic(file, j.dump(2), &error);
  if (!ok) DebugMode::LogError(kTag + error);
  return ok;
}

// Completions come later, on the main thread, as a real service's would.
template <class F>
void later(F f) {
  eng::dispatch::enqueue(std::move(f));
}

}  // namespace

std::filesystem::path LocalGameService::savedGameFile(const std::string& name) {
  return folder() / "cloud" / (name + ".json");
}

bool LocalGameService::Initialize(std::string* error) {
  if (failInitialize) {
    if (error) *error = "the local game service was told to fail";
    return false;
  }
  initialized_ = true;
  DebugMode::Log(std::string(kTag) + "client ready (saved games on)");
  return true;
}

void LocalGameService::Authenticate(std::function<void(bool)> done) {
  later([this, self = shared_from_this(), done = std::move(done)] {
    authenticated_ = initialized_ && signInOutcome == SignInOutcome::Success;
    const char* how = signInOutcome == SignInOutcome::Cancel ? "cancelled" : authenticated_ ? "signed in" : "failed";
    DebugMode::Log(std::string(kTag) + "sign-in " + how);
    if (done) done(authenticated_);
  });
}

void LocalGameService::SignOut() {
  authenticated_ = false;
  DebugMode::Log(std::string(kTag) + "signed out");
}

void LocalGameService::ReportScore(const std::string& leaderboard, long long score, std::function<void(bool)> done) {
  later([this, self = shared_from_this(), leaderboard, score, done = std::move(done)] {
    bool ok = authenticated_;
    if (ok) {
      auto file = folder() / "leaderboard.json";
      auto all = readObject(file);
      all[leaderboard] = std::max(all.value(leaderboard, 0LL), score);
      ok = writeObject(file, all);
    }
    if (done) done(ok);
  });
}

void LocalGameService::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) {
  later([this, self = shared_from_this(), id, steps, done = std::move(done)] {
    bool ok = authenticated_;
    if (ok) {
      auto file = folder() / "achievements.json";
      auto all = readObject(file);
      all[id] = all.value(id, 0) + steps;
      ok = writeObject(file, all);
    }
    if (done) done(ok);
  });
}

void LocalGameService::ShowLeaderboard(const std::string& id, std::function<void(std::string)> closed) {
  DebugMode::Log(std::string(kTag) + "leaderboard screen for \"" + id + "\" (best " +
                 std::to_string(LeaderboardScore(id)) + ")");
  later([closed = std::move(closed)] {
    if (closed) closed("Closed");
  });
}

void LocalGameService::ShowAchievements(std::function<void(std::string)> closed) {
  DebugMode::Log(std::string(kTag) + "achievements screen: " + readObject(folder() / "achievements.json").dump());
  later([closed = std::move(closed)] {
    if (closed) closed("Closed");
  });
}

void LocalGameService::ShowSavedGames(const std::string& title, int maxShown, bool, bool,
                                      std::function<void(std::string)> closed) {
  DebugMode::Log(std::string(kTag) + "saved-game picker \"" + title + "\" (at most " + std::to_string(maxShown) + ")");
  later([closed = std::move(closed)] {
    if (closed) closed("Closed");
  });
}

void LocalGameService::OpenSavedGame(const std::string& name, std::function<void(int)> done) {
  later([this, self = shared_from_this(), name, done = std::move(done)] {
    if (done) done(authenticated_ ? 1 : -3);
  });
}

void LocalGameService::ReadSavedGame(const std::string& name, std::function<void(int, Bytes)> done) {
  later([this, self = shared_from_this(), name, done = std::move(done)] {
    if (!authenticated_) {
      if (done) done(-3, {});
      return;
    }
    // A saved game never written opens empty, as on the service.
    auto bytes = eng::readFile(savedGameFile(name)).value_or(std::vector<uint8_t>{});
    if (done) done(1, std::move(bytes));
  });
}

void LocalGameService::CommitSavedGame(const std::string& name, const std::string& description, const Bytes& data,
                                       std::function<void(int)> done) {
  later([this, self = shared_from_this(), name, description, data, done = std::move(done)] {
    int status = -3;
    if (authenticated_) {
      auto file = savedGameFile(name);
      std::error_code ec;
      std::filesystem::create_directories(file.parent_path(), ec);
      std::string error;
      bool ok = eng::writeFileAtomic(file, data, &error);
      ok = ok && writeObject(folder() / "cloud" / (name + ".meta.json"), {{"description", description}});
      if (!ok) DebugMode::LogError(std::string(kTag) + "commit failed: " + error);
      status = ok ? 1 : -2;
      if (ok) ++commits_;
    }
    if (done) done(status);
  });
}

int LocalGameService::AchievementSteps(const std::string& id) { return readObject(folder() / "achievements.json").value(id, 0); }

long long LocalGameService::LeaderboardScore(const std::string& id) {
  return readObject(folder() / "leaderboard.json").value(id, 0LL);
}
