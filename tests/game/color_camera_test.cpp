// The playfield's colour themes: chosen by level, cycling through the asset, and the green screen.
#include <gtest/gtest.h>

#include "gameplay/camera_color.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

std::shared_ptr<Colors> fiveThemes() {
  auto c = std::make_shared<Colors>();
  std::vector<ColorData> list;
  for (int i = 0; i < 5; ++i) {
    float v = static_cast<float>(i) / 10;
    list.emplace_back(Color(v, 0.5f, 1, 1), Color::white(), Color(0.2f, v, 0.3f, 1));
  }
  c->SetList(list);
  return c;
}

// One camera, backdrop, particle system and hideable object, all handed to a CameraColor with five
// known themes. The statics are reset on both sides so that no instance or colour index passes
// from test to test.
struct ThemeScene {
  test::Harness h;
  Camera* camera = nullptr;
  SpriteRenderer* backdrop = nullptr;
  ParticleSystem* particles = nullptr;
  GameObject* hidden = nullptr;
  CameraColor* themes = nullptr;
  ThemeScene() {
    CameraColor::ResetStatics();
    camera = &h.scene().create("Camera").addComponent<Camera>();
    backdrop = &h.scene().create("Backdrop").addComponent<SpriteRenderer>();
    particles = &h.scene().create("Bubbles").addComponent<ParticleSystem>();
    // Particles the system sent out by itself would upset the exact counts taken below.
    particles->main.playOnAwake = false;
    hidden = &h.scene().create("Hud");
    themes = &h.scene().create("CameraColor").addComponentWith<CameraColor>([&](CameraColor& c) {
      c.targetCamera = camera;
      c.targetSprite = backdrop;
      c.targetParticle = particles;
      c.colorStyle = fiveThemes();
      c.greenScreenHide.emplace_back(hidden);
    });
  }
  ~ThemeScene() { CameraColor::ResetStatics(); }
  // Undoes the division by 10 in fiveThemes. While a fade is running the answer lies between two
  // indices.
  float theme() const { return camera->backgroundColor.g * 10; }  // the theme's index
};

}  // namespace

TEST(CameraColorThemes, EachLevelHasItsThemeCyclingThroughTheAsset) {
  ThemeScene s;
  s.h.runFor(0.6f);
  EXPECT_FLOAT_EQ(s.theme(), 0) << "creation applies the first theme";
  EXPECT_FLOAT_EQ(s.camera->backgroundColor.a, 65 / 255.f);
  EXPECT_FLOAT_EQ(s.backdrop->color.a, 65 / 255.f);
  // Entry 2 is not the theme on show, so the alphas are written into the asset's other entries
  // too. Both of its colours were built with alpha 1; only the accent has changed.
  EXPECT_FLOAT_EQ(s.themes->colorStyle->List()[2].backgroundColor.a, 1) << "the asset's background alpha: endAlpha";
  EXPECT_FLOAT_EQ(s.themes->colorStyle->List()[2].accentColor.a, 65 / 255.f);

  struct Case {
    int level;
    int theme;
  };
  // Set takes a number counted from 0, so level 6 passes 5 and comes round to theme 0, and level 7
  // passes 6 for theme 1. Level 0 passes -1 and gets theme 0, not the last one.
  for (Case c : {Case{1, 0}, Case{2, 1}, Case{5, 4}, Case{6, 0}, Case{7, 1}, Case{0, 0}}) {
    int emitted = s.particles->particleCount();
    CameraColor::Set(c.level - 1, 0.5f);
    EXPECT_EQ(s.particles->particleCount(), emitted + 2) << "one particle in the old colour, one in the new";
    // The particles take the new colour at once, before any frame has run, while the camera and
    // backdrop need the 0.5 s fade to get there.
    EXPECT_FLOAT_EQ(s.particles->main.startColor.min.r, c.theme / 10.f);
    s.h.runFor(0.6f);
    EXPECT_NEAR(s.theme(), static_cast<float>(c.theme), 1e-4) << "level " << c.level;
    EXPECT_NEAR(s.backdrop->color.r, c.theme / 10.f, 1e-4);
  }
}

TEST(CameraColorThemes, GreenScreenHoldsTheColoursAndMovesOnWhenOff) {
  ThemeScene s;
  s.h.runFor(0.6f);
  // The same call switches the green screen on and, further down, off again.
  s.themes->SetGreenScreen();
  EXPECT_EQ(s.camera->backgroundColor, Color::rgba8(0, 100, 0, 255));
  EXPECT_EQ(s.backdrop->color, Color::rgba8(0, 100, 0, 255));
  EXPECT_FALSE(s.hidden->activeSelf());
  // Tries both ways of changing the theme, the second one forced, and then waits longer than the
  // fade so that a late change would show as well.
  CameraColor::Set(3, 0.5f);
  CameraColor::CheckToChange(true, 0.5f);
  s.h.runFor(0.6f);
  EXPECT_EQ(s.camera->backgroundColor, Color::rgba8(0, 100, 0, 255)) << "nothing changes while it is on";

  // Read after the two held calls, so the test does not depend on whether they moved the index.
  int before = CameraColor::nextColorIndex;
  s.themes->SetGreenScreen();
  s.h.runFor(0.4f);
  EXPECT_TRUE(s.hidden->activeSelf());
  EXPECT_NEAR(s.theme(), static_cast<float>((before + 1) % 5), 1e-4) << "the next theme";

  // Unforced, the theme moves on only when the step count comes round.
  int moved = 0;
  for (int i = 0; i < 10; ++i) {
    int at = CameraColor::nextColorIndex;
    // Called without force: ten calls move the index twice, which is one move in five calls.
    s.themes->CheckToChange(0.1f);
    moved += CameraColor::nextColorIndex != at;
  }
  EXPECT_EQ(moved, 2);
}

TEST(CameraColorThemes, WithoutAnInstanceItOnlyLogs) {
  test::Harness h;
  CameraColor::ResetStatics();
  LogCapture log;
  CameraColor::Set(1, 0.5f);
  CameraColor::CheckToChange(true, 0.5f);
  // All three calls have to return normally with no instance and a null camera, and the log lines
  // are the only trace they leave.
  CameraColor::Init(nullptr, 65, 5);
  EXPECT_TRUE(log.contains("Camera NULL"));
  EXPECT_TRUE(log.contains("[UIBackgroundColor] NULL"));
  EXPECT_TRUE(log.contains("[UIBackgroundColor] not INSTANCED"));
}
