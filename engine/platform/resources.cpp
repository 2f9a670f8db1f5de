/*
 * Turns resource names into files under one root and reads them. Each name first passes a check
 * that it stays inside the root, then is matched exactly or by stem. Loading goes through findPath
 * and readFile and logs failures, while probing and listing stay silent about what is missing.
 */
#include "engine/platform/resources.hpp"

#include <algorithm>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"

namespace eng {
namespace {

std::filesystem::path& rootOverride() {
  static std::filesystem::path dir;
  return dir;
}

// A resource name relative to the root, or nothing if it could reach outside it.
std::optional<std::filesystem::path> safeRelative(std::string_view name) {
  std::filesystem::path rel(name);
  bool escapes = rel.is_absolute() || rel.has_root_name() || rel.has_root_directory();
  // Any ".." part refuses the name, even one that would resolve inside the root, such as "a/../b".
  for (const auto& part : rel)
    if (part == "..") escapes = true;
  if (escapes) {
    log::error("Resources: refused \"" + std::string(name) + "\", it leaves the resources folder");
    return std::nullopt;
  }
  return rel;
}

std::string joinName(std::string_view folder, const std::string& stem) {
  // Trailing slashes go first, so "Musics" and "Musics/" both give "Musics/Default"; an empty
  // folder gives the bare stem.
  std::string name(folder);
  while (!name.empty() && name.back() == '/') name.pop_back();
  return name.empty() ? stem : name + "/" + stem;
}

}  // namespace

void Resources::setRoot(const std::filesystem::path& dir) { rootOverride() = dir; }

std::filesystem::path Resources::root() {
  return rootOverride().empty() ? Paths::assetsFolder() / "resources" : rootOverride();
}

std::optional<std::filesystem::path> Resources::findPath(std::string_view path) {
  if (path.empty()) return std::nullopt;
  auto rel = safeRelative(path);
  if (!rel) return std::nullopt;
  std::filesystem::path full = root() / *rel;
  std::error_code ec;
  // A dot in the last part makes the name exact: "v1.2" is looked up as a file of that name and
  // never as a stem.
  if (rel->has_extension()) {
    if (std::filesystem::is_regular_file(full, ec)) return full;
    return std::nullopt;
  }
  std::optional<std::filesystem::path> best;
  const auto wanted = full.filename();
  // A missing folder sets ec and yields an empty iteration, so the answer is nothing.
  for (const auto& entry : std::filesystem::directory_iterator(full.parent_path(), ec)) {
    if (!entry.is_regular_file(ec) || entry.path().stem() != wanted) continue;
    // Directory order is unspecified, so the smallest file name is kept to give the same answer
    // everywhere.
    if (!best || entry.path().filename() < best->filename()) best = entry.path();
  }
  return best;
}

std::optional<std::string> Resources::loadText(std::string_view path) {
  auto bytes = loadBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<uint8_t>> Resources::loadBytes(std::string_view path) {
  auto found = findPath(path);
  if (!found) {
    log::error("Resources: no resource \"" + std::string(path) + "\" in " + root().string());
    return std::nullopt;
  }
  std::string error;
  auto bytes = readFile(*found, &error);
  if (!bytes) log::error("Resources: cannot read " + error);
  return bytes;
}

std::vector<std::string> Resources::listFolder(std::string_view folder) {
  std::vector<std::string> names;
  auto rel = safeRelative(folder);
  if (!rel) return names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root() / *rel, ec))
    // Dot files (.gitkeep and the like) are not resources.
    if (entry.is_regular_file(ec) && entry.path().filename().string().front() != '.')
      names.push_back(joinName(folder, entry.path().stem().string()));
  // Sorting comes first because unique drops only neighbouring duplicates, such as the two stems
  // of a.ogg and a.wav.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace eng
