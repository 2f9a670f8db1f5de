// The art rasteriser: edge coverage, fill rules, gradients, blending and image operations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/procedural/raster.hpp"

using namespace eng;

namespace {

// Fully transparent canvas, so after a white fill at full opacity a pixel's alpha is its coverage.
Image blank(int w, int h) { return Image::filled(w, h, {0, 0, 0, 0}); }

// Sums alpha only: the walk starts at byte 3 and steps over whole RGBA pixels. A fully covered
// pixel adds 1 and a half covered one about 0.5, so the total is an area in pixels.
double alphaSum(const Image& img) {
  double s = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4) s += img.rgba[i] / 255.0;
  return s;
}

// Coverage of one pixel when a white shape is filled on transparent.
int alphaAt(const Shape& s, int x, int y, float feather = 1) {
  // The canvas is 32 by 32, so the x and y passed in have to stay within 0..31.
  Image img = blank(32, 32);
  fill(img, s, Color::white(), {.feather = feather});
  return img.at(x, y).a;
}

struct CoverageCase {
  const char* what;
  Shape shape;
  int x, y;
  int alpha;
};

// Coverage follows the signed distance at the pixel centre. A rect takes its centre and half
// extents, so 3.75 + 1.75 puts the edge at 5.5, the centre of pixel 5: distance 0, half coverage,
// 128. For the circle rim, pixel (11, 7) has its centre 3.536 from the middle, 0.464 inside radius
// 4, giving 0.964 * 255 = 246.
TEST(RasterCoverage, EdgePixelsTakeTheirCoveredFraction) {
  // Pixel i spans [i, i+1): an edge at 5.5 halves pixel 5, one at 5.25 leaves it a quarter.
  const CoverageCase cases[] = {
      {"inside a rect", Shape::rect({3.75f, 8}, {1.75f, 4}), 4, 8, 255},
      {"rect edge through the centre", Shape::rect({3.75f, 8}, {1.75f, 4}), 5, 8, 128},
      {"rect edge a quarter in", Shape::rect({3.625f, 8}, {1.625f, 4}), 5, 8, 64},
      {"just past a rect edge", Shape::rect({3.75f, 8}, {1.75f, 4}), 6, 8, 0},
      {"left edge on a boundary", Shape::rect({6, 8}, {4, 4}), 2, 8, 255},
      {"left of that boundary", Shape::rect({6, 8}, {4, 4}), 1, 8, 0},
      {"circle centre", Shape::circle({8, 8}, 4), 8, 8, 255},
      {"circle rim, mostly in", Shape::circle({8, 8}, 4), 11, 7, 246},
      {"circle rim, out", Shape::circle({8, 8}, 4), 12, 7, 0},
      {"half plane keeps its inner side", Shape::halfPlane({10.5f, 0}, {1, 0}), 10, 3, 128},
      {"capsule end cap", Shape::capsule({4, 16.5f}, {20, 16.5f}, 2), 22, 16, 0},
      {"capsule body", Shape::capsule({4, 16.5f}, {20, 16.5f}, 2), 12, 17, 255},
      {"capsule side edge", Shape::capsule({4, 16}, {20, 16}, 1.5f), 12, 17, 128},
      {"ring hole", Shape::circle({16.5f, 16.5f}, 10).outline(4), 16, 16, 0},
      {"ring band", Shape::circle({16.5f, 16.5f}, 10).outline(4), 28, 16, 128},
      {"difference removes", Shape::rect({16, 16}, {8, 8}) - Shape::circle({16, 16}, 3), 15, 15, 0},
      {"grown rect rounds its corner", Shape::rect({16, 16}, {4, 4}).grown(4), 23, 23, 0},
      {"translated circle", Shape::circle({8, 8}, 3).translated({10, 0}), 18, 8, 255},
  };
  // Two levels out of 255 absorb rounding; the case name is printed because the loop hides which
  // row failed.
  for (const auto& c : cases) EXPECT_NEAR(alphaAt(c.shape, c.x, c.y), c.alpha, 2) << c.what;
}

