/*
 * Frees the SDL texture only while its renderer still exists.
 */
#include "engine/render/texture.hpp"

#include <SDL.h>

namespace eng {

Texture::~Texture() {
  if (!owner_.expired()) SDL_DestroyTexture(texture_);
}

}  // namespace eng
