/*
 * Renders a camera at a multiple of its pixel size and stores the picture as a PNG. SaveScreenshot
 * fixes the file name, asks Screenshot for the image, then joins the name to the folder that
 * desktopFolder picks. An empty image ends the save before a folder is looked up or a file
 * written.
 */
#include "data/util/camera_take_screenshot.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/draw/scene_draw.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/paths.hpp"
#include "engine/runtime/engine.hpp"

using namespace eng;

Image CameraTakeScreenShot::Screenshot() const {
  Engine* engine = Engine::instance();
  // The wired camera wins; the scene's main camera serves when none is wired.
  const Camera* cam = cameraMain ? cameraMain.get() : Camera::main(scene());
  if (!engine || !engine->renderer() || !cam) {
    log::error("[CameraTakeScreenShot] no camera or renderer to capture");
    return {};
  }
  CameraCapture capture;
  // UpScale applies to both sides, so memory grows with its square: at 4, a 1920 x 1080 camera
  // gives 7680 x 4320, sixteen times the pixels.
  capture.width = cam->pixelWidth() * UpScale;
  capture.height = cam->pixelHeight() * UpScale;
  capture.transparent = AlphaBackground;
  return capture.render(*engine->renderer(), scene(), cam);
}

std::filesystem::path CameraTakeScreenShot::desktopFolder() {
  if (const char* d = std::getenv("XDG_DESKTOP_DIR"); d && *d) return d;
  if (const char* home = std::getenv("HOME"); home && *home) {
    std::error_code ec;
    auto desk = std::filesystem::path(home) / "Desktop";
    // With the error code passed in, a folder that cannot be examined counts as missing instead of
    // throwing.
    if (std::filesystem::is_directory(desk, ec)) return desk;
  }
  return Paths::dataFolder();
}

bool CameraTakeScreenShot::SaveScreenshot() const {
  using namespace std::chrono;
  auto now = WallClock::now();
  auto day = floor<days>(now);
  year_month_day ymd{day};
  hh_mm_ss hms{floor<std::chrono::seconds>(now - day)};
  char name[64];
  std::snprintf(name, sizeof name, "SS-%04d.%02u.%02u.%02d.%02d.%02d.png", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  Image img = Screenshot();
  if (img.empty()) return false;
  auto path = desktopFolder() / name;
  if (!writePng(path, img)) return false;
  log::info("Screenshot saved to " + path.string());
  return true;
}
