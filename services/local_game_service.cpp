/*
 * Answers game-service requests from files under the data folder and from state held in memory,
 * with no network. Work that reports through a callback is queued on the main-thread dispatcher,
 * so the call returns first and the sign-in state that counts is the one found when the queued
 * step runs. Initialize has to succeed before Authenticate can sign the player in, and that flag
 * then gates scores, achievements and saved-game access. Steps, best scores and saved games are on
 * disk and outlast the object; revealed, completed and percentage states live in achievements_ and
 * go with it.
 */
#include "services/local_game_service.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/util/debug_mode.hpp"
#include "data/util/saturating.hpp"
#include "engine/core/log.hpp"
#include "engine/io/json_checks.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"

namespace {

constexpr const char* kTag = "[LocalGameService] ";

std::filesystem::path folder() { return eng::Paths::dataFolder(); }

// The description committed beside a saved game.
std::filesystem::path metaFile(const std::string& name) { return folder() / "cloud" / (name + ".meta.json"); }

// "achievements.json" and "leaderboard.json" map ids to whole numbers (steps are ints, scores
// 64-bit). A file of any other shape reads as empty, with an error line, so nothing deeper than a
// flat map is ever written back; an entry of the wrong type is dropped, so no read of it throws.
nlohmann::json readObject(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  std::string error;
  auto read = eng::json::readObjectFile(file, 1, error);
  if (!read) {
    // Only a failure that brings a message is logged. Either way the caller gets an empty object,
    // so value() and [] work on the result without a check.
    if (!error.empty()) eng::log::error(kTag + error + "; starting " + name + " afresh");
    return nlohmann::json::object();
  }
  nlohmann::json& j = *read;
  // The file name picks the range: 3000000000 is kept in leaderboard.json but dropped from
  // achievements.json, whose counts are later read as int.
  const bool steps = name == "achievements.json";
  const int64_t lo = steps ? std::numeric_limits<int>::min() : std::numeric_limits<int64_t>::min();
  const int64_t hi = steps ? std::numeric_limits<int>::max() : std::numeric_limits<int64_t>::max();
  // erase() returns the entry after the removed one, so only the kept branch advances; advancing
  // in both would skip entries or step past the end.
  for (auto it = j.begin(); it != j.end();) {
    if (eng::json::integerWithin(*it, lo, hi)) {
      ++it;
    } else {
      eng::log::error(kTag + name + ": dropped \"" + it.key() + "\", not a whole number in range");
      it = j.erase(it);
    }
  }
  // j is a reference into the optional, which a plain return would copy; the move hands the object
  // over.
  return std::move(j);
}

// Replaces the whole file, so callers pass the full map they read, with their change made in it. A
// failure is logged here and returned as false.
bool writeObject(const std::filesystem::path& file, const nlohmann::json& j) {
  std::string error;
  bool ok = eng::writeTextFileAtomic(file, j.dump(2), &error);
  if (!ok) DebugMode::LogError(kTag + error);
  return ok;
}

// Completions come later, on the main thread, as a real service's would.
template <class F>
void later(F f) {
  // f runs after the caller has returned, so the lambdas passed here capture their arguments by
  // value.
  eng::dispatch::enqueue(std::move(f));
}

}  // namespace

std::filesystem::path LocalGameService::savedGameFile(const std::string& name) {
  return folder() / "cloud" / (name + ".json");
}

// A told failure returns before initialized_ is touched, so Authenticate then signs in only if an
// earlier call had succeeded. error may be null.
bool LocalGameService::Initialize(std::string* error) {
  if (failInitialize) {
    if (error) *error = "the local game service was told to fail";
    return false;
  }
  initialized_ = true;
  // kTag is a bare char pointer, and two of those cannot be added, so it becomes a std::string
  // before a literal follows.
  DebugMode::Log(std::string(kTag) + "client ready (saved games on)");
  return true;
}

void LocalGameService::Authenticate(std::function<void(bool)> done) {
  // self keeps the object alive until the queued step has run, even if the owner lets go
  // meanwhile. It requires the object to be owned by a shared_ptr already; otherwise
  // shared_from_this throws.
  later([this, self = shared_from_this(), done = std::move(done)] {
    // Assigned rather than only raised: a cancelled or failed attempt also ends an earlier
    // sign-in.
    authenticated_ = initialized_ && signInOutcome == SignInOutcome::Success;
    const char* how = signInOutcome == SignInOutcome::Cancel ? "cancelled" : authenticated_ ? "signed in" : "failed";
    DebugMode::Log(std::string(kTag) + "sign-in " + how);
    if (done) done(authenticated_);
  });
}

