/*
 * Drives the scene from splash to play: awake subscribes to state changes, start launches
 * LoadGameData, and that task loads the player's data, waits a bounded time for remote values,
 * hides the splash and enters a level or the idle state unless a level is already running. From
 * there the screens follow the state manager's changes in StateManager_OnStateChanged. The static
 * tasks hold a Ref to the manager and test it after each suspension, since the scene can go away
 * while they wait. Remote answers may arrive on another thread, so they reach the configuration
 * through atomic stores.
 */
#include "screens/game_ui_manager.hpp"

#include "screens/popup_skin.hpp"
#include "screens/popup_weapon.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "audio/music_manager.hpp"
#include "data/data_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/runtime/engine.hpp"
#include "gameplay/camera_color.hpp"
#include "gameplay/game_state_manager.hpp"
#include "screens/ui_game_over.hpp"
#include "screens/ui_in_game.hpp"
#include "ui/popup_mes.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;

namespace {

constexpr const char* kUpdateTitle = "New version avaiable!";
constexpr const char* kUpdateMessage =
    "We are trying to improve the game quality by updating it regularly.\nPlease update new version for the best "
    "experience!";

bool animating(const UIAnimation* a) { return a && a->IsAnimation(); }
bool shown(const UIAnimation* a) { return a && a->Status() == UIAnimStatus::IsShow; }

void openUrl(const std::string& url) {
  if (url.empty()) return;
  if (UIManager* root = UIManager::instance()) root->OpenUrl(url);
}

// Stores one configuration word so that a reader on the main thread never sees it half written.
template <class T>
void storeWord(T& field, T value) {
  // Relaxed order keeps the word whole but gives no order between fields; OnRemoteFetched adds
  // that with its release store.
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

}  // namespace

std::shared_ptr<::UserData> GameUIManager::userData() { return DataManager::UserData(); }
std::shared_ptr<::GameConfig> GameUIManager::gameConfig() { return DataManager::GameConfig(); }

void GameUIManager::awake() {
  startLoadTime = DateTimeConverter::Now();
  instance_ = this;
  GameStateManager::OnStateChanged.add(life(), [this](GameState c, GameState l) { StateManager_OnStateChanged(c, l); });
}

void GameUIManager::start() { startTask(LoadGameData(Ref<GameUIManager>(this))); }

void GameUIManager::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

// ---- start-up ----

void GameUIManager::SetABTesting() {
  if (auto user = DataManager::UserData()) (void)user->ABTesting();
}

RemoteDefaults GameUIManager::BuildRemoteDefaults() {
  RemoteDefaults d;
  auto user = DataManager::UserData();
  auto config = DataManager::GameConfig();
  // Without a loaded configuration the defaults of a new record are registered, so the list has
  // the same seven keys in either case.
  if (!config) config = std::make_shared<::GameConfig>();
  d.emplace_back("testingAB", user ? user->ABTesting() : std::string());
  d.emplace_back("playAtFirstInstall", config->playAtFirstInstall);
  d.emplace_back("timePlayToShowAds", config->timePlayToShowAds);
  d.emplace_back("timePlayRedueToShowAds", config->timePlayRedueToShowAds);
  d.emplace_back("timeBetweenRebornByAds", config->timeBetweenRebornByAds);
  d.emplace_back("rebornTypeCheck", config->rebornTypeCheck);
  d.emplace_back("gameLevelSpeed", config->gameLevelSpeed);
  return d;
}

// A failed fetch or a null configuration changes nothing, yet the event is still logged and done
// still set, so the start-up does not wait longer than it must.
void GameUIManager::OnRemoteFetched(FirebaseStatus status, std::shared_ptr<::GameConfig> config,
                                    std::shared_ptr<std::atomic<bool>> done) {
  if (status == FirebaseStatus::Completed && config) {
    std::string group = ScreenHooks::RemoteGetValueString("testingAB");
    // The record belongs to the main thread; the offer is only kept when the group is empty.
    if (!group.empty())
      dispatch::enqueue([group] {
        if (auto user = DataManager::UserData()) user->setABTesting(group);
      });
    // An absent key answers -9999: the configuration keeps its value.
    auto copy = [](int32_t& field, const char* key) {
      int v = ScreenHooks::RemoteGetValueInt(key);
      if (v != kRemoteAbsent) storeWord<int32_t>(field, v);
    };
    copy(config->playAtFirstInstall, "playAtFirstInstall");
    float speed = ScreenHooks::RemoteGetValueFloat("gameLevelSpeed");
    // Both bounds are exclusive: 6.5 is kept, while 5, 8 or anything outside becomes 5. Unlike the
    // integers, an unusable answer therefore replaces the earlier speed.
    storeWord<float>(config->gameLevelSpeed, speed > 5 && speed < 8 ? speed : 5.f);
    copy(config->timePlayToShowAds, "timePlayToShowAds");
    copy(config->timePlayRedueToShowAds, "timePlayRedueToShowAds");
    copy(config->timeBetweenRebornByAds, "timeBetweenRebornByAds");
    copy(config->rebornTypeCheck, "rebornTypeCheck");
  }
  std::string event = "RemoteData_" + enumText(status);
  dispatch::enqueue([event] { ScreenHooks::LogEvent(event); });
  // Set after all the stores: the release pairs with the acquire in LoadGameData, so a reader that
  // sees true also sees the configuration written above.
  if (done) done->store(true, std::memory_order_release);
}

int GameUIManager::LoadSeconds(DateTime start, DateTime end) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(end - start).count());
}

