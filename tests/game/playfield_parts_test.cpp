// The playfield's parts on their own: level steps and speeds, layouts handed out in turn, the
// shape's turn, the statistics' writing and rank letters, the blender, the cocktail choice, the
// weapon's hit counting and sounds, the weapon pool and throws, the skins' turns on the rings, the
// combo sound and the coin payout.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
#include "tests/support/heard_sounds.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// A sound manager without clips: each effect it is asked for logs its name as missing, so a test
// hears every request, in order.
struct HeardSounds {
  // The capture comes before the manager is created, so requests are recorded from the first one
  // on.
  LogCapture logs;
  explicit HeardSounds(Scene& s) {
    SoundManager::ResetStatics();
    // With loading at start off, a folder that does not exist and no intro, the manager has no
    // clip to find and starts no sound by itself. What the log then holds comes from the code
    // under test.
    s.create("SoundManager").addComponentWith<SoundManager>([](SoundManager& m) {
      m.loadAllSoundsAtStart = false;
      m.soundPath = "NoSuchSounds";
      m.soundIntro.clear();
    });
  }
  // The sound manager's statics are cleared here, so a later test does not find one that belongs
  // to a destroyed scene.
  ~HeardSounds() { SoundManager::ResetStatics(); }
  std::vector<std::string> played() const {
    return test::soundsAskedFor(logs);
  }
  int count(const std::string& name) const {
    auto names = played();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  void clear() { logs.clear(); }
};

}  // namespace

// A level starts with delta steps and gains one each time it passes a sum of powers of delta. For
// 3 the limits are 3, 3 + 9 = 12, 12 + 27 = 39 and 39 + 81 = 120, so level 12 has 4 steps and
// level 13 has 5. For 2 they are 2 and 2 + 4 = 6. Both sides of each limit are listed, because the
// limit itself still belongs to the lower count.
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
  // A flat curve gives the same value wherever the level falls on it, which separates the two
  // parts of the factor. At 0 the four steps run from 1.0 to 1.3; at 1 each end is 0.49 higher,
  // giving 1.49 and 1.79.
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
  // A speed of -1 is unusable. SetRotationType has to replace it in the shared config itself, not
  // just work around it for this one turn.
  DataManager::gameData->config->gameLevelSpeed = -1;
  auto& shape = h.scene().create("shape").addComponent<ShapeManager>();
  // Two layouts against three rotations show that each list keeps its own turn. Call i takes
  // layout i % 2 and rotation i % 3, so the fourth call, with i = 3, pairs layout 1 with rotation
  // 0.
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
  // The result is the time of one full turn in seconds, so a larger factor means a faster shape:
  // 6.5 / 1.3 = 5. A quarter of that, 1.25 s, should turn it by 90 degrees.
  EXPECT_NEAR(shape.currentRotationSpeed, 6.5f / 1.3f, 1e-4);
  h.runFor(shape.currentRotationSpeed / 4);
  // The remainder brings the angle into -180 to 180, so with the absolute value below the check
  // holds for either direction. The tolerance of 3 degrees allows for time advancing in whole
  // frames.
  float a = std::remainder(shape.transform().eulerAngles().z, 360.f);
  EXPECT_NEAR(std::abs(a), 90, 3) << "a quarter turn in a quarter period";
  DataManager::ResetStatics();
}

