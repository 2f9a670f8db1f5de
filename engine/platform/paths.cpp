/*
 * Answers where the data and the assets live. The data folder is an override or a per-user folder
 * looked up once, and each request creates it if missing. The assets folder is the first that
 * applies of the environment variable, a folder beside the executable and the build-time default.
 */
#include "engine/platform/paths.hpp"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/log.hpp"

#ifndef SB_SOURCE_ASSETS
#define SB_SOURCE_ASSETS "assets"
#endif

namespace eng {
namespace {

std::filesystem::path& dataOverride() {
  static std::filesystem::path dir;
  return dir;
}

std::filesystem::path userFolder() {
  // SDL_GetPrefPath needs no SDL_Init; ask once, it allocates.
  static const std::filesystem::path folder = [] {
    char* pref = SDL_GetPrefPath("Tavimo", "SliceBlend");
    if (!pref) {
      auto fallback = std::filesystem::temp_directory_path() / "SliceBlend";
      log::error(std::string("Paths: no per-user data folder (") + SDL_GetError() +
                 "), using " + fallback.string());
      return fallback;
    }
    std::filesystem::path p(pref);
    // SDL allocated this text, so it is copied into the path before being freed.
    SDL_free(pref);
    return p;
  }();
  return folder;
}

std::filesystem::path exeFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An unreadable link gives an empty path, which assetsFolder takes as having no executable
    // folder to look beside.
    return ec ? std::filesystem::path() : exe.parent_path();
  }();
  return folder;
}

}  // namespace

std::filesystem::path Paths::dataFolder() {
  std::filesystem::path dir = dataOverride().empty() ? userFolder() : dataOverride();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The path is returned even when it could not be created.
  if (ec) log::error("Paths: cannot create data folder " + dir.string() + ": " + ec.message());
  return dir;
}

void Paths::setDataFolder(const std::filesystem::path& dir) { dataOverride() = dir; }

std::filesystem::path Paths::assetsFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("SB_ASSETS"); env && *env) return env;
  if (!exeFolder().empty()) {
    std::error_code ec;
    auto beside = exeFolder() / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return SB_SOURCE_ASSETS;
}

}  // namespace eng