// Takes effect at once, unlike the queued requests: a score reported just before this call, and
// still waiting, finds the player signed out and answers false.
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
      // Only the best is kept: with 500 stored, a report of 300 leaves 500 and still answers true.
      // A board with no entry counts as 0, so a first score of -5 is stored as 0. The right side
      // is evaluated before all[leaderboard] inserts its null, which value() could not read as a
      // number.
      all[leaderboard] = std::max(all.value(leaderboard, 0LL), score);
      ok = writeObject(file, all);
    }
    if (done) done(ok);
  });
}

// Adds to the stored count, starting at 0 for a new id. Steps alone do not mark the achievement
// completed here; ReportProgress and UnlockAchievement do that.
void LocalGameService::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) {
  later([this, self = shared_from_this(), id, steps, done = std::move(done)] {
    bool ok = authenticated_;
    if (ok) {
      auto file = folder() / "achievements.json";
      auto all = readObject(file);
      // The service counts in ints (readObject keeps only those): a count at the top stays there.
      all[id] = addSaturated(all.value(id, 0), steps);
      ok = writeObject(file, all);
    }
    if (done) done(ok);
  });
}

// The stored best is read and logged during the call, signed in or not; only the closing callback
// is queued.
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
                                      std::function<void(std::string, SavedGameMetadata)> closed) {
  DebugMode::Log(std::string(kTag) + "saved-game picker \"" + title + "\" (at most " + std::to_string(maxShown) + ")");
  // No one to pick: it closes as a player closing it would.
  later([closed = std::move(closed)] {
    if (closed) closed("Closed", {});
  });
}

