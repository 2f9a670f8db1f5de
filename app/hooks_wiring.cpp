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
#include "services/ads/ads_manager.hpp"
#include "services/analytics_manager.hpp"
#include "services/firebase_helper.hpp"
#include "services/android/plugin_helper.hpp"
#include "services/gpgs_manager.hpp"
#include "services/referrer_helper.hpp"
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
  DataHooks::SaveCloud.fill([](const GameData& data, DataHooks::CloudSaved done) {
    GPGSManager::SaveCloud(data, std::move(done));
  });
  DataHooks::LoadCloud.fill([](DataHooks::CloudRead done) { GPGSManager::LoadCloud(std::move(done)); });
  DataHooks::ShowMessage.fill([](const std::string& title, const std::string& message, const std::string& confirm,
                                 DataHooks::Action onConfirm, const std::string& cancel, DataHooks::Action onCancel,
                                 bool canHide) {
    PopupMes::Show(title, message, confirm, std::move(onConfirm), cancel, std::move(onCancel), canHide);
  });
  DataHooks::ShowLoadingToast.fill([](const std::string& message, float seconds) { UIToast::ShowLoading(message, seconds); });
  DataHooks::Share.fill([](const std::string& title, const std::string& subject, const std::string& message,
                           const std::string& filePath, const std::string& fileType, const std::string& link) {
    UIManager::Share(title, subject, message, filePath, fileType, link);
  });
  DataHooks::LogDownload.fill([](const std::string& action, const std::string& url, const std::string& error) {
    AnalyticsManager::LogDownload(action, url, error);
  });

  UIHooks::PlaySound.fill([](std::string_view name) { SoundManager::Play(std::string(name)); });
  UIHooks::LogScreen.fill([](const std::string& screen, const std::string& screenClass) {
    UIHooks::LogScreenHere(screen, screenClass);
    FirebaseHelper::LogScreen(screen, screenClass);
  });
  UIHooks::QualityInt.fill([] { return QualityManager::QualityInt(); });
  UIHooks::AndroidShare.fill([](const std::string& title, const std::string& subject, const std::string& message,
                                const std::string& filePath, const std::string& fileType) {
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

  // The start-up's remote values, push message, open and load events and install referrer.
  ScreenHooks::RemoteSetDefaults.fill([](const RemoteDefaults& d) { FirebaseHelper::defaultRemoteConfig = d; });
  ScreenHooks::RemoteCheckStatus.fill([](bool initRemote, float timeOut) {
    return FirebaseHelper::DoCheckStatus(nullptr, initRemote, timeOut);
  });
  ScreenHooks::RemoteFetch.fill([](RemoteAnswer onDone, int hours) { FirebaseHelper::FetchAsync(std::move(onDone), hours); });
  ScreenHooks::RemoteGetValueString.fill([](const std::string& key) { return FirebaseHelper::RemoteGetValueString(key); });
  ScreenHooks::RemoteGetValueInt.fill([](const std::string& key) { return FirebaseHelper::RemoteGetValueInt(key); });
  ScreenHooks::RemoteGetValueFloat.fill([](const std::string& key) { return FirebaseHelper::RemoteGetValueFloat(key); });
  ScreenHooks::LastPushMessage.fill([]() -> std::optional<PushMessage> {
    auto m = FirebaseHelper::firebaseMessage;
    if (!m) return std::nullopt;
    PushMessage p;
    if (auto& n = FirebaseHelper::notification) {
      p.hasNotification = true;
      p.title = n->title;
      p.body = n->body;
    }
    p.data.assign(m->data.begin(), m->data.end());
    return p;
  });
  ScreenHooks::LogEvent.fill([](const std::string& e) { AnalyticsManager::LogEvent(e); });
  ScreenHooks::LogOpen.fill([](const std::string& from) { AnalyticsManager::LogOpen(from); });
  ScreenHooks::LogLoadGame.fill([](int seconds) { AnalyticsManager::LogLoadGame(seconds); });
  ScreenHooks::LogInstallReferrer.fill([] {
    if (auto utm = ReferrerHelper::GetJson()) AnalyticsManager::LogUtm(utm);
  });
  // The desktop posts no notifications, so there are never records to read back.
  ScreenHooks::CheckNotifiData.fill([](std::function<void(NotiRecords)> onRead, bool, bool, bool) {
    if (onRead) onRead(std::nullopt);
  });
  ScreenHooks::ShowInterstitial.fill([](AdCallback callback, const std::string& placementName, const std::string& itemId) {
    AdsManager::ShowInterstitial(std::move(callback), placementName, itemId);
  });
  ScreenHooks::ShowVideoReward.fill([](AdCallback callback, const std::string& placementName, const std::string& itemId) {
    AdsManager::ShowVideoReward(std::move(callback), placementName, itemId);
  });
}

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
}

}  // namespace app
