// Sprites that draw their own art: drawn when first needed, their pixels let go once a texture
// holds them, and drawn again only when another renderer or a reader of the pixels asks.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/render/renderer.hpp"

namespace eng {
namespace {

// Counts how often the sprite's drawing function runs. That function keeps a pointer to this
// object, so the object must outlive the sprites it makes; the tests declare it first for that.
struct Counted {
  int draws = 0;
  std::shared_ptr<Sprite> sprite(int w = 6, int h = 4, bool held = false) {
    auto draw = [this, w, h] {
      ++draws;
      return Image::filled(w, h, {10, 20, 30, 255});
    };
    // With held set, the drawing is made up front and handed over, so the count already stands at
    // 1 when the sprite is returned.
    std::optional<Image> first;
    if (held) first = draw();
    return Sprite::drawnOnUse("drawn", w, h, draw, 50, {0.25f, 0}, std::move(first));
  }
};

TEST(DrawnSprite, KnowsItsSizeBeforeItIsDrawn) {
  Counted c;
  auto s = c.sprite(6, 4);
  EXPECT_EQ(c.draws, 0);
  EXPECT_EQ(s->pixelSize(), (Vec2{6, 4}));
  // At 50 pixels per unit, 6 x 4 pixels come to 0.12 x 0.08 units.
  EXPECT_EQ(s->worldSize(), (Vec2{6.f / 50, 4.f / 50}));
  EXPECT_EQ(s->pivot, (Vec2{0.25f, 0}));
  float uv[4];
  s->borderUv(uv);
  EXPECT_EQ(s->uv().w, 1.f);
  EXPECT_EQ(c.draws, 0) << "nothing about its shape needs the pixels";
  EXPECT_EQ(s->image, nullptr);
}

TEST(DrawnSprite, IsDrawnForItsTextureThenLetsThePixelsGo) {
  auto renderer = Renderer::createHeadless(16, 16);
  ASSERT_TRUE(renderer);
  Counted c;
  auto s = c.sprite();
  const Texture* t = s->texture(*renderer);
  ASSERT_TRUE(t);
  EXPECT_EQ(c.draws, 1);
  EXPECT_EQ(t->width(), 6);
  EXPECT_EQ(s->image, nullptr) << "the texture holds the pixels; no second copy";
  EXPECT_EQ(s->texture(*renderer), t);
  EXPECT_EQ(c.draws, 1) << "the same renderer reuses the texture";

  // Reading the pixels draws them for the reader without keeping them.
  auto px = s->pixels();
  ASSERT_TRUE(px);
  // (5, 3) is the last pixel of the 6x4 image.
  EXPECT_EQ(px->at(5, 3), (Rgba8{10, 20, 30, 255}));
  EXPECT_EQ(c.draws, 2);
  EXPECT_EQ(s->image, nullptr);

  // Another renderer gets its own texture, drawn again.
  auto other = Renderer::createHeadless(16, 16);
  ASSERT_TRUE(s->texture(*other));
  EXPECT_EQ(c.draws, 3);
}

TEST(DrawnSprite, AFirstDrawingHandedInIsUsedOnceAndLetGo) {
  auto renderer = Renderer::createHeadless(16, 16);
  Counted c;
  auto s = c.sprite(6, 4, true);
  EXPECT_EQ(c.draws, 1);
  ASSERT_TRUE(s->image);
  // Compares the pointers, so a copy with equal pixels would fail.
  EXPECT_EQ(s->pixels(), s->image) << "a held image is read without drawing";
  ASSERT_TRUE(s->texture(*renderer));
  EXPECT_EQ(c.draws, 1);
  EXPECT_EQ(s->image, nullptr);
}

TEST(DrawnSprite, ADrawingOfTheWrongSizeIsRefused) {
  auto renderer = Renderer::createHeadless(16, 16);
  auto s = Sprite::drawnOnUse("liar", 8, 8, [] { return Image::filled(3, 3, {}); });
  // The errors are expected here, so the echo is off while they are provoked and on again before
  // the checks. log:: still reaches the namespace beside the variable log, as a name before :: is
  // not looked up among variables.
  log::setEcho(false);
  LogCapture log;
  EXPECT_EQ(s->pixels(), nullptr);
  EXPECT_EQ(s->texture(*renderer), nullptr);
  log::setEcho(true);
  EXPECT_TRUE(log.contains("Sprite 'liar': drawn 3x3, expected 8x8"));
}

TEST(DrawnSprite, APlainImageIsKeptAfterUpload) {
  auto renderer = Renderer::createHeadless(16, 16);
  auto s = Sprite::fromImage("plain", Image::filled(2, 2, {1, 2, 3, 4}));
  ASSERT_TRUE(s->texture(*renderer));
  // A sprite made from an image has no drawing function, so letting go of the pixels would leave a
  // second renderer without a source.
  ASSERT_TRUE(s->image) << "nothing could draw it again";
  EXPECT_EQ(s->pixels(), s->image);
}

}  // namespace
}  // namespace eng
