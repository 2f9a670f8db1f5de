#pragma once
// The one global game state. Every change is broadcast with (new state, previous state); writing
// the state already held does nothing.
#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "gameplay/game_state.hpp"

using StateDelegate = eng::Event<GameState, GameState>;

class GameStateManager : public eng::Component {
 public:
  GameState current = GameState::None;
  GameState lastState = GameState::None;

  static inline StateDelegate OnStateChanged;
  static inline bool isBusy = false;

  static GameStateManager* instance() { return instance_; }
  static void setInstance(GameStateManager* m) { instance_ = m; }

  static GameState CurrentState() { return instance_ ? instance_->current : GameState::None; }
  static void SetCurrentState(GameState value);
  static GameState LastState() { return instance_ ? instance_->lastState : GameState::None; }

  static void None() { SetCurrentState(GameState::None); }
  static void Idle(bool force) {
    if (force) SetCurrentState(GameState::None);
    SetCurrentState(GameState::Idle);
  }
  static void LoadGame() { SetCurrentState(GameState::LoadGame); }
  static void Init() { SetCurrentState(GameState::Init); }
  static void Ready() { SetCurrentState(GameState::Ready); }
  static void Play() { SetCurrentState(GameState::Play); }
  // A pause holds only a level in play: in the miss's or the last blend's wait the run's own
  // chain must reach its end, and a resume from any other state would throw into a finished run.
  static void Pause() {
    if (CurrentState() == GameState::Play) SetCurrentState(GameState::Pause);
  }
  static void RebornContinue() { SetCurrentState(GameState::RebornContinue); }
  static void RebornCheckPoint() { SetCurrentState(GameState::RebornCheckPoint); }
  static void WaitGameOver() { SetCurrentState(GameState::WaitGameOver); }
  static void GameOver() { SetCurrentState(GameState::GameOver); }
  static void WaitComplete() { SetCurrentState(GameState::WaitComplete); }
  static void Complete() { SetCurrentState(GameState::Complete); }
  static void Restart() { SetCurrentState(GameState::Restart); }
  static void Next() { SetCurrentState(GameState::Next); }
  static void Tutorial() { SetCurrentState(GameState::Tutorial); }

  void awake() override { instance_ = this; }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }
  void onApplicationPause(bool paused) override {
    if (!paused) isBusy = false;
  }
  void onApplicationFocus(bool) override {}

  static void ResetStatics() {
    instance_ = nullptr;
    isBusy = false;
    OnStateChanged.clear();
  }

 private:
  static inline GameStateManager* instance_ = nullptr;
};

// A scene component that does nothing; kept for scenes that name it.
class GameCoreManager : public eng::Component {};

// A value record for numbers handed between game parts; nothing creates one yet.
struct GameHandleData {
  float floatValue = 0;
  double doubleValue = 0;
  std::vector<float> floatsValue;
  std::vector<double> doublesValue;
  explicit GameHandleData(float v) : floatValue(v) {}
  explicit GameHandleData(double v) : doubleValue(v) {}
  explicit GameHandleData(std::vector<float> v) : floatsValue(std::move(v)) {}
  explicit GameHandleData(std::vector<double> v) : doublesValue(std::move(v)) {}
};
