/*
 * Spawns the fruits of a level step by step, turns a weapon hit into two flying halves, and moves
 * the level on when a step's last fruit has arrived. Init starts the DOInit coroutine, which
 * builds the steps if there are none, creates the current step's fruits at scale zero, has the
 * shape place them and then scales them up. A hit leads to Slice, which raises OnSliced at once
 * and OnCompleted when the right half has finished its flight; the manager listens to both.
 * spawnList holds the fruits that have not completed, and emptying it advances currentStep. The
 * next step appears when Init is called again.
 */
#include "gameplay/playfield/fruit.hpp"

#include <algorithm>

#include "audio/sound_manager.hpp"
#include "audio/spectrum_extend.hpp"
#include "data/data_manager.hpp"
#include "data/util/debug_mode.hpp"
#include "data/util/saturating.hpp"
#include "data/util/transform_extend.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/random.hpp"
#include "gameplay/game_manager.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/game_statistics.hpp"
#include "gameplay/quality_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace eng;

// ---- one fruit ----

void FruitScript::SetRotate(int direction, float animationTime) {
  Transform* holder = fruitSliceTransform.get();
  if (!holder) return;
  float start = holder->eulerAngles().z;
  // With direction -1 and a start angle of 0 the holder swings to -360 and, by the yoyo loop, back
  // to 0.
  float end = static_cast<float>(direction) * 360.f;
  // The full way round, back and forth without end.
  tween::to<float>([start] { return start; }, [holder](float z) { holder->setEulerAngles({0, 0, z}); }, end, animationTime)
      .setTarget(holder)
      .setEase(curve)
      .setLoops(-1, LoopType::Yoyo);
}

void FruitScript::Slice(int, float timeSlice, float scale, float timeReset) {
  // Set before OnSliced is raised and before any tween starts, so a second weapon contact finds
  // the fruit already cut.
  isSliced = true;
  if (Collider2D* c = colliderObj.get()) c->setEnabled(false);
  // Leaves the turning shape, so the halves fly without being carried round by it.
  transform().setParent(nullptr, true);
  transform().setEulerAngles({0, 0, 0});
  OnSliced(this, false);
  if (Transform* holder = fruitSliceTransform.get()) {
    // Ends the endless swing from SetRotate; otherwise it would overwrite the fixed cut angle set
    // next.
    tween::killTarget(holder);
    holder->localEulerAngles = {0, 0, fruitSliceRotateOriginal};
  }
  if (ParticleSystem* p = particleOnSlash.get()) p->play();
  // The sign of the cut angle picks the diagonals. At 0 the left half slides to (-r, r) and the
  // right to (r, r); at 45 the left goes to (r, r) and the right to (r, -r).
  bool notPositive = fruitSliceRotateOriginal <= 0;
  Transform* target = targetToMove.get();
  SlideThenMoveToTarget(animatorLeft.get(), transformLeft.get(), target, notPositive ? -1 : 1, 1, 1, {}, timeSlice, timeMove,
                        scale);
  // Completion hangs on the right half alone; the left one gets an empty callback. The Ref is
  // tested when the flight ends, because the fruit may have been destroyed by then.
  Ref<FruitScript> me(this);
  SlideThenMoveToTarget(
      animatorRight.get(), transformRight.get(), target, 1, notPositive ? 1 : -1, -1,
      [me, timeReset] {
        if (!me) return;
        me->OnCompleted(me.get(), false);
        if (Transform* holder = me->fruitSliceTransform.get()) {
          tween::killTarget(holder);
          holder->gameObject().setActive(false);
        }
        // Zero or a negative value means the fruit is not restored. The weapon hit below passes
        // -1, and the manager destroys the fruit instead.
        if (timeReset > 0) me->Reset(timeReset);
      },
      timeSlice * 1.1f, timeMove * 1.1f, scale * 1.1f);
}

