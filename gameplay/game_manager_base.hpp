#pragma once
// The base of the session controller: turns each state change into one handler call, throws on
// the touch panel's pointer-down, and offers slow motion of the engine's time scale.
#include <functional>
#include <string>

#include "engine/core/time.hpp"
#include "gameplay/gameplay_hooks.hpp"
#include "engine/tween/tween.hpp"
#include "gameplay/game_state_manager.hpp"
#include "ui/touch_panel_event_script.hpp"

template <class T>
class GameManagerBase : public eng::Component {
 public:
  static T* instance() { return instance_; }
  static inline const std::string GameTweenId = "GAME_TWEEN_ID";

  void awake() override {
    instance_ = static_cast<T*>(this);
    eng::Time::targetFrameRate = 60;
  }
  void start() override {
    eng::LifeRef me = life();
    TouchPanelEventScript::OnPointerDownHandle().add(me, [this](eng::Vec3 p) { TouchPanelEventScript_OnPointerDownHandle(p); });
    GameStateManager::OnStateChanged.add(me, [this](GameState c, GameState l) { StateManager_OnStateChanged(c, l); });
  }
  void onDestroy() override {
    if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
  }

  virtual void TouchPanelEventScript_OnPointerDownHandle(eng::Vec3 position) = 0;
  virtual void IdleGame() = 0;
  virtual void InitGame() = 0;
  virtual void PlayGame() = 0;
  virtual void PauseGame() = 0;
  virtual void ResumeGame() = 0;
  virtual void RestartGame() = 0;
  virtual void QuitGame() = 0;
  virtual void NextGame() = 0;
  virtual void WaitingGame() = 0;
  virtual void RebornContinueGame() = 0;
  virtual void RebornCheckPointGame() = 0;
  virtual void GameOver() = 0;
  virtual void CompleteGame() = 0;
  virtual void ReadyGame() = 0;

  void StateManager_OnStateChanged(GameState current, GameState last) {
    switch (current) {
      case GameState::Idle: IdleGame(); break;
      case GameState::Init: InitGame(); break;
      case GameState::Ready: ReadyGame(); break;
      case GameState::Play:
        if (last == GameState::Pause)
          ResumeGame();
        else
          PlayGame();
        break;
      case GameState::Pause: PauseGame(); break;
      case GameState::RebornContinue: RebornContinueGame(); break;
      case GameState::RebornCheckPoint: RebornCheckPointGame(); break;
      case GameState::WaitGameOver: WaitingGame(); break;
      case GameState::GameOver: GameOver(); break;
      case GameState::WaitComplete: WaitingGame(); break;
      case GameState::Complete: CompleteGame(); break;
      case GameState::Restart: RestartGame(); break;
      case GameState::Next: NextGame(); break;
      default: break;  // None, LoadGame, Tutorial and unknown values run nothing
    }
  }

  // Tweens the time scale to endValue over timeAnimation real seconds after timeDelay real seconds.
  eng::Tween DOSlowMotion(float endValue, float timeAnimation, float timeDelay, std::function<void()> actionOnDone) {
    float startValue = eng::Time::timeScale;
    // Under a shown ad the game stays frozen; the ad's end takes the value the motion reached.
    return eng::tween::virtualTo(startValue, endValue, timeAnimation,
                                 [](float v) {
                                   if (!GameplayHooks::KeepTimeScale(v)) eng::Time::timeScale = v;
                                 })
        .setDelay(timeDelay)
        .setIgnoreTimeScale()
        .setEase(endValue < startValue ? eng::Ease::InCubic : eng::Ease::OutCubic)
        .onComplete([done = std::move(actionOnDone)] {
          if (done) done();
        });
  }

 private:
  static inline T* instance_ = nullptr;
};
