/*
 * FruitScript animates one fruit and knows nothing of the level; it reports through two events
 * that FruitManager subscribes to when it spawns the fruit. The manager keeps the counts and
 * raises events of its own for the rest of the game. CreateLevel fills stepLevels, Init spawns the
 * step at currentStep, and Destroy stops a running spawn and removes the fruits.
 */
#pragma once
// The fruits: a level's steps built from the player's level, each step's fruits spawned one by one
// onto the rotating shape, sliced by the weapon into halves that fly into the blender, and the
// reports of each moment to the session controller.
#include <functional>
#include <memory>
#include <vector>

#include "data/records.hpp"
#include "engine/core/animator.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "engine/draw/particles.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/task/task.hpp"
#include "engine/tween/tween.hpp"
#include "gameplay/playfield/level.hpp"

class FruitScript : public eng::Component {
 public:
  using SliceDelegate = eng::Event<FruitScript*, bool>;
  Text id;
  eng::AnimationCurve curve = eng::AnimationCurve::easeInOut(0, 0, 1, 1);
  eng::Ref<eng::Transform> targetToMove;
  // Seconds of the flight to the target after the slide; the manager sets it per slot.
  float timeMove = 0.3f;
  eng::Ref<eng::Transform> fruitSliceTransform;
  // Angle the holder takes when cut; its sign also decides which way the halves part.
  float fruitSliceRotateOriginal = 0;
  eng::Ref<eng::Collider2D> colliderObj;
  eng::Ref<eng::Animator> animatorLeft;
  eng::Ref<eng::Transform> transformLeft;
  eng::Ref<eng::Animator> animatorRight;
  eng::Ref<eng::Transform> transformRight;
  eng::Ref<eng::ParticleSystem> particleOnSlash;
  eng::Color colorOnBlender = eng::Color::white();
  bool isSliced = false;
  SliceDelegate OnSliced;
  SliceDelegate OnCompleted;

  void SetRotate(int direction, float animationTime);
  void Slice(int score, float timeSlice, float scale, float timeReset);
  void SlideThenMoveToTarget(eng::Animator* anim, eng::Transform* half, eng::Transform* target, int directionX,
                             int directionY, int directionZ, std::function<void()> acionOnDone, float timeSlice,
                             float timeMove, float scale);
  void Reset(float timeDelay);
  void ResetSlice(eng::Animator* anim, eng::Transform* half);

  void onTriggerEnter2D(eng::Collider2D& other) override;
  void onDestroy() override;
};

class FruitManager : public eng::Component {
 public:
  // fruits holds one skin per slot, ring by ring, and is empty if no skin is unlocked.
  struct StepLevel {
    ShapeData data;
    std::vector<std::shared_ptr<SkinData>> fruits;
  };

  eng::Ref<eng::Transform> targetToMove;
  // Not reset by CreateLevel, so a new level carries on through the skins.
  int indexFruit = 1;
  std::vector<eng::Ref<FruitScript>> spawnList;
  eng::Ref<ShapeManager> shapeManager;
  // Points into stepLevels, so rebuilding that vector leaves it stale until DOInit sets it again.
  StepLevel* currentStepLevel = nullptr;
  std::vector<StepLevel> stepLevels;
  int fruitScaleOnBeat = 0;
  int fruitCombo = 0;
  int fruitSoundIndex = 0;
  bool initializing = false;
  int currentStep = 0;
  std::vector<float> levelDetail;
  // Fruits of the current step still uncut, shared by all instances. It falls at the cut, while
  // spawnList shrinks at completion.
  static inline int totalFruit = 0;

  eng::Event<FruitScript*> OnFruitSliced;
  eng::Event<FruitScript*> OnFruitMoveToTargetCompleted;
  eng::Event<std::vector<FruitScript*>> OnFruitListChanged;
  eng::Event<> OnLevelStepCompleted;
  eng::Event<> OnLevelCompleted;

  void Init(std::function<void()> onDone);
  void CreateLevel();
  StepLevel CreateStep(bool isLast);
  void Destroy();
  // Goes back to the first step but keeps the built steps, so the same level is played again.
  void ResetLevelStep() { currentStep = 0; }
  void Pause(bool isPause);
  void Fruit_OnSliced(FruitScript* obj, bool isPerfect);
  void Fruit_OnCompleted(FruitScript* obj, bool isPerfect);
  void SpectrumExtend_OnRhythmHandle(float value);
  void DataManager_OnLoaded();
  std::vector<FruitScript*> fruits() const;
  bool screenshotTaken() const { return screenshotTaken_; }

  void awake() override;

 private:
  eng::Task DOInit(std::function<void()> onDone);
  void destroyFruits();
  // Set while a spawn runs; Destroy needs it to stop the coroutine between two waits.
  eng::TaskHandle spawn_;
  bool screenshotTaken_ = false;
};