Task GameUIManager::LoadGameData(Ref<GameUIManager> self) {
  co_await DataManager::DoLoad();
  if (!self) co_return;
  if (!DataManager::gameData) {
    // Nothing to read the player from: play on with a fresh record that never reaches the file.
    log::warning("GameData missing after the wait: a fresh record in memory, not saved");
    DataManager::gameData = std::make_shared<GameData>();
    DataManager::inMemoryOnly = true;
  }
  ScreenHooks::SignInSilently();
  SetABTesting();
  auto user = DataManager::UserData();
  // Levels count from 1 and the value passed here from 0, so level 1, or no user at all, gives 0.
  CameraColor::Set((user ? user->level : 1) - 1, 0.5f);
  log::info("Load CameraColor Done");
  ScreenHooks::RemoteSetDefaults(BuildRemoteDefaults());
  co_await ScreenHooks::RemoteCheckStatus(true, 5.f);
  if (!self) co_return;

  // Shared with the callback because the answer may come after the wait has ended and this task is
  // gone; a plain local would then be dangling.
  auto done = std::make_shared<std::atomic<bool>>(false);
  float elapsedTime = 0;
  try {
    std::shared_ptr<::GameConfig> config = DataManager::GameConfig();
    ScreenHooks::RemoteFetch([config, done](FirebaseStatus s) { OnRemoteFetched(s, config, done); },
                             kCacheExpirationHours);
  } catch (const std::exception& e) {
    // A fetch that throws before answering leaves done false, so the loop below runs its full time
    // and the start-up continues with the values at hand.
    log::info(std::string("RemoteData: ") + e.what());
  }
  // Gives the fetch at most kRemoteWait, 3 seconds of summed frame times. A later answer is still
  // written to the configuration, but the start-up no longer waits for it.
  while (!done->load(std::memory_order_acquire) && elapsedTime < kRemoteWait) {
    elapsedTime += Time::deltaTime;
    co_await nextFrame();
    if (!self) co_return;
  }

  if (self->splashScreen) self->splashScreen->Hide();
  auto config = DataManager::GameConfig();
  log::info("LoadGameData session: " + std::to_string(user ? user->session : 0) + " playAtFirstInstall " +
            std::to_string(config ? config->playAtFirstInstall : 0));
  while (self && (ScreenHooks::GiftIsAnimation() || animating(self->splashScreen.get()) ||
                  (self->inGameScreen && self->inGameScreen->IsAnimation())))
    co_await nextFrame();
  if (!self) co_return;

  ScreenHooks::LogInstallReferrer();
  // Only a first start with the setting at 1 skips the main screen; a null configuration counts as
  // no.
  if (DataManager::IsFirstTime && config && config->playAtFirstInstall == 1) {
    MusicManager::PlayAudioOnMain(true);
    self->InitGame();
  } else if (GameState now = GameStateManager::CurrentState(); now == GameState::None || now == GameState::Idle) {
    GameStateManager::Idle(false);
    // The follow-up checks run in a task of their own, so the load time below is measured without
    // their delay.
    if (self->mainScreen) self->startTask(ScheduleAfterShow(self));
  } else {
    // Something started a level before the start-up ended (a script, a test): it goes on.
    log::info("LoadGameData: a level is under way, the main screen waits");
  }
  int seconds = LoadSeconds(self->startLoadTime, DateTimeConverter::Now());
  ScreenHooks::LogLoadGame(seconds);
  log::info("LoadGameData In: " + std::to_string(seconds) + "s");
}

