// The data manager on a real data folder: first start, sessions across restarts, the save stamp,
// pause and quit saves, unreadable files kept aside, and the cloud merge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "app/hooks_wiring.hpp"
#include "data/data_manager.hpp"
#include "data/hooks.hpp"
#include "data/storage/save_file.hpp"
#include "data/util/date_time_converter.hpp"
#include "engine/platform/clock.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// Plays the data manager through whole runs of the game on a temporary folder. A GameRun starts a
// headless engine at a chosen clock time, adds a manager with small hand-made catalogues and steps
// one frame; destroying it quits the engine, which writes the save, so a second GameRun on the
// same folder acts as a restart. The manager's state and hooks are static, so a run clears them at
// both ends, and two runs must not be alive at once. Tests change the record or the clock between
// these steps and then check the record, the log and the folder.
std::shared_ptr<StageDatas> makeStages() {
  auto s = std::make_shared<StageDatas>();
  for (int i = 0; i < 3; ++i) {
    auto st = std::make_shared<StageData>();
    st->id = "stage" + std::to_string(i);
    st->name = st->id;
    st->index = i;
    // Index 0 alone starts unlocked, so the unlocked count begins at 1 and a stage 1 found open
    // after a restart must have come from the save.
    st->isUnlocked = i == 0;
    s->list->push_back(st);
  }
  return s;
}
std::shared_ptr<SkinDatas> makeSkins() {
  auto s = std::make_shared<SkinDatas>();
  for (const char* id : {"apple", "orange", "lemon"}) {
    auto k = std::make_shared<SkinData>();
    k->id = id;
    k->name = id;
    // The id is a plain char pointer here; wrapping it in a string compares the text instead of
    // the addresses.
    k->isUnlocked = std::string(id) == "apple";
    s->list->push_back(k);
  }
  return s;
}

// One run of the game on a data folder: a headless engine with a data manager at a given time.
struct GameRun {
  std::unique_ptr<test::Harness> h;
  DataManager* dm = nullptr;
  GameRun(const std::filesystem::path& dir, const std::string& clock, bool load = true) {
    // Statics outlive an engine, so what an earlier run left is cleared before the new manager
    // exists. BundleVersion is filled after resetHooks, which would otherwise take the 7 away
    // again.
    DataManager::ResetStatics();
    app::resetHooks();
    DataHooks::BundleVersion.fill([] { return 7; });
    EngineOptions o;
    o.dataDir = dir;
    o.clock = clock;
    h = std::make_unique<test::Harness>(o);
    dm = &h->scene().create("DataManager").addComponentWith<DataManager>([&](DataManager& d) {
      d.configData = std::make_shared<ConfigData>();
      d.stageDatas = makeStages();
      d.skinDatas = makeSkins();
      d.weaponDatas = std::make_shared<WeaponDatas>();
      d.cocktailDatas = std::make_shared<CocktailDatas>();
      d.loadOnStart = load;
    });
    // This frame lets the manager start. With load left true, the record is in place when the
    // constructor returns, and tests call user() straight away.
    h->frames(1);
  }
  // Dereferences without a check, so a record must be loaded first. It asks the manager again on
  // each call, because a load or a cloud merge may put another record in place.
  UserData& user() { return *DataManager::UserData(); }
  // The engine goes first because its quit save still needs the record held in the statics;
  // clearing them earlier would leave nothing to write.
  ~GameRun() {
    h.reset();
    DataManager::ResetStatics();
    app::resetHooks();
  }
};

}  // namespace

