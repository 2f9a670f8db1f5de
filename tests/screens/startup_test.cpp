// The start-up sequence through the real scene: from no save file to the main screen and into a
// level by the play button, the first-start level that remote configuration asks for, the fetch's
// values and their guards, the bounded waits, the after-show check and the load-time report.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "data/storage/save_file.hpp"
#include "engine/platform/dispatch.hpp"
#include "tests/screens/shell_support.hpp"

using namespace eng;
using test::Shell;

namespace {

// A remote service that answers each fetch with `status` after `delay` game seconds, serving the
// values in `values` (a key missing there is absent).
struct FakeRemote {
  FirebaseStatus status = FirebaseStatus::Completed;
  float delay = 0;
  std::map<std::string, std::string> values;
  RemoteDefaults defaults;
  int fetches = 0;
  // Starts at a value that no fetch would pass, so a test can tell that the hours really came from
  // the shell.
  int cacheHours = -1;

  // The hooks hold `this`. Tests that build a scene declare the remote first, so it is destroyed
  // after the scene and the scene never runs with a dead service.
  ~FakeRemote() {
    ScreenHooks::RemoteSetDefaults.clear();
    ScreenHooks::RemoteFetch.clear();
    ScreenHooks::RemoteGetValueString.clear();
    ScreenHooks::RemoteGetValueInt.clear();
    ScreenHooks::RemoteGetValueFloat.clear();
  }

  void install() {
    ScreenHooks::RemoteSetDefaults.fill([this](const RemoteDefaults& d) { defaults = d; });
    ScreenHooks::RemoteFetch.fill([this](RemoteAnswer done, int hours) {
      ++fetches;
      cacheHours = hours;
      // With no delay the answer arrives inside the request itself, before the fetch call returns.
      // The shell has to cope with both this and a late answer.
      if (delay <= 0) {
        done(status);
        return;
      }
      tween::delayedCall(delay, [this, done] { done(status); }, false);
    });
    // count() is asked first because operator[] would add a missing key to the map. An absent
    // string reads as empty, while the two number getters below answer kRemoteAbsent.
    ScreenHooks::RemoteGetValueString.fill([this](const std::string& k) { return values.count(k) ? values[k] : ""; });
    ScreenHooks::RemoteGetValueInt.fill([this](const std::string& k) {
      return values.count(k) ? std::stoi(values[k]) : kRemoteAbsent;
    });
    ScreenHooks::RemoteGetValueFloat.fill([this](const std::string& k) {
      return values.count(k) ? std::stof(values[k]) : static_cast<float>(kRemoteAbsent);
    });
  }
};

}  // namespace

TEST(Startup, FromNoSaveFileToTheMainScreenAndIntoALevelByThePlayButton) {
  Shell g;
  g.h.frames(1);
  EXPECT_TRUE(GameUIManager::instance()->splashScreen->gameObject().activeSelf()) << "the splash covers the start";
  ASSERT_TRUE(g.atMainScreen());
  // Without a remote service: the splash's fade, then the main screen's slide.
  EXPECT_LT(Time::realtimeSinceStartup, 1.0);
  EXPECT_TRUE(DataManager::IsFirstTime);
  EXPECT_EQ(g.shell().splashScreen->Status(), UIAnimStatus::IsHide);
  EXPECT_EQ(g.hud().Status(), UIAnimStatus::IsHide);
  EXPECT_FALSE(DataManager::UserData()->ABTesting().empty()) << "the A/B group is drawn";
  // The journal: the remote answer (the packaged values), the screen view, the load time, and the
  // open event 0.75 s later.
  EXPECT_EQ(g.count("remotedata_completed"), 1);
  // Screen views are read from the journal file, because they do not pass through the sink that
  // fills g.events.
  EXPECT_GE(g.screenViews(), 1);
  ASSERT_EQ(g.count("loadgame"), 1);
  EXPECT_TRUE(g.runUntil([&] { return g.count("open_organic") == 1; }, 2));

  ASSERT_TRUE(g.tapPlay());
  ASSERT_TRUE(g.inPlay());
  EXPECT_EQ(g.main().Status(), UIAnimStatus::IsHide);
  // Counted from the recorded state changes, since Init has already passed by the time Play is
  // reached.
  EXPECT_EQ(std::count(g.states.begin(), g.states.end(), GameState::Init), 1) << "InitGame set Init once";
  EXPECT_EQ(g.state(), GameState::Play);
}

