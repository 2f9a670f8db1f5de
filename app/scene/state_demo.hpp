#pragma once
// A stand-in session controller until the playfield exists: it walks the state machine the way the
// real one will (Init, LoadGame, Ready, Play, then WaitComplete and Complete on a tap), so the
// touch panel, the broadcast order and slow motion can be seen working in the window.
#include <string>

#include "engine/gui/widgets.hpp"
#include "gameplay/game_manager_base.hpp"

namespace app {

class StateDemo : public GameManagerBase<StateDemo> {
 public:
  eng::Ref<eng::Text> stateLabel;
  eng::Ref<eng::Text> hintLabel;
  int taps = 0;

  void start() override;
  void update() override;

  void TouchPanelEventScript_OnPointerDownHandle(eng::Vec3 position) override;
  void IdleGame() override;
  void InitGame() override;
  void PlayGame() override;
  void PauseGame() override;
  void ResumeGame() override;
  void RestartGame() override;
  void QuitGame() override {}
  void NextGame() override;
  void WaitingGame() override;
  void RebornContinueGame() override;
  void RebornCheckPointGame() override;
  void GameOver() override;
  void CompleteGame() override;
  void ReadyGame() override;

 private:
  void show(const std::string& hint);
  eng::Task loadLevel();
};

}  // namespace app
