#pragma once
// What the playfield reports to the platform services (analytics, achievements). The app fills
// the slots (app/hooks_wiring.cpp); an empty slot reports nothing.
#include <string>

#include "data/game_enums.hpp"
#include "engine/core/hook.hpp"

struct GameplayHooks {
  using AchievementFn = void(const std::string& id, int steps, bool requireSignIn);

  static inline eng::Hook<void(GameState)> LogState{};          // analytics; empty: nothing
  static inline eng::Hook<void()> LevelStart{};                 // analytics; empty: nothing
  static inline eng::Hook<void()> LevelComplete{};              // analytics; empty: nothing
  static inline eng::Hook<void(int level)> LogLevelUp{};        // analytics; empty: nothing
  static inline eng::Hook<AchievementFn> AchievementIncrement{};  // game service; empty: nothing
  // ad service: while an ad is on screen it keeps a new time scale for the ad's end and answers
  // true; empty: false (the time scale is set at once)
  static inline eng::Hook<bool(float timeScale)> KeepTimeScale{};
};
