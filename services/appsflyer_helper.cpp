/*
 * Counts events in the preferences and writes them to the analytics journal as attribution events,
 * along with snapshots of the player's totals. start loads the counters into eventDic; Log then
 * raises one, saves it and writes it, and ad events get a second, milestone event at chosen
 * counts. LogUser reads the player's record and leaves the counters alone.
 */
#include "services/appsflyer_helper.hpp"

#include <cstdio>
#include <vector>

#include "data/util/debug_mode.hpp"
#include "data/util/localization.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/prefs.hpp"
#include "services/analytics_journal.hpp"

namespace {
using E = AppsflyerHelper::eventId;

std::string idName(E id) { return std::string(enumName(id)); }

bool isBanner(E id) { return id == E::ad_banner_show || id == E::ad_banner_click; }
// The ad events hold the lowest ids, 0 to 5; an id above ad_videorewared_click, such as session,
// gets no milestone event.
bool isAd(E id) { return static_cast<int>(id) <= static_cast<int>(E::ad_videorewared_click); }

// Days of 86400 seconds, to one decimal: 36 hours give "1.5".
std::string daysSince(std::chrono::system_clock::time_point first) {
  double days = std::chrono::duration<double>(eng::WallClock::now() - first).count() / 86400.0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f", days);
  return buf;
}
}  // namespace

void AppsflyerHelper::awake() {
  TAG = "[" + gameObject().name + "] ";
  instance_ = this;
}

void AppsflyerHelper::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void AppsflyerHelper::start() {
  try {
    eng::Platform p = eng::Device::platform();
    if (p == eng::Platform::Android)
      appId = androidAppId;
    else if (p == eng::Platform::IOS)
      appId = iOSAppId;
    // The local service takes the key, the debug flag and the app id as the SDK would.
    eng::log::info(TAG + "Init attribution for app id \"" + appId + "\" (local journal" +
                   (DebugMode::IsDebugMode() ? ", debug" : "") + ")");
    LoadEvent();
  } catch (const std::exception& e) {
    DebugMode::LogError(TAG + "Init Exception: " + e.what());
  }
}

void AppsflyerHelper::ResetStatics() {
  TAG.clear();
  eventDic.reset();
  instance_ = nullptr;
}

void AppsflyerHelper::LoadEvent() {
  std::map<eventId, int> counters;
  // A name without a stored value starts at 0, so afterwards eventDic has an entry for each id in
  // EnumNames.
  for (auto& [id, n] : EnumNames<eventId>::values) counters[id] = eng::Prefs::getInt(n, 0);
  eventDic = std::move(counters);
}

void AppsflyerHelper::SaveEvent() {
  if (!eventDic) return;
  for (auto& [id, n] : *eventDic) eng::Prefs::setInt(enumName(id), n);
  eng::Prefs::save();
}

int AppsflyerHelper::SetEvent(eventId id, bool autoSave) {
  // Before LoadEvent there is no counter to raise, and the answer is 0; a first count answers 1.
  if (!eventDic || !eventDic->count(id)) return 0;
  int n = ++(*eventDic)[id];
  // With autoSave off, the new count lives in memory until SaveEvent writes it.
  if (autoSave) {
    eng::Prefs::setInt(enumName(id), n);
    eng::Prefs::save();
  }
  return n;
}

void AppsflyerHelper::Log(eventId id) {
  if (!instance_ && !eventDic) return;
  try {
    int n = SetEvent(id, true);
    std::string name = idName(id);
    std::string count = std::to_string(n);
    // The journal keeps the attribution service's ordered values.
    nlohmann::ordered_json one = nlohmann::ordered_json::object();
    one[name] = count;
    analytics_journal::writeEvent(analytics_journal::kAttribution, name, one);
    DebugMode::Log(TAG + "Log " + name + " " + count);
    if (!isAd(id)) return;
    // Counts up to 10 appear in the name; later ones share the ending "_N", so the number of
    // distinct milestone names stays bounded.
    std::string milestone = name + "_" + (n < 11 ? count : std::string("N"));
    // Banner milestones go out for counts 1 to 10 and then each tenth, the others for 1 to 5 and
    // then each fifth. A seventh ad_interstitial_show is skipped, the tenth gives
    // "ad_interstitial_show_10" and the fifteenth "ad_interstitial_show_N".
    bool skip = isBanner(id) ? (n >= 10 && n % 10 != 0) : (n >= 5 && n % 5 != 0);
    if (skip) {
      DebugMode::Log(TAG + "Log " + milestone + " RETURN " + count);
      return;
    }
    analytics_journal::writeEvent(analytics_journal::kAttribution, toLowerUtf8(milestone), one);
    DebugMode::Log(TAG + "Log " + milestone + " " + count);
  } catch (const std::exception& e) {
    DebugMode::LogError(TAG + "Log " + e.what());
  }
}

void AppsflyerHelper::LogUser(std::string_view eventName, const std::shared_ptr<UserData>& user) {
  if (!instance_ || !user) return;
  // Numbers are written as text, in the same form as the counts in Log.
  nlohmann::ordered_json v = nlohmann::ordered_json::object();
  v["session"] = std::to_string(user->session);
  v["total_play"] = std::to_string(user->totalPlay);
  v["total_time_play"] = std::to_string(user->totalTimePlay);
  v["total_coin"] = std::to_string(user->totalCoin());
  v["total_spend_coin"] = std::to_string(user->totalCoinSpend);
  v["total_ad_banner"] = std::to_string(user->totalAdBanner);
  v["total_ad_rewarded"] = std::to_string(user->totalAdRewarded);
  v["total_ad_interstitial"] = std::to_string(user->totalAdInterstitial);
  v["total_days_plays"] = daysSince(user->FistTimeOpen());
  v["current_version"] = std::to_string(user->versionCurrent);
  v["install_version"] = std::to_string(user->versionInstall);
  v["ab_testing"] = user->ABTesting();
  analytics_journal::writeEvent(analytics_journal::kAttribution, toLowerUtf8(eventName), std::move(v));
  DebugMode::Log(TAG + "LogUser " + std::string(eventName));
}