// Fruit i moves to slot i, and the slots differ in x so that a swap would show. There are four
// slots for five fruits: the last one must be left at (9, 9), without reading past the end of the
// slot list.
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
  // The values sit on or next to the limits. 25 still earns a C while 24.9 falls to the dashes, so
  // the lower limit belongs to its rank, and 94.9 stays an S where 96 is already SS.
  for (auto c : {Case{100, "SSS"}, Case{96, "SS"}, Case{94.9f, "S"}, Case{85, "AAA"}, Case{80, "AA"}, Case{75, "A"},
                 Case{50, "B"}, Case{25, "C"}, Case{24.9f, "--"}})
    EXPECT_EQ(GameStatistics::ArcurateToRank(c.a), c.r) << c.a;
  GameStatistics::ResetStatics();
  std::vector<int> ranks;
  std::vector<std::tuple<int, int, int, float>> scale;
  auto t1 = GameStatistics::OnPerfectScaleRankChanged().add([&](int r) { ranks.push_back(r); });
  auto t2 = GameStatistics::OnPerfectScaleChanged().add([&](int v, int r, int left, float f) { scale.push_back({v, r, left, f}); });
  // A jump to 13 raises each event once: the rank goes straight to 2 and listeners do not hear of
  // a rank 1 on the way. The scale event carries the count together with nothing left and a full
  // fraction of 1.
  GameStatistics::SetPerfectToScale(13);
  EXPECT_EQ(ranks, std::vector<int>{2});
  ASSERT_EQ(scale.size(), 1u);
  EXPECT_EQ(scale[0], std::make_tuple(13, 0, 0, 1.f));
  EXPECT_EQ(GameStatistics::CurrentPerfectRank, 2);
  // The events outlive this test and the listeners write to its local vectors, so they are taken
  // off by their tokens before it ends.
  GameStatistics::OnPerfectScaleRankChanged().remove(t1);
  GameStatistics::OnPerfectScaleChanged().remove(t2);
  GameStatistics::ResetStatics();
}

// Follows one stage and one weapon through three starts and a game over. GameStatistics listens to
// the state changes, so the test drives GameStateManager and then reads what was written to the
// user, the stage and the weapon.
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
    // Loading at start is off so that the empty game data assigned below is the data the test
    // works on.
    d.loadOnStart = false;
  });
  DataManager::gameData = std::make_shared<GameData>();
  int scoreEvents = 0;
  GameStatistics::OnScoreChanged().add([&](int v) { scoreEvents += v == 0; });
  // The score starts at -1 after a reset, so the first 0 is a change and is announced; the second
  // is not.
  GameStatistics::SetScore(0);
  GameStatistics::SetScore(0);
  EXPECT_EQ(scoreEvents, 1) << "from -1 to 0 once";
  WallClock::set(*WallClock::parseIso("2030-01-01T12:00:00"));
  // Ready has to come between two Plays, so that each Play is a new start. Each one adds 1 to the
  // user's, the stage's and the weapon's counters.
  for (int i = 0; i < 3; ++i) {
    GameStateManager::Ready();
    GameStateManager::Play();
  }
  EXPECT_EQ(DataManager::UserData()->totalPlay, 3);
  EXPECT_EQ(stage->count, 3);
  EXPECT_EQ(stage->totalPlay, 3);
  EXPECT_EQ(weapon->count, 3);
  GameStatistics::SetProcess(24);
  // The stage's stars are zeroed first so that the user's total further down can come from
  // SetStars alone.
  stage->star = 0;
  GameStatistics::SetStars(2);
  long long before = DataManager::UserData()->totalTimePlay;
  // Play time is kept in whole seconds and cut, not rounded: 12.7 s counts as 12.
  WallClock::advance(12.7);
  GameStateManager::GameOver();
  EXPECT_EQ(GameStatistics::TimePlayInGameEnd, 12);
  EXPECT_EQ(stage->totalTimePlay, 12);
  EXPECT_EQ(DataManager::UserData()->totalTimePlay, before + 12);
  // Progress is stored in hundredths, so the 24 set above becomes 24 * 100 = 2400.
  EXPECT_GE(stage->process, 2400);
  // Ending the game from Play, without completing it, books the round as a failure.
  EXPECT_EQ(stage->totalFail, 1);
  EXPECT_EQ(DataManager::UserData()->totalStar(), 2);
  WallClock::useReal();
  GameStatistics::ResetStatics();
  DataManager::ResetStatics();
  GameStateManager::ResetStatics();
}

// Each SetLevel shows the next layer in the given colour and raises the bubble rate with the
// index, from 0 at the first layer to 12 at the fourth. The fifth call finds no layer left and
// must change nothing.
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
  // Resetting to 0 hides the layers, so the first SetLevel has something to switch on.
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
  // With the time scale at 0 scaled time stands still, so the callback can arrive only if the
  // blend counts in real time.
  Time::timeScale = 0;  // the blend's half-way call runs in real time
  b.CreateCocktail(2, [&] { half = true; });
  // The blend is given 2 s, so its half-way point is at 1 s and 1.05 s is just past it. By then
  // the blender is empty again, with its index at 0.
  h.runFor(1.05f);
  EXPECT_TRUE(half);
  EXPECT_EQ(b.currentIndex, 0);
  // The scale is static and would otherwise stay at zero for later tests.
  Time::timeScale = 1;
}

