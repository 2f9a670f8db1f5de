#pragma once
// The one drawing path of the game, for a window and for headless runs alike.
//
// Everything is in pixels of the current target: x grows to the right, y grows DOWNWARDS, and
// (0, 0) is the top-left corner. Positive rotations turn counter-clockwise as seen on screen.
// Every shape is drawn as triangles through SDL_RenderGeometry, alpha-blended.
// Main thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/font.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Vertex;

namespace eng {

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const RectF&) const = default;
};

struct Vertex {
  Vec2 pos;                 // pixels
  Color color = Color::white();
  Vec2 uv;                  // 0..1 across the texture, v downwards
};

class Renderer {
 public:
  // Software rendering into memory; SDL video is never initialised. Null (and an error log) on failure.
  static std::unique_ptr<Renderer> createHeadless(int width, int height);
  // Draws into the window: accelerated when available, else software. Does not own the window.
  static std::unique_ptr<Renderer> createForWindow(SDL_Window* window);

  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool headless() const { return window_ == nullptr; }
  // Size of the screen (not of the current target).
  int width() const;
  int height() const;
  // Headless only: a new, black screen of this size. Textures stay valid.
  void resize(int width, int height);

  std::shared_ptr<Texture> createTexture(const Image& image);
  // Starts transparent.
  std::shared_ptr<Texture> createTargetTexture(int width, int height);
  // nullptr draws to the screen. Changing the target also removes the clip. Switch back to the
  // screen before dropping the last reference to a current target.
  void setTarget(Texture* target);
  Texture* target() const { return target_; }

  // Fills the whole current target, ignoring the clip.
  void clear(Color colour);
  // Limits drawing on the current target; nullopt removes the limit.
  void setClip(std::optional<RectF> rect);

  // An empty index list draws the vertices as consecutive triangles. Vertex colours multiply
  // the texture; without one they are the fill.
  void drawTriangles(std::span<const Vertex> verts, std::span<const int> indices = {},
                     const Texture* texture = nullptr);
  // Corners go top-left, top-right, bottom-right, bottom-left of the image; uv picks the part
  // of the texture (a negative width or height mirrors it).
  void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, Color tint = Color::white(),
                RectF uv = {0, 0, 1, 1});
  void fillRect(RectF rect, Color colour);
  // The point of the sprite at pivot01 ((0,0) top-left, (1,1) bottom-right) lands on posPx, and
  // the sprite turns about it. A null texture draws a solid quad.
  void drawSprite(const Texture* texture, Vec2 posPx, Vec2 sizePx, float rotationDeg, Vec2 pivot01,
                  Color tint = Color::white(), bool flipX = false);
  void fillCircle(Vec2 center, float radius, Color colour, int segments = 32);
  void fillPolygon(std::span<const Vec2> convexPoints, Color colour);

  // One line of text; its box is font.measure(utf8) placed at topLeftPx (rounded to whole pixels).
  void drawText(const Font& font, std::string_view utf8, Vec2 topLeftPx, Color colour = Color::white());
  // White glyphs on transparent, cached; tint them with the vertex colour. Null when nothing to draw.
  std::shared_ptr<Texture> textTexture(const Font& font, std::string_view utf8);
  static constexpr size_t kTextCacheCapacity = 256;
  size_t cachedTextCount() const { return textLru_.size(); }

  // Pixels of the current target, R, G, B, A bytes.
  Image readPixels();
  // Shows the frame in a window; headless, it only finishes the queued drawing.
  void present();

 private:
  Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window);
  std::shared_ptr<Texture> makeTexture(uint32_t format, int access, int width, int height);
  std::shared_ptr<Texture> makeTarget(uint32_t format, int width, int height);
  void applyTarget();
  void reportSdlError(const char* where);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // headless: a 1x1 stand-in; the screen is screen_
  SDL_Window* window_ = nullptr;
  std::shared_ptr<int> alive_;      // textures hold a weak view of it
  std::shared_ptr<Texture> screen_; // headless only
  Texture* target_ = nullptr;
  std::vector<SDL_Vertex> scratch_;
  std::string lastError_;

  struct CachedText {
    std::string key;
    std::shared_ptr<Texture> texture;
  };
  std::list<CachedText> textLru_;  // most recently used first
  std::unordered_map<std::string, std::list<CachedText>::iterator> textIndex_;
};

// Writes the current target as a PNG file.
bool captureToPng(Renderer& renderer, const std::filesystem::path& path);

}  // namespace eng
