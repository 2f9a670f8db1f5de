#pragma once
// What the interface needs of later subsystems, filled by them when they are built: sound effects
// by name (the sound manager), the current screen for analytics (the remote-service wrapper) and
// the Android share sheet (the Android bridge). Until then each slot has a local stand-in.
#include <functional>
#include <string>
#include <string_view>

struct UIHooks {
  // Plays a sound effect by name after a delay in seconds. Unset: nothing sounds.
  static inline std::function<void(std::string_view name, float delay)> PlaySound;

  // Tells analytics which screen (and popup, or "None") is current. Unset: one info log line
  // "LogScreen: <screen> | <class>".
  static inline std::function<void(const std::string& screen, const std::string& screenClass)> LogScreen;

  // The Android share sheet: an empty file path shares the text. Unset: an error log line.
  static inline std::function<void(const std::string& title, const std::string& subject, const std::string& message,
                                   const std::string& filePath, const std::string& fileType)>
      AndroidShare;

  static void playSound(std::string_view name, float delay = 0) {
    if (!name.empty() && PlaySound) PlaySound(name, delay);
  }
  static void logScreen(const std::string& screen, const std::string& screenClass);

  static void Reset() {
    PlaySound = nullptr;
    LogScreen = nullptr;
    AndroidShare = nullptr;
  }
};