TEST(Cocktails, ShortestCoveringRecipeWinsAndBandsFollowTheColours) {
  test::Harness h;
  DataManager::ResetStatics();
  CocktailManager::newUnlocked = nullptr;
  auto cocktails = std::make_shared<CocktailDatas>();
  // For the fruits A, A, B all three recipes cover the set {A, B}. ABC loses because it is longer;
  // AB and BA are equally short, and the one listed first is taken.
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
    // The manager builds its cocktail through this factory. The three band renderers are children
    // of the new object and are wired while the script is being added, so the colours can be set
    // as soon as the factory returns.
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
  // The repeated A counts once for the recipe. The top band takes the first fruit's colour and the
  // bottom one the last fruit's, while the middle band gets a colour of the script's own.
  CocktailScript* made = mgr.Create({a1, a2, b1});
  EXPECT_EQ(CocktailManager::cocktailData->id, "AB");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->colorTop->color, Color::rgba8(255, 0, 0));
  EXPECT_EQ(made->colorMidden->color, made->middenColor);
  EXPECT_EQ(made->colorBottom->color, Color::rgba8(0, 0, 255));
  // Two fruits of one kind give a single colour. The bands have nothing to set apart, so they are
  // made transparent instead of all being painted red.
  made = mgr.Create({a1, a2});
  EXPECT_EQ(made->colorTop->color, Color::clear()) << "one colour: all bands clear";
  EXPECT_EQ(made->colorMidden->color, Color::clear());
  DataManager::ResetStatics();
}

// The contacts are fed in by calling the handler directly, so no physics step or position matters,
// only the tag of the collider.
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
  auto& otherGo = h.scene().create("wall");
  auto& otherCol = otherGo.addComponent<Collider2D>();
  HeardSounds sounds(h.scene());
  // The number passed to the listener is the running count within one throw, which also picks the
  // sound: hit n plays number min(n, 4).
  for (int i = 0; i < 5; ++i) w.onTriggerEnter2D(fruitCol);
  EXPECT_EQ(hits, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(sounds.played(), (std::vector<std::string>{"sfx_hit_1", "sfx_hit_2", "sfx_hit_3", "sfx_hit_4", "sfx_hit_4"}))
      << "the fourth and later hits of a throw share the last sound";
  sounds.clear();
  w.onTriggerEnter2D(missCol);
  EXPECT_EQ(misses, 0) << "a throw that hit something does not miss";
  // Setting the count to 0 stands for the start of a new throw. The same miss contact that was
  // ignored a moment ago is now reported.
  w.fruitHitCount = 0;
  w.onTriggerEnter2D(missCol);
  EXPECT_EQ(misses, 1);
  w.onTriggerEnter2D(otherCol);
  EXPECT_EQ(hits.size(), 5u) << "other tags count nothing";
  EXPECT_EQ(misses, 1);
  EXPECT_TRUE(sounds.played().empty()) << "a miss and other contacts are silent";
}

namespace {

// A weapon manager with its five anchors and a pool of plain weapons, in game state Play, with a
// fruit and the miss trigger far off the flight path so that only the test touches them.
struct WeaponScene {
  test::Harness h;
  // The sounds are built from the harness's scene, so h has to stay declared before them. Created
  // ahead of the weapon manager, they also hear what its first weapon does.
  HeardSounds sounds{h.scene()};
  WeaponManager* manager = nullptr;
  Collider2D* fruit = nullptr;
  Collider2D* miss = nullptr;
  std::vector<int> hits;
  int misses = 0;

