#pragma once
// CPU-side RGBA8 images and PNG files. Rows run top to bottom, four bytes per pixel in R, G, B, A
// order, with straight (not premultiplied) alpha.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace eng {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  static Image filled(int w, int h, Rgba8 colour);

  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Callers keep (x, y) inside the image.
  Rgba8 at(int x, int y) const;
  void set(int x, int y, Rgba8 colour);
};

// Accepts every format stb_image reads (PNG is the one we ship). Bad bytes log an error.
std::optional<Image> decodePng(std::span<const uint8_t> bytes);
// Empty result for an empty or inconsistent image.
std::vector<uint8_t> encodePng(const Image& image);

// Creates missing parent folders. Failures log an error.
bool writePng(const std::filesystem::path& path, const Image& image);
std::optional<Image> readPng(const std::filesystem::path& path);

}  // namespace eng
