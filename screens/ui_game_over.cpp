/*
 * Runs the end of an attempt as a chain of callbacks. Show opens the continue panel or the result
 * and hands either one the same closing step, ValidateToShowAds, which the continue panel passes
 * on when its countdown runs out. The result counts up the score, then the smaller numbers, and
 * the closing step then picks a banner or an interstitial. The chain ends in ShowButton, which
 * brings up Restart or Next. InitResultData has to come first: it hides those buttons and raises
 * resultSerial_, which ShowButton and the ad timeout use to tell one result from another.
 */
#include "screens/ui_game_over.hpp"

#include <algorithm>

#include "data/util/color_extend.hpp"
#include "data/util/saturating.hpp"
#include "engine/platform/random.hpp"
#include "gameplay/camera_color.hpp"
#include "gameplay/playfield/fruit.hpp"
#include "screens/popup_rating.hpp"
#include "ui/text_effects.hpp"
#include "ui/text_format.hpp"

using namespace eng;

namespace {


}  // namespace

void UIGameOver::Show(GameState gameState) {
  Status = UIAnimStatus::IsAnimationShow;
  Ref<UIGameOver> self(this);
  auto after = [self] {
    if (self) self->ValidateToShowAds();
  };
  if (gameState == GameState::GameOver && rebornCheckType()) {
    ShowContinue(after);
    return;
  }
  ShowResult(after);
  if (gameState == GameState::Complete) {
    DataManager::Save(true);
    auto user = userData();
    ScreenHooks::LeaderBoardSet(leaderboardId, user ? user->level : 1);
  }
}

bool UIGameOver::rebornCheckType() const {
  // Back, Restart and Next set rebornCount to 0, so with the default maximum of 1 a second miss in
  // one attempt goes straight to the result.
  if (rebornCount >= rebornCountMax) return false;
  auto config = gameConfig();
  // Without a config rule 1 applies, and a number outside 0 to 2 uses the ad clock. Rule 1 accepts
  // 1, 2 or 3 fruits but not 0. Rule 2 is strict: with a total of 20 the process must exceed 15,
  // so 15 itself earns no offer.
  switch (config ? config->rebornTypeCheck : 1) {
    case 0: return totalshowInterstitialSuccess > 0;
    case 1: return FruitManager::totalFruit >= 1 && FruitManager::totalFruit <= 3;
    case 2: return GameStatistics::Process() > 0.75f * GameStatistics::TotalProcess();
    default: return IsTimeAfterRebornAds();
  }
}

void UIGameOver::InitResultData() {
  UIGameOverBase::InitResultData();
  // Opens a new round for ShowButton. Once that has run for result 3 it ignores further calls
  // until this makes it 4, and a timeout started for 3 no longer matches.
  ++resultSerial_;
  SetNewUnlockedData(nullptr, "", "", nullptr, "");
  auto user = userData();
  if (stageName) stageName->text = "Level " + std::to_string(user ? user->level : 1);
  for (auto& star : starImages) {
    if (!star) continue;
    ColorExtend::SetAlpha(*star, 0.f);
    TransformExtend::SetScale(star->transform(), 2);
  }
  if (score) score->text = GameStatistics::Score() <= 0 ? "" : "--";
  if (accurate) accurate->text = GameStatistics::Accurate <= 0 ? "" : "--";
  if (combo) combo->text = GameStatistics::Combo <= 0 ? "" : "--";
  if (rank) rank->text = GameStatistics::Rank().empty() ? "" : "--";
  if (restartButton) restartButton->gameObject().setActive(false);
  if (nextButton) nextButton->gameObject().setActive(false);
}

