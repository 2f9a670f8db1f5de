#pragma once
// What music and sound need of gameplay, filled by gameplay when it is built (QualityManager does
// it when created). Empty slots read the neutral values: state None, quality Unknown.
#include <functional>

#include "gameplay/game_state.hpp"
#include "gameplay/quality.hpp"

struct AudioHooks {
  static inline std::function<GameState()> CurrentState;
  static inline std::function<Quality()> CurrentQuality;

  static GameState state() { return CurrentState ? CurrentState() : GameState::None; }
  static Quality quality() { return CurrentQuality ? CurrentQuality() : Quality::Unknown; }
};
