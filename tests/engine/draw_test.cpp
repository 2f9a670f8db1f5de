// Scene drawing: camera mapping, world renderers and their order, the interface pass, text,
// particles, trails and off-screen camera renders. Frames are read back from the headless screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/scene_draw.hpp"
#include "engine/draw/text_layout.hpp"
#include "engine/gui/widgets.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

::testing::AssertionResult near(Rgba8 got, Rgba8 want, int tol = 3) {
  // A channel may be off by tol inclusive: with the default of 3, 252 passes for 255 and 251 does
  // not. Alpha is compared as well.
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tol; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b) << "," << int(want.a) << ")";
  return ::testing::AssertionSuccess();
}

// The last argument is pixels per unit, so the default 100 px image is a 1 unit square in the
// world.
std::shared_ptr<Sprite> solid(Rgba8 c = {255, 255, 255, 255}, int px = 100) {
  return Sprite::fromImage("solid", Image::filled(px, px, c), 100);
}

// Bounding box (y down) of the pixels that differ from the background.
struct Box {
  // The start values lie beyond any image on purpose: the first lit pixel replaces all four
  // through min and max, and x1 stays at -1 if there is none. Both ends are inclusive.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
  // An empty box is never within anything, so a blank frame can't pass as text that fits.
  bool within(int left, int top, int right, int bottom) const {
    return !empty() && x0 >= left && x1 <= right && y0 >= top && y1 <= bottom;
  }
};
// The wide tolerance of 40 leaves out faint antialiased edges, which would otherwise widen the
// box.
Box litBox(const Image& img, Rgba8 background = kBlack) {
  Box b;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (!near(img.at(x, y), background, 40)) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

// A 540x960 headless screen with a main camera (ortho 5, so 96 pixels per unit) over black.
struct Draw : ::testing::Test {
  // Owns the scene that holds the objects behind the two raw pointers below, so those are valid
  // only while it lives and their objects are not destroyed.
  test::Harness h;
  Camera* camera = nullptr;
  GameObject* canvas = nullptr;

  // The camera stands at z -10 and looks towards +z, so objects at z 0 are 10 units away. The tag
  // is what Camera::main looks for first.
  Draw() {
    auto& go = h.scene().create("Main Camera");
    go.tag = "MainCamera";
    go.transform().localPosition = {0, 0, -10};
    camera = &go.addComponent<Camera>();
    camera->backgroundColor = Color::black();
  }
  Scene& scene() { return h.scene(); }
  Renderer& renderer() { return *h.engine().renderer(); }
  // Draws the scene as it stands without advancing the clock. Tests can change a property and call
  // this again to see its effect alone; anything that needs time to pass has to go through
  // h.frames or h.runFor.
  Image frame() {
    renderer().setTarget(nullptr);
    drawScene(renderer(), scene());
    return renderer().readPixels();
  }
  // Each call makes a new object with its own Sprite, so changing the pivot or border of one
  // leaves the others as they are. The order of calls is the creation order, which decides ties in
  // sorting.
  SpriteRenderer& sprite(Rgba8 colour, Vec3 pos, int order = 0) {
    auto& go = scene().create("sprite");
    go.transform().localPosition = pos;
    auto& sr = go.addComponent<SpriteRenderer>();
    sr.sprite = solid(colour);
    sr.sortingOrder = order;
    return sr;
  }
  // A canvas whose units are screen pixels.
  Transform& ui() {
    // Made on first use, so tests that draw only the world have no canvas. fitToScreen is called
    // by hand because frame() does not run the engine's layout phase.
    if (!canvas) {
      canvas = &createUI(scene(), "Canvas", nullptr);
      auto& c = canvas->addComponent<Canvas>();
      c.referenceResolution = {540, 960};
      c.fitToScreen();  // the frame's layout phase would, too
    }
    return canvas->transform();
  }
  // Both anchors are the same point, so sizeDelta is the full size in pixels and pos is the offset
  // from that point to the pivot, y up. Without a parent the panel goes straight under the canvas.
  GameObject& panel(Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size, Transform* parent = nullptr) {
    auto& go = createUI(scene(), "panel", parent ? parent : &ui());
    auto& rt = rectOf(go);
    rt.setAnchors(anchor, anchor);
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return go;
  }
};

// ---------------------------------------------------------------- camera

TEST_F(Draw, CameraMapsWorldAndScreenBothWays) {
  EXPECT_EQ(Camera::main(), camera);
  // Screen points have y up and the origin at the bottom left, unlike the images read back, which
  // have y down. z is the distance from the camera, not a world coordinate.
  Vec3 centre = camera->worldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 270, 1e-3);
  EXPECT_NEAR(centre.y, 480, 1e-3);
  EXPECT_NEAR(centre.z, 10, 1e-3);
  // Ortho size 5 is half the height, so 960 px span 10 units: 1 unit right is 96 px and 2 units up
  // are 192 px.
  Vec3 p = camera->worldToScreenPoint({1, 2, 0});
  EXPECT_NEAR(p.x, 270 + 96, 1e-3);
  EXPECT_NEAR(p.y, 480 + 192, 1e-3);

  camera->transform().localPosition = {3, -1, -10};
  camera->transform().localEulerAngles = {0, 0, 90};
  // Turned a quarter anticlockwise, the camera sees world +x pointing down the screen.
  Vec3 q = camera->worldToScreenPoint({4, -1, 0});
  EXPECT_NEAR(q.x, 270, 1e-3);
  EXPECT_NEAR(q.y, 480 - 96, 1e-3);
  // The z of 10 is needed to get back to the plane z 0, since the camera stands at -10.
  Vec3 back = camera->screenToWorldPoint({q.x, q.y, 10});
  EXPECT_NEAR(back.x, 4, 1e-4);
  EXPECT_NEAR(back.y, -1, 1e-4);
  EXPECT_NEAR(back.z, 0, 1e-4);
}

