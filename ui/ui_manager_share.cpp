// The one screenshot of the game and the share action of the interface root.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "data/util/debug_mode.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/canvas.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"
#include "engine/render/renderer.hpp"
#include "engine/runtime/engine.hpp"
#include "ui/ui_hooks.hpp"
#include "ui/ui_manager.hpp"

using namespace eng;
namespace fs = std::filesystem;

// Draws one extra frame by hand and reads it back at once, so the image shows the scene as it
// stands at the call. Returns null without an engine or renderer, or when the read gives no
// pixels; takeShot treats that as a failed shot.
std::shared_ptr<Image> UIManager::CaptureScreen() {
  Engine* engine = Engine::instance();
  if (!engine || !engine->renderer()) return nullptr;
  Renderer& r = *engine->renderer();
  for (Canvas* c : EventSystem::canvases(engine->scene())) c->fitToScreen();
  r.setTarget(nullptr);
  if (engine->drawScene)
    engine->drawScene(r, engine->scene());
  else
    r.clear(Color::rgba8(30, 30, 40));
  // The hooks draw over the scene, so they must run before the pixels are read or their output
  // would be missing from the image.
  for (auto& hook : engine->drawHooks()) hook(r);
  Image image = r.readPixels();
  if (image.empty()) return nullptr;
  return std::make_shared<Image>(std::move(image));
}

namespace {

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The parameters are taken by value because the coroutine outlives the call that starts it. With
// save set, onDone is handed on to SaveScreenShot, so it hears about the written file and not just
// the capture.
Task takeShot(float delayTime, bool save, std::function<void(bool)> onDone, bool destroyOnDone) {
  DebugMode::Log("DOTakeScreenShot");
  co_await waitSeconds(delayTime);
  co_await endOfFrame();
  auto shot = UIManager::CaptureScreen();
  if (!shot) {
    log::error("[ScreenShot] the screen could not be captured");
    if (onDone) onDone(false);
    co_return;
  }
  UIManager::screenshotTexture = std::move(shot);
  if (save) UIManager::SaveScreenShot(std::move(onDone), destroyOnDone);
}

Task saveShot(std::function<void(bool)> onDone, bool destroyOnDone) {
  DebugMode::Log("SaveScreenShot");
  co_await endOfFrame();
  // Holding its own reference keeps the image alive if onDone clears or replaces
  // screenshotTexture, and lets the last step tell whether it was replaced.
  auto shot = UIManager::screenshotTexture;
  std::string path = UIManager::screenshotPath();
  std::string error;
  std::vector<uint8_t> png = shot ? encodePng(*shot) : std::vector<uint8_t>{};
  // Covers both a texture dropped during the wait for the end of the frame and an encoder that
  // returned nothing.
  if (png.empty()) {
    log::exception("[ScreenShot] the screenshot could not be encoded as PNG");
    if (onDone) onDone(false);
    co_return;
  }
  if (!writeFileAtomic(path, png, &error)) {
    log::exception("[ScreenShot] " + error);
    if (onDone) onDone(false);
    co_return;
  }
  DebugMode::Log("DOSaveScreenShot: " + path);
  if (onDone) onDone(true);
  // Comes after onDone, so the callback can still make a sprite from the texture. The pointer
  // comparison spares a different image stored in the meantime.
  if (destroyOnDone && UIManager::screenshotTexture == shot) UIManager::screenshotTexture.reset();
}

// The fallback when no screenshot file exists: the engine is asked to write one, the path is
// polled up to ten times, 0.1 s apart, and nothing is shared if the file does not turn up.
Task captureAndShare(std::string subject, std::string description) {
  std::string path = UIManager::screenshotPath();
  co_await endOfFrame();
  if (Engine* engine = Engine::instance()) engine->capture(path);
  // A file the engine has not written within about a second is given up; real time, so a paused
  // game cannot hold the share back for ever.
  for (float waited = 0; !fileExists(path) && waited < 1.f; waited += 0.1f) co_await waitRealtime(0.1f);
  if (fileExists(path)) UIManager::Share("Screenshot", subject, description, path, "image/png", "");
}

// Keys are written in the order set here, as ordered_json keeps insertion order. A failed write is
// thrown for Share to catch and log.
void recordShare(const std::string& title, const std::string& subject, const std::string& message,
                 const std::string& filePath, const std::string& fileType) {
  nlohmann::ordered_json j;
  j["title"] = title;
  j["subject"] = subject;
  j["message"] = message;
  j["filePath"] = filePath;
  j["fileType"] = fileType;
  std::string error;
  if (!writeTextFileAtomic(UIManager::shareRecordPath(), j.dump(2), &error)) throw std::runtime_error(error);
}

}  // namespace

