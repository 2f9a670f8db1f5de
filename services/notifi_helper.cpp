/*
 * Schedules local notifications and reads back the records kept for them. Pause and quit lead to
 * Schedule, which clears first and then sends the gift, evening and reminder records to a
 * SetNotification overload that hands plain values to the notifier chosen by native. Each record
 * also travels as JSON under the text of its NotifiId; GetNotifiData and OnReceive turn such JSON
 * back into NotiData. The static methods reach the component's lists, icon and debug flag through
 * instance_, so records from notiList can be sent only after awake.
 */
#include "services/notifi_helper.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "data/data_manager.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/platform/random.hpp"
#include "gameplay/game_state_manager.hpp"
#include "services/android/plugin_helper.hpp"

using namespace std::chrono;
namespace android = eng::android;

namespace {

AndroidClass notiferClass{NotifiHelper::javaClass};

// The app's Android helper class, with the activity first and the app identifier after the sound.
class AndroidNotifier final : public Notifier {
 public:
  explicit AndroidNotifier(const android::JavaClass& ajc) : ajc_(ajc) {}
  void SetNotification(int id, int delayMs, const std::string& title, const std::string& message,
                       const std::string& smallIcon, const std::string& largeIcon, const std::string& sound,
                       const std::string& channel, const std::string& notiName, const std::string& json, int importance,
                       int outgoing) override {
    ajc_.callStatic("SetNotification", {PluginHelper::Activity(), id, delayMs, title, message, smallIcon, largeIcon,
                                        sound, PluginHelper::bundle(), channel, notiName, json, importance, outgoing});
  }
  std::string GetNotifiData(const std::string& idName) override {
    return android::text(ajc_.callStatic("GetNotifiData", {PluginHelper::Activity(), idName}));
  }
  void DelNotifiData(const std::string& idName) override {
    ajc_.callStatic("DelNotifiData", {PluginHelper::Activity(), idName});
  }
  void ClearNotifications() override { ajc_.callStatic("ClearNotifications", {PluginHelper::Activity()}); }
  void CancelNotification(int id) override { ajc_.callStatic("CancelNotification", {PluginHelper::Activity(), id}); }
  void SetCallback(const std::string& objectName, const std::string& method) override {
    ajc_.callStatic("SetCallbackObject", {objectName});
    ajc_.callStatic("SetCallbackMethodSuccess", {method});
  }

 private:
  // Kept by reference, so ResetStatics drops the notifier before it resets the class.
  const android::JavaClass& ajc_;
};

std::unique_ptr<AndroidNotifier>& androidNotifier() {
  static std::unique_ptr<AndroidNotifier> n;
  return n;
}

// The result refers into the list or to the fallback, so the fallback must outlive the call; both
// callers pass a static string. The index is in bounds only if range leaves out its upper limit:
// four titles need 0 to 3.
const std::string& pick(const std::vector<std::string>* list, const std::string& fallback) {
  if (!list || list->empty()) return fallback;
  return (*list)[static_cast<size_t>(eng::Random::range(0, static_cast<int>(list->size())))];
}

}  // namespace

// Null on Android means the helper class did not validate; localNotifier is not tried in its
// place. Elsewhere null means that localNotifier is unset, and the flag stays false, so callers
// can report the first case and pass over the second.
Notifier* NotifiHelper::native(bool* missingOnAndroid) {
  if (missingOnAndroid) *missingOnAndroid = false;
  if (PluginHelper::OnAndroid()) {
    const android::JavaClass* ajc = notiferClass.Ajc();
    if (!ajc) {
      if (missingOnAndroid) *missingOnAndroid = true;
      return nullptr;
    }
    if (!androidNotifier()) androidNotifier() = std::make_unique<AndroidNotifier>(*ajc);
    return androidNotifier().get();
  }
  return localNotifier;
}

void NotifiHelper::awake() {
  instance_ = this;
  android::addReceiver("NotifiHelper", "OnReceive", [this](const std::string& t) { OnReceive(t); });
}

void NotifiHelper::onDestroy() {
  if (instance_ != this) return;
  instance_ = nullptr;
  android::removeReceivers("NotifiHelper");
}