TEST_F(Draw, MainCameraPrefersTheTaggedOne) {
  auto& other = scene().create("Other");
  auto& second = other.addComponent<Camera>();
  EXPECT_EQ(Camera::main(scene()), camera);
  // Only active cameras count: with the tagged one off the untagged one takes over, and with both
  // off the result is null.
  camera->gameObject().setActive(false);
  EXPECT_EQ(Camera::main(scene()), &second);
  other.setActive(false);
  EXPECT_EQ(Camera::main(scene()), nullptr);
  // Without a camera the world is not drawn and the screen is dark grey.
  sprite(kRed, {0, 0, 0});
  EXPECT_TRUE(near(frame().at(270, 480), {30, 30, 30, 255}));
}

// ---------------------------------------------------------------- sprites and shapes

TEST_F(Draw, SpriteAtTheCameraCentreCoversTheScreenCentre) {
  // Camera and sprite share x and y, so the sprite lands in the centre only if the camera's
  // position is subtracted. Both offsets are non-zero, so an ignored axis would show.
  camera->transform().localPosition = {3, 2, -10};
  sprite(kRed, {3, 2, 0});
  Image img = frame();
  EXPECT_TRUE(near(img.at(270, 480), kRed));
  EXPECT_TRUE(near(img.at(270 + 44, 480 - 44), kRed));  // 1 unit square: 48 px either side
  EXPECT_TRUE(near(img.at(270 + 52, 480), kBlack));
  EXPECT_TRUE(near(img.at(270, 480 + 52), kBlack));
}

