/*
 * Keeps a sprite's pixels and its texture in step. Pixels come from a held image or a draw
 * function, texture() uploads them on first use, and the size recorded at creation lets uv() and
 * borderUv() work before art has been drawn. The image and texture members are mutable, so const
 * sprites can still fill and release them.
 */
#include "engine/draw/sprite.hpp"

#include "engine/core/log.hpp"

namespace eng {

std::shared_ptr<Sprite> Sprite::fromImage(std::string name, Image img, float pixelsPerUnit, Vec2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->rect = {0, 0, static_cast<float>(img.width), static_cast<float>(img.height)};
  s->width_ = img.width;
  s->height_ = img.height;
  // Moves the image away, so its width and height are read first.
  s->image = std::make_shared<const Image>(std::move(img));
  s->pixelsPerUnit = pixelsPerUnit;
  s->pivot = pivot;
  return s;
}

std::shared_ptr<Sprite> Sprite::drawnOnUse(std::string name, int width, int height, std::function<Image()> draw,
                                           float pixelsPerUnit, Vec2 pivot, std::optional<Image> held) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  s->width_ = width;
  s->height_ = height;
  s->draw = std::move(draw);
  if (held) s->image = std::make_shared<const Image>(std::move(*held));
  s->pixelsPerUnit = pixelsPerUnit;
  s->pivot = pivot;
  return s;
}

std::shared_ptr<const Image> Sprite::pixels() const {
  if (image || !draw) return image;
  Image img = draw();
  // Texture coordinates are computed from the declared size, so a drawing of another size would be
  // cut in the wrong places.
  if (img.width != width_ || img.height != height_) {
    log::error("Sprite '" + name + "': drawn " + std::to_string(img.width) + "x" + std::to_string(img.height) +
               ", expected " + std::to_string(width_) + "x" + std::to_string(height_));
    return nullptr;
  }
  return std::make_shared<const Image>(std::move(img));
}

Vec2 Sprite::imageSize() const {
  // A plain image may be swapped after creation (tests do); its own size then counts.
  if (image && !draw) return {static_cast<float>(image->width), static_cast<float>(image->height)};
  return {static_cast<float>(width_), static_cast<float>(height_)};
}

Vec2 Sprite::pixelSize() const {
  if (rect.w > 0 && rect.h > 0) return {rect.w, rect.h};
  return imageSize();
}

const Texture* Sprite::texture(Renderer& r) const {
  // Holds one texture at a time: another renderer, or a texture without its SDL handle, makes a
  // new one in its place.
  if (!texture_ || owner_ != &r || !texture_->sdl()) {
    auto img = pixels();
    if (!img) return nullptr;
    texture_ = r.createTexture(*img);
    owner_ = &r;
    // The texture holds the pixels now; art that can draw itself again lets its copy go.
    if (draw && texture_) image.reset();
  }
  return texture_.get();
}

RectF Sprite::uv() const {
  const Vec2 size = imageSize();
  // Without a usable size the whole texture is used.
  if (size.x <= 0 || size.y <= 0 || rect.w <= 0 || rect.h <= 0) return {0, 0, 1, 1};
  // A rect of {32, 0, 32, 64} in a 128x64 image gives {0.25, 0, 0.25, 1}.
  return {rect.x / size.x, rect.y / size.y, rect.w / size.x, rect.h / size.y};
}

void Sprite::borderUv(float out[4]) const {
  const Vec2 size = imageSize();
  float w = size.x > 0 ? size.x : 1.f;
  float h = size.y > 0 ? size.y : 1.f;
  out[0] = border[0] / w;
  out[1] = border[1] / h;
  out[2] = border[2] / w;
  out[3] = border[3] / h;
}

}  // namespace eng
