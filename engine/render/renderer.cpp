/*
 * Turns shapes, sprites and text into triangles and hands them to SDL, for a window or for a
 * headless screen held in a texture. The shape calls and drawText all end in drawTriangles, which
 * draws on whatever applyTarget bound last: the caller's target, else the headless screen, else
 * the window. Textures are made through makeTexture, which gives them a weak view of alive_ so
 * that they can outlive the renderer. Text is rendered once in white, kept in a least recently
 * used cache and tinted when drawn.
 */
#include "engine/render/renderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

namespace {

SDL_Color toSdl(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

// The software renderer's own target format; blending fast paths expect it.
constexpr uint32_t kTargetFormat = SDL_PIXELFORMAT_ARGB8888;
// Like a window surface, the headless screen has no alpha channel, so both read back opaque.
constexpr uint32_t kScreenFormat = SDL_PIXELFORMAT_RGB888;

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
    : renderer_(renderer), surface_(surface), window_(window), alive_(std::make_shared<int>(0)) {
  // Geometry without a texture blends by this renderer setting; textured geometry uses the mode
  // makeTexture sets on the texture.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The order matters: the cached texts and the screen are released while alive_ still exists, so
// they free their own SDL textures. The surface goes last because the software renderer draws into
// it.
Renderer::~Renderer() {
  textLru_.clear();
  textIndex_.clear();
  screen_.reset();
  alive_.reset();  // textures still held elsewhere become inert instead of double-freed
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// A software renderer cannot be moved to another surface, and recreating it would free every
// texture. So the headless screen is a target texture on a renderer over a 1x1 surface, and
// resize() only swaps that texture.
std::unique_ptr<Renderer> Renderer::createHeadless(int width, int height) {
  if (width <= 0 || height <= 0) {
    log::error("Renderer: bad headless size " + std::to_string(width) + "x" + std::to_string(height));
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, kTargetFormat);
  if (!surface) {
    log::error(std::string("Renderer: cannot create a surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  if (!sdl) {
    log::error(std::string("Renderer: cannot create a software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  // From here the Renderer owns both SDL objects, so the early return below frees them through the
  // destructor.
  std::unique_ptr<Renderer> r(new Renderer(sdl, surface, nullptr));
  r->resize(width, height);
  // resize() returns nothing; a null screen_ is the sign that the texture could not be made.
  if (!r->screen_) return nullptr;
  return r;
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window) {
  if (!window) {
    log::error("Renderer: no window");
    return nullptr;
  }
  SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!sdl) {
    log::warning(std::string("Renderer: no accelerated renderer (") + SDL_GetError() + "), using software");
    // Any accelerated renderer must also support target textures; the software one is tried only
    // when that request fails.
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!sdl) {
    log::error(std::string("Renderer: cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl, &info);
  log::info(std::string("Renderer: using ") + (info.name ? info.name : "?"));
  return std::unique_ptr<Renderer>(new Renderer(sdl, nullptr, window));
}

int Renderer::width() const {
  if (screen_) return screen_->width();
  int w = 0, h = 0;
  // Asks for pixels rather than window units, which differ on high-DPI displays.
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  return w;
}

int Renderer::height() const {
  if (screen_) return screen_->height();
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  return h;
}

void Renderer::resize(int width, int height) {
  if (!headless()) {
    log::warning("Renderer: resize ignored; a window renderer follows its window");
    return;
  }
  if (width <= 0 || height <= 0) {
    log::error("Renderer: bad size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  // The new screen is made before the old one is let go, so a failure keeps the old screen in use.
  auto screen = makeTarget(kScreenFormat, width, height);
  if (!screen) return;
  screen_ = std::move(screen);
  // makeTarget has just bound the old screen again, so the new one has to be bound here. A
  // caller's own target, if set, stays current.
  applyTarget();
}

std::shared_ptr<Texture> Renderer::makeTexture(uint32_t format, int access, int width, int height) {
  SDL_Texture* t = SDL_CreateTexture(renderer_, format, access, width, height);
  if (!t) {
    log::error("Renderer: cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
               " texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  // The constructor is private to Texture and its friend Renderer, which rules out make_shared.
  return std::shared_ptr<Texture>(
      new Texture(t, width, height, access == SDL_TEXTUREACCESS_TARGET, std::weak_ptr<int>(alive_)));
}

std::shared_ptr<Texture> Renderer::createTexture(const Image& image) {
  if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    log::error("Renderer: cannot make a texture of an empty or inconsistent image");
    return nullptr;
  }
  // RGBA32 names the byte order R, G, B, A on any endianness, which matches Image; the pitch below
  // is width * 4 since rows have no padding.
  auto tex = makeTexture(SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (tex && SDL_UpdateTexture(tex->texture_, nullptr, image.rgba.data(), image.width * 4) != 0) {
    reportSdlError("createTexture");
  }
  return tex;
}

std::shared_ptr<Texture> Renderer::createTargetTexture(int width, int height) {
  if (width <= 0 || height <= 0) {
    log::error("Renderer: bad target size " + std::to_string(width) + "x" + std::to_string(height));
    return nullptr;
  }
  return makeTarget(kTargetFormat, width, height);
}

// A new target's contents are undefined until cleared, so it is bound, wiped to zero and unbound
// again. On the screen format, which has no alpha, the same clear gives black. Because applyTarget
// ends the detour, a clip set before this call is gone afterwards, also when it came through
// createTargetTexture.
std::shared_ptr<Texture> Renderer::makeTarget(uint32_t format, int width, int height) {
  auto tex = makeTexture(format, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!tex) return nullptr;
  SDL_SetRenderTarget(renderer_, tex->texture_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  applyTarget();
  return tex;
}

void Renderer::setTarget(Texture* target) {
  if (target && (!target->isTarget() || !target->sdl())) {
    log::error("Renderer: setTarget needs a live target texture");
    return;
  }
  // A borrowed pointer: it does not keep the texture alive, and applyTarget and readPixels follow
  // it later.
  target_ = target;
  applyTarget();
}

void Renderer::applyTarget() {
  // A null result selects the renderer's default target, which is the window when there is one.
  SDL_Texture* t = target_ ? target_->sdl() : (screen_ ? screen_->sdl() : nullptr);
  if (SDL_SetRenderTarget(renderer_, t) != 0) reportSdlError("setTarget");
  // SDL keeps the window's clip across target changes but not a texture's; we always drop it.
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::clear(Color c) {
  SDL_Color s = toSdl(c);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_RenderClear(renderer_);
}

void Renderer::setClip(std::optional<RectF> rect) {
  if (!rect) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // Edges are rounded, not the size, so rects that share an edge still meet. With x = 0.4 and w =
  // 1.2 the edges 0.4 and 1.6 become 0 and 2, and a neighbour starting at 1.6 begins at 2.
  int x0 = static_cast<int>(std::lround(rect->x)), y0 = static_cast<int>(std::lround(rect->y));
  int x1 = static_cast<int>(std::lround(rect->x + rect->w)), y1 = static_cast<int>(std::lround(rect->y + rect->h));
  // An empty rect still clips (everything), unlike a null one.
  SDL_Rect r{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
  SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::drawTriangles(std::span<const Vertex> verts, std::span<const int> indices, const Texture* texture) {
  if (verts.empty()) return;
  SDL_Texture* t = nullptr;
  if (texture) {
    t = texture->sdl();
    // An inert texture draws nothing; passing its null on to SDL would fill the shape with solid
    // colour instead.
    if (!t) return;
  }
  // A member rather than a local, so its capacity is reused from one call to the next.
  scratch_.resize(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const Vertex& v = verts[i];
    scratch_[i] = SDL_Vertex{{v.pos.x, v.pos.y}, toSdl(v.color), {v.uv.x, v.uv.y}};
  }
  // Null indices make SDL take the vertices three by three in order.
  int rc = SDL_RenderGeometry(renderer_, t, scratch_.data(), static_cast<int>(scratch_.size()),
                              indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
  if (rc != 0) reportSdlError("drawTriangles");
}

void Renderer::drawQuad(const Texture* texture, const std::array<Vec2, 4>& c, Color tint, RectF uv) {
  float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
  const Vertex verts[4] = {
      {c[0], tint, {u0, v0}}, {c[1], tint, {u1, v0}}, {c[2], tint, {u1, v1}}, {c[3], tint, {u0, v1}}};
  // Two triangles that share the diagonal from c[0] to c[2].
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  drawTriangles(verts, kIndices, texture);
}

void Renderer::fillRect(RectF r, Color colour) {
  drawQuad(nullptr, {Vec2{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}, colour);
}

void Renderer::drawSprite(const Texture* texture, Vec2 pos, Vec2 size, float rotationDeg, Vec2 pivot, Color tint,
                          bool flipX) {
  // Corner offsets from the pivot: a 100x40 sprite with pivot (0.5, 0.5) spans -50..50 and
  // -20..20, so pos is its centre.
  float left = -pivot.x * size.x, right = (1 - pivot.x) * size.x;
  float top = -pivot.y * size.y, bottom = (1 - pivot.y) * size.y;
  // With y pointing down, a counter-clockwise turn on screen is a clockwise one in the maths.
  float c = std::cos(rotationDeg * kDeg2Rad), s = std::sin(rotationDeg * kDeg2Rad);
  // At 90 degrees c is 0 and s is 1, so the offset (50, 0) lands at pos.y - 50: the right side
  // turns to the top of the screen.
  auto place = [&](float x, float y) { return Vec2{pos.x + x * c + y * s, pos.y - x * s + y * c}; };
  std::array<Vec2, 4> corners = {place(left, top), place(right, top), place(right, bottom), place(left, bottom)};
  // The mirrored rect starts at u = 1 with width -1, so u runs from 1 to 0 while the corners stay
  // put.
  drawQuad(texture, corners, tint, flipX ? RectF{1, 0, -1, 1} : RectF{0, 0, 1, 1});
}

void Renderer::fillCircle(Vec2 center, float radius, Color colour, int segments) {
  if (radius <= 0) return;
  // Fewer than three rim points enclose no area.
  segments = std::max(segments, 3);
  std::vector<Vertex> verts;
  verts.reserve(segments + 1);
  verts.push_back({center, colour, {}});
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    verts.push_back({{center.x + radius * std::cos(a), center.y + radius * std::sin(a)}, colour, {}});
  }
  std::vector<int> indices;
  indices.reserve(segments * 3);
  for (int i = 0; i < segments; ++i) {
    // Vertex 0 is the centre and the rim starts at 1. The modulo closes the fan: with 32 segments
    // the last triangle is 0, 32, 1.
    indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % segments});
  }
  drawTriangles(verts, indices);
}

void Renderer::fillPolygon(std::span<const Vec2> pts, Color colour) {
  if (pts.size() < 3) return;
  std::vector<Vertex> verts;
  verts.reserve(pts.size());
  for (Vec2 p : pts) verts.push_back({p, colour, {}});
  std::vector<int> indices;
  indices.reserve((pts.size() - 2) * 3);
  // A fan around the first point, which fits only convex outlines. Four points give 0, 1, 2 and 0,
  // 2, 3.
  for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
  drawTriangles(verts, indices);
}

std::shared_ptr<Texture> Renderer::textTexture(const Font& font, std::string_view utf8) {
  if (!font.valid() || utf8.empty()) return nullptr;
  // The id is all digits, so the first newline ends it and no two font and text pairs share a key.
  std::string key = std::to_string(font.id());
  key += '\n';
  key += utf8;
  if (auto it = textIndex_.find(key); it != textIndex_.end()) {
    // splice moves the node to the front without invalidating the iterators held in textIndex_.
    textLru_.splice(textLru_.begin(), textLru_, it->second);
    return it->second->texture;
  }

  // SDL_ttf needs a terminated string, which a string_view does not promise.
  std::string text(utf8);
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font.ttf(), text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!glyphs) {
    reportSdlError("drawText");
    return nullptr;
  }
  // Using the surface's own pixel format lets the pixels be uploaded without conversion.
  auto tex = makeTexture(glyphs->format->format, SDL_TEXTUREACCESS_STATIC, glyphs->w, glyphs->h);
  if (tex && SDL_UpdateTexture(tex->texture_, nullptr, glyphs->pixels, glyphs->pitch) != 0) {
    reportSdlError("drawText");
  }
  SDL_FreeSurface(glyphs);
  if (!tex) return nullptr;

  // The list gets a copy of the key before the index takes the original by move. Failed renders
  // return earlier and are not cached.
  textLru_.push_front({key, tex});
  textIndex_.emplace(std::move(key), textLru_.begin());
  if (textLru_.size() > kTextCacheCapacity) {
    // The index entry goes first, while the node still holds the key to find it by. A caller
    // holding the evicted texture keeps it alive through its shared_ptr.
    textIndex_.erase(textLru_.back().key);
    textLru_.pop_back();
  }
  return tex;
}

void Renderer::drawText(const Font& font, std::string_view utf8, Vec2 topLeft, Color colour) {
  auto tex = textTexture(font, utf8);
  if (!tex) return;
  // Textures are scaled linearly, so a fractional position would smear the glyphs over
  // neighbouring pixels.
  float x = std::round(topLeft.x), y = std::round(topLeft.y);
  drawQuad(tex.get(),
           {Vec2{x, y}, {x + static_cast<float>(tex->width()), y},
            {x + static_cast<float>(tex->width()), y + static_cast<float>(tex->height())},
            {x, y + static_cast<float>(tex->height())}},
           colour);
}

Image Renderer::readPixels() {
  int w = target_ ? target_->width() : width();
  int h = target_ ? target_->height() : height();
  Image img = Image::filled(w, h, {});
  if (img.empty()) return img;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) {
    reportSdlError("readPixels");
  }
  return img;
}

void Renderer::present() {
  if (headless()) {
    SDL_RenderFlush(renderer_);
  } else {
    SDL_RenderPresent(renderer_);
  }
}

// The same failure each frame would flood the log, so repeats are dropped.
void Renderer::reportSdlError(const char* where) {
  std::string text = std::string("Renderer: ") + where + ": " + SDL_GetError();
  // Only the previous message is remembered, so two failures that alternate are both logged each
  // time.
  if (text == lastError_) return;
  lastError_ = text;
  log::error(text);
}

bool captureToPng(Renderer& renderer, const std::filesystem::path& path) {
  Image img = renderer.readPixels();
  // An image with no pixels makes writePng return false.
  return writePng(path, img);
}

}  // namespace eng
