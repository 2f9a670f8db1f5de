// The analytics hub: the open, quit and return events, the ad events and the player's ad
// counters, and the country lookup against a local pair of services.
#include <gtest/gtest.h>

#include <thread>

#include "data/data_manager.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/prefs.hpp"
#include "gameplay/game_state_manager.hpp"
#include "services/ads/ads_manager.hpp"
#include "services/analytics_manager.hpp"
#include "services/appsflyer_helper.hpp"
#include "tests/services/services_support.hpp"
#include "tests/support/http_server.hpp"

using svc::Services;

namespace {

// Services with the hub, whose lookup goes to `echo` and `geo` (nothing listens by default).
struct Hub : Services {
  AnalyticsManager* hub = nullptr;
  explicit Hub(std::string echo = "", std::string geo = "") {
    eng::Device::setLanguage("en");
    std::string closed = "http://127.0.0.1:" + std::to_string(test::HttpServer::closedPort());
    // The hub starts a lookup without being asked, which the country tests rely on, so its two
    // addresses are set in this callback and not after creation.
    hub = &h.scene().create("AnalyticsManager").addComponentWith<AnalyticsManager>([&](AnalyticsManager& a) {
      a.publicAddressUrl = echo.empty() ? closed + "/" : echo;
      a.geoLocationUrl = geo.empty() ? closed + "/json/" : geo;
    });
    h.scene().create("AppsflyerHelper").addComponent<AppsflyerHelper>();
  }
  // The device language is static state; without the reset "en" would carry over into the next
  // test.
  ~Hub() { eng::Device::reset(); }
  // Replaces the global game data with a fresh record. The returned pointer shares the user with
  // DataManager, so a test can set fields the hub will read and see the counters the hub raises.
  // Level 4 and session 2 turn up in the expected values, such as "level_4". A test that never
  // calls this runs without a player record.
  std::shared_ptr<UserData> player(bool firstTime) {
    DataManager::gameData = std::make_shared<GameData>();
    DataManager::IsFirstTime = firstTime;
    auto u = DataManager::gameData->user;
    u->level = 4;
    u->session = 2;
    return u;
  }
};

}  // namespace

TEST(AnalyticsHub, OpenWaitsForTheBackendThenSendsOpenAndAttribution) {
  Hub s;
  s.player(false);
  // Must be set before DoCheckStatus starts. One second leaves room to look at the journal at 0.5
  // s, while the check is still pending, and again once it has finished.
  mobile_backend::dependencyScript().delay = 1;
  auto answer = std::make_shared<std::optional<FirebaseStatus>>();
  s.host->startTask(FirebaseHelper::DoCheckStatus([answer](FirebaseStatus st) { *answer = st; }, true, 5));
  AnalyticsManager::LogOpen("organic");
  svc::settleFor(s.h, 0.5f);
  EXPECT_TRUE(svc::events(analytics_journal::kEngine, "open").empty());
  svc::settle(s.h, [] { return !svc::events(analytics_journal::kEngine, "open").empty(); }, 3);
  // The source travels in two ways: as the "from" parameter of the plain "open", and inside the
  // name of "open_organic", which is also the form the attribution service gets.
  auto open = svc::events(analytics_journal::kFirebase, "open");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]["params"]["from"], "organic");
  EXPECT_EQ(open[0]["params"]["session"], 2);
  EXPECT_EQ(svc::events(analytics_journal::kFirebase, "open_organic").size(), 1u);
  EXPECT_EQ(svc::events(analytics_journal::kAttribution, "open_organic").size(), 1u);
  // contains() gives a bool, so the sum counts the user property entries. Twelve is one full set
  // without a weapon, the same set that the sink's user property test spells out, so a single open
  // must send it exactly once.
  int properties = 0;
  for (auto& j : svc::journal(analytics_journal::kFirebase)) properties += j.contains("user_property");
  EXPECT_EQ(properties, 12);
}

