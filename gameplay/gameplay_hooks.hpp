#pragma once
// What the playfield reports to the platform services (analytics, achievements); the services
// fill these when they are built, and the app wires them.
#include <functional>
#include <string>

#include "gameplay/game_state.hpp"

struct GameplayHooks {
  static inline std::function<void(GameState)> LogState;
  static inline std::function<void()> LevelStart;
  static inline std::function<void()> LevelComplete;
  static inline std::function<void(int)> LogLevelUp;
  static inline std::function<void(const std::string& id, int steps, bool requireSignIn)> AchievementIncrement;

  template <class F, class... A>
  static void call(const F& f, A&&... args) {
    if (f) f(std::forward<A>(args)...);
  }
};
