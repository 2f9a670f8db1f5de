/*
 * Turns game, ad and app-lifecycle changes into named events with parameter sets. Named events
 * leave through LogEvent, which normalises the name and passes the event to a replaceable sink and
 * then to Firebase, or only logs it in debug mode. The parameter sets are built from the current
 * user and stage data, and most methods do nothing until a user is loaded. A country found by a
 * background web lookup is added to several sets; the lookup and the delayed open event run as
 * tasks on the live component, so awake must have run before either can start.
 */
#include "services/analytics_manager.hpp"

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>

#include "data/data_manager.hpp"
#include "data/util/debug_mode.hpp"
#include "data/util/localization.hpp"
#include "data/util/saturating.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/io/http.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/platform/prefs.hpp"
#include "gameplay/game_state_manager.hpp"
#include "services/ads/ads_manager.hpp"
#include "services/appsflyer_helper.hpp"
#include "services/firebase_helper.hpp"
#include "ui/ui_manager.hpp"

namespace {

// The default sink: copies the parameters in their order into a JSON object for the journal, with
// none as null.
void writeEngine(const std::string& name, const AnalyticsData& data) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (auto& [k, v] : data) params[k] = analytics_journal::toJson(v);
  analytics_journal::writeEvent(analytics_journal::kEngine, name, std::move(params));
}

// A function-local static is built on first use, so the sink is ready whatever order other static
// objects are initialised in.
AnalyticsManager::Sink& sink() {
  static AnalyticsManager::Sink s = writeEngine;
  return s;
}

std::shared_ptr<UserData> user() { return DataManager::UserData(); }
std::string gameStateName() { return std::string(enumName(GameStateManager::CurrentState())); }
std::string group(const std::shared_ptr<UserData>& u) { return u ? u->ABTesting() : std::string(); }

// The user must not be null: group() tolerates it, but u->level does not, so callers check first.
AnalyticsData levelData(const std::shared_ptr<UserData>& u) {
  return {{"level_index", u->level}, {"testing_ab", group(u)}};
}

// A missing text is passed on as none, which the journal shows as null, distinct from an empty
// text.
AnalyticsValue text(const Text& t) { return t ? AnalyticsValue(*t) : AnalyticsValue(std::monostate{}); }

// The names the platform gives the device languages, in the order of SystemLanguage.
constexpr const char* kLanguageNames[] = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish", "Dutch",
    "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
    "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese",
    "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
    "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Unknown",
};
// Stops the build when a language is added on one side only. It relies on Unknown being the last
// enumerator and cannot notice two names in the wrong order.
static_assert(std::size(kLanguageNames) == static_cast<size_t>(SystemLanguage::Unknown) + 1);

std::string languageName() { return kLanguageNames[static_cast<size_t>(LanguageHeper::DeviceLanguage())]; }

// Makes a foreign answer fit for one log line: control bytes, line breaks included, become "?",
// and 70 bytes come out as the first 64 plus "...".
std::string clip(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 64)) out += (static_cast<unsigned char>(c) < 32 ? '?' : c);
  return out + (s.size() > 64 ? "..." : "");
}