TEST(AnalyticsHub, OpenGivesUpWaitingAfterFiveSecondsAndNeedsARecord) {
  Hub s;
  // The source differs from the one used below, so a late event from this call could not be
  // mistaken for the second one.
  AnalyticsManager::LogOpen("organic");
  svc::settleFor(s.h, 1);
  EXPECT_TRUE(svc::journal().empty());  // no record: nothing at all
  s.player(false);
  AnalyticsManager::LogOpen("cloud_coin");
  // The two waits straddle the limit: at 4.5 s the open is still held back, and at 5.5 s it has
  // gone out to the engine's service without the backend.
  svc::settleFor(s.h, 4.5f);
  EXPECT_TRUE(svc::events(analytics_journal::kEngine, "open_cloud_coin").empty());
  svc::settleFor(s.h, 1);
  EXPECT_EQ(svc::events(analytics_journal::kEngine, "open_cloud_coin").size(), 1u);
  EXPECT_TRUE(svc::events(analytics_journal::kFirebase, "open").empty());  // the backend never came
}

TEST(AnalyticsHub, QuitAndReturnNameTheSceneAndPlacement) {
  Hub s;
  s.checkAndInit();
  s.h.scene().create("GameStateManager").addComponent<GameStateManager>();
  s.h.frames(1);
  // With no ad on screen, the game state supplies the placement "Idle", and in lower case the
  // "state" parameter.
  GameStateManager::Idle(true);
  auto u = s.player(true);
  u->totalCoinEarn = 70;
  u->totalCoinSpend = 20;
  AnalyticsManager::AdNow ad{"Show", "Interstitial", "Result"};
  // The lambda captures `ad` by reference, so the later change of ad.event is what the hub sees at
  // the next pause.
  AnalyticsManager::CurrentAd = [&] { return ad; };

  // Three situations follow: a first run with an ad showing, a first run with the ad closed, and a
  // later run. While the ad shows, its type and placement name the quit; after "Close" the level
  // and the game state do.
  s.hub->onApplicationPause(true);
  s.hub->onApplicationPause(false);
  ad.event = "Close";
  s.hub->onApplicationPause(true);
  s.hub->onApplicationPause(false);
  DataManager::IsFirstTime = false;
  s.hub->onApplicationPause(true);
  s.hub->onApplicationQuit();

  // Collected as pairs in journal order, so the comparison below also fails on a missing, extra or
  // reordered quit. The first run yields two entries for each pause and return, one "first_time_"
  // and one "not_first_time_"; the later pause and the final quit add the two plain "level_4"
  // entries.
  std::vector<std::pair<std::string, std::string>> quits;
  for (auto& q : svc::events(analytics_journal::kEngine, "quit"))
    quits.emplace_back(q["params"]["scene"], q["params"]["placement"]);
  // The two first-run names take their number from different places: "first_time_level_" uses the
  // level, 4, while "not_first_time_level_" uses the count of unlocked stages.
  std::string stages = std::to_string(u->totalStageUnlocked());
  EXPECT_EQ(quits, (std::vector<std::pair<std::string, std::string>>{
                       {"first_time_Interstitial", "Result"},
                       {"not_first_time_Interstitial", "Result"},
                       {"first_time_level_4", "Idle"},
                       {"not_first_time_level_" + stages, "Idle"},
                       {"level_4", "Idle"},
                       {"level_4", "Idle"},
                   }));
  EXPECT_FALSE(s.hub->pauseToShowingAds);
  auto quit = svc::events(analytics_journal::kFirebase, "quit");
  ASSERT_FALSE(quit.empty());
  EXPECT_EQ(quit[0]["params"]["scene"], "first_time_Interstitial");  // has "_": sent unchanged
  EXPECT_EQ(quit[0]["params"]["state"], "idle");
  auto earn = svc::events(analytics_journal::kFirebase, "earn_virtual_currency");
  // One for each of the six quit entries. The value is the total earned, 70, not the 50 left after
  // spending 20.
  ASSERT_EQ(earn.size(), 6u);
  EXPECT_EQ(earn[0]["params"]["value"], 70);
  EXPECT_EQ(svc::events(analytics_journal::kAttribution, "userdata").size(), 3u);
  EXPECT_EQ(svc::events(analytics_journal::kAttribution, "quit").size(), 1u);
}

// There is neither a game state manager nor a current ad here, and the quit must still go out. The
// exact list shows that the extra event follows the ordinary one.
TEST(AnalyticsHub, QuitOnTheFirstRunAlsoSendsQuitFirstTime) {
  Hub s;
  s.player(true);
  s.hub->onApplicationQuit();
  EXPECT_EQ(svc::eventNames(analytics_journal::kEngine), (std::vector<std::string>{"quit", "quit_first_time"}));
}

