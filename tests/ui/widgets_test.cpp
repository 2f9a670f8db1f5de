// Small scene widgets: countdown texts, claims and persistence across runs, the frame-rate counter
// and display, the two line drawers and sprite sizing.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/time.hpp"
#include "engine/draw/camera.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/prefs.hpp"
#include "tests/support/harness.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_widgets.hpp"

using namespace eng;
using eng::Text;

namespace {

// One run of the app on a data folder that outlives it, at a fixed wall clock.
struct AppRun {
  std::unique_ptr<test::Harness> h;
  UITimeCountDown* cd = nullptr;
  Text* label = nullptr;
  Button* claim = nullptr;
  std::vector<std::string> events;
  explicit AppRun(const std::filesystem::path& dir) {
    EngineOptions o;
    o.dataDir = dir;
    // Each run starts at this same moment, so a time stored by one run has its full remainder left
    // in the next: 30 seconds stay 30.
    o.clock = "2030-01-01T12:00:00";
    h = std::make_unique<test::Harness>(o);
    auto& canvasGo = createUI(h->scene(), "Canvas", nullptr);
    canvasGo.addComponent<Canvas>();
    label = &createUI(h->scene(), "Status", &canvasGo.transform()).addComponent<Text>();
    claim = &createUI(h->scene(), "Claim", &canvasGo.transform()).addComponent<Button>();
    // The object's name is the key under which the time is stored, so each run has to use the same
    // one.
    cd = &h->scene().create("GiftTimer").addComponentWith<UITimeCountDown>([&](UITimeCountDown& c) {
      c.countDownStatus = label;
      c.button = claim;
      // The listeners capture this, so an AppRun must stay where it was built.
      c.EventIsTime.addListener([this] { events.push_back("time"); });
      c.EventIsNotTime.addListener([this] { events.push_back("not yet"); });
    });
  }
  void seconds(float s) { h->frames(static_cast<int>(std::lround(s * 60))); }
};

// A pending time cannot be replaced; it is cleared by a claim once it is due, or by a reset.
// Pressing the claim early raises EventIsNotTime and leaves the countdown running.
TEST(CountDown, CountsDownEachSecondThenAnnouncesTheTime) {
  test::TempDir dir;
  AppRun r(dir.path);
  EXPECT_EQ(r.label->text, "--");
  EXPECT_FALSE(r.label->gameObject().activeSelf()) << "hidden while no time is set";
  std::vector<DateTime> onTime;
  r.cd->OnTime.add([&](DateTime t) { onTime.push_back(t); });
  r.cd->SetTimeInSeconds(90);
  EXPECT_TRUE(r.label->gameObject().activeSelf());
  EXPECT_EQ(r.label->text, "-01:30");
  // Each update lands a frame past the second, and the text floors what is left.
  r.seconds(1);
  EXPECT_EQ(r.label->text, "-01:28");
  r.cd->SetTimeInMinutes(5);
  r.seconds(1);
  EXPECT_EQ(r.label->text, "-01:27") << "a set time stays until it is claimed";
  r.claim->press();
  EXPECT_EQ(r.events, std::vector<std::string>{"not yet"});
  r.seconds(87);
  // 89 seconds have passed and a little under one is left, which floors to zero; the time has not
  // come yet, so OnTime is still silent.
  EXPECT_EQ(r.label->text, "-00:00");
  EXPECT_TRUE(onTime.empty());
  r.seconds(1);
  EXPECT_EQ(r.label->text, "NOW Action!");
  ASSERT_EQ(onTime.size(), 1u);
  EXPECT_TRUE(r.cd->IsTime());
  r.claim->press();
  EXPECT_EQ(r.events, (std::vector<std::string>{"not yet", "time"}));
  EXPECT_FALSE(r.cd->pointTime);
  EXPECT_EQ(r.label->text, "--");
  r.cd->SetTimeInMinutes(1);
  EXPECT_EQ(r.label->text, "-01:00") << "after a claim a new time is accepted";
  r.cd->ResetTime();
  EXPECT_EQ(r.label->text, "--");
  r.cd->SetTimeInHours(2);
  // Hours appear as a third field once there are any; the shorter times above have two.
  EXPECT_EQ(r.label->text, "-02:00:00");
}

// Each block is one run: its closing brace destroys the harness before the next run opens the same
// folder.
TEST(CountDown, TheTimeAndTheOnTimeTextLastAcrossRunsUntilClaimedOrReset) {
  test::TempDir dir;
  {
    AppRun r(dir.path);
    r.cd->SetTimeInSeconds(30);
    r.cd->SetCountDownStatusOnTime("Gift ready!");
  }
  {
    AppRun r(dir.path);
    EXPECT_EQ(r.label->text, "-00:30") << "read back at creation";
    r.seconds(31);
    EXPECT_EQ(r.label->text, "Gift ready!") << "the stored replacement text";
    r.claim->press();
  }
  {
    AppRun r(dir.path);
    EXPECT_FALSE(r.cd->pointTime) << "a claimed time does not come back";
    EXPECT_EQ(r.label->text, "--");
    r.cd->SetTimeInSeconds(60);
    r.cd->ResetTime();
  }
  {
    AppRun r(dir.path);
    EXPECT_FALSE(r.cd->pointTime) << "nor does a reset one";
  }
}

TEST(CountDown, AnUnreadableStoredTimeIsIgnored) {
  test::TempDir dir;
  {
    AppRun r(dir.path);
    // Written over the timer's own key, in a run of its own so that the next one meets it while
    // being created.
    Prefs::setString("GiftTimer", "not a date");
    Prefs::save();
  }
  // Capturing starts before the run is built, because the stored time is read during its creation.
  LogCapture logs;
  AppRun r(dir.path);
  EXPECT_FALSE(r.cd->pointTime);
  EXPECT_TRUE(logs.contains("unreadable point in time"));
}

TEST(FrameRate, CounterAveragesTheBufferAndCountsEachHalfSecond) {
  test::Harness h;
  auto& go = h.scene().create("FPS");
  auto& counter = go.addComponentWith<FPSCounter>([](FPSCounter& c) { c.frameRange = 0; });
  h.frames(40);
  EXPECT_EQ(counter.fpsBuffer.size(), 1u) << "a range below 1 becomes 1";
  counter.frameRange = 10;
  h.frames(40);
  EXPECT_EQ(counter.fpsBuffer.size(), 10u);
  // The whole part of 1 / (1/60 as a float) is 59.
  EXPECT_EQ(counter.HighestFPS(), 59);
  EXPECT_EQ(counter.LowestFPS(), 59);
  EXPECT_EQ(counter.AverageFPS(), 59);
  EXPECT_EQ(counter.CurentFPS(), 60) << "30 frames in each half second, times two";
  go.setActive(false);
  h.frames(300);
  go.setActive(true);
  // The 300 frames switched off are ten missed half seconds. One full period of 30 frames and one
  // more are enough for a fresh count.
  h.frames(31);
  EXPECT_EQ(counter.CurentFPS(), 60) << "switched on again, it counts from then, not from the missed periods";
}

// Colours are tried in the order given and the first whose minimum is reached wins: 40 misses 55
// but reaches 30, so it is yellow. Out of descending order, the {red, 0} entry would hide those
// after it.
TEST(FrameRate, DisplayClampsToTwoDigitsAndTakesTheFirstMatchingColour) {
  test::Harness h;
  auto& go = h.scene().create("FPS");
  const Color green = Color::rgba8(0, 255, 0), yellow = Color::rgba8(255, 255, 0), red = Color::rgba8(255, 0, 0);
  TextMesh* labels[4];
  for (auto*& l : labels) l = &h.scene().create("Label", &go.transform()).addComponent<TextMesh>();
  auto& counter = go.addComponent<FPSCounter>();
  auto& display = go.addComponentWith<FPSDisplay>([&](FPSDisplay& d) {
    d.highestFPSLabel = labels[0];
    d.averageFPSLabel = labels[1];
    d.lowestFPSLabel = labels[2];
    d.currentFPSLabel = labels[3];
    d.coloring = {{green, 55}, {yellow, 30}, {red, 0}};
  });
  // The display was given no counter and finds the one on its own object.
  EXPECT_EQ(display.fpsCounter.get(), &counter);
  EXPECT_EQ(FPSDisplay::stringsFrom00To99()[7], "07");
  h.frames(40);
  EXPECT_EQ(labels[0]->text, "59");
  EXPECT_EQ(labels[0]->color, green);
  // With a buffer of one, the average is the last frame alone, so each case below stands by
  // itself.
  counter.frameRange = 1;
  Time::timeScale = 1;
  // A slow frame of 1/40 s and a fast one of 1/500 s.
  struct Case {
    float dt;
    const char* text;
    Color color;
  };
  for (Case c : {Case{1 / 40.f, "40", yellow}, Case{1 / 500.f, "99", green}, Case{0.5f, "02", red}}) {
    Time::unscaledDeltaTime = c.dt;
    // Called by hand in this order: the display shows what the counter has just computed, so the
    // other way round it would lag one case behind.
    counter.lateUpdate();
    display.lateUpdate();
    EXPECT_EQ(labels[1]->text, c.text) << c.dt;
    EXPECT_EQ(labels[1]->color, c.color) << c.dt;
  }
  Time::unscaledDeltaTime = 0;
  counter.lateUpdate();  // a frame of no measurable length must not overflow
  display.lateUpdate();
  EXPECT_EQ(labels[1]->text, "99");
}

// Angles run anticlockwise from the x axis in 0 to 360: towards (-1, -1) is 225 rather than -135.
TEST(Lines, RectAndSpriteStretchBetweenTheirPoints) {
  EXPECT_FLOAT_EQ(lineAngle({0, 0, 0}, {-1, -1, 0}), 225);
  EXPECT_FLOAT_EQ(lineAngle({0, 0, 0}, {0, 2, 0}), 90);
  EXPECT_FLOAT_EQ(lineAngle({1, 1, 0}, {1, 0, 0}), 270);

  test::Harness h;
  UIManager::ResetStatics();
  // The ratio is static, so clearing it makes sure that the value checked below was worked out in
  // this test.
  LineRectScript::ratio = 0;
  auto& camGo = h.scene().create("Main Camera");
  camGo.tag = "MainCamera";
  camGo.addComponent<Camera>().orthographicSize = 5;
  auto& canvasGo = createUI(h.scene(), "Canvas", nullptr);
  canvasGo.addComponent<Canvas>();
  canvasGo.addComponent<UIManager>();
  h.frames(3);  // the interface is measured
  ASSERT_TRUE(UIManager::uiScreenRect);
  auto& a = createUI(h.scene(), "A", &canvasGo.transform());
  auto& b = createUI(h.scene(), "B", &canvasGo.transform());
  auto& lineGo = createUI(h.scene(), "Line", &canvasGo.transform());
  auto& line = lineGo.addComponentWith<LineRectScript>([&](LineRectScript& l) {
    l.width = 8;
    l.pointFrom = &rectOf(a);
    l.pointTo = &rectOf(b);
  });
  rectOf(a).anchoredPosition = {0, 0};
  rectOf(b).anchoredPosition = {-30, -40};
  h.frames(3);
  ASSERT_TRUE(UIManager::uiScreenRect);
  // An orthographicSize of 5 shows 10 world units from bottom to top, so the ratio is interface
  // units per world unit.
  EXPECT_FLOAT_EQ(LineRectScript::ratio, UIManager::uiScreenRect->size.y / 10);
  Vec3 d = b.transform().position() - a.transform().position();
  EXPECT_NEAR(line.length, LineRectScript::ratio * std::sqrt(d.x * d.x + d.y * d.y), 1e-2f);
  EXPECT_EQ(rectOf(lineGo).sizeDelta.y, 8);
  EXPECT_NEAR(lineGo.transform().eulerAngles().z, lineAngle(a.transform().position(), b.transform().position()), 1e-2f);
  Vec3 mid = (a.transform().position() + b.transform().position()) / 2;
  EXPECT_NEAR(lineGo.transform().position().x, mid.x, 1e-2f);

  auto& sp = h.scene().create("Sprite");
  auto& sr = sp.addComponent<SpriteRenderer>();
  auto& from = h.scene().create("From");
  auto& to = h.scene().create("To");
  // A 3-4-5 triangle: length 5, midpoint at (1.5, 2).
  to.transform().localPosition = {3, 4, 0};
  auto& ls = sp.addComponentWith<LineScript>([&](LineScript& l) {
    l.width = 0.2f;
    l.color = Color::rgba8(255, 0, 0);
    l.pointFrom = &from.transform();
    l.pointTo = &to.transform();
  });
  h.frames(1);
  EXPECT_NEAR(sr.size.x, 5, 1e-4f);
  EXPECT_EQ(sr.color, Color::rgba8(255, 0, 0));
  EXPECT_NEAR(sp.transform().position().y, 2, 1e-4f);
  // No frame runs after this call, so setPoint has to place the sprite itself. Straight down is
  // 270.
  ls.setPoint({0, 0, 0}, {0, -1, 0});
  EXPECT_NEAR(sp.transform().eulerAngles().z, 270, 1e-3f);
}

// Setting one axis keeps the other and leaves a sliced sprite sliced, but turns a simple one into
// a tiled one; setting both turns a tiled sprite into a sliced one.
TEST(SpriteSizes, SlicedAndTiledModes) {
  SpriteRenderer sr;
  sr.drawMode = SpriteRenderer::DrawMode::Sliced;
  SpriteRendererExtend::setSizeX(sr, 3);
  EXPECT_EQ(sr.drawMode, SpriteRenderer::DrawMode::Sliced) << "stays sliced";
  EXPECT_EQ(sr.size, (Vec2{3, 1}));
  sr.drawMode = SpriteRenderer::DrawMode::Tiled;
  SpriteRendererExtend::SetSize(sr, 2, 5);
  EXPECT_EQ(sr.drawMode, SpriteRenderer::DrawMode::Sliced);
  EXPECT_EQ(sr.size, (Vec2{2, 5}));
  sr.drawMode = SpriteRenderer::DrawMode::Simple;
  SpriteRendererExtend::SetSizeY(sr, 7);
  EXPECT_EQ(sr.drawMode, SpriteRenderer::DrawMode::Tiled);
  EXPECT_EQ(sr.size, (Vec2{2, 7}));
}

}  // namespace
