/*
 * Connects the hook slots of the data, UI, audio, gameplay and screen code to the managers and
 * services that do the work. wireHooks puts one small lambda in each slot, and a later call
 * through the slot runs it and passes the arguments on. The lambdas in the slots capture nothing,
 * so they hold on to no object of a scene; those that need a live screen look up its instance at
 * the time of the call. resetHooks clears the same set of slots, so a slot added to one function
 * belongs in the other too.
 */
#include "app/hooks_wiring.hpp"

#include <string>
#include <utility>

#include "audio/audio_hooks.hpp"
#include "audio/sound_manager.hpp"
#include "data/hooks.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/gameplay_hooks.hpp"
#include "gameplay/quality_manager.hpp"
#include "data/data_manager.hpp"
#include "screens/screen_hooks.hpp"
#include "screens/ui_game_over.hpp"
#include "services/ads/ads_manager.hpp"
#include "services/ads/ad_pause.hpp"
#include "services/analytics_manager.hpp"
#include "services/firebase_helper.hpp"
#include "services/referrer_helper.hpp"
#include "services/notifi_helper.hpp"
#include "services/android/plugin_helper.hpp"
#include "services/gpgs_manager.hpp"
#include "screens/popup_weapon.hpp"
#include "screens/ui_gift.hpp"
#include "ui/ui_hooks.hpp"
#include "ui/popup_mes.hpp"
#include "ui/ui_toast.hpp"
#include "ui/ui_manager.hpp"

