#include "gameplay/game_state_manager.hpp"

#include "data/util/debug_mode.hpp"

void GameStateManager::SetCurrentState(GameState value) {
  GameStateManager* self = instance_;
  if (!self || !self->isAlive()) return;
  if (value == self->current) return;
  self->lastState = self->current;
  self->current = value;
  // Read once: every subscriber of this change gets the same pair, even if one of them moves on.
  GameState now = self->current, last = self->lastState;
  if (DebugMode::IsDebugMode())
    DebugMode::Log("StateChanged: " + std::string(enumName(last)) + " -> " + std::string(enumName(now)));
  if (!OnStateChanged.empty()) OnStateChanged(now, last);
}
