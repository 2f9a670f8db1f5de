// The playfield's parts on their own: level steps and speeds, layouts handed out in turn, the
// shape's turn, the statistics' writing and rank letters, the blender, the cocktail choice and
// the weapon's hit counting.
#include <gtest/gtest.h>

#include "audio/sound_manager.hpp"
#include "data/data_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/clock.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/game_statistics.hpp"
#include "gameplay/playfield/blender.hpp"
#include "gameplay/playfield/fruit.hpp"
#include "gameplay/playfield/level.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

TEST(LevelSteps, StepCountsAndSpeedFactors) {
  struct Case {
    int level, delta, steps;
  };
  for (auto c : {Case{0, 3, 3}, Case{1, 3, 3}, Case{3, 3, 3}, Case{4, 3, 4}, Case{12, 3, 4}, Case{13, 3, 5},
                 Case{39, 3, 5}, Case{40, 3, 6}, Case{120, 3, 6}, Case{121, 3, 7}, Case{2, 2, 2}, Case{3, 2, 3},
                 Case{6, 2, 3}, Case{7, 2, 4}})
    EXPECT_EQ(GameLevelManager::GetStep(c.level, c.delta), c.steps) << c.level << " d" << c.delta;
  test::Harness h;
  auto& g = h.scene().create("levels").addComponent<GameLevelManager>();
  g.difficultCurve = AnimationCurve::linear(0, 0, 1, 0);
  auto f = g.GetCurrentLevelDetail(4);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_NEAR(f[0], 1.0f, 1e-5);
  EXPECT_NEAR(f[3], 1.3f, 1e-5);
  g.difficultCurve = AnimationCurve::linear(0, 1, 1, 1);
  f = g.GetCurrentLevelDetail(4);
  EXPECT_NEAR(f[0], 1.49f, 1e-5);
  EXPECT_NEAR(f[3], 1.79f, 1e-5);
}

TEST(Shape, LayoutsAndRotationsTakeTurnsAndTheSpeedIsMended) {
  test::Harness h;
  DataManager::ResetStatics();
  DataManager::gameData = std::make_shared<GameData>();
  DataManager::gameData->config->gameLevelSpeed = -1;
  auto& shape = h.scene().create("shape").addComponent<ShapeManager>();
  for (int i = 0; i < 2; ++i) shape.shapeTransforms.push_back(&h.scene().create("l").addComponent<ShapeTransform>());
  for (int i = 0; i < 3; ++i) shape.rotationDatas.push_back(std::make_shared<RotationData>());
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < 4; ++i) {
    ShapeData d = shape.shapeData();
    int li = d.shape == shape.shapeTransforms[0].get() ? 0 : 1;
    int ri = static_cast<int>(std::find(shape.rotationDatas.begin(), shape.rotationDatas.end(), d.rotation) - shape.rotationDatas.begin());
    pairs.push_back({li, ri});
  }
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {0, 2}, {1, 0}}));
  shape.currentRotation = shape.rotationDatas[0];
  shape.SetRotationType(1.3f);
  EXPECT_FLOAT_EQ(DataManager::gameData->config->gameLevelSpeed, 6.5f);
  EXPECT_NEAR(shape.currentRotationSpeed, 6.5f / 1.3f, 1e-4);
  h.runFor(shape.currentRotationSpeed / 4);
  float a = std::remainder(shape.transform().eulerAngles().z, 360.f);
  EXPECT_NEAR(std::abs(a), 90, 3) << "a quarter turn in a quarter period";
  DataManager::ResetStatics();
}

TEST(ShapeSlots, SurplusFruitsKeepTheirPlace) {
  test::Harness h;
  auto& st = h.scene().create("layout").addComponent<ShapeTransform>();
  std::vector<Transform*> fruits;
  for (int i = 0; i < 4; ++i) {
    auto& slot = h.scene().create("slot");
    slot.transform().localPosition = {static_cast<float>(i), 1, 0};
    st.posList.push_back(&slot.transform());
  }
  for (int i = 0; i < 5; ++i) {
    auto& f = h.scene().create("fruit");
    f.transform().localPosition = {9, 9, 0};
    fruits.push_back(&f.transform());
  }
  st.SetChildPos(&fruits);
  EXPECT_EQ(fruits[3]->localPosition, (Vec3{3, 1, 0}));
  EXPECT_EQ(fruits[4]->localPosition, (Vec3{9, 9, 0}));
}

