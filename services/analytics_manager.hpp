#pragma once
// The analytics hub: the one place through which the game reports what players do. Every event
// goes through LogEvent, which normalises its name and sends it to both destinations: the
// engine's analytics service and the mobile backend's sink (FirebaseHelper::LogEvent). On a
// desktop both are lines of the local journal "analytics.jsonl" (see analytics_journal.hpp).
//
// The component reacts by itself to a loaded save record (the first-start open event), to the ad
// service's status broadcast (ad events and the player's ad counters), and to the app being
// paused, resumed and closed (quit and return events, user properties, attribution events). It
// keeps the player's country, looked up from the device's public address through two services
// whose addresses are its settings.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "data/records.hpp"
#include "engine/core/object.hpp"
#include "engine/task/task.hpp"
#include "gameplay/game_state.hpp"
#include "services/analytics_journal.hpp"
#include "services/referrer_helper.hpp"

class AnalyticsManager : public eng::Component {
 public:
  // Scene settings: the country lookup's two services. The first answers the caller's public
  // address as plain text; the second answers "<geoLocationUrl><address>" with the JSON of GeoData.
  std::string publicAddressUrl = "https://api.ipify.org/";
  std::string geoLocationUrl = "http://ip-api.com/json/";
  int lookupTimeOut = 10;  // whole seconds per request

  bool pauseToShowingAds = false;

  struct GeoData {
    static inline const std::string SuccessResult = "success";
    std::string status, country, countryCode, region, regionName, city, zip;
    double lat = 0, lon = 0;
    std::string timezone, isp, org, query;
  };

  static inline std::string country;
  static inline bool isGettingCountry = false;
  static inline int isTryGetCountry = 3;

  // What the ad service shows now, for the pause and return events: its last event, ad type and
  // placement by name. Empty: the ad service answers; tests may set it.
  struct AdNow {
    std::string event, type, placement;
  };
  static inline std::function<AdNow()> CurrentAd;
  static AdNow adNow();

  static AnalyticsManager* instance() { return instance_; }

  // ---- events ----
  // Cut to 32 characters, snake case when it holds no "_", lower case.
  static std::string EventName(std::string_view eventName);
  static void LogEvent(std::string_view eventName, const std::optional<AnalyticsData>& eventData = std::nullopt);
  static void LogOpen(const std::string& from);
  static void LogLoadGame(int seconds);
  static void LogItem(const ItemSave* item);
  static void LogItem(std::string_view itemId, bool isUnlocked);
  static void LogDownload(std::string_view action, std::string_view url, std::string_view error);
  static void LevelStart();
  static void LevelComplete();
  static void LogState(GameState gameState);
  static void LogLevelUp(int level);
  static void LogEarnVirtualCurrency(int value, std::string_view currency);
  static void LogSpendVirtualCurrency(int value, std::string_view currency);
  static void LogQuit(const std::string& scene, const std::string& placement);
  static void LogUtm(const std::optional<UtmInfo>& utm);
  static void LogAd(std::string_view adType, std::string_view adEvent, std::string_view placement,
                    std::string_view itemId);
  // The ad service's broadcast, from any thread: counting and events run on the main thread.
  static void OnAdStateChanged(std::string adType, std::string adEvent, std::string placement, std::string itemId);
  static void LogAction(std::string_view action);
  static void LogStageStart();
  static void LogStageFail();
  static void LogStageComplete();
  static void LogStageHardest();
  static void LogStagePopulated();

  // ---- parameter sets, empty without a player record ----
  static AnalyticsData logBase();
  static AnalyticsData logUser();
  static AnalyticsData logStage();

  // ---- country ----
  static std::string Country();
  static void GetCountry();
  // The device's address from the echo service's answer: trimmed, and only an IPv4 or IPv6 literal.
  static std::optional<std::string> PublicAddress(std::string_view answer);

  // ---- the engine's analytics service ----
  // Where the engine destination writes; the default is the journal. Tests may replace it.
  using Sink = std::function<void(const std::string& name, const AnalyticsData& data)>;
  static void setSink(Sink sink);
  static void useLocalSink();
  static bool debugMode();

  void awake() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;
  void onDestroy() override;
  static void ResetStatics();

 private:
  static eng::Task DoLogOpen(std::string from, float timeOut);
  static eng::Task DoGetCountry(std::string echoUrl, std::string geoUrl, int timeOut);
  void Pause();
  void Return();
  void Quit();

  static inline AnalyticsManager* instance_ = nullptr;
  static inline std::thread::id mainThread_;
};
