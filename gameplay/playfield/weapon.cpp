/*
 * Throws weapons from a pool and reports what they hit. Fire sends the current weapon to the end
 * anchor and at once spawns the next one, so several can be in flight together. Each weapon counts
 * its own hits through trigger contacts, and the manager passes them on through its own OnHit and
 * OnMiss. When a flight ends, CurrentWeapon_OnDone detaches the handlers and returns the object to
 * the pool. Flight tweens run on the weapon's transform, spin and jump on animationTransform.
 */
#include "gameplay/playfield/weapon.hpp"

#include <algorithm>

#include "audio/sound_manager.hpp"
#include "data/data_manager.hpp"
#include "data/util/saturating.hpp"
#include "data/util/transform_extend.hpp"
#include "engine/tween/tween.hpp"
#include "gameplay/game_state_manager.hpp"

using namespace eng;

// ---- one weapon ----

void WeaponScript::FillData(const WeaponData& data, Color color, bool isShine) {
  if (SpriteRenderer* sr = spriteRenderer.get()) {
    sr->sprite = data.mainSprite;
    // The clear color stands for no tint and becomes white; the manager passes it for each weapon
    // it fills.
    sr->color = color == Color::clear() ? Color::white() : color;
  }
  SetAnimationType(data.animationType);
  if (ParticleSystem* p = particleRotate.get()) p->main.startColor = MinMax<Color>{data.colorParticle};
  if (GameObject* shine = particleShine.get()) shine->setActive(isShine);
  if (TrailRenderer* t = trailRenderer.get()) {
    t->startColor = data.colorTrail.evaluate(0);
    t->endColor = data.colorTrail.evaluate(1);
  }
  if (Collider2D* c = boxCollider.get()) {
    c->shape = Collider2D::Shape::Box;
    // Only a size of zero on both axes counts as unset and takes the default.
    c->size = (data.coliderSize.x == 0 && data.coliderSize.y == 0) ? coliderSizeDefault : data.coliderSize;
  }
  SetRotateThenJump(0.35f);
}

// Any type other than Jump spins; both animations loop without end.
void WeaponScript::SetAnimationType(AnimationType type) {
  if (type == AnimationType::Jump) {
    if (Transform* a = animationTransform.get()) TransformExtend::DoJump(a, 0.75f, -1, 0.125f, {}, true);
  } else {
    SetRotare(0.75f, -1, {});
  }
}

void WeaponScript::Fire(Transform& target, float timeAnimation, float scale, Done onAnimationDone) {
  SoundManager::Play("sfx_fire");
  MoveTo(target, timeAnimation, scale, std::move(onAnimationDone));
  // One spin loop takes a quarter of the flight: 0.1875 seconds for a flight of 0.75.
  SetRotare(timeAnimation * 0.25f, -1, {});
}

void WeaponScript::MoveTo(Transform& target, float timeAnimation, float scale, Done onAnimationDone) {
  // Each move starts a fresh count, so the hit number and the miss test refer to one throw.
  fruitHitCount = 0;
  Transform* self = &transform();
  Vec3 end = target.position();
  // Removes an earlier move or scale, which would otherwise pull the same transform another way.
  // It must come before the new tweens, as they share the target.
  tween::killTarget(self);
  tween::to<Vec3>([self] { return self->position(); }, [self](Vec3 p) { self->setPosition(p); }, end, timeAnimation)
      .setTarget(self)
      .setEase(Ease::OutCubic)
      .onComplete([done = std::move(onAnimationDone)] {
        if (done) done();
      });
  tween::to<float>([self] { return self->localScale.x; }, [self](float s) { self->localScale = {s, s, s}; }, scale,
                   timeAnimation)
      .setTarget(self);
}

// One loop is 720 degrees, two full turns; -1 repeats it without end. Without an
// animationTransform nothing turns and onAnimationDone is not called.
void WeaponScript::SetRotare(float timeAnimation, int loop, Done onAnimationDone) {
  if (ParticleSystem* p = particleRotate.get()) p->play();
  if (Transform* a = animationTransform.get()) TransformExtend::DoRotate(a, timeAnimation, 720, loop, std::move(onAnimationDone), true);
}

void WeaponScript::SetRotateThenJump(float timeAnimation) {
  // The weapon may be destroyed before the spin ends, so the callback tests a Ref instead of using
  // this.
  Ref<WeaponScript> me(this);
  SetRotare(timeAnimation, 1, [me, timeAnimation] {
    if (me && me->animationTransform)
      TransformExtend::DoJump(me->animationTransform.get(), timeAnimation, -1, 0.125f, {}, true);
  });
}

void WeaponScript::SetJumpAimation(float timeAnimation, int loop, float deltaY, Done onAnimationDone) {
  if (Transform* a = animationTransform.get()) TransformExtend::DoJump(a, timeAnimation, loop, deltaY, std::move(onAnimationDone), true);
}

void WeaponScript::onTriggerEnter2D(Collider2D& other) {
  const std::string& tag = other.gameObject().tag;
  if (tag == "Fruit") {
    // The sound number rises from 1 and stays at 4 from the fourth hit on.
    SoundManager::Play("sfx_hit_" + std::to_string(std::min(fruitHitCount + 1, 4)));
    // Raised before the report, so the first hit of a throw arrives as 1.
    fruitHitCount += 1;
    OnHit(fruitHitCount, other.transform().position());
  } else if (tag == "Miss") {
    // Reaching the miss zone counts as a miss only if this throw has hit no fruit.
    if (fruitHitCount == 0) OnMiss(0, other.transform().position());
  }
}

// ---- the manager ----