// Runs in two stages: a short slide in local space, then a flight in world space to the target,
// started from the slide's completion. Scale and spin run beside both. All these tweens carry the
// half as their target, so one killTarget call reaches them together.
void FruitScript::SlideThenMoveToTarget(Animator* anim, Transform* half, Transform* target, int dx, int dy, int dz,
                                        std::function<void()> acionOnDone, float timeSlice, float timeMoveArg,
                                        float scale) {
  // Without a half there is nothing to animate, but the callback still runs, so the fruit is
  // counted as completed and the step can end.
  if (!half) {
    if (acionOnDone) acionOnDone();
    return;
  }
  // A multiple of 0.25 drawn anew for each half; it varies the slide distance, the spin and the
  // durations.
  float r = static_cast<float>(Random::range(1, 4)) * 0.25f;
  float d = (timeMoveArg + timeSlice) * (1 + r);
  if (anim) {
    // Two seconds of animation are fitted into d. With timeMoveArg 0.32, timeSlice 0.3 and r 0.5,
    // d is 0.93 and the speed about 2.15.
    anim->speed = 2 / d;
    anim->setTrigger("Slash");
  }
  // Must come before the new tweens are made, since they use the same target and would be killed
  // too.
  tween::killTarget(half);
  tween::to<float>([half] { return half->localScale.x; }, [half](float s) { half->localScale = {s, s, s}; }, scale, d)
      .setTarget(half)
      .setEase(Ease::InCubic);
  // The short way to the end angle.
  float startZ = half->localEulerAngles.z;
  float endZ = 1080.f * r * static_cast<float>(dz);
  // Brings the turn into -180 to 180 degrees. From 0 with dz 1, r 0.25 gives 270, which becomes
  // -90, and r 0.75 gives 810, which becomes 90.
  float delta = std::remainder(endZ - startZ, 360.f);
  tween::to<float>([startZ] { return startZ; }, [half](float z) { half->localEulerAngles.z = z; }, startZ + delta, d)
      .setTarget(half);
  Vec3 slide{r * static_cast<float>(dx), r * static_cast<float>(dy), r};
  Ref<Transform> tgt(target);
  tween::to<Vec3>([half] { return half->localPosition; }, [half](Vec3 p) { half->localPosition = p; }, slide,
                  0.1f * r + timeSlice)
      .setTarget(half)
      .setEase(Ease::OutCubic)
      .onComplete([half, tgt, timeMoveArg, r, done = std::move(acionOnDone)] {
        // The target is read when the slide ends, so movement during the slide is taken into
        // account but later movement is not. If it is gone, the half stays in place and the
        // callback still runs after the same time.
        Vec3 end = tgt ? tgt->position() : half->position();
        tween::to<Vec3>([half] { return half->position(); }, [half](Vec3 p) { half->setPosition(p); }, end,
                        timeMoveArg + 0.1f * r)
            .setTarget(half)
            .setEase(Ease::InCubic)
            .onComplete([done] {
              if (done) done();
            });
      });
}

// Restores a cut fruit after the delay: the holder that the completion callback switched off is
// shown again, the collider works again and both halves return to their rest pose.
void FruitScript::Reset(float timeDelay) {
  Ref<FruitScript> me(this);
  tween::delayedCall(timeDelay, [me] {
    if (!me) return;
    tween::killTarget(&me->transform());
    if (Transform* holder = me->fruitSliceTransform.get()) {
      tween::killTarget(holder);
      holder->gameObject().setActive(true);
    }
    if (Collider2D* c = me->colliderObj.get()) c->setEnabled(true);
    me->ResetSlice(me->animatorLeft.get(), me->transformLeft.get());
    me->ResetSlice(me->animatorRight.get(), me->transformRight.get());
  });
}

void FruitScript::ResetSlice(Animator* anim, Transform* half) {
  if (!half) return;
  half->setEulerAngles({0, 0, 0});
  if (anim) anim->setTrigger("Normal");
  half->localPosition = {};
  half->localScale = Vec3::one();
  half->localEulerAngles = {};
}