TEST(DataManagerLoad, FirstStartMakesANewRecordThatSurvivesARestart) {
  test::TempDir dir;
  {
    LogCapture logs;
    // Passing false holds the load back so that a listener can be added before Load is called by
    // hand. With true, the event would have passed before the constructor returned and the count
    // would stay 0.
    GameRun r(dir.path, "2030-01-01T12:00:00", false);
    int loaded = 0;
    DataManager::OnLoaded.add([&](auto) { ++loaded; });
    DataManager::Load();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(DataManager::IsFirstTime);
    EXPECT_EQ(r.user().session, 1);
    EXPECT_EQ(r.user().totalTimePlay, 1);
    EXPECT_EQ(r.user().versionInstall, 7) << "a new record knows its version";
    EXPECT_EQ(r.user().versionCurrent, 7);
    EXPECT_EQ(r.user().FistTimeOpen(), DateTimeConverter::Make(2030, 1, 1, 12));
    EXPECT_TRUE(logs.contains("CreateData in "));
    // Nothing here calls Save, so the write on quit has to carry these changes. The stage flag is
    // set on the catalogue entry, which the next run builds again as locked.
    r.user().level = 3;
    r.user().setTotalCoin(250);
    DataManager::StageDatas()->list->at(1)->isUnlocked = true;
  }  // quitting saves
  ASSERT_TRUE(std::filesystem::exists(dir.path / "GameData.gd"));
  {
    LogCapture logs;
    GameRun r(dir.path, "2030-01-01T12:05:00");
    EXPECT_FALSE(DataManager::IsFirstTime);
    EXPECT_TRUE(logs.contains("LoadData in "));
    EXPECT_EQ(r.user().level, 3);
    EXPECT_EQ(r.user().totalCoin(), 250);
    EXPECT_EQ(r.user().session, 1) << "five minutes later is the same session";
    EXPECT_TRUE(DataManager::StageDatas()->list->at(1)->isUnlocked);
  }
  {
    // Whether the stamp dates from the 12:00 or the 12:05 run, at least 900 s have passed at
    // 12:20. At 12:05 it was 300 s after the first run, under the limit.
    GameRun r(dir.path, "2030-01-01T12:20:00");
    EXPECT_EQ(r.user().session, 2) << "600 s or more after the stamp is a new session";
  }
}

TEST(DataManagerLoad, SavedValuesAreRepairedOnLoad) {
  test::TempDir dir;
  {
    GameRun r(dir.path, "2030-01-01T12:00:00");
    // Level 0 comes back as 1, and an install version of 0 becomes the running version, 7. The
    // current version is not broken, just old: 1 is replaced by 7 because a newer build opened the
    // save.
    r.user().level = 0;
    r.user().versionInstall = 0;
    r.user().versionCurrent = 1;
  }
  GameRun r(dir.path, "2030-01-01T12:01:00");
  EXPECT_EQ(r.user().level, 1);
  EXPECT_EQ(r.user().versionInstall, 7);
  EXPECT_EQ(r.user().versionCurrent, 7);
}

TEST(DataManagerSave, StampMovesOnlyAfterTenMinutes) {
  test::TempDir dir;
  GameRun r(dir.path, "2030-01-01T12:00:00");
  auto stamp0 = r.user().LastTimeUpdate();
  DataManager::Save(false);
  auto stamp1 = r.user().LastTimeUpdate();
  EXPECT_NE(stamp0, stamp1) << "the 1999 default is long past";
  // The wait counts from the stamp, not from the last save. At 540 s the stamp stays; two minutes
  // later it is 660 s old and moves, although a save was made only 120 s before.
  WallClock::advance(9 * 60);
  DataManager::Save(false);
  EXPECT_EQ(r.user().LastTimeUpdate(), stamp1);
  WallClock::advance(2 * 60);
  DataManager::Save(false);
  EXPECT_GT(r.user().LastTimeUpdate(), stamp1);
}

TEST(DataManagerSave, PauseSavesUnlessBusyAndCloudFailureIsReported) {
  test::TempDir dir;
  GameRun r(dir.path, "2030-01-01T12:00:00");
  auto path = dir.path / "GameData.gd";
  // The start may already have written a save, so it is removed; a file found later must come from
  // the pause.
  std::filesystem::remove(path);
  bool busy = true;
  DataHooks::IsBusy.fill([&] { return busy; });
  r.h->engine().sendPause(true);
  r.h->frames(1);
  EXPECT_FALSE(std::filesystem::exists(path)) << "busy: the game service's own screen paused us";
  // Resuming before the second pause makes that pause a new change of state, not a repeat of the
  // first.
  r.h->engine().sendPause(false);
  r.h->frames(1);
  busy = false;
  r.h->engine().sendPause(true);
  r.h->frames(1);
  EXPECT_TRUE(std::filesystem::exists(path));
  // The callback refers to the local busy, which is destroyed before r; it must not be there when
  // r quits.
  DataHooks::IsBusy.clear();

  LogCapture logs;
  DataManager::Save(true);  // nobody signed in: the cloud copy fails at once
  EXPECT_FALSE(logs.contains("SaveCloud Done!"));
  EXPECT_TRUE(logs.contains("SaveCloud Failed"));
  int sent = 0;
  // Calling done(1) inside the hook reports success at once, so the "Done!" line is in the log
  // when Save returns and no frame has to run.
  DataHooks::SaveCloud.fill([&](const GameData&, std::function<void(int)> done) {
    ++sent;
    done(1);
  });
  logs.clear();
  DataManager::Save(true);
  EXPECT_EQ(sent, 1);
  EXPECT_TRUE(logs.contains("SaveCloud Done!"));
}

