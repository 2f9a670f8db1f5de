// Interface layout and pointer routing: anchors, hit tests, bubbling, drag threshold, groups.
#include <gtest/gtest.h>

#include "engine/gui/event_trigger.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/input/input.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {
// Builds a canvas root and hangs panels from it. It keeps a bare pointer to the canvas object, so
// the harness whose scene made that object has to outlive it.
struct Ui {
  GameObject* canvas;
  explicit Ui(Scene& s) {
    canvas = &createUI(s, "Canvas", nullptr);
    auto& c = canvas->addComponent<Canvas>();
    // The numbers in the tests rest on this size: the default harness screen has its upper right
    // corner at (540, 960), so there one reference unit is one pixel.
    c.referenceResolution = {540, 960};
  }
  // With no parent given, the panel becomes a child of the canvas, so panels made one after
  // another are siblings and a later one lies on top. The size is added to the span between the
  // anchors: with equal anchors it is the size itself, and with anchors (0, 0) to (1, 1) it acts
  // as a margin.
  GameObject& panel(Scene& s, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Transform* parent = nullptr) {
    auto& go = createUI(s, name, parent ? parent : &canvas->transform());
    auto& rt = rectOf(go);
    rt.setAnchors(anchorMin, anchorMax);
    rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = size;
    go.addComponent<UIImage>();
    return go;
  }
};

// Writes the pointer events it handles into one shared log, so a test can compare their order
// across event types and not just their number.
struct Recorder : EventTrigger {
  std::vector<std::string> log;
  Recorder() {
    // The first element spells out std::pair so that the list's element type can be deduced; the
    // braces after it are converted to that type.
    for (auto [t, n] : {std::pair{EventTriggerType::PointerDown, "down"}, {EventTriggerType::PointerUp, "up"},
                        {EventTriggerType::PointerClick, "click"}, {EventTriggerType::BeginDrag, "begin"},
                        {EventTriggerType::Drag, "drag"}, {EventTriggerType::EndDrag, "end"}})
      addEntry(t, [this, n = std::string(n)](PointerEventData&) { log.push_back(n); });
  }
};
}  // namespace

TEST(RectLayout, AnchorsPlaceRectsInTheScreen) {
  test::Harness h;
  Ui ui(h.scene());
  // The panels below are made after this frame and measured without another one, so corners and
  // sizes have to follow the current anchors on demand.
  h.frames(1);
  auto& corner = ui.panel(h.scene(), "corner", {1, 1}, {1, 1}, {100, 50});
  // Pivot and anchor now meet in the same corner. With the centre pivot that the helper sets, the
  // rect would stick out by half its size, to (590, 985).
  rectOf(corner).pivot = {1, 1};
  Vec3 c[4];
  rectOf(corner).worldCorners(c);
  EXPECT_NEAR(c[2].x, 540, 1e-3);  // upper right at the screen's upper right
  EXPECT_NEAR(c[2].y, 960, 1e-3);
  EXPECT_NEAR(c[0].x, 440, 1e-3);
  EXPECT_NEAR(c[0].y, 910, 1e-3);
  auto& full = ui.panel(h.scene(), "full", {0, 0}, {1, 1}, {-40, -40});
  // The anchors span the full 540 and the size adds -40, which leaves 500.
  EXPECT_NEAR(rectOf(full).size().x, 500, 1e-3);
  rectOf(full).setPosition({300, 480, 0});
  // The stretched rect's anchor point is the screen centre at x = 270, so moving it to 300 gives
  // an offset of 30.
  EXPECT_NEAR(rectOf(full).anchoredPosition.x, 30, 1e-3);
}

