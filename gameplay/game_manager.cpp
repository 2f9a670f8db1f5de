/*
 * Drives a run from loading to its end by answering two streams of calls: state changes, which the
 * base class turns into the handlers here, and events of the fruits, weapon and cocktails,
 * subscribed in start. Many handlers answer by setting a further state, which calls back into this
 * class; the chain ends because setting the state already held does nothing. The waits in between
 * are time scale tweens or blender callbacks, so a lambda that needs this object holds a Ref and
 * tests it first. Later steps read the state again, since the run may have moved on meanwhile.
 */
#include "gameplay/game_manager.hpp"

#include "audio/music_manager.hpp"
#include "audio/sound_manager.hpp"
#include "data/data_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/random.hpp"
#include "gameplay/game_statistics.hpp"
#include "ui/controls.hpp"
#include "ui/text_effects.hpp"

using namespace eng;

int GameManager::CurrentLevel() {
  GameManager* self = instance();
  auto user = DataManager::UserData();
  // The save record is the truth: a cloud merge may replace it behind the cache's back.
  int level = user ? user->level : (self ? self->currentLevel : 1);
  // Levels count from 1, so a stored 0 is returned and cached as 1, while the save record itself
  // stays unchanged.
  if (level < 1) level = 1;
  if (self) self->currentLevel = level;
  return level;
}

// Writes both copies, because CurrentLevel prefers the save record: a level put only in the cache
// would be overwritten by the next read.
void GameManager::SetCurrentLevel(int level) {
  if (GameManager* self = instance()) self->currentLevel = level;
  if (auto user = DataManager::UserData()) user->level = level;
}

// True from the miss onward, not just once GameOver is reached, so late fruit and blender events
// are ignored during the slow motion after a miss.
bool GameManager::runEnded() {
  GameState s = GameStateManager::CurrentState();
  return s == GameState::WaitGameOver || s == GameState::GameOver;
}

void GameManager::start() {
  // The base subscribes to touches and state changes; without this call no state handler of this
  // class would run.
  GameManagerBase::start();
  LifeRef me = life();
  if (FruitManager* f = fruitManager.get()) {
    f->OnFruitSliced.add(me, [this](FruitScript* x) { FruitManager_OnFruitSliced(x); });
    f->OnFruitMoveToTargetCompleted.add(me, [this](FruitScript* x) { FruitManager_OnFruitMoveToTargetCompleted(x); });
    f->OnFruitListChanged.add(me, [this](std::vector<FruitScript*> l) { FruitManager_OnFruitListChanged(l); });
    f->OnLevelStepCompleted.add(me, [this] { FruitManager_OnLevelStepCompleted(); });
    f->OnLevelCompleted.add(me, [this] { FruitManager_OnLevelCompleted(); });
  }
  if (CocktailManager* c = cocktailManager.get()) {
    c->OnCocktailAnimationJumpDone.add(me, [this](CocktailScript* s) { CocktailManager_OnCocktailAnimationJumpDone(s); });
    c->OnCocktailAnimationMoveDone.add(me, [this](CocktailScript* s) { CocktailManager_OnCocktailAnimationMoveDone(s); });
  }
  if (WeaponManager* w = weaponManager.get()) {
    w->OnHit.add(me, [this](int n, Vec3 p) { WeaponManager_OnHit(n, p); });
    w->OnMiss.add(me, [this](int n, Vec3 p) { WeaponManager_OnMiss(n, p); });
  }
}

void GameManager::playGameMusic() { MusicManager::Play({}, 0, true, 0.5f, 0.125f, 0); }

void GameManager::floatingText(const std::string& text, Color color, Vec3 pos, int fontSize) {
  if (UITextEffectManager* t = textEffectManager.get()) t->DoAnimation(text, color, pos, fontSize);
}

void GameManager::TouchPanelEventScript_OnPointerDownHandle(Vec3) {
  // Throws count only in Play, so a touch during loading, a pause or the wait after a miss or a
  // last cut does nothing.
  if (GameStateManager::CurrentState() != GameState::Play) return;
  // A throw before the step's fruits are in place could only miss.
  if (FruitManager* f = fruitManager.get(); f && (f->initializing || f->spawnList.empty())) return;
  if (WeaponManager* w = weaponManager.get()) w->Fire();
}

void GameManager::IdleGame() {
  MusicManager::PlayAudioOnMain(true);
  Ref<GameManager> me(this);
  DOSlowMotion(1, 0.125f, 0, [me] {
    // A level started within the slow motion keeps its playfield.
    if (!me || GameStateManager::CurrentState() != GameState::Idle) return;
    if (me->blenderManager) me->blenderManager->Idle();
    if (me->fruitManager) me->fruitManager->Destroy();
    if (me->cocktailManager) me->cocktailManager->DiscardUnpresented();
    WeaponManager::SetCurrentWeaponPos(PosScreen::Main, 0.25f);
  });
}