// Each step starts the next from its own callback, so a step that did not call back would leave
// Status at IsAnimationShow and the buttons hidden. Self is tested at each link because the screen
// may be destroyed while a tween runs; the rest of the chain is then dropped.
void UIGameOver::OnShowResult(Action onDone) {
  Ref<UIGameOver> self(this);
  DOScoreAnimation([self, onDone] {
    if (!self) return;
    self->DONumberAnimation([self, onDone] {
      if (!self) return;
      self->DOStarsAnimation([self, onDone] {
        if (!self) return;
        self->Status = UIAnimStatus::IsShow;
        if (onDone) onDone();
      });
    });
  }, 0.5f, 0);
}

void UIGameOver::DOScoreAnimation(Action onDone, float animationTime, float delayTime) {
  int value = GameStatistics::Score();
  if (!score || value <= 0) {
    if (score) score->text.clear();
    if (onDone) onDone();
    return;
  }
  Ref<UIGameOver> self(this);
  TextExtend::DOText(score.get(), 0, value, animationTime, delayTime, scoreFormat,
                     [self](int) { if (self) SoundManager::Play(self->soundScoreFxCount); },
                     [self, value, onDone] {
                       if (!self) return;
                       auto stage = currentStage();
                       int best = stage ? stage->score : 0;
                       // Equalling the best is no record: with a best of 120, a score of 120 shows
                       // "Best score 120", while 121 is stored on the stage and announced.
                       if (best < value) {
                         if (stage) stage->score = value;
                         SoundManager::Play(self->soundScoreFxBest);
                         if (self->stageSubName)
                           self->stageSubName->text = "<size=36><color=#CC2200>New RECORD</color></size>";
                       } else {
                         SoundManager::Play(self->soundScoreFxComplete);
                         if (self->stageSubName) self->stageSubName->text = "Best score " + std::to_string(best);
                       }
                       if (onDone) onDone();
                     });
}

// Animates what is present in quarter-second slots, k being the last slot taken. With all three
// texts the delays are 0.25, 0.5 and 0.75 s. A text that is unset or has nothing to show takes no
// slot: without accurate, combo starts at 0.25 and rank at 0.5. The final call waits k slots as
// well, so with nothing to animate onDone is due without delay.
void UIGameOver::DONumberAnimation(Action onDone) {
  int k = 0;
  Ref<UIGameOver> self(this);
  auto tick = [self](int) { if (self) SoundManager::Play(self->soundFxCount); };
  auto end = [self] { if (self) SoundManager::Play(self->soundFxEnd); };
  if (accurate) {
    if (GameStatistics::Accurate <= 0) {
      accurate->text.clear();
    } else {
      TextExtend::DOText(accurate.get(), 0, GameStatistics::Accurate, 0.25f, 0.25f, accurateFormat, tick, end);
      k = 1;
    }
  }
  if (combo) {
    if (GameStatistics::Combo <= 0) {
      combo->text.clear();
    } else {
      ++k;
      TextExtend::DOText(combo.get(), 0, GameStatistics::Combo, 0.25f, k * 0.25f, comboFormat, tick, end);
    }
  }
  if (rank) {
    std::string letters = GameStatistics::Rank();
    if (letters.empty()) {
      rank->text.clear();
    } else {
      ++k;
      TextExtend::DOText(rank.get(), "-", letters, 0.25f, k * 0.25f, rankFormat, end, ScrambleMode::Uppercase);
    }
  }
  tween::delayedCall(k * 0.25f, [onDone] { if (onDone) onDone(); }, true).setTarget(this);
}

void UIGameOver::DOStarsAnimation(Action onDone) {
  if (onDone) onDone();
}

