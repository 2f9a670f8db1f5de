/*
 * Walks the game through its states with taps and the back key, and shows the current state and a
 * hint as text. A tap asks GameStateManager for the next state; the overridden handlers then set
 * the hint and, for loading, ready and waiting, ask for the state that follows. InitGame is the
 * shared entry for a first start, a restart and the next level, so all three go through the same
 * timed load before play.
 */
#include "app/scene/state_demo.hpp"

#include "data/util/debug_mode.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"

using namespace eng;

namespace app {

void StateDemo::start() {
  GameManagerBase::start();
  GameStateManager::Idle(false);
}

void StateDemo::update() {
  if (stateLabel) stateLabel->text = "State: " + std::string(enumName(GameStateManager::CurrentState()));
  // The back key pauses and resumes play.
  if (Input::getKeyDown(KeyCode::Escape)) {
    if (GameStateManager::CurrentState() == GameState::Play)
      GameStateManager::Pause();
    else if (GameStateManager::CurrentState() == GameState::Pause)
      GameStateManager::Play();
  }
}

void StateDemo::show(const std::string& hint) {
  if (hintLabel) hintLabel->text = hint;
}

void StateDemo::TouchPanelEventScript_OnPointerDownHandle(Vec3 position) {
  // The count runs over taps in every state, not just those in Play. With no taps during loading
  // or waiting, tap 1 leaves Idle, tap 2 completes, tap 3 goes on, tap 4 completes, tap 5 goes on,
  // and tap 6 is the first miss, since 6 % 3 == 0.
  ++taps;
  DebugMode::Log("Tap at " + std::to_string(static_cast<int>(position.x)) + ", " + std::to_string(static_cast<int>(position.y)));
  switch (GameStateManager::CurrentState()) {
    case GameState::Idle: GameStateManager::Init(); break;
    case GameState::Play:
      // Every third tap misses, to show the slow-motion road to game over.
      if (taps % 3 == 0)
        GameStateManager::WaitGameOver();
      else
        GameStateManager::WaitComplete();
      break;
    case GameState::Complete: GameStateManager::Next(); break;
    case GameState::GameOver: GameStateManager::Restart(); break;
    // Taps while loading, waiting or paused are counted and logged but change no state.
    default: break;
  }
}

// Ready leads to Play through ReadyGame, so the half second here is the whole time between
// InitGame and a playable state.
Task StateDemo::loadLevel() {
  co_await waitSeconds(0.5f);
  GameStateManager::Ready();
}

void StateDemo::IdleGame() { show("Tap to start"); }
void StateDemo::InitGame() {
  GameStateManager::LoadGame();
  show("Loading...");
  startTask(loadLevel());
}
void StateDemo::RestartGame() { InitGame(); }
void StateDemo::NextGame() { InitGame(); }
void StateDemo::ReadyGame() { GameStateManager::Play(); }
void StateDemo::PlayGame() { show("Tap: slice (every third tap misses). Esc: pause"); }
void StateDemo::PauseGame() { show("Paused. Esc resumes"); }
void StateDemo::ResumeGame() { PlayGame(); }
void StateDemo::RebornContinueGame() { GameStateManager::Play(); }
void StateDemo::RebornCheckPointGame() { GameStateManager::Play(); }

// Serves both waiting states, so it reads the current state to tell a miss from a success.
void StateDemo::WaitingGame() {
  if (GameStateManager::CurrentState() == GameState::WaitGameOver) {
    show("Miss!");
    DOSlowMotion(0.1f, 0.125f, 0, [] {});
    // The move to game over hangs on this second call's callback; the first call's callback is
    // empty.
    DOSlowMotion(1.f, 0.25f, 1.5f, [] { GameStateManager::GameOver(); });
  } else {
    tween::delayedCall(0.25f, [] { GameStateManager::Complete(); });
  }
}
void StateDemo::GameOver() { show("Game over. Tap to restart"); }
void StateDemo::CompleteGame() { show("Level complete! Tap for the next one"); }

}  // namespace app
