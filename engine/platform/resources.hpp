#pragma once
// Packaged resources under assetsFolder()/resources/, named by a path with '/' and usually
// without extension: "Musics/Default" finds Musics/Default.ogg (or .wav, .json, ...).
// A name whose last part has an extension ("Texts/en-UK.json") must match exactly.
// When several files share a name, the first in file-name order wins.
// Names that leave the root (absolute, or with "..") are refused with an error log line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct Resources {
  // Nothing, silently, when there is no such resource; use it to probe.
  static std::optional<std::filesystem::path> findPath(std::string_view path);
  // These log an error when the resource is missing or unreadable.
  static std::optional<std::string> loadText(std::string_view path);
  static std::optional<std::vector<uint8_t>> loadBytes(std::string_view path);
  // Names (without extension, sorted, no duplicates) of the files directly in `folder`;
  // "" lists the root.
  static std::vector<std::string> listFolder(std::string_view folder);

  // Tests point this elsewhere; an empty path goes back to assetsFolder()/resources.
  static void setRoot(const std::filesystem::path& dir);
  static std::filesystem::path root();
};

}  // namespace eng
