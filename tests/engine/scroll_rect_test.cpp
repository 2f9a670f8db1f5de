// The scroll view under real pointer drags in a headless engine: the drag follows the pointer on
// the switched-on axes only, the release glides on and slows down, content dragged past an end
// stretches and springs back, and the normalised position reports every move.
#include <gtest/gtest.h>

#include "engine/gui/scroll_rect.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/runtime/script.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// A 300 × 200 view in the middle of a 540 × 960 screen over a 900 × 600 content, left and bottom
// edges together at rest, so the content can move 600 left and 400 down.
struct ScrollScene {
  test::Harness h;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  std::vector<Vec2> reported;

  explicit ScrollScene(ScrollRect::MovementType type = ScrollRect::MovementType::Elastic) {
    Scene& s = h.scene();
    auto& canvas = createUI(s, "Canvas", nullptr);
    canvas.addComponent<Canvas>().referenceResolution = {540, 960};
    auto& view = createUI(s, "Scroll", &canvas.transform());
    rectOf(view).sizeDelta = {300, 200};
    view.addComponent<UIImage>();
    auto& c = createUI(s, "Content", &view.transform());
    content = &rectOf(c);
    content->setAnchors({0, 0}, {0, 0});
    content->pivot = {0, 0};
    content->sizeDelta = {900, 600};
    scroll = &view.addComponentWith<ScrollRect>([&](ScrollRect& r) {
      r.content = content;
      r.movementType = type;
    });
    scroll->onValueChanged.addListener([this](Vec2 p) { reported.push_back(p); });
    h.frames(2);
  }
  // Window pixels from the top left: the view's centre is (270, 480).
  void drag(Vec2 by, int frames) { h.dragWindow({270, 480}, Vec2{270, 480} + Vec2{by.x, -by.y}, frames); }
};

}  // namespace

TEST(ScrollRect, DragFollowsThePointerOnlyAlongSwitchedOnAxes) {
  struct Case {
    bool horizontal, vertical;
    Vec2 expected;
  } cases[] = {{true, true, {-144, -99}}, {true, false, {-144, 0}}, {false, true, {0, -99}}, {false, false, {0, 0}}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.horizontal) + std::to_string(c.vertical));
    ScrollScene s;
    s.scroll->horizontal = c.horizontal;
    s.scroll->vertical = c.vertical;
    s.scroll->inertia = false;
    // The first move (16, 11) only starts the drag; the content follows from there.
    s.h.dragWindow({270, 480}, {270 - 160, 480 + 110}, 10);
    Vec2 p = s.content->anchoredPosition;
    EXPECT_NEAR(p.x, c.expected.x, 0.5);
    EXPECT_NEAR(p.y, c.expected.y, 0.5);
    s.h.frames(30);
    EXPECT_EQ(s.content->anchoredPosition, p) << "no inertia: it stays where it was let go";
  }
}

TEST(ScrollRect, AReleaseGlidesOnAndSlowsToAStop) {
  ScrollScene s;
  s.scroll->vertical = false;
  s.content->sizeDelta.x = 3000;  // no end in reach
  s.drag({-200, 0}, 10);  // 20 px a frame: 1200 px/s
  float released = s.content->anchoredPosition.x;
  float v0 = s.scroll->velocity().x;
  EXPECT_LT(v0, -600);
  EXPECT_GT(v0, -1400);
  s.h.frames(1);
  float prev = s.content->anchoredPosition.x;
  EXPECT_LT(prev, released);
  // Each second keeps decelerationRate of the speed: after one second, about 13.5 %.
  s.h.runFor(1);
  EXPECT_NEAR(s.scroll->velocity().x / v0, std::pow(0.135, 61.0 / 60), 0.01);
  s.h.runFor(5);
  EXPECT_EQ(s.scroll->velocity().x, 0);
  float rest = s.content->anchoredPosition.x;
  s.h.frames(10);
  EXPECT_EQ(s.content->anchoredPosition.x, rest);
  // A glide covers about v0 / ln(1 / rate) more: about half the release speed in pixels.
  EXPECT_NEAR(rest - released, v0 / std::log(1 / 0.135), 40);

  // A press stops the glide at once.
  s.drag({100, 0}, 5);
  s.h.frames(2);
  s.h.engine().pointerDown({270, 480});
  s.h.frames(1);
  EXPECT_EQ(s.scroll->velocity().x, 0);
  s.h.engine().pointerUp({270, 480});
  s.h.frames(1);
}

