// The services in the real scene: the start-up fetches remote values from the local backend (here
// over HTTP) and applies them, and every event a level of self-play raises reaches both
// destinations of the journal.
#include <gtest/gtest.h>

#include <map>

#include "app/options.hpp"
#include "data/data_manager.hpp"
#include "gameplay/game_state_manager.hpp"
#include "tests/services/services_support.hpp"
#include "tests/support/http_server.hpp"

TEST(ServicesInTheGame, StartUpFetchesRemoteValuesAndEveryEventReachesBothDestinations) {
  test::HttpServer server;
  server.route("/remote.json",
               {200, R"({"timePlayToShowAds": "20", "gameLevelSpeed": "6.5", "rebornTypeCheck": 2, "unknown": "x"})"});
  test::Harness h(svc::options());
  app::resetStatics();
  eng::http::overrideReachability(eng::http::Reachability::ReachableViaLocalAreaNetwork);
  app::SceneOptions o;
  o.autoplay = true;
  o.seed = 3;
  o.remoteConfigUrl = server.url("/remote.json");
  app::buildScene(h.engine(), o);

  ASSERT_TRUE(svc::settle(h, [] { return !svc::events(analytics_journal::kFirebase, "loadgame").empty(); }, 12));
  EXPECT_EQ(server.requestCount("/remote.json"), 1);
  auto config = DataManager::GameConfig();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->timePlayToShowAds, 20);
  EXPECT_FLOAT_EQ(config->gameLevelSpeed, 6.5f);
  EXPECT_EQ(config->rebornTypeCheck, 2);
  EXPECT_EQ(config->timePlayRedueToShowAds, 30);  // not in the document: the default stays
  EXPECT_EQ(svc::events(analytics_journal::kEngine, "remotedata_completed").size(), 1u);

  ASSERT_TRUE(h.runUntil([] { return !svc::events(analytics_journal::kEngine, "level_complete").empty(); }, 240));
  h.frames(5);
  // Once the backend's dependencies are known, every event goes to both; before that (the ad
  // service's first loads) the sink drops what it is sent, as the SDK would.
  // Each event's engine line comes just before its sink line.
  std::map<std::string, int> engine, sink;
  auto lines = svc::journal();
  size_t first = 0;
  while (first < lines.size() && lines[first]["destination"] != analytics_journal::kFirebase) ++first;
  ASSERT_GT(first, 0u);
  for (size_t i = first - 1; i < lines.size(); ++i) {
    auto& j = lines[i];
    if (!j.contains("event")) continue;
    if (j["destination"] == analytics_journal::kEngine) ++engine[j["event"]];
    if (j["destination"] == analytics_journal::kFirebase) ++sink[j["event"]];
  }
  for (auto& [name, count] : engine) EXPECT_EQ(sink[name], count) << name;
  for (const char* name : {"open", "open_firsttime", "open_organic", "loadgame", "level_start", "state", "level_complete"})
    EXPECT_GT(engine[name], 0) << name;
  EXPECT_GT(sink["screen_view"], 0);
  EXPECT_GT(sink["level_up"], 0);
  EXPECT_EQ(svc::events(analytics_journal::kAttribution, "open_organic").size(), 1u);
  eng::http::overrideReachability(std::nullopt);
  app::resetStatics();
}

TEST(ServicesInTheGame, TheRunnerTakesTheRemoteDocumentAndAReferrer) {
  std::string error;
  auto o = app::parseOptions({"--remote-config", "http://127.0.0.1:9/r.json", "--referrer=utm_source%3Dx"}, &error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_EQ(o->remoteConfigUrl, "http://127.0.0.1:9/r.json");
  EXPECT_EQ(o->referrer, "utm_source%3Dx");
  for (const char* bad : {"--remote-config", "--referrer"}) {
    EXPECT_FALSE(app::parseOptions({bad}, &error).has_value()) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
  EXPECT_NE(app::usage().find("--remote-config URL"), std::string::npos);
}
