// The analytics sink of the mobile backend and the hub's name rules: what each destination of the
// journal receives, typed and normalised, and when nothing goes out.
#include <gtest/gtest.h>

#include "app/hooks_wiring.hpp"
#include "data/data_manager.hpp"
#include "data/util/debug_mode.hpp"
#include "services/analytics_manager.hpp"
#include "services/referrer_helper.hpp"
#include "tests/services/services_support.hpp"
#include "ui/ui_hooks.hpp"

using svc::Services;

// The name is cut to 32 characters before it is snake-cased, and the sink cuts the result to 32
// again. In the last case the first cut leaves "ThisEventNameIsLongerThanThirtyT", seven
// underscores make it 39 characters for the engine's service, and the sink keeps
// "this_event_name_is_longer_than_t". A name that already has an underscore is only lower-cased,
// so "VideoReward" inside one is not split.
TEST(AnalyticsSink, NamesLeaveTheHubCutSnakeCasedAndLowerCased) {
  struct Case {
    const char* written;
    const char* engine;
    const char* sink;
  };
  const Case cases[] = {
      {"ShareScreenshot", "share_screenshot", "share_screenshot"},
      {"Loadgame", "loadgame", "loadgame"},
      {"Quit", "quit", "quit"},
      {"DoDownloadJson", "do_download_json", "do_download_json"},
      {"Ad_VideoReward_Success", "ad_videoreward_success", "ad_videoreward_success"},
      {"open_HappyTimeEvening", "open_happytimeevening", "open_happytimeevening"},
      {"RemoteData_UnAvailable", "remotedata_unavailable", "remotedata_unavailable"},
      {"ThisEventNameIsLongerThanThirtyTwoChars", "this_event_name_is_longer_than_thirty_t",
       "this_event_name_is_longer_than_t"},
  };
  Services s;
  // Without the dependency check the sink would receive nothing and only the engine's list would
  // fill.
  s.checkAndInit();
  for (const Case& c : cases) AnalyticsManager::LogEvent(c.written);
  std::vector<std::string> engine, sink;
  for (const Case& c : cases) {
    engine.push_back(c.engine);
    sink.push_back(c.sink);
  }
  // Whole lists are compared, so a lost, repeated or reordered event fails as surely as a wrong
  // name.
  EXPECT_EQ(svc::eventNames(analytics_journal::kEngine), engine);
  EXPECT_EQ(svc::eventNames(analytics_journal::kFirebase), sink);
}

TEST(AnalyticsSink, ParametersAreTypedAndTextsNormalised) {
  Services s;
  s.checkAndInit();
  // One parameter for each kind of value, plus texts that test the limits of normalisation: a
  // single capital, a digit after a word, an existing underscore and a space.
  AnalyticsManager::LogEvent("typed", AnalyticsData{{"testing_ab", "B"},
                                                    {"session", 3},
                                                    {"is_first_time", true},
                                                    {"gameState", "GameOver"},
                                                    {"placement", "UnlockWeapon"},
                                                    {"total_play", 12LL},
                                                    {"speed", 5.5},
                                                    {"stage", "stage_7"},
                                                    {"skin", "Stage7"},
                                                    {"country", "United States"},
                                                    {"type", "VideoReward"}});
  auto sent = svc::events(analytics_journal::kFirebase, "typed");
  ASSERT_EQ(sent.size(), 1u);
  auto& p = sent[0]["params"];
  EXPECT_EQ(p["testing_ab"], "b");
  EXPECT_EQ(p["session"], 3);
  // The sink receives a bool as text, while integers and floating-point values stay numbers.
  EXPECT_EQ(p["is_first_time"], "true");
  // Keys are lower-cased without being split, so "gameState" becomes "gamestate", whereas its
  // value is snake-cased to "game_over".
  EXPECT_EQ(p["gamestate"], "game_over");
  EXPECT_EQ(p["placement"], "unlock_weapon");
  EXPECT_EQ(p["total_play"], 12);
  EXPECT_TRUE(p["speed"].is_number_float());
  EXPECT_EQ(p["stage"], "stage_7");
  // A digit does not start a new word, so "Stage7" gains no underscore; nor does a capital after a
  // space, as "united states" shows.
  EXPECT_EQ(p["skin"], "stage7");
  EXPECT_EQ(p["country"], "united states");
  EXPECT_EQ(p["type"], "video_reward");
  // The engine's service gets the map unchanged, in its order.
  auto engine = svc::events(analytics_journal::kEngine, "typed");
  ASSERT_EQ(engine.size(), 1u);
  EXPECT_EQ(engine[0]["params"]["gameState"], "GameOver");
  EXPECT_EQ(engine[0]["params"]["is_first_time"], true);
  // Insertion order is kept: sorted keys would have put "country" first.
  EXPECT_EQ(engine[0]["params"].begin().key(), "testing_ab");
}