TEST(Startup, FirstStartPlaysAtOnceWhenRemoteConfigurationAsks) {
  FakeRemote remote;
  remote.values = {{"playAtFirstInstall", "1"}};
  // The remote is installed from the callback that runs after the statics are reset and the scene
  // is built but before the first frame, so the start's fetch already finds it.
  Shell g({}, [&] { remote.install(); });
  ASSERT_TRUE(g.runUntil([&] { return g.state() == GameState::Play; }));
  // The current state could not show this. The recorded list proves that Idle was not passed
  // through on the way to Play.
  EXPECT_EQ(std::count(g.states.begin(), g.states.end(), GameState::Idle), 0) << "no main screen";
  EXPECT_EQ(g.main().Status(), UIAnimStatus::IsHide);
  EXPECT_EQ(DataManager::GameConfig()->playAtFirstInstall, 1);
  EXPECT_EQ(remote.cacheHours, 12);
  // Two seconds is well past the 0.75 s after which the check would have run, so a count of zero
  // means that it was skipped.
  g.h.runFor(2);
  EXPECT_EQ(g.opensFromTheShell(), 0) << "no after-show check in this run";
  EXPECT_EQ(g.count("remotedata_completed"), 1);
}

TEST(Startup, RemoteDefaultsAreTheConfigurationsValuesInTableOrder) {
  FakeRemote remote;
  Shell g({}, [&] { remote.install(); });
  ASSERT_TRUE(g.atMainScreen());
  std::vector<std::string> keys;
  for (auto& [k, v] : remote.defaults) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"testingAB", "playAtFirstInstall", "timePlayToShowAds",
                                            "timePlayRedueToShowAds", "timeBetweenRebornByAds", "rebornTypeCheck",
                                            "gameLevelSpeed"}));
  // std::get throws when the variant holds another type, so these lines check the type of a
  // default as well as its value: text, whole number and float.
  EXPECT_EQ(std::get<std::string>(remote.defaults[0].second), DataManager::UserData()->ABTesting());
  EXPECT_EQ(std::get<int>(remote.defaults[2].second), 15);
  EXPECT_FLOAT_EQ(std::get<float>(remote.defaults[6].second), 5);
}

TEST(Startup, ALateFetchStillLandsAfterTheThreeSecondWait) {
  FakeRemote remote;
  // Later than the three-second wait but not by much. The fade and slide take under a second, so
  // the main screen appears before the answer and the first check still sees 15; the answer then
  // changes it to 22.
  remote.delay = 4;
  remote.values = {{"timePlayToShowAds", "22"}, {"playAtFirstInstall", "1"}};
  Shell g({}, [&] { remote.install(); });
  ASSERT_TRUE(g.atMainScreen()) << "the start went on without the values";
  EXPECT_EQ(DataManager::GameConfig()->timePlayToShowAds, 15);
  ASSERT_TRUE(g.runUntil([&] { return g.count("remotedata_completed") == 1; }, 5));
  EXPECT_EQ(DataManager::GameConfig()->timePlayToShowAds, 22);
  EXPECT_EQ(g.state(), GameState::Idle) << "a late playAtFirstInstall has no effect on this run";
}