std::string UIGameOver::FirstReasonToShowAds() {
  // The order is a priority and the first hit ends the search, so one result announces at most one
  // unlock: while a cocktail is announced, the skins are not even asked.
  if (HasNewItemUnlockedToShowAds()) return "HasNewItemUnlockedToShowAds";
  if (HasNewSkinUnlockedToShowAds()) return "HasNewSkinUnlockedToShowAds";
  if (HasNewWeaponUnlockedToShowAds()) return "HasNewWeaponUnlockedToShowAds";
  if (HasNewCharacterUnlockedToShowAds()) return "HasNewCharacterUnlockedToShowAds";
  if (HasNewThemeUnlockedToShowAds()) return "HasNewThemeUnlockedToShowAds";
  if (HasNewStageUnlockedToShowAds()) return "HasNewStageUnlockedToShowAds";
  if (IsGameCompletteToShowAds()) return "IsGameCompletteToShowAds";
  if (IsTimePlayToShowAds()) return "IsTimePlayToShowAds";
  return "";
}

void UIGameOver::ValidateToShowAds() {
  std::string reason = FirstReasonToShowAds();
  Ref<UIGameOver> self(this);
  if (!reason.empty()) {
    log::info(reason);
    // The revive clock is also moved by the weapon and coin videos and is set when the screen is
    // created. Within its gap (45 s without a config) the player gets the banner and the buttons
    // but no interstitial.
    if (!IsTimeAfterRebornAds()) {
      ShowButton();
      return;
    }
    UIToast::ShowLoading("Loading... please wait!", 5);
    int serial = resultSerial_;
    tween::delayedCall(0.5f, [self] {
      if (!self) return;
      ScreenHooks::ShowInterstitial(OnMain([self](AdEvent e) {
        if (!self) return;
        // A late answer still moves the clocks; the buttons show once per result.
        if (e == AdEvent::Success) {
          self->lastTimeShowAds = DateTimeConverter::Now();
          ++self->totalshowInterstitialSuccess;
        }
        self->ShowButton();
      }), "gameOver", "gameOver");
    }, true);
    // Some ad requests are never answered: the buttons come anyway.
    tween::delayedCall(interstitialTimeOut, [self, serial] {
      // A timer left over from result 3 must not bring up the buttons of result 4, which may still
      // be counting.
      if (self && self->resultSerial_ == serial) self->ShowButton();
    }, true);
    return;
  }
  int c = GameStatistics::totalCoinLastTimePlay;
  if (c >= 25 && c <= 49) {
    ScreenHooks::AdSetStatus(AdType::VideoReward, AdEvent::Offer, placementGetMoreCoin, "");
    // Unlocked weapons multiply the reward, at least 2 and at most 10 times: 30 coins with 4
    // weapons give 120, with none 60. CoinBonusVideo repeats this formula when it pays, so the two
    // must change together.
    int n = std::clamp(UnlockedWeapons(), 2, 10);
    SetNewUnlockedData(coinSprite, "[X2 Reward] +" + std::to_string(c * n) + " coins", "Watch a video",
                       [self] { if (self) self->CoinBonusVideo(); }, "");
  } else {
    std::shared_ptr<Sprite> pic = mainSprite.empty() ? nullptr : mainSprite[Random::range(0, static_cast<int>(mainSprite.size()))];
    SetNewUnlockedData(pic, "Calm down, calm down...!", "You can do it!", [self] { if (self) self->Restart(); }, "");
  }
  ShowButton();
}

int UIGameOver::UnlockedWeapons() {
  auto* weapons = DataManager::WeaponDatas();
  auto list = weapons ? weapons->unlockedList() : std::nullopt;
  return list ? static_cast<int>(list->size()) : 0;
}

bool UIGameOver::HasNewItemUnlockedToShowAds() {
  std::shared_ptr<CocktailData> cocktail = CocktailManager::newUnlocked;
  if (!cocktail) return false;
  // Unlocked and saved before the banner goes up, so the unlock does not depend on the player
  // pressing it.
  cocktail->isUnlocked = true;
  DataManager::Save(true);
  Ref<UIGameOver> self(this);
  SetNewUnlockedData(cocktail->mainSprite, "New cocktail unlocked!",
                     "+" + std::to_string(cocktail->rewardValue) + " coins per mixed",
                     [self] { if (self) self->UnlockAction(); }, "sfx_unlock");
  // Without this the same cocktail would be announced again after the next result and keep the
  // later reasons from being asked.
  CocktailManager::newUnlocked = nullptr;
  return true;
}