TEST(AnalyticsSink, AMissingValueGoesOutEmptyInsteadOfLosingTheEvent) {
  Services s;
  s.checkAndInit();
  UtmInfo utm;
  // Only the source is set, which leaves the medium without a value for the first LogUtm.
  utm.utmSource = "google";
  AnalyticsManager::LogUtm(utm);
  EXPECT_EQ(svc::eventNames(analytics_journal::kFirebase), std::vector<std::string>{"utm_info"});
  auto sent = svc::events(analytics_journal::kFirebase, "utm_info");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["params"]["source"], "google");
  // The same missing medium is an empty text for the sink and stays null for the engine's service.
  EXPECT_EQ(sent[0]["params"]["medium"], "");
  auto engine = svc::events(analytics_journal::kEngine, "utm_info");
  ASSERT_EQ(engine.size(), 1u);
  EXPECT_TRUE(engine[0]["params"]["medium"].is_null());
  utm.utmMedium = "organic";
  AnalyticsManager::LogUtm(utm);
  utm.utmMedium = "cpc";
  AnalyticsManager::LogUtm(utm);
  // The medium decides on an extra event sent ahead of "utm_info": none when it is missing,
  // "utm_organic" for "organic", and "utm_non_organic" for "cpc". That makes 1 + 2 + 2 = 5 events,
  // and the empty optional below adds none.
  EXPECT_EQ(svc::eventNames(analytics_journal::kEngine),
            (std::vector<std::string>{"utm_info", "utm_organic", "utm_info", "utm_non_organic", "utm_info"}));
  AnalyticsManager::LogUtm(std::nullopt);
  EXPECT_EQ(svc::eventNames(analytics_journal::kEngine).size(), 5u);
}

TEST(AnalyticsSink, NothingReachesTheSinkBeforeTheDependenciesAreKnown) {
  Services s;
  // Half a second keeps the dependencies unknown while "too_early" is logged.
  mobile_backend::dependencyScript().delay = 0.5f;
  AnalyticsManager::LogEvent("too_early");
  auto answer = std::make_shared<std::optional<FirebaseStatus>>();
  s.host->startTask(FirebaseHelper::DoCheckStatus([answer](FirebaseStatus st) { *answer = st; }, true, 5));
  // Waits for the dependency status and not for `answer`, because the status is what opens the
  // sink.
  svc::settle(s.h, [] { return FirebaseHelper::DependencyStatus() == DependencyStatus::Available; }, 2);
  // The dependencies are known; initialisation comes a frame later, and the sink does not wait.
  AnalyticsManager::LogEvent("in_time");
  // The early event is dropped, not queued: it does not appear once the sink opens. The engine's
  // service is independent of the check and has both.
  EXPECT_EQ(svc::eventNames(analytics_journal::kFirebase), std::vector<std::string>{"in_time"});
  EXPECT_EQ(svc::eventNames(analytics_journal::kEngine), (std::vector<std::string>{"too_early", "in_time"}));
}

TEST(AnalyticsSink, DebugModeSilencesEventsButNotTheStandardOnes) {
  Services s;
  s.checkAndInit();
  DataManager::gameData = std::make_shared<GameData>();
  // Read by LogLevelUp when it is given -1, so the level must differ from the 9 passed explicitly.
  DataManager::gameData->user->level = 6;
  DebugMode::SetDebugMode(true);
  eng::LogCapture logs;
  AnalyticsManager::LogEvent("Hidden", AnalyticsData{{"a", 1}, {"b", "x"}});
  // The log shows the name already normalised and each value in square brackets, numbers and texts
  // alike.
  EXPECT_TRUE(logs.contains("Analytic Log: hidden\n{\"a\": [1],\"b\": [x]}"));
  // These four calls go straight to the mobile backend, past the debug switch that silences
  // LogEvent, which is why the engine's list stays empty.
  AnalyticsManager::LogLevelUp(-1);
  AnalyticsManager::LogLevelUp(9);
  AnalyticsManager::LogEarnVirtualCurrency(40, "coin");
  AnalyticsManager::LogSpendVirtualCurrency(15, "coin");
  // The mode is static, so it is switched off before the test ends. Only EXPECT checks stand
  // between the two calls, as a failed ASSERT would return early and leave it on.
  DebugMode::SetDebugMode(false);
  EXPECT_TRUE(svc::eventNames(analytics_journal::kEngine).empty());
  EXPECT_EQ(svc::eventNames(analytics_journal::kFirebase),
            (std::vector<std::string>{"level_up", "level_up", "earn_virtual_currency", "spend_virtual_currency"}));
  auto up = svc::events(analytics_journal::kFirebase, "level_up");
  EXPECT_EQ(up[0]["params"]["level"], 6);  // -1: the player's level
  EXPECT_EQ(up[1]["params"]["level"], 9);
  auto earn = svc::events(analytics_journal::kFirebase, "earn_virtual_currency");
  EXPECT_EQ(earn[0]["params"]["value"], 40);
  EXPECT_EQ(earn[0]["params"]["virtual_currency_name"], "coin");
}