TEST(Startup, AFetchThatNeverAnswersEndsTheWaitAfterThreeSeconds) {
  ScreenHooks::RemoteFetch.clear();
  double start = -1;  // when the fetch was asked for, after the remote service's check
  Shell g({}, [&start] { ScreenHooks::RemoteFetch.fill([&start](RemoteAnswer, int) { start = Time::time; }); });
  // The splash starts its fade once the wait is over, so the first frame in which it animates
  // marks the end of the wait.
  ASSERT_TRUE(g.runUntil([&] { return g.shell().splashScreen->IsAnimation(); }, 5));
  // A start still at -1 would mean the fetch was never asked for, and the difference below would
  // say nothing.
  ASSERT_GE(start, 0);
  EXPECT_NEAR(Time::time - start, 3.0, 0.1);
  EXPECT_EQ(g.count("remotedata_timeout"), 0);
}

TEST(Startup, ARequestThatThrowsIsLoggedAndTheStartGoesOn) {
  LogCapture logs;
  // The exception leaves the request itself, before any answer could be given. The start must
  // catch it, log it once and carry on to the main screen.
  Shell g({}, [] { ScreenHooks::RemoteFetch.fill([](RemoteAnswer, int) { throw std::runtime_error("no SDK"); }); });
  ASSERT_TRUE(g.atMainScreen());
  auto lines = logs.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.text == "RemoteData: no SDK"; }), 1);
  EXPECT_EQ(g.count("remotedata_completed"), 0) << "the flag stayed down: no answer came";
}

// The fetched values as the game's configuration takes them.
TEST(StartupRemote, FetchedValuesAndTheirGuards) {
  struct Case {
    std::map<std::string, std::string> values;
    float speed;
    int toShowAds;
    int firstInstall;
  };
  // 7.5 is taken as it is, while 8 and 12 are refused and give 5, so the limit lies above 7.5 and
  // no higher than 8. A refused or absent speed does not disturb the other values.
  const Case cases[] = {
      {{{"gameLevelSpeed", "7.5"}}, 7.5f, 15, 0},
      {{{"gameLevelSpeed", "5"}}, 5, 15, 0},
      {{{"gameLevelSpeed", "8"}}, 5, 15, 0},
      {{{"gameLevelSpeed", "12"}}, 5, 15, 0},
      {{}, 5, 15, 0},  // nothing fetched: -9999 from every getter, and the configuration keeps its values
      {{{"timePlayToShowAds", "40"}, {"playAtFirstInstall", "1"}}, 5, 40, 1},
  };
  test::Harness h;
  app::resetStatics();
  for (const Case& c : cases) {
    FakeRemote remote;
    remote.values = c.values;
    remote.install();
    DataManager::gameData = std::make_shared<GameData>();
    auto config = DataManager::GameConfig();
    // 6 is not an expected result in any row. It shows that a refused or absent speed actively
    // sets 5 and does not merely leave the old value standing.
    config->gameLevelSpeed = 6;
    auto done = std::make_shared<std::atomic<bool>>(false);
    GameUIManager::OnRemoteFetched(FirebaseStatus::Completed, config, done);
    EXPECT_TRUE(done->load());
    EXPECT_FLOAT_EQ(config->gameLevelSpeed, c.speed);
    EXPECT_EQ(config->timePlayToShowAds, c.toShowAds);
    EXPECT_EQ(config->playAtFirstInstall, c.firstInstall);
    EXPECT_EQ(config->rebornTypeCheck, 1) << "absent: not -9999";
  }
  // Another status applies nothing.
  FakeRemote remote;
  remote.values = {{"timePlayToShowAds", "40"}};
  remote.install();
  auto config = std::make_shared<GameConfig>();
  // A null flag is accepted, for callers that do not wait. The remote offers 40, but with a status
  // other than Completed the value stays at 15.
  GameUIManager::OnRemoteFetched(FirebaseStatus::TimeOut, config, nullptr);
  EXPECT_EQ(config->timePlayToShowAds, 15);
}

