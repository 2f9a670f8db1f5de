// The real scene played headless on the simulated clock: self-play through levels with the save
// file on disk, a miss and its slow road to game over, scoring, and the mends of the session.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/scene/build_scene.hpp"
#include "app/scene/self_play.hpp"
#include "data/catalog_assets.hpp"
#include "data/data_manager.hpp"
#include "data/hooks.hpp"
#include "data/storage/game_data_json.hpp"
#include "data/storage/save_file.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/image.hpp"
#include "gameplay/game_manager.hpp"
#include "gameplay/game_statistics.hpp"
#include "screens/game_ui_manager.hpp"
#include "screens/ui_in_game.hpp"
#include "tests/support/harness.hpp"
#include "ui/ui_manager.hpp"

using namespace eng;

namespace {

struct Game {
  test::Harness h;
  std::vector<std::pair<GameState, double>> states;  // with the real time each began
  explicit Game(app::SceneOptions o = {}, std::filesystem::path dir = {}) : h(options(dir, o.seed ? o.seed : 3)) {
    app::resetStatics();
    app::buildScene(h.engine(), o);
    GameStateManager::OnStateChanged.add([this](GameState c, GameState) { states.push_back({c, Time::realtimeSinceStartup}); });
  }
  static EngineOptions options(const std::filesystem::path& dir, uint32_t seed) {
    EngineOptions o;
    o.seed = seed;
    o.clock = "2030-01-01T12:00:00";
    o.dataDir = dir;
    return o;
  }
  int count(GameState s) const {
    return static_cast<int>(std::count_if(states.begin(), states.end(), [s](auto& p) { return p.first == s; }));
  }
  double firstTime(GameState s) const {
    for (auto& [st, t] : states)
      if (st == s) return t;
    return -1;
  }
  bool runUntilState(GameState s, float seconds) {
    return h.runUntil([&] { return GameStateManager::CurrentState() == s; }, seconds);
  }
  GameManager& gm() { return *GameManager::instance(); }
  FruitManager& fruits() { return *gm().fruitManager; }
};

app::SceneOptions selfPlay(float miss = 0, uint32_t seed = 3) {
  app::SceneOptions o;
  o.autoplay = true;
  o.missChance = miss;
  o.seed = seed;
  return o;
}

// A copy of the packaged assets with one data file's text replaced, in use while this lives.
struct AssetsWith {
  test::TempDir dir{"assets"};
  std::optional<std::string> before;
  AssetsWith(const std::string& dataFile, const std::string& text) {
    if (const char* env = std::getenv("SB_ASSETS")) before = env;
    std::filesystem::copy(Paths::assetsFolder(), dir.path, std::filesystem::copy_options::recursive);
    std::ofstream(dir.path / "data" / dataFile, std::ios::binary | std::ios::trunc) << text;
    ::setenv("SB_ASSETS", dir.path.c_str(), 1);
  }
  ~AssetsWith() {
    if (before)
      ::setenv("SB_ASSETS", before->c_str(), 1);
    else
      ::unsetenv("SB_ASSETS");
  }
};

// The save file's item lists in their JSON form.
nlohmann::json savedLists() {
  auto saved = FileExtend::LoadData<GameData>("GameData");
  if (!saved) return nullptr;
  auto all = nlohmann::json::parse(ToJson(*saved));
  return {{"stages", all["stages"]}, {"skins", all["skins"]}, {"weapons", all["weapons"]}, {"cocktails", all["cocktails"]}};
}

}  // namespace

TEST(Playfield, SelfPlayCompletesLevelsAndTheSaveFileKeepsThem) {
  test::TempDir dir;
  int coins = 0;
  {
    Game g(selfPlay(), dir.path);
    ASSERT_TRUE(g.h.runUntil([&] { return g.count(GameState::Complete) >= 2; }, 240));
    EXPECT_EQ(g.count(GameState::GameOver), 0);
    EXPECT_GE(DataManager::UserData()->level, 3);
    EXPECT_GT(DataManager::UserData()->totalCoin(), 0) << "cocktails pay coins";
    EXPECT_GT(GameStatistics::Score(), 0);
    EXPECT_TRUE(g.fruits().screenshotTaken()) << "the level's picture for the result screen";
    // Pops and shakes come back to rest however many overlap.
    g.h.runFor(3);
    Transform& blender = g.h.scene().find("Blender")->transform();
    EXPECT_NEAR(blender.localScale.x, 0.62f, 0.02f);
    EXPECT_NEAR(blender.find("Shaker")->localPosition.x, 0, 0.02f);
    coins = DataManager::UserData()->totalCoin();
    EXPECT_TRUE(UIManager::screenshotTexture) << "taken, not saved";
  }  // quitting writes the file
  auto saved = FileExtend::LoadData<GameData>("GameData");
  ASSERT_TRUE(saved);
  EXPECT_GE(saved->user->level, 3);
  EXPECT_EQ(saved->user->totalCoin(), coins);
}

