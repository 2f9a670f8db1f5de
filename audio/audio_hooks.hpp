#pragma once
// What music and sound need of gameplay. The app fills the slots (app/hooks_wiring.cpp); an empty
// slot reads the neutral value.
#include "data/game_enums.hpp"
#include "engine/core/hook.hpp"

struct AudioHooks {
  static GameState NoState() { return GameState::None; }
  static Quality NoQuality() { return Quality::Unknown; }

  static inline eng::Hook<GameState()> CurrentState{NoState};      // game state manager; empty: None
  static inline eng::Hook<Quality()> CurrentQuality{NoQuality};    // quality manager; empty: Unknown
};
