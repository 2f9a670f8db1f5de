/*
 * Sets up the platform, audio, renderer and scene, then runs the game one frame at a time. step()
 * is the heart: it advances time, delivers input, updates the scene in a fixed order, draws when
 * there is a window, and quits on request; run, runFrames, runFor and runUntil are loops around
 * it. Input from code and scripts waits in pending_ and later_, so that a press and its release
 * fall in different frames. Much of the state is process-wide, such as Time, Input, Screen and the
 * mixer pointer, so the constructor resets or sets it and engines should not overlap.
 */
#include "engine/runtime/engine.hpp"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/draw/scene_draw.hpp"
#include "engine/gui/canvas.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/platform/random.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tween/tween.hpp"

namespace eng {

// signalQuit only stores this flag; step() picks it up in the next frame and does the quitting on
// its own thread.
std::atomic<bool> Engine::signalled_{false};

namespace {
// The engine constructed last; the destructor clears it only if it still points to that engine.
Engine* gInstance = nullptr;

// Window pixels (origin top-left) to screen positions (origin bottom-left).
Vec2 fromWindow(Vec2 p) { return {p.x, static_cast<float>(Screen::height) - p.y}; }
}  // namespace

void Engine::signalQuit() { signalled_ = true; }
Engine* Engine::instance() { return gInstance; }

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  gInstance = this;
  // From here to the seed, leftovers of an earlier engine in the same process are wiped, so a run
  // does not depend on what ran before it.
  signalled_ = false;
  Time::reset();
  Input::reset();
  EventSystem::reset();
  Physics2D::reset();
  tween::killAll(false);
  dispatch::clear();
  dispatch::markMainThread();
  Random::seed(options_.seed);
  if (!options_.dataDir.empty()) Paths::setDataFolder(options_.dataDir);
  Device::setHeadless(options_.headless);
  if (options_.headless) {
    // The wall clock is pinned only in headless runs; step() then moves it on by each frame's
    // time.
    auto start = options_.clock.empty() ? std::nullopt : WallClock::parseIso(options_.clock);
    if (!options_.clock.empty() && !start) log::warning("Unreadable --clock '" + options_.clock + "'; using the real clock");
    if (start) WallClock::set(*start);
  }
  Prefs::open();

  Screen::width = options_.width;
  Screen::height = options_.height;
  mixer_ = std::make_unique<Mixer>();
  if (options_.headless) {
    renderer_ = Renderer::createHeadless(options_.width, options_.height);
    mixer_->openNull();
    if (!options_.wav.empty()) mixer_->recordTo(options_.wav);
  } else {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      log::error(std::string("SDL could not start the video: ") + SDL_GetError());
    } else {
      window_ = SDL_CreateWindow("Slice Blend", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                 options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (!window_) log::error(std::string("SDL could not open the window: ") + SDL_GetError());
    }
    if (window_) {
      renderer_ = Renderer::createForWindow(window_);
      if (renderer_) {
        Screen::width = renderer_->width();
        Screen::height = renderer_->height();
      }
    } else {
      // Without a window the engine carries on as headless: fixed time steps, no event polling and
      // no drawing per frame. If the window exists but its renderer failed, renderer_ stays null,
      // which render() and capture() check for.
      options_.headless = true;
      renderer_ = Renderer::createHeadless(options_.width, options_.height);
    }
    // The null output also stands in for a device that will not open, so step() can advance the
    // mixer either way.
    if (!options_.audio || !mixer_->openDevice()) mixer_->openNull();
  }
  if (!options_.script.empty()) {
    std::string why;
    if (auto s = Script::load(options_.script, &why))
      script_ = std::move(*s);
    else
      log::error("Script not used: " + why);
  }
  AudioSource::setMixer(mixer_.get());
  scene_ = std::make_unique<Scene>();
  installDrawing(*this);
  // Taken after the setup, so that loading does not count as frame time.
  lastTicks_ = SDL_GetPerformanceCounter();
}