TEST(Playfield, AMissSlowsDownAndEndsTheRun1_75sLater) {
  Game g(selfPlay(1.f));  // every throw aims at a gap
  ASSERT_TRUE(g.runUntilState(GameState::GameOver, 60));
  double miss = g.firstTime(GameState::WaitGameOver);
  double over = g.firstTime(GameState::GameOver);
  EXPECT_NEAR(over - miss, 1.75, 2.0 / 60);
  EXPECT_EQ(g.count(GameState::Complete), 0);
  EXPECT_FLOAT_EQ(Time::timeScale, 1) << "the slow motion has run out";
}

TEST(Playfield, HitsScoreByTheirNumberInTheThrowAndTheLevel) {
  Game g;
  g.h.frames(2);
  struct Case {
    int level;
    int expected;
  };
  for (auto c : {Case{1, 1 + 2 + 3}, Case{3, 3 + 4 + 5}}) {
    GameManager::SetCurrentLevel(c.level);
    GameStatistics::SetScore(0);
    for (int n = 1; n <= 3; ++n) g.gm().weaponManager->OnHit(n, Vec3{0, 1, 0});
    EXPECT_EQ(GameStatistics::Score(), c.expected) << "level " << c.level;
  }
}

TEST(PlayfieldMends, LevelFollowsTheSaveRecordAfterACloudMerge) {
  Game g;
  g.h.frames(2);
  EXPECT_EQ(GameManager::CurrentLevel(), 1);
  GameManager::SetCurrentLevel(7);
  auto cloud = std::make_shared<GameData>();
  cloud->user->level = 12;
  cloud->user->totalTimePlay = DataManager::UserData()->totalTimePlay + 100;
  DataHooks::CloudLoaded(cloud);
  EXPECT_EQ(GameManager::CurrentLevel(), 12) << "not the cached 7";
}

TEST(PlayfieldMends, DestroyStopsARunningSpawnWithoutItsCompletion) {
  Game g;
  g.h.frames(2);
  bool done = false;
  g.fruits().Init([&] { done = true; });
  EXPECT_TRUE(g.fruits().initializing);
  g.fruits().Destroy();
  g.h.runFor(2);
  EXPECT_FALSE(done);
  EXPECT_FALSE(g.fruits().initializing);
  EXPECT_TRUE(g.fruits().spawnList.empty());
  g.fruits().Init([&] { done = true; });  // a new spawn is not refused
  g.h.runFor(2);
  EXPECT_TRUE(done);
}

TEST(PlayfieldMends, SkinIndexStaysInsideTheUnlockedList) {
  Game g;
  g.h.frames(2);
  auto* skins = DataManager::SkinDatas();
  for (size_t i = 1; i < skins->list->size(); ++i) (*skins->list)[i]->isUnlocked = false;
  for (int i = 0; i < 6; ++i) {
    auto step = g.fruits().CreateStep(false);
    for (auto& s : step.fruits) EXPECT_EQ(s->id, "apple");
  }
  (*skins->list)[0]->isUnlocked = false;
  auto empty = g.fruits().CreateStep(false);
  EXPECT_TRUE(empty.fruits.empty()) << "no skin: no fruits, no crash";
}

TEST(PlayfieldMends, FruitsReportTheIdOfTheSkinThatMadeThemNotTheirTemplatesName) {
  Game g;
  ASSERT_TRUE(g.runUntilState(GameState::Idle, 10)) << "the start-up has reached the main screen";
  auto* skins = DataManager::SkinDatas();
  for (size_t i = 1; i < skins->list->size(); ++i) (*skins->list)[i]->isUnlocked = false;
  auto& skin = *(*skins->list)[0];
  ASSERT_EQ(skin.fruitScriptName, "apple");
  skin.id = "green_apple";
  DataManager::Load();  // a loaded record writes the skins' ids into their templates
  g.h.frames(2);
  GameStateManager::Init();
  ASSERT_TRUE(g.h.runUntil([&] { return !g.fruits().initializing && !g.fruits().spawnList.empty(); }, 5));
  for (auto& f : g.fruits().spawnList) {
    EXPECT_EQ(f->gameObject().name, "Fruit apple") << "the template's art";
    EXPECT_EQ(TextOr(f->id, ""), "green_apple");
  }
}

