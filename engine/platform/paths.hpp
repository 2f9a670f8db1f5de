#pragma once
// Where the game keeps its data and where its packaged resources live.
#include <filesystem>

namespace eng {

struct Paths {
  // The persistent data folder (saves, preferences, device id), created if missing:
  // the folder given by setDataFolder (the runner's --data-dir), else the per-user folder
  // SDL picks ($XDG_DATA_HOME/Tavimo/SliceBlend/).
  static std::filesystem::path dataFolder();
  // An empty path goes back to the per-user folder.
  static void setDataFolder(const std::filesystem::path& dir);

  // The packaged resources root: $SB_ASSETS if set, else <exe dir>/assets if present,
  // else the source tree's assets/ folder.
  static std::filesystem::path assetsFolder();
};

}  // namespace eng
