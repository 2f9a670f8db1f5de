// The loading overlay's progress and its roll-back, the unlock banner, and the mission row.
#include <gtest/gtest.h>

#include "app/scene/build_scene.hpp"
#include "screens/ui_load_game.hpp"
#include "ui/ui_manager.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// Builds small interface trees by hand, without the game's real scene, and checks the numbers,
// texts and buttons that three views give their widgets. The loading overlay is driven through
// static calls and keeps its progress in a static, so its fixture resets that state before
// building and again on destruction; otherwise one test's progress would carry into the next. The
// banner and the mission row are wired through their own fields, filled with data and read back
// from the widgets after a few frames.
struct Overlay {
  test::Harness h;
  eng::Text* percent = nullptr;
  eng::Text* status = nullptr;
  UIImage* fill = nullptr;
  Slider* slider = nullptr;
  Overlay() {
    app::resetStatics();
    UILoadGame::ResetStatics();
    auto& go = createUI(h.scene(), "UILoadGame", nullptr);
    auto& anim = go.addComponent<UIAnimation>();
    percent = &createUI(h.scene(), "Percent", &go.transform()).addComponent<eng::Text>();
    status = &createUI(h.scene(), "Status", &go.transform()).addComponent<eng::Text>();
    fill = &createUI(h.scene(), "Fill", &go.transform()).addComponent<UIImage>();
    slider = &createUI(h.scene(), "Slider", &go.transform()).addComponent<Slider>();
    go.addComponentWith<UILoadGame>([&](UILoadGame& l) {
      l.percentLabel = percent;
      // The suffix set after the number, as in the "2%" and "90%" expected below.
      l.percentText = "%";
      l.statusLabel = status;
      l.imageTimer = fill;
      l.processSlider = slider;
      l.anim = &anim;
    });
  }
  // Runs before the members are destroyed, so the statics are cleared while the harness and its
  // scene still exist.
  ~Overlay() { UILoadGame::ResetStatics(); }
};

}  // namespace

TEST(LoadingOverlay, PulsesAddAFortiethEach) {
  Overlay o;
  // The label drops the fraction: 2.5 percent shows as 2, and 7.5 as 7.
  const char* texts[] = {"2%", "5%", "7%"};
  for (int i = 0; i < 3; ++i) {
    // A negative progress is a pulse: it adds 0.025 to the running value instead of setting it.
    UILoadGame::Process(-1, 0, "");
    EXPECT_NEAR(UILoadGame::currentProcess, 0.025f * static_cast<float>(i + 1), 1e-6);
    EXPECT_EQ(o.percent->text, texts[i]);
  }
  EXPECT_EQ(o.status->text, "Processing... please wait!");
  // Three pulses make 0.075, and 0.5 times the scale 1 comes on top: 0.575. A real value does not
  // wipe out the pulses.
  UILoadGame::Process(0.5f, 1, "Mixing");
  EXPECT_NEAR(UILoadGame::currentProcess, 0.575f, 1e-6) << "scaled, on top of the pulses";
  EXPECT_EQ(o.status->text, "Mixing");
}

TEST(LoadingOverlay, AFullBarKeepsItsLastNumber) {
  Overlay o;
  UILoadGame::Process(0.9f, 1, "");
  EXPECT_EQ(o.percent->text, "90%");
  UILoadGame::Process(1.2f, 1, "");
  // 1.2 replaces the earlier 0.9; adding them would give 2.1. The image takes the number
  // unclamped, the slider stops at 1, and the label is not rewritten past the full bar.
  EXPECT_FLOAT_EQ(o.fill->fillAmount, 1.2f);
  EXPECT_FLOAT_EQ(o.slider->value(), 1);
  EXPECT_EQ(o.percent->text, "90%");
  UILoadGame::ResetView();
  EXPECT_EQ(o.percent->text, "0%");
  EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0);
}

TEST(LoadingOverlay, RollBackDrainsATenthOfWhatIsLeftEachFrame) {
  Overlay o;
  UILoadGame::Process(0.5f, 1, "");
  bool done = false;
  // The mission manager is only a host for the task here; the roll-back works on the overlay
  // through its statics.
  o.h.scene().create("Host").addComponent<UIMissionManager>().startTask(
      UILoadGame::DoRollBack([&] { done = true; }, false, "Done"));
  std::vector<float> seen;
  float expect = 0.5f;
  for (int i = 0; i < 3; ++i) {
    // From 0.5 the values run 0.45, 0.405, 0.3645. Below 0.1 the fixed step of 0.01 takes over, so
    // the bar reaches zero instead of creeping towards it for ever.
    expect -= std::max(expect * 0.1f, 0.01f);
    // Checked before the first frame is run, because starting the task already performs the first
    // step.
    EXPECT_NEAR(UILoadGame::currentProcess, expect, 1e-5) << "frame " << i;
    o.h.frames(1);
  }
  o.h.runFor(3);
  // The last fixed step can overshoot, so the end is at or just below zero.
  EXPECT_LE(UILoadGame::currentProcess, 0);
  EXPECT_EQ(o.status->text, "Done");
  EXPECT_FALSE(done) << "without autoHide the action does not run";
}

