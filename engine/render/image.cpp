/*
 * Converts between RGBA8 pixels in memory and encoded image bytes, and carries both directions on
 * to files. writePng builds on encodePng and readPng on decodePng, so the size checks and codec
 * errors sit in the in-memory pair and the file functions add only what concerns the path.
 */
#include "engine/render/image.hpp"

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/core/log.hpp"

// Debian's libstb ships the compiled implementation; we only need the declarations.
#include <stb_image.h>
#include <stb_image_write.h>

namespace eng {

Image Image::filled(int w, int h, Rgba8 c) {
  Image img{w, h, {}};
  // Must come before the resize: a negative size cast to size_t would ask for a huge buffer.
  if (img.empty()) return Image{};
  img.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = c.r;
    img.rgba[i + 1] = c.g;
    img.rgba[i + 2] = c.b;
    img.rgba[i + 3] = c.a;
  }
  return img;
}

// The offset is (y * width + x) * 4, so in an image 10 pixels wide (3, 2) starts at byte 92.
// Widening to size_t first keeps the product out of int range limits.
Rgba8 Image::at(int x, int y) const {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba8 c) {
  uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

std::optional<Image> decodePng(std::span<const uint8_t> bytes) {
  // stb takes the length as an int, so a longer span is refused before the cast could cut it.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    log::error("decodePng: " + std::to_string(bytes.size()) + " bytes is not an image");
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  // The last argument makes stb expand grey or RGB files to four channels; channels receives the
  // file's own count.
  uint8_t* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    log::error(std::string("decodePng: ") + (why ? why : "unknown failure"));
    return std::nullopt;
  }
  Image img{w, h, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(pixels);
  return img;
}

std::vector<uint8_t> encodePng(const Image& image) {
  std::vector<uint8_t> out;
  if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    log::error("encodePng: image " + std::to_string(image.width) + "x" + std::to_string(image.height) +
               " has " + std::to_string(image.rgba.size()) + " bytes");
    return out;
  }
  auto append = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    auto* p = static_cast<const uint8_t*>(data);
    v->insert(v->end(), p, p + size);
  };
  if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    log::error("encodePng: stb failed to write the image");
    // Drops partial output, since writePng reads an empty vector as failure.
    out.clear();
  }
  return out;
}

bool writePng(const std::filesystem::path& path, const Image& image) {
  std::vector<uint8_t> bytes = encodePng(image);
  if (bytes.empty()) return false;
  std::error_code ec;
  // The error code keeps this from throwing; a folder that could not be made shows up below as a
  // failed write.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    log::error("writePng: cannot write " + path.string());
    return false;
  }
  return true;
}

std::optional<Image> readPng(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    log::error("readPng: cannot open " + path.string());
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto img = decodePng(bytes);
  if (!img) log::error("readPng: " + path.string() + " is not a readable image");
  return img;
}

}  // namespace eng
