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
  virtual void ShowSavedGames(const std::string& title, int maxShown, bool allowCreate, bool allowDelete,
                              std::function<void(std::string status)> closed) = 0;

  // Opens (creating when absent) the saved game; conflicts keep the last version known good.
  virtual void OpenSavedGame(const std::string& name, std::function<void(int status)> done) = 0;
  virtual void ReadSavedGame(const std::string& name, std::function<void(int status, Bytes data)> done) = 0;
  virtual void CommitSavedGame(const std::string& name, const std::string& description, const Bytes& data,
                               std::function<void(int status)> done) = 0;
};
