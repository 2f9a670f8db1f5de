#pragma once
// A sprite: part of an image with a pivot and a pixels-per-unit scale. The image lives in memory,
// so sprites can be made before any renderer exists; the texture is made on first draw.
// A sprite with a `draw` function is art made in code: its image is drawn when it is first needed,
// and let go once the texture holds it (drawn again only if another renderer or a reader of the
// pixels asks), so the pixels are never held twice.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

struct Sprite {
  std::string name;
  // The pixels while they are held; see pixels() for a sprite that draws its own.
  mutable std::shared_ptr<const Image> image;
  // Draws the image on first need and again after it was let go; empty for a plain image.
  std::function<Image()> draw;
  RectF rect;                 // pixels of the image; empty means the whole image
  Vec2 pivot{0.5f, 0.5f};     // (0,0) bottom-left, (1,1) top-right of the rect
  float pixelsPerUnit = 100;
  // Slice borders in pixels (left, bottom, right, top) for nine-sliced interface images.
  float border[4] = {0, 0, 0, 0};

  static std::shared_ptr<Sprite> fromImage(std::string name, Image img, float pixelsPerUnit = 100,
                                           Vec2 pivot = {0.5f, 0.5f});
  // Art drawn on first use: `draw` must give a width x height image every time it is called.
  // With `held`, the first drawing is already done (it is let go after upload like any other).
  static std::shared_ptr<Sprite> drawnOnUse(std::string name, int width, int height, std::function<Image()> draw,
                                            float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f},
                                            std::optional<Image> held = std::nullopt);
  // The image, drawn now if it is not held (null for a sprite without pixels). A drawing made
  // here is the caller's: the sprite does not keep it.
  std::shared_ptr<const Image> pixels() const;
  Vec2 pixelSize() const;
  Vec2 worldSize() const { return pixelSize() / pixelsPerUnit; }
  // The texture for this renderer, made once.
  const Texture* texture(Renderer& r) const;
  // The rect as texture coordinates (v downwards).
  RectF uv() const;
  // The slice borders as fractions of the texture (left, bottom, right, top).
  void borderUv(float out[4]) const;
  bool hasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }

 private:
  // The image's size, known before a drawn-on-use sprite is drawn.
  Vec2 imageSize() const;

  mutable std::shared_ptr<Texture> texture_;
  mutable const Renderer* owner_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace eng