// A missing key or a value of another type gives an empty string, so one odd field does not throw
// and lose the whole record.
std::string str(const nlohmann::json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Same leniency as str, with 0.0 for a missing or non-numeric value; a real 0 cannot be told apart
// from it.
double num(const nlohmann::json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0.0;
}

eng::http::Request lookupRequest(std::string url, int timeOut) {
  eng::http::Request r;
  r.url = std::move(url);
  r.timeout = timeOut;
  return r;
}

bool isWebUrl(std::string_view url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

// ---- the component ----

void AnalyticsManager::awake() {
  // Both fields are set before anything below uses them: GetCountry does nothing without
  // instance_, and the ad handler compares its thread with mainThread_.
  instance_ = this;
  mainThread_ = std::this_thread::get_id();
  DataManager::OnLoaded.add(life(), [](std::shared_ptr<GameData>) {
    if (!DataManager::IsFirstTime) return;
    LogOpen("FirstTime");
    AppsflyerHelper::LogUser("FirstTime", user());
  });
  // The ad service may broadcast on an SDK thread; the handler hands its work to the main thread.
  AdsManager::OnStateChanged().add(life(), [](AdType type, AdEvent event, std::string placement, std::string itemId) {
    OnAdStateChanged(toString(type), toString(event), std::move(placement), std::move(itemId));
  });
  GetCountry();
}

AnalyticsManager::AdNow AnalyticsManager::adNow() {
  // A CurrentAd function, when set, answers in place of AdsManager, so Pause and Return take the
  // ad state from one source.
  if (CurrentAd) return CurrentAd();
  return {toString(AdsManager::CurrentEvent()), toString(AdsManager::CurrentType()), AdsManager::CurrentPlacement()};
}

void AnalyticsManager::onDestroy() {
  // Clears the pointer only if it is its own, so destroying an older component after a newer one
  // has awoken leaves the newer one in use.
  if (instance_ == this) instance_ = nullptr;
}

void AnalyticsManager::ResetStatics() {
  instance_ = nullptr;
  country.clear();
  isGettingCountry = false;
  // GetCountry takes one off before each start and refuses below 0, so the values 3, 2, 1 and 0
  // allow four lookups.
  isTryGetCountry = 3;
  CurrentAd = nullptr;
  useLocalSink();
}

void AnalyticsManager::onApplicationPause(bool paused) {
  if (paused)
    Pause();
  else
    Return();
}

void AnalyticsManager::onApplicationQuit() { Quit(); }

void AnalyticsManager::Pause() {
  auto u = user();
  if (!u) return;
  FirebaseHelper::SetUserData(u);
  AdNow ad = adNow();
  std::string scene, placement;
  // A pause while an ad shows is recorded under the ad: type "VideoReward" in a first session
  // gives the scene "first_time_VideoReward". Otherwise the scene is the level, such as "level_7",
  // and the placement is the game state.
  if (ad.event == "Show") {
    // Return chooses its branch by this flag, because the ad's event may have changed by the time
    // the app is back.
    pauseToShowingAds = true;
    scene = (DataManager::IsFirstTime ? "first_time_" : "") + ad.type;
    placement = ad.placement;
  } else {
    scene = (DataManager::IsFirstTime ? "first_time_level_" : "level_") + std::to_string(u->level);
    placement = gameStateName();
  }
  LogQuit(scene, placement);
  AppsflyerHelper::LogUser("UserData", u);
}

void AnalyticsManager::Return() {
  auto u = user();
  if (!u) return;
  std::string scene, placement;
  if (pauseToShowingAds) {
    // Cleared at once, so a later return from an ordinary pause is not taken for the end of an ad.
    pauseToShowingAds = false;
    AdNow ad = adNow();
    scene = (DataManager::IsFirstTime ? "not_first_time_" : "not_") + ad.type;
    placement = ad.placement;
  } else {
    scene = (DataManager::IsFirstTime ? "not_first_time_level_" : "not_level_") +
            std::to_string(u->totalStageUnlocked());
    placement = gameStateName();
  }
  // A return goes out as the same event as a pause; the "not_" in the scene is what tells them
  // apart.
  LogQuit(scene, placement);
}

void AnalyticsManager::Quit() {
  auto u = user();
  if (!u) return;
  FirebaseHelper::SetUserData(u);
  if (DataManager::IsFirstTime) {
    LogQuit("first_time_level_" + std::to_string(u->level), gameStateName());
    // Sent in addition to the quit event above, so first sessions can be counted by event name
    // alone.
    LogEvent("quit_first_time", logUser());
  } else {
    LogQuit("level_" + std::to_string(u->level), gameStateName());
  }
  AppsflyerHelper::LogUser("Quit", u);
}

// ---- names and destinations ----

std::string AnalyticsManager::EventName(std::string_view eventName) {
  // The limit of 32 bytes applies to the incoming name; underscores are added afterwards, so the
  // result can be longer. "GameOver" becomes "game_over", while a name that already holds "_" is
  // only lower-cased.
  return toLowerUtf8(analytics_journal::snakeCase(eventName.substr(0, 32)));
}

bool AnalyticsManager::debugMode() { return DebugMode::IsDebugMode(); }
void AnalyticsManager::setSink(Sink s) { sink() = std::move(s); }
void AnalyticsManager::useLocalSink() { sink() = writeEngine; }

void AnalyticsManager::LogEvent(std::string_view eventName, const std::optional<AnalyticsData>& eventData) {
  // An empty name is dropped with a warning before any destination sees it.
  if (eventName.empty()) {
    eng::log::warning("eventName IsNullOrEmpty");
    return;
  }
  std::string name = EventName(eventName);
  if (debugMode()) {
    // A development build shows what it would have sent.
    std::string line = "Analytic Log: " + name;
    if (eventData && !eventData->empty()) {
      line += "\n{";
      bool first = true;
      for (auto& [k, v] : *eventData) {
        // Values appear in brackets after the quoted key, for example {"level_index":
        // [7],"testing_ab": [A]}.
        line += (first ? "" : ",") + ("\"" + k + "\": [" + analytics_journal::toText(v) + "]");
        first = false;
      }
      line += "}";
    }
    eng::log::warning(line);
    // Leaving here keeps debug-mode events out of both the sink and Firebase.
    return;
  }
  // The sink gets an empty set when there are no parameters; Firebase below gets the optional
  // itself and can still see that none were given.
  AnalyticsData data = eventData.value_or(AnalyticsData{});
  // An exception from the sink is logged and goes no further, so the calling game code carries on
  // and Firebase still receives the event.
  try {
    sink()(name, data);
  } catch (const std::exception& e) {
    eng::log::error(std::string("[AnalyticsManager] ") + e.what());
  }
  FirebaseHelper::LogEvent(name, eventData);
}

// ---- parameter sets ----

AnalyticsData AnalyticsManager::logBase() {
  auto u = user();
  if (!u) return {};
  AnalyticsData d{{"testing_ab", u->ABTesting()}, {"session", u->session}, {"total_play", static_cast<long long>(u->totalPlay)}};
  // Country() may start a lookup as a side effect. It falls back to a saved country and then to
  // the device language, and an empty result leaves the key out.
  if (std::string c = Country(); !c.empty()) d["country"] = c;
  return d;
}

AnalyticsData AnalyticsManager::logUser() {
  auto u = user();
  if (!u) return {};
  // Counts whole 24-hour periods since the first open, not calendar dates: 47 hours give 1. floor
  // rounds down, so a clock set back by an hour after the first open gives -1.
  auto days = std::chrono::floor<std::chrono::days>(eng::WallClock::now() - u->FistTimeOpen()).count();
  // Either table may be null; its favourite is then sent as an empty text, so the set keeps the
  // same keys.
  auto* stages = DataManager::StageDatas();
  auto* weapons = DataManager::WeaponDatas();
  AnalyticsData d{
      {"testing_ab", u->ABTesting()},
      {"session", u->session},
      {"day", static_cast<int>(days)},
      {"total_play", static_cast<long long>(u->totalPlay)},
      {"total_time_play", static_cast<long long>(u->totalTimePlay)},
      {"total_stage_unlocked", u->totalStageUnlocked()},
      {"total_star", u->totalStar()},
      {"stage", stages ? stages->favoriteId() : std::string()},
      {"weapon", weapons ? weapons->favoriteId() : std::string()},
      {"total_coin_earn", u->totalCoinEarn},
      {"total_coin_spend", u->totalCoinSpend},
      {"total_ad_banner", static_cast<long long>(u->totalAdBanner)},
      {"total_ad_interstitial", static_cast<long long>(u->totalAdInterstitial)},
      {"total_ad_rewarded", static_cast<long long>(u->totalAdRewarded)},
  };
  if (std::string c = Country(); !c.empty()) d["country"] = c;
  return d;
}

AnalyticsData AnalyticsManager::logStage() {
  auto u = user();
  auto stage = DataManager::CurrentStage();
  // Without a user or a stage the set is empty, and a caller that goes on to LogEvent sends the
  // event without parameters.
  if (!u || !stage) return {};
  return {{"testing_ab", u->ABTesting()},
          {"stage_id", TextOr(stage->id, "")},
          {"total_play", stage->totalPlay},
          {"total_time_play", static_cast<long long>(stage->totalTimePlay)},
          {"total_restart", stage->totalRestart},
          {"total_reborn", stage->totalReborn},
          {"total_pass", stage->totalPass},
          {"total_complete", stage->totalComplete}};
}

// ---- events ----

void AnalyticsManager::LogOpen(const std::string& from) {
  // The task needs a live component to run on; without one the open event is not sent.
  if (instance_) instance_->startTask(DoLogOpen(from, 5));
}

// The origin is taken by value because the task goes on after LogOpen has returned, when the
// caller's string may be gone.
eng::Task AnalyticsManager::DoLogOpen(std::string from, float timeOut) {
  co_await eng::endOfFrame();
  if (!user()) co_return;
  // The sink sends once the backend's dependencies are known to be there; waiting for the
  // short-lived Available status instead held nearly every open for the whole time-out.
  float elapsed = 0;
  while (elapsed < timeOut && FirebaseHelper::DependencyStatus() != DependencyStatus::Available) {
    elapsed += eng::Time::deltaTime;
    co_await eng::nextFrame();
  }
  AnalyticsData d = logUser();
  d["from"] = from;
  LogEvent("open", d);
  // The joined name already holds "_", so no further underscores are added: "FirstTime" is sent as
  // "open_firsttime".
  LogEvent("open_" + from, d);
  FirebaseHelper::SetUserData(user());
  AppsflyerHelper::LogUser("open_" + from, user());
}

void AnalyticsManager::LogLoadGame(int seconds) {
  LogEvent("Loadgame", AnalyticsData{{"is_first_time", DataManager::IsFirstTime}, {"in_seconds", seconds}});
}

void AnalyticsManager::LogItem(const ItemSave* item) {
  // A null item is ignored, and an item without an id is logged with an empty one.
  if (item) LogItem(TextOr(item->id, ""), item->isUnlocked);
}

void AnalyticsManager::LogItem(std::string_view itemId, bool isUnlocked) {
  if (!user()) return;
  AnalyticsData d = logBase();
  d["item_id"] = std::string(itemId);
  d["item_is_unlocked"] = isUnlocked;
  LogEvent("item_select", d);
}

void AnalyticsManager::LogDownload(std::string_view action, std::string_view url, std::string_view error) {
  // The action itself becomes the event name, so it passes through the same cut and snake case as
  // the fixed names.
  LogEvent(action, AnalyticsData{{"url", std::string(url)}, {"error", std::string(error)}});
}

void AnalyticsManager::LevelStart() {
  auto u = user();
  if (!u) return;
  // In a first session both events go out; the general one is never replaced by the first-time
  // one.
  if (DataManager::IsFirstTime) LogEvent("first_time_start", levelData(u));
  LogEvent("level_start", levelData(u));
}

void AnalyticsManager::LevelComplete() {
  auto u = user();
  if (!u) return;
  if (DataManager::IsFirstTime) LogEvent("first_time_complete", levelData(u));
  LogEvent("level_complete", levelData(u));
}

void AnalyticsManager::LogState(GameState gameState) {
  auto u = user();
  if (!u) return;
  LogEvent("state", AnalyticsData{{"gameState", std::string(enumName(gameState))},
                                  {"level", u->level},
                                  {"testing_ab", u->ABTesting()}});
}

void AnalyticsManager::LogLevelUp(int level) {
  auto u = user();
  if (!u) return;
  // -1 asks for the player's own level (the statistics pass it after raising the level).
  FirebaseHelper::LogLevelUp(level == -1 ? u->level : level);
}

void AnalyticsManager::LogEarnVirtualCurrency(int value, std::string_view currency) {
  FirebaseHelper::LogEarnVirtualCurrency(value, currency);
}

void AnalyticsManager::LogSpendVirtualCurrency(int value, std::string_view currency) {
  FirebaseHelper::LogSpendVirtualCurrency(value, currency);
}

void AnalyticsManager::LogQuit(const std::string& scene, const std::string& placement) {
  auto u = user();
  if (!u) return;
  // Pause, Return and Quit all end here, so they share one event and one parameter set and differ
  // in scene and placement.
  AnalyticsData d = logUser();
  d["scene"] = scene;
  d["placement"] = placement;
  d["state"] = gameStateName();
  LogEvent("Quit", d);
  LogEarnVirtualCurrency(u->totalCoinEarn, "coin");
  LogSpendVirtualCurrency(u->totalCoinSpend, "coin");
}

void AnalyticsManager::LogUtm(const std::optional<UtmInfo>& utm) {
  if (!utm) return;
  // The empty check must come first, since the next line dereferences the medium. The match is a
  // case-sensitive substring search: "organic_search" counts as organic, "cpc" does not. Without a
  // medium only utm_info is sent.
  if (!IsNullOrEmpty(utm->utmMedium))
    LogEvent(utm->utmMedium->find("organic") != std::string::npos ? "utm_organic" : "utm_non_organic");
  LogEvent("utm_info", AnalyticsData{{"source", text(utm->utmSource)},
                                     {"medium", text(utm->utmMedium)},
                                     {"content", text(utm->utmContent)},
                                     {"term", text(utm->utmTerm)},
                                     {"campaign", text(utm->utmCampaign)}});
}

void AnalyticsManager::LogAd(std::string_view adType, std::string_view adEvent, std::string_view placement,
                             std::string_view itemId) {
  auto u = user();
  if (!u) return;
  AnalyticsData d{{"testing_ab", u->ABTesting()}, {"action", std::string(adEvent)}, {"placement", std::string(placement)}};
  // placement_id joins the two texts, so placement "Shop" with item "hat" gives "Shop_hat".
  // Without an item neither key is present.
  if (!itemId.empty()) {
    d["item_id"] = std::string(itemId);
    d["placement_id"] = std::string(placement) + "_" + std::string(itemId);
  }
  if (std::string c = Country(); !c.empty()) d["country"] = c;
  std::string type(adType);
  LogEvent("Ad_" + type, d);
  // One ad change gives an event per type and one per type and action, and a success adds a total
  // over all types: a finished banner sends "ad_banner", "ad_banner_success" and "ad_success".
  LogEvent("Ad_" + type + "_" + std::string(adEvent), d);
  if (adEvent == "Success") LogEvent("ad_success", d);
}

void AnalyticsManager::OnAdStateChanged(std::string adType, std::string adEvent, std::string placement,
                                        std::string itemId) {
  // On another thread the call is queued with copies of its four strings and runs again from the
  // top on the main thread. User totals and the logging below are therefore reached on the main
  // thread only.
  if (std::this_thread::get_id() != mainThread_) {
    eng::dispatch::enqueue([=] { OnAdStateChanged(adType, adEvent, placement, itemId); });
    return;
  }
  // Only successes raise the user's totals, matched by type name; another type is still logged but
  // not counted.
  if (adEvent == "Success") {
    if (auto u = user()) {
      if (adType == "Interstitial")
        countUp(u->totalAdInterstitial);
      else if (adType == "VideoReward")
        countUp(u->totalAdRewarded);
      else if (adType == "Banner")
        countUp(u->totalAdBanner);
    }
  }
  LogAd(adType, adEvent, placement, itemId);
}

void AnalyticsManager::LogAction(std::string_view action) {
  AnalyticsData d = logUser();
  // The parameter keeps the text as given while the event name is normalised: "ShareScreenshot" is
  // sent as event "share_screenshot" with action "ShareScreenshot".
  d["action"] = std::string(action);
  LogEvent(action, d);
}

namespace {
// Gives null without a user even when a stage exists, which is why callers can use user()-> after
// checking the stage alone.
std::shared_ptr<StageData> stageForEvents() { return DataManager::UserData() ? DataManager::CurrentStage() : nullptr; }
// Finds the highest threshold reached, so the list must stay in descending order: 60 gives the
// prefix plus "50", and 9 gives an empty text, meaning no event.
std::string tier(int n, const char* prefix) {
  for (int t : {100, 50, 25, 10})
    if (n >= t) return prefix + std::to_string(t);
  return "";
}
}  // namespace

void AnalyticsManager::LogStageStart() {
  auto stage = stageForEvents();
  if (!stage) return;
  std::string index = std::to_string(stage->index);
  // Shares its name with the event of LevelStart, but level_index is the stage's index here and
  // the player's level there.
  LogEvent("level_start", AnalyticsData{{"level_index", stage->index}, {"testing_ab", user()->ABTesting()}});
  LogEvent("level_" + index + "_start", logStage());
}

void AnalyticsManager::LogStageFail() {
  auto stage = stageForEvents();
  // Up to two stars count as a fail and exactly three as complete, so this and LogStageComplete
  // never both log the same result.
  if (!stage || stage->star > 2) return;
  std::string index = std::to_string(stage->index);
  LogEvent("level_fail", AnalyticsData{{"level_index", stage->index}, {"testing_ab", user()->ABTesting()}});
  // The star count is part of the name: stage 4 ended with one star gives "level_4_fail_1".
  LogEvent("level_" + index + "_fail_" + std::to_string(stage->star), logStage());
  FirebaseHelper::LogSong(SongEvent::song_fail, stage);
}

void AnalyticsManager::LogStageComplete() {
  auto stage = stageForEvents();
  if (!stage || stage->star != 3) return;
  std::string index = std::to_string(stage->index);
  LogEvent("level_complete", AnalyticsData{{"level_index", stage->index}, {"testing_ab", user()->ABTesting()}});
  LogEvent("level_" + index + "_complete", logStage());
  FirebaseHelper::LogSong(SongEvent::song_end, stage);
}

void AnalyticsManager::LogStageHardest() {
  auto stage = stageForEvents();
  if (!stage || stage->star > 2) return;
  // 30 fails at two stars give "stage_2_star_hardest_25". The same name is sent on each call until
  // the next threshold is reached.
  std::string suffix = tier(stage->totalFail, "_star_hardest_");
  if (!suffix.empty()) LogEvent("stage_" + std::to_string(stage->star) + suffix, logStage());
}

void AnalyticsManager::LogStagePopulated() {
  auto stage = stageForEvents();
  if (!stage || stage->star != 3) return;
  // Goes by the stage's count in the same steps: 100 gives "stage_populated_100", and below 10
  // nothing is sent.
  std::string name = tier(stage->count, "stage_populated_");
  if (!name.empty()) LogEvent(name, logStage());
}

// ---- country ----

std::string AnalyticsManager::Country() {
  // GetCountry does not wait for its answer, so this call normally goes on to the saved value, and
  // a finished lookup serves later calls.
  if (country.empty()) GetCountry();
  if (country.empty()) country = eng::Prefs::getString("country");
  // The language name is returned but not stored, so country stays empty and the next call tries
  // again for a real one.
  if (country.empty()) return languageName();
  return country;
}

void AnalyticsManager::GetCountry() {
  // Without a component nothing could run the lookup; leave the try for when one exists.
  if (isGettingCountry || isTryGetCountry < 0 || !instance_) return;
  --isTryGetCountry;
  // Set before the task starts, because the task clears it when it ends; set afterwards, a task
  // that ended at once would leave it true and block further lookups.
  isGettingCountry = true;
  instance_->startTask(DoGetCountry(instance_->publicAddressUrl, instance_->geoLocationUrl, instance_->lookupTimeOut));
}

std::optional<std::string> AnalyticsManager::PublicAddress(std::string_view answer) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!answer.empty() && space(answer.front())) answer.remove_prefix(1);
  while (!answer.empty() && space(answer.back())) answer.remove_suffix(1);
  // Empty and overlong answers are turned away before parsing, so an error page never reaches the
  // address check.
  if (answer.empty() || answer.size() > 45) return std::nullopt;
  std::string address(answer);
  unsigned char buf[16];
  // inet_pton needs a terminated string, hence the copy above, and returns 1 only for a valid
  // address. The bytes it writes are not used; 16 is enough for the larger IPv6 form.
  if (inet_pton(AF_INET, address.c_str(), buf) == 1 || inet_pton(AF_INET6, address.c_str(), buf) == 1) return address;
  return std::nullopt;
}

