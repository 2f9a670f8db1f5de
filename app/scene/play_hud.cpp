#include "app/scene/play_hud.hpp"

#include "gameplay/game_manager.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/game_statistics.hpp"

using namespace eng;

namespace app {

void PlayHud::awake() {
  GameStatistics::OnScoreChanged().add(life(), [this](int v) {
    if (score) score->text = std::to_string(std::max(0, v));
  });
  GameStatistics::OnTotalProcessChanged().add(life(), [this](float t) { total_ = t; });
  GameStateManager::OnStateChanged.add(life(), [this](GameState now, GameState) { onState(now); });
}

void PlayHud::update() {
  if (progress) progress->fillAmount = total_ > 0 ? std::min(1.f, GameStatistics::Process() / total_) : 0.f;
  if (level) level->text = "LEVEL " + std::to_string(GameManager::CurrentLevel());
}

void PlayHud::onState(GameState now) {
  if (!message) return;
  switch (now) {
    case GameState::Idle: message->text = autoplay ? "" : "Tap to play"; break;
    case GameState::Play: message->text = ""; break;
    case GameState::Pause: message->text = "Paused"; break;
    case GameState::Complete: message->text = autoplay ? "Level complete!" : "Level complete!\nTap for the next level"; break;
    case GameState::GameOver: message->text = autoplay ? "Game over" : "Game over\nTap to try again"; break;
    default: break;
  }
}

}  // namespace app
