// The analytics hub's name rules and its local stand-in, which writes one JSON line per event.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "data/data_manager.hpp"
#include "data/util/debug_mode.hpp"
#include "services/analytics_manager.hpp"
#include "tests/support/harness.hpp"

namespace {
std::vector<nlohmann::json> readEvents(const std::filesystem::path& dir) {
  std::vector<nlohmann::json> out;
  std::ifstream in(dir / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}
}  // namespace

TEST(AnalyticsNames, CutSnakeAndLower) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (auto c : {Case{"DoLoadFile", "do_load_file"}, Case{"level_start", "level_start"},
                 Case{"Music_On", "music_on"}, Case{"ABTest", "a_b_test"},
                 Case{"AVeryLongEventNameThatGoesOnAndOnForever", "a_very_long_event_name_that_goes_on_and_o"}}) {
    EXPECT_EQ(AnalyticsManager::EventName(c.in), c.out) << c.in;
  }
}

TEST(AnalyticsLocal, EventsBecomeJsonLinesUnlessInDebugMode) {
  test::Harness h;
  DebugMode::ResetStatics();
  AnalyticsManager::useLocalSink();
  eng::LogCapture logs;
  AnalyticsManager::LogEvent("");
  EXPECT_TRUE(logs.contains("eventName IsNullOrEmpty"));
  AnalyticsManager::LogDownload("DoLoadFile", "file:///x", "missing");
  AnalyticsManager::LogEvent("SoundToggle_On");
  DebugMode::SetDebugMode(true);
  AnalyticsManager::LogEvent("Hidden");
  EXPECT_TRUE(logs.contains("Analytic Log: hidden"));
  DebugMode::ResetStatics();
  auto events = readEvents(h.dataDir());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "do_load_file");
  EXPECT_EQ(events[0]["params"]["url"], "file:///x");
  EXPECT_EQ(events[0]["params"]["error"], "missing");
  EXPECT_EQ(events[1]["event"], "soundtoggle_on");
}

TEST(AnalyticsLocal, LevelEventsCarryLevelAndGroup) {
  test::Harness h;
  DebugMode::ResetStatics();
  DataManager::gameData = nullptr;
  DataManager::IsFirstTime = false;
  AnalyticsManager::useLocalSink();
  DataManager::gameData = std::make_shared<GameData>();
  DataManager::gameData->user->level = 4;
  std::string group = DataManager::gameData->user->ABTesting();
  DataManager::IsFirstTime = true;
  AnalyticsManager::LevelStart();
  DataManager::IsFirstTime = false;
  AnalyticsManager::LevelComplete();
  AnalyticsManager::LogState(GameState::GameOver);
  auto events = readEvents(h.dataDir());
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0]["event"], "first_time_start");
  EXPECT_EQ(events[1]["event"], "level_start");
  EXPECT_EQ(events[1]["params"]["level_index"], 4);
  EXPECT_EQ(events[1]["params"]["testing_ab"], group);
  EXPECT_EQ(events[2]["event"], "level_complete");
  EXPECT_EQ(events[3]["params"]["gameState"], "GameOver");
  DataManager::gameData = nullptr;
  DataManager::IsFirstTime = false;
}
