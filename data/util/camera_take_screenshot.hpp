#pragma once
// A developer capture of the world camera at several times the screen's size, written to the
// desktop folder as "SS-<date>.png".
#include <filesystem>

#include "engine/core/scene.hpp"
#include "engine/draw/camera.hpp"
#include "engine/render/image.hpp"

class CameraTakeScreenShot : public eng::Component {
 public:
  int UpScale = 4;
  bool AlphaBackground = true;
  eng::Ref<eng::Camera> cameraMain;

  // The camera's image; empty when there is no camera or renderer. The camera itself is left as
  // it was (its background colour included).
  eng::Image Screenshot() const;
  // Writes the image; false (and an error line) when it could not.
  bool SaveScreenshot() const;
  // $XDG_DESKTOP_DIR, else ~/Desktop when it exists, else the data folder.
  static std::filesystem::path desktopFolder();
};