  // The constructor does not start the game: a test calls GameStateManager::Play itself, which
  // lets one of them check Fire before that. The three managers keep static state and are reset
  // before any object is made.
  WeaponScene() {
    WeaponManager::ResetStatics();
    GameStateManager::ResetStatics();
    DataManager::ResetStatics();
    h.scene().create("GameStateManager").addComponent<GameStateManager>();
    auto anchor = [&](const char* name, float y) {
      Transform& t = h.scene().create(name).transform();
      t.localPosition = {0, y, 0};
      return &t;
    };
    // The anchors differ in height alone. A throw runs straight up from y = -3 to y = 6 along x =
    // 0, and the two colliders at x = 100 and x = -100 are far from that line.
    Transform* mainPos = anchor("Main", -2);
    Transform* gallery = anchor("Gallery", 0);
    Transform* hide = anchor("Hide", -8);
    Transform* start = anchor("Start", -3);
    Transform* end = anchor("End", 6);
    manager = &h.scene().create("WeaponManager").addComponentWith<WeaponManager>([&](WeaponManager& m) {
      // The pool makes its weapons with this factory, also when it has to grow. The collider is
      // handed to the script during creation, because nothing wires the weapons afterwards.
      m.currentWeapon = [](Scene& s, Transform* parent) -> GameObject& {
        auto& go = s.create("Weapon", parent);
        go.tag = "Weapon";
        auto& col = go.addComponent<Collider2D>();
        go.addComponentWith<WeaponScript>([&](WeaponScript& w) { w.boxCollider = &col; });
        return go;
      };
      m.mainPos = mainPos;
      m.galleryPos = gallery;
      m.hidePosInGame = hide;
      m.startPosInGame = start;
      m.endPosInGame = end;
    });
    // The tests listen to the manager and not to single weapons, so they also check that it passes
    // on the reports of the weapons it has handed out.
    manager->OnHit.add([this](int n, Vec3) { hits.push_back(n); });
    manager->OnMiss.add([this](int, Vec3) { ++misses; });
    auto far = [&](const char* tag, float x) {
      auto& go = h.scene().create(tag);
      go.tag = tag;
      go.transform().localPosition = {x, 0, 0};
      return &go.addComponent<Collider2D>();
    };
    fruit = far("Fruit", 100);
    miss = far("Miss", -100);
  }
  ~WeaponScene() {
    WeaponManager::ResetStatics();
    GameStateManager::ResetStatics();
  }
  // Weapons taken from the pool and not yet returned. The one waiting to be thrown is among them,
  // so the value at rest is 1 and not 0.
  int inFlightOrWaiting() const { return manager->pooledCount() - manager->idleCount(); }
};

}  // namespace

// Fire sends the waiting weapon off and takes the next one from the pool in the same call. The
// pool therefore has to grow when the taps outrun the flights, and must not hand out a weapon that
// is still in the air.
TEST(Weapons, ThePoolServesEveryThrowAndTakesThrownWeaponsBack) {
  WeaponScene s;
  EXPECT_EQ(s.manager->pooledCount(), WeaponManager::kPoolSize);
  ASSERT_TRUE(WeaponManager::CurrentWeapon());
  EXPECT_EQ(WeaponManager::currentPos, PosScreen::Hide);
  EXPECT_EQ(s.sounds.count("sfx_fire"), 0) << "the first weapon hides without a sound";

  s.manager->Fire();
  EXPECT_EQ(s.inFlightOrWaiting(), 1) << "no throw outside Play";
  GameStateManager::Play();
  std::vector<WeaponScript*> thrown;
  for (int i = 0; i < 7; ++i) {
    thrown.push_back(WeaponManager::CurrentWeapon());
    // No frame runs between these throws, so no flight can end and the seven weapons must all be
    // different from the one that takes over.
    s.manager->Fire();  // taps faster than the flights end
    EXPECT_NE(WeaponManager::CurrentWeapon(), thrown.back()) << "a fresh weapon at once";
  }
  EXPECT_EQ(s.inFlightOrWaiting(), 8) << "seven in the air and the waiting one";
  EXPECT_GE(s.manager->pooledCount(), 8) << "the pool grows past its five";
  // 0.8 s is just longer than a flight, so all seven are due back and only the waiting weapon is
  // still out.
  s.h.runFor(0.8f);  // the flights take 0.75 s
  EXPECT_EQ(s.inFlightOrWaiting(), 1) << "every thrown weapon is back in the pool";
  int made = s.manager->pooledCount();
  // Three quick throws need four weapons at once, fewer than the pool has by now, so its size must
  // not change.
  for (int i = 0; i < 3; ++i) s.manager->Fire();
  EXPECT_EQ(s.manager->pooledCount(), made) << "later throws reuse them";
}

