#pragma once
// The desktop's game service: a local stand-in that keeps the player's saved games in the data
// folder ("cloud/<name>.json", its description in "cloud/<name>.meta.json"), achievements in
// "achievements.json" and leaderboard reports in "leaderboard.json". Each completion arrives on the
// main thread in the next frame, as a real service's would arrive later. Tests script how a
// sign-in ends. It never poses as the platform's service: its log lines say "[LocalGameService]".
#include <filesystem>
#include <memory>
#include <string>

#include "services/game_service_sdk.hpp"

class LocalGameService : public GameServiceSdk, public std::enable_shared_from_this<LocalGameService> {
 public:
  enum class SignInOutcome { Success, Fail, Cancel };
  SignInOutcome signInOutcome = SignInOutcome::Success;
  bool failInitialize = false;
  std::string userName = "Local player";
  std::string userEmail = "";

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
                      std::function<void(std::string)> closed) override;

  void OpenSavedGame(const std::string& name, std::function<void(int)> done) override;
  void ReadSavedGame(const std::string& name, std::function<void(int, Bytes)> done) override;
  void CommitSavedGame(const std::string& name, const std::string& description, const Bytes& data,
                       std::function<void(int)> done) override;

  // For tests and the developer: what the folder holds.
  static int AchievementSteps(const std::string& id);
  static long long LeaderboardScore(const std::string& id);
  static std::filesystem::path savedGameFile(const std::string& name);
  int commits() const { return commits_; }

 private:
  bool initialized_ = false;
  bool authenticated_ = false;
  int commits_ = 0;
};
