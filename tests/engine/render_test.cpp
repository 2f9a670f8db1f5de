/*
 * Exercises PNG coding, the drawing calls, text and frame capture without a window. The drawing
 * tests create a headless renderer, clear it, draw, then copy the pixels back with readPixels and
 * compare a few chosen coordinates, so opaque black means that nothing was drawn there. Failures
 * are expected as null, false or empty results together with a log line, and a LogCapture has to
 * exist before the call whose message it should hold. Image coordinates start at the top left with
 * y growing downwards, and rectangles include their left and top edges but not their right and
 * bottom ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/font.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"

namespace eng {
namespace {

// Alpha is 255, so this equals a cleared screen but not a fresh target texture, which reads back
// as {0, 0, 0, 0}.
constexpr Rgba8 kBlack{0, 0, 0, 255};

::testing::AssertionResult near(Rgba8 got, Rgba8 want, int tol = 2) {
  // The tolerance is inclusive and applies to each channel by itself: with tol 2, a got value of
  // 126 passes for a wanted 128 and 125 does not.
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tol; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a)) {
    // The channels are cast to int because a stream would print a uint8_t as a character.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b) << "," << int(want.a) << ")";
  }
  return ::testing::AssertionSuccess();
}

// A failed creation is handed on as null rather than cleared, so callers assert the pointer before
// they draw.
std::unique_ptr<Renderer> blackScreen(int w = 100, int h = 100) {
  auto r = Renderer::createHeadless(w, h);
  if (r) r->clear(Color::black());
  return r;
}

// Names the directory after the running test and deletes whatever an earlier run left there, but
// does not create it. A second call in the same test would therefore wipe what the first one's
// user has written. It must be called from inside a test body, since current_test_info() is null
// elsewhere.
std::filesystem::path tempDir() {
  auto dir = std::filesystem::temp_directory_path() /
             ("render_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  return dir;
}

// ---------------------------------------------------------------- images and PNG

TEST(RenderImage, PngRoundTripKeepsEveryByte) {
  Image img = Image::filled(7, 5, {});
  // The four channels follow different patterns, so swapped channels or rows show up. Column 3 has
  // alpha 0 but keeps its colour, for example (3, 2) is {111, 102, 54, 0}; a codec that
  // premultiplied or dropped hidden colour would fail the final comparison.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.set(x, y, {uint8_t(x * 37), uint8_t(y * 51), uint8_t(x * y * 9), uint8_t(x == 3 ? 0 : 40 * y + 10)});

  std::vector<uint8_t> png = encodePng(img);
  // The PNG signature alone is 8 bytes, and its second byte is 'P'. Asserting the size first keeps
  // the index below within the buffer.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto back = decodePng(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 7);
  EXPECT_EQ(back->height, 5);
  EXPECT_EQ(back->rgba, img.rgba);
}

TEST(RenderImage, BadBytesGiveNulloptAndAnError) {
  std::vector<uint8_t> good = encodePng(Image::filled(16, 16, {1, 2, 3, 4}));
  // The inputs go wrong at different depths, from no bytes at all, through a wrong signature and a
  // right one with nothing behind it, to a real file cut in half.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"signature only", {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a}},
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
  };
  for (const auto& [name, bytes] : cases) {
    // A new capture for each case keeps the message of an earlier case from satisfying this one's
    // check.
    LogCapture log;
    EXPECT_FALSE(decodePng(bytes)) << name;
    EXPECT_TRUE(log.contains("decodePng")) << name;
  }
}

TEST(RenderImage, FileErrorsAreLoggedNotThrown) {
  LogCapture log;
  // A 2x2 RGBA image needs 16 bytes and this one has 3, so the encoder must notice the mismatch
  // and return an empty vector instead of reading past the end.
  EXPECT_TRUE(encodePng(Image{2, 2, {1, 2, 3}}).empty());
  EXPECT_FALSE(writePng(tempDir() / "empty.png", Image{}));
  EXPECT_FALSE(readPng("/nonexistent/dir/x.png"));
  EXPECT_TRUE(log.contains("encodePng"));
  EXPECT_TRUE(log.contains("readPng: cannot open /nonexistent/dir/x.png"));
}

// ---------------------------------------------------------------- drawing

TEST(Renderer, HeadlessRejectsBadSizes) {
  LogCapture log;
  EXPECT_EQ(Renderer::createHeadless(0, 10), nullptr);
  EXPECT_EQ(Renderer::createHeadless(10, -1), nullptr);
  // One message for each of the two rejected sizes: a zero width and a negative height.
  EXPECT_EQ(log.count("bad headless size"), 2);
}

TEST(Renderer, FillRectCoversExactlyItsPixelsInRgbaOrder) {
  auto r = blackScreen(64, 48);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->width(), 64);
  EXPECT_EQ(r->height(), 48);
  // Three different colour values make a swap of red and blue visible, which a grey or white fill
  // would hide.
  const Rgba8 colour{200, 100, 50, 255};
  r->fillRect({10, 20, 30, 8}, Color::rgba8(200, 100, 50));
  Image img = r->readPixels();
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.height, 48);

  struct Case { int x, y; bool inside; };
  // The rectangle spans x 10 to 39 and y 20 to 27. The points (10, 20) and (39, 27) are its first
  // and last pixels, and the next four lie one pixel beyond the left, right, top and bottom edges.
  for (Case c : {Case{10, 20, true}, {39, 27, true}, {25, 24, true}, {9, 20, false}, {40, 20, false},
                 {10, 19, false}, {10, 28, false}, {0, 0, false}}) {
    EXPECT_EQ(img.at(c.x, c.y), c.inside ? colour : kBlack) << c.x << "," << c.y;
  }
}

TEST(Renderer, AlphaBlendsOverTheBackground) {
  auto r = Renderer::createHeadless(8, 8);
  ASSERT_TRUE(r);
  r->clear(Color(0, 0, 1));
  r->fillRect({0, 0, 8, 8}, Color(1, 0, 0, 0.5f));
  Rgba8 p = r->readPixels().at(4, 4);
  // Half red over blue gives about 255 × 0.5 in both channels. Whether that lands on 127 or 128
  // depends on rounding, hence the tolerance.
  EXPECT_TRUE(near(p, {128, 0, 127, 255}));
  EXPECT_EQ(p.a, 255);  // the screen is opaque, as a window's is
}

TEST(Renderer, TexturedQuadIsTextureTimesTint) {
  struct Case { Rgba8 texel; Color tint; Rgba8 want; };
  // The wanted colour is texel times tint, blended over black by the product of the alphas. In the
  // second case 200 × 0.5 = 100 and 100 × 0.5 = 50; in the third 255 × 0.25 is about 64, while the
  // screen's own alpha stays 255.
  const Case cases[] = {
      {{255, 255, 255, 255}, Color(1, 0, 0), {255, 0, 0, 255}},
      {{0, 200, 100, 255}, Color(0.5f, 0.5f, 0.5f), {0, 100, 50, 255}},
      {{255, 255, 255, 255}, Color(0, 1, 0, 0.25f), {0, 64, 0, 255}},  // tint alpha blends too
      {{255, 0, 0, 128}, Color::white(), {128, 0, 0, 255}},            // texture alpha blends
  };
  auto r = blackScreen(20, 20);
  ASSERT_TRUE(r);
  for (const Case& c : cases) {
    r->clear(Color::black());
    auto tex = r->createTexture(Image::filled(4, 4, c.texel));
    ASSERT_TRUE(tex);
    // A rotated quad, so the general triangle path is used rather than a straight copy.
    r->drawQuad(tex.get(), {Vec2{10, 1}, {19, 10}, {10, 19}, {1, 10}}, c.tint);
    Image img = r->readPixels();
    EXPECT_TRUE(near(img.at(10, 10), c.want));
    // The point (1, 1) is inside the diamond's bounding box but outside the diamond, so filling
    // the box would be caught here.
    EXPECT_EQ(img.at(1, 1), kBlack);
  }
}

TEST(Renderer, SpriteRotationIsCounterClockwiseOnScreen) {
  // A 30x4 bar pivoted at its left end on (50, 50); its far end points where the rotation says.
  struct Case { float deg; int farX, farY; };
  // The samples sit 25 px along the 30 px bar, clear of its end. Since y grows downwards, 90
  // degrees must reach up to (50, 25); at 45 degrees, 25 × 0.707 is about 18, which gives (68,
  // 32).
  const Case cases[] = {{0, 75, 50}, {90, 50, 25}, {180, 25, 50}, {-90, 50, 75}, {45, 68, 32}};
  auto r = blackScreen();
  ASSERT_TRUE(r);
  for (const Case& c : cases) {
    r->clear(Color::black());
    r->drawSprite(nullptr, {50, 50}, {30, 4}, c.deg, {0, 0.5f}, Color::white());
    Image img = r->readPixels();
    EXPECT_EQ(img.at(c.farX, c.farY), (Rgba8{255, 255, 255, 255})) << c.deg;
    // The mirror image of the far end stays empty.
    EXPECT_EQ(img.at(100 - c.farX, 100 - c.farY), kBlack) << c.deg;
  }
}

TEST(Renderer, SpritePivotAndFlip) {
  auto r = blackScreen();
  ASSERT_TRUE(r);
  // A two-pixel texture, red on the left and blue on the right, shows which way round the sprite
  // was drawn.
  Image halves = Image::filled(2, 1, {255, 0, 0, 255});
  halves.set(1, 0, {0, 0, 255, 255});
  auto tex = r->createTexture(halves);
  ASSERT_TRUE(tex);

  r->drawSprite(tex.get(), {20, 20}, {40, 10}, 0, {0, 0});  // top-left on (20, 20)
  // A centre pivot on (60, 80) makes the sprite cover x 40 to 79 and y 75 to 84. Both checks below
  // lie about 5 px from an outer edge, away from the middle where filtering could mix the two
  // colours.
  r->drawSprite(tex.get(), {60, 80}, {40, 10}, 0, {0.5f, 0.5f}, Color::white(), true);
  Image img = r->readPixels();
  EXPECT_EQ(img.at(25, 25), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(img.at(55, 25), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(img.at(19, 19), kBlack);
  EXPECT_EQ(img.at(45, 80), (Rgba8{0, 0, 255, 255}));  // flipped: blue on the left
  EXPECT_EQ(img.at(75, 80), (Rgba8{255, 0, 0, 255}));
}

TEST(Renderer, TrianglesUseVertexColoursAndIndices) {
  auto r = blackScreen(40, 40);
  ASSERT_TRUE(r);
  const Color green(0, 1, 0);
  const Vertex v[4] = {{{0, 0}, green, {}}, {{40, 0}, green, {}}, {{40, 40}, green, {}}, {{0, 40}, green, {}}};
  // The corners run clockwise from the top left, so 0, 1, 2 is the half above the diagonal. (35,
  // 5) lies in it and (5, 35) in the half that must still be black.
  const int upperRight[3] = {0, 1, 2};
  r->drawTriangles(v, upperRight);
  Image img = r->readPixels();
  EXPECT_EQ(img.at(35, 5), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(img.at(5, 35), kBlack);

  const Vertex lowerLeft[3] = {v[0], v[2], v[3]};
  r->drawTriangles(lowerLeft);  // no indices: one triangle per three vertices
  EXPECT_EQ(r->readPixels().at(5, 35), (Rgba8{0, 255, 0, 255}));

  LogCapture log;
  // Index 9 points past the four vertices. The call has to reject it, and repeating the same
  // mistake must not add a second message.
  const int outOfRange[3] = {0, 1, 9};
  r->drawTriangles(v, outOfRange);
  r->drawTriangles(v, outOfRange);
  EXPECT_EQ(log.count("drawTriangles"), 1);  // logged once, not every frame
}

TEST(Renderer, CircleAndPolygonFillTheirShape) {
  auto r = blackScreen();
  ASSERT_TRUE(r);
  r->fillCircle({30, 30}, 20, Color::white());
  const Vec2 tri[3] = {{60, 60}, {99, 60}, {60, 99}};
  r->fillPolygon(tri, Color(1, 0, 0));
  Image img = r->readPixels();
  const Rgba8 white{255, 255, 255, 255}, red{255, 0, 0, 255};
  // The first three points are 0, 18 and 17 px from the centre, within the radius of 20. (14, 14)
  // is 16 px off on both axes, about 22.6 px away, and so outside.
  EXPECT_EQ(img.at(30, 30), white);
  EXPECT_EQ(img.at(30, 12), white);
  EXPECT_EQ(img.at(47, 30), white);
  EXPECT_EQ(img.at(14, 14), kBlack);  // inside the bounding box, outside the circle
  EXPECT_EQ(img.at(65, 65), red);
  // The triangle's long edge runs along x + y = 159. (95, 95) is beyond it though still inside the
  // bounding box.
  EXPECT_EQ(img.at(95, 95), kBlack);
}

TEST(Renderer, ClipLimitsDrawingUntilTheTargetChanges) {
  auto r = blackScreen(40, 40);
  ASSERT_TRUE(r);
  r->setClip(RectF{10, 10, 10, 10});
  r->fillRect({0, 0, 40, 40}, Color::white());
  Image img = r->readPixels();
  EXPECT_EQ(img.at(15, 15), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(img.at(25, 15), kBlack);
  EXPECT_EQ(img.at(5, 5), kBlack);

  r->setClip(RectF{5, 5, 0, 10});  // empty: hides everything
  r->fillRect({0, 0, 40, 40}, Color(1, 0, 0));
  EXPECT_EQ(r->readPixels().at(5, 5), kBlack);

  // Setting the target drops the clip even though the screen was already the target. (30, 30) was
  // outside both earlier clips, so blue there proves that it is gone.
  r->setTarget(nullptr);
  r->fillRect({0, 0, 40, 40}, Color(0, 0, 1));
  EXPECT_EQ(r->readPixels().at(30, 30), (Rgba8{0, 0, 255, 255}));
}

TEST(Renderer, TargetTextureIsDrawnIntoThenOntoTheScreen) {
  auto r = blackScreen(50, 50);
  ASSERT_TRUE(r);
  auto target = r->createTargetTexture(16, 8);
  ASSERT_TRUE(target);
  EXPECT_TRUE(near(r->readPixels().at(0, 0), kBlack, 0));  // making it left the screen current

  r->setTarget(target.get());
  EXPECT_EQ(r->readPixels().at(3, 3), (Rgba8{0, 0, 0, 0}));  // starts transparent
  r->fillRect({0, 0, 8, 8}, Color(0, 1, 0));
  // readPixels copies from the current target, so the size is now the texture's and not the
  // screen's.
  Image inside = r->readPixels();
  EXPECT_EQ(inside.width, 16);
  EXPECT_EQ(inside.height, 8);
  EXPECT_EQ(inside.at(4, 4), (Rgba8{0, 255, 0, 255}));

  // The screen must be the target again before the texture is drawn, as a texture cannot be drawn
  // onto itself.
  r->setTarget(nullptr);
  r->drawSprite(target.get(), {0, 0}, {16, 8}, 0, {0, 0});
  Image screen = r->readPixels();
  EXPECT_EQ(screen.width, 50);
  EXPECT_EQ(screen.at(4, 4), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(screen.at(12, 4), kBlack);  // transparent half lets the black through
}

TEST(Renderer, ResizeKeepsTexturesUsable) {
  auto r = blackScreen(20, 20);
  ASSERT_TRUE(r);
  auto tex = r->createTexture(Image::filled(2, 2, {255, 255, 0, 255}));
  r->resize(80, 30);
  EXPECT_EQ(r->width(), 80);
  EXPECT_EQ(r->height(), 30);
  r->clear(Color::black());
  // The sprite is centred on (70, 25), outside the old 20x20 area, so it shows both that the
  // texture survived and that the new area can be drawn to.
  r->drawSprite(tex.get(), {70, 25}, {10, 10}, 0, {0.5f, 0.5f});
  Image img = r->readPixels();
  EXPECT_EQ(img.width, 80);
  EXPECT_EQ(img.at(70, 25), (Rgba8{255, 255, 0, 255}));
}

TEST(Renderer, TextureOutlivingItsRendererIsInert) {
  auto r = blackScreen(10, 10);
  ASSERT_TRUE(r);
  auto tex = r->createTexture(Image::filled(2, 2, {1, 2, 3, 255}));
  ASSERT_TRUE(tex && tex->sdl());
  // SDL frees a renderer's textures along with it. The wrapper still held here must have its
  // handle cleared at this point, or its own destructor would free the same texture again.
  r.reset();
  EXPECT_EQ(tex->sdl(), nullptr);
  tex.reset();  // must not free it a second time
}

// ---------------------------------------------------------------- text

struct Box { int x0, y0, x1, y1; };

// Counts pixels that differ from black inside and outside the box.
std::pair<int, int> inkInsideAndOutside(const Image& img, Box b) {
  // The box excludes x1 and y1. An empty box such as {0, 0, 0, 0} puts all ink into the second
  // count.
  int in = 0, out = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (img.at(x, y) == kBlack) continue;
      (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1 ? in : out)++;
    }
  return {in, out};
}

TEST(RenderText, DrawsOnlyInsideItsMeasuredBox) {
  auto font = Font::load(defaultFontPath(), 24);
  ASSERT_TRUE(font->valid());
  // Loading the same path and size again must return the same shared font object, not an equal
  // copy.
  EXPECT_EQ(Font::load(defaultFontPath(), 24), font);
  EXPECT_GT(font->lineHeight(), 20.f);
  Vec2 size = font->measure("Slice 42");
  EXPECT_GT(size.x, 60.f);
  EXPECT_GT(size.y, 20.f);
  EXPECT_GT(font->measure("Slice 42 Blend").x, size.x);

  auto r = blackScreen(200, 60);
  ASSERT_TRUE(r);
  r->drawText(*font, "Slice 42", {10, 12}, Color(1, 0, 0));
  Image img = r->readPixels();
  // Casting to int cuts off the fraction of the measured size, so the box is at most as large as
  // measured and the check is the stricter for it.
  auto [in, out] = inkInsideAndOutside(img, {10, 12, 10 + int(size.x), 12 + int(size.y)});
  EXPECT_GT(in, 100);
  EXPECT_EQ(out, 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Rgba8 p = img.at(x, y);
      // Soft glyph edges on black may darken the red but must leave green and blue at 0. The
      // assert stops at the first bad pixel instead of reporting hundreds.
      ASSERT_TRUE(p.g == 0 && p.b == 0) << "tint leaked at " << x << "," << y;
    }
}

TEST(RenderText, MissingFontLogsOnceAndDrawsNothing) {
  LogCapture log;
  auto font = Font::load("/nonexistent/NoSuchFont.ttf", 20);
  auto again = Font::load("/nonexistent/NoSuchFont.ttf", 20);
  EXPECT_EQ(log.count("Font: cannot load /nonexistent/NoSuchFont.ttf"), 1);
  // A failed load still returns an object that can be called, so callers ask valid() rather than
  // test for null. Such a font measures as zero and draws nothing.
  EXPECT_FALSE(font->valid());
  EXPECT_EQ(font->measure("abc"), Vec2());
  EXPECT_EQ(font->lineHeight(), 0.f);

  auto r = blackScreen(50, 20);
  ASSERT_TRUE(r);
  r->drawText(*font, "abc", {0, 0}, Color::white());
  // With an empty box the second count covers the whole screen, so 0 means that no pixel was
  // touched.
  EXPECT_EQ(inkInsideAndOutside(r->readPixels(), {0, 0, 0, 0}).second, 0);
  EXPECT_EQ(r->textTexture(*font, "abc"), nullptr);
}

TEST(RenderText, RenderedStringsAreCachedWithinABound) {
  auto font = Font::load(defaultFontPath(true), 12);
  ASSERT_TRUE(font->valid());
  auto r = blackScreen(50, 20);
  ASSERT_TRUE(r);
  auto first = r->textTexture(*font, "label");
  ASSERT_TRUE(first);
  EXPECT_EQ(r->textTexture(*font, "label"), first);
  // The same string at size 13 needs a texture of its own, so the font has to be part of what the
  // cache looks up.
  EXPECT_EQ(r->textTexture(*Font::load(defaultFontPath(true), 13), "label") == first, false);
  EXPECT_EQ(r->textTexture(*font, ""), nullptr);

  // These 300 different strings must outnumber kTextCacheCapacity, or the count below would not
  // reach it and "label" would not be pushed out. Raising the capacity that far means raising this
  // loop too.
  for (int i = 0; i < 300; ++i) r->drawText(*font, std::to_string(i), {0, 0});
  EXPECT_EQ(r->cachedTextCount(), Renderer::kTextCacheCapacity);
  EXPECT_NE(r->textTexture(*font, "label"), first);  // the oldest entries were dropped
}

TEST(RenderText, FontPathOverrideFromEnvironment) {
  EXPECT_TRUE(std::filesystem::exists(defaultFontPath()));
  EXPECT_TRUE(std::filesystem::exists(defaultFontPath(true)));
  // The environment belongs to the whole process, so the variable is removed again at the end. The
  // checks in between are EXPECTs, which let the test go on to that line even when they fail.
  setenv("SB_FONT", "/tmp/custom.ttf", 1);
  EXPECT_EQ(defaultFontPath(), "/tmp/custom.ttf");
  EXPECT_EQ(defaultFontPath(true), "/tmp/custom.ttf");
  unsetenv("SB_FONT");
}

// ---------------------------------------------------------------- capture

TEST(RenderCapture, WritesAPngThatReadsBack) {
  auto r = blackScreen(30, 20);
  ASSERT_TRUE(r);
  r->fillCircle({15, 10}, 8, Color(1, 0.5f, 0));
  // Neither directory exists yet, because tempDir only removes, so the capture has to create the
  // missing parents.
  auto path = tempDir() / "frames" / "frame.png";
  ASSERT_TRUE(captureToPng(*r, path));
  auto back = readPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgba, r->readPixels().rgba);
  // Two levels up from frame.png is the directory that tempDir named, so nothing is left behind.
  std::filesystem::remove_all(path.parent_path().parent_path());
}

}  // namespace
}  // namespace eng
