#pragma once
// The engine loop: owns the scene, the window or the headless screen, the mixer and the script of
// input events, and runs each frame's phases in a fixed order (tests rely on it):
//   clock, input (+ pause/focus/quit), dispatch queue, start, interface events, update, tasks,
//   tweens, audio, frame hooks (particles, trails), triggers, layout, late update, destroy queue,
//   render, end-of-frame tasks, pacing.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/runtime/script.hpp"

struct SDL_Window;

namespace eng {

class Renderer;
class Mixer;

struct EngineOptions {
  bool headless = true;
  int width = 540;
  int height = 960;
  uint32_t seed = 0;
  std::filesystem::path dataDir;   // empty: the default data folder
  int frames = -1;                 // quit after this many frames; -1 runs until told
  std::filesystem::path screenshot;  // PNG of the last frame
  std::filesystem::path script;      // timed input events
  std::filesystem::path wav;         // headless: record the mix
  bool audio = true;
  std::string clock;               // headless wall clock start, "2030-01-01T12:00:00"
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* instance();

  Scene& scene() { return *scene_; }
  Renderer* renderer() { return renderer_.get(); }
  Mixer& mixer() { return *mixer_; }
  const EngineOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }

  // One frame; false once the engine has quit.
  bool step();
  // Steps until quit (or options.frames); then runs the quit path. Returns the exit code.
  int run();
  // The quit path: quit callbacks, then every object destroyed. Runs once.
  void quit();
  void requestQuit() { quitRequested_ = true; }
  bool hasQuit() const { return quit_; }
  // Work a quit lets finish: each answers true while it still has something in flight. After the
  // quit callbacks only the dispatch queue runs, until every one answers false or kQuitWait of
  // real time has passed (a warning then), and only then is the scene cleared.
  std::vector<std::function<bool()>>& quitWaits() { return quitWaits_; }
  static constexpr double kQuitWait = 2.0;

  // Test and script helpers: queue input for the next frame.
  void pointerDown(Vec2 screen);
  void pointerMove(Vec2 screen);
  void pointerUp(Vec2 screen);
  void tap(Vec2 screen);  // down now, up a frame later
  void pressBack();       // the back key goes down this frame and up the next
  void sendPause(bool paused);
  void runFrames(int n);
  void runFor(float realSeconds);
  bool runUntil(const std::function<bool()>& done, float maxRealSeconds);

  // Draws the scene now and writes it as PNG.
  bool capture(const std::filesystem::path& png);
  // Called with the renderer after the scene is drawn, before presenting.
  std::vector<std::function<void(Renderer&)>>& drawHooks() { return drawHooks_; }
  // Called each frame after tweens and audio: particles, trails and the like.
  std::vector<std::function<void()>>& frameHooks() { return frameHooks_; }
  // The scene's own drawing; set by the render layer.
  std::function<void(Renderer&, Scene&)> drawScene;

  // From SIGINT/SIGTERM handlers.
  static void signalQuit();

 private:
  void beginInput();
  void pollWindow();
  void render();
  void drawFrame();
  void pace(uint64_t frameStartTicks);
  void finishQuitWork();

  EngineOptions options_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Mixer> mixer_;
  SDL_Window* window_ = nullptr;
  Script script_;
  std::vector<std::function<void()>> pending_;  // input for the next frame
  std::vector<std::function<void()>> later_;    // input for the frame after
  std::vector<std::function<void(Renderer&)>> drawHooks_;
  std::vector<std::function<void()>> frameHooks_;
  std::vector<std::function<bool()>> quitWaits_;
  bool quitRequested_ = false;
  bool quit_ = false;
  bool backHeld_ = false;
  bool paused_ = false;
  uint64_t lastTicks_ = 0;
  static std::atomic<bool> signalled_;
};

}  // namespace eng
