/*
 * WeaponScript is one weapon with its look, movement and hit count; WeaponManager owns the pool
 * and decides which weapon is current and where it waits. Weapon events go first to the manager,
 * which raises events of the same shape for its listeners. The current weapon, its position and
 * the manager pointer are static, so code without a manager at hand can reach them.
 */
#pragma once
// The thrown weapon: a pool of weapon objects, the one waiting at the anchor of the screen in view,
// the throw's out-cubic flight with spin, hits counted along the whole path, and the miss.
#include <functional>
#include <memory>

#include "data/records.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/world_renderers.hpp"
#include "engine/physics/collider2d.hpp"

// The numbers matter, because SetCurrentWeaponPos also takes a plain int; one that matches no
// entry is sent to mainPos.
enum class PosScreen : int { Main = 0, InGameStart = 1, InGameEnd = 2, Galerry = 3, Hide = -1 };

class WeaponScript : public eng::Component {
 public:
  using EventDelegate = eng::Event<int, eng::Vec3>;
  using Done = std::function<void()>;

  eng::Ref<eng::SpriteRenderer> spriteRenderer;
  eng::Ref<eng::Collider2D> boxCollider;
  eng::Vec2 coliderSizeDefault{0.55f, 0.55f};
  eng::Ref<eng::Transform> animationTransform;
  eng::Ref<eng::TrailRenderer> trailRenderer;
  eng::Ref<eng::GameObject> particleShine;
  eng::Ref<eng::ParticleSystem> particleRotate;
  // Carries the running hit number of this throw and the world position of the fruit.
  EventDelegate OnHit;
  // Carries 0 and the position of the miss zone.
  EventDelegate OnMiss;
  // Hits since the last MoveTo.
  int fruitHitCount = 0;

  void FillData(const WeaponData& data, eng::Color color, bool isShine);
  void Fire(eng::Transform& target, float timeAnimation, float scale, Done onAnimationDone);
  void MoveTo(eng::Transform& target, float timeAnimation, float scale, Done onAnimationDone);
  void SetRotare(float timeAnimation, int loop, Done onAnimationDone);
  void SetRotateThenJump(float timeAnimation);
  void SetJumpAimation(float timeAnimation, int loop, float deltaY, Done onAnimationDone);
  void SetAnimationType(AnimationType type);

  void onTriggerEnter2D(eng::Collider2D& other) override;
};

class WeaponManager : public eng::Component {
 public:
  using EventDelegate = eng::Event<int, eng::Vec3>;

  // Makes one weapon object; the pool is filled from it.
  eng::Prefab currentWeapon;
  // Starts as a default record, so a weapon spawned before the data has loaded can still be
  // filled.
  std::shared_ptr<WeaponData> currentWeaponData = std::make_shared<WeaponData>();
  EventDelegate OnMiss;
  EventDelegate OnHit;
  // Any of these may be unset: the weapon then stays where it is, and without endPosInGame Fire
  // does nothing.
  eng::Ref<eng::Transform> mainPos, galleryPos, hidePosInGame, startPosInGame, endPosInGame;

  static WeaponScript* CurrentWeapon() { return currentWeapon_.get(); }
  // The position last asked for, stored even if its anchor is unset.
  static inline PosScreen currentPos = PosScreen::Main;
  static WeaponManager* instance() { return instance_; }
  static constexpr int kPoolSize = 5;

  void Fire();
  static void SetCurrentWeaponPos(PosScreen posScreen, float timeAnimation);
  void SetCurrentWeaponPos(int posScreen) { SetCurrentWeaponPos(static_cast<PosScreen>(posScreen), 0.25f); }
  void Spawn(PosScreen posScreen);
  int pooledCount() const { return pool_ ? pool_->totalCount() : 0; }
  int idleCount() const { return pool_ ? pool_->idleCount() : 0; }

  void DataManager_OnLoaded();
  void WeaponDatas_OnChanged(std::shared_ptr<WeaponData> current);
  void CurrentWeapon_OnDone(WeaponScript& weapon);

  void awake() override;
  void onDestroy() override;
  static void ResetStatics();

 private:
  eng::Transform* anchor(PosScreen p) const;
  std::unique_ptr<eng::ObjectPool> pool_;
  // A Ref, so it reads as null once the weapon object is destroyed. Spawn replaces it while the
  // thrown weapon is still flying.
  static inline eng::Ref<WeaponScript> currentWeapon_;
  static inline WeaponManager* instance_ = nullptr;
  // Handlers attached to a weapon at spawn, removed when it is recycled.
  struct Attached {
    eng::Ref<WeaponScript> weapon;
    eng::EventToken hit = 0, miss = 0;
  };
  // One entry for each weapon spawned and not yet recycled, including the one that waits.
  std::vector<Attached> attached_;
};