void NotifiHelper::ResetStatics() {
  instance_ = nullptr;
  localNotifier = nullptr;
  HourlyGift = nullptr;
  OnNotifiReceice.clear();
  androidNotifier().reset();
  notiferClass.reset();
}

std::string NotifiHelper::Title() {
  static const std::string fallback = "🎯 Kill'em all...!";
  return pick(instance_ ? &instance_->titleList : nullptr, fallback);
}

std::string NotifiHelper::Message() {
  static const std::string fallback = "Someone send you a gift with love!";
  return pick(instance_ ? &instance_->messagesList : nullptr, fallback);
}

// The pointer leads into notiList, so what SetData writes stays there, but resizing the list can
// invalidate it. Without a component or a match the answer is null, which SetData and
// SetNotification ignore.
NotiData* NotifiHelper::Get(NotifiId id) {
  if (!instance_) return nullptr;
  for (auto& n : instance_->notiList)
    if (n.id == id) return &n;
  return nullptr;
}

void NotifiHelper::onApplicationPause(bool paused) {
  if (paused && !GameStateManager::isBusy) Schedule();
}

void NotifiHelper::onApplicationQuit() { Schedule(); }

void NotifiHelper::Schedule() {
  Clear();
  auto config = DataManager::GameConfig();
  NotiData* gift = HourlyGift ? HourlyGift() : nullptr;
  if (gift && config && config->notiLocalHourly == 1) {
    long long ms = duration_cast<milliseconds>(gift->TimeClamp() - DateTimeConverter::Now()).count();
    SetNotification(gift, ms, NotiImportance::DEFAULT);
  }
  SetHappyTime();
  SetReminder();
}

void NotifiHelper::SetHappyTime() {
  auto config = DataManager::GameConfig();
  if (config && config->notiLocalHappyTime == 1) SetData(Get(NotifiId::HappyTimeEvening), 0, NotiImportance::DEFAULT);
}

void NotifiHelper::SetReminder() {
  // Each reminder keeps its own record's hour and minute; the number is how many days after today
  // it falls. No config switch is read here.
  SetData(Get(NotifiId::RemiderOne), 1, NotiImportance::HIGH);
  SetData(Get(NotifiId::RemiderTwo), 2, NotiImportance::HIGH);
  SetData(Get(NotifiId::RemiderThree), 3, NotiImportance::HIGH);
}

// Turns the record's hour and minute into a coming time, stores it in the record and schedules it.
// Day 0 with 20:30 gives 150 minutes when it is 18:00; at 21:00 that time has passed, so it moves
// to tomorrow, 1410 minutes away.
void NotifiHelper::SetData(NotiData* data, int day, NotiImportance importance) {
  if (!data) return;
  DateTime now = DateTimeConverter::Now();
  DateTime t = floor<days>(now) + days(day) + hours(data->hour) + minutes(data->minute);
  if (t <= now) t += days(1);
  // Debug mode swaps the real time for a short wait built from the same numbers: day 1 at 20:30
  // gives 1 * 5 + 20 * 2 + 30 = 75 seconds.
  if (instance_ && instance_->isDebugMode) t = now + seconds(day * 5 + data->hour * 2 + data->minute);
  long long ms = duration_cast<milliseconds>(t - now).count();
  // Stored before sending, because SetNotification writes the record out with ToJson.
  data->time = DateTimeConverter::ToText(t);
  data->SetTimeClamp(t);
  SetNotification(data, ms, importance);
}

void NotifiHelper::SetLivesIsFull(int seconds) {
  // Waits under five minutes set nothing and leave an earlier notification alone. The long long
  // factor keeps a large number of seconds from overflowing int before the delay is clamped.
  if (seconds >= 300) SetNotification(Get(NotifiId::LiveIsFull), seconds * 1000LL, NotiImportance::DEFAULT);
}

void NotifiHelper::SetNotification(NotiData* data, long long delayMs, NotiImportance importance) {
  if (!data) return;
  // The enumText name is also the key that GetNotifiData and DelNotifiData pass, so the three must
  // agree.
  SetNotification(data->id, data->title, data->message, delayMs, instance_ ? instance_->smallIcon : "ic_stat_album",
                  "app_icon", "default", "default", enumText(data->id), data->ToJson(), importance, 0);
}

