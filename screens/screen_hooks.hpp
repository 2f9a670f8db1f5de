#pragma once
// What the screens need of the platform services and of screens still to come. The app fills the
// slots (app/hooks_wiring.cpp); each slot says in its line who fills it and what it does while
// empty, which is what the game does when that service is not there.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "data/noti_data.hpp"
#include "data/records.hpp"
#include "data/util/enum_extend.hpp"
#include "engine/core/hook.hpp"
#include "engine/core/log.hpp"
#include "engine/task/task.hpp"
#include "gameplay/game_state.hpp"
#include "screens/ad_types.hpp"
#include "ui/ui_animation.hpp"

// The remote service's status, and the answer of each of its operations.
enum class FirebaseStatus : int {
  UnAvailable = 0, Checking = 1, Available = 2, Initialing = 3, Initialized = 4, Getting = 5, Completed = 6,
  Faulted = 7, Canceled = 8, TimeOut = 9, NoInternet = 10, UnkownError = 11,
};

template <>
struct EnumNames<FirebaseStatus> {
  static constexpr std::array<std::pair<FirebaseStatus, std::string_view>, 12> values{{
      {FirebaseStatus::UnAvailable, "UnAvailable"}, {FirebaseStatus::Checking, "Checking"},
      {FirebaseStatus::Available, "Available"}, {FirebaseStatus::Initialing, "Initialing"},
      {FirebaseStatus::Initialized, "Initialized"}, {FirebaseStatus::Getting, "Getting"},
      {FirebaseStatus::Completed, "Completed"}, {FirebaseStatus::Faulted, "Faulted"},
      {FirebaseStatus::Canceled, "Canceled"}, {FirebaseStatus::TimeOut, "TimeOut"},
      {FirebaseStatus::NoInternet, "NoInternet"}, {FirebaseStatus::UnkownError, "UnkownError"},
  }};
};

// A remote default: text, 32-bit integer or 32-bit float.
using RemoteValue = std::variant<std::string, int, float>;
// The defaults in the order they are registered.
using RemoteDefaults = std::vector<std::pair<std::string, RemoteValue>>;
inline constexpr int kRemoteAbsent = -9999;  // what the number getters answer for an absent key

// The last push message: its notification part (absent parts stay empty) and its data.
struct PushMessage {
  bool hasNotification = false;
  std::optional<std::string> title;
  std::optional<std::string> body;
  std::vector<std::pair<std::string, std::string>> data;  // in the order the message lists them
};

using RemoteAnswer = std::function<void(FirebaseStatus)>;
// The records read back, or none when the service gave no list.
using NotiRecords = std::optional<std::vector<std::shared_ptr<NotiData>>>;

struct ScreenHooks {
  // ---- game service ----
  static inline eng::Hook<void()> SignInSilently{};  // game service: signs in again when signed in before; empty: stays signed out

  // ---- remote configuration ----
  static inline eng::Hook<void(const RemoteDefaults&)> RemoteSetDefaults{};  // remote service; empty: nowhere to keep them
  static inline eng::Hook<eng::Task(bool initRemote, float timeOut)> RemoteCheckStatus{
      [](bool, float) -> eng::Task { co_return; }};  // remote service: check and initialise; empty: ends at once
  static inline eng::Hook<void(RemoteAnswer onDone, int cacheExpirationHours)> RemoteFetch{
      [](RemoteAnswer onDone, int) {
        if (onDone) onDone(FirebaseStatus::UnAvailable);
      }};  // remote service; empty: answers UnAvailable at once, on the caller's thread
  static inline eng::Hook<std::string(const std::string& key)> RemoteGetValueString{};  // remote service; empty: ""
  static inline eng::Hook<int(const std::string& key)> RemoteGetValueInt{
      [](const std::string&) { return kRemoteAbsent; }};  // remote service; empty: -9999 (absent)
  static inline eng::Hook<float(const std::string& key)> RemoteGetValueFloat{
      [](const std::string&) { return static_cast<float>(kRemoteAbsent); }};  // remote service; empty: -9999
  static inline eng::Hook<std::optional<PushMessage>()> LastPushMessage{};  // push messages; empty: none kept