// One version of each saved game is kept, so no conflict arises to settle.
void LocalGameService::OpenSavedGame(const std::string& name, ConflictPolicy,
                                     std::function<void(int, SavedGameMetadata)> done) {
  later([this, self = shared_from_this(), name, done = std::move(done)] {
    // No file is looked at: a name never written opens with 1 just as an existing one does, and
    // signed out gives -3.
    int status = authenticated_ ? 1 : -3;
    if (done) done(status, SavedGameMetadata{name, "", status == 1});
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
  // data is copied into the closure, so the caller may change or free its buffer as soon as the
  // call returns.
  later([this, self = shared_from_this(), name, description, data, done = std::move(done)] {
    int status = -3;
    if (authenticated_) {
      auto file = savedGameFile(name);
      std::error_code ec;
      // The error_code form does not throw; if the folder cannot be made, the write below fails
      // and reports it.
      std::filesystem::create_directories(file.parent_path(), ec);
      std::string error;
      bool ok = eng::writeFileAtomic(file, data, &error);
      // The description is written only after the data, so a failed data write leaves the old
      // description beside the old save.
      ok = ok && writeObject(metaFile(name), {{"description", description}});
      if (!ok) DebugMode::LogError(std::string(kTag) + "commit failed: " + error);
      status = ok ? 1 : -2;
      if (ok) ++commits_;
    }
    if (done) done(status);
  });
}

// Runs during the call and does not look at the sign-in state. With the error_code overloads a
// missing file gives false instead of an exception.
void LocalGameService::DeleteSavedGame(const std::string& name) {
  std::error_code ec;
  bool removed = std::filesystem::remove(savedGameFile(name), ec);
  std::filesystem::remove(metaFile(name), ec);
  DebugMode::Log(std::string(kTag) + "saved game \"" + name + "\" " + (removed ? "deleted" : "was not there"));
}

void LocalGameService::LoadPlayerStats(std::function<void(int, PlayerStats)> done) {
  later([this, self = shared_from_this(), done = std::move(done)] {
    // Signed in, the player is playing now; 4 is the service's "sign-in required".
    if (done) done(authenticated_ ? 0 : 4, authenticated_ ? PlayerStats{0, -1} : PlayerStats{});
  });
}

// Joins the two stores: flags and percentage from memory, steps from the file. It uses find rather
// than [], so asking about an unknown id leaves no entry for LoadAchievements to list.
GameServiceSdk::Achievement LocalGameService::achievement(const std::string& id) const {
  auto it = achievements_.find(id);
  Achievement a = it != achievements_.end() ? it->second : Achievement{};
  a.id = id;
  a.completedSteps = AchievementSteps(id);
  return a;
}

void LocalGameService::RevealAchievement(const std::string& id, std::function<void(bool)> done) {
  later([this, self = shared_from_this(), id, done = std::move(done)] {
    bool ok = authenticated_ && !id.empty();
    // [] creates the entry on first use, so an achievement with no steps yet still appears in
    // LoadAchievements.
    if (ok) achievements_[id].revealed = true;
    if (done) done(ok);
  });
}

void LocalGameService::LoadAchievements(std::function<void(std::vector<Achievement>)> done) {
  later([this, self = shared_from_this(), done = std::move(done)] {
    std::vector<Achievement> all;
    if (authenticated_) {
      std::vector<std::string> ids;
      nlohmann::json steps = readObject(folder() / "achievements.json");
      for (auto it = steps.begin(); it != steps.end(); ++it) ids.push_back(it.key());
      for (auto& [id, state] : achievements_) ids.push_back(id);
      // An id can be in both stores, and unique drops only neighbours, so the sort must come
      // first: a, b from the file and b, c from memory become a, b, b, c, then a, b, c.
      std::sort(ids.begin(), ids.end());
      ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
      for (auto& id : ids) all.push_back(achievement(id));
    }
    if (done) done(std::move(all));
  });
}

void LocalGameService::ReportProgress(const std::string& id, double percent, std::function<void(bool)> done) {
  later([this, self = shared_from_this(), id, percent, done = std::move(done)] {
    // A NaN or infinite percentage is refused here, before it can reach the max and clamp below.
    bool ok = authenticated_ && !id.empty() && std::isfinite(percent);
    if (ok) {
      // Progress only rises, as on the service.
      Achievement& a = achievements_[id];
      // A report of 25 after 40 leaves 40; a report of 130 is stored as 100 and completes the
      // achievement.
      a.percentCompleted = std::clamp(std::max(a.percentCompleted, percent), 0.0, 100.0);
      a.revealed = true;
      a.completed = a.completed || a.percentCompleted >= 100;
    }
    if (done) done(ok);
  });
}

void LocalGameService::UnlockAchievement(const std::string& id, std::function<void(bool)> done) {
  later([this, self = shared_from_this(), id, done = std::move(done)] {
    bool ok = authenticated_ && !id.empty();
    if (ok) {
      Achievement& a = achievements_[id];
      a.revealed = a.completed = true;
      a.percentCompleted = 100;
    }
    if (done) done(ok);
  });
}

// Builds the standings afresh on each call from the rivals set for this id and the player's stored
// best. A player with no stored score gets no row.
std::vector<GameServiceSdk::Score> LocalGameService::board(const std::string& id) const {
  std::vector<Score> all;
  if (auto it = rivals.find(id); it != rivals.end())
    for (const Rival& r : it->second) all.push_back({r.id, r.score, std::to_string(r.score), 0});
  nlohmann::json best = readObject(folder() / "leaderboard.json");
  if (auto mine = best.find(id); mine != best.end())
    all.push_back({kPlayerId, mine->get<long long>(), std::to_string(mine->get<long long>()), 0});
  // The player's row is added last and the sort is stable, so on a tie the rivals stay ahead.
  // Ranks are plain positions: 900, 700, 700 rank 1, 2, 3.
  std::stable_sort(all.begin(), all.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
  for (size_t i = 0; i < all.size(); ++i) all[i].rank = static_cast<long long>(i) + 1;
  return all;
}

GameServiceSdk::ScorePage LocalGameService::page(const std::string& id, size_t first, int rowCount) const {
  ScorePage p;
  p.leaderboardId = p.title = id;
  // rowCount is checked here, before the cast to size_t below would turn a negative one into a
  // huge count.
  p.valid = authenticated_ && rowCount > 0 && !id.empty();
  if (!p.valid) return p;
  auto all = board(id);
  p.approximateCount = static_cast<long long>(all.size());
  size_t end = std::min(all.size(), first + static_cast<size_t>(rowCount));
  for (size_t i = first; i < end; ++i) p.scores.push_back(all[i]);
  // The token is the index of the next row. With 25 rows and rowCount 10, the page from 10 gives
  // "20"; the page from 20 ends at 25 and leaves the token empty.
  if (end < all.size()) p.nextPageToken = std::to_string(end);
  return p;
}

void LocalGameService::LoadScores(const std::string& id, std::function<void(bool, ScorePage)> done) {
  later([this, self = shared_from_this(), id, done = std::move(done)] {
    ScorePage p = page(id, 0, 10);
    if (done) done(p.valid, std::move(p));
  });
}

void LocalGameService::LoadPlayerCenteredScores(const std::string& id, int rowCount, ScoreCollection collection,
                                                ScoreTimeSpan timeSpan, std::function<void(ScorePage)> done) {
  later([this, self = shared_from_this(), id, rowCount, collection, timeSpan, done = std::move(done)] {
    auto all = board(id);
    auto me = std::find_if(all.begin(), all.end(), [](const Score& s) { return s.userId == kPlayerId; });
    size_t first = 0;
    if (me != all.end() && rowCount > 0) {
      size_t at = static_cast<size_t>(me - all.begin());
      size_t half = static_cast<size_t>(rowCount) / 2;
      // The player sits mid-page unless that would run off either end. With 20 rows and rowCount
      // 5, index 10 starts the page at 8, index 1 starts it at 0, and index 19 would start at 17
      // but is held to 15, so the page stays full. A player with no score gets the top rows.
      size_t lastFull = all.size() > static_cast<size_t>(rowCount) ? all.size() - static_cast<size_t>(rowCount) : 0;
      first = std::min(at > half ? at - half : 0, lastFull);
    }
    ScorePage p = page(id, first, rowCount);
    // Both are only echoed back; they do not filter the rows.
    p.collection = collection;
    p.timeSpan = timeSpan;
    if (done) done(std::move(p));
  });
}

void LocalGameService::LoadMoreScores(const ScorePage& after, int rowCount, std::function<void(ScorePage)> done) {
  later([this, self = shared_from_this(), after, rowCount, done = std::move(done)] {
    size_t first = 0;
    const std::string& token = after.nextPageToken;
    // The whole token has to be a number that fits: "20" is taken, while "20x" stops early and is
    // refused. The index applies to standings rebuilt now, so a score stored between two pages can
    // shift the rows.
    auto [end, err] = std::from_chars(token.data(), token.data() + token.size(), first);
    ScorePage p;
    if (!token.empty() && err == std::errc() && end == token.data() + token.size()) {
      p = page(after.leaderboardId, first, rowCount);
    } else {
      p.leaderboardId = p.title = after.leaderboardId;  // no page after the last one
    }
    p.collection = after.collection;
    p.timeSpan = after.timeSpan;
    if (done) done(std::move(p));
  });
}

void LocalGameService::LoadUsers(const std::vector<std::string>& userIds,
                                 std::function<void(std::vector<UserProfile>)> done) {
  // Profiles come back in the order asked for, and an id asked for twice comes back twice. Unknown
  // ids and rivals without a name are left out, so the result can be shorter than userIds.
  later([this, self = shared_from_this(), userIds, done = std::move(done)] {
    std::vector<UserProfile> found;
    for (const std::string& id : userIds) {
      if (!authenticated_) break;
      if (id == kPlayerId) {
        found.push_back({id, userName});
        continue;
      }
      for (auto& [board, list] : rivals) {
        auto r = std::find_if(list.begin(), list.end(), [&](const Rival& x) { return x.id == id && !x.name.empty(); });
        if (r == list.end()) continue;
        found.push_back({id, r->name});
        // The same rival may be on several boards; stopping at the first named match gives one
        // profile per requested id.
        break;
      }
    }
    if (done) done(std::move(found));
  });
}

void LocalGameService::LoadFriends(std::function<void(bool, std::vector<UserProfile>)> done) {
  later([this, self = shared_from_this(), done = std::move(done)] {
    if (done) done(authenticated_, authenticated_ ? friends : std::vector<UserProfile>{});
  });
}

// Read from disk on each call, signed in or not, so an increment still in the queue is not counted
// yet. An unknown id gives 0.
int LocalGameService::AchievementSteps(const std::string& id) { return readObject(folder() / "achievements.json").value(id, 0); }

// 0 stands both for a board with no stored score and for a stored best of 0.
long long LocalGameService::LeaderboardScore(const std::string& id) {
  return readObject(folder() / "leaderboard.json").value(id, 0LL);
}