// The expected areas are closed formulas. The triangle's edge vectors (24, 2) and (6, 23) give
// half of 552 - 12, which is 270. The rounded rect loses (4 - pi) * r * r at its corners. The arc
// of width 4 is half the ring between radii 8 and 12, plus two half discs of radius 2 as end caps.
TEST(RasterCoverage, AreasMatchGeometry) {
  struct AreaCase {
    const char* what;
    Shape shape;
    double area;
  };
  // The row for the circle needs the same radius in the shape and in the formula.
  const float r = 10;
  const AreaCase cases[] = {
      {"circle", Shape::circle({16.3f, 15.7f}, r), kPi * r * r},
      {"ellipse", Shape::ellipse({16, 16}, {12, 6}, 30), kPi * 12 * 6},
      {"triangle", Shape::polygon({{4, 4}, {28, 6}, {10, 27}}), 0.5 * std::fabs((24.0 * 23) - (6.0 * 2))},
      {"rounded rect", Shape::rect({16, 16}, {10, 6}, 3), 20.0 * 12 - (4 - kPi) * 9},
      {"star", Shape::star({16, 16}, 5, 12, 5), 5 * 12 * 5 * std::sin(36 * kDeg2Rad)},
      {"half ring arc", Shape::arc({16, 16}, 10, 4, 0, 180), 0.5 * kPi * (144 - 64) + kPi * 4},
  };
  for (const auto& c : cases) {
    Image img = blank(32, 32);
    fill(img, c.shape, Color::white());
    // One percent plus one pixel of slack: a relative bound alone would be tight for small shapes.
    // The circle of area 314 may be off by about 4.1.
    EXPECT_NEAR(alphaSum(img), c.area, c.area * 0.01 + 1) << c.what;
  }
}

// Whole tiles are decided from one sample; every pixel must still match its own distance.
TEST(RasterCoverage, TileShortcutMatchesPerPixelCoverage) {
  // Far edges of polygons and far pieces of unions are skipped near each pixel; the result
  // must not change.
  Path wavy;
  // 24 shallow arcs run from x = 44 to x = 80 with control points 8 above or below in turn, so the
  // contour has many short edges, then closes round the bottom.
  wavy.moveTo({44, 44});
  for (int i = 1; i <= 24; ++i) wavy.quadTo({44 + i * 1.5f - 0.75f, 44 + (i % 2 ? 8.f : -8.f)}, {44 + i * 1.5f, 44});
  wavy.lineTo({78, 78}).lineTo({44, 78});
  // Starts from an empty shape, which has to be neutral in a union. Each capsule begins at the x
  // where the previous one ends, so many pieces lie close to the same pixels.
  Shape chain;
  for (int i = 0; i < 12; ++i)
    chain = chain | Shape::taperedCapsule({4.f + i * 3, 40.f + (i % 3) * 2}, {7.f + i * 3, 42.f + (i % 2) * 3}, 2.5f, 1.5f);
  // Mixes smooth union, difference, polygon, path and grown shapes, so the tiles meet distances
  // from many kinds of node at once.
  Shape s = (Shape::ellipse({40, 30}, {30, 12}, 25).smoothUnion(Shape::circle({60, 50}, 14), 10) -
             Shape::circle({35, 28}, 6)) |
            Shape::polygon({{5, 70}, {30, 50}, {50, 78}, {25, 60}}) | wavy.shape() | chain.grown(1);
  // Both edge formulas are exercised: linear at feather 1 and smoothed above 1.
  for (float feather : {1.f, 6.f}) {
    Image img = blank(80, 80);
    fill(img, s, Color::white(), {.feather = feather});
    int worst = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        // The reference value is worked out for this pixel alone, from the distance at its centre.
        // With feather 6 and d = 1.5, t is 0.25, the smoothing turns it into 0.156, and the
        // expected alpha is 40.
        float d = s.distance({x + 0.5f, y + 0.5f});
        float t = std::clamp(0.5f - d / feather, 0.f, 1.f);
        if (feather > 1) t = t * t * (3 - 2 * t);
        worst = std::max(worst, std::abs(img.at(x, y).a - static_cast<int>(std::lround(t * 255))));
      }
    // One level of rounding is allowed. Keeping the worst error gives one failure per feather
    // instead of thousands.
    EXPECT_LE(worst, 1) << "feather " << feather;
  }
}

