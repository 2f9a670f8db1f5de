#pragma once
// The game service: sign-in (silently at start for a returning player, or by its button),
// sign-out, the leaderboard, achievements and the one saved game of the cloud save. It talks to a
// game-services SDK; on the desktop that is the local stand-in, which never reaches a real service.
// While the SDK's own sign-in or screens are up the game is marked busy, so the pause they cause
// neither saves nor schedules notifications.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/render/image.hpp"
#include "services/game_service_sdk.hpp"

class GPGSManager : public eng::Component {
 public:
  using FlagCallback = std::function<void(bool)>;

  std::string fileName = "com.tavimo";
  bool initAtStart = false;
  bool signInOnInitDone = false;
  eng::Ref<eng::Text> status;
  eng::Ref<eng::Button> signInButton;
  eng::Ref<eng::Text> signInButtonContent;
  std::string defaultLeaderBoard;

  static inline bool isInit = false;
  static inline bool isSignIn = false;
  // The SDK in use; the local stand-in unless a test or platform sets another before awake.
  static inline std::shared_ptr<GameServiceSdk> sdk;

  static GPGSManager* instance() { return instance_; }
  // Raised with each cloud copy read and decoded, before the read's own callback.
  static eng::Event<std::shared_ptr<GameData>>& OnLoaded();

  void Init(FlagCallback onDone = {});
  void SignIn(FlagCallback onSuccess = {}, bool loadData = false);
  void SignOut(FlagCallback onSuccess = {});
  static void CheckAuthenticatedToSignIn();
  static bool isAuthenticated();

  static void LeaderBoardSet(const std::string& id, long long score, bool requireSignIn, FlagCallback onDone = {});
  static void AchievementIncrement(const std::string& id, int steps, bool requireSignIn,
                                   std::function<void(bool, unsigned long long)> isUnlocked = {});
  void ShowLeaderboardUI(const std::string& id);
  void ShowAchievementsUI();
  void ShowSelectSave();

  // The cloud save: one saved game holding the record as 7-bit ASCII JSON.
  static void SaveCloud(const GameData& data, std::function<void(int)> onDone);
  void SaveGameData(const GameData& data, std::function<void(int)> onDone);
  static void LoadCloud(std::function<void(int, std::shared_ptr<GameData>)> onDone);
  void LoadGameData(std::function<void(int, std::shared_ptr<GameData>)> onDone);
  static std::optional<std::string> ToString(const GameData* data);
  static std::shared_ptr<GameData> ToObject(std::string_view text);
  // True while a cloud read before the first commit, or a commit, is in flight or waiting.
  bool cloudWorkInFlight() const { return reading_ || held_ || committing_ || waiting_; }

  // Developer operations: nothing in the game calls them. They need the client to be the active
  // service (it is once initialised) and otherwise throw to their caller.
  using Sdk = GameServiceSdk;
  void GetUserStats(std::function<void(int status, Sdk::PlayerStats stats)> result);
  // Both only reveal: the service offers no reset to a game.
  void ResetArchivement(const std::string& id);
  void ResetAllArchivement();
  void UnlockAchievement(const std::string& id, double progress, FlagCallback success);
  void UnlockAchievement(const std::string& id, FlagCallback success);
  void IncrementAchievement(const std::string& id, int steps, FlagCallback success);
  void GetLeaderboard(const std::string& id);
  void LoadUsersAndDisplay(const Sdk::ScorePage& lb);
  void GetScores(const std::string& id, int rowCount, Sdk::ScoreCollection collection, Sdk::ScoreTimeSpan time);
  void GetScoresNextPage(const Sdk::ScorePage& data, int rowCount);
  void GetFriends();
  void ShowSelectUI(std::function<void(std::string status, Sdk::SavedGameMetadata game)> onSavedGameSelected,
                    int maxNumToDisplay, bool allowCreateNew, bool allowDelete);
  void OpenSavedGame(const std::string& filename,
                     std::function<void(int status, Sdk::SavedGameMetadata game)> onSavedGameOpened);
  void DeleteGameData(std::function<void(int status)> onDone);
  // 1024 x 700 from the screen's bottom-left corner, as wide as the screen and 700/1024 of that high.
  eng::Image savedImage() const;

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void ResetStatics();

 private:
  void setStatus(const std::string& text);
  void setCaption(const std::string& text);
  void setBusy(bool busy);
  void onSignedIn(bool success, bool loadData, const FlagCallback& onSuccess);
  // Commits run one at a time; a save asked for meanwhile waits, and a newer one replaces it.
  struct Commit {
    std::string text;
    std::vector<std::function<void(int)>> callbacks;
  };
  void queueCommit(Commit commit);
  void startCommit(Commit commit);
  void commitDone();
  static Sdk& activeSdk();
  // Opens and reads the saved game: the open's or the read's status (1 once read) and the record,
  // none when the text did not decode.
  void readSavedGame(std::function<void(int status, std::shared_ptr<GameData> data)> done);
  void delivered(const std::shared_ptr<GameData>& data);
  // The cloud copy is read and merged before this run's first commit, or that commit would
  // replace a copy holding more play than this device.
  void readBeforeFirstCommit();
  void commitHeld();

  static inline GPGSManager* instance_ = nullptr;
  bool committing_ = false;
  std::optional<Commit> waiting_;
  bool cloudRead_ = false;
  bool reading_ = false;
  std::optional<Commit> held_;  // the saves asked for while that read runs
  std::optional<std::vector<std::function<void(int)>>> joinNext_;  // callers the next commit answers too
};