Task GameUIManager::ScheduleAfterShow(Ref<GameUIManager> self) {
  // The main screen's show completes once; a second Show on a shown screen would do nothing.
  while (self && self->mainScreen && self->mainScreen->Status() != UIAnimStatus::IsShow) co_await nextFrame();
  co_await waitRealtime(afterShowDelay);
  if (self) self->AfterShowCheck();
}

// The update offer comes first and replaces the notification check: with version 10 against a
// suggested 12 the dialog opens and a push message is not looked at in this call.
void GameUIManager::AfterShowCheck() {
  auto user = DataManager::UserData();
  auto config = DataManager::GameConfig();
  if (user && config && user->versionCurrent < config->suggestUpdateVersion) {
    PopupMes::Show(
        kUpdateTitle, kUpdateMessage, "Update",
        [] {
          ScreenHooks::LogOpen("suggestUpdateVersion_Ok");
          openUrl(UIManager::shareUrl);
        },
        "Later", [] { ScreenHooks::LogOpen("suggestUpdateVersion_Later"); }, true);
    ScreenHooks::LogOpen("suggestUpdateVersion");
  } else {
    CheckNotificationCloud();
  }
  // Back to the menu only from no state at all: a level the player started in the meantime goes on.
  if (GameStateManager::CurrentState() == GameState::None) GameStateManager::Idle(false);
}

// ---- routing ----

void GameUIManager::StateManager_OnStateChanged(GameState current, GameState) {
  switch (current) {
    case GameState::Idle: GameIdle(); break;
    case GameState::Init: InitGame(); break;
    case GameState::Ready: ReadyToPlay(); break;
    case GameState::Play:
      if (inGameScreen) inGameScreen->Show();
      MusicManager::UnPause();
      break;
    case GameState::Pause: MusicManager::Pause(); break;
    case GameState::GameOver:
    case GameState::Complete:
      if (inGameScreen) inGameScreen->Hide();
      ScreenHooks::ShowResult(current);
      break;
    default: break;
  }
}

// The result screen behind gameOverScreen, when the scene has one.
UIGameOver* GameUIManager::resultScreen() const {
  UIGameOver* r = UIGameOver::instance;
  // The instance counts only if its animation is the one wired into this scene; otherwise null
  // sends callers to the plain gameOverScreen animation.
  return r && gameOverScreen && r->anim.get() == gameOverScreen.get() ? r : nullptr;
}

void GameUIManager::GameIdle() {
  if (mainScreen) mainScreen->Show();
  if (inGameScreen) inGameScreen->Hide();
  if (UIGameOver* r = resultScreen())
    r->Hide(nullptr);
  else if (gameOverScreen)
    gameOverScreen->Hide();
}

