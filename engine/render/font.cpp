/*
 * Loads fonts through SDL_ttf and shares them process-wide, keyed by path string and pixel size. A
 * load first looks in the mutex-guarded cache, then starts the library if needed and opens the
 * file. Failure still yields a Font, with a null handle, whose measurements are zero.
 */
#include "engine/render/font.hpp"

#include <SDL_ttf.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "engine/core/log.hpp"

namespace eng {

namespace {

// TTF_Quit is never called: cached fonts are closed by static destructors at exit, and closing
// a font after TTF_Quit would touch a freed FreeType library.
bool ttfReady() {
  // A failed start is remembered too, so it is logged once and not retried.
  static const bool ready = [] {
    if (TTF_Init() == 0) return true;
    log::error(std::string("Font: TTF_Init failed: ") + TTF_GetError());
    return false;
  }();
  return ready;
}

struct Cache {
  std::mutex mutex;
  std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts;
  uint64_t nextId = 1;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

std::shared_ptr<Font> Font::load(const std::filesystem::path& path, int pixelSize) {
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  auto key = std::make_pair(path.string(), pixelSize);
  if (auto it = c.fonts.find(key); it != c.fonts.end()) return it->second;

  TTF_Font* ttf = nullptr;
  if (pixelSize <= 0) {
    log::error("Font: bad pixel size " + std::to_string(pixelSize) + " for " + path.string());
  } else if (ttfReady()) {
    ttf = TTF_OpenFont(path.c_str(), pixelSize);
    if (!ttf) log::error("Font: cannot load " + path.string() + ": " + TTF_GetError());
  }
  // Failed loads are cached as well: asking again returns the same handle-less font without
  // touching the disk or logging again.
  std::shared_ptr<Font> font(new Font(path, pixelSize, ttf, c.nextId++));
  c.fonts.emplace(std::move(key), font);
  return font;
}

Font::~Font() {
  if (font_) TTF_CloseFont(font_);
}

Vec2 Font::measure(std::string_view utf8) const {
  if (!font_) return {};
  // A string_view need not end in a NUL, which TTF_SizeUTF8 requires, hence the copy.
  std::string text(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font_, text.c_str(), &w, &h) != 0) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

float Font::lineHeight() const { return font_ ? static_cast<float>(TTF_FontLineSkip(font_)) : 0.f; }

std::filesystem::path defaultFontPath(bool bold) {
  // The override applies to both weights, ignoring bold; an empty value counts as unset.
  if (const char* env = std::getenv("SB_FONT"); env && *env) return env;
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

}  // namespace eng