TEST(AnalyticsSink, UserPropertiesInTheirOrderWithTheCoinsHeld) {
  Services s;
  s.checkAndInit();
  auto user = std::make_shared<UserData>();
  user->session = 4;
  // The coins held are 900 earned less 650 spent. "Total_Coin" must carry this 250; the earned
  // total is not sent as a property.
  user->setTotalCoin(250);
  user->totalCoinEarn = 900;
  user->totalCoinSpend = 650;
  user->totalPlay = 30;
  user->totalTimePlay = 1200;
  user->totalAdBanner = 1;
  user->totalAdRewarded = 2;
  user->totalAdInterstitial = 3;
  user->versionCurrent = 7;
  user->versionInstall = 5;
  // The group is read from the user instead of being written out, so the test does not depend on
  // which group this player falls into.
  std::string group = user->ABTesting();
  FirebaseHelper::SetUserData(user);
  // A null user adds no entry; the exact comparison below would show one.
  FirebaseHelper::SetUserData(nullptr);
  std::vector<std::pair<std::string, std::string>> got;
  for (auto& j : svc::journal(analytics_journal::kFirebase))
    if (j.contains("user_property")) got.emplace_back(j["user_property"], j["value"]);
  // Every value goes out as text, including the numbers, and the order is part of the check.
  std::vector<std::pair<std::string, std::string>> want = {
      {"AB_Testing", group},     {"Session", "4"},          {"Total_Coin", "250"},       {"Total_CoinSpend", "650"},
      {"Total_Play", "30"},      {"Total_TimePlay", "1200"}, {"TotalStageUnlocked", std::to_string(user->totalStageUnlocked())},
      {"Ad_Banner", "1"},        {"Ad_Rewarded", "2"},       {"Ad_Interstitial", "3"},   {"Version_Current", "7"},
      {"Version_Install", "5"},
  };
  EXPECT_EQ(got, want);  // no weapon catalogue here, so no "Weapon"
}

TEST(AnalyticsSink, ScreenViewsComeFromTheInterfaceRoot) {
  Services s;
  s.checkAndInit();
  // Connects the interface's hooks to the services; UIHooks::LogScreen reaches the sink through
  // them.
  app::wireHooks();
  eng::LogCapture logs;
  UIHooks::LogScreen("MainScreen", "None");
  // The same screen with an empty class adds no second view.
  UIHooks::LogScreen("MainScreen", "");
  auto views = svc::events(analytics_journal::kFirebase, "screen_view");
  ASSERT_EQ(views.size(), 1u);
  // Screen names keep their capitals, unlike the texts of ordinary event parameters.
  EXPECT_EQ(views[0]["params"]["screen_name"], "MainScreen");
  EXPECT_EQ(views[0]["params"]["screen_class"], "None");
  EXPECT_TRUE(logs.contains("LogScreen: MainScreen | None"));
  // The hooks are global, so they are put back for the tests that follow.
  app::resetHooks();
}

TEST(AnalyticsSink, SongEventsDescribeTheStage) {
  Services s;
  auto stage = std::make_shared<StageData>();
  stage->id = "stage_3";
  stage->index = 2;
  stage->star = 3;
  stage->process = 100;
  stage->unlockBy = UnlockType::Coin;
  // The stage is passed in directly because there is no DataManager here to supply a current one.
  // The sink accepts song events without a dependency check.
  FirebaseHelper::LogSong(SongEvent::song_end, stage);
  FirebaseHelper::LogSong(SongEvent::song_fail);  // no current stage: nothing
  auto sent = svc::journal(analytics_journal::kFirebase);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["event"], "song_end");
  // The dump fixes the order and the types along with the values. "no" is the stage's index, 2,
  // "level" carries its stars, 3, and the unlock type is sent by name.
  EXPECT_EQ(sent[0]["params"].dump(),
            R"({"song_id":"stage_3","screen_id":"Main","no":2,"unlock":"Coin","level":3,"process":100})");
}
