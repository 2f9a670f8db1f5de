#pragma once
// TrueType fonts through SDL2_ttf. One line of UTF-8 at a time; layout is the caller's job.
// Main thread only: FreeType is not thread-safe.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class Font {
 public:
  // Shared by path and pixel size. A missing or broken file logs one error and yields a font
  // that measures zero and draws nothing, so callers never need a null check.
  static std::shared_ptr<Font> load(const std::filesystem::path& path, int pixelSize);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool valid() const { return font_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }
  int pixelSize() const { return pixelSize_; }
  // Size of the box drawText fills for this text; {0, 0} for an invalid font.
  Vec2 measure(std::string_view utf8) const;
  // Distance between baselines of consecutive lines.
  float lineHeight() const;

  TTF_Font* ttf() const { return font_; }
  // Unique for the life of the process; text caches key on it, not on the address.
  uint64_t id() const { return id_; }

 private:
  Font(std::filesystem::path path, int pixelSize, TTF_Font* font, uint64_t id)
      : path_(std::move(path)), pixelSize_(pixelSize), font_(font), id_(id) {}

  std::filesystem::path path_;
  int pixelSize_;
  TTF_Font* font_;
  uint64_t id_;
};

// DejaVu Sans (or Sans Bold) from fonts-dejavu-core. The SB_FONT environment variable, when
// set, names the file used for both weights.
std::filesystem::path defaultFontPath(bool bold = false);

}  // namespace eng