void GameManager::InitGame() {
  // A flag left from an earlier run would make the first resume of the new one complete it at
  // once.
  completionPending_ = false;
  GameStateManager::LoadGame();
  DOSlowMotion(1, 0.25f, 0.1f, nullptr);
  if (blenderManager) blenderManager->ResetLevel(0);
  if (cocktailManager) cocktailManager->DiscardUnpresented();
  // The step goes back to 0 before Init is called below. NextGame calls CreateLevel instead and
  // leaves the score alone, so points carry over from level to level.
  if (FruitManager* f = fruitManager.get()) f->currentStep = 0;
  GameStatistics::SetScore(0);
  GameStatistics::SetProcess(0);
  if (FruitManager* f = fruitManager.get()) {
    f->Destroy();
    // Ready is set from the callback, not here; it leads through ReadyGame to PlayGame when
    // canPlayOnLoad is set, otherwise the state stays Ready until other code starts play.
    f->Init([] { GameStateManager::Ready(); });
  }
}

void GameManager::RestartGame() { InitGame(); }

void GameManager::ReadyGame() {
  if (CanPlayOnLoad()) PlayGame();
}

// Called from ReadyGame, this sets Play, whose state change calls it a second time; the inner call
// finds Play already held and stops there. Each step must therefore bear being run twice in a row.
void GameManager::PlayGame() {
  if (!MusicManager::IsPlaying()) playGameMusic();
  if (blenderManager) blenderManager->Normal();
  WeaponManager::SetCurrentWeaponPos(PosScreen::InGameStart, 0.25f);
  GameStateManager::Play();
}

// Pause and resume each end the other's slow motion, or a resume still easing in would run a
// paused game at full speed (and its completion would undo the pause).
void GameManager::PauseGame() {
  tween::kill(kPauseResumeId);
  // The tween ignores the time scale it is changing, so it still finishes as that scale falls to
  // 0.
  DOSlowMotion(0, 0.125f, 0, [] { GameStateManager::Pause(); }).setId(kPauseResumeId);
}

void GameManager::ResumeGame() {
  tween::kill(kPauseResumeId);
  Ref<GameManager> me(this);
  DOSlowMotion(1, 0.25f, 0, [me] {
    if (me && me->completionPending_) {
      // The level finished blending while paused: finish it now instead of playing on.
      me->completionPending_ = false;
      me->CompleteGame();
      return;
    }
    GameStateManager::Play();
  }).setId(kPauseResumeId);
}

void GameManager::NextGame() {
  // The level number was already raised in FruitManager_OnLevelCompleted, so it must not be raised
  // again here.
  completionPending_ = false;
  if (!MusicManager::IsPlaying()) playGameMusic();
  GameStateManager::LoadGame();
  if (cocktailManager) cocktailManager->DiscardUnpresented();
  if (FruitManager* f = fruitManager.get()) {
    f->Destroy();
    f->CreateLevel();
    f->Init([] { GameStateManager::Ready(); });
  }
}

void GameManager::QuitGame() { GameStateManager::Idle(false); }

// Empty on purpose for both wait states: the callbacks begun by the miss or by the finished blend
// move the run on.
void GameManager::WaitingGame() {}

void GameManager::RebornContinueGame() {
  Ref<GameManager> me(this);
  // Play continues at 0.85 speed; a later slow motion, such as the one at a completed step, brings
  // the scale back to 1.
  DOSlowMotion(0.85f, 0, 0, [me] {
    if (me) me->PlayGame();
  });
}

void GameManager::RebornCheckPointGame() { RebornContinueGame(); }

void GameManager::GameOver() {
  if (blenderManager) blenderManager->Idle();
  GameStateManager::GameOver();
  WeaponManager::SetCurrentWeaponPos(PosScreen::Hide, 0.25f);
}

void GameManager::CompleteGame() {
  MusicManager::Stop({}, false, 1.5f);
  if (blenderManager) blenderManager->Idle();
  GameStateManager::Complete();
  WeaponManager::SetCurrentWeaponPos(PosScreen::Hide, 0.25f);
}

void GameManager::WeaponManager_OnHit(int fruitHitCount, Vec3 position) {
  // Each hit fruit gives one point and each level above the first adds one per hit event: 2 fruits
  // at level 5 give 2 + 5 - 1 = 6.
  int points = fruitHitCount + CurrentLevel() - 1;
  GameStatistics::SetScore(GameStatistics::Score() + points);
  floatingText("+" + std::to_string(points), scoreColor, position);
}