TEST(PlayfieldMends, LateSliceAfterTheMissChangesNothing) {
  Game g(selfPlay(1.f));
  ASSERT_TRUE(g.runUntilState(GameState::WaitGameOver, 60));
  int steps = g.fruits().currentStep;
  FruitManager::totalFruit = 0;  // as if the last fruit were cut by a weapon still in the air
  g.gm().FruitManager_OnFruitSliced(nullptr);
  g.gm().FruitManager_OnLevelStepCompleted();
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
  ASSERT_TRUE(g.runUntilState(GameState::GameOver, 5));
  g.h.runFor(1);  // less than self-play waits before restarting
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::GameOver);
  EXPECT_EQ(g.fruits().currentStep, steps);
}

TEST(PlayfieldMends, NoThrowBeforeTheStepsFruitsAreInPlace) {
  Game g;
  g.h.frames(2);
  GameStateManager::Init();
  g.h.frames(3);  // spawning
  ASSERT_TRUE(g.fruits().initializing);
  GameStateManager::Play();  // e.g. a resume while the next step spawns
  WeaponScript* waiting = WeaponManager::CurrentWeapon();
  g.h.engine().tap({270, 430});
  g.h.frames(60);
  EXPECT_EQ(WeaponManager::CurrentWeapon(), waiting) << "a throw would have brought a new weapon";
  EXPECT_NE(GameStateManager::CurrentState(), GameState::WaitGameOver);
}

namespace {
// The player's pause press: a tap where the HUD's pause button sits (shown or not), and the verb
// that scene events may call.
void pressPause() {
  UIInGame* hud = GameUIManager::instance()->inGameScreen.get();
  Vec3 c[4];
  rectOf(*hud->pauseButton)->worldCorners(c);
  Engine::instance()->tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  GameStateManager::Pause();
}

bool lastBlend(Game& g) {
  return GameStateManager::CurrentState() == GameState::WaitComplete &&
         g.fruits().currentStep >= static_cast<int>(g.fruits().stepLevels.size());
}
}  // namespace

TEST(PauseMends, APauseInPlayHoldsTheGameAndResumesIntoPlay) {
  Game g(selfPlay());
  ASSERT_TRUE(g.runUntilState(GameState::Play, 30));
  g.h.frames(30);
  pressPause();
  ASSERT_TRUE(g.runUntilState(GameState::Pause, 1));
  g.h.runFor(0.5f);
  EXPECT_FLOAT_EQ(Time::timeScale, 0);
  GameStateManager::Play();  // resume
  g.h.runFor(0.5f);
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
}

// A press half a second into the miss's slow motion, or into the last blend, changes nothing:
// the same run without the press ends at the same moment.
TEST(PauseMends, APressWhileTheRunEndsLeavesItsEndOnTime) {
  struct Case {
    const char* name;
    float miss;
    GameState end;
  };
  for (Case c : {Case{"miss", 1.f, GameState::GameOver}, Case{"last blend", 0.f, GameState::Complete}}) {
    double took[2] = {};
    for (int press = 0; press < 2; ++press) {
      Game g(selfPlay(c.miss));
      ASSERT_TRUE(g.h.runUntil([&] {
        return c.end == GameState::GameOver ? GameStateManager::CurrentState() == GameState::WaitGameOver : lastBlend(g);
      }, 120)) << c.name;
      double from = Time::realtimeSinceStartup;
      int pauses = g.count(GameState::Pause);
      EXPECT_FALSE(GameUIManager::instance()->inGameScreen->pauseButton->gameObject().activeSelf()) << c.name;
      g.h.runFor(0.5f);
      if (press) pressPause();
      ASSERT_TRUE(g.runUntilState(c.end, 6)) << c.name << (press ? " pressed" : "");
      took[press] = Time::realtimeSinceStartup - from;
      EXPECT_EQ(g.count(GameState::Pause), pauses) << c.name << ": no pause while the run ends";
    }
    EXPECT_NEAR(took[1], took[0], 1.5 / 60) << c.name;
  }
}