TEST(Weapons, OneFireSoundPerTapAndNoneForAnAnchorItAlreadyHas) {
  WeaponScene s;
  // The first weapon hides at the start, so this is a real move and sounds. The repeat has the
  // same anchor as its target and must stay silent.
  WeaponManager::SetCurrentWeaponPos(PosScreen::InGameStart, 0.25f);
  EXPECT_EQ(s.sounds.count("sfx_fire"), 1) << "a new anchor";
  WeaponManager::SetCurrentWeaponPos(PosScreen::InGameStart, 0.25f);
  EXPECT_EQ(s.sounds.count("sfx_fire"), 1) << "the same anchor again: silent";
  GameStateManager::Play();
  s.sounds.clear();
  for (int i = 0; i < 3; ++i) {
    s.manager->Fire();
    // A few frames between the taps let the new weapon's own move get under way, so a sound made
    // by that move would show up as an extra entry.
    s.h.frames(6);
  }
  EXPECT_EQ(s.sounds.played(), (std::vector<std::string>{"sfx_fire", "sfx_fire", "sfx_fire"}))
      << "the thrown weapon sounds; the new one's move to the start anchor does not";
  s.sounds.clear();
  WeaponManager::SetCurrentWeaponPos(PosScreen::Hide, 0.25f);
  WeaponManager::SetCurrentWeaponPos(PosScreen::Main, 0.25f);
  // Two moves and one sound: the list is compared as a whole, so a sound for hiding would fail the
  // test too.
  EXPECT_EQ(s.sounds.played(), (std::vector<std::string>{"sfx_fire"})) << "hiding is silent, coming back is not";
}

TEST(Weapons, AThrownWeaponReportsUntilItIsBackInThePool) {
  WeaponScene s;
  GameStateManager::Play();
  std::vector<WeaponScript*> thrown;
  for (int i = 0; i < 3; ++i) {
    thrown.push_back(WeaponManager::CurrentWeapon());
    s.manager->Fire();
  }
  // The per-throw counts below mean something only if these are separate weapons. One weapon used
  // twice would count 1, 2, 3.
  ASSERT_NE(thrown[0], thrown[1]);
  ASSERT_NE(WeaponManager::CurrentWeapon(), thrown[2]);
  thrown[0]->onTriggerEnter2D(*s.fruit);
  thrown[0]->onTriggerEnter2D(*s.fruit);
  thrown[1]->onTriggerEnter2D(*s.fruit);
  EXPECT_EQ(s.hits, (std::vector<int>{1, 2, 1})) << "each weapon in the air counts its own throw";
  thrown[1]->onTriggerEnter2D(*s.miss);
  EXPECT_EQ(s.misses, 0) << "the second throw hit a fruit";
  thrown[2]->onTriggerEnter2D(*s.miss);
  EXPECT_EQ(s.misses, 1) << "the third hit nothing; its miss arrives though another weapon waits";
  s.h.runFor(0.8f);
  // The earlier hits are cleared so that the check sees just what arrives after the flights have
  // ended. A weapon back in the pool must be cut off from the manager, or a late contact would
  // count towards a throw that is over.
  s.hits.clear();
  thrown[0]->onTriggerEnter2D(*s.fruit);
  EXPECT_TRUE(s.hits.empty()) << "a recycled weapon no longer reports";
}