TEST(ScrollRect, PastAnEndTheContentStretchesAndSpringsBack) {
  // Dragged 210 px right from rest: 189 past the left end, as the first 21 px start the drag.
  struct Case {
    ScrollRect::MovementType type;
    float released, tolerance, after;
  } cases[] = {
      // The rubber's share of 189, less one frame of spring in the frame of the release.
      {ScrollRect::MovementType::Elastic, ScrollRect::rubberDelta(189, 300), 4, 0},
      {ScrollRect::MovementType::Clamped, 0, 0.5, 0},
      {ScrollRect::MovementType::Unrestricted, 189, 0.5, 189},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    ScrollScene s(c.type);
    s.scroll->vertical = false;
    s.scroll->inertia = false;
    s.drag({210, 0}, 10);
    float dragged = s.content->anchoredPosition.x;
    EXPECT_NEAR(dragged, c.released, c.tolerance);
    s.h.runFor(1);
    EXPECT_NEAR(s.content->anchoredPosition.x, c.after, 1e-3);
  }
  // The spring takes about `elasticity` seconds to cover most of the way.
  ScrollScene s;
  s.scroll->vertical = false;
  s.drag({210, 0}, 10);
  float start = s.content->anchoredPosition.x;
  s.h.runFor(0.2f);
  EXPECT_LT(s.content->anchoredPosition.x, start * 0.2f);
  EXPECT_GE(s.content->anchoredPosition.x, 0);
}

TEST(ScrollRect, NormalisedPositionReportsEveryMoveAndCanBeSet) {
  ScrollScene s;
  ASSERT_FALSE(s.reported.empty());
  EXPECT_EQ(s.reported.back(), (Vec2{0, 0}));
  s.reported.clear();
  s.h.frames(5);
  EXPECT_TRUE(s.reported.empty()) << "a content at rest reports nothing";

  s.scroll->setHorizontalNormalizedPosition(0.5f);
  EXPECT_NEAR(s.content->anchoredPosition.x, -300, 1e-3);
  s.scroll->setNormalizedPosition({1, 1});
  EXPECT_NEAR(s.content->anchoredPosition.x, -600, 1e-3);
  EXPECT_NEAR(s.content->anchoredPosition.y, -400, 1e-3);
  s.h.frames(1);
  ASSERT_EQ(s.reported.size(), 1u);
  EXPECT_NEAR(s.reported[0].x, 1, 1e-4);
  EXPECT_NEAR(s.reported[0].y, 1, 1e-4);

  s.reported.clear();
  s.scroll->inertia = false;
  s.drag({150, 0}, 10);
  EXPECT_FALSE(s.reported.empty());
  EXPECT_NEAR(s.scroll->horizontalNormalizedPosition(), 465.f / 600, 0.002f);  // 135 of 150 px moved

  // Content smaller than the view rests at the end its pivot names.
  s.content->sizeDelta = {100, 100};
  EXPECT_EQ(s.scroll->horizontalNormalizedPosition(), 1);  // it lies to the left of the view's left edge
  s.content->anchoredPosition = {0, 0};
  EXPECT_EQ(s.scroll->horizontalNormalizedPosition(), 0);
}

TEST(ScrollRect, AScriptedDragScrollsHeadless) {
  std::string error;
  auto script = Script::parse(R"([{"t": 0.5, "drag": [[270, 480], [120, 480]], "seconds": 0.2}])", &error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->size(), 1u + 12u + 1u);  // press, 12 moves, release
  auto all = script->take(10);
  EXPECT_EQ(all.front().kind, ScriptEvent::Kind::Down);
  EXPECT_EQ(all.back().kind, ScriptEvent::Kind::Up);
  EXPECT_EQ(all[6].pos, (Vec2{195, 480}));
  EXPECT_FALSE(Script::parse(R"([{"t": 1, "drag": [[1, 2]]}])", &error));
  EXPECT_NE(error.find("\"drag\" needs"), std::string::npos);
  EXPECT_FALSE(Script::parse(R"([{"t": 1, "drag": [[1, 2], [3, 4]], "seconds": -1}])", &error));

  test::TempDir dir("script");
  auto file = dir.path / "drag.json";
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs(R"([{"t": 0.1, "drag": [[270, 480], [120, 480]], "seconds": 0.2}])", f);
    std::fclose(f);
  }
  EngineOptions o;
  o.script = file;
  test::Harness h(o);
  auto& canvas = createUI(h.scene(), "Canvas", nullptr);
  canvas.addComponent<Canvas>().referenceResolution = {540, 960};
  auto& view = createUI(h.scene(), "Scroll", &canvas.transform());
  rectOf(view).sizeDelta = {300, 200};
  view.addComponent<UIImage>();
  auto& c = createUI(h.scene(), "Content", &view.transform());
  rectOf(c).sizeDelta = {900, 200};
  auto& scroll = view.addComponentWith<ScrollRect>([&](ScrollRect& r) {
    r.content = &rectOf(c);
    r.movementType = ScrollRect::MovementType::Unrestricted;
    r.inertia = false;
  });
  h.runFor(1);
  EXPECT_NEAR(rectOf(c).anchoredPosition.x, -140, 3) << "150 px dragged, the first 10 start the drag";
  EXPECT_FALSE(scroll.dragging());
}