TEST(RectLayout, CanvasScalesWithTheScreen) {
  eng::EngineOptions o;
  // Both sides are twice the reference, so the scale is 2 whichever side the canvas goes by.
  o.width = 1080;
  o.height = 1920;
  test::Harness h(o);
  Ui ui(h.scene());
  h.frames(1);
  auto& box = ui.panel(h.scene(), "box", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  Vec3 c[4];
  rectOf(box).worldCorners(c);
  EXPECT_NEAR(c[2].x - c[0].x, 200, 1e-3) << "540-wide reference on a 1080-wide screen doubles sizes";
}

TEST(PointerRouting, TapClicksTheTopmostTargetAndBubblesToItsHandler) {
  test::Harness h;
  Ui ui(h.scene());
  // Creation order matters here: the full-screen panel comes first, so the front panel and its
  // icon cover it in the middle.
  auto& back = ui.panel(h.scene(), "back", {0, 0}, {1, 1}, {0, 0});
  auto& backRec = back.addComponent<Recorder>();
  auto& front = ui.panel(h.scene(), "front", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
  auto& frontRec = front.addComponent<Recorder>();
  auto& icon = ui.panel(h.scene(), "icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, &front.transform());
  (void)icon;
  h.frames(1);
  // The screen centre, inside the icon (245 to 295 across) and the front panel (170 to 370
  // across).
  h.engine().tap({270, 480});  // on the icon: no handler there, so its parent gets it
  h.frames(2);
  EXPECT_EQ(frontRec.log, (std::vector<std::string>{"down", "up", "click"}));
  // The back panel also lies under the pointer, but it is a sibling of the front one. Bubbling
  // climbs through parents and does not fall through to what is behind.
  EXPECT_TRUE(backRec.log.empty());
  // Outside the front panel, so the back one is now the topmost target.
  h.engine().tap({20, 20});
  h.frames(2);
  EXPECT_EQ(backRec.log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST(PointerRouting, DragStartsPastTheThresholdAndCancelsTheClick) {
  test::Harness h;
  Ui ui(h.scene());
  auto& panel = ui.panel(h.scene(), "panel", {0, 0}, {1, 1}, {0, 0});
  auto& rec = panel.addComponent<Recorder>();
  h.frames(1);
  h.engine().pointerDown({100, 100});
  h.frames(1);
  h.engine().pointerMove({105, 100});  // under the 10 px threshold
  h.frames(1);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"down"}));
  // 30 px from the press: this one move yields both "begin" and the first "drag".
  h.engine().pointerMove({130, 100});
  h.frames(1);
  h.engine().pointerMove({160, 100});
  h.frames(1);
  h.engine().pointerUp({160, 100});
  h.frames(1);
  // The release comes at the place of the last move and adds no third "drag". "up" is logged
  // before "end", and no "click" follows although the pointer is still over the pressed panel.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
}

TEST(PointerRouting, GroupsThatDoNotBlockRaycastsLetTapsThrough) {
  test::Harness h;
  Ui ui(h.scene());
  auto& back = ui.panel(h.scene(), "back", {0, 0}, {1, 1}, {0, 0});
  auto& backRec = back.addComponent<Recorder>();
  auto& overlay = ui.panel(h.scene(), "overlay", {0, 0}, {1, 1}, {0, 0});
  // With a handler of its own, the overlay would keep a tap that hit it, and back would log
  // nothing.
  overlay.addComponent<Recorder>();
  auto& group = overlay.addComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  h.frames(1);
  h.engine().tap({50, 50});
  h.frames(2);
  // Down, up and click all reach the panel behind.
  EXPECT_EQ(backRec.log.size(), 3u);
}

TEST(Widgets, ButtonToggleAndSliderRespondToTaps) {
  test::Harness h;
  Ui ui(h.scene());
  // Anchors at 0.5 and 0.8 of the screen put the centre at (270, 768), where the taps land. In the
  // same way the toggle sits at (270, 480) and the slider at (270, 192).
  auto& b = ui.panel(h.scene(), "button", {0.5f, 0.8f}, {0.5f, 0.8f}, {100, 60});
  auto& button = b.addComponent<Button>();
  int clicks = 0;
  button.onClick.addListener([&] { ++clicks; });
  auto& t = ui.panel(h.scene(), "toggle", {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60});
  auto& toggle = t.addComponent<Toggle>();
  std::vector<bool> changes;
  toggle.onValueChanged.addListener([&](bool on) { changes.push_back(on); });
  auto& s = ui.panel(h.scene(), "slider", {0.5f, 0.2f}, {0.5f, 0.2f}, {400, 40});
  auto& slider = s.addComponent<Slider>();
  h.frames(1);
  h.engine().tap({270, 768});
  h.frames(2);
  EXPECT_EQ(clicks, 1);
  button.interactable = false;
  h.engine().tap({270, 768});
  h.frames(2);
  EXPECT_EQ(clicks, 1) << "a button that is not interactable ignores taps";
  h.engine().tap({270, 480});
  h.frames(2);
  // The toggle starts switched on, so a single tap reports one change, to false.
  EXPECT_EQ(changes, (std::vector<bool>{false}));
  // The slider is 400 wide around x = 270 and runs from 70 to 470, so 370 is 300 / 400 = 0.75 of
  // the way.
  h.engine().tap({370, 192});  // three quarters along the slider
  h.frames(2);
  EXPECT_NEAR(slider.value(), 0.75f, 0.01f);
}
