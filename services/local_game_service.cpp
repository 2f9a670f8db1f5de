#include "services/local_game_service.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

#include "data/util/debug_mode.hpp"
#include "data/util/saturating.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"

namespace {

constexpr const char* kTag = "[LocalGameService] ";

std::filesystem::path folder() { return eng::Paths::dataFolder(); }

nlohmann::json readObject(const std::filesystem::path& file) {
  if (auto text = eng::readTextFile(file)) {
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object()) return j;
    DebugMode::LogError(kTag + file.filename().string() + " is not readable; starting it afresh");
  }
  return nlohmann::json::object();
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
      // The service counts in ints: a count at the top stays there.
      int64_t stored = all.value(id, int64_t{0});
      int count = static_cast<int>(std::clamp<int64_t>(stored, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
      all[id] = addSaturated(count, steps);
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