void FruitScript::onTriggerEnter2D(Collider2D& other) {
  // Slides for 0.3 seconds and shrinks towards half size. The isSliced test keeps a second weapon
  // from cutting the same fruit.
  if (other.gameObject().tag == "Weapon" && !isSliced) Slice(0, 0.3f, 0.5f, -1);
}

void FruitScript::onDestroy() {
  // The swing loops without end and its setter holds a raw pointer to the holder, so it is stopped
  // along with the fruit.
  if (Transform* holder = fruitSliceTransform.get()) tween::killTarget(holder);
}

// ---- the manager ----

void FruitManager::awake() {
  DataManager::OnLoaded.add(life(), [this](std::shared_ptr<GameData>) { DataManager_OnLoaded(); });
  SpectrumExtend::OnRhythmHandle.add(life(), [this](float v) { SpectrumExtend_OnRhythmHandle(v); });
}

void FruitManager::DataManager_OnLoaded() {
  // Fruits carry the id of the skin that made them.
  if (auto* skins = DataManager::SkinDatas()) skins->UpdateIdtoGameId();
}

std::vector<FruitScript*> FruitManager::fruits() const {
  std::vector<FruitScript*> out;
  for (auto& f : spawnList)
    if (f) out.push_back(f.get());
  return out;
}

void FruitManager::Init(std::function<void()> onDone) {
  // A call during a running spawn is dropped, and its onDone is never called.
  if (initializing) return;
  spawn_ = startTask(DOInit(std::move(onDone)));
}

// Builds every step up front, because the progress total needs the fruit count of the whole level.
// Without a level manager there is one step with factor 1.
void FruitManager::CreateLevel() {
  GameStatistics::SetProcess(0);
  currentStep = 0;
  stepLevels.clear();
  auto* levels = GameLevelManager::instance();
  levelDetail = levels ? levels->GetCurrentLevelDetail(GameManager::CurrentLevel()) : std::vector<float>{1.f};
  for (size_t i = 0; i < levelDetail.size(); ++i) stepLevels.push_back(CreateStep(i + 1 == levelDetail.size()));
  size_t total = 0;
  for (auto& s : stepLevels) total += s.fruits.size();
  GameStatistics::SetTotalProcess(static_cast<float>(total));
}

// Each call moves indexFruit and the shape's own counters on, so consecutive steps start with
// another skin and take the next layout and rotation.
FruitManager::StepLevel FruitManager::CreateStep(bool isLast) {
  indexFruit += 1;
  StepLevel step;
  if (shapeManager) step.data = shapeManager->shapeData();
  auto* skins = DataManager::SkinDatas();
  auto unlocked = skins ? skins->unlockedList() : std::nullopt;
  int n = unlocked ? static_cast<int>(unlocked->size()) : 0;
  if (n == 0 || !step.data.shape) return step;  // no skin at all: a step with no fruits
  int k = indexFruit % n;
  for (int count : step.data.shape->steps) {
    // Past the list the index goes on at skin 0 or 1, but never beyond what exists.
    if (k >= n) k = (k % 2) % n;
    for (int i = 0; i < count; ++i) step.fruits.push_back((*unlocked)[static_cast<size_t>(k)]);
    // The last step keeps k fixed, so all its rings share one skin.
    if (!isLast) k += 1;
  }
  return step;
}

void FruitManager::Destroy() {
  // A spawn still running stops here; its completion is never called.
  if (spawn_) {
    stopTask(spawn_);
    spawn_ = {};
  }
  // The stopped coroutine can't clear this itself, and Init would refuse every later call.
  // stepLevels and currentStep are kept, so the next Init spawns the same step again.
  initializing = false;
  destroyFruits();
}

