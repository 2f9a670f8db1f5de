#pragma once
// The session controller: turns each game state into its handler and ties the playfield together
// (fruits, weapon, blender, cocktails, coins), scoring hits, ending the run on a miss and raising
// the player's level when a level is complete.
#include "engine/core/scene.hpp"
#include "gameplay/game_manager_base.hpp"
#include "gameplay/playfield/blender.hpp"
#include "gameplay/playfield/fruit.hpp"
#include "gameplay/playfield/weapon.hpp"

class UITextEffectManager;

class GameManager : public GameManagerBase<GameManager> {
 public:
  bool canPlayOnLoad = true;
  int currentLevel = 0;
  eng::Ref<FruitManager> fruitManager;
  eng::Ref<BlenderManager> blenderManager;
  eng::Ref<CocktailManager> cocktailManager;
  eng::Ref<WeaponManager> weaponManager;
  eng::Ref<eng::Transform> missPos;
  eng::Ref<UITextEffectManager> textEffectManager;
  eng::Color missColor{200 / 255.f, 0, 0, 1};
  eng::Color scoreColor = eng::Color::white();
  eng::Color coinColor = eng::Color::white();

  static bool CanPlayOnLoad() { return instance() && instance()->canPlayOnLoad; }
  static int CurrentLevel();
  static void SetCurrentLevel(int level);
  static inline const std::string kLevelCompletedId = "FruitManager_OnLevelCompleted";
  static inline const std::string kPauseResumeId = "GameManager_PauseResume";

  void start() override;

  void TouchPanelEventScript_OnPointerDownHandle(eng::Vec3 position) override;
  void IdleGame() override;
  void InitGame() override;
  void PlayGame() override;
  void PauseGame() override;
  void ResumeGame() override;
  void RestartGame() override;
  void QuitGame() override;
  void NextGame() override;
  void WaitingGame() override;
  void RebornContinueGame() override;
  void RebornCheckPointGame() override;
  void GameOver() override;
  void CompleteGame() override;
  void ReadyGame() override;

  void FruitManager_OnFruitSliced(FruitScript* fruit);
  void FruitManager_OnFruitMoveToTargetCompleted(FruitScript* fruit);
  void FruitManager_OnFruitListChanged(const std::vector<FruitScript*>& list);
  void FruitManager_OnLevelStepCompleted();
  void FruitManager_OnLevelCompleted();
  void CocktailManager_OnCocktailAnimationJumpDone(CocktailScript* cocktail);
  void CocktailManager_OnCocktailAnimationMoveDone(CocktailScript*) {}
  void WeaponManager_OnHit(int fruitHitCount, eng::Vec3 position);
  void WeaponManager_OnMiss(int fruitHitCount, eng::Vec3 position);

  // A level completion that arrived while the game was paused, finished on resume.
  bool completionPending() const { return completionPending_; }

 private:
  void playGameMusic();
  void floatingText(const std::string& text, eng::Color color, eng::Vec3 pos, int fontSize = 0);
  static bool runEnded();
  bool completionPending_ = false;
};