TEST(StartupRemote, TheGroupOfferFromAWorkerLandsOnTheMainThreadAndNeverReplacesAGroup) {
  test::Harness h;
  app::resetStatics();
  // The dispatch queue is shared by the whole process. Work left over from an earlier test would
  // otherwise run in this test's runPending().
  eng::dispatch::clear();
  FakeRemote remote;
  remote.values = {{"testingAB", "B"}};
  remote.install();
  for (std::string held : {"", "A"}) {
    DataManager::gameData = std::make_shared<GameData>();
    auto user = DataManager::UserData();
    user->setABTesting(held);
    auto config = DataManager::GameConfig();
    std::thread worker([config] { GameUIManager::OnRemoteFetched(FirebaseStatus::Completed, config, nullptr); });
    // Joining first means the worker has finished handling the fetch, so whatever is still
    // outstanding is the work it queued for the main thread.
    worker.join();
    if (held.empty()) {
      // Not yet: the record is only touched on the main thread.
      std::string before = user->ABTesting();  // draws a group, as any read does
      eng::dispatch::runPending();
      EXPECT_EQ(user->ABTesting(), before) << "a group drawn first is kept";
    } else {
      eng::dispatch::runPending();
      // The offer was "B". A user who already has a group keeps it, even when the queued offer
      // runs.
      EXPECT_EQ(user->ABTesting(), "A");
    }
  }
}

TEST(StartupRemote, TheOfferFillsAnEmptyGroup) {
  test::Harness h;
  app::resetStatics();
  eng::dispatch::clear();
  FakeRemote remote;
  remote.values = {{"testingAB", "C"}};
  remote.install();
  DataManager::gameData = std::make_shared<GameData>();
  GameUIManager::OnRemoteFetched(FirebaseStatus::Completed, DataManager::GameConfig(), nullptr);
  // Nothing may read ABTesting() before this call: a read draws a group when there is none, and
  // the offer "C" would then come too late.
  eng::dispatch::runPending();
  EXPECT_EQ(DataManager::UserData()->ABTesting(), "C");
}

TEST(StartupTime, TheLoadTimeIsTruncatedToWholeSeconds) {
  DateTime t0 = DateTimeConverter::Make(2030, 1, 1, 12, 0, 0);
  // 4.9 seconds is reported as 4, not rounded up to 5, and anything below one second as 0.
  EXPECT_EQ(GameUIManager::LoadSeconds(t0, t0 + std::chrono::milliseconds(4900)), 4);
  EXPECT_EQ(GameUIManager::LoadSeconds(t0, t0 + std::chrono::milliseconds(999)), 0);
  EXPECT_EQ(GameUIManager::LoadSeconds(t0, t0 + std::chrono::seconds(5)), 5);
}

TEST(StartupTime, TheStartReportsItsSecondsAndWhetherItIsTheFirst) {
  Shell g;
  ASSERT_TRUE(g.atMainScreen());
  auto it = std::find_if(g.events.begin(), g.events.end(), [](auto& e) { return e.first == "loadgame"; });
  ASSERT_NE(it, g.events.end());
  EXPECT_EQ(std::get<bool>(it->second.at("is_first_time")), true);
  EXPECT_EQ(std::get<int>(it->second.at("in_seconds")), 0) << "a headless start is quick";
}

// The update prompt comes 0.75 s after the main screen has finished showing, and only then.
TEST(StartupAfterShow, UpdatePromptOnAnOlderVersion) {
  Shell g;
  g.h.frames(1);
  // Set before the main screen has shown, because the versions are compared after that. One above
  // the current version is enough to bring up the prompt.
  DataManager::GameConfig()->suggestUpdateVersion = DataManager::UserData()->versionCurrent + 1;
  double shownAt = -1, promptAt = -1;
  g.main().OnStatusChanged.add([&](UIAnimStatus s) {
    // Only the first time counts, so a later return of the main screen cannot move the starting
    // point.
    if (s == UIAnimStatus::IsShow && shownAt < 0) shownAt = Time::realtimeSinceStartup;
  });
  ASSERT_TRUE(g.runUntil([&] {
    // The condition doubles as a probe while it is polled: the first moment the dialog is no
    // longer hidden is when it starts to open. Measuring at IsShow would add the opening animation
    // to the 0.75 s. The tolerance is two frames at 60 per second.
    if (promptAt < 0 && PopupMes::Status() != UIAnimStatus::IsHide) promptAt = Time::realtimeSinceStartup;
    return PopupMes::Status() == UIAnimStatus::IsShow;
  }, 5));
  EXPECT_NEAR(promptAt - shownAt, 0.75, 2.0 / 60);
  EXPECT_EQ(g.dialog(), (std::vector<std::string>{"New version avaiable!",
                                                  "We are trying to improve the game quality by updating it "
                                                  "regularly.\nPlease update new version for the best experience!",
                                                  "Update", "Later"}));
  EXPECT_EQ(g.count("open_suggestupdateversion"), 1);
  EXPECT_EQ(g.count("open_organic"), 0) << "no notification actions with the prompt";
  app::SelfPlay::tapButton(PopupMes::instance()->cancelButton.get());
  ASSERT_TRUE(g.runUntil([&] { return PopupMes::Status() == UIAnimStatus::IsHide; }, 2));
  EXPECT_EQ(g.count("open_suggestupdateversion_later"), 1);
}

