#pragma once
// Pointer and key state for the frame. Screen positions are pixels with the origin at the bottom
// left and y growing upwards, whatever the window system uses.
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

enum class KeyCode { Escape, Space, Return, Backspace };

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type;
  Vec2 position;
};

struct Screen {
  static inline int width = 540;
  static inline int height = 960;
  static inline float dpi = 160;
  static inline bool sleepTimeoutNever = false;
};

class Input {
 public:
  static Vec2 mousePosition() { return mouse_; }
  static bool getMouseButton() { return held_; }
  static bool getMouseButtonDown() { return down_; }
  static bool getMouseButtonUp() { return up_; }
  static bool getKey(KeyCode k) { return keys_[idx(k)]; }
  static bool getKeyDown(KeyCode k) { return keysDown_[idx(k)]; }
  static bool getKeyUp(KeyCode k) { return keysUp_[idx(k)]; }
  // The pointer events of this frame, in arrival order.
  static const std::vector<PointerEvent>& pointerEvents() { return events_; }

  // Fed by the platform loop or a script, at the start of a frame.
  static void beginFrame() {
    events_.clear();
    down_ = up_ = false;
    for (int i = 0; i < kKeys; ++i) {
      keysDown_[i] = false;
      keysUp_[i] = releaseNext_[i];
      if (releaseNext_[i]) keys_[i] = false;
      releaseNext_[i] = false;
    }
  }
  static void pushPointer(PointerEvent::Type type, Vec2 pos) {
    mouse_ = pos;
    if (type == PointerEvent::Type::Down) { held_ = true; down_ = true; }
    if (type == PointerEvent::Type::Up) { held_ = false; up_ = true; }
    events_.push_back({type, pos});
  }
  // A key pressed and released within one frame (a quick tap while a frame polls late) stays held
  // for that frame and is released at the next, so code that reads it as held still sees it.
  static void pushKey(KeyCode k, bool pressed) {
    int i = idx(k);
    if (!pressed && keysDown_[i]) {
      releaseNext_[i] = true;
      return;
    }
    if (pressed) releaseNext_[i] = false;
    if (pressed && !keys_[i]) keysDown_[i] = true;
    if (!pressed && keys_[i]) keysUp_[i] = true;
    keys_[i] = pressed;
  }
  static void reset() {
    for (auto& k : releaseNext_) k = false;
    beginFrame();
    held_ = false;
    for (auto& k : keys_) k = false;
  }

 private:
  static constexpr int kKeys = 4;
  static int idx(KeyCode k) { return static_cast<int>(k); }
  static inline Vec2 mouse_{};
  static inline bool held_ = false, down_ = false, up_ = false;
  static inline bool keys_[kKeys] = {}, keysDown_[kKeys] = {}, keysUp_[kKeys] = {}, releaseNext_[kKeys] = {};
  static inline std::vector<PointerEvent> events_;
};

}  // namespace eng
