#pragma once
// The scene shell: the start-up task that takes the app from the splash to the main screen (or,
// on a first start when remote configuration asks, straight into the first level), the screens
// shown for each game state, the guarded way from the menu into a level, the back key, and what
// the push message or local notification that opened the app asks for.
#include <atomic>
#include <memory>
#include <string>

#include "data/records.hpp"
#include "data/util/date_time_converter.hpp"
#include "engine/core/scene.hpp"
#include "engine/task/task.hpp"
#include "gameplay/game_state.hpp"
#include "screens/screen_hooks.hpp"
#include "ui/ui_animation.hpp"

class UIInGame;
class UIGameOver;

class GameUIManager : public eng::Component {
 public:
  // Scene wiring. The galleries and the result screen are referenced by their animations; the
  // gift popup is reached through its hooks.
  eng::Ref<UIAnimation> splashScreen;
  eng::Ref<UIAnimation> mainScreen;
  eng::Ref<UIAnimation> popupSkin;
  eng::Ref<UIAnimation> popupWeapon;
  eng::Ref<UIInGame> inGameScreen;
  eng::Ref<UIAnimation> gameOverScreen;
  DateTime startLoadTime{};

  // Seconds of the after-show delay, counted in unscaled time.
  static inline float afterShowDelay = 0.75f;
  static constexpr float kRecordWait = 5.f;
  static constexpr float kRemoteWait = 3.f;
  static constexpr int kCacheExpirationHours = 12;

  static GameUIManager* instance() { return instance_; }
  static UIAnimation* MainScreen() { return instance_ ? instance_->mainScreen.get() : nullptr; }
  static UIAnimation* GameOverScreen() { return instance_ ? instance_->gameOverScreen.get() : nullptr; }
  static std::shared_ptr<::UserData> userData();
  static std::shared_ptr<::GameConfig> gameConfig();

  // The start-up task; the first frame starts it.
  static eng::Task LoadGameData(eng::Ref<GameUIManager> self);
  static void SetABTesting();
  // The remote defaults, in the order they are registered: the current configuration's values.
  static RemoteDefaults BuildRemoteDefaults();
  // Applies a fetch's answer to the configuration; may run on any thread. Sets `done` last.
  static void OnRemoteFetched(FirebaseStatus status, std::shared_ptr<::GameConfig> config,
                              std::shared_ptr<std::atomic<bool>> done);
  // Whole seconds between two times, truncated toward zero.
  static int LoadSeconds(DateTime start, DateTime end);
  void AfterShowCheck();

  void StateManager_OnStateChanged(GameState current, GameState last);
  void GameIdle();
  UIGameOver* resultScreen() const;
  void InitGame();
  void ReadyToPlay();
  void Play();
  // The back key's checks, in their fixed order; true when one of them acted or waited.
  void CheckBackKey();
  void CheckNotificationCloud();
  void CheckNotificationLocal();
  // The gift record a push message's coin value opens.
  static NotiData CoinGift(const PushMessage& message, const std::string& value);
  // A push message's "coin" value: a 32-bit integer, 0 for anything else and for a negative one.
  static int ParseCoin(const std::string& value);

  // The three dialogs of the back key.
  static void ShowBackDialog(const char* confirmButton);
  static void ShowQuitDialog();

  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;
  static void ResetStatics() { instance_ = nullptr; }

 private:
  static eng::Task ScheduleAfterShow(eng::Ref<GameUIManager> self);
  static void OnLocalRecords(NotiRecords records);
  static inline GameUIManager* instance_ = nullptr;
};
