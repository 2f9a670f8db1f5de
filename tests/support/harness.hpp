#pragma once
// A headless engine on the simulated clock with its own temporary data folder, for tests.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/log.hpp"
#include "engine/runtime/engine.hpp"

namespace test {

inline std::filesystem::path makeTempDir(const std::string& tag) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("sb-" + tag + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& tag = "test") : path(makeTempDir(tag)) {}
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

class Harness {
 public:
  explicit Harness(eng::EngineOptions o = {}) : dir_("harness") {
    eng::log::setEcho(std::getenv("SB_TEST_LOG") != nullptr);
    o.headless = true;
    if (o.dataDir.empty()) o.dataDir = dir_.path;
    engine_ = std::make_unique<eng::Engine>(o);
  }
  ~Harness() { engine_.reset(); }

  eng::Engine& engine() { return *engine_; }
  eng::Scene& scene() { return engine_->scene(); }
  const std::filesystem::path& dataDir() const { return dir_.path; }
  void frames(int n) { engine_->runFrames(n); }
  void runFor(float seconds) { engine_->runFor(seconds); }
  bool runUntil(const std::function<bool()>& done, float maxSeconds) { return engine_->runUntil(done, maxSeconds); }
  // A tap in window pixels from the top-left, as on a screenshot.
  void tapWindow(eng::Vec2 p) { engine_->tap({p.x, static_cast<float>(engine_->options().height) - p.y}); }
  // A drag in window pixels: press, one move a frame over `frames` frames, release a frame later.
  void dragWindow(eng::Vec2 from, eng::Vec2 to, int frames) {
    auto screen = [this](eng::Vec2 p) { return eng::Vec2{p.x, static_cast<float>(engine_->options().height) - p.y}; };
    engine_->pointerDown(screen(from));
    engine_->runFrames(1);
    for (int i = 1; i <= frames; ++i) {
      engine_->pointerMove(screen(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames))));
      engine_->runFrames(1);
    }
    engine_->pointerUp(screen(to));
    engine_->runFrames(1);
  }

 private:
  TempDir dir_;
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace test