bool UIGameOver::HasNewSkinUnlockedToShowAds() {
  auto* skins = DataManager::SkinDatas();
  auto user = userData();
  if (!skins || !user) return false;
  auto skin = skins->GetCanUnlockRandom(UnlockType::Level, user->level);
  if (!skin) return false;
  skin->isUnlocked = true;
  DataManager::Save(true);
  Ref<UIGameOver> self(this);
  SetNewUnlockedData(skin->mainSprite, "New fruit unlocked!", "Let's mix cocktail!",
                     [self] { if (self) self->UnlockAction(); }, "sfx_unlock");
  return true;
}

bool UIGameOver::HasNewWeaponUnlockedToShowAds() {
  auto* weapons = DataManager::WeaponDatas();
  auto user = userData();
  if (!weapons || !user) return false;
  GameState state = GameStateManager::CurrentState();
  Ref<UIGameOver> self(this);
  if (state == GameState::Complete) {
    if (auto w = weapons->GetCanUnlockRandom(UnlockType::Level, user->level - 1)) {
      ScreenHooks::AdSetStatus(AdType::VideoReward, AdEvent::Offer, placementUnlockWeapon, "");
      SetNewUnlockedData(w->mainSprite, "New weapon avaiable!", "Watch a video to unlock!",
                         [self, w] { if (self) self->WeaponVideo(w); }, "sfx_unlock");
    } else {
      int n = std::clamp(UnlockedWeapons(), 1, 10);
      // The amount passed is more than the player holds: 200 coins and 3 unlocked weapons ask with
      // 275. WeaponPurchase therefore has to compare the price with the coins again.
      w = weapons->GetCanUnlockRandom(UnlockType::Coin, addSaturated(user->totalCoin(), 25 * n));
      if (!w) return false;
      SetNewUnlockedData(w->mainSprite, "New weapon avaiable!",
                         "Buy it now! -" + std::to_string(w->unlockPrice) + " coins",
                         [self, w] { if (self) self->WeaponPurchase(w); }, "sfx_unlock");
    }
    // Moves the ad clock although no ad has run, so the offer itself puts off the next
    // interstitial that depends on play time.
    lastTimeShowAds = DateTimeConverter::Now();
    return true;
  }
  if (state == GameState::GameOver) {
    auto w = weapons->GetCanUnlockRandom(UnlockType::Coin, user->totalCoin());
    if (!w) w = weapons->GetCanUnlockRandom(UnlockType::Level, user->level);
    if (!w) return false;
    SetNewUnlockedData(w->mainSprite, "New weapon unlocked!", "Check it now!",
                       [self, w] { if (self) self->WeaponGallery(w); }, "");
    return true;
  }
  return false;
}

bool UIGameOver::IsGameCompletteToShowAds() { return GameStateManager::CurrentState() == GameState::Complete; }

void UIGameOver::UnlockAction() {
  GameState state = GameStateManager::CurrentState();
  Ref<UIGameOver> self(this);
  if (state == GameState::GameOver) {
    Restart();
  } else if (state == GameState::Complete) {
    if (PopupRating::IsTimeToPromtRate())
      PopupRating::Show([self] { if (self) self->Next(); });
    else
      Next();
  }
}

void UIGameOver::WeaponVideo(std::shared_ptr<WeaponData> w) {
  Ref<UIGameOver> self(this);
  ScreenHooks::ShowVideoReward(OnMain([self, w](AdEvent e) {
    if (!self) return;
    // Other answers leave the banner and its action in place, so the player can press again.
    if (e == AdEvent::Success) {
      self->lastTimeRebornByAds = DateTimeConverter::Now();
      self->lastTimeShowAds = self->lastTimeRebornByAds;
      ++self->totalshowInterstitialSuccess;
      w->isUnlocked = true;
      if (auto* weapons = DataManager::WeaponDatas()) weapons->SetCurrent(w);
      UIToast::ShowNotice("Thank you so much...!");
      self->Next();
    } else if (e == AdEvent::NotInternet) {
      UIToast::ShowError("Please check your internet connection...!");
    } else {
      UIToast::ShowError("Video not ready, please try again...!");
    }
  }), placementUnlockWeapon, TextOr(w->id, ""));
}

