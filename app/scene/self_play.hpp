#pragma once
// Moves the game on between levels the way the result screen's buttons will (Next after a
// completed level, Restart after a game over), by tap in the window or on its own in self-play,
// which also throws the weapon whenever its path would cross a fruit.
#include "engine/core/scene.hpp"
#include "engine/platform/random.hpp"
#include "gameplay/game_state_manager.hpp"

class FruitManager;
class WeaponManager;

namespace app {

class SelfPlay : public eng::Component {
 public:
  bool autoplay = false;
  float missChance = 0;        // chance per throw of throwing at nothing on purpose
  float resultWait = 1.5f;     // real seconds on the result before moving on
  float minInterval = 0.3f;    // game seconds between throws
  eng::Ref<FruitManager> fruits;
  eng::Ref<WeaponManager> weapons;
  eng::Transform* weaponStart = nullptr;
  eng::Transform* weaponEnd = nullptr;
  uint32_t seed = 1;

  int throws() const { return throws_; }
  int levelsCompleted() const { return completed_; }
  int gameOvers() const { return gameOvers_; }

  void awake() override;
  void start() override;
  void update() override;

 private:
  bool wouldHit(float& bestLead) const;
  void onState(GameState now);
  eng::Rng rng_;
  double lastThrow_ = -10;
  double resultSince_ = -1;
  int throws_ = 0, completed_ = 0, gameOvers_ = 0;
  bool aimMiss_ = false;
  float lastAngle_ = 0;
  float omega_ = 0;
};

}  // namespace app