// The squares a and b are wound the same way and overlap from 10 to 20, so the winding number
// there is 2: non-zero fills it, even-odd leaves it empty.
TEST(RasterCoverage, FillRulesDecideOverlapsAndHoles) {
  std::vector<Vec2> a{{2, 2}, {20, 2}, {20, 20}, {2, 20}};
  std::vector<Vec2> b{{10, 10}, {28, 10}, {28, 28}, {10, 28}};
  std::vector<Vec2> hole{{8, 8}, {8, 14}, {14, 14}, {14, 8}};  // wound the other way
  Image img = blank(32, 32);
  fill(img, Shape::polygon({a, b}, FillRule::NonZero), Color::white());
  EXPECT_EQ(img.at(15, 15).a, 255);
  img = blank(32, 32);
  fill(img, Shape::polygon({a, b}, FillRule::EvenOdd), Color::white());
  EXPECT_EQ(img.at(15, 15).a, 0);
  EXPECT_EQ(img.at(5, 5).a, 255);
  // The hole's opposite winding cancels the outer square's, giving 0, so both rules leave it
  // empty. Wound the same way it would count 2 and non-zero would fill it.
  for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
    img = blank(32, 32);
    fill(img, Shape::polygon({a, hole}, rule), Color::white());
    EXPECT_EQ(img.at(11, 11).a, 0);
    EXPECT_EQ(img.at(4, 11).a, 255);
  }
}

TEST(RasterCoverage, RotationFollowsTheDocumentedSense) {
  // +90 degrees turns the x axis onto +y (down the image).
  Image a = blank(32, 32), b = blank(32, 32);
  // A quarter turn has to equal swapping the radii. An ellipse looks the same turned by +90 or
  // -90, so the direction is pinned by the arc further down.
  fill(a, Shape::ellipse({16, 16}, {12, 4}, 90), Color::white());
  fill(b, Shape::ellipse({16, 16}, {4, 12}), Color::white());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_NEAR(a.at(x, y).a, b.at(x, y).a, 2) << x << "," << y;
  // The arc runs clockwise on screen from its first angle: 0..90 is the lower right quarter.
  Shape quarter = Shape::arc({16, 16}, 10, 4, 0, 90);
  // 7.07 is 10 * cos 45, so the point lies on the middle line of the band at 45 degrees. Its
  // mirror image above the centre is outside the arc.
  EXPECT_LT(quarter.distance({16 + 7.07f, 16 + 7.07f}), 0);
  EXPECT_GT(quarter.distance({16 + 7.07f, 16 - 7.07f}), 0);
}

TEST(RasterCoverage, SoftEdgesAndGlows) {
  // A wide feather spreads the same edge over more pixels, symmetric about it.
  Shape left = Shape::halfPlane({16, 0}, {1, 0});
  // The two pixel centres lie 0.5 either side of the edge at 16, so their coverages add up to one.
  EXPECT_NEAR(alphaAt(left, 15, 4, 6) + alphaAt(left, 16, 4, 6), 255, 1);
  // A feather of 6 reaches 3 pixels each way. Pixel 18 has its centre at 2.5 and keeps a trace of
  // alpha; pixel 19, at 3.5, gets none.
  EXPECT_GT(alphaAt(left, 18, 4, 6), 0);
  EXPECT_EQ(alphaAt(left, 18, 4, 1), 0);
  EXPECT_EQ(alphaAt(left, 19, 4, 6), 0);

  Shape disc = Shape::circle({16, 16}, 10);
  Image in = blank(32, 32);
  // The inner glow fades inwards over 4 pixels, so the centre, more than 9 pixels from the rim,
  // stays empty.
  glow(in, disc, 4, Color::white(), GlowSide::Inner);
  EXPECT_GT(in.at(25, 16).a, 150);  // just inside the edge
  EXPECT_EQ(in.at(16, 16).a, 0);    // deep inside
  EXPECT_EQ(in.at(28, 16).a, 0);    // outside
  Image out = blank(32, 32);
  // Unlike the inner glow, the outer one also fills the shape itself. Pixel 27 is about 1.5 beyond
  // the rim; pixel 31 is 5.5 beyond, past the width of 4.
  glow(out, disc, 4, Color::white(), GlowSide::Outer);
  EXPECT_EQ(out.at(16, 16).a, 255);
  EXPECT_GT(out.at(27, 16).a, 0);
  EXPECT_EQ(out.at(31, 16).a, 0);
}