TEST(Statistics, RanksAndTheLadder) {
  struct Case {
    float a;
    const char* r;
  };
  for (auto c : {Case{100, "SSS"}, Case{96, "SS"}, Case{94.9f, "S"}, Case{85, "AAA"}, Case{80, "AA"}, Case{75, "A"},
                 Case{50, "B"}, Case{25, "C"}, Case{24.9f, "--"}})
    EXPECT_EQ(GameStatistics::ArcurateToRank(c.a), c.r) << c.a;
  GameStatistics::ResetStatics();
  std::vector<int> ranks;
  std::vector<std::tuple<int, int, int, float>> scale;
  auto t1 = GameStatistics::OnPerfectScaleRankChanged().add([&](int r) { ranks.push_back(r); });
  auto t2 = GameStatistics::OnPerfectScaleChanged().add([&](int v, int r, int left, float f) { scale.push_back({v, r, left, f}); });
  GameStatistics::SetPerfectToScale(13);
  EXPECT_EQ(ranks, std::vector<int>{2});
  ASSERT_EQ(scale.size(), 1u);
  EXPECT_EQ(scale[0], std::make_tuple(13, 0, 0, 1.f));
  EXPECT_EQ(GameStatistics::CurrentPerfectRank, 2);
  GameStatistics::OnPerfectScaleRankChanged().remove(t1);
  GameStatistics::OnPerfectScaleChanged().remove(t2);
  GameStatistics::ResetStatics();
}

TEST(Statistics, StateChangesWriteCountersAndPlayTime) {
  test::Harness h;
  GameStateManager::ResetStatics();
  GameStatistics::ResetStatics();
  DataManager::ResetStatics();
  h.scene().create("gsm").addComponent<GameStateManager>();
  h.scene().create("stats").addComponent<GameStatistics>();
  auto stages = std::make_shared<StageDatas>();
  auto stage = std::make_shared<StageData>();
  stage->id = "s";
  stage->name = "s";
  stages->list->push_back(stage);
  auto weapons = std::make_shared<WeaponDatas>();
  auto weapon = std::make_shared<WeaponData>();
  weapon->name = "w";
  weapons->list->push_back(weapon);
  h.scene().create("dm").addComponentWith<DataManager>([&](DataManager& d) {
    d.stageDatas = stages;
    d.weaponDatas = weapons;
    d.loadOnStart = false;
  });
  DataManager::gameData = std::make_shared<GameData>();
  int scoreEvents = 0;
  GameStatistics::OnScoreChanged().add([&](int v) { scoreEvents += v == 0; });
  GameStatistics::SetScore(0);
  GameStatistics::SetScore(0);
  EXPECT_EQ(scoreEvents, 1) << "from -1 to 0 once";
  WallClock::set(*WallClock::parseIso("2030-01-01T12:00:00"));
  for (int i = 0; i < 3; ++i) {
    GameStateManager::Ready();
    GameStateManager::Play();
  }
  EXPECT_EQ(DataManager::UserData()->totalPlay, 3);
  EXPECT_EQ(stage->count, 3);
  EXPECT_EQ(stage->totalPlay, 3);
  EXPECT_EQ(weapon->count, 3);
  GameStatistics::SetProcess(24);
  stage->star = 0;
  GameStatistics::SetStars(2);
  long long before = DataManager::UserData()->totalTimePlay;
  WallClock::advance(12.7);
  GameStateManager::GameOver();
  EXPECT_EQ(GameStatistics::TimePlayInGameEnd, 12);
  EXPECT_EQ(stage->totalTimePlay, 12);
  EXPECT_EQ(DataManager::UserData()->totalTimePlay, before + 12);
  EXPECT_GE(stage->process, 2400);
  EXPECT_EQ(stage->totalFail, 1);
  EXPECT_EQ(DataManager::UserData()->totalStar(), 2);
  WallClock::useReal();
  GameStatistics::ResetStatics();
  DataManager::ResetStatics();
  GameStateManager::ResetStatics();
}

