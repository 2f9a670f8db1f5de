// Captured frames of the splash, the main screen and the HUD, and self-play through the shell:
// the play button, the HUD's pause and resume, the back key answered "No", the same for a seed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/image.hpp"
#include "gameplay/game_statistics.hpp"
#include "tests/screens/shell_support.hpp"

using namespace eng;
using test::Shell;

namespace {

// Halves the design coordinates because a captured frame is half the size of the design each way,
// so the point (540, 540) reads pixel (270, 270). The cast drops any fraction.
Rgba8 pixel(const Image& img, Vec2 refPoint) {  // a point in the 1080x1920 design
  return img.at(static_cast<int>(refPoint.x / 2), static_cast<int>(refPoint.y / 2));
}
// Compares channel by channel and ignores alpha. With a tolerance of 30 a red of 238 still matches
// 255, while 220 does not.
bool near(Rgba8 a, Rgba8 b, int tol = 30) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

app::SceneOptions selfPlay(uint32_t seed) {
  app::SceneOptions o;
  o.autoplay = true;
  o.seed = seed;
  return o;
}

}  // namespace

TEST(ShellFrames, SplashMainScreenAndHud) {
  test::TempDir tmp;
  auto dir = test::shotDir(tmp);
  Shell g;
  // A single frame is enough to draw the splash and leaves it no time to give way to the main
  // screen.
  g.h.frames(1);
  ASSERT_TRUE(g.h.engine().capture(dir / "shell_splash.png"));
  auto splash = readPng(dir / "shell_splash.png");
  ASSERT_TRUE(splash);
  EXPECT_TRUE(near(pixel(*splash, {60, 1000}), Rgba8{255, 238, 204, 255})) << "the cream splash covers the playfield";
  EXPECT_FALSE(near(pixel(*splash, {540, 540}), Rgba8{255, 238, 204, 255})) << "its title";

  ASSERT_TRUE(g.atMainScreen());
  ASSERT_TRUE(g.h.engine().capture(dir / "shell_main.png"));
  auto main = readPng(dir / "shell_main.png");
  ASSERT_TRUE(main);
  EXPECT_TRUE(near(pixel(*main, {300, 260}), Rgba8{255, 248, 230, 255}, 40)) << "the title panel";
  Rgba8 play = pixel(*main, {360, 890});
  EXPECT_GT(play.r, 200);
  EXPECT_LT(play.b, 140) << "the orange play button";

  g.tapPlay();
  ASSERT_TRUE(g.inPlay());
  GameStatistics::SetScore(7);
  // Half a second lets the HUD arrive before it is captured. The same wait follows the other steps
  // below that change the screen.
  g.h.runFor(0.5f);
  ASSERT_TRUE(g.h.engine().capture(dir / "shell_hud.png"));
  auto hud = readPng(dir / "shell_hud.png");
  ASSERT_TRUE(hud);
  EXPECT_GT(pixel(*hud, {990, 195}).r, 200) << "the pause button";
  EXPECT_FALSE(near(pixel(*main, {360, 890}), pixel(*hud, {360, 890}))) << "the main screen has gone";

  // Paused: resume and menu in the middle.
  app::SelfPlay::tapButton(g.hud().pauseButton.get());
  g.h.runFor(0.5f);
  ASSERT_TRUE(g.h.engine().capture(dir / "shell_pause.png"));
  auto paused = readPng(dir / "shell_pause.png");
  ASSERT_TRUE(paused);
  EXPECT_GT(pixel(*paused, {360, 840}).r, 200) << "the resume button";
  app::SelfPlay::tapButton(g.hud().resumeButton.get());
  g.h.runFor(0.5f);
  // The back key in play: the dialog over the level.
  g.h.engine().pressBack();
  g.h.runFor(0.5f);
  ASSERT_EQ(g.dialog().size(), 4u);
  ASSERT_TRUE(g.h.engine().capture(dir / "shell_back.png"));
}

TEST(ShellSelfPlay, PlaysThroughTheShellTheSameWayForASeed) {
  struct Run {
    int throws, levels, pauses, backs, answers, score;
  };
  // Every call builds its own Shell and destroys it on return, so two runs with one seed follow
  // one another and never exist side by side.
  auto run = [](uint32_t seed) {
    Shell g(selfPlay(seed));
    app::SelfPlay* p = g.h.scene().find("SelfPlay")->getComponent<app::SelfPlay>();
    // The result of the wait is not looked at here. If 240 seconds pass first, the minimum counts
    // checked after the run fail instead and show which goal was missed.
    g.h.runUntil([&] { return p->levelsCompleted() >= 2 && p->dialogsAnswered() >= 1 && p->pauses() >= 1; }, 240);
    // The values follow the order of the fields in Run, and are copied out while the shell that
    // owns the player still exists.
    Run r{p->throws(), p->levelsCompleted(), p->pauses(), p->backPresses(), p->dialogsAnswered(),
          GameStatistics::Score()};
    EXPECT_GE(g.screenViews(), 2);
    // Moving on to the next level, pausing and answering the dialog must all avoid Init, which is
    // entered once when play starts.
    EXPECT_EQ(std::count(g.states.begin(), g.states.end(), GameState::Init), 1) << "one start from the menu";
    return r;
  };
  Run a = run(5);
  EXPECT_GE(a.levels, 2);
  EXPECT_GE(a.pauses, 1);
  EXPECT_GE(a.answers, 1) << "the back key asked, and self-play answered No";
  EXPECT_EQ(a.backs, a.answers) << "every press in play opened the dialog";
  Run b = run(5);
  EXPECT_EQ(a.throws, b.throws);
  EXPECT_EQ(a.levels, b.levels);
  EXPECT_EQ(a.pauses, b.pauses);
  EXPECT_EQ(a.backs, b.backs);
  EXPECT_EQ(a.score, b.score);
}