TEST(StartupAfterShow, SameVersionRunsTheNotificationActions) {
  Shell g;
  g.h.frames(1);
  DataManager::GameConfig()->suggestUpdateVersion = DataManager::UserData()->versionCurrent;
  ASSERT_TRUE(g.atMainScreen());
  ASSERT_TRUE(g.runUntil([&] { return g.count("open_organic") == 1; }, 2));
  EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
}

TEST(StartupMends, ALevelStartedBeforeTheCheckIsNotSentBackToTheMenu) {
  Shell g;
  ASSERT_TRUE(g.atMainScreen());
  ASSERT_TRUE(g.tapPlay());  // within the 0.75 s
  g.h.runFor(1.5f);
  // The check still runs and reports how the app was opened; it just must not pull the player out
  // of the level.
  EXPECT_EQ(g.count("open_organic"), 1);
  EXPECT_NE(g.state(), GameState::Idle);
}

TEST(StartupMends, NoRecordAfterTheWaitPlaysOnInMemoryAndLeavesTheSaveFile) {
  test::Harness h(Shell::options());
  app::resetStatics();
  // A save file on disk, but no data manager in the scene to read it.
  std::filesystem::path file = FileExtend::FileNameToPath("GameData.gd");
  std::filesystem::create_directories(file.parent_path());
  { std::ofstream(file) << "kept"; }
  h.scene().create("GameStateManager").addComponent<GameStateManager>();
  h.scene().create("Shell").addComponent<GameUIManager>();
  ASSERT_TRUE(h.runUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 10));
  ASSERT_TRUE(DataManager::gameData) << "a fresh record in memory";
  EXPECT_TRUE(DataManager::inMemoryOnly);
  EXPECT_FALSE(DataManager::UserData()->ABTesting().empty());
  DataManager::Save(true);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "kept");
}

TEST(StartupMends, AStandInRecordIsNeverSavedEvenWithADataManager) {
  Shell g;
  ASSERT_TRUE(g.atMainScreen());
  // A normal save first, so that the file exists and has a write time to compare with.
  DataManager::Save(false);
  std::filesystem::path file = FileExtend::FileNameToPath("GameData.gd");
  auto before = std::filesystem::last_write_time(file);
  DataManager::inMemoryOnly = true;
  g.h.runFor(0.1f);
  DataManager::Save(false);
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
}

TEST(StartupMends, ALevelStartedBeforeTheStartUpEndsIsLeftToRun) {
  Shell g;
  g.h.frames(2);
  // The start-up is still running and would normally end by going to Idle. It has to notice that
  // the state has moved on and leave it, yet still send its load time.
  GameStateManager::Init();  // as a script could, while the splash still covers the screen
  g.h.runFor(2);
  EXPECT_EQ(std::count(g.states.begin(), g.states.end(), GameState::Idle), 0);
  EXPECT_NE(g.state(), GameState::Idle);
  EXPECT_EQ(g.count("loadgame"), 1) << "the start still reports its time";
}
