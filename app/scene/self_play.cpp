#include "app/scene/self_play.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/engine.hpp"
#include "gameplay/playfield/fruit.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "ui/touch_panel_event_script.hpp"

using namespace eng;

namespace app {

void SelfPlay::awake() {
  rng_.seed(seed);
  GameStateManager::OnStateChanged.add(life(), [this](GameState now, GameState) { onState(now); });
  // In the window a tap on the result moves on, as the result screen's buttons will.
  TouchPanelEventScript::OnPointerDownHandle().add(life(), [this](Vec3) {
    if (autoplay) return;
    switch (GameStateManager::CurrentState()) {
      case GameState::Idle: GameStateManager::Init(); break;
      case GameState::Complete: if (Time::realtimeSinceStartup - resultSince_ > 0.5) GameStateManager::Next(); break;
      case GameState::GameOver: if (Time::realtimeSinceStartup - resultSince_ > 0.5) GameStateManager::Restart(); break;
      default: break;
    }
  });
}

void SelfPlay::start() {
  // The main screen, where the start-up sequence will leave the player.
  GameStateManager::Idle(false);
}

void SelfPlay::onState(GameState now) {
  if (now == GameState::Idle) resultSince_ = Time::realtimeSinceStartup;
  if (now == GameState::Complete || now == GameState::GameOver) {
    resultSince_ = Time::realtimeSinceStartup;
    if (now == GameState::Complete) ++completed_; else ++gameOvers_;
  }
}

// Whether a throw now would cross a fruit, following the shape's turn during the flight.
bool SelfPlay::wouldHit(float& bestLead) const {
  FruitManager* f = fruits.get();
  WeaponManager* w = weapons.get();
  WeaponScript* weapon = WeaponManager::CurrentWeapon();
  if (!f || !w || !weapon || !weaponEnd || !f->shapeManager) return false;
  Vec3 center = f->shapeManager->transform().position();
  float omega = omega_;  // degrees per game second, as measured
  // Aim only from the start anchor, as a player waits for the knife to settle.
  if (weaponStart && std::abs(weapon->transform().position().y - weaponStart->position().y) > 0.05f) return false;
  float y0 = weapon->transform().position().y, y1 = weaponEnd->position().y;
  float T = w->currentWeaponData ? w->currentWeaponData->speed : 0.75f;
  bestLead = 1e9f;
  bool hit = false;
  for (const auto& ref : f->spawnList) {
    FruitScript* fruit = ref.get();
    if (!fruit || fruit->isSliced) continue;
    Vec3 p = fruit->transform().position();
    Vec2 rel = (p - center).xy();
    // Time for the weapon to reach the fruit's height (out-cubic flight), refined as it turns.
    float t = 0;
    Vec2 at = rel;
    for (int i = 0; i < 3; ++i) {
      float y = center.y + at.y;
      float k = std::clamp((y - y0) / (y1 - y0), 0.f, 1.f);
      t = T * (1 - std::cbrt(1 - k));
      at = rotateDeg(rel, omega * t);
    }
    float x = center.x + at.x;
    if (std::abs(x) < 0.28f && center.y + at.y > y0) {
      hit = true;
      bestLead = std::min(bestLead, t);
    }
  }
  return hit;
}

void SelfPlay::update() {
  if (!autoplay) return;
  // The shape's turn is eased, so measure how fast it turns now rather than trusting the period.
  if (FruitManager* f = fruits.get(); f && f->shapeManager && Time::deltaTime > 0) {
    float angle = f->shapeManager->transform().eulerAngles().z;
    float d = std::remainder(angle - lastAngle_, 360.f);
    omega_ = d / Time::deltaTime;
    lastAngle_ = angle;
  }
  GameState state = GameStateManager::CurrentState();
  if (state == GameState::Idle) {
    if (Time::realtimeSinceStartup - resultSince_ >= resultWait) GameStateManager::Init();
    return;
  }
  if ((state == GameState::Complete || state == GameState::GameOver) &&
      Time::realtimeSinceStartup - resultSince_ >= resultWait) {
    if (state == GameState::Complete)
      GameStateManager::Next();
    else
      GameStateManager::Restart();
    return;
  }
  if (state != GameState::Play || Time::time - lastThrow_ < minInterval) return;
  FruitManager* f = fruits.get();
  if (!f || f->initializing || f->spawnList.empty()) return;
  float lead = 0;
  bool hit = wouldHit(lead);
  bool fire = aimMiss_ ? !hit : hit;
  if (!fire) return;
  lastThrow_ = Time::time;
  ++throws_;
  aimMiss_ = missChance > 0 && rng_.value() < missChance;
  // Throw the way a player does: a tap on the playfield, delivered by the engine's input.
  if (Engine* e = Engine::instance()) e->tap({static_cast<float>(Screen::width) / 2, static_cast<float>(Screen::height) * 0.45f});
}

}  // namespace app