  // ---- analytics ----
  static inline eng::Hook<void(const std::string& eventName)> LogEvent{};  // analytics hub; empty: nothing is sent
  static inline eng::Hook<void(const std::string& source)> LogOpen{};      // analytics hub; empty: nothing is sent
  static inline eng::Hook<void(int seconds)> LogLoadGame{};                 // analytics hub; empty: nothing is sent
  static inline eng::Hook<void()> LogInstallReferrer{};  // attribution to analytics (LogUtm); empty: no referrer record

  // ---- local notifications ----
  static inline eng::Hook<void(std::function<void(NotiRecords)> onRead, bool autoDel, bool autoClear, bool autoCancel)>
      CheckNotifiData{};  // notifications: reads the records back; empty: cannot read them, never calls back

  // ---- the gift popup ----
  static inline eng::Hook<UIAnimStatus()> GiftStatus{[] { return UIAnimStatus::IsHide; }};  // gift popup; empty: hidden
  static inline eng::Hook<bool()> GiftIsAnimation{};                     // gift popup; empty: false
  static inline eng::Hook<void()> GiftHide{};                            // gift popup; empty: nothing to hide
  static inline eng::Hook<void(const NotiData& gift)> GiftShow{[](const NotiData& g) {
    eng::log::info("No gift popup for " + enumText(g.id) + " " + std::to_string(g.rewardValue));
  }};  // gift popup; empty: the gift is only logged
  static inline eng::Hook<void(const NotiData& gift)> GiftSetHourly{};   // gift popup; empty: nothing keeps it

  // ---- the result screen ----
  static inline eng::Hook<void(GameState state)> ShowResult{};  // result screen; empty: no result screen is shown

  // ---- ads ----
  // (callback, placement name, item id); answered at most once and not always, on the main thread.
  using ShowAd = void(AdCallback, const std::string&, const std::string&);
  static void NoAds(AdCallback callback, const std::string&, const std::string&) { if (callback) callback(AdEvent::NotAvailable); }

  static inline eng::Hook<ShowAd> ShowInterstitial{NoAds};  // ad service; empty: answers NotAvailable at once
  static inline eng::Hook<ShowAd> ShowVideoReward{NoAds};   // ad service; empty: answers NotAvailable at once
  static inline eng::Hook<void(AdType, AdEvent, const std::string& placementName, const std::string& itemId)>
      AdSetStatus{};  // ad service's status report (an offer put up); empty: nothing is reported

  // ---- the result screen's neighbours ----
  static inline eng::Hook<void(const std::string& leaderboardId, long long score)> LeaderBoardSet{};  // game service; empty: nothing is reported
  static inline eng::Hook<void(std::shared_ptr<WeaponData> weapon)> ShowWeaponGallery{};  // weapon gallery on that weapon; empty: nothing opens

  // ---- what the galleries and the gift popup ask of the ad service, analytics and notifications ----
  static inline eng::Hook<void()> ShowAdLoading{};     // ad service: its "checking video" toast; empty: no toast
  static inline eng::Hook<void(AdEvent)> ShowAdFail{};  // ad service: its toast for a failed video; empty: no toast
  static inline eng::Hook<void(const std::string& itemId, bool isUnlocked)> LogItem{};  // analytics hub: "item_select"; empty: nothing is sent
  static inline eng::Hook<std::string()> NotiTitle{
      [] { return std::string("🎯 Kill'em all...!"); }};  // notifications: a random title; empty: the fixed one
  static inline eng::Hook<std::string()> NotiMessage{
      [] { return std::string("Someone send you a gift with love!"); }};  // notifications: a random message; empty: the fixed one
};