TEST(PlayfieldMends, AnUnpresentedCocktailIsDestroyed) {
  Game g(selfPlay());
  ASSERT_TRUE(g.runUntilState(GameState::Play, 30));
  ASSERT_TRUE(g.gm().cocktailManager->cocktailTemp);
  Ref<CocktailScript> made = g.gm().cocktailManager->cocktailTemp;
  GameStateManager::Restart();  // the step never reaches its blend
  g.h.frames(2);
  EXPECT_FALSE(made);
}

TEST(Playfield, AFrameMidLevelShowsFruitsWeaponBlenderAndScore) {
  Game g(selfPlay());
  ASSERT_TRUE(g.h.runUntil([&] { return GameStatistics::Process() >= 8 && !g.fruits().spawnList.empty(); }, 60));
  test::TempDir dir;
  auto png = dir.path / "mid.png";
  ASSERT_TRUE(g.h.engine().capture(png));
  auto img = readPng(png);
  ASSERT_TRUE(img);
  // The blender's lower layers hold the colours of the fruits that arrived.
  Rgba8 layer = img->at(270, 880);
  Rgba8 bg = img->at(20, 880);
  EXPECT_NE(layer.r * 65536 + layer.g * 256 + layer.b, bg.r * 65536 + bg.g * 256 + bg.b);
  // Something is drawn on the shape's ring where fruits sit.
  int different = 0;
  Rgba8 sky = img->at(20, 300);
  for (int y = 200; y < 520; y += 8)
    for (int x = 100; x < 440; x += 8) {
      Rgba8 p = img->at(x, y);
      different += std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 90;
    }
  EXPECT_GT(different, 40);
}

// A catalogue that does not load, or loads with no items, must not cost the player the saved
// state of its items: the lists come back whole once the real catalogue is there again.
TEST(PlayfieldMends, ABrokenCatalogueLeavesTheSavedListsAsTheyWere) {
  test::TempDir played;
  {
    Game g(selfPlay(), played.path);
    ASSERT_TRUE(g.h.runUntil([&] { return g.count(GameState::Complete) >= 1; }, 240));
    // And a few things bought along the way.
    for (int i = 1; i <= 3; ++i) {
      DataManager::SkinDatas()->list->at(i)->isUnlocked = true;
      DataManager::WeaponDatas()->list->at(i)->isUnlocked = true;
      DataManager::WeaponDatas()->list->at(i)->count = 10 * i;
      DataManager::CocktailDatas()->list->at(i)->isUnlocked = true;
    }
  }
  const auto saveFile = played.path / "GameData.gd";
  Paths::setDataFolder(played.path);
  const nlohmann::json before = savedLists();
  for (const char* list : {"stages", "skins", "weapons", "cocktails"}) ASSERT_FALSE(before[list].empty()) << list;

  struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> text;
  };
  const Damage damages[] = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"truncated", [](const std::string& real) { return real.substr(0, real.size() / 2); }},
      {"no items", [](const std::string&) { return std::string(R"({"list": []})"); }},
  };
  for (const char* catalogue : {"stages", "skins", "weapons", "cocktails"}) {
    const std::string file = std::string(catalogue) + ".json";
    const std::string real = *readTextFile(catalog_assets::DataFile(catalogue));
    for (const auto& damage : damages) {
      SCOPED_TRACE(file + " " + damage.name);
      test::TempDir dir;
      std::filesystem::copy_file(saveFile, dir.path / "GameData.gd");
      {
        AssetsWith broken(file, damage.text(real));
        Game g({}, dir.path);
        ASSERT_TRUE(g.runUntilState(GameState::Idle, 30));
      }  // quitting writes the file
      Paths::setDataFolder(dir.path);
      EXPECT_EQ(savedLists(), before) << "after the start with the broken catalogue";
      {
        Game g({}, dir.path);
        ASSERT_TRUE(g.runUntilState(GameState::Idle, 30));
      }
      Paths::setDataFolder(dir.path);
      EXPECT_EQ(savedLists(), before) << "after the next start with the real catalogue";
    }
  }
  Paths::setDataFolder({});
}