void NotifiHelper::SetNotification(NotifiId id, const std::string& title, const std::string& message, long long delayMs,
                                   const std::string& smallIcon, const std::string& largeIcon, const std::string& sound,
                                   const std::string& channel, const std::string& notiName, const std::string& json,
                                   NotiImportance importance, int outgoing) {
  bool missing = false;
  Notifier* n = native(&missing);
  if (!n) {
    if (missing) DebugMode::Log(TAG + "Set: Ajc NULL");
    return;
  }
  // A claim time already passed posts at once rather than with a negative delay.
  int delay = static_cast<int>(std::clamp<long long>(delayMs, 0, INT_MAX));
  n->SetNotification(static_cast<int>(id), delay, title, message, smallIcon, largeIcon, sound, channel, notiName, json,
                     static_cast<int>(importance), outgoing);
  char minutesText[32];
  std::snprintf(minutesText, sizeof minutesText, "%.1f", delay / 60000.0);
  bool debug = instance_ && instance_->isDebugMode;
  DebugMode::Log("[NotifiHelper] Set " + enumText(id) + " in " + minutesText + " minutes IsDebugMode: " +
                 (debug ? "True" : "False"));
}

// Reads the stored record of each NotifiId, cleans up once after the last read, then reports. If
// the helper class did not validate, onDone is not called; on a desktop without a notifier it gets
// an empty list.
void NotifiHelper::CheckNotifiData(const std::function<void(std::vector<std::shared_ptr<NotiData>>)>& onDone,
                                   bool autoDel, bool autoClear, bool autoCancel) {
  bool missing = false;
  native(&missing);
  if (missing) {
    DebugMode::LogError("CheckNotifiData: Ajc NULL");
    return;
  }
  std::vector<std::shared_ptr<NotiData>> list;
  for (const auto& [id, name] : EnumNames<NotifiId>::values)
    if (auto record = GetNotifiData(id, autoDel, false)) list.push_back(std::move(record));
  if (autoClear) Clear();
  if (autoCancel) CancelAll();
  if (onDone) onDone(std::move(list));
}

std::shared_ptr<NotiData> NotifiHelper::GetNotifiData(NotifiId id, bool autoDel, bool autoClear) {
  Notifier* n = native();
  if (!n) return nullptr;
  try {
    std::string json = n->GetNotifiData(enumText(id));
    if (json.empty()) return nullptr;
    // Parsing comes before deleting, so a text that makes FromString throw stays stored and only
    // the error is logged.
    auto record = FromString(json);
    if (autoDel) DelNotifiData(id);
    if (autoClear) Clear();
    return record;
  } catch (const std::exception& e) {
    DebugMode::LogError(TAG + "GetNotifiData: " + e.what());
    return nullptr;
  }
}

std::shared_ptr<NotiData> NotifiHelper::FromString(const std::string& text) {
  if (text.empty()) return nullptr;
  DebugMode::Log(text);
  return NotiData::FromJson(text, TAG);
}

void NotifiHelper::Cancel(NotifiId id) {
  if (Notifier* n = native()) n->CancelNotification(static_cast<int>(id));
}

void NotifiHelper::CancelAll() {
  for (const auto& [id, name] : EnumNames<NotifiId>::values) Cancel(id);
}

void NotifiHelper::Clear() {
  if (Notifier* n = native()) n->ClearNotifications();
}

void NotifiHelper::DelNotifiData(NotifiId id) {
  if (Notifier* n = native()) n->DelNotifiData(enumText(id));
}

void NotifiHelper::OnReceive(const std::string& text) {
  auto record = FromString(text);
  if (record && !OnNotifiReceice.empty()) OnNotifiReceice(record);
  DebugMode::Log(TAG + "OnReceive: " + text);
}

void NotifiHelper::SetListener() {
  // Both names must match the receiver registered in awake, or pushed texts do not reach
  // OnReceive.
  if (Notifier* n = native()) n->SetCallback("NotifiHelper", "OnReceive");
}

// Rebuilds each name from its id with an underscore before every capital except a leading one:
// HappyTimeEvening becomes Happy_Time_Evening.
void NotifiHelper::UpdateNameById() {
  for (auto& n : notiList) {
    std::string name;
    for (char c : enumName(n.id)) {
      if (!name.empty() && c >= 'A' && c <= 'Z') name += '_';
      name += c;
    }
    n.name = name;
  }
}
