#pragma once
// A GPU (or software) texture owned by one Renderer. Always alpha-blended when drawn.
#include <memory>

struct SDL_Texture;

namespace eng {

class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  bool isTarget() const { return target_; }
  // Null once the renderer that made it is gone: the texture is then inert and draws nothing.
  SDL_Texture* sdl() const { return owner_.expired() ? nullptr : texture_; }

 private:
  friend class Renderer;
  Texture(SDL_Texture* texture, int width, int height, bool target, std::weak_ptr<void> owner)
      : texture_(texture), width_(width), height_(height), target_(target), owner_(std::move(owner)) {}

  SDL_Texture* texture_;
  int width_;
  int height_;
  bool target_;
  // SDL frees every texture with its renderer, so we must not free it a second time.
  std::weak_ptr<void> owner_;
};

}  // namespace eng