// A save at the top of every count and of the money keeps it there through a played level.
TEST(PlayfieldMends, MoneyAndCountersAtTheTopOfTheirRangeStayThereThroughALevel) {
  constexpr int32_t kInt = std::numeric_limits<int32_t>::max();
  constexpr int64_t kLong = std::numeric_limits<int64_t>::max();
  test::TempDir dir;
  std::string stageId;
  std::set<std::string> full;  // the skins and cocktails whose count is at the top
  {
    Game g({}, dir.path);
    ASSERT_TRUE(g.runUntilState(GameState::Idle, 30));
    auto& u = *DataManager::UserData();
    u.setTotalCoin(kInt);
    u.totalPlay = kLong;
    u.totalTimePlay = kLong;
    auto stage = DataManager::CurrentStage();
    stageId = *stage->id;
    stage->count = stage->totalPlay = stage->totalComplete = kInt;
    stage->totalTimePlay = kLong;
    DataManager::WeaponDatas()->Current()->count = kInt;
    // Only the unlocked items are saved.
    auto fill = [&](auto& catalogue) {
      for (auto& item : *catalogue.list)
        if (item->isUnlocked) {
          item->count = kInt;
          full.insert(*item->id);
        }
    };
    fill(*DataManager::SkinDatas());
    fill(*DataManager::CocktailDatas());
  }
  Game g(selfPlay(), dir.path);
  ASSERT_TRUE(g.h.runUntil([&] { return g.count(GameState::Complete) >= 1; }, 240));
  auto& u = *DataManager::UserData();
  EXPECT_EQ(u.totalCoin(), kInt) << "the level's coins do not wrap the purse round";
  EXPECT_EQ(u.totalCoinSpend, 0);
  EXPECT_EQ(u.totalCoinEarn, kInt);
  EXPECT_EQ(u.totalPlay, kLong);
  EXPECT_EQ(u.totalTimePlay, kLong);
  auto stage = DataManager::StageDatas()->GetById(stageId);
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->count, kInt);
  EXPECT_EQ(stage->totalPlay, kInt);
  EXPECT_EQ(stage->totalComplete, kInt);
  EXPECT_EQ(stage->totalTimePlay, kLong);
  EXPECT_EQ(DataManager::WeaponDatas()->Current()->count, kInt);
  for (const auto& id : full) {
    auto item = DataManager::SkinDatas()->GetById(id);
    int32_t count = item ? item->count : DataManager::CocktailDatas()->GetById(id)->count;
    EXPECT_EQ(count, kInt) << id;
  }
}

// Self-play that misses now and then, with its pauses, over several seeds (SB_SEEDS=N for the
// first N): every level it starts comes to an end, with a result or a completion.
TEST(PauseMends, SelfPlayWithMissesEndsEveryLevel) {
  std::vector<uint32_t> seeds{11, 3, 7};
  if (const char* n = std::getenv("SB_SEEDS")) {
    seeds.clear();
    for (uint32_t i = 1; i <= static_cast<uint32_t>(std::atoi(n)); ++i) seeds.push_back(i);
  }
  for (uint32_t seed : seeds) {
    Game g(selfPlay(0.6f, seed));
    g.h.runFor(180);
    int started = g.count(GameState::LoadGame);
    int ended = g.count(GameState::Complete) + g.count(GameState::GameOver) - g.count(GameState::RebornContinue) -
                g.count(GameState::RebornCheckPoint);
    // The longest a level ran from its build to its end, and the one under way at the cut.
    double longest = 0, since = -1;
    for (auto& [state, t] : g.states) {
      if (state == GameState::LoadGame && since < 0) since = t;
      if ((state == GameState::Complete || state == GameState::GameOver) && since >= 0) {
        longest = std::max(longest, t - since);
        since = -1;
      }
      if (state == GameState::RebornContinue || state == GameState::RebornCheckPoint) since = t;
    }
    double open = since >= 0 ? Time::realtimeSinceStartup - since : 0;
    std::printf("seed %u: %d levels started, %d ended, %d revives, %d pauses, longest %.0f s, open %.0f s\n", seed,
                started, ended, g.count(GameState::RebornContinue), g.count(GameState::Pause), longest, open);
    EXPECT_GE(started, 3) << seed;
    EXPECT_LE(started - ended, 1) << "seed " << seed << ": a level never ended";
    EXPECT_LT(open, 150) << "seed " << seed << ": the level under way has run for " << open << " s";
  }
}
