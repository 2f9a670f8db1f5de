/*
 * Turns game state changes into the end-of-level prompt: a listener tied to the component's life
 * picks the text, and states other than Complete and GameOver blank the line.
 */
#include "app/scene/play_hud.hpp"

#include "gameplay/game_state_manager.hpp"

using namespace eng;

namespace app {

void PlayHud::awake() {
  GameStateManager::OnStateChanged.add(life(), [this](GameState now, GameState) { onState(now); });
}

void PlayHud::onState(GameState now) {
  if (!message) return;
  switch (now) {
    case GameState::Complete: message->text = autoplay ? "Level complete!" : "Level complete!\nTap for the next level"; break;
    case GameState::GameOver: message->text = autoplay ? "Game over" : "Game over\nTap to try again"; break;
    default: message->text = ""; break;
  }
}

}  // namespace app