// A success sends three events: the ad type, the type with its state, and the common "ad_success".
// Another state sends the first two only, so three successes and one "NotAvailable" give 3 * 3 + 2
// = 11 names. The last call leaves the rewarded counter at 1, since only successes count.
TEST(AnalyticsHub, AdBroadcastsCountSuccessesAndNameEveryStep) {
  Hub s;
  auto u = s.player(false);
  AnalyticsManager::OnAdStateChanged("VideoReward", "Success", "Continue", "");
  AnalyticsManager::OnAdStateChanged("Interstitial", "Success", "Result", "");
  AnalyticsManager::OnAdStateChanged("Banner", "Success", "Home", "");
  AnalyticsManager::OnAdStateChanged("VideoReward", "NotAvailable", "UnlockWeapon", "knife");
  EXPECT_EQ(u->totalAdRewarded, 1);
  EXPECT_EQ(u->totalAdInterstitial, 1);
  EXPECT_EQ(u->totalAdBanner, 1);
  EXPECT_EQ(svc::eventNames(analytics_journal::kEngine),
            (std::vector<std::string>{"ad_videoreward", "ad_videoreward_success", "ad_success", "ad_interstitial",
                                      "ad_interstitial_success", "ad_success", "ad_banner", "ad_banner_success",
                                      "ad_success", "ad_videoreward", "ad_videoreward_notavailable"}));
  auto last = svc::events(analytics_journal::kEngine, "ad_videoreward_notavailable");
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0]["params"]["action"], "NotAvailable");
  EXPECT_EQ(last[0]["params"]["item_id"], "knife");
  // Placement and item are joined with an underscore when there is an item.
  EXPECT_EQ(last[0]["params"]["placement_id"], "UnlockWeapon_knife");
  // No country is known because the lookup has nowhere to go, so the device language stands in.
  EXPECT_EQ(last[0]["params"]["country"], "English");

  // From an ad SDK's thread: counted and sent on the main thread, at the next frame.
  std::thread sdk([] { AnalyticsManager::OnAdStateChanged("VideoReward", "Success", "Gift", ""); });
  // After the join the call has surely returned, yet the counter is still 1. The record is
  // therefore changed by the frame that follows and not by the foreign thread, which keeps the
  // player's data to one thread.
  sdk.join();
  EXPECT_EQ(u->totalAdRewarded, 1);
  s.h.frames(1);
  EXPECT_EQ(u->totalAdRewarded, 2);
}

TEST(AnalyticsHub, EventsThatReadThePlayerSendNothingWithoutARecord) {
  Hub s;
  AnalyticsManager::LevelStart();
  AnalyticsManager::LevelComplete();
  AnalyticsManager::LogState(GameState::Play);
  AnalyticsManager::LogAd("Banner", "Show", "Home", "");
  AnalyticsManager::LogItem(nullptr);
  s.hub->onApplicationPause(true);
  s.hub->onApplicationQuit();
  EXPECT_TRUE(AnalyticsManager::logUser().empty());
  EXPECT_TRUE(svc::journal().empty());
  // Loading time does not depend on the player, so this event goes out even without a record.
  AnalyticsManager::LogLoadGame(4);
  auto load = svc::events(analytics_journal::kEngine, "loadgame");
  ASSERT_EQ(load.size(), 1u);
  EXPECT_EQ(load[0]["params"]["in_seconds"], 4);
  EXPECT_EQ(load[0]["params"]["is_first_time"], false);
}

TEST(AnalyticsHub, TheCountryComesFromTheTwoServices) {
  test::HttpServer server;
  server.route("/", {200, " 127.0.0.1\n"});
  server.route("/json/127.0.0.1", {200, R"({"status":"success","country":"Vietnam","countryCode":"VN","lat":21.0})"});
  Hub s(server.url("/"), server.url("/json/"));
  // Opened before any frame is run, so that the line logged when the answer arrives is caught.
  eng::LogCapture logs;
  svc::settle(s.h, [] { return !AnalyticsManager::isGettingCountry; }, 5);
  EXPECT_EQ(AnalyticsManager::country, "Vietnam");
  // The country is also stored as a preference, which Country() can fall back on when lookups
  // fail.
  EXPECT_EQ(eng::Prefs::getString("country"), "Vietnam");
  EXPECT_TRUE(logs.contains("User's Country: \"Vietnam\" ; Query: \"VN\""));
  EXPECT_EQ(AnalyticsManager::Country(), "Vietnam");
  EXPECT_EQ(server.requestCount("/"), 1);  // known: no more lookups
}