void GameManager::WeaponManager_OnMiss(int, Vec3) {
  if (GameStateManager::CurrentState() != GameState::Play) return;
  SoundManager::Play("sfx_fire_slomo");
  SoundManager::Play("sfx_crowd_oohs_0" + std::to_string(Random::range(1, 6)));
  UIVibrate::Vibrate();
  // Set before the slow motion starts, so that a second miss fails the Play test above and cannot
  // start another game over chain.
  GameStateManager::WaitGameOver();
  // A level completion still waiting on its delay would otherwise fire in the middle of the miss
  // sequence.
  tween::kill(kLevelCompletedId);
  floatingText("MISS !!!", missColor, missPos ? missPos->position() : transform().position(), 36);
  MusicManager::Stop({}, true, 1.5f);
  Ref<GameManager> me(this);
  // Times are real seconds: 0.5 to slow down, 1 of delay and 0.25 to speed up, so GameOver comes
  // about 1.75 seconds after the miss.
  DOSlowMotion(0.1f, 0.5f, 0, [me] {
    if (!me) return;
    me->DOSlowMotion(1, 0.25f, 1, [me] {
      if (me) me->GameOver();
    });
  });
}

void GameManager::FruitManager_OnFruitListChanged(const std::vector<FruitScript*>& list) {
  if (cocktailManager) cocktailManager->Create(list);
}

void GameManager::FruitManager_OnFruitSliced(FruitScript* fruit) {
  if (FruitManager::totalFruit != 0) return;
  // A fruit cut after the miss does not turn the run into a win.
  if (runEnded()) return;
  SoundManager::Play("sfx_crowd_applause_0" + std::to_string(Random::range(1, 4)));
  // Leaving Play here blocks further throws and makes a late miss harmless to the run until the
  // next Ready.
  GameStateManager::WaitComplete();
  if (!fruit) {
    Ref<GameManager> me(this);
    DOSlowMotion(0.25f, 0.125f, 0, [me] {
      if (me) me->DOSlowMotion(1, 0.25f, 1, nullptr);
    });
  }
}

void GameManager::FruitManager_OnFruitMoveToTargetCompleted(FruitScript* fruit) {
  if (fruit && blenderManager) blenderManager->SetLevel(fruit->colorOnBlender);
}

void GameManager::FruitManager_OnLevelStepCompleted() {
  if (runEnded()) return;  // no next step after the run has ended
  DOSlowMotion(1, 0.5f, 0, nullptr);
  Ref<GameManager> me(this);
  if (blenderManager)
    blenderManager->CreateCocktail(2, [me] {
      if (!me) return;
      if (me->cocktailManager) me->cocktailManager->DoAnimationCocktail();
      if (me->blenderManager) me->blenderManager->ResetLevel(0);
      // Tested again because the state can change while the blender works, and fruits must not be
      // set up for an ended run.
      if (me->fruitManager && !runEnded()) me->fruitManager->Init([] { GameStateManager::Ready(); });
    });
}

void GameManager::FruitManager_OnLevelCompleted() {
  if (runEnded()) return;
  // The level rises at once, before the blend and the completion delay. CurrentLevel never returns
  // less than 1, so a stored 0 becomes 2 here.
  SetCurrentLevel(CurrentLevel() + 1);
  GameStateManager::WaitComplete();
  Ref<GameManager> me(this);
  if (blenderManager)
    blenderManager->CreateCocktail(2, [me] {
      if (!me) return;
      if (me->cocktailManager) me->cocktailManager->DoAnimationCocktail();
      tween::kill(kLevelCompletedId);
      tween::delayedCall(0.25f, [me] {
        if (!me) return;
        // Read when the delay ends, not when it is set up, so a state change within that quarter
        // second decides the outcome.
        GameState s = GameStateManager::CurrentState();
        if (s == GameState::WaitComplete) {
          me->CompleteGame();
        } else if (s == GameState::Pause) {
          me->completionPending_ = true;  // finished when the player resumes
        } else {
          me->GameOver();
          eng::log::info("Completed but last weapon is MISS");
        }
      }).setId(kLevelCompletedId);
    });
}

void GameManager::CocktailManager_OnCocktailAnimationJumpDone(CocktailScript* cocktail) {
  if (!cocktail) return;
  auto data = cocktail->data;
  if (data && data->rewardType != RewardType::Coin) {
    eng::log::info("Not implement");
    return;
  }
  // Coins come from two sources, shown as separate texts but added in one call. A weapon value of
  // 2 and a cocktail value of 5 give w = 6 and c = 5, so the texts read +6 and +5 and Add gets 11.
  // A cocktail without data passes the test above and brings 0 of its own.
  int w = 0;
  if (WeaponManager* wm = weaponManager.get(); wm && wm->currentWeaponData) w = wm->currentWeaponData->rewardValue * 3;
  if (w > 0) {
    GameStatistics::totalCoinLastTimePlay += w;
    if (WeaponScript* cw = WeaponManager::CurrentWeapon()) floatingText("+" + std::to_string(w), coinColor, cw->transform().position());
  }
  int c = data ? data->rewardValue : 0;
  GameStatistics::totalCoinLastTimePlay += c;
  Transform* from = cocktail->posCocktail ? cocktail->posCocktail.get() : &cocktail->transform();
  floatingText("+" + std::to_string(c), coinColor, from->position());
  CoinManager::Add(c + w, from, nullptr);
}