TEST_F(Draw, TransformAndPivotDecideTheCoveredPixels) {
  // Offsets from the screen centre in pixels, y up as in the world.
  struct Case {
    const char* name;
    Vec2 pivot;
    float rotation;
    Vec3 scale;
    bool flip;
    std::vector<Vec2> covered, uncovered;
  };
  // The points sit just inside or outside each edge. "wide" is 3 by 0.5 units, or 288 by 48 px, so
  // it reaches 144 px sideways and 24 px up: 130 is in, 150 and 30 are out. At 45 degrees the
  // corners reach 48 * 1.414 = 68 px along the axes, so 64 is in, while (44,44), inside the
  // unturned square, is out.
  const Case cases[] = {
      {"wide", {0.5f, 0.5f}, 0, {3, 0.5f, 1}, false, {{130, 0}, {-130, 20}}, {{0, 30}, {150, 0}}},
      {"wide turned upright", {0.5f, 0.5f}, 90, {3, 0.5f, 1}, false, {{0, 130}, {20, -130}}, {{30, 0}, {0, 150}}},
      {"turned 45 degrees", {0.5f, 0.5f}, 45, {1, 1, 1}, false, {{0, 64}, {64, 0}}, {{44, 44}}},
      {"pivot bottom-left", {0, 0}, 0, {1, 1, 1}, false, {{10, 10}, {90, 90}}, {{-10, 10}, {10, -10}}},
      {"pivot bottom-left, flipped", {0, 0}, 0, {1, 1, 1}, true, {{-10, 10}, {-90, 90}}, {{10, 10}}},
      {"negative scale mirrors", {0, 0}, 0, {-1, 1, 1}, false, {{-10, 10}}, {{10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& sr = sprite(kRed, {0, 0, 0});
    sr.sprite->pivot = c.pivot;
    sr.flipX = c.flip;
    sr.transform().localEulerAngles = {0, 0, c.rotation};
    sr.transform().localScale = c.scale;
    Image img = frame();
    // Case points have y up and image rows run down, hence the minus on y.
    for (Vec2 p : c.covered) EXPECT_TRUE(near(img.at(270 + int(p.x), 480 - int(p.y)), kRed)) << p.x << "," << p.y;
    for (Vec2 p : c.uncovered) EXPECT_TRUE(near(img.at(270 + int(p.x), 480 - int(p.y)), kBlack)) << p.x << "," << p.y;
    // The object stays in the scene, so it must be switched off or it would show through in the
    // next case.
    sr.setEnabled(false);
  }
}

TEST_F(Draw, SortingOrderThenDepthThenCreationDecideWhatShows) {
  struct Case {
    const char* name;
    int redOrder, blueOrder;
    float redZ, blueZ;
    Rgba8 shown;  // red is created first
  };
  // Each row settles one rule and leaves the weaker ones tied or against it. In "order beats
  // depth" blue is farther away, z 5 against -5, and still wins through its order of 1.
  const Case cases[] = {
      {"higher order on top", 1, 0, 0, 0, kRed},
      {"order beats depth", 0, 1, -5, 5, kBlue},
      {"nearer (lower z) on top", 0, 0, -1, 1, kRed},
      {"later creation on top", 0, 0, 0, 0, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Red has to be made before blue: the last case has nothing but creation order to go by.
    auto& red = sprite(kRed, {0, 0, c.redZ}, c.redOrder);
    auto& blue = sprite(kBlue, {0, 0, c.blueZ}, c.blueOrder);
    EXPECT_TRUE(near(frame().at(270, 480), c.shown));
    red.setEnabled(false);
    blue.setEnabled(false);
  }
}

TEST_F(Draw, SlicedSpriteKeepsItsBordersAndReportsBounds) {
  // 30 px: a 10 px red ring round a blue centre.
  Image art = Image::filled(30, 30, kRed);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) art.set(x, y, kBlue);
  auto framed = Sprite::fromImage("frame", art, 100);
  for (float& b : framed->border) b = 10;

  auto& sr = sprite(kRed, {0, 0, 0});
  sr.sprite = framed;
  sr.drawMode = SpriteRenderer::DrawMode::Sliced;
  sr.size = {2, 2};  // 192 px; the 0.1-unit border stays 9.6 px
  Image img = frame();
  // The sprite reaches 96 px from the centre and its ring is 9.6 px wide, so red ends at 86.4: 90
  // is red and 80 is blue. Scaled as a whole, the ring would be 64 px wide and 80 would be red
  // too.
  EXPECT_TRUE(near(img.at(270 - 90, 480), kRed));
  EXPECT_TRUE(near(img.at(270 - 80, 480), kBlue));
  EXPECT_TRUE(near(img.at(270, 480), kBlue));

  sr.transform().localPosition = {1, 0, 0};
  sr.transform().localEulerAngles = {0, 0, 90};
  sr.size = {4, 2};
  // Bounds are axis-aligned in the world, so the 4 by 2 sprite turned by 90 degrees reports 2 by
  // 4.
  Bounds b = sr.bounds();
  EXPECT_NEAR(b.center.x, 1, 1e-4);
  EXPECT_NEAR(b.size.x, 2, 1e-4);
  EXPECT_NEAR(b.size.y, 4, 1e-4);
}

TEST_F(Draw, TiledSpriteRepeatsAndCutsTheLastTile) {
  // 20 px: red on the left half, blue on the right; 0.2 units a tile.
  Image art = Image::filled(20, 20, kRed);
  for (int y = 0; y < 20; ++y)
    for (int x = 10; x < 20; ++x) art.set(x, y, kBlue);
  auto& sr = sprite(kRed, {0, 0, 0});
  sr.sprite = Sprite::fromImage("half", art, 100);
  // The pivot on the left edge makes the row start exactly at x 270, so the sample positions below
  // can be read as distances from its start.
  sr.sprite->pivot = {0, 0.5f};
  sr.drawMode = SpriteRenderer::DrawMode::Tiled;
  sr.size = {0.5f, 0.2f};  // two tiles and a half one: 48 px from the pivot at 270
  Image img = frame();
  const float px = 96;  // pixels per unit
  // A tile is red for its first 0.1 units and blue for the next 0.1, so 0.05, 0.25 and 0.45 fall
  // on red and 0.15 and 0.35 on blue. The last, cut tile has only its red half.
  for (float u : {0.05f, 0.25f, 0.45f}) EXPECT_TRUE(near(img.at(270 + static_cast<int>(u * px), 480), kRed)) << u;
  for (float u : {0.15f, 0.35f}) EXPECT_TRUE(near(img.at(270 + static_cast<int>(u * px), 480), kBlue)) << u;
  EXPECT_TRUE(near(img.at(270 + static_cast<int>(0.55f * px), 480), kBlack)) << "the half tile ends the row";
}

TEST_F(Draw, ShapesFillTheirOutline) {
  auto& go = scene().create("disc");
  auto& disc = go.addComponent<ShapeRenderer>();
  disc.setCircle(1);
  disc.color = Color(0, 1, 0);
  auto& go2 = scene().create("box");
  go2.transform().localPosition = {-2, 3, 0};
  auto& box = go2.addComponent<ShapeRenderer>();
  box.setRect({1, 0.5f});
  box.color = Color(0, 0, 1);
  Image img = frame();
  EXPECT_TRUE(near(img.at(270 + 90, 480), kGreen));
  // The point is 70 * 1.414 = 99 px from the centre, just past the 96 px radius. A square of the
  // same reach would cover it.
  EXPECT_TRUE(near(img.at(270 + 70, 480 - 70), kBlack));  // outside the radius on the diagonal
  // The box centre is 2 units left and 3 up, that is 192 and 288 px. setRect takes full sizes, so
  // the box reaches 48 px sideways and 24 px up: (40,20) is inside and 30 px below or above would
  // be out.
  EXPECT_TRUE(near(img.at(270 - 192 + 40, 480 - 288 + 20), kBlue));
  EXPECT_TRUE(near(img.at(270 - 192, 480 - 288 - 30), kBlack));
}

// ---------------------------------------------------------------- interface

TEST_F(Draw, ImageAnchoredTopRightAppearsThere) {
  // Anchor and pivot are both the top right corner with no offset, so the panel covers x 440 to
  // 540 and y 0 to 50 in image pixels.
  auto& go = panel({1, 1}, {1, 1}, {}, {100, 50});
  go.addComponent<UIImage>().color = Color(0, 1, 0);
  Image img = frame();
  EXPECT_TRUE(near(img.at(535, 5), kGreen));
  EXPECT_TRUE(near(img.at(445, 45), kGreen));
  EXPECT_TRUE(near(img.at(430, 5), kBlack));
  EXPECT_TRUE(near(img.at(535, 60), kBlack));
}

TEST_F(Draw, InterfaceDrawsOverTheWorldAndFollowsRectTransforms) {
  sprite(kRed, {0, 0, 0});
  // Only 20 px wide on each side of the centre, so the red sprite, which reaches 48 px, still
  // shows next to it at 40.
  auto& go = panel({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {40, 200});
  go.addComponent<UIImage>().color = Color(0, 0, 1);
  Image img = frame();
  EXPECT_TRUE(near(img.at(270, 480), kBlue));
  EXPECT_TRUE(near(img.at(270 + 40, 480), kRed));
  // A quarter turn and half scale, as a tween might leave it: 100 wide, 20 tall.
  go.transform().localEulerAngles = {0, 0, 90};
  go.transform().localScale = {0.5f, 0.5f, 1};
  img = frame();
  EXPECT_TRUE(near(img.at(270 + 40, 480), kBlue));
  // After the turn the panel is only 10 px tall above the centre, so the sprite shows again at 15.
  EXPECT_TRUE(near(img.at(270, 480 - 15), kRed));
}

TEST_F(Draw, GroupAlphaAndButtonTintMultiplyTheColour) {
  auto& go = panel({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {540, 960});
  auto& image = go.addComponent<UIImage>();
  auto& group = go.addComponent<CanvasGroup>();
  group.alpha = 0.5f;
  camera->backgroundColor = Color::rgba8(0, 0, 200);
  // Half of white gives 127.5 per channel, and half of the blue 200 adds 100 to the last: 128,
  // 128, 228 after rounding.
  EXPECT_TRUE(near(frame().at(270, 480), {128, 128, 228, 255}));  // white over blue, half and half
  camera->backgroundColor = Color::black();

  group.alpha = 1;
  auto& button = go.addComponent<Button>();
  button.targetGraphic = &image;
  button.disabledColor = Color(1, 0.5f, 0, 0.5f);
  button.interactable = false;
  // The white image takes the disabled colour, and its alpha of 0.5 halves that over black: 255 *
  // 0.5 is 128, and 255 * 0.5 * 0.5 is 64. No time passes in frame(), so the tint has to show
  // without a fade.
  EXPECT_TRUE(near(frame().at(270, 480), {128, 64, 0, 255}));
  group.alpha = 0;
  EXPECT_TRUE(near(frame().at(270, 480), kBlack));
}

TEST_F(Draw, FilledImageShowsTheFilledPart) {
  struct Case {
    const char* name;
    UIImage::FillMethod method;
    int origin;
    float amount;
    std::vector<Vec2> filled, empty;  // offsets from the rect's centre, y up; rect 200 x 100
  };
  using M = UIImage::FillMethod;
  // The rect reaches 100 px sideways and 50 px up from its centre. A quarter filled from the
  // bottom covers y -50 to -25, so -40 is lit and -20 is not. The radial fill starts at the bottom
  // and runs clockwise, so it takes the lower left quadrant first and the lower right one last.
  const Case cases[] = {
      {"horizontal from the left", M::Horizontal, 0, 0.5f, {{-50, 0}, {-95, 45}}, {{50, 0}, {5, 0}}},
      {"horizontal from the right", M::Horizontal, 1, 0.5f, {{50, 0}}, {{-50, 0}}},
      {"vertical from the bottom", M::Vertical, 0, 0.25f, {{0, -40}}, {{0, -20}, {0, 20}}},
      {"vertical from the top", M::Vertical, 1, 0.5f, {{0, 25}}, {{0, -25}}},
      {"radial quarter, clockwise from the bottom", M::Radial360, 0, 0.25f, {{-50, -25}},
       {{50, -25}, {50, 25}, {-50, 25}}},
      {"radial three quarters", M::Radial360, 0, 0.75f, {{-50, -25}, {-50, 25}, {50, 25}}, {{50, -25}}},
      {"empty", M::Horizontal, 0, 0, {}, {{0, 0}, {-95, 0}}},
  };
  auto& go = panel({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100});
  auto& image = go.addComponent<UIImage>();
  image.type = UIImage::Type::Filled;
  image.sprite = solid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One image serves all cases, so each row sets all three fill fields and nothing carries over.
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillAmount = c.amount;
    Image img = frame();
    for (Vec2 p : c.filled) EXPECT_TRUE(near(img.at(270 + int(p.x), 480 - int(p.y)), {255, 255, 255, 255}));
    for (Vec2 p : c.empty) EXPECT_TRUE(near(img.at(270 + int(p.x), 480 - int(p.y)), kBlack));
  }
}

TEST_F(Draw, SlicedImageKeepsCornersAndPreserveAspectFits) {
  Image art = Image::filled(30, 30, kRed);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) art.set(x, y, kBlue);
  auto framed = Sprite::fromImage("frame", art, 100);
  for (float& b : framed->border) b = 10;

  auto& go = panel({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200});
  auto& image = go.addComponent<UIImage>();
  image.sprite = framed;
  image.type = UIImage::Type::Sliced;
  Image img = frame();
  // The panel reaches 100 px from its centre and the border keeps its 10 px, so red ends at 90: 95
  // is red and 85 is blue.
  EXPECT_TRUE(near(img.at(270 - 95, 480), kRed));
  EXPECT_TRUE(near(img.at(270 - 85, 480), kBlue));  // stretched, this would still be red

  image.type = UIImage::Type::Simple;
  image.preserveAspect = true;
  // Square art in a 200 by 100 rect is limited by the height, so it covers 50 px on each side and
  // leaves the rest of the width bare.
  rectOf(go).sizeDelta = {200, 100};
  img = frame();
  EXPECT_TRUE(near(img.at(270 - 45, 480), kRed));  // a 100 x 100 square in the middle
  EXPECT_TRUE(near(img.at(270 - 60, 480), kBlack));
}

TEST_F(Draw, TextStaysInItsRectAndFollowsAlignment) {
  struct Case {
    TextAnchor anchor;
    Vec2 expect;  // where the ink sits: 0 left/top, 0.5 centre, 1 right/bottom
  };
  // MiddleRight differs in kind between the two axes, so a mix-up of horizontal and vertical
  // alignment would fail here.
  const Case cases[] = {{TextAnchor::UpperLeft, {0, 0}}, {TextAnchor::MiddleCenter, {0.5f, 0.5f}},
                        {TextAnchor::LowerRight, {1, 1}}, {TextAnchor::MiddleRight, {1, 0.5f}}};
  auto& go = panel({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 200});
  auto& text = go.addComponent<Text>();
  // Capital H has straight stems and nothing below the baseline, so the lit box is a plain block
  // whose edges are easy to compare with the rect.
  text.text = "HHHH";
  text.fontSize = 40;
  const int left = 70, top = 380, right = 470, bottom = 580;  // the rect in pixels, y down
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    text.alignment = c.anchor;
    Box b = litBox(frame());
    // Has to hold before the gaps are worked out: it rules out an empty box and negative gaps,
    // either of which would make the ratios meaningless.
    ASSERT_TRUE(b.within(left, top, right, bottom)) << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
    // Gap on each side of the ink; the far side gets the slack the anchor gives.
    float gapX = float(b.x0 - left), gapX2 = float(right - b.x1);
    float gapY = float(b.y0 - top), gapY2 = float(bottom - b.y1);
    // The share of the free width that lies left of the ink: 0 when flush left, 0.5 when centred,
    // 1 when flush right.
    EXPECT_NEAR(gapX / (gapX + gapX2), c.expect.x, 0.06);
    EXPECT_NEAR(gapY / (gapY + gapY2), c.expect.y, 0.12);  // the line box has leading above caps
  }

  // Wrapping breaks between words to fit the width.
  text.alignment = TextAnchor::UpperLeft;
  text.text = "HH HH HH HH HH HH HH HH";
  Box wrapped = litBox(frame());
  EXPECT_LE(wrapped.x1, right);
  EXPECT_GT(wrapped.y1 - wrapped.y0, 60);  // two lines; one is under 45 px
  text.wrap = false;
  text.text = "HH HH";
  Box single = litBox(frame());
  EXPECT_LT(single.y1 - single.y0, 45);
}

TEST_F(Draw, TextTooLongForItsRectShrinksUntilItFits) {
  auto& go = panel({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100});
  auto& text = go.addComponent<Text>();
  text.fontSize = 40;
  const int left = 120, top = 430, right = 420, bottom = 530;  // the rect in pixels, y down
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {{"one word wider than the rect", "MMMMMMMMMMMMMMMM"},
               {"more lines than the rect holds", "Mix all the fruits of the level to create a cocktail now"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    text.text = c.text;
    // First draw without fitting, to prove that the text really spills over. Otherwise the fitted
    // check below could pass without any shrinking.
    text.fitToBox = false;
    Box spilled = litBox(frame());
    EXPECT_FALSE(spilled.within(left, top, right, bottom)) << "as it was";
    text.fitToBox = true;
    Box fitted = litBox(frame());
    EXPECT_TRUE(fitted.within(left, top, right, bottom)) << fitted.x0 << "," << fitted.y0 << " " << fitted.x1 << "," << fitted.y1;
    // The parameters the text is drawn with. The shrunken size appears here, bounded below by
    // minFitScale, while the component's own text stays as set.
    TextLayoutParams p = drawnTextParams(text, 1);
    EXPECT_LT(p.size, 40);
    EXPECT_GE(p.size, 40 * text.minFitScale);
    EXPECT_EQ(text.text, c.text) << "the words stay";
  }
  // A text that fits keeps its size.
  text.text = "HH";
  // fitToBox is still true from the loop, so this shows that fitting leaves a short text at
  // exactly 40.
  EXPECT_EQ(drawnTextParams(text, 1).size, 40);
}

TEST_F(Draw, ARectMaskClipsWhatIsDrawnAndTappedUnderIt) {
  auto& view = panel({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100});  // pixels 170..370, 430..530 (y down)
  // Runs from x 70 to 470, 100 px past the view on each side, and is a child of the view, so the
  // mask applies to it.
  auto& inner = panel({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60}, &view.transform());
  inner.addComponent<UIImage>().color = Color::white();
  auto& outside = panel({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {100, 60});
  outside.addComponent<UIImage>().color = Color::rgba8(255, 0, 0);
  // Taken before the mask is added, to prove that there is something to clip.
  Box before = litBox(frame());
  EXPECT_LT(before.x0, 170) << "unmasked, the wide child shows past the view";
  view.addComponent<RectMask2D>();
  Image img = frame();
  int outsideLit = 0;
  // Row 480 crosses only the view and its child, as the red panel lies 200 px lower. One pixel of
  // slack at 169 and 371 allows for blended edges.
  for (int x = 0; x < 540; ++x) outsideLit += img.at(x, 480).r > 200 && (x < 169 || x > 371);
  EXPECT_EQ(outsideLit, 0) << "clipped at the view's edges";
  EXPECT_GT(img.at(270, 480).g, 200) << "inside it shows";
  EXPECT_GT(img.at(270, 680).r, 200) << "a graphic outside the masked object is not clipped";
  // x 110 is inside the wide child but left of the view at 170, so only the mask can make the ray
  // miss. At y 480, half the screen height, the direction of y does not matter.
  EXPECT_EQ(EventSystem::raycast(scene(), {110, 480}), nullptr) << "no taps past the mask";
  EXPECT_EQ(EventSystem::raycast(scene(), {270, 480}), inner.getComponent<UIImage>());
}

TEST_F(Draw, RichTextRunsShowTheirColours) {
  auto& go = panel({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {500, 100});
  auto& text = go.addComponent<Text>();
  text.fontSize = 48;
  text.bold = true;
  text.text = "<color=#FF0000>MMMM</color><color=blue>MMMM</color>";
  Image img = frame();
  int red = 0, blue = 0, white = 0, redOnRight = 0;
  for (int y = 430; y < 530; ++y)
    for (int x = 20; x < 520; ++x) {
      Rgba8 p = img.at(x, y);
      // The red run comes first and has to end in the left half of the panel, so red from x 270
      // onwards is counted apart and must be zero. The strict thresholds skip letter edges blended
      // with the background.
      if (p.r > 200 && p.g < 60 && p.b < 60) (x < 270 ? red : redOnRight)++;
      if (p.b > 200 && p.r < 60 && p.g < 60) blue++;
      if (p.r > 200 && p.g > 200 && p.b > 200) white++;
    }
  EXPECT_GT(red, 200);
  EXPECT_GT(blue, 200);
  EXPECT_EQ(redOnRight, 0);
  EXPECT_EQ(white, 0);
}

TEST(RichText, TagsBecomeRunsAndUnknownOnesStayAsText) {
  struct Case {
    const char* text;
    std::vector<std::string> runs;
  };
  // A tag that is unknown, unmatched or has a bad value stays in the text as typed and does not
  // split the run. Valid tags vanish, and nested ones around the same text give a single run.
  const Case cases[] = {
      {"plain", {"plain"}},
      {"a<b>b</b>c", {"a", "b", "c"}},
      {"<i>x</i>", {"<i>x</i>"}},
      {"</color>x", {"</color>x"}},
      {"<color=red>open", {"<color=red>open"}},
      {"<color=nope>x</color>", {"<color=nope>x</color>"}},
      {"1 < 2 <size=20>big</size>", {"1 < 2 ", "big"}},
      {"<color=#00ff0080><b>g</b></color>", {"g"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto runs = parseRichText(c.text, 36, false);
    // Must stop the test on a mismatch, since the loop below indexes the expected runs by the size
    // of the parsed ones.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].text, c.runs[i]);
  }
  auto styled = parseRichText("<color=#00ff0080><b>g</b></color><size=20>s</size>", 36, false);
  ASSERT_EQ(styled.size(), 2u);
  // Colour is optional and is dereferenced on the next lines, so an absent one has to end the test
  // here.
  ASSERT_TRUE(styled[0].color);
  EXPECT_NEAR(styled[0].color->g, 1, 1e-6);
  // The last two hex digits are alpha: 80 is 128 of 255, about 0.5.
  EXPECT_NEAR(styled[0].color->a, 128 / 255.f, 1e-6);
  EXPECT_TRUE(styled[0].bold);
  // A run without a colour tag carries no colour at all, so the first run's green ended at its
  // closing tag.
  EXPECT_FALSE(styled[1].color);
  EXPECT_EQ(styled[1].size, 20);
  EXPECT_FALSE(styled[1].bold);
}

TEST_F(Draw, WorldTextSitsOnItsAnchor) {
  auto& go = scene().create("label");
  go.transform().localPosition = {1, 0, 0};
  auto& mesh = go.addComponent<TextMesh>();
  mesh.text = "HIH";
  mesh.characterSize = 1;  // an em of 96 px
  mesh.anchor = TextAnchor::MiddleLeft;
  Box b = litBox(frame());
  ASSERT_FALSE(b.empty());
  // A left anchor puts the start of the text on the object's x of 1 unit, or 366 px. The 10 px of
  // tolerance cover the blank margin before the first letter.
  EXPECT_NEAR(b.x0, 270 + 96, 10);
  EXPECT_NEAR((b.y0 + b.y1) / 2.0, 480, 12);
  EXPECT_NEAR(b.y1 - b.y0, 70, 10);  // cap height of DejaVu, about 0.73 em
}

// ---------------------------------------------------------------- particles and trails

TEST_F(Draw, ParticlesMoveAndDieAfterTheirLifetime) {
  auto& go = scene().create("sparks");
  auto& ps = go.addComponent<ParticleSystem>();
  ps.main.playOnAwake = false;
  ps.main.startLifetime = 1;
  ps.main.startSpeed = 2;
  ps.main.startSize = 0.5f;
  // Positions are then world coordinates, so the checks below can compare them without the
  // object's own offset.
  ps.main.simulationSpace = ParticleSystem::SimulationSpace::World;
  ps.shape.enabled = false;  // straight up
  ps.main.startColor = Color(0, 1, 0);
  go.transform().localPosition = {0, -1, 0};
  ps.emit(3);
  EXPECT_EQ(ps.particleCount(), 3);
  // Playing means that particles are still alive; emitting refers to the timed emission, which
  // emit() does not start.
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());

  h.frames(30);  // half a second through the frame hook
  ASSERT_EQ(ps.particleCount(), 3);
  for (const Particle& p : ps.getParticles()) {
    // From y -1 at 2 units a second, half a second brings the particles to y 0, the row at the
    // screen centre.
    EXPECT_NEAR(p.position.y, 0, 0.05);
    EXPECT_NEAR(p.remainingLifetime, 0.5f, 0.02);
  }
  EXPECT_TRUE(near(frame().at(270, 480), kGreen, 60));  // soft dots at the screen centre

  // Game code may steer them: moved particles stay where they were put.
  auto moved = ps.getParticles();
  // Velocity is cleared along with the move, or the next frame would carry the particles on from
  // where they were put. The list is a copy until setParticles hands it back.
  for (Particle& p : moved) p.position = {2, 2, 0}, p.velocity = {};
  ps.setParticles(moved);
  h.frames(1);
  EXPECT_NEAR(ps.getParticles()[0].position.x, 2, 1e-5);

  // With the 30 and 1 frames before, this makes 62, just over the lifetime of one second.
  h.frames(31);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Draw, EmissionFollowsRateBurstsDurationAndCap) {
  auto& go = scene().create("fountain");
  auto& ps = go.addComponent<ParticleSystem>();
  ps.main.playOnAwake = false;
  // Far longer than the test runs, so no particle dies of age and the counts show emission alone.
  ps.main.startLifetime = 10;
  ps.main.duration = 1;
  ps.main.loop = false;
  ps.main.gravityModifier = 1;
  ps.emission.rateOverTime = 20;
  ps.emission.bursts = {{0.5f, 7}};
  ps.play();
  for (int i = 0; i < 61; ++i) ps.simulate(1.f / 60);
  // One second at 20 a second plus the burst of 7 is 27. The tolerance of 1 allows for rounding
  // where the duration ends.
  EXPECT_NEAR(ps.particleCount(), 27, 1);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());
  ps.simulate(1);
  EXPECT_NEAR(ps.particleCount(), 27, 1);  // emitting stopped at the end of the duration
  // The limit is about 4.53. Emission ended a second ago, so even the youngest particle has been
  // pulled down long enough to be slower than that.
  for (const Particle& p : ps.getParticles()) EXPECT_LT(p.velocity.y, 5 * std::cos(25 * kDeg2Rad));  // gravity

  ps.main.loop = true;
  ps.main.maxParticles = 30;
  ps.play();
  // Two seconds at 20 a second would add 40 even without bursts, so the count can stop at 30 only
  // because of maxParticles.
  for (int i = 0; i < 120; ++i) ps.simulate(1.f / 60);
  EXPECT_EQ(ps.particleCount(), 30);
  // With true the living particles are removed at once, so the system also stops counting as
  // playing.
  ps.stop(true);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Draw, TrailLeavesPixelsAlongItsPathThenFades) {
  auto& go = scene().create("blade");
  go.transform().localPosition = {-2, 0, 0};
  auto& trail = go.addComponent<TrailRenderer>();
  trail.time = 1;
  // Equal widths keep the old end of the trail as thick as the new one, so one set of sample
  // points works along the whole path.
  trail.startWidth = trail.endWidth = 0.3f;
  trail.endColor = Color::white();
  // 21 frames take about a third of a second, well within the trail's time of 1, so the first
  // point is still there when the frame is drawn.
  for (int i = 0; i <= 20; ++i) {
    go.transform().localPosition = {-2 + 4 * i / 20.f, 0, 0};
    h.frames(1);
  }
  EXPECT_GT(trail.positionCount(), 10);
  Image img = frame();
  for (float x : {-1.5f, 0.f, 1.5f}) EXPECT_TRUE(near(img.at(270 + int(x * 96), 480), {255, 255, 255, 255}, 8)) << x;
  // The trail is 0.3 units wide, which is 14 px on each side of its path, so 30 px above is clear
  // of it.
  EXPECT_TRUE(near(img.at(270, 480 - 30), kBlack));

  trail.emitting = false;
  // The object stands still and emits nothing, so after more than the trail's one second all
  // points have expired.
  h.runFor(1.1f);
  EXPECT_EQ(trail.positionCount(), 0);
  EXPECT_TRUE(near(frame().at(270, 480), kBlack));
}

// ---------------------------------------------------------------- captures and bad input

TEST_F(Draw, CameraCaptureRendersTheWorldOnlyAtAnyScale) {
  sprite(kRed, {0, 0, 0});
  // Covers the whole screen in green, so a capture that included the interface would show no red.
  panel({0, 0}, {0, 0}, {}, {540, 960}).addComponent<UIImage>().color = Color(0, 1, 0);
  Image img = CameraCapture{1080, 1920, false}.render(renderer(), scene());
  ASSERT_EQ(img.width, 1080);
  ASSERT_EQ(img.height, 1920);
  EXPECT_TRUE(near(img.at(540, 960), kRed));
  // 1920 px over 10 units are 192 per unit, so the sprite reaches 96 px from the centre: 90 is in
  // and 100 is out.
  EXPECT_TRUE(near(img.at(540 + 90, 960), kRed));  // twice the pixels per unit
  EXPECT_TRUE(near(img.at(540 + 100, 960), kBlack));
  Image clear = CameraCapture{270, 480, true}.render(renderer(), scene());
  ASSERT_EQ(clear.width, 270);
  // With the transparent flag the bare background has alpha 0, while the sprite in the centre
  // keeps its full alpha.
  EXPECT_EQ(clear.at(5, 5).a, 0);
  EXPECT_TRUE(near(clear.at(135, 240), kRed));
  // The screen is the target again afterwards.
  EXPECT_EQ(renderer().target(), nullptr);
}

TEST_F(Draw, EngineCaptureUsesTheSceneDrawing) {
  sprite(kRed, {0, 0, 0});
  test::TempDir dir("draw");
  ASSERT_TRUE(h.engine().capture(dir.path / "shot.png"));
  auto png = readPng(dir.path / "shot.png");
  // Reading may fail and yields an empty result, which must not be dereferenced below.
  ASSERT_TRUE(png);
  EXPECT_TRUE(near(png->at(270, 480), kRed));
}

TEST_F(Draw, BadInputLogsAndDrawsNothing) {
  // Has to exist before the drawing, since the messages are logged while the frame is drawn.
  LogCapture log;
  auto& sr = sprite(kRed, {0, 0, 0});
  sr.sprite = std::make_shared<Sprite>();  // no image
  // The image pointer is set but holds no pixels, so a null check alone would let it through.
  sr.sprite->image = std::make_shared<const Image>();
  EXPECT_TRUE(near(frame().at(270, 480), kBlack));
  EXPECT_TRUE(log.contains("empty or inconsistent image"));
  // A width of 0 yields an empty image and a log entry, not a crash, even though the height is
  // valid.
  Image none = CameraCapture{0, 10, false}.render(renderer(), scene());
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(log.contains("CameraCapture: bad size"));
}

}  // namespace