// A refused call is dropped, not queued: while one of the three menu views moves, nothing is
// hidden and no state changes, so the caller has to try again. Null views count as still.
void GameUIManager::InitGame() {
  if (animating(mainScreen.get())) {
    log::warning("mainScreen: IsAnimation");
    return;
  }
  if (animating(popupSkin.get())) {
    log::warning("popupSkin: IsAnimation");
    return;
  }
  if (animating(popupWeapon.get())) {
    log::warning("popupWeapon: IsAnimation");
    return;
  }
  if (mainScreen) mainScreen->Hide();
  GameStateManager::Init();
}

void GameUIManager::ReadyToPlay() {
  if (inGameScreen) inGameScreen->Show();
}

void GameUIManager::Play() { GameStateManager::SetCurrentState(GameState::Play); }

// ---- back key ----

void GameUIManager::lateUpdate() { CheckBackKey(); }

void GameUIManager::ShowBackDialog(const char* confirmButton) {
  PopupMes::Show("BACK!?", "Do you really want back to main!?", confirmButton, nullptr, "Ok",
                 [] { GameStateManager::Idle(false); }, true);
}

void GameUIManager::ShowQuitDialog() {
  PopupMes::Show("QUIT!?", "Do you realy want to quit!?", "Cancel", nullptr, "Quit",
                 [] {
                   DataManager::Save(true);
                   if (Engine* e = Engine::instance()) e->requestQuit();
                 },
                 true);
}

// One press does one thing: the checks go from the front view to the back, and the first that
// applies returns. The two waiting states before a result ignore the key altogether.
void GameUIManager::CheckBackKey() {
  if (!Input::getKey(KeyCode::Escape)) return;
  GameState state = GameStateManager::CurrentState();
  if (state == GameState::WaitGameOver || state == GameState::WaitComplete) return;
  if (ScreenHooks::GiftStatus() == UIAnimStatus::IsShow) {
    ScreenHooks::GiftHide();
    return;
  }
  // This comes before the animation test, so a shown popup closes even while another view moves;
  // everything further down waits until the views are still.
  for (const auto& popup : UIManager::listPopup)
    if (shown(popup.get())) {
      popup->Hide();
      return;
    }
  for (auto* list : {&UIManager::listScreen, &UIManager::listPopup})
    for (const auto& view : *list)
      if (animating(view.get())) return;
  // The galleries' own Hide puts the weapon back where the main screen wants it.
  if (shown(popupSkin.get())) {
    PopupSkin::Hide(nullptr);
    if (mainScreen) mainScreen->Show();
    return;
  }
  if (shown(popupWeapon.get())) {
    PopupWeapon::Hide(nullptr);
    if (mainScreen) mainScreen->Show();
    return;
  }
  // The result screen counts as shown only once its result is up: during the continue countdown
  // the back key only shortens the count.
  UIGameOver* result = resultScreen();
  if (result ? result->Status == UIAnimStatus::IsShow : shown(gameOverScreen.get())) {
    // A lost level returns to the menu at once; any other state behind the result asks first.
    if (state == GameState::GameOver)
      GameStateManager::Idle(false);
    else
      ShowBackDialog("No no...");
    return;
  }
  if (inGameScreen && inGameScreen->Status() == UIAnimStatus::IsShow) {
    // Outside Play the key is still used up here, so it cannot fall through to the quit dialog.
    if (state == GameState::Play) ShowBackDialog("No");
    return;
  }
  if (shown(mainScreen.get()) && state == GameState::Idle) ShowQuitDialog();
}

// ---- opened by a notification ----

int GameUIManager::ParseCoin(const std::string& value) {
  int v = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, v);
  // The whole text must be a number that fits: "12" gives 12, while "12a", " 5", "+5", an empty
  // text and "3000000000" give 0.
  if (ec != std::errc() || ptr != end) return 0;
  // A gift never takes coins away.
  return std::max(v, 0);
}

// Now as the claim time makes the gift claimable at once and for one day, by IsCanClamp. Missing
// and empty texts are treated alike and get the fallback.
NotiData GameUIManager::CoinGift(const PushMessage& message, const std::string& value) {
  std::string title = message.title && !message.title->empty() ? *message.title : "Thanks for playing";
  std::string body = message.body && !message.body->empty() ? *message.body : "Let's play!";
  return NotiData(NotifiId::Cloud, RewardType::Coin, ParseCoin(value), DateTimeConverter::Now(), title, body);
}