void FruitManager::destroyFruits() {
  // The list is emptied before the first destroy, so code that runs during destruction finds no
  // half-dead entries in it.
  auto list = spawnList;
  spawnList.clear();
  for (auto& f : list)
    if (f) scene().destroy(f->gameObject());
}

void FruitManager::Pause(bool isPause) {
  if (!shapeManager) return;
  if (isPause)
    tween::pauseTarget(&shapeManager->transform());
  else
    tween::playTarget(&shapeManager->transform());
}

// onDone is taken by value because it has to live in the coroutine across the waits. stepLevels
// must not be rebuilt while this runs: step is a reference into it.
Task FruitManager::DOInit(std::function<void()> onDone) {
  initializing = true;
  destroyFruits();  // what is left of the last step
  if (stepLevels.empty()) CreateLevel();
  if (currentStep < 0 || currentStep >= static_cast<int>(stepLevels.size())) {
    log::error("DOInit: no step " + std::to_string(currentStep) + " to spawn");
    initializing = false;
    co_return;
  }
  currentStepLevel = &stepLevels[static_cast<size_t>(currentStep)];
  StepLevel& step = *currentStepLevel;
  // The factor shortens the swing: a time of 6.5 with factor 1.3 gives T = 5, so ring 0 swings in
  // 10 seconds and ring 1 in 15.
  float factor = currentStep < static_cast<int>(levelDetail.size()) ? levelDetail[static_cast<size_t>(currentStep)] : 1.f;
  float T = (step.data.rotation ? step.data.rotation->time : 5.f) / factor;
  totalFruit = 0;
  fruitCombo = 0;
  screenshotTaken_ = currentStep == 0 ? false : screenshotTaken_;
  Transform* parent = shapeManager ? &shapeManager->transform() : &transform();
  size_t n = 0;
  const std::vector<int> rings = step.data.shape ? step.data.shape->steps : std::vector<int>{};
  for (size_t r = 0; r < rings.size(); ++r) {
    for (int slot = 0; slot < rings[r]; ++slot) {
      try {
        if (n < step.fruits.size()) {
          std::shared_ptr<SkinData> skin = step.fruits[n];
          if (skin && skin->fruitScript) {
            GameObject& go = skin->fruitScript->Instantiate(scene(), parent);
            if (FruitScript* fruit = go.getComponent<FruitScript>()) {
              // Invisible until the shape has placed it; the second loop scales it up.
              go.transform().localScale = {0, 0, 0};
              // Later slots fly longer: slot 0 takes 0.32 seconds, slot 9 takes 0.5.
              fruit->timeMove = static_cast<float>(n + 1) * 0.02f + 0.3f;
              fruit->targetToMove = targetToMove;
              // Held weakly, so a handler stored in a fruit does not keep its skin alive.
              std::weak_ptr<SkinData> weakSkin = skin;
              fruit->OnSliced.add(life(), [this, weakSkin](FruitScript* f, bool p) {
                Fruit_OnSliced(f, p);
                if (auto s = weakSkin.lock()) countUp(s->count);
              });
              fruit->OnCompleted.add(life(), [this](FruitScript* f, bool p) { Fruit_OnCompleted(f, p); });
              fruit->SetRotate(r == 0 ? -1 : 1, T * static_cast<float>(r + 2));
              spawnList.push_back(fruit);
              totalFruit = static_cast<int>(spawnList.size());
            }
          }
        }
      } catch (const std::exception& e) {
        DebugMode::LogError(std::string("DOInit Instantiate: ") + e.what() + " ");
      }
      // Counts slots, not spawned fruits, so a skin without a prefab or a failed creation does not
      // shift the skins of the slots after it.
      ++n;
      co_await waitSeconds(0.02f);
    }
  }
  totalFruit = static_cast<int>(spawnList.size());
  OnFruitListChanged(fruits());
  if (shapeManager) {
    std::vector<Transform*> placed;
    for (auto& f : spawnList)
      if (f) placed.push_back(&f->transform());
    shapeManager->Init(step.data, placed, factor, 0.25f);
  }
  // A copy, because fruits already visible can be cut and completed during the waits, which erases
  // them from spawnList.
  auto order = spawnList;
  for (auto& f : order) {
    try {
      if (f) {
        Transform* t = &f->transform();
        tween::to<float>([t] { return t->localScale.x; }, [t](float s) { t->localScale = {s, s, s}; }, 1.f, 0.125f)
            .setTarget(t);
      }
    } catch (const std::exception& e) {
      DebugMode::LogError(std::string("DOInit DOScale: ") + e.what() + " ");
    }
    co_await waitSeconds(0.05f);
  }
  // Both are cleared before onDone, so the callback may call Init straight away and the new handle
  // is not wiped afterwards.
  initializing = false;
  spawn_ = {};
  if (onDone) onDone();
}