void WeaponManager::awake() {
  instance_ = this;
  DataManager::OnLoaded.add(life(), [this](std::shared_ptr<GameData>) { DataManager_OnLoaded(); });
  WeaponDatas::OnChanged.add(life(), [this](std::shared_ptr<WeaponData> c, auto) { WeaponDatas_OnChanged(std::move(c)); });
  // currentWeapon is the prefab, while currentWeapon_ is the live weapon. The pool has to exist
  // before Spawn, which returns at once without it.
  if (currentWeapon) pool_ = std::make_unique<ObjectPool>(scene(), currentWeapon, kPoolSize, "WeaponPool");
  Spawn(PosScreen::Hide);
}

void WeaponManager::onDestroy() {
  // Another manager may have taken over the static pointer, and that one must stay registered.
  if (instance_ == this) instance_ = nullptr;
}

Transform* WeaponManager::anchor(PosScreen p) const {
  switch (p) {
    case PosScreen::InGameStart: return startPosInGame.get();
    case PosScreen::InGameEnd: return endPosInGame.get();
    case PosScreen::Galerry: return galleryPos.get();
    case PosScreen::Hide: return hidePosInGame.get();
    default: return mainPos.get();
  }
}

void WeaponManager::Spawn(PosScreen posScreen) {
  if (!pool_) return;
  GameObject& go = pool_->spawn(&transform(), {0, -5, 0});
  // A pooled object keeps the angle and scale of its last use, so both are reset.
  go.transform().localEulerAngles = {};
  go.transform().localScale = Vec3::one();
  WeaponScript* w = go.getComponent<WeaponScript>();
  if (!w) return;
  currentWeapon_ = w;
  // Drops the trail points of the previous flight, which would otherwise join the old place to the
  // new one.
  if (TrailRenderer* t = w->trailRenderer.get()) t->clear();
  if (currentWeaponData) w->FillData(*currentWeaponData, Color::clear(), false);
  Attached a;
  a.weapon = w;
  // The token is kept so the handler can be removed on recycling. Without that, a reused weapon
  // would gain one more handler per spawn and report a single hit twice or more.
  a.hit = w->OnHit.add(life(), [this](int n, Vec3 p) {
    if (!OnHit.empty()) OnHit(n, p);
  });
  a.miss = w->OnMiss.add(life(), [this](int n, Vec3 p) {
    if (!OnMiss.empty()) OnMiss(n, p);
  });
  attached_.push_back(a);
  SetCurrentWeaponPos(posScreen, 0.25f);
}

void WeaponManager::SetCurrentWeaponPos(PosScreen posScreen, float timeAnimation) {
  // Static, so it works on the registered manager; without one, or without a live weapon, nothing
  // happens.
  WeaponManager* self = instance_;
  WeaponScript* w = currentWeapon_.get();
  if (!self || !w) return;
  Transform* target = self->anchor(posScreen);
  // The same position again repeats the movement but not the sound, and hiding is silent.
  if (posScreen != currentPos) {
    currentPos = posScreen;
    if (posScreen != PosScreen::Hide) SoundManager::Play("sfx_fire");
  }
  w->SetRotateThenJump(0.5f);
  // The gallery shows the weapon at 1.65 times its size.
  if (target) w->MoveTo(*target, timeAnimation, currentPos == PosScreen::Galerry ? 1.65f : 1.f, {});
}

void WeaponManager::Fire() {
  if (GameStateManager::CurrentState() != GameState::Play) return;
  WeaponScript* thrown = currentWeapon_.get();
  if (!thrown || !endPosInGame) return;
  if (currentWeaponData) countUp(currentWeaponData->count);
  // The callback needs the thrown weapon itself: by the time it runs, Spawn below has made
  // currentWeapon_ name the next one.
  Ref<WeaponScript> ref(thrown);
  // Used as the flight time in seconds, so a larger value means a slower throw.
  float speed = currentWeaponData ? currentWeaponData->speed : 0.75f;
  thrown->Fire(*endPosInGame, speed, 1, [this, ref] {
    if (ref) CurrentWeapon_OnDone(*ref);
  });
  Spawn(PosScreen::InGameStart);
}

void WeaponManager::CurrentWeapon_OnDone(WeaponScript& weapon) {
  for (auto it = attached_.begin(); it != attached_.end();) {
    if (it->weapon.get() == &weapon) {
      // Handlers go before the object returns to the pool, where it waits to be spawned again.
      weapon.OnHit.remove(it->hit);
      weapon.OnMiss.remove(it->miss);
      it = attached_.erase(it);
    } else {
      ++it;
    }
  }
  tween::killTarget(&weapon.transform());
  if (pool_) pool_->recycle(weapon.gameObject());
}

void WeaponManager::DataManager_OnLoaded() {
  auto* weapons = DataManager::WeaponDatas();
  auto current = weapons ? weapons->Current() : nullptr;
  // May become null. Spawn then leaves the look as it is, and Fire falls back to 0.75 seconds.
  currentWeaponData = current;
  if (current && currentWeapon_) {
    currentWeapon_->FillData(*current, Color::clear(), false);
    SetCurrentWeaponPos(PosScreen::Main, 0.25f);
  }
}

void WeaponManager::WeaponDatas_OnChanged(std::shared_ptr<WeaponData> current) {
  currentWeaponData = current;
  if (current && currentWeapon_) currentWeapon_->FillData(*current, Color::clear(), false);
}

// Class statics outlive the objects of a scene, so they are put back by hand. Pools and
// subscriptions are not touched.
void WeaponManager::ResetStatics() {
  currentWeapon_ = nullptr;
  currentPos = PosScreen::Main;
  instance_ = nullptr;
}