eng::Task AnalyticsManager::DoGetCountry(std::string echoUrl, std::string geoUrl, int timeOut) {
  // However the task ends (stopped with its component too), the lookup is over.
  struct Done {
    // Stays empty until an answer has been fully accepted, so a failed or stopped lookup ends the
    // busy state but leaves the known country alone.
    std::optional<GeoData> record;
    ~Done() {
      isGettingCountry = false;
      if (record) country = record->country;
    }
  } done;

  std::string address;
  {
    eng::http::Transfer echo(lookupRequest(echoUrl, timeOut));
    while (!echo.done()) co_await eng::nextFrame();
    // The response belongs to echo, which ends with this block, so the address is copied out
    // before then.
    const eng::http::Response& r = echo.response();
    if (!r.ok()) {
      DebugMode::LogError("ipToGeoLocation: Error: " + r.errorText);
    } else if (auto a = PublicAddress(r.text())) {
      address = *a;
    } else {
      DebugMode::LogError("ipToGeoLocation: the answer is not an address: " + clip(r.text()));
    }
  }
  if (address.empty()) co_return;
  // Checked before the second request, so the player's address is not sent anywhere when the
  // configured URL has another scheme.
  if (!isWebUrl(geoUrl)) {
    DebugMode::LogError("ipToGeoLocation: the geolocation address must be http or https: " + clip(geoUrl));
    co_return;
  }
  // The address is appended at the very end, so geoUrl must stop exactly where it belongs.
  std::string url = geoUrl + UIManager::escapeURL(address);
  DebugMode::Log(url);
  eng::http::Transfer geo(lookupRequest(url, timeOut));
  while (!geo.done()) co_await eng::nextFrame();
  const eng::http::Response& r = geo.response();
  if (!r.ok()) {
    DebugMode::LogError(": Error: " + r.errorText);
    co_return;
  }
  std::string answer = r.text();
  DebugMode::Log("GeoData:" + answer);
  try {
    // parse throws on malformed JSON; the handler below logs it and the task ends without a
    // record.
    nlohmann::json doc = nlohmann::json::parse(answer);
    GeoData g;
    // Valid JSON that is not an object leaves g blank and is caught by the country check below.
    if (doc.is_object()) {
      // Filled by position, so this list must follow the field order of GeoData.
      g = {str(doc, "status"), str(doc, "country"), str(doc, "countryCode"), str(doc, "region"),
           str(doc, "regionName"), str(doc, "city"), str(doc, "zip"), num(doc, "lat"), num(doc, "lon"),
           str(doc, "timezone"), str(doc, "isp"), str(doc, "org"), str(doc, "query")};
    }
    // The country decides whether the lookup succeeded; the status field is read but not
    // consulted.
    if (g.country.empty()) {
      DebugMode::LogError("Unsuccessful geo data request: " + answer);
      co_return;
    }
    // Saved under the key that Country() reads, so a later run without a working lookup still has
    // a country.
    eng::Prefs::setString("country", g.country);
    eng::Prefs::save();
    DebugMode::Log("User's Country: \"" + g.country + "\" ; Query: \"" + g.countryCode + "\"");
    // Moved last, since the lines above still read g. The shared country changes when done is
    // destroyed at the end of the task.
    done.record = std::move(g);
  } catch (const std::exception& e) {
    DebugMode::LogException(std::string("Could not get geo data: ") + e.what(), e);
  }
}