namespace {

// A fruit manager over a four-ring layout and a skin catalogue of `skins` unlocked skins.
struct FruitScene {
  test::Harness h;
  FruitManager* fruits = nullptr;
  // The numbers in rings are fruits per ring, so the default makes steps of eight fruits. With a
  // single layout and a single rotation each step has the same shape, and differences between
  // steps come from the skins alone.
  explicit FruitScene(int skins, std::vector<int> rings = {2, 2, 2, 2}) {
    DataManager::ResetStatics();
    // The total is static, so it is set back before and after each scene.
    FruitManager::totalFruit = 0;
    auto catalogue = std::make_shared<SkinDatas>();
    for (int i = 0; i < skins; ++i) {
      auto s = std::make_shared<SkinData>();
      s->id = s->name = "skin" + std::to_string(i);
      // Every skin is unlocked, so the catalogue size is the number of skins that take turns.
      s->isUnlocked = true;
      catalogue->list->push_back(s);
    }
    h.scene().create("DataManager").addComponentWith<DataManager>([&](DataManager& d) {
      d.skinDatas = catalogue;
      d.loadOnStart = false;
    });
    auto& layout = h.scene().create("Layout").addComponent<ShapeTransform>();
    layout.steps = std::move(rings);
    auto& shape = h.scene().create("Shape").addComponent<ShapeManager>();
    shape.shapeTransforms.push_back(&layout);
    shape.rotationDatas.push_back(std::make_shared<RotationData>());
    fruits = &h.scene().create("FruitManager").addComponentWith<FruitManager>([&](FruitManager& f) { f.shapeManager = &shape; });
  }
  ~FruitScene() {
    DataManager::ResetStatics();
    FruitManager::totalFruit = 0;
  }
  // The skin number of each ring of a step, from the ring's first slot.
  std::vector<int> rings(const FruitManager::StepLevel& step) const {
    std::vector<int> out;
    size_t slot = 0;
    // A step's fruits lie in one flat list, ring after ring. The slot moves on by each ring's
    // size: with rings of two, they start at 0, 2, 4 and 6.
    for (int count : step.data.shape->steps) {
      const std::string id = TextOr(step.fruits.at(slot)->id, "");
      // The ids are "skin" followed by the number, so cutting four characters turns "skin3" into
      // 3.
      out.push_back(std::stoi(id.substr(4)));
      for (int i = 1; i < count; ++i)
        EXPECT_EQ(TextOr(step.fruits.at(slot + static_cast<size_t>(i))->id, ""), id) << "one skin per ring";
      slot += static_cast<size_t>(count);
    }
    return out;
  }
};

}  // namespace

// A step starts at its index modulo the number of skins and moves on by one per ring; on reaching
// the end it continues at count % 2. With 3 skins and index 2 the rings are 2, then 3 % 2 = 1,
// then 2 and 1 again. Index 3 starts at 3 % 3 = 0 and gives 0, 1, 2, 1. The last step of a level
// uses its starting skin on all rings: 4 % 3 = 1.
TEST(FruitSkins, StepsTakeTurnsThroughTheUnlockedSkins) {
  struct Case {
    int skins;
    std::vector<std::vector<int>> steps;  // rings of three steps, the third the level's last
  };
  for (const Case& c : {
           // From skin 2; the index past the end goes on at skin 5 % 2 = 1; each step one further.
           Case{5, {{2, 3, 4, 1}, {3, 4, 1, 2}, {4, 4, 4, 4}}},
           Case{3, {{2, 1, 2, 1}, {0, 1, 2, 1}, {1, 1, 1, 1}}},
           Case{2, {{0, 1, 0, 1}, {1, 0, 1, 0}, {0, 0, 0, 0}}},
       }) {
    SCOPED_TRACE(c.skins);
    FruitScene s(c.skins);
    std::vector<std::vector<int>> got;
    // The steps come from one manager in a row because the index carries over between them.
    // Passing true for the third marks it as the last of the level.
    for (int i = 0; i < 3; ++i) got.push_back(s.rings(s.fruits->CreateStep(i == 2)));
    EXPECT_EQ(got, c.steps);
    EXPECT_EQ(s.fruits->indexFruit, 4) << "one more per step, from 1";
  }
}

TEST(FruitCombo, TheComboSoundRisesToTenAndStaysThere) {
  FruitScene s(2);
  HeardSounds sounds(s.h.scene());
  std::vector<FruitScript*> made;
  // The fruits are kept in a separate list, so the loop that completes them does not depend on
  // what the handler does with spawnList.
  for (int i = 0; i < 12; ++i) {
    auto* f = &s.h.scene().create("Fruit").addComponent<FruitScript>();
    s.fruits->spawnList.push_back(f);
    made.push_back(f);
  }
  // Two steps are set up so that finishing the first still leaves one to move on to.
  s.fruits->stepLevels.resize(2);
  int arrived = 0;
  s.fruits->OnFruitMoveToTargetCompleted.add([&](FruitScript*) { ++arrived; });
  for (auto* f : made) s.fruits->Fruit_OnCompleted(f, false);
  std::vector<std::string> expected;
  // Twelve fruits go two past the limit, so the last three requests are all for sound 10.
  for (int i = 1; i <= 12; ++i) expected.push_back("sfx_combo_" + std::to_string(std::min(i, 10)));
  EXPECT_EQ(sounds.played(), expected);
  EXPECT_EQ(s.fruits->fruitSoundIndex, 10);
  EXPECT_EQ(arrived, 12);
  EXPECT_EQ(s.fruits->currentStep, 1) << "the step is done when its last fruit arrives";
}