// A product named "My Game" gives "my_game.png". The name is the same for every shot, so a new
// file replaces the last one.
std::string UIManager::screenshotFileName() {
  std::string name = Device::productName();
  std::replace(name.begin(), name.end(), ' ', '_');
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // plain char can hold for bytes outside ASCII.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name + ".png";
}

std::string UIManager::screenshotPath() { return (Paths::dataFolder() / screenshotFileName()).string(); }

std::string UIManager::shareRecordPath() { return (Paths::dataFolder() / "share.json").string(); }

void UIManager::TakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone, bool destroyOnDone) {
  if (!instance_) {
    log::warning("[UIManager] instance NULL: no screenshot taken");
    if (onDone) onDone(false);
    return;
  }
  DoStartCoroutine(takeShot(delayTime, save, std::move(onDone), destroyOnDone));
}

void UIManager::SaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone) {
  if (!screenshotTexture || !instance_) {
    log::warning("SaveScreenShot: there is no screenshot to save");
    if (onDone) onDone(false);
    return;
  }
  DoStartCoroutine(saveShot(std::move(onDone), destroyOnDone));
}

std::shared_ptr<Sprite> UIManager::SpriteScreenshotInGame() {
  if (!screenshotTexture) {
    DebugMode::Log("screenshotTexture: NULL");
    return nullptr;
  }
  return Sprite::fromImage("screenshot", *screenshotTexture, 100, {0.5f, 0.5f});
}

// Calls result before returning, with null when the file is missing or cannot be read as PNG. It
// works from the disk, so it does not need screenshotTexture, unlike SpriteScreenshotInGame.
void UIManager::GetScreenShot(std::function<void(std::shared_ptr<Sprite>)> result) {
  DebugMode::Log(" GetScreenShot");
  std::shared_ptr<Sprite> sprite;
  std::string path = screenshotPath();
  if (!fileExists(path)) {
    log::error("GetScreenShot: no screenshot file at " + path);
  } else if (auto image = readPng(path)) {
    sprite = Sprite::fromImage("screenshot", std::move(*image), 100, {0.5f, 0.5f});
  }
  if (result) result(sprite);
}

// File and texture go in the same queued job. Removing the file also makes the next
// ShareScreenshotInGame capture afresh, since that method reuses any file it finds. The error code
// keeps a missing file from throwing.
void UIManager::DelScreenShot() {
  dispatch::enqueue([] {
    std::error_code ec;
    fs::remove(screenshotPath(), ec);
    screenshotTexture.reset();
  });
}

void UIManager::ShareScreenshotInGame(std::string_view subject, std::string_view shareDescription) {
  std::string path = screenshotPath();
  if (fileExists(path)) {
    Share("Share your high score", subject, shareDescription, path, "image/png", "");
    return;
  }
  // The views are copied into strings because the text behind them may be gone by the time the
  // coroutine resumes.
  DoStartCoroutine(captureAndShare(std::string(subject), std::string(shareDescription)));
}

// The last parameter is ignored. Standard exceptions from the platform hook or the record are
// logged here and do not reach the caller.
void UIManager::Share(std::string_view title, std::string_view shareSubject, std::string_view shareMessage,
                      std::string_view filePath, std::string_view fileType, std::string_view) {
  std::string subject = shareSubject.empty() ? "Share" : std::string(shareSubject);
  try {
    switch (Device::platform()) {
      case Platform::Android:
        UIHooks::AndroidShare(std::string(title), subject, std::string(shareMessage), std::string(filePath),
                              std::string(fileType));
        break;
      case Platform::IOS: break;
      default:
        DebugMode::Log("No sharing set up for this platform.");
        recordShare(std::string(title), subject, std::string(shareMessage), std::string(filePath),
                    std::string(fileType));
        break;
    }
    DebugMode::Log("Share");
  } catch (const std::exception& e) {
    log::error("[Share] Exception: " + subject + "\n" + std::string(shareMessage) + "\n" + e.what());
  }
}

// The save has finished when the callback runs, so ShareScreenshotInGame finds the new file and
// shares it directly. The success flag is ignored: after a failure the share uses an older file or
// starts its own capture.
void UIManager::TakeScreenshotAndShare() {
  TakeScreenShot(0, true, [](bool) { ShareScreenshotInGame("Screenshot", ""); }, false);
}
