#pragma once
// What the interface needs of later subsystems. The app fills the slots (app/hooks_wiring.cpp);
// an empty slot keeps the interface working on its own, as each line says.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/hook.hpp"
#include "engine/core/log.hpp"

struct UIHooks {
  using Str = const std::string&;
  using ScreenFn = void(Str screen, Str screenClass);
  using ShareFn = void(Str title, Str subject, Str message, Str filePath, Str fileType);  // empty path: the text
  static void LogScreenHere(Str screen, Str screenClass) {
    eng::log::info("LogScreen: " + screen + " | " + screenClass);
  }
  static void NoShareBridge(Str, Str, Str, Str, Str) {
    throw std::runtime_error("the Android bridge is not connected");
  }

  static inline eng::Hook<void(std::string_view name)> PlaySound{};  // sound manager, deaf to ""; empty: silence
  static inline eng::Hook<ScreenFn> LogScreen{LogScreenHere};        // analytics; empty: logs "LogScreen: <screen> | <class>"
  static inline eng::Hook<ShareFn> AndroidShare{NoShareBridge};      // Android bridge; empty: throws "...not connected"
  static inline eng::Hook<int()> QualityInt{};                       // quality manager, 0..3; empty: 0, the lowest
  static inline eng::Hook<void(Str eventName)> LogEvent{};           // analytics, no parameters; empty: nothing
};
