#pragma once
// What the game asks of a game-services SDK: sign-in, leaderboards, achievements, its own screens
// and one kind of saved game. Completions come back on the main thread. Statuses of saved-game
// requests: 1 success, -1 time-out, -2 internal error, -3 authentication error, -4 bad input.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameServiceSdk {
 public:
  using Bytes = std::vector<uint8_t>;
  virtual ~GameServiceSdk() = default;

  // How an open settles a conflict between versions of a saved game.
  enum class ConflictPolicy { LastKnownGood, LongestPlaytime };
  struct SavedGameMetadata {
    std::string name;
    std::string description;
    bool isOpen = false;
  };
  // Statuses of a statistics request: 0 success, -1 success from the SDK's cache, above 0 errors.
  struct PlayerStats {
    int daysSinceLastPlayed = -1;  // -1: not known
    int numberOfSessions = -1;
  };
  struct Achievement {
    std::string id;
    int completedSteps = 0;
    bool revealed = false;
    bool completed = false;
    double percentCompleted = 0;
  };
  struct UserProfile {
    std::string id;
    std::string userName;
  };
  struct Score {
    std::string userId;
    long long value = 0;
    std::string formattedValue;
    long long rank = 0;
  };
  enum class ScoreCollection { Public, Social };
  enum class ScoreTimeSpan { Daily, Weekly, AllTime };
  // One loaded page of a leaderboard; `nextPageToken` is empty on the last page.
  struct ScorePage {
    bool valid = false;
    std::string leaderboardId;
    std::string title;
    long long approximateCount = 0;
    std::vector<Score> scores;
    std::string nextPageToken;
    ScoreCollection collection = ScoreCollection::Public;
    ScoreTimeSpan timeSpan = ScoreTimeSpan::AllTime;
  };

  // With saved games enabled. False (and why) when the client cannot start.
  virtual bool Initialize(std::string* error) = 0;
  virtual void Authenticate(std::function<void(bool success)> done) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual std::string UserName() const = 0;
  virtual std::string UserEmail() const = 0;
  virtual void SignOut() = 0;

  virtual void ReportScore(const std::string& leaderboard, long long score, std::function<void(bool)> done) = 0;
  virtual void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) = 0;

  // The SDK's own screens; `closed` gets the closing status's name.
  virtual void ShowLeaderboard(const std::string& id, std::function<void(std::string status)> closed) = 0;
  virtual void ShowAchievements(std::function<void(std::string status)> closed) = 0;
  // `closed` also gets the saved game the player picked (an empty name when none).
  virtual void ShowSavedGames(const std::string& title, int maxShown, bool allowCreate, bool allowDelete,
                              std::function<void(std::string status, SavedGameMetadata chosen)> closed) = 0;

  // Opens (creating when absent) the saved game.
  virtual void OpenSavedGame(const std::string& name, ConflictPolicy policy,
                             std::function<void(int status, SavedGameMetadata game)> done) = 0;
  virtual void ReadSavedGame(const std::string& name, std::function<void(int status, Bytes data)> done) = 0;
  virtual void CommitSavedGame(const std::string& name, const std::string& description, const Bytes& data,
                               std::function<void(int status)> done) = 0;
  virtual void DeleteSavedGame(const std::string& name) = 0;

  // Developer operations.
  virtual void LoadPlayerStats(std::function<void(int status, PlayerStats stats)> done) = 0;
  virtual void RevealAchievement(const std::string& id, std::function<void(bool)> done) = 0;
  virtual void LoadAchievements(std::function<void(std::vector<Achievement>)> done) = 0;
  // `percent` from 0 to 100.
  virtual void ReportProgress(const std::string& id, double percent, std::function<void(bool)> done) = 0;
  virtual void UnlockAchievement(const std::string& id, std::function<void(bool)> done) = 0;
  // The first page of a leaderboard's scores, from the top.
  virtual void LoadScores(const std::string& id, std::function<void(bool ok, ScorePage page)> done) = 0;
  // A page of `rowCount` scores centred on the player, and the page after a loaded one.
  virtual void LoadPlayerCenteredScores(const std::string& id, int rowCount, ScoreCollection collection,
                                        ScoreTimeSpan timeSpan, std::function<void(ScorePage page)> done) = 0;
  virtual void LoadMoreScores(const ScorePage& after, int rowCount, std::function<void(ScorePage page)> done) = 0;
  virtual void LoadUsers(const std::vector<std::string>& userIds, std::function<void(std::vector<UserProfile>)> done) = 0;
  virtual void LoadFriends(std::function<void(bool ok, std::vector<UserProfile> friends)> done) = 0;
};