// A message's keys rank coin, weapon, url, and the first one present ends the search; with no
// message, no data or none of these keys the local records are asked. Standard exceptions are
// logged here, so they do not reach the task that led here.
void GameUIManager::CheckNotificationCloud() {
  log::info("CheckNotificationCloud");
  try {
    std::optional<PushMessage> message = ScreenHooks::LastPushMessage();
    if (!message || message->data.empty()) {
      CheckNotificationLocal();
      return;
    }
    // Returns a pointer into message, valid as long as that local lives; null means the key is
    // absent, while an empty value is still found.
    auto find = [&](const char* key) -> const std::string* {
      for (const auto& [k, v] : message->data)
        if (k == key) return &v;
      return nullptr;
    };
    if (const std::string* coin = find("coin")) {
      ScreenHooks::LogOpen("cloud_coin");
      UIToast::ShowNotice("Someone send you a gift! Check it right now!");
      ScreenHooks::GiftShow(CoinGift(*message, *coin));
      return;
    }
    if (const std::string* weapon = find("weapon")) {
      log::info("CheckNotificationCloud: weapon " + *weapon);
      log::info("CheckNotificationCloud: NOT IMPLEMENT");
      return;
    }
    if (const std::string* url = find("url")) {
      if (!url->empty()) {
        std::string title = message->title && !message->title->empty() ? *message->title : kUpdateTitle;
        std::string body = message->body && !message->body->empty() ? *message->body : kUpdateMessage;
        // Copied because the button runs after message is gone.
        std::string address = *url;
        PopupMes::Show(title, body, "Ok", [address] { openUrl(address); }, "Cancel", nullptr, true);
      }
      ScreenHooks::LogOpen("cloud_url");
      return;
    }
    log::info("CheckNotificationCloud: NOT IMPLEMENT");
    CheckNotificationLocal();
  } catch (const std::exception& e) {
    log::exception(std::string("CheckNotificationCloud: ") + e.what());
  }
}

void GameUIManager::CheckNotificationLocal() {
  log::info("CheckNotificationLocal");
  ScreenHooks::CheckNotifiData([](NotiRecords records) { OnLocalRecords(std::move(records)); }, true, true, true);
}

// Picks the one gift to open: the earliest claimable record that is not a Timer, else the earliest
// claimable of any kind. At 12:00, with a Timer from 11:30, LiveIsFull from 09:00 and RemiderOne
// from 10:00 yesterday, the last has passed its 24 hours and LiveIsFull wins; without it the Timer
// does.
void GameUIManager::OnLocalRecords(NotiRecords records) {
  if (!records) {
    ScreenHooks::LogOpen("organic");
    return;
  }
  std::vector<std::shared_ptr<NotiData>> byTime;
  for (const auto& r : *records)
    if (r) byTime.push_back(r);
  // Runs before the sort, so this is the first Timer in the order delivered, claimable or not.
  for (const auto& r : byTime)
    if (r->id == NotifiId::Timer) {
      ScreenHooks::GiftSetHourly(*r);
      break;
    }
  std::stable_sort(byTime.begin(), byTime.end(), [](const auto& a, const auto& b) { return a->TimeClamp() < b->TimeClamp(); });
  std::shared_ptr<NotiData> chosen;
  for (const auto& r : byTime)
    if (r->id != NotifiId::Timer && r->IsCanClamp()) {
      chosen = r;
      break;
    }
  if (!chosen)
    for (const auto& r : byTime)
      if (r->IsCanClamp()) {
        chosen = r;
        break;
      }
  if (!chosen) {
    ScreenHooks::LogOpen("organic");
    return;
  }
  ScreenHooks::GiftShow(*chosen);
  ScreenHooks::LogOpen(enumText(chosen->id));
}