TEST(RasterPaint, GradientsInterpolateAndClamp) {
  // Only the position along the axis counts, so y has no effect here; points before the start or
  // past the end take the end colours.
  Paint lin = Paint::linear({10, 0}, {20, 0}, Color(1, 0, 0), Color(0, 0, 1));
  EXPECT_EQ(toRgba8(lin.at({0, 5})), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(toRgba8(lin.at({15, 9})), (Rgba8{128, 0, 128, 255}));
  EXPECT_EQ(toRgba8(lin.at({40, 0})), (Rgba8{0, 0, 255, 255}));
  // At y = 6 the position is 0.6, halfway between the stops at 0.2 and 1, hence mid grey.
  Paint stops = Paint::linear({0, 0}, {0, 10}, {{0, Color::black()}, {0.2f, Color::white()}, {1, Color::black()}});
  EXPECT_EQ(toRgba8(stops.at({3, 2})).r, 255);
  EXPECT_NEAR(toRgba8(stops.at({3, 6})).r, 128, 1);
  // Each axis is scaled by its own radius: 5 pixels is half way along x but the full way along y.
  Paint rad = Paint::radial({10, 10}, {10, 5}, Color::white(), Color::clear());
  EXPECT_EQ(toRgba8(rad.at({10, 10})).a, 255);
  EXPECT_EQ(toRgba8(rad.at({15, 10})).a, 128);
  EXPECT_EQ(toRgba8(rad.at({10, 15})).a, 0);  // the short radius ends the gradient sooner
  EXPECT_EQ(toRgba8(Paint(Color(0, 1, 0)).at({99, 99})), (Rgba8{0, 255, 0, 255}));
}

// Colours are stored unpremultiplied, so results are divided by the output alpha. Half red over
// half blue gives alpha 0.5 + 0.502 * 0.5 = 0.751 and red 0.5 / 0.751, which is 170.
TEST(RasterBlend, PixelCompositingTable) {
  struct BlendCase {
    const char* what;
    Rgba8 dst;
    Color src;
    float coverage;
    Blend blend;
    Rgba8 out;
  };
  const Rgba8 clear{0, 0, 0, 0}, black{0, 0, 0, 255};
  const BlendCase cases[] = {
      {"opaque over nothing", clear, Color(1, 0, 0), 1, Blend::Over, {255, 0, 0, 255}},
      {"half over black", black, Color(1, 1, 1), 0.5f, Blend::Over, {128, 128, 128, 255}},
      {"translucent over nothing keeps its colour", clear, Color(1, 0, 0, 0.5f), 1, Blend::Over, {255, 0, 0, 128}},
      {"half over half", {0, 0, 255, 128}, Color(1, 0, 0, 0.5f), 1, Blend::Over, {170, 0, 85, 191}},
      {"no coverage changes nothing", {10, 20, 30, 40}, Color(1, 1, 1), 0, Blend::Over, {10, 20, 30, 40}},
      {"atop needs a destination", clear, Color(1, 1, 1), 1, Blend::Atop, clear},
      {"atop keeps destination alpha", {0, 0, 0, 200}, Color(1, 1, 1, 0.5f), 1, Blend::Atop, {128, 128, 128, 200}},
      {"behind fills what is missing", {0, 0, 255, 128}, Color(1, 0, 0), 1, Blend::Behind, {128, 0, 128, 255}},
      {"behind an opaque pixel", {0, 0, 255, 255}, Color(1, 0, 0), 1, Blend::Behind, {0, 0, 255, 255}},
      {"erase by half", {50, 60, 70, 255}, Color(1, 1, 1), 0.5f, Blend::Erase, {50, 60, 70, 128}},
  };
  for (const auto& c : cases) {
    // Coverage scales the source alpha, so opaque white at coverage 0.5 acts like half transparent
    // white.
    Rgba8 got = blendPixel(c.dst, c.src, c.coverage, c.blend);
    EXPECT_NEAR(got.r, c.out.r, 1) << c.what;
    EXPECT_NEAR(got.g, c.out.g, 1) << c.what;
    EXPECT_NEAR(got.b, c.out.b, 1) << c.what;
    EXPECT_NEAR(got.a, c.out.a, 1) << c.what;
  }
}

TEST(RasterBlend, StylesApplyOpacityMaskAndMode) {
  Shape all = Shape::rect({8, 8}, {8, 8});
  Image img = blank(16, 16);
  fill(img, all, Color(1, 0, 0), {.opacity = 0.5f});
  EXPECT_EQ(img.at(3, 3), (Rgba8{255, 0, 0, 128}));

  // The rect spans x 0 to 8, so the mask's edge falls on a pixel boundary and its two halves are
  // exactly 1 and 0. The style takes the mask by address, so it has to outlive the call.
  Mask left = Mask::fromShape(16, 16, Shape::rect({4, 8}, {4, 8}));
  img = blank(16, 16);
  fill(img, all, Color::white(), {.mask = &left});
  EXPECT_EQ(img.at(2, 5).a, 255);
  EXPECT_EQ(img.at(12, 5).a, 0);
  Mask right = left.inverted();
  img = blank(16, 16);
  fill(img, all, Color::white(), {.mask = &right});
  EXPECT_EQ(img.at(2, 5).a, 0);
  EXPECT_EQ(img.at(12, 5).a, 255);
  // The image still holds the fill through the right mask; alpha 255 reads back as exactly 1.
  EXPECT_EQ(Mask::fromAlpha(img).at(12, 5), 1.f);
  EXPECT_EQ(left.at(-1, 3), 0.f);

  // Detail painted atop stays inside what is there.
  img = blank(16, 16);
  // The disc has to come first: atop paints only where there is already alpha.
  fill(img, Shape::circle({8, 8}, 4), Color(0, 0, 1));
  fill(img, all, Color(1, 1, 0), {.blend = Blend::Atop});
  EXPECT_EQ(img.at(8, 8), (Rgba8{255, 255, 0, 255}));
  EXPECT_EQ(img.at(0, 0).a, 0);
}

TEST(RasterImage, CompositeClipsAtTheBorders) {
  Image dst = Image::filled(8, 8, {0, 0, 0, 255});
  Image src = Image::filled(4, 4, {255, 255, 255, 255});
  src.set(1, 3, {0, 0, 0, 0});
  // Source pixel (x, y) lands on (x + 6, y - 2), so only a 2 by 2 block arrives and the cleared
  // pixel (1, 3) lands on (7, 1).
  composite(dst, src, 6, -2);  // mostly outside
  EXPECT_EQ(dst.at(6, 0), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(dst.at(7, 1), (Rgba8{0, 0, 0, 255}));  // the transparent corner leaves black
  EXPECT_EQ(dst.at(5, 0), (Rgba8{0, 0, 0, 255}));
  // Lies wholly outside the destination and must leave it alone; the half opacity pass after it
  // turns black into 128.
  composite(dst, src, 20, 20);
  composite(dst, src, 0, 0, Blend::Over, 0.5f);
  EXPECT_EQ(dst.at(1, 1), (Rgba8{128, 128, 128, 255}));
}

TEST(RasterImage, HalfPlaneClipCropAndBounds) {
  Image img = Image::filled(10, 6, {200, 100, 50, 255});
  // The normal points to the side that is removed. The cut at 4.5 goes through the centre of pixel
  // 4, which keeps half its alpha.
  clipHalfPlane(img, {4.5f, 0}, {1, 0});
  EXPECT_EQ(img.at(3, 2).a, 255);
  EXPECT_EQ(img.at(4, 2).a, 128);
  EXPECT_EQ(img.at(5, 2).a, 0);
  EXPECT_EQ(img.at(3, 2).r, 200);  // colour untouched
  PixelBox b = opaqueBounds(img);
  EXPECT_EQ(b.x0, 0);
  // The upper bounds are exclusive, and the half transparent column 4 still counts as occupied.
  EXPECT_EQ(b.x1, 5);
  EXPECT_EQ(b.y1, 6);
  EXPECT_TRUE(opaqueBounds(blank(4, 4)).empty());
  // Output (x, y) reads source (x + 3, y - 1). Row 0 falls above the image, and column 3 reads
  // source column 6, which the clip emptied.
  Image c = crop(img, 3, -1, 4, 3);
  ASSERT_EQ(c.width, 4);
  EXPECT_EQ(c.at(0, 0).a, 0);      // above the source
  EXPECT_EQ(c.at(0, 1).a, 255);
  EXPECT_EQ(c.at(3, 1).a, 0);
}

TEST(RasterImage, ShadowAndBlurKeepMassAndColour) {
  Image img = blank(64, 64);
  fill(img, Shape::circle({28, 28}, 12), Color(1, 0.5f, 0));
  // Taken before the shadow adds alpha. It also serves as the expected mass for the blurred disc
  // below, which has the same radius and sits on whole coordinates too.
  double before = alphaSum(img);
  dropShadow(img, {6, 6}, 4, Color(0, 0, 0, 1));
  EXPECT_EQ(img.at(28, 28), (Rgba8{255, 128, 0, 255}));  // the art stays on top
  EXPECT_GT(img.at(44, 44).a, 20);                       // shadow below right
  EXPECT_EQ(img.at(10, 10).a, 0);
  EXPECT_LT(img.at(44, 44).r, 30);

  Image b = blank(64, 64);
  fill(b, Shape::circle({32, 32}, 12), Color(0.2f, 0.6f, 1));
  blur(b, 3);
  // Holds because the disc ends 20 pixels from the border, so the blur spills nothing off the
  // canvas.
  EXPECT_NEAR(alphaSum(b), before, before * 0.01);
  Rgba8 edge = b.at(46, 32);
  EXPECT_GT(edge.a, 0);
  EXPECT_LT(edge.a, 255);
  EXPECT_NEAR(edge.b, 255, 2);  // premultiplied blur: no dark fringe
  EXPECT_NEAR(edge.g, 153, 2);
}

TEST(RasterInput, EmptyAndBrokenInputsDrawNothing) {
  Image none;
  // A zero-sized image must pass through each operation without a pixel being touched.
  fill(none, Shape::circle({0, 0}, 5), Color::white());
  dropShadow(none, {1, 1}, 2, Color::black());
  blur(none, 2);
  Image broken{4, 4, {}};  // promises pixels it lacks
  fill(broken, Shape::circle({2, 2}, 5), Color::white());
  clipHalfPlane(broken, {0, 0}, {1, 0});
  EXPECT_TRUE(broken.rgba.empty());
  Image img = blank(8, 8);
  fill(img, Shape(), Color::white());
  // Intersecting with the empty shape gives an empty shape, whereas a union with it changes
  // nothing.
  fill(img, Shape::circle({4, 4}, 2) & Shape(), Color::white());
  fill(img, Shape::polygon(std::vector<Vec2>{{1, 1}, {5, 5}}), Color::white());  // not a polygon
  stroke(img, Shape::circle({4, 4}, 3), 0, Color::white());
  EXPECT_EQ(alphaSum(img), 0);
  // The empty shape reports a huge distance, so its coverage clamps to 0 everywhere.
  EXPECT_GT(Shape().distance({0, 0}), 1e6f);
  EXPECT_TRUE(crop(img, 0, 0, 0, 3).empty());
}

TEST(RasterPath, CurvesCloseIntoFilledContours) {
  Path p;
  // The curve's midpoint is (22, 22), a quarter of each end plus half the control point, so pixel
  // (27, 27) near the control point stays empty. The contour keeps its last point at (4, 28); the
  // fill supplies the closing edge.
  p.moveTo({4, 4}).lineTo({28, 4}).quadTo({28, 28}, {4, 28});
  ASSERT_EQ(p.contours().size(), 1u);
  EXPECT_EQ(p.contours()[0].front(), Vec2(4, 4));
  EXPECT_EQ(p.contours()[0].back(), Vec2(4, 28));
  Image img = blank(32, 32);
  fill(img, p.shape(), Color::white());
  EXPECT_EQ(img.at(8, 8).a, 255);
  EXPECT_EQ(img.at(27, 27).a, 0);  // outside the curve's bulge
  Path c;
  c.moveTo({0, 0}).cubicTo({10, 0}, {10, 10}, {0, 10});
  EXPECT_EQ(c.contours()[0].back(), Vec2(0, 10));
  // The cubic is flattened into line segments, so more points than the two ends are stored.
  EXPECT_GT(c.contours()[0].size(), 4u);
}

TEST(RasterColour, PaletteHelpers) {
  EXPECT_EQ(toRgba8(hexColor(0xFF8000)), (Rgba8{255, 128, 0, 255}));
  EXPECT_EQ(toRgba8(lighter(Color(0, 0, 0), 0.5f)), (Rgba8{128, 128, 128, 255}));
  // Full darkening reaches black but leaves alpha alone.
  EXPECT_EQ(toRgba8(darker(Color(1, 1, 1, 0.5f), 1)), (Rgba8{0, 0, 0, 128}));
  // The last argument is the weight of the second colour: 0.75 * 255 gives 191 red and 0.25 * 255
  // gives 64 blue.
  EXPECT_EQ(toRgba8(mix(Color(1, 0, 0), Color(0, 0, 1), 0.25f)), (Rgba8{191, 0, 64, 255}));
  EXPECT_EQ(toColor(Rgba8{255, 0, 0, 255}), Color(1, 0, 0, 1));
}

}  // namespace
