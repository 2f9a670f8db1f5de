#pragma once
// A sprite: part of an image with a pivot and a pixels-per-unit scale. The image lives in memory,
// so sprites can be made before any renderer exists; the texture is made on first draw.
#include <memory>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

struct Sprite {
  std::string name;
  std::shared_ptr<const Image> image;
  RectF rect;                 // pixels of the image; empty means the whole image
  Vec2 pivot{0.5f, 0.5f};     // (0,0) bottom-left, (1,1) top-right of the rect
  float pixelsPerUnit = 100;
  // Slice borders in pixels (left, bottom, right, top) for nine-sliced interface images.
  float border[4] = {0, 0, 0, 0};

  static std::shared_ptr<Sprite> fromImage(std::string name, Image img, float pixelsPerUnit = 100,
                                           Vec2 pivot = {0.5f, 0.5f});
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
  mutable std::shared_ptr<Texture> texture_;
  mutable const Renderer* owner_ = nullptr;
};

}  // namespace eng