TEST(UnlockBanner, ShowsTheItemAndRunsItsAction) {
  test::Harness h;
  app::resetStatics();
  auto& canvas = createUI(h.scene(), "Canvas", nullptr);
  canvas.addComponent<Canvas>();
  canvas.addComponent<UIManager>();
  auto& go = createUI(h.scene(), "UINewUnlock", &canvas.transform());
  // With no animation either way, two frames are enough for the banner to show or hide.
  auto& anim = go.addComponentWith<UIAnimation>([](UIAnimation& a) {
    a.animationIn = UIAnimation::Type::None;
    a.animationOut = UIAnimation::Type::None;
  });
  auto& icon = createUI(h.scene(), "Icon", &go.transform()).addComponent<UIImage>();
  auto& title = createUI(h.scene(), "Title", &go.transform()).addComponent<eng::Text>();
  auto& button = go.addComponent<Button>();
  auto fallback = std::make_shared<Sprite>();
  UINewUnlock& banner = go.addComponentWith<UINewUnlock>([&](UINewUnlock& u) {
    u.anim = &anim;
    u.icon = &icon;
    u.defaultIcon = fallback;
    u.title = &title;
    u.button = &button;
  });
  int clicks = 0;
  // No sprite is passed, so the icon must fall back to defaultIcon.
  banner.Show(nullptr, "Katana", "unlocked", [&] { ++clicks; }, "sfx_unlock", 0);
  EXPECT_TRUE(banner.inUse);
  EXPECT_EQ(icon.sprite, fallback);
  EXPECT_EQ(title.text, "Katana");
  h.frames(2);
  button.press();
  banner.Show(nullptr, "Axe", "", {}, "", 0);  // replaces the action
  button.press();
  // The second press must not reach the first action; had the new action been added to the old
  // one, the count would be 2.
  EXPECT_EQ(clicks, 1);
  banner.Hide();
  h.frames(2);
  EXPECT_FALSE(banner.inUse);
}

TEST(MissionRow, ProgressInStepsAndItsButtons) {
  struct Case {
    int count, stepValue, currentStep;
    bool canSkip;
    float progress;
    const char* text;
    bool claim, skip;
  };
  // Progress counts whole steps: 7 / 5 gives 1 and 10 / 5 gives 2, shown as 200% of the one step
  // asked for. Claim appears once that step is reached, skip only while it is not and skipping is
  // allowed. A negative step size counts as no progress, not as 7 / -2 = -3.
  const Case cases[] = {
      {7, 5, 1, false, 1, "100%", true, false},
      {3, 5, 1, true, 0, "0%", false, true},
      {10, 5, 1, false, 2, "200%", true, false},
      {7, 0, 1, true, 0, "0%", false, true},   // no step size: no division by zero
      {7, -2, 1, false, 0, "0%", false, false},
  };
  test::Harness h;
  app::resetStatics();
  for (const Case& c : cases) {
    auto& go = createUI(h.scene(), "Mission", nullptr);
    auto& slider = createUI(h.scene(), "Slider", &go.transform()).addComponent<Slider>();
    // Leaves room for the row that reaches 2, which a slider ending at 1 would cut off.
    slider.maxValue = 10;
    auto& status = createUI(h.scene(), "Status", &go.transform()).addComponent<eng::Text>();
    auto& claim = createUI(h.scene(), "Claim", &go.transform()).addComponent<Button>();
    auto& skip = createUI(h.scene(), "Skip", &go.transform()).addComponent<Button>();
    MissionUI& row = go.addComponentWith<MissionUI>([&](MissionUI& m) {
      m.processSlider = &slider;
      m.processStatus = &status;
      // The row's clampButton is the one shown when the mission can be claimed.
      m.clampButton = &claim;
      m.skipButton = &skip;
    });
    auto data = std::make_shared<MissionData>();
    // The cases leave the unlock type alone, so a changed default fails here rather than as a
    // puzzling number below.
    EXPECT_EQ(data->unlockType, UnlockType::Level);
    data->count = c.count;
    data->stepValue = c.stepValue;
    data->currentStep = c.currentStep;
    data->canSkip = c.canSkip;
    row.FillData(data);
    h.runFor(0.5f);
    EXPECT_FLOAT_EQ(slider.value(), c.progress) << c.count << "/" << c.stepValue;
    EXPECT_EQ(status.text, c.text) << c.count << "/" << c.stepValue;
    EXPECT_EQ(claim.gameObject().activeSelf(), c.claim);
    EXPECT_EQ(skip.gameObject().activeSelf(), c.skip);
  }
}
