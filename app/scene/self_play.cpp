#include "app/scene/self_play.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/engine.hpp"
#include "gameplay/playfield/fruit.hpp"
#include "engine/gui/widgets.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "screens/game_ui_manager.hpp"
#include "screens/popup_skin.hpp"
#include "screens/popup_weapon.hpp"
#include "screens/ui_game_over.hpp"
#include "screens/ui_gift.hpp"
#include "screens/ui_in_game.hpp"
#include "screens/ui_main_screen.hpp"
#include "ui/popup_mes.hpp"
#include "ui/ui_manager.hpp"

using namespace eng;

namespace app {

void SelfPlay::awake() {
  rng_.seed(seed);
  shellRng_.seed(seed + 7919);
  nextPause_ = nextGap(pauseEvery);
  nextBack_ = nextGap(backEvery);
  GameStateManager::OnStateChanged.add(life(), [this](GameState now, GameState) { onState(now); });
}

float SelfPlay::nextGap(float mean) { return mean * (0.5f + shellRng_.value()); }

bool SelfPlay::tapButton(Button* button) {
  Engine* e = Engine::instance();
  if (!button || !e || !button->gameObject().activeInHierarchy() || !button->isInteractable()) return false;
  RectTransform* rt = rectOf(*button);
  if (!rt) return false;
  Vec3 c[4];
  rt->worldCorners(c);
  e->tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  return true;
}

void SelfPlay::onState(GameState now) {
  if (now == GameState::Idle) resultSince_ = Time::realtimeSinceStartup;
  if (now == GameState::Pause) pausedSince_ = Time::realtimeSinceStartup;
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
  if (shellActions(state)) return;
  if (state == GameState::Play) throwWhenItHits();
}

// What a player does around the playfield: the menu, the result, pause, resume, the back key and
// its dialog. True when it acted (or waits) this frame.
bool SelfPlay::shellActions(GameState state) {
  double now = Time::realtimeSinceStartup;
  if (PopupMes::IsAnimation()) return true;
  if (PopupMes::Status() == UIAnimStatus::IsShow) {
    if (dialogSince_ < 0) dialogSince_ = now;
    // "No": the dialog closes and the level goes on.
    if (now - dialogSince_ >= 0.6 && PopupMes::instance() && tapButton(PopupMes::instance()->confirmButton.get())) {
      ++answered_;
      dialogSince_ = -1;
    }
    return true;
  }
  dialogSince_ = -1;
  if (closePopups(now)) return true;
  if (state == GameState::Idle) {
    if (browseGallery(now)) return true;
    UIAnimation* main = GameUIManager::MainScreen();
    if (main && main->Status() == UIAnimStatus::IsShow && now - resultSince_ >= resultWait && UIMainScreen::instance()) {
      // Now and then a look through a gallery first; the draw is made once per visit of the menu.
      if (shellRng_.value() < galleryChance) {
        const char* which = shellRng_.value() < 0.5f ? "WeaponButton" : "FruitButton";
        Transform* b = main->transform().find(which);
        if (b && tapButton(b->gameObject().getComponent<Button>())) {
          ++galleries_;
          browsesLeft_ = 1 + static_cast<int>(shellRng_.value() * 3);
          browseAt_ = now + 0.8;
          resultSince_ = now;
          return true;
        }
      }
      if (tapButton(UIMainScreen::instance()->playButton.get())) resultSince_ = now;
    }
    return true;
  }
  if (state == GameState::Complete || state == GameState::GameOver) {
    resultActions(now);
    return true;
  }
  UIInGame* hud = GameUIManager::instance() ? GameUIManager::instance()->inGameScreen.get() : nullptr;
  if (state == GameState::Pause) {
    // Only its own pause: a pause from elsewhere is left to whoever made it.
    if (pausedByMe_ && hud && now - pausedSince_ >= 0.8 && tapButton(hud->resumeButton.get())) {
      pausedSince_ = now;
      pausedByMe_ = false;
    }
    return true;
  }
  if (state != GameState::Play) return false;
  playTime_ += Time::deltaTime;
  bool hudShown = hud && hud->Status() == UIAnimStatus::IsShow;
  if (hudShown && pauseEvery > 0 && playTime_ >= nextPause_ && tapButton(hud->pauseButton.get())) {
    // The tap lands next frame: a throw tapped meanwhile would hit the pause menu's MENU button.
    lastThrow_ = Time::time;
    ++pauses_;
    pausedByMe_ = true;
    nextPause_ = playTime_ + nextGap(pauseEvery);
    return true;
  }
  if (hudShown && backEvery > 0 && playTime_ >= nextBack_) {
    if (Engine* e = Engine::instance()) e->pressBack();
    ++backs_;
    nextBack_ = playTime_ + nextGap(backEvery);
    return true;
  }
  return false;
}

// A popup over the screens (the gift a notification opened at start, the rating prompt) is closed
// as a player would, after a look: the gift by its close button, the others by the back key.
// Without it the taps meant for PLAY land on the popup for ever.
bool SelfPlay::closePopups(double now) {
  if (UIGift::IsAnimation()) return true;
  bool gift = UIGift::Status() == UIAnimStatus::IsShow;
  bool other = false;
  for (const auto& popup : UIManager::listPopup)
    if (popup && popup->Status() == UIAnimStatus::IsShow) other = true;
  if (!gift && !other) {
    popupSince_ = -1;
    return false;
  }
  if (popupSince_ < 0) popupSince_ = now;
  if (now - popupSince_ < 0.6) return true;
  popupSince_ = -1;
  ++popupsClosed_;
  if (gift && UIGift::instance() && tapButton(UIGift::instance()->hideButton.get())) return true;
  if (Engine* e = Engine::instance()) e->pressBack();
  return true;
}

// While a gallery is open: taps a few of its cells, a little apart, then its back button.
bool SelfPlay::browseGallery(double now) {
  auto shownNow = [](UIAnimStatus s) { return s == UIAnimStatus::IsShow; };
  bool weapons = shownNow(PopupWeapon::Status()), fruits = shownNow(PopupSkin::Status());
  if (PopupWeapon::IsAnimation() || PopupSkin::IsAnimation()) return true;
  if (!weapons && !fruits) return false;
  if (now < browseAt_) return true;
  browseAt_ = now + 0.6;
  std::vector<Button*> cells;
  if (weapons && PopupWeapon::instance)
    for (auto& c : PopupWeapon::instance->objList)
      if (c && c->button && c->button->gameObject().activeInHierarchy()) cells.push_back(c->button.get());
  if (fruits && PopupSkin::instance)
    for (auto& c : PopupSkin::instance->objList)
      if (c && c->button && c->button->gameObject().activeInHierarchy()) cells.push_back(c->button.get());
  if (browsesLeft_ > 0 && !cells.empty()) {
    --browsesLeft_;
    tapButton(cells[static_cast<size_t>(shellRng_.value() * static_cast<float>(cells.size())) % cells.size()]);
    return true;
  }
  Button* back = weapons ? PopupWeapon::instance->backButton.get() : PopupSkin::instance->backButton.get();
  if (tapButton(back)) resultSince_ = now;
  return true;
}

// On the result screen only its real buttons move on: the revive the continue panel offers (when
// missing on purpose, now and then), then Next after a completed level or Restart after a miss.
void SelfPlay::resultActions(double now) {
  UIGameOver* screen = UIGameOver::instance;
  if (!screen) return;
  if (screen->animContinue && screen->animContinue->Status() == UIAnimStatus::IsShow) {
    if (continueSince_ < 0) {
      continueSince_ = now;
      takeRevive_ = missChance > 0 && shellRng_.value() < 0.7f;
    }
    if (takeRevive_ && now - continueSince_ >= 1.2) {
      for (Button* b : {screen->rebornByAdsButton.get(), screen->rebornByFreeButton.get(), screen->rebornByCoinButton.get(),
                        screen->rebornByDiamondButton.get()})
        if (tapButton(b)) {
          ++revives_;
          break;
        }
      takeRevive_ = false;
    }
    return;
  }
  continueSince_ = -1;
  Button* next = screen->nextButton.get();
  Button* restart = screen->restartButton.get();
  auto shown = [](Button* b) { return b && b->gameObject().activeInHierarchy(); };
  if (screen->Status != UIAnimStatus::IsShow || (!shown(next) && !shown(restart))) {
    buttonsSince_ = -1;
    return;
  }
  // A player reads the result before moving on.
  if (buttonsSince_ < 0) buttonsSince_ = now;
  if (now - buttonsSince_ < resultWait) return;
  if (tapButton(next) || tapButton(restart)) buttonsSince_ = -1;
}

void SelfPlay::throwWhenItHits() {
  if (Time::time - lastThrow_ < minInterval) return;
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
