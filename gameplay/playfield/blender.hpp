/*
 * Holds the state that the cocktail sequence keeps between calls: the blender's fill index, the
 * one cocktail waiting to be presented, and the current coin manager. CocktailManager listens to
 * each cocktail it makes and passes the jump and move events on through its own, so listeners need
 * only the manager. The chosen recipe is static and so common to all managers.
 */
#pragma once
// The blender that fills with the fruits' colours and shakes to make a cocktail, the cocktail
// chosen by the step's fruits and presented, and the coins it pays with particles homing to the
// counter.
#include <functional>
#include <memory>
#include <vector>

#include "data/records.hpp"
#include "engine/core/animator.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/world_renderers.hpp"
#include "ui/text_effects.hpp"

// Used here only through pointers, so the fruit header stays out of this one.
class FruitScript;

class BlenderManager : public eng::Component {
 public:
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::Transform> shakeTransform;
  std::vector<eng::Ref<eng::SpriteRenderer>> sprites;  // the fill layers, bottom first
  eng::Ref<eng::ParticleSystem> particleBumb;
  eng::Ref<eng::ParticleSystem> particleBumble;
  // Filled by awake without the empty entries of sprites, so indexes can differ between the two
  // lists.
  std::vector<eng::Ref<eng::GameObject>> gameObjects;
  int currentIndex = 0;

  void Idle();
  void Normal();
  void SetLevel(eng::Color color);
  void ResetLevel(int index);
  void CreateCocktail(float timeAnimation, std::function<void()> actionOnDone);

  void awake() override;
};

class CocktailScript : public eng::Component {
 public:
  using OnAnimationDelegate = eng::Event<CocktailScript*>;
  eng::Ref<eng::SpriteRenderer> spriteRenderer;
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::SpriteRenderer> colorTop;
  eng::Color middenColor{0, 1, 1, 1};
  eng::Ref<eng::SpriteRenderer> colorMidden;
  eng::Ref<eng::SpriteRenderer> colorBottom;
  eng::Ref<eng::Transform> posCocktail;
  std::shared_ptr<CocktailData> data;
  OnAnimationDelegate OnAnimationJumpDone;
  OnAnimationDelegate OnAnimationMoveDone;

  void SetData(std::shared_ptr<CocktailData> data, eng::Color colorTop, eng::Color colorBottom, float speedAnimation);
  void DoAnimation(float actionAtTime);
};

class CocktailManager : public eng::Component {
 public:
  using OnAnimationDelegate = eng::Event<CocktailScript*>;
  eng::Prefab cocktailOriginal;
  // Set from Create until DoAnimationCocktail or DiscardUnpresented; a cocktail being presented is
  // no longer held here.
  eng::Ref<CocktailScript> cocktailTemp;
  static inline std::shared_ptr<CocktailData> cocktailData;
  // Set when a cocktail still locked is presented; while it is set, Create stays with the first
  // catalogue entry.
  static inline std::shared_ptr<CocktailData> newUnlocked;
  eng::Ref<eng::Transform> cocktailPoStart;
  OnAnimationDelegate OnCocktailAnimationJumpDone;
  OnAnimationDelegate OnCocktailAnimationMoveDone;

  CocktailScript* Create(const std::vector<FruitScript*>& list);
  void DoAnimationCocktail();
  // Destroys a cocktail made for a step that ended without being presented.
  void DiscardUnpresented();
  void Test();
};

// Moves a particle system's particles onto a target in the last part of their lives.
class ParticleLockAt : public eng::Component {
 public:
  eng::Ref<eng::Transform> target;
  eng::Ref<eng::ParticleSystem> particle;
  float drift = 10;
  float deltaAngle = 90;
  // Works twice: as a share of startLifetime for the homing window and in seconds for the pull. It
  // is a divisor, so it must not be 0.
  float lockAtTime = 1;
  float startLifetime = 5;
  float distanceToKill = 0.025f;
  bool isRotation = false;
  float posZ = 0;
  // The default does nothing so that lateUpdate can call it untested; an empty function here would
  // throw.
  std::function<void(int)> OnEmitDone = [](int) {};
  int numParticlesAlive = 0;
  // Sum of the counts asked for since the system last ran dry; numParticlesAlive is the number of
  // particles found in the latest homing frame.
  int NumParticlesAlive = 0;

  void Emit(int count);
  void Emit(int count, eng::Vec3 fromPos);
  void Emit(int count, eng::Transform* from, eng::Transform* to);
  float StartLifetime() const { return startLifetime; }
  void SetStartLifetime(float v);

  void onEnable() override;
  void lateUpdate() override;

 private:
  std::vector<eng::Particle> mParticles_;
};

class CoinManager : public eng::Component {
 public:
  eng::Ref<UITextNumber> number;
  eng::Ref<ParticleLockAt> particle;

  static CoinManager* instance() { return instance_; }
  static int totalCoin();
  static void setTotalCoin(int value);
  static void Add(int numb, eng::Transform* fromTrans, eng::Transform* toTrans);
  static UITextNumber* Number() { return instance_ ? instance_->number.get() : nullptr; }
  static ParticleLockAt* Particle() { return instance_ ? instance_->particle.get() : nullptr; }
  void Test(int numb) { Add(numb, nullptr, nullptr); }

  void awake() override;
  void onDestroy() override;

 private:
  static inline CoinManager* instance_ = nullptr;
};
