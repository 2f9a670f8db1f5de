#pragma once
// Plays the game as a player would, through the real input: taps the main screen's play button,
// throws the weapon whenever its path would cross a fruit, now and then pauses and resumes with
// the HUD's buttons, and now and then presses the back key in play and answers "No". After a
// level it moves on through the result screen's own buttons (Next after a completed level, Restart
// after a game over; when missing on purpose, now and then the offered revive). A popup over the
// screens (the gift a notification opened) it closes first. Deterministic for a seed.
#include "engine/core/scene.hpp"
#include "engine/platform/random.hpp"
#include "gameplay/game_state_manager.hpp"

class FruitManager;
class WeaponManager;

namespace eng {
class Button;
}

namespace app {

class SelfPlay : public eng::Component {
 public:
  bool autoplay = false;
  float missChance = 0;        // chance per throw of throwing at nothing on purpose
  float resultWait = 1.5f;     // real seconds on the result or the main screen before moving on
  float minInterval = 0.3f;    // game seconds between throws
  float pauseEvery = 9;        // mean game seconds of play between pauses; 0 never pauses
  float backEvery = 13;        // mean game seconds of play between back-key presses; 0 never
  eng::Ref<FruitManager> fruits;
  eng::Ref<WeaponManager> weapons;
  eng::Transform* weaponStart = nullptr;
  eng::Transform* weaponEnd = nullptr;
  uint32_t seed = 1;

  int throws() const { return throws_; }
  int levelsCompleted() const { return completed_; }
  int gameOvers() const { return gameOvers_; }
  int pauses() const { return pauses_; }
  int backPresses() const { return backs_; }
  int dialogsAnswered() const { return answered_; }
  int galleriesOpened() const { return galleries_; }
  float galleryChance = 0.35f;  // chance, on the main screen, of browsing a gallery before playing
  int revives() const { return revives_; }
  int popupsClosed() const { return popupsClosed_; }

  // Taps the centre of a shown button through the engine's input; false when it is not on screen.
  static bool tapButton(eng::Button* button);

  void awake() override;
  void update() override;

 private:
  bool wouldHit(float& bestLead) const;
  void onState(GameState now);
  bool shellActions(GameState state);
  bool browseGallery(double now);
  bool closePopups(double now);
  void resultActions(double now);
  void throwWhenItHits();
  float nextGap(float mean);
  eng::Rng rng_;
  eng::Rng shellRng_;  // its own stream, so the shell's actions leave the throws as they were
  double lastThrow_ = -10;
  double resultSince_ = -1;
  double playTime_ = 0;      // game seconds spent in Play
  double nextPause_ = 0, nextBack_ = 0;
  double pausedSince_ = -1, dialogSince_ = -1, popupSince_ = -1;
  int throws_ = 0, completed_ = 0, gameOvers_ = 0, pauses_ = 0, backs_ = 0, answered_ = 0, galleries_ = 0;
  int browsesLeft_ = 0;
  double browseAt_ = 0;
  bool aimMiss_ = false;
  bool pausedByMe_ = false;
  double continueSince_ = -1, buttonsSince_ = -1;
  bool takeRevive_ = false;
  int revives_ = 0;
  int popupsClosed_ = 0;
  float lastAngle_ = 0;
  float omega_ = 0;
};

}  // namespace app
