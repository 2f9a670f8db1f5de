// The analytics hub's name rules and its local stand-in, which writes one JSON line per event.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "data/data_manager.hpp"
#include "data/util/debug_mode.hpp"
#include "services/analytics_manager.hpp"
#include "engine/platform/files.hpp"
#include "services/analytics_journal.hpp"
#include "tests/support/full_disk.hpp"
#include "tests/support/harness.hpp"

namespace {
// Reads the journal back line by line. A missing file gives an empty vector, while a torn or empty
// line makes parse throw and fails the calling test, so reading is itself a check that each line
// is whole JSON.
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
  // A capital gets an underscore before it unless it opens the name or already follows one, so
  // "Music_On" gains none and "ABTest" becomes "a_b_test". The last case keeps the first 32
  // characters of its input, and the nine added underscores make the result 41 long.
  for (auto c : {Case{"DoLoadFile", "do_load_file"}, Case{"level_start", "level_start"},
                 Case{"Music_On", "music_on"}, Case{"ABTest", "a_b_test"},
                 Case{"AVeryLongEventNameThatGoesOnAndOnForever", "a_very_long_event_name_that_goes_on_and_o"}}) {
    EXPECT_EQ(AnalyticsManager::EventName(c.in), c.out) << c.in;
  }
}

TEST(AnalyticsLocal, EventsBecomeJsonLinesUnlessInDebugMode) {
  test::Harness h;
  // Debug mode is static state that outlives a test, so it is reset before use and again before
  // the events are read.
  DebugMode::ResetStatics();
  AnalyticsManager::useLocalSink();
  eng::LogCapture logs;
  AnalyticsManager::LogEvent("");
  EXPECT_TRUE(logs.contains("eventName IsNullOrEmpty"));
  AnalyticsManager::LogDownload("DoLoadFile", "file:///x", "missing");
  AnalyticsManager::LogEvent("SoundToggle_On");
  // From here events are still logged but no longer written to the journal.
  DebugMode::SetDebugMode(true);
  AnalyticsManager::LogEvent("Hidden");
  EXPECT_TRUE(logs.contains("Analytic Log: hidden"));
  DebugMode::ResetStatics();
  auto events = readEvents(h.dataDir());
  // Four events and one empty name went in. The empty name and the one sent in debug mode leave no
  // line.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "do_load_file");
  EXPECT_EQ(events[0]["params"]["url"], "file:///x");
  EXPECT_EQ(events[0]["params"]["error"], "missing");
  // LogEvent only lowers the case: no underscore appears between "sound" and "toggle", unlike the
  // download event's name above.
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
  // Taken from the same user before anything is sent, so the test holds whichever group the user
  // falls in.
  std::string group = DataManager::gameData->user->ABTesting();
  DataManager::IsFirstTime = true;
  AnalyticsManager::LevelStart();
  DataManager::IsFirstTime = false;
  AnalyticsManager::LevelComplete();
  AnalyticsManager::LogState(GameState::GameOver);
  auto events = readEvents(h.dataDir());
  // Three calls give four lines, because LevelStart sends first_time_start ahead of level_start
  // while IsFirstTime is set.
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

// A link in the journal's place (to any file at all, when run as root) is replaced by a journal of
// its own and said so; the link's target is never written.
TEST(AnalyticsJournalFile, ALinkInItsPlaceIsReplacedNotFollowed) {
  test::Harness h;
  test::TempDir elsewhere("elsewhere");
  auto target = elsewhere.path / "target.txt";
  ASSERT_TRUE(eng::writeTextFileAtomic(target, "not the journal\n"));
  // create_symlink throws if the path already exists, so no event may be written before this
  // point.
  std::filesystem::create_symlink(target, analytics_journal::path());
  eng::LogCapture logs;
  analytics_journal::writeEvent(analytics_journal::kEngine, "one", {});
  // The second write must append to the new journal. Replacing the file again would lose "one" and
  // log the link twice.
  analytics_journal::writeEvent(analytics_journal::kEngine, "two", {});
  EXPECT_EQ(eng::readTextFile(target), "not the journal\n");
  EXPECT_FALSE(std::filesystem::is_symlink(analytics_journal::path()));
  ASSERT_EQ(readEvents(h.dataDir()).size(), 2u);
  EXPECT_EQ(readEvents(h.dataDir())[1]["event"], "two");
  EXPECT_EQ(logs.count("analytics.jsonl was a symbolic link"), 1);
}

// On a full disk each line lands whole or not at all, and the failure is logged once, not once a
// line; once there is room the journal goes on after its last whole line.
TEST(AnalyticsJournalFile, AFullDiskLeavesNoTornLineAndSaysSoOnce) {
  test::Harness h;
  analytics_journal::writeEvent(analytics_journal::kEngine, "before", {{"level", 1}});
  auto size = std::filesystem::file_size(analytics_journal::path());
  eng::LogCapture logs;
  {
    // Ten bytes of room are too few for a whole event line, so each write in this scope must fail.
    // The limit ends with the scope, before "after" is written.
    test::FileSizeLimit limit(size + 10);
    ASSERT_TRUE(limit.ok());
    for (int i = 0; i < 3; ++i) analytics_journal::writeEvent(analytics_journal::kEngine, "full", {{"level", i}});
  }
  EXPECT_EQ(std::filesystem::file_size(analytics_journal::path()), size);
  EXPECT_EQ(logs.count("[Analytics] cannot write"), 1);
  EXPECT_TRUE(logs.contains("analytics.jsonl"));
  analytics_journal::writeEvent(analytics_journal::kEngine, "after", {});
  auto events = readEvents(h.dataDir());  // every line parses
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "before");
  EXPECT_EQ(events[1]["event"], "after");
}
