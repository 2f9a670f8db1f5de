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
  void startCommit(Commit commit);
  void commitDone();

  static inline GPGSManager* instance_ = nullptr;
  bool committing_ = false;
  std::optional<Commit> waiting_;
};