void FruitManager::Fruit_OnSliced(FruitScript* obj, bool) {
  totalFruit -= 1;
  GameStatistics::SetProcess(GameStatistics::Process() + 1);
  OnFruitSliced(obj);
  int steps = static_cast<int>(stepLevels.size());
  // In the last step each cut raises the event a second time with null, so listeners have to
  // accept a null fruit.
  if (currentStep >= steps - 1) OnFruitSliced(nullptr);
  // Fires once, in the step before the last, after the fourth cut: with 10 fruits spawned, when
  // totalFruit drops to 6. A level of one step never matches, as steps - 2 is -1.
  if (!screenshotTaken_ && QualityManager::QualityInt() >= static_cast<int>(Quality::Normal) && currentStep == steps - 2 &&
      currentStepLevel && totalFruit == static_cast<int>(currentStepLevel->fruits.size()) - 4) {
    screenshotTaken_ = true;
    UIManager::TakeScreenShot(0.125f, false);
  }
}

void FruitManager::Fruit_OnCompleted(FruitScript* obj, bool) {
  fruitCombo += 1;
  // The combo restarts with each step; from the tenth fruit on the sound stays at number 10.
  fruitSoundIndex = std::min(fruitCombo, 10);
  SoundManager::Play("sfx_combo_" + std::to_string(fruitSoundIndex));
  OnFruitMoveToTargetCompleted(obj);
  auto it = std::find_if(spawnList.begin(), spawnList.end(), [obj](auto& r) { return r.get() == obj; });
  // An unknown or already removed fruit stops here, so it can't advance the step a second time.
  if (it == spawnList.end()) return;
  spawnList.erase(it);
  if (obj) scene().destroy(obj->gameObject(), 2.f);
  if (spawnList.empty()) {
    // Advanced before the events, so a listener that calls Init gets the next step. After the last
    // step the index equals the step count, which DOInit refuses until it is reset.
    currentStep += 1;
    if (currentStep < static_cast<int>(stepLevels.size()))
      OnLevelStepCompleted();
    else
      OnLevelCompleted();
  }
}

void FruitManager::SpectrumExtend_OnRhythmHandle(float) {
  if (spawnList.empty() || GameStateManager::CurrentState() != GameState::Play) return;
  // The beat walks the list: with 5 fruits it pulses this whole object, then fruits 1 to 4, then
  // the whole again. A cut fruit uses up its beat without a pulse. The modulo is taken against the
  // current size, since the list shrinks during play.
  int k = fruitScaleOnBeat % static_cast<int>(spawnList.size());
  if (k == 0) {
    TransformExtend::DoScale(&transform(), 1.1f, 0.25f, 0.01f, true);
  } else if (FruitScript* f = spawnList[static_cast<size_t>(k)].get(); f && !f->isSliced) {
    TransformExtend::DoScale(&f->transform(), 1.25f, 0.25f, 0.01f, true);
  }
  fruitScaleOnBeat = k + 1;
}
