// The interface kit in the real scene: the confirm dialog over the playing field, and the
// frame-rate display switched on from the debug panel the way a developer does it, by taps.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/scene/build_scene.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/draw/world_renderers.hpp"
#include "engine/render/image.hpp"
#include "gameplay/game_state_manager.hpp"
#include "tests/support/harness.hpp"
#include "ui/popup_mes.hpp"
#include "ui/ui_widgets.hpp"

using namespace eng;

namespace {

struct RealScene : ::testing::Test {
  std::unique_ptr<test::Harness> h;
  void SetUp() override {
    EngineOptions o;
    o.seed = 3;
    o.clock = "2030-01-01T12:00:00";
    h = std::make_unique<test::Harness>(o);
    app::resetStatics();
    app::SceneOptions so;
    so.autoplay = true;
    so.seed = 3;
    app::buildScene(h->engine(), so);
  }
  void TearDown() override {
    h.reset();
    app::resetStatics();
  }
  void keep(const std::filesystem::path& png, const char* name) {
    if (const char* dir = std::getenv("SB_KEEP_SHOTS"))
      std::filesystem::copy_file(png, std::filesystem::path(dir) / name, std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(RealScene, TheConfirmDialogOverThePlayfield) {
  ASSERT_TRUE(h->runUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 30));
  h->frames(90);
  ASSERT_TRUE(PopupMes::instance());
  bool quit = false;
  PopupMes::Show("Quit game?", "Your progress is saved. Come back soon!", "Quit", [&] { quit = true; }, "Stay");
  h->frames(30);
  ASSERT_EQ(PopupMes::Status(), UIAnimStatus::IsShow);
  auto png = std::filesystem::path(::testing::TempDir()) / "dialog_playfield.png";
  ASSERT_TRUE(h->engine().capture(png));
  keep(png, "dialog_playfield.png");
  auto img = readPng(png);
  ASSERT_TRUE(img);
  Rgba8 panel = img->at(270, 300);
  EXPECT_GT(panel.r, 230) << "the cream panel";
  // The confirm button, right of the centre in the row, closes the dialog and then quits.
  h->tapWindow({365, 548});
  h->frames(30);
  EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
  EXPECT_TRUE(quit);
}

TEST_F(RealScene, TheFrameRateDisplayIsSwitchedOnFromTheDebugPanel) {
  h->frames(10);
  auto* found = h->scene().findObjectOfType<FPSDisplay>(true);
  ASSERT_TRUE(found);
  GameObject* fps = &found->gameObject();
  EXPECT_FALSE(fps->activeSelf());
  // Taps on the main screen's level label turn the debug switch on, which shows the panel's controls.
  ASSERT_TRUE(h->runUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 5));
  h->runFor(0.5f);  // the main screen has slid in
  for (int i = 0; i <= DebugMode::kTapsToShowDebug; ++i) {
    h->tapWindow({270, 215});
    h->frames(3);
  }
  ASSERT_TRUE(DebugMode::IsDebugMode());
  h->frames(200);  // the toast goes
  h->tapWindow({220, 350});
  h->frames(70);  // a full buffer of frame rates
  ASSERT_TRUE(fps->activeSelf());
  auto* display = fps->getComponent<FPSDisplay>();
  ASSERT_TRUE(display && display->currentFPSLabel);
  EXPECT_EQ(display->currentFPSLabel->text, "60") << "30 headless frames in each half second";
  EXPECT_EQ(display->averageFPSLabel->text, "59") << "the whole part of 1 / (1/60 as a float)";
  auto png = std::filesystem::path(::testing::TempDir()) / "fps_display.png";
  ASSERT_TRUE(h->engine().capture(png));
  keep(png, "fps_display.png");
  h->tapWindow({220, 350});
  h->frames(2);
  EXPECT_FALSE(fps->activeSelf());
}

}  // namespace
