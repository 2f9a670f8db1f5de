#include "engine/draw/sprite.hpp"

namespace eng {

std::shared_ptr<Sprite> Sprite::fromImage(std::string name, Image img, float pixelsPerUnit, Vec2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->rect = {0, 0, static_cast<float>(img.width), static_cast<float>(img.height)};
  s->image = std::make_shared<const Image>(std::move(img));
  s->pixelsPerUnit = pixelsPerUnit;
  s->pivot = pivot;
  return s;
}

Vec2 Sprite::pixelSize() const {
  if (rect.w > 0 && rect.h > 0) return {rect.w, rect.h};
  if (!image) return {};
  return {static_cast<float>(image->width), static_cast<float>(image->height)};
}

const Texture* Sprite::texture(Renderer& r) const {
  if (!image) return nullptr;
  if (!texture_ || owner_ != &r || !texture_->sdl()) {
    texture_ = r.createTexture(*image);
    owner_ = &r;
  }
  return texture_.get();
}

RectF Sprite::uv() const {
  if (!image || image->width == 0 || image->height == 0 || rect.w <= 0 || rect.h <= 0) return {0, 0, 1, 1};
  float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
  return {rect.x / w, rect.y / h, rect.w / w, rect.h / h};
}

void Sprite::borderUv(float out[4]) const {
  float w = image && image->width > 0 ? static_cast<float>(image->width) : 1.f;
  float h = image && image->height > 0 ? static_cast<float>(image->height) : 1.f;
  out[0] = border[0] / w;
  out[1] = border[1] / h;
  out[2] = border[2] / w;
  out[3] = border[3] / h;
}

}  // namespace eng