namespace app {

// The fillers answer through their classes' statics, which stand in for a missing instance the
// way the empty forms do, so the wiring holds across scenes.
void wireHooks() {
  DataHooks::IsBusy.fill([] { return GameStateManager::isBusy; });
  DataHooks::BundleVersion.fill([] { return UIManager::BundleVersion(); });
  // The outcome comes back through done, not as a return value. The callback is moved on, so from
  // here GPGSManager holds it and this lambda has nothing left to call.
  DataHooks::SaveCloud.fill([](const GameData& data, DataHooks::CloudSaved done) {
    GPGSManager::SaveCloud(data, std::move(done));
  });
  DataHooks::LoadCloud.fill([](DataHooks::CloudRead done) { GPGSManager::LoadCloud(std::move(done)); });
  // Each label is followed by its own action: confirm with onConfirm, cancel with onCancel. The
  // two actions have the same type, as do the texts, so a swapped pair would still compile and
  // only show when a button is pressed.
  DataHooks::ShowMessage.fill([](const std::string& title, const std::string& message, const std::string& confirm,
                                 DataHooks::Action onConfirm, const std::string& cancel, DataHooks::Action onCancel,
                                 bool canHide) {
    PopupMes::Show(title, message, confirm, std::move(onConfirm), cancel, std::move(onCancel), canHide);
  });
  DataHooks::ShowLoadingToast.fill([](const std::string& message, float seconds) { UIToast::ShowLoading(message, seconds); });
  DataHooks::Share.fill([](const std::string& title, const std::string& subject, const std::string& message,
                           const std::string& filePath, const std::string& fileType, const std::string& link) {
    // All six arguments are strings, so the compiler cannot catch a wrong order; keep it equal to
    // the parameter list of UIManager::Share.
    UIManager::Share(title, subject, message, filePath, fileType, link);
  });
  DataHooks::LogDownload.fill([](const std::string& action, const std::string& url, const std::string& error) {
    AnalyticsManager::LogDownload(action, url, error);
  });

  // The slot passes a string_view, which does not turn into a std::string by itself, so an owned
  // copy of the name is made for each sound played.
  UIHooks::PlaySound.fill([](std::string_view name) { SoundManager::Play(std::string(name)); });
  UIHooks::QualityInt.fill([] { return QualityManager::QualityInt(); });
  UIHooks::AndroidShare.fill([](const std::string& title, const std::string& subject, const std::string& message,
                                const std::string& filePath, const std::string& fileType) {
    // This slot carries five texts, one fewer than DataHooks::Share: there is no link parameter,
    // so a link has to be part of the message by the time it gets here.
    AndroidPluginUtils::Share(title, subject, message, filePath, fileType);
  });
  UIHooks::LogEvent.fill([](const std::string& e) { AnalyticsManager::LogEvent(e); });

  AudioHooks::CurrentState.fill([] { return GameStateManager::CurrentState(); });
  AudioHooks::CurrentQuality.fill([] { return QualityManager::GetQuality(); });

  GameplayHooks::LogState.fill([](GameState s) { AnalyticsManager::LogState(s); });
  GameplayHooks::LevelStart.fill([] { AnalyticsManager::LevelStart(); });
  GameplayHooks::LevelComplete.fill([] { AnalyticsManager::LevelComplete(); });
  GameplayHooks::LogLevelUp.fill([](int level) { AnalyticsManager::LogLevelUp(level); });
  GameplayHooks::AchievementIncrement.fill([](const std::string& id, int steps, bool requireSignIn) {
    GPGSManager::AchievementIncrement(id, steps, requireSignIn);
  });
  // Unlike the logging slots above, this one has an answer: the caller gets back the time scale
  // that AdPause returns for the one it passed in.
  GameplayHooks::KeepTimeScale.fill([](float timeScale) { return AdPause::KeepTimeScale(timeScale); });

  // Screen views go to the mobile backend; the start-up's remote values, push message, open and
  // load events and install referrer to the remote service, the hub and attribution.
  UIHooks::LogScreen.fill([](const std::string& screen, const std::string& screenClass) {
    // The filler now answers the slot, so LogScreenHere is called by name to hear of the screen as
    // well. Without this line the view would go to FirebaseHelper alone.
    UIHooks::LogScreenHere(screen, screenClass);
    FirebaseHelper::LogScreen(screen, screenClass);
  });
  ScreenHooks::SignInSilently.fill([] { GPGSManager::CheckAuthenticatedToSignIn(); });
  // The defaults are assigned to a static of FirebaseHelper, so a second call replaces the earlier
  // set instead of adding to it.
  ScreenHooks::RemoteSetDefaults.fill([](const RemoteDefaults& d) { FirebaseHelper::defaultRemoteConfig = d; });
  ScreenHooks::RemoteCheckStatus.fill([](bool initRemote, float timeOut) {
    return FirebaseHelper::DoCheckStatus(nullptr, initRemote, timeOut);
  });
  ScreenHooks::RemoteFetch.fill([](RemoteAnswer onDone, int hours) { FirebaseHelper::FetchAsync(std::move(onDone), hours); });
  ScreenHooks::RemoteGetValueString.fill([](const std::string& key) { return FirebaseHelper::RemoteGetValueString(key); });
  ScreenHooks::RemoteGetValueInt.fill([](const std::string& key) { return FirebaseHelper::RemoteGetValueInt(key); });
  ScreenHooks::RemoteGetValueFloat.fill([](const std::string& key) { return FirebaseHelper::RemoteGetValueFloat(key); });
  // Rebuilds the last push message as a PushMessage, so that the screens need none of the
  // messaging types. An empty optional means that no message is held, which differs from a message
  // with empty texts.
  ScreenHooks::LastPushMessage.fill([]() -> std::optional<PushMessage> {
    auto m = FirebaseHelper::firebaseMessage;
    if (!m) return std::nullopt;
    PushMessage p;
    // The visible part of a message is optional. For a message with data only, title and body are
    // not filled in here, so readers should go by hasNotification and not by an empty title.
    if (auto& n = FirebaseHelper::notification) {
      p.hasNotification = true;
      p.title = n->title;
      p.body = n->body;
    }
    // The entries are copied, so the result stays valid without the message it was read from, and
    // the held message is still there for the next call.
    p.data.assign(m->data.begin(), m->data.end());
    return p;
  });
  ScreenHooks::LogEvent.fill([](const std::string& e) { AnalyticsManager::LogEvent(e); });
  ScreenHooks::LogOpen.fill([](const std::string& from) { AnalyticsManager::LogOpen(from); });
  ScreenHooks::LogLoadGame.fill([](int seconds) { AnalyticsManager::LogLoadGame(seconds); });
  ScreenHooks::LogInstallReferrer.fill([] {
    // Without a referrer the call ends quietly and no campaign event is logged.
    if (auto utm = ReferrerHelper::GetJson()) AnalyticsManager::LogUtm(utm);
  });
  ScreenHooks::CheckNotifiData.fill([](std::function<void(NotiRecords)> onRead, bool autoDel, bool autoClear,
                                       bool autoCancel) {
    // The helper delivers a vector of shared pointers while the slot's caller expects NotiRecords,
    // hence the wrapper. It keeps its own copy of onRead, so it stays usable if it is called after
    // this filler has returned. With an empty onRead the check is still made with its three flags
    // and the list is dropped.
    NotifiHelper::CheckNotifiData(
        [onRead](std::vector<std::shared_ptr<NotiData>> list) {
          if (onRead) onRead(std::move(list));
        },
        autoDel, autoClear, autoCancel);
  });
  ScreenHooks::ShowInterstitial.fill([](AdCallback callback, const std::string& placementName, const std::string& itemId) {
    AdsManager::ShowInterstitial(std::move(callback), placementName, itemId);
  });
  ScreenHooks::ShowVideoReward.fill([](AdCallback callback, const std::string& placementName, const std::string& itemId) {
    AdsManager::ShowVideoReward(std::move(callback), placementName, itemId);
  });
  ScreenHooks::AdSetStatus.fill([](AdType type, AdEvent event, const std::string& placementName, const std::string& itemId) {
    AdsManager::SetStatus(type, event, placementName, itemId);
  });
  // The third argument is fixed to false here; callers of the slot have no say in it.
  ScreenHooks::LeaderBoardSet.fill([](const std::string& id, long long score) { GPGSManager::LeaderBoardSet(id, score, false); });
  ScreenHooks::ShowResult.fill([](GameState state) {
    // The screen is looked up on each call. When there is no game-over screen the result is
    // dropped, not kept for a later one.
    if (UIGameOver* screen = UIGameOver::instance) screen->Show(state);
  });
  ScreenHooks::ShowWeaponGallery.fill([](std::shared_ptr<WeaponData> weapon) {
    // Only the weapon comes from the caller; the three arguments before it are passed as null.
    PopupWeapon::Show(nullptr, nullptr, nullptr, std::move(weapon));
  });
  ScreenHooks::ShowAdLoading.fill([] { AdsManager::ShowNoticeOnLoading(); });
  ScreenHooks::ShowAdFail.fill([](AdEvent e) { AdsManager::ShowNoticeOnFail(e); });
  ScreenHooks::LogItem.fill([](const std::string& itemId, bool isUnlocked) { AnalyticsManager::LogItem(itemId, isUnlocked); });
  ScreenHooks::NotiTitle.fill([] { return NotifiHelper::Title(); });
  ScreenHooks::NotiMessage.fill([] { return NotifiHelper::Message(); });

  // The gift popup, for the shell and the notification service.
  ScreenHooks::GiftStatus.fill([] { return UIGift::Status(); });
  ScreenHooks::GiftIsAnimation.fill([] { return UIGift::IsAnimation(); });
  ScreenHooks::GiftHide.fill([] {
    // Hide is called on an object, so it needs this test, while the status questions above go
    // through statics. With no popup there is nothing to hide.
    if (UIGift* g = UIGift::instance()) g->Hide();
  });
  // The slot receives a reference but Show takes a shared pointer, so the gift is copied into a
  // new object. The popup can then keep it after the caller's gift is gone, and changes to it do
  // not reach the caller. The hourly slot below does the same.
  ScreenHooks::GiftShow.fill([](const NotiData& gift) { UIGift::Show(std::make_shared<NotiData>(gift)); });
  ScreenHooks::GiftSetHourly.fill([](const NotiData& gift) { UIGift::HourlyGift(std::make_shared<NotiData>(gift)); });
  // This member is assigned directly, without fill, so it needs its own line in resetHooks. The
  // form of HourlyGift without an argument answers a question; the one above takes a gift.
  NotifiHelper::HourlyGift = [] { return UIGift::HourlyGift(); };
}

// Only the slots are emptied. What a filler has already stored elsewhere, such as the defaults in
// FirebaseHelper::defaultRemoteConfig, stays as it is.
void resetHooks() {
  DataHooks::IsBusy.clear();
  DataHooks::BundleVersion.clear();
  DataHooks::SaveCloud.clear();
  DataHooks::LoadCloud.clear();
  DataHooks::ShowMessage.clear();
  DataHooks::ShowLoadingToast.clear();
  DataHooks::Share.clear();
  DataHooks::LogDownload.clear();

  UIHooks::PlaySound.clear();
  UIHooks::LogScreen.clear();
  UIHooks::AndroidShare.clear();
  UIHooks::QualityInt.clear();
  UIHooks::LogEvent.clear();

  AudioHooks::CurrentState.clear();
  AudioHooks::CurrentQuality.clear();

  GameplayHooks::LogState.clear();
  GameplayHooks::LevelStart.clear();
  GameplayHooks::LevelComplete.clear();
  GameplayHooks::LogLevelUp.clear();
  GameplayHooks::AchievementIncrement.clear();
  GameplayHooks::KeepTimeScale.clear();

  ScreenHooks::SignInSilently.clear();
  ScreenHooks::RemoteSetDefaults.clear();
  ScreenHooks::RemoteCheckStatus.clear();
  ScreenHooks::RemoteFetch.clear();
  ScreenHooks::RemoteGetValueString.clear();
  ScreenHooks::RemoteGetValueInt.clear();
  ScreenHooks::RemoteGetValueFloat.clear();
  ScreenHooks::LastPushMessage.clear();
  ScreenHooks::LogEvent.clear();
  ScreenHooks::LogOpen.clear();
  ScreenHooks::LogLoadGame.clear();
  ScreenHooks::LogInstallReferrer.clear();
  ScreenHooks::CheckNotifiData.clear();
  ScreenHooks::GiftStatus.clear();
  ScreenHooks::GiftIsAnimation.clear();
  ScreenHooks::GiftHide.clear();
  ScreenHooks::GiftShow.clear();
  ScreenHooks::GiftSetHourly.clear();
  ScreenHooks::ShowResult.clear();
  ScreenHooks::ShowInterstitial.clear();
  ScreenHooks::ShowVideoReward.clear();
  ScreenHooks::AdSetStatus.clear();
  ScreenHooks::LeaderBoardSet.clear();
  ScreenHooks::ShowWeaponGallery.clear();
  ScreenHooks::ShowAdLoading.clear();
  ScreenHooks::ShowAdFail.clear();
  ScreenHooks::LogItem.clear();
  ScreenHooks::NotiTitle.clear();
  ScreenHooks::NotiMessage.clear();
  // Assigning null is how this one is emptied, matching the direct assignment in wireHooks.
  NotifiHelper::HourlyGift = nullptr;
}

}  // namespace app
