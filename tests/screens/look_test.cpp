// What the player sees in the real scene, at the window's size and another: floating texts at
// their hit, the top row in play with room for long numbers.
#include <gtest/gtest.h>

#include "engine/draw/camera.hpp"
#include "engine/gui/canvas.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "tests/screens/look_support.hpp"

using namespace eng;
using test::Shell;

namespace {

const Vec2 kSizes[] = {{540, 960}, {720, 1280}};

app::SceneOptions selfPlay() {
  app::SceneOptions o;
  o.autoplay = true;
  o.missChance = 0;
  o.seed = 4;
  return o;
}

}  // namespace

TEST(Look, AHitsFloatingTextRisesFromTheHitInTheWindow) {
  for (Vec2 size : kSizes) {
    SCOPED_TRACE(size.x);
    test::TempDir tmp;
    Shell g(selfPlay(), {}, size);
    std::vector<Vec3> hits;
    WeaponManager::instance()->OnHit.add([&](int, Vec3 p) { hits.push_back(p); });
    ASSERT_TRUE(g.runUntil([&] { return !hits.empty(); }, 30)) << "self-play hits a fruit";
    Vec3 hit = hits.front();
    int points = GameStatistics::Score();
    // The text was spawned in the frame of the hit and rises only after 0.2 s.
    eng::Text* shown = test::floatingText("+" + std::to_string(points));
    ASSERT_TRUE(shown);
    Vec2 at = Camera::main()->worldToScreenPoint(hit).xy();
    Vec2 textAt = shown->transform().position().xy();
    float unit = test::canvasScale();
    EXPECT_NEAR(textAt.x, at.x, 3 * unit);
    EXPECT_NEAR(textAt.y, at.y, 3 * unit);
    g.h.frames(9);  // popped in, not yet rising
    EXPECT_TRUE(test::insideWindow(test::screenRect(shown->rectTransform()))) << "not clipped by the window's edge";
    ASSERT_TRUE(g.h.engine().capture(test::shotDir(tmp) / ("look_hit_" + std::to_string(int(size.x)) + ".png")));
  }
}
