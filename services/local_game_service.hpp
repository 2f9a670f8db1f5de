#pragma once
// The desktop's game service: a local stand-in that keeps the player's saved games in the data
// folder ("cloud/<name>.json", its description in "cloud/<name>.meta.json"), achievements in
// "achievements.json" and leaderboard reports in "leaderboard.json". Each completion arrives on the
// main thread in the next frame, as a real service's would arrive later. Tests script how a
// sign-in ends. It never poses as the platform's service: its log lines say "[LocalGameService]".
// What the developer operations reveal, unlock or report as progress lasts for the run; other
// players' scores and friends are what a test puts in.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/game_service_sdk.hpp"

class LocalGameService : public GameServiceSdk, public std::enable_shared_from_this<LocalGameService> {
 public:
  enum class SignInOutcome { Success, Fail, Cancel };
  SignInOutcome signInOutcome = SignInOutcome::Success;
  bool failInitialize = false;
  std::string userName = "Local player";
  std::string userEmail = "";
  static constexpr const char* kPlayerId = "local_player";
  // Other players on a leaderboard; a rival with an empty name has no profile to load.
  struct Rival {
    std::string id;
    std::string name;
    long long score = 0;
  };
  std::map<std::string, std::vector<Rival>> rivals;
  std::vector<UserProfile> friends;

  bool Initialize(std::string* error) override;
  void Authenticate(std::function<void(bool)> done) override;
  bool IsAuthenticated() const override { return authenticated_; }
  std::string UserName() const override { return userName; }
  std::string UserEmail() const override { return userEmail; }
  void SignOut() override;

  void ReportScore(const std::string& leaderboard, long long score, std::function<void(bool)> done) override;
  void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override;
  void ShowLeaderboard(const std::string& id, std::function<void(std::string)> closed) override;
  void ShowAchievements(std::function<void(std::string)> closed) override;
  void ShowSavedGames(const std::string& title, int maxShown, bool allowCreate, bool allowDelete,
                      std::function<void(std::string, SavedGameMetadata)> closed) override;

  void OpenSavedGame(const std::string& name, ConflictPolicy policy,
                     std::function<void(int, SavedGameMetadata)> done) override;
  void ReadSavedGame(const std::string& name, std::function<void(int, Bytes)> done) override;
  void CommitSavedGame(const std::string& name, const std::string& description, const Bytes& data,
                       std::function<void(int)> done) override;
  void DeleteSavedGame(const std::string& name) override;

  void LoadPlayerStats(std::function<void(int, PlayerStats)> done) override;
  void RevealAchievement(const std::string& id, std::function<void(bool)> done) override;
  void LoadAchievements(std::function<void(std::vector<Achievement>)> done) override;
  void ReportProgress(const std::string& id, double percent, std::function<void(bool)> done) override;
  void UnlockAchievement(const std::string& id, std::function<void(bool)> done) override;
  void LoadScores(const std::string& id, std::function<void(bool, ScorePage)> done) override;
  void LoadPlayerCenteredScores(const std::string& id, int rowCount, ScoreCollection collection, ScoreTimeSpan timeSpan,
                                std::function<void(ScorePage)> done) override;
  void LoadMoreScores(const ScorePage& after, int rowCount, std::function<void(ScorePage)> done) override;
  void LoadUsers(const std::vector<std::string>& userIds, std::function<void(std::vector<UserProfile>)> done) override;
  void LoadFriends(std::function<void(bool, std::vector<UserProfile>)> done) override;

  // For tests and the developer: what the folder holds.
  static int AchievementSteps(const std::string& id);
  static long long LeaderboardScore(const std::string& id);
  static std::filesystem::path savedGameFile(const std::string& name);
  int commits() const { return commits_; }
  // This run's achievement states, with the steps from the folder.
  Achievement achievement(const std::string& id) const;

 private:
  // The board's scores, best first, ranked; the player's best among them once reported.
  std::vector<Score> board(const std::string& id) const;
  ScorePage page(const std::string& id, size_t first, int rowCount) const;

  bool initialized_ = false;
  bool authenticated_ = false;
  int commits_ = 0;
  std::map<std::string, Achievement> achievements_;
};
