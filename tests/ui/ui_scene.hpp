/*
 * Gives each test a fresh engine harness and scene, clears the program's static state on both
 * sides of it, and records what the interface sends out. SetUp builds the canvas first, fits it to
 * the screen and then adds the UIManager, so views made by view() land under a fitted canvas.
 * Tests advance time in frames of 1/60 s through frames() and seconds(), and read the sounds and
 * screen views that the hooks have pushed into the vectors.
 */
#pragma once
// A headless interface: a 1080x1920 canvas on a 540x960 screen (half a pixel per unit) whose root
// carries the interface root, with helpers for animated views and recorders for the hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/hooks_wiring.hpp"
#include "data/hooks.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/core/time.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/platform/device.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/harness.hpp"
#include "ui/ui_animation.hpp"
#include "ui/ui_hooks.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_toast.hpp"

namespace uitest {

inline void resetAll() {
  UIManager::ResetStatics();
  UIToast::ResetStatics();
  UIPerfectToast::ResetStatics();
  app::resetHooks();
  DebugMode::ResetStatics();
  eng::Device::reset();
  eng::Time::timeScale = 1;
}

// Rounding keeps a float product just below a whole number from losing a frame; 0.25 s gives 15.
inline int framesFor(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }

struct UiScene : ::testing::Test {
  std::vector<std::string> sounds;
  std::vector<std::string> screenViews;  // "screen|class"

  UiScene() { resetAll(); }
  ~UiScene() override {
    // The scene goes first, so whatever its teardown leaves in the statics is cleared after it.
    // The hooks capture this fixture and must not outlast it.
    h.reset();
    resetAll();
  }

  void SetUp() override {
    h = std::make_unique<test::Harness>();
    UIHooks::PlaySound.fill([this](std::string_view name) {
      if (!name.empty()) sounds.emplace_back(name);
    });
    UIHooks::LogScreen.fill([this](const std::string& s, const std::string& c) { screenViews.push_back(s + "|" + c); });
    canvasGo = &eng::createUI(scene(), "Canvas", nullptr);
    canvas = &canvasGo->addComponent<eng::Canvas>();
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0;
    canvas->fitToScreen();
    root = &canvasGo->addComponent<UIManager>();
  }

  eng::Scene& scene() { return h->scene(); }
  eng::Transform& ui() { return canvasGo->transform(); }
  void frames(int n) { h->frames(n); }
  void seconds(float s) { h->frames(framesFor(s)); }
  int count(const std::string& sound) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
  }

  // A view with a rect transform under `parent` (the canvas when none), configured before awake.
  UIAnimation& view(const std::string& name, UIAnimation::Type in, UIAnimation::Type out,
                    UIAnimation::NavigationType nav = UIAnimation::NavigationType::None,
                    eng::Transform* parent = nullptr, eng::Vec2 size = {400, 300}) {
    auto& go = eng::createUI(scene(), name, parent ? parent : &ui());
    eng::rectOf(go).sizeDelta = size;
    return go.addComponentWith<UIAnimation>([&](UIAnimation& a) {
      a.animationIn = in;
      a.animationOut = out;
      a.navigation = nav;
    });
  }

  std::unique_ptr<test::Harness> h;
  // These point into the scene that h owns and dangle once it is reset.
  eng::GameObject* canvasGo = nullptr;
  eng::Canvas* canvas = nullptr;
  UIManager* root = nullptr;
};

}  // namespace uitest