TEST(AnalyticsHub, AtMostFourLookupsARunThenThePreferenceOrTheLanguage) {
  test::HttpServer server;
  // The failure comes at the first step, so no address is ever obtained and the count of "/"
  // requests equals the count of lookups.
  server.route("/", {500, "busy"});
  Hub s(server.url("/"), server.url("/json/"));
  for (int i = 0; i < 8; ++i) {
    // Lets the running lookup end before asking again, so that each round starts with the previous
    // failure already known. Despite eight rounds the server sees four requests, including the one
    // the hub made by itself.
    svc::settle(s.h, [] { return !AnalyticsManager::isGettingCountry; }, 5);
    EXPECT_EQ(AnalyticsManager::Country(), "English");
  }
  svc::settle(s.h, [] { return !AnalyticsManager::isGettingCountry; }, 5);
  EXPECT_EQ(server.requestCount("/"), 4);
  // The fallback has an order: a stored country comes before the language, so "Chile" replaces the
  // "English" returned so far.
  eng::Prefs::setString("country", "Chile");
  EXPECT_EQ(AnalyticsManager::Country(), "Chile");
}

TEST(AnalyticsHub, OnlyAnAddressReachesTheGeolocationService) {
  struct Case {
    const char* answer;
    const char* path;  // the geolocation request it leads to, or none
  };
  // Space around the address is dropped, but space inside the text makes it no address. Colons of
  // the longer form are percent-encoded, so "2001:db8::1" is requested as "2001%3Adb8%3A%3A1".
  // Text that merely begins with an address is refused as a whole, not cut down to the valid part.
  const Case cases[] = {
      {"203.0.113.7", "/json/203.0.113.7"},
      {"\t 203.0.113.8 \r\n", "/json/203.0.113.8"},
      {"2001:db8::1", "/json/2001%3Adb8%3A%3A1"},
      {"http://evil.example/collect?x=1", nullptr},
      {"../../admin", nullptr},
      {"203.0.113.9/../../admin", nullptr},
      {"203.0.113.7 extra", nullptr},
      {"203.0.113.7\r\nHost: evil", nullptr},
      {"", nullptr},
      {"localhost", nullptr},
  };
  for (const Case& c : cases) {
    // A new server and hub for each case keep the request counts at zero and the limit of four
    // lookups out of play. The country must start empty too, since refused cases follow ones that
    // found "Peru".
    test::HttpServer server;
    server.route("/", {200, c.answer});
    if (c.path) server.route(c.path, {200, R"({"country":"Peru","countryCode":"PE"})"});
    Hub s(server.url("/"), server.url("/json/"));
    svc::settle(s.h, [] { return !AnalyticsManager::isGettingCountry; }, 5);
    int geo = 0;
    // rfind with position 0 is a prefix test. It counts every geolocation request whatever follows
    // "/json/", so one sent with an unexpected path is noticed as well.
    for (auto& r : server.requests()) geo += r.path.rfind("/json/", 0) == 0;
    EXPECT_EQ(geo, c.path ? 1 : 0) << c.answer;
    if (c.path) {
      EXPECT_EQ(server.requestCount(c.path), 1) << c.answer;
      EXPECT_EQ(AnalyticsManager::country, "Peru") << c.answer;
    } else {
      // The field itself stays empty; the fallback to the language happens in Country() and is not
      // written back.
      EXPECT_EQ(AnalyticsManager::country, "") << c.answer;
    }
  }
}

TEST(AnalyticsHub, TheGeolocationSettingMustBeAWebAddressAndAnswersMustHoldACountry) {
  test::HttpServer server;
  server.route("/", {200, "198.51.100.4"});
  server.route("/json/198.51.100.4", {200, R"({"status":"fail","message":"reserved range"})"});
  {
    // The first service answers properly here, so the scheme of the second address is the only
    // thing that stops the lookup. The block destroys this hub before the next one is made.
    Hub s(server.url("/"), "file:///etc/");
    eng::LogCapture logs;
    svc::settle(s.h, [] { return !AnalyticsManager::isGettingCountry; }, 5);
    EXPECT_TRUE(logs.contains("must be http or https"));
  }
  Hub s(server.url("/"), server.url("/json/"));
  eng::LogCapture logs;
  svc::settle(s.h, [] { return !AnalyticsManager::isGettingCountry; }, 5);
  // The answer is valid JSON but holds no "country", which is logged differently from an answer
  // that cannot be parsed, tested further down.
  EXPECT_TRUE(logs.contains("Unsuccessful geo data request: "));
  EXPECT_EQ(AnalyticsManager::country, "");
  server.route("/json/198.51.100.4", {200, "not json"});
  // Asks for another lookup directly, because the one the hub started by itself has already ended.
  AnalyticsManager::GetCountry();
  svc::settle(s.h, [] { return !AnalyticsManager::isGettingCountry; }, 5);
  EXPECT_TRUE(logs.contains("Could not get geo data: "));
}