TEST(DataManagerLoad, UnreadableFileIsKeptAsideAndAFreshRecordStarts) {
  test::TempDir dir;
  {
    // The inner block closes the stream, so the text is on disk before the game opens the file.
    std::ofstream bad(dir.path / "GameData.gd", std::ios::binary);
    bad << "this is not a save file";
  }
  LogCapture logs;
  GameRun r(dir.path, "2030-01-01T12:00:00");
  EXPECT_TRUE(DataManager::IsFirstTime);
  EXPECT_TRUE(logs.contains("[LoadData]: Exception: GameData"));
  EXPECT_TRUE(logs.contains("kept as GameData.gd.unreadable-1"));
  std::ifstream kept(dir.path / "GameData.gd.unreadable-1");
  std::string text((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(text, "this is not a save file");
}

// A save that cannot be opened may be whole: the game plays on with a record in memory and leaves
// the path alone. Root reads any file, so a folder in the save's place stands in for it there.
TEST(DataManagerLoad, ASaveThatCannotBeOpenedIsLeftAloneAndPlayGoesOnInMemory) {
  struct Case {
    const char* name;
    bool needsNonRoot;
    // The two callbacks are a pair: unblock must put back exactly the save that block hid, since
    // the last run of the case reads it.
    std::function<void(const std::filesystem::path&)> block, unblock;
  };
  namespace fs = std::filesystem;
  const Case cases[] = {
      {"a folder in its place", false,
       [](const fs::path& p) {
         fs::rename(p, p.string() + ".real");
         fs::create_directories(p / "inside");
       },
       [](const fs::path& p) {
         fs::remove_all(p);
         fs::rename(p.string() + ".real", p);
       }},
      {"no permission to read it", true, [](const fs::path& p) { fs::permissions(p, fs::perms::none); },
       [](const fs::path& p) { fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && ::geteuid() == 0) continue;
    test::TempDir dir;
    const fs::path save = dir.path / "GameData.gd";
    {
      GameRun r(dir.path, "2030-01-01T12:00:00");
      r.user().level = 5;
      r.user().setTotalCoin(321);
    }
    c.block(save);
    {
      LogCapture logs;
      GameRun r(dir.path, "2030-01-01T13:00:00");
      int sent = 0;
      DataHooks::SaveCloud.fill([&](const GameData&, std::function<void(int)> done) {
        ++sent;
        done(1);
      });
      ASSERT_TRUE(DataManager::gameData);
      EXPECT_TRUE(DataManager::inMemoryOnly);
      EXPECT_FALSE(DataManager::IsFirstTime) << "a save that could not be opened is no first start";
      EXPECT_TRUE(logs.contains("[LoadData]: Exception: GameData"));
      EXPECT_TRUE(logs.contains("[LoadData] The save file could not be opened: playing on with a record in memory"));
      EXPECT_FALSE(logs.contains("unreadable save file was kept as"));
      // Level 2 differs from the saved 5, so a write that got through could show in the last run.
      // Pausing, an explicit save with the cloud copy and quitting are tried in turn.
      r.user().level = 2;  // play on
      r.h->engine().sendPause(true);
      r.h->frames(1);
      DataManager::Save(true);
      EXPECT_EQ(sent, 0) << "nothing goes to the cloud";
    }  // quitting does not write either
    // A file with unreadable content is moved aside under this name; one that could not be opened
    // must not be. The ".real" copy made by the first case does not match the fragment.
    for (const auto& e : fs::directory_iterator(dir.path))
      EXPECT_EQ(e.path().filename().string().find("GameData.gd.unreadable"), std::string::npos) << e.path();
    c.unblock(save);
    GameRun r(dir.path, "2030-01-01T14:00:00");
    EXPECT_FALSE(DataManager::inMemoryOnly);
    EXPECT_EQ(r.user().level, 5) << "the progress that could not be read is still there";
    EXPECT_EQ(r.user().totalCoin(), 321);
  }
}

TEST(DataManagerCloud, MergeByPlayTimeKeepsThisDevicesGroupAndDates) {
  test::TempDir dir;
  GameRun r(dir.path, "2030-01-01T12:00:00");
  std::string group = r.user().ABTesting();
  auto firstOpen = r.user().FistTimeOpen();
  r.user().totalTimePlay = 100;
  DataManager::StageDatas()->list->at(0)->isUnlocked = true;

  LogCapture logs;
  int loaded = 0;
  DataManager::OnLoaded.add([&](auto) { ++loaded; });
  auto cloud = std::make_shared<GameData>();
  cloud->user->totalTimePlay = 100;
  cloud->user->level = 9;
  // Calling the hook directly stands for a cloud copy arriving. With play times of 100 and 100 the
  // cloud is not ahead, so level 9 is not taken; at 101 it is.
  DataHooks::CloudLoaded(cloud);
  EXPECT_TRUE(logs.contains("GoogleGameServices_OnLoaded May be update To Cloud"));
  EXPECT_EQ(r.user().level, 1);

  cloud->user->totalTimePlay = 101;
  auto skin = std::make_shared<ItemSave>();
  skin->id = "lemon";
  skin->isUnlocked = true;
  cloud->skins->add(skin);
  auto stage = std::make_shared<StageData>();
  stage->id = "stage0";
  stage->isUnlocked = false;  // the cloud does not lock what this device unlocked
  cloud->stages->add(stage);
  DataHooks::CloudLoaded(cloud);
  EXPECT_TRUE(logs.contains("GoogleGameServices_OnLoaded Convert To Client Done"));
  EXPECT_EQ(DataManager::UserData()->level, 9);
  EXPECT_EQ(DataManager::UserData()->ABTesting(), group);
  EXPECT_EQ(DataManager::UserData()->FistTimeOpen(), firstOpen);
  EXPECT_TRUE(DataManager::SkinDatas()->GetById("lemon")->isUnlocked);
  EXPECT_TRUE(DataManager::StageDatas()->GetById("stage0")->isUnlocked);
  EXPECT_EQ(loaded, 1);

  auto empty = std::make_shared<GameData>();
  // A copy without a user has no play time to compare, so it has to be turned away before the
  // merge looks at it.
  empty->user = nullptr;
  logs.clear();
  DataHooks::CloudLoaded(empty);
  EXPECT_TRUE(logs.lines().empty()) << "a cloud copy without a player is ignored silently";
}

TEST(DataManagerTotals, StarSumAndUnlockedStages) {
  test::TempDir dir;
  GameRun r(dir.path, "2030-01-01T12:00:00");
  EXPECT_EQ(r.user().totalStar(), 0);
  // The order matters: the first sum, 0, is not kept, so the next call adds up again and finds 2.
  // That one is kept, and the 3 stars added later do not make it 5. The unlocked count below is
  // taken afresh and follows the change from 1 to 2.
  DataManager::StageDatas()->list->at(2)->star = 2;
  EXPECT_EQ(r.user().totalStar(), 2);
  DataManager::StageDatas()->list->at(1)->star = 3;
  EXPECT_EQ(r.user().totalStar(), 2) << "the first sum found is stored in the record";
  EXPECT_EQ(r.user().totalStarEarn, 0);
  EXPECT_EQ(r.user().totalStageUnlocked(), 1);
  DataManager::StageDatas()->list->at(1)->isUnlocked = true;
  EXPECT_EQ(r.user().totalStageUnlocked(), 2);
}

TEST(DataManagerLoad, WithoutAManagerLoadThrowsAndTheRestDoesNothing) {
  // An earlier test could have left a manager behind in the statics. Without one, Load has nothing
  // to work through and throws, while Save returns quietly and the accessors give null.
  DataManager::ResetStatics();
  test::Harness h;
  EXPECT_THROW(DataManager::Load(), std::runtime_error);
  DataManager::Save(true);
  EXPECT_EQ(DataManager::StageDatas(), nullptr);
  EXPECT_EQ(DataManager::UserData(), nullptr);
}