// quit() comes first because its handlers and waits still need the scene, renderer and mixer. The
// scene then goes before the renderer and mixer, AudioSource lets go of the mixer before it is
// freed, and the renderer is destroyed before its window.
Engine::~Engine() {
  quit();
  scene_.reset();
  tween::killAll(false);
  renderer_.reset();
  AudioSource::setMixer(nullptr);
  mixer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (!options_.headless || window_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  Prefs::close();
  if (gInstance == this) gInstance = nullptr;
}

void Engine::pointerDown(Vec2 s) { pending_.push_back([s] { Input::pushPointer(PointerEvent::Type::Down, s); }); }
void Engine::pointerMove(Vec2 s) { pending_.push_back([s] { Input::pushPointer(PointerEvent::Type::Move, s); }); }
void Engine::pointerUp(Vec2 s) { pending_.push_back([s] { Input::pushPointer(PointerEvent::Type::Up, s); }); }
// The release goes to later_, which beginInput turns into the next frame's pending_. A tap queued
// before frame 5 is pressed in frame 5 and released in frame 6.
void Engine::tap(Vec2 s) {
  pointerDown(s);
  later_.push_back([s] { Input::pushPointer(PointerEvent::Type::Up, s); });
}
void Engine::pressBack() {
  pending_.push_back([] { Input::pushKey(KeyCode::Escape, true); });
  later_.push_back([] { Input::pushKey(KeyCode::Escape, false); });
}
void Engine::sendPause(bool paused) {
  pending_.push_back([this, paused] {
    // Compared when the action runs, not when it is queued, so repeated requests reach the scene
    // once.
    if (paused_ == paused) return;
    paused_ = paused;
    scene_->sendApplicationPause(paused);
  });
}

// Takes this frame's actions out and moves later_ up before anything else is read, so whatever is
// added to pending_ from here on belongs to the next frame. Window events go straight to Input,
// ahead of the queued and scripted actions.
void Engine::beginInput() {
  Input::beginFrame();
  auto now = std::move(pending_);
  pending_ = std::move(later_);
  // A moved-from vector has unspecified contents; clear() makes it empty for certain.
  later_.clear();
  if (!options_.headless) pollWindow();
  {
    for (const ScriptEvent& ev : script_.take(Time::realtimeSinceStartup)) {
      Vec2 p = fromWindow(ev.pos);
      switch (ev.kind) {
        case ScriptEvent::Kind::Tap: now.push_back([p] { Input::pushPointer(PointerEvent::Type::Down, p); });
          pending_.push_back([p] { Input::pushPointer(PointerEvent::Type::Up, p); });
          break;
        case ScriptEvent::Kind::Down: now.push_back([p] { Input::pushPointer(PointerEvent::Type::Down, p); }); break;
        case ScriptEvent::Kind::Move: now.push_back([p] { Input::pushPointer(PointerEvent::Type::Move, p); }); break;
        case ScriptEvent::Kind::Up: now.push_back([p] { Input::pushPointer(PointerEvent::Type::Up, p); }); break;
        case ScriptEvent::Kind::Back: now.push_back([] { Input::pushKey(KeyCode::Escape, true); });
          pending_.push_back([] { Input::pushKey(KeyCode::Escape, false); });
          break;
        // sendPause queues into pending_, by now the next frame's list, so a scripted pause or
        // resume acts one frame after a scripted press due at the same time.
        case ScriptEvent::Kind::Pause: sendPause(true); break;
        case ScriptEvent::Kind::Resume: sendPause(false); break;
        case ScriptEvent::Kind::Capture: {
          // Copied because the action runs after this loop has moved on. It takes its turn among
          // the frame's input, before the scene updates.
          auto file = ev.file;
          now.push_back([this, file] { capture(file); });
          break;
        }
        case ScriptEvent::Kind::Quit: quitRequested_ = true; break;
      }
    }
  }
  // The list is local, so an action that queues more input does not change what is being walked.
  for (auto& f : now) f();
}

void Engine::pollWindow() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: quitRequested_ = true; break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          Input::pushPointer(PointerEvent::Type::Down, fromWindow({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          Input::pushPointer(PointerEvent::Type::Up, fromWindow({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
        break;
      case SDL_MOUSEMOTION:
        Input::pushPointer(PointerEvent::Type::Move, fromWindow({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE:
          // The platform's back key counts as Escape, the key pressBack() sends as well.
          case SDLK_AC_BACK: Input::pushKey(KeyCode::Escape, down); break;
          case SDLK_SPACE: Input::pushKey(KeyCode::Space, down); break;
          case SDLK_RETURN: Input::pushKey(KeyCode::Return, down); break;
          case SDLK_BACKSPACE: Input::pushKey(KeyCode::Backspace, down); break;
          default: break;
        }
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: scene_->sendApplicationFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: scene_->sendApplicationFocus(false); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            // paused_ is shared with sendPause, so minimising an already paused game sends no
            // second notice.
            if (!paused_) { paused_ = true; scene_->sendApplicationPause(true); }
            break;
          case SDL_WINDOWEVENT_RESTORED:
            if (paused_) { paused_ = false; scene_->sendApplicationPause(false); }
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (renderer_) {
              Screen::width = renderer_->width();
              Screen::height = renderer_->height();
            }
            break;
          default: break;
        }
        break;
      default: break;
    }
  }
}

// Runs one frame and returns false once the engine has quit. The order is a contract: starts
// precede updates, tweens and physics follow them, late updates see the results, and destroyed
// objects are flushed before drawing.
bool Engine::step() {
  if (quit_) return false;
  uint64_t frameStart = SDL_GetPerformanceCounter();
  float dt = Time::kHeadlessStep;
  if (!options_.headless) {
    double real = static_cast<double>(frameStart - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    // A long stall is cut to a third of a second: after a 2 s hang the game moves on by 0.33 s
    // instead of jumping.
    dt = static_cast<float>(std::clamp(real, 0.0, 1.0 / 3.0));
    if (Time::frameCount == 0) dt = Time::kHeadlessStep;
  }
  lastTicks_ = frameStart;

  Time::beginFrame(dt);
  if (options_.headless && WallClock::isSet()) WallClock::advance(dt);
  beginInput();
  if (signalled_) quitRequested_ = true;
  dispatch::runPending();
  scene_->runStarts();
  EventSystem::process(*scene_);
  scene_->runUpdate();
  scene_->tasks().resumeFrame();
  tween::update(Time::deltaTime, Time::unscaledDeltaTime);
  AudioSource::syncAll();
  mixer_->advance(dt);
  for (auto& hook : frameHooks_) hook();
  Physics2D::step(*scene_);
  for (Canvas* c : EventSystem::canvases(*scene_)) c->fitToScreen();
  scene_->runLateUpdate();
  scene_->flushDestroyed();
  // Headless frames are not drawn; capture() draws one when a picture is wanted.
  if (!options_.headless) render();
  scene_->tasks().resumeEndOfFrame();
  if (!options_.headless) pace(frameStart);

  // A negative count means no limit. With frames = 3, the step in which frameCount reaches 3 is
  // the last.
  if (options_.frames >= 0 && Time::frameCount >= options_.frames) quitRequested_ = true;
  if (quitRequested_) {
    // Must come before quit(), which clears the scene.
    if (!options_.screenshot.empty()) capture(options_.screenshot);
    quit();
    return false;
  }
  return true;
}

void Engine::drawFrame() {
  // Returns to the screen, which also drops any clip left from earlier drawing. Callers have
  // checked renderer_.
  renderer_->setTarget(nullptr);
  if (drawScene)
    drawScene(*renderer_, *scene_);
  else
    renderer_->clear(Color::rgba8(30, 30, 40));
  for (auto& hook : drawHooks_) hook(*renderer_);
}

void Engine::render() {
  if (!renderer_) return;
  drawFrame();
  renderer_->present();
}

bool Engine::capture(const std::filesystem::path& png) {
  if (!renderer_) {
    log::error("No renderer to capture " + png.string());
    return false;
  }
  // A capture may come before the frame's layout pass: fit the canvases first.
  for (Canvas* c : EventSystem::canvases(*scene_)) c->fitToScreen();
  // Draws afresh instead of reading the last frame, so it works headless too; nothing is
  // presented.
  drawFrame();
  bool ok = captureToPng(*renderer_, png);
  if (ok)
    log::info("Screenshot written to " + png.string());
  else
    log::error("Screenshot could not be written to " + png.string());
  return ok;
}

// Sleeps away what is left of the frame's time. At a target of 60 the budget is 16.7 ms, so a
// frame that took 5 ms sleeps about 11.7 ms. A rate of zero or less turns this off.
void Engine::pace(uint64_t frameStart) {
  if (Time::targetFrameRate <= 0) return;
  double budget = 1.0 / Time::targetFrameRate;
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
  if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
}

void Engine::quit() {
  if (quit_) return;
  // Set before the handlers run, so a quit() called from one of them returns at once, as does the
  // later call from the destructor.
  quit_ = true;
  if (scene_) {
    scene_->sendApplicationQuit();
    finishQuitWork();
    scene_->clear();
  }
  // Saved last, so that values written by quit handlers or finishing work are kept.
  Prefs::save();
}

// Keeps running queued completions while any wait reports true, for at most kQuitWait seconds. The
// scene is still whole here, as quit() clears it only afterwards.
void Engine::finishQuitWork() {
  auto busy = [this] {
    for (auto& wait : quitWaits_)
      if (wait && wait()) return true;
    return false;
  };
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kQuitWait);
  while (busy()) {
    if (std::chrono::steady_clock::now() >= end) {
      log::warning("Quit: work still in flight after 2 s; quitting without it");
      return;
    }
    dispatch::runPending();
    // Completions from other threads need a moment to arrive; the local ones are queued already.
    if (busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int Engine::run() {
  while (step()) {
  }
  return 0;
}

void Engine::runFrames(int n) {
  for (int i = 0; i < n && step(); ++i) {
  }
}

void Engine::runFor(float realSeconds) {
  // The small slack keeps rounding in the summed frame times from costing an extra frame.
  double end = Time::realtimeSinceStartup + realSeconds - 1e-6;
  while (Time::realtimeSinceStartup < end && step()) {
  }
}

bool Engine::runUntil(const std::function<bool()>& done, float maxRealSeconds) {
  double end = Time::realtimeSinceStartup + maxRealSeconds;
  while (!done()) {
    // The condition is asked once more at the end, since the step that quit may also have
    // fulfilled it. If it holds from the start, no frame runs.
    if (Time::realtimeSinceStartup >= end || !step()) return done();
  }
  return true;
}

}  // namespace eng
