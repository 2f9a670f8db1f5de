#pragma once
// Install attribution: the player's key numbers as attribution events, and per-event counters
// kept in the preferences with their milestone events.
//
// On a phone this is the attribution SDK. Here the attribution service is the analytics journal:
// each event it would send is one line there with the destination "attribution", so the events
// and the counters they carry can be read back. The key is never written to a log.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "data/util/enum_extend.hpp"
#include "engine/core/object.hpp"

class AppsflyerHelper : public eng::Component {
 public:
  // The counted events; each name is also its preference key and its event name.
  enum class eventId : int32_t {
    ad_banner_show = 0,
    ad_banner_click = 1,
    ad_interstitial_show = 2,
    ad_interstitial_click = 3,
    ad_videorewared_show = 4,
    ad_videorewared_click = 5,
    session = 6,
    level_up = 7,
  };

  // Scene settings.
  std::string devKey;
  std::string androidAppId = "com.tavimo.test";
  std::string iOSAppId = "com.tavimo.test";
  bool dontDestroyOnLoad = true;
  std::string appId;

  static inline std::string TAG;
  static inline std::optional<std::map<eventId, int>> eventDic;

  static AppsflyerHelper* instance() { return instance_; }

  static void LogUser(std::string_view eventName, const std::shared_ptr<UserData>& user);
  static void Log(eventId id);
  static int SetEvent(eventId id, bool autoSave);
  static void LoadEvent();
  static void SaveEvent();

  void awake() override;
  void start() override;
  void onDestroy() override;
  static void ResetStatics();

 private:
  static inline AppsflyerHelper* instance_ = nullptr;
};

template <>
struct EnumNames<AppsflyerHelper::eventId> {
  using E = AppsflyerHelper::eventId;
  static constexpr std::array<std::pair<E, std::string_view>, 8> values{{
      {E::ad_banner_show, "ad_banner_show"},
      {E::ad_banner_click, "ad_banner_click"},
      {E::ad_interstitial_show, "ad_interstitial_show"},
      {E::ad_interstitial_click, "ad_interstitial_click"},
      {E::ad_videorewared_show, "ad_videorewared_show"},
      {E::ad_videorewared_click, "ad_videorewared_click"},
      {E::session, "session"},
      {E::level_up, "level_up"},
  }};
};