TEST(AnalyticsHub, StageEventsFollowTheStarsAndTheCounts) {
  Hub s;
  auto stage = std::make_shared<StageData>();
  stage->name = "Stage 3";
  stage->id = "stage_3";
  stage->index = 3;
  // Automatic loading is off, so the list holds just the stage built here, and that stage is the
  // one the events describe.
  s.h.scene().create("DataManager").addComponentWith<DataManager>([&](DataManager& d) {
    d.loadOnStart = false;
    d.stageDatas = std::make_shared<StageDatas>();
    d.stageDatas->list->push_back(stage);
  });
  s.player(false);
  // One star and 30 failures lead to "stage_1_star_hardest_25": the name holds the star count and
  // a step of 25 that has been reached, not the exact number of failures.
  stage->star = 1;
  stage->totalFail = 30;
  AnalyticsManager::LogStageStart();
  AnalyticsManager::LogStageFail();
  AnalyticsManager::LogStageHardest();
  AnalyticsManager::LogStageComplete();   // not three stars: nothing
  AnalyticsManager::LogStagePopulated();  // nor this
  // Three stars reverse what is allowed: completion and population are now reported, and failure
  // is not.
  stage->star = 3;
  stage->count = 100;
  AnalyticsManager::LogStageComplete();
  AnalyticsManager::LogStagePopulated();
  AnalyticsManager::LogStageFail();  // three stars: nothing
  // The stars are still three, so the low count alone keeps this call silent.
  stage->count = 9;
  AnalyticsManager::LogStagePopulated();  // below ten: nothing
  EXPECT_EQ(svc::eventNames(analytics_journal::kEngine),
            (std::vector<std::string>{"level_start", "level_3_start", "level_fail", "level_3_fail_1",
                                      "stage_1_star_hardest_25", "level_complete", "level_3_complete",
                                      "stage_populated_100"}));
  auto stageSet = svc::events(analytics_journal::kEngine, "level_3_start");
  ASSERT_EQ(stageSet.size(), 1u);
  EXPECT_EQ(stageSet[0]["params"]["stage_id"], "stage_3");
  // The song events go to the mobile backend only, with the stage's numbers.
  EXPECT_EQ(svc::events(analytics_journal::kFirebase, "song_fail").size(), 1u);
  // One each, from the first LogStageFail and the second LogStageComplete; the calls that sent no
  // level event sent no song event either. No dependency check runs in this test, so unlike
  // ordinary events these do not wait for one.
  EXPECT_EQ(svc::events(analytics_journal::kFirebase, "song_end").size(), 1u);
}

TEST(AnalyticsHub, TheAdServiceBroadcastReachesTheHub) {
  Hub s;
  // Initialisation at start is off, as only the status broadcast is needed.
  s.h.scene().create("AdsManager").addComponentWith<AdsManager>([](AdsManager& a) { a.initAtStart = false; });
  auto u = s.player(false);
  AdsManager::SetStatus(AdType::VideoReward, AdEvent::Show, "Continue", "");
  // The current ad is updated within the SetStatus call, before any frame is run.
  EXPECT_EQ(AnalyticsManager::adNow().event, "Show");
  EXPECT_EQ(AnalyticsManager::adNow().type, "VideoReward");
  EXPECT_EQ(AnalyticsManager::adNow().placement, "Continue");
  std::thread sdk([] { AdsManager::SetStatus(AdType::VideoReward, AdEvent::Success, "Continue", ""); });
  sdk.join();
  // The status set on the other thread reaches the hub's counter with this frame. The total is 1
  // because "Show" was sent but not counted.
  s.h.frames(1);
  EXPECT_EQ(u->totalAdRewarded, 1);
  EXPECT_EQ(svc::events(analytics_journal::kEngine, "ad_videoreward_success").size(), 1u);
  EXPECT_EQ(svc::events(analytics_journal::kEngine, "ad_videoreward_show").size(), 1u);
}