void UIGameOver::WeaponPurchase(std::shared_ptr<WeaponData> w) {
  auto user = userData();
  int coins = user ? user->totalCoin() : 0;
  // An exact match buys. With 60 coins and a price of 100 the notice names the missing 40 and the
  // screen stays open.
  if (coins >= w->unlockPrice) {
    w->isUnlocked = true;
    CoinManager::Add(-w->unlockPrice, nullptr, nullptr);
    if (auto* weapons = DataManager::WeaponDatas()) weapons->SetCurrent(w);
    Next();
  } else {
    UIToast::ShowNotice("Need more " + std::to_string(w->unlockPrice - coins) + " coins to clamp");
  }
}

void UIGameOver::WeaponGallery(std::shared_ptr<WeaponData> w) {
  Back([w] {
    tween::delayedCall(0.65f, [w] { ScreenHooks::ShowWeaponGallery(w); }, true);
  });
}

void UIGameOver::CoinBonusVideo() {
  Ref<UIGameOver> self(this);
  ScreenHooks::ShowVideoReward(OnMain([self](AdEvent e) {
    if (!self) return;
    if (e == AdEvent::NotAvailable) {
      UIToast::ShowError("Video not ready, please try again...!");
      return;
    }
    if (e == AdEvent::NotInternet) {
      UIToast::ShowError("Please check your internet connection...!");
      return;
    }
    if (e != AdEvent::Success) return;
    self->lastTimeRebornByAds = DateTimeConverter::Now();
    self->lastTimeShowAds = self->lastTimeRebornByAds;
    ++self->totalshowInterstitialSuccess;
    std::shared_ptr<Sprite> pic = self->mainSprite.size() > 1 ? self->mainSprite[1] : nullptr;
    // From here on the banner restarts the level, so a later press no longer asks for the bonus.
    self->SetNewUnlockedData(pic, "Thanks for playing!", "Try a little bit!", [self] { if (self) self->Restart(); },
                             "sfx_unlock");
    int amount = GameStatistics::totalCoinLastTimePlay * std::clamp(UnlockedWeapons(), 2, 10);
    CoinManager::Add(amount, self->newUnlockedImage ? &self->newUnlockedImage->transform() : nullptr, nullptr);
    // Cleared after the payment has used it; 0 lies outside the 25 to 49 range that earns the
    // offer.
    GameStatistics::totalCoinLastTimePlay = 0;
  }), placementGetMoreCoin, "coin_game_over");
}

void UIGameOver::ShowButton() {
  // The ad's answer and the timeout may both arrive; the second stops here, before it can hide a
  // toast or move the press time.
  if (buttonsShownFor_ == resultSerial_) return;
  buttonsShownFor_ = resultSerial_;
  // InitResultData left this at kNever, so without this line Back, Restart and Next would go on
  // ignoring presses.
  resultPressesFrom_ = PressesFromNow();
  UIToast::Hide(true);
  bool complete = GameStateManager::CurrentState() == GameState::Complete;
  if (restartButton) restartButton->gameObject().setActive(!complete);
  if (nextButton) nextButton->gameObject().setActive(complete);
  CheckScreenshot();
}

void UIGameOver::Next() {
  auto user = userData();
  // Levels count from 1 but the value passed counts from 0, so level 5 sets 4.
  CameraColor::Set((user ? user->level : 1) - 1, 0.5f);
  UIGameOverBase::Next();
}