TEST(Coins, AddPaysAtOnceAndCountsUpWhileTheCoinsFly) {
  test::Harness h;
  DataManager::ResetStatics();
  DataManager::gameData = std::make_shared<GameData>();
  std::vector<std::pair<int, int>> changes;
  // The listener gets the amount of the change and the new total. The amount carries no sign:
  // spending 3 of 7 coins arrives as 3 and 4.
  UserData::OnCoinChanged.add([&](int d, int v) { changes.emplace_back(d, v); });
  auto& counterGo = h.scene().create("Counter");
  auto& label = counterGo.addComponent<eng::Text>();
  auto& counter = counterGo.addComponentWith<UITextNumber>([&](UITextNumber& n) { n.uiText = &label; });
  auto& burst = h.scene().create("Coins").addComponent<ParticleSystem>();
  burst.main.playOnAwake = false;
  // The lifetime of 2 s also sets the pace of the counter, which counts over half of it, 1 s.
  burst.main.startLifetime = MinMax<float>{2};
  // The emitter has a depth of its own, different from the cocktail's 5, so the later position
  // check can tell that x and y are taken over and z is kept.
  burst.transform().localPosition = {0, 0, -3};
  auto& lockAt = burst.gameObject().addComponentWith<ParticleLockAt>([&](ParticleLockAt& p) { p.particle = &burst; });
  h.scene().create("CoinManager").addComponentWith<CoinManager>([&](CoinManager& c) {
    c.number = &counter;
    c.particle = &lockAt;
  });
  Transform& from = h.scene().create("Cocktail").transform();
  from.localPosition = {1, 2, 5};
  Transform& to = h.scene().create("CoinIcon").transform();
  to.localPosition = {-2, 4, 0};
  // One frame lets the lock component read the lifetime from the particle system before Add relies
  // on it.
  h.frames(1);
  ASSERT_FLOAT_EQ(lockAt.StartLifetime(), 2) << "taken from the system";

  CoinManager::Add(7, &from, &to);
  // The balance changes within the call, and the flying coins are for show. Code that reads the
  // total in the middle of the animation already gets the full amount.
  EXPECT_EQ(CoinManager::totalCoin(), 7) << "paid at once";
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{7, 7}}));
  EXPECT_TRUE(burst.isPlaying());
  EXPECT_EQ(lockAt.NumParticlesAlive, 8) << "one coin more than paid";
  EXPECT_FLOAT_EQ(burst.emission.rateOverTime, 8);
  EXPECT_FLOAT_EQ(burst.main.duration, 0.5f) << "at least half a second";
  EXPECT_EQ(burst.transform().position(), (Vec3{1, 2, -3})) << "from the cocktail, at the emitter's own depth";
  EXPECT_EQ(lockAt.target.get(), &to);
  // After 0.5 s the one-second count is about half done, so the label must lie strictly between 0
  // and 7. The further 0.6 s takes it past the end.
  h.runFor(0.5f);
  int midway = std::stoi(label.text);
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 7) << "the counter counts up over half the coins' lifetime";
  h.runFor(0.6f);
  EXPECT_EQ(label.text, "7");

  CoinManager::Add(-3, &from, &to);
  EXPECT_EQ(CoinManager::totalCoin(), 4);
  // The particle count still has its value from the first payout, which shows that the negative
  // amount did not start a new burst.
  EXPECT_EQ(lockAt.NumParticlesAlive, 8) << "a spend flies no coins";
  h.frames(1);
  EXPECT_EQ(label.text, "4") << "and shows at once";
  EXPECT_EQ(changes.back(), (std::pair{3, 4}));

  // With neither a source nor a target there is no path for the coins to fly, but the payment must
  // still go through: 4 + 40 = 44.
  CoinManager::Add(40, nullptr, nullptr);
  EXPECT_EQ(CoinManager::totalCoin(), 44);
  EXPECT_EQ(lockAt.NumParticlesAlive, 8) << "no source: the counter alone";
  // The listener refers to a local list and the event is static, so it is cleared before the test
  // ends.
  UserData::OnCoinChanged.clear();
  DataManager::ResetStatics();
}