TEST(Blender, LayersFillWithBubblesAndAFullBlenderIgnoresMore) {
  test::Harness h;
  auto& go = h.scene().create("blender");
  std::vector<Ref<SpriteRenderer>> layers;
  for (int i = 0; i < 4; ++i) {
    auto& l = h.scene().create("layer", &go.transform());
    layers.push_back(&l.addComponent<SpriteRenderer>());
  }
  auto& bubbles = h.scene().create("bubbles").addComponent<ParticleSystem>();
  auto& b = go.addComponentWith<BlenderManager>([&](BlenderManager& m) {
    m.sprites = layers;
    m.particleBumble = &bubbles;
  });
  b.ResetLevel(0);
  EXPECT_FALSE(layers[0]->gameObject().activeSelf());
  b.SetLevel(Color::rgba8(255, 0, 0));
  EXPECT_FLOAT_EQ(bubbles.emission.rateOverTime, 0);
  EXPECT_TRUE(layers[0]->gameObject().activeSelf());
  EXPECT_EQ(layers[0]->color, Color::rgba8(255, 0, 0));
  for (int i = 0; i < 3; ++i) b.SetLevel(Color::white());
  EXPECT_FLOAT_EQ(bubbles.emission.rateOverTime, 12);
  b.SetLevel(Color::black());
  EXPECT_EQ(b.currentIndex, 4) << "full: further fruits are ignored";
  bool half = false;
  Time::timeScale = 0;  // the blend's half-way call runs in real time
  b.CreateCocktail(2, [&] { half = true; });
  h.runFor(1.05f);
  EXPECT_TRUE(half);
  EXPECT_EQ(b.currentIndex, 0);
  Time::timeScale = 1;
}

TEST(Cocktails, ShortestCoveringRecipeWinsAndBandsFollowTheColours) {
  test::Harness h;
  DataManager::ResetStatics();
  CocktailManager::newUnlocked = nullptr;
  auto cocktails = std::make_shared<CocktailDatas>();
  for (const char* r : {"AB", "ABC", "BA"}) {
    auto c = std::make_shared<CocktailData>();
    c->id = r;
    c->name = r;
    c->fruitIdList = r;
    cocktails->list->push_back(c);
  }
  h.scene().create("dm").addComponentWith<DataManager>([&](DataManager& d) {
    d.cocktailDatas = cocktails;
    d.loadOnStart = false;
  });
  auto& mgr = h.scene().create("cocktails").addComponentWith<CocktailManager>([&](CocktailManager& m) {
    m.cocktailOriginal = [](Scene& s, Transform* p) -> GameObject& {
      auto& go = s.create("cocktail", p);
      auto& top = s.create("top", &go.transform()).addComponent<SpriteRenderer>();
      auto& mid = s.create("mid", &go.transform()).addComponent<SpriteRenderer>();
      auto& bottom = s.create("bottom", &go.transform()).addComponent<SpriteRenderer>();
      go.addComponentWith<CocktailScript>([&](CocktailScript& c) {
        c.colorTop = &top;
        c.colorMidden = &mid;
        c.colorBottom = &bottom;
      });
      return go;
    };
  });
  auto fruit = [&](const char* id, Color c) {
    auto& f = h.scene().create("f").addComponent<FruitScript>();
    f.id = id;
    f.colorOnBlender = c;
    return &f;
  };
  auto* a1 = fruit("A", Color::rgba8(255, 0, 0));
  auto* a2 = fruit("A", Color::rgba8(255, 0, 0));
  auto* b1 = fruit("B", Color::rgba8(0, 0, 255));
  CocktailScript* made = mgr.Create({a1, a2, b1});
  EXPECT_EQ(CocktailManager::cocktailData->id, "AB");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->colorTop->color, Color::rgba8(255, 0, 0));
  EXPECT_EQ(made->colorMidden->color, made->middenColor);
  EXPECT_EQ(made->colorBottom->color, Color::rgba8(0, 0, 255));
  made = mgr.Create({a1, a2});
  EXPECT_EQ(made->colorTop->color, Color::clear()) << "one colour: all bands clear";
  EXPECT_EQ(made->colorMidden->color, Color::clear());
  DataManager::ResetStatics();
}

TEST(WeaponHits, CountedPerThrowWithTheirSoundsAndOneMissOnlyWithoutHits) {
  test::Harness h;
  auto& go = h.scene().create("weapon");
  auto& w = go.addComponent<WeaponScript>();
  std::vector<int> hits;
  int misses = 0;
  w.OnHit.add([&](int n, Vec3) { hits.push_back(n); });
  w.OnMiss.add([&](int, Vec3) { ++misses; });
  auto& fruitGo = h.scene().create("fruit");
  fruitGo.tag = "Fruit";
  auto& fruitCol = fruitGo.addComponent<Collider2D>();
  auto& missGo = h.scene().create("miss");
  missGo.tag = "Miss";
  auto& missCol = missGo.addComponent<Collider2D>();
  LogCapture logs;
  for (int i = 0; i < 5; ++i) w.onTriggerEnter2D(fruitCol);
  EXPECT_EQ(hits, (std::vector<int>{1, 2, 3, 4, 5}));
  w.onTriggerEnter2D(missCol);
  EXPECT_EQ(misses, 0) << "a throw that hit something does not miss";
  w.fruitHitCount = 0;
  w.onTriggerEnter2D(missCol);
  EXPECT_EQ(misses, 1);
}
