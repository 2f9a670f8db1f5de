/*
 * Runs the weapon gallery: cells over the catalogue, a live preview, three ways to unlock and the
 * start of a game. The shared state is currentweaponUI, which a tap, a suggestion or a refill
 * sets, and which UpdatePreview and the unlock actions read. An unlock marks the shared data,
 * equips the weapon, redraws and then saves. While the gallery is enabled, coin changes refill it.
 * Hide equips the previewed weapon if it is unlocked, then puts the equipped one back on the real
 * weapon.
 */
#include "screens/popup_weapon.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound_manager.hpp"
#include "data/data_manager.hpp"
#include "data/util/animator_extend.hpp"
#include "data/util/color_extend.hpp"
#include "data/util/saturating.hpp"
#include "data/util/transform_extend.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/dispatch.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/playfield/blender.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "screens/game_ui_manager.hpp"
#include "screens/popup_rating.hpp"
#include "screens/ui_game_over.hpp"
#include "screens/screen_hooks.hpp"
#include "ui/layout_group.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;

namespace {

const char* kCongratsPlay = "Congratulation! Let's play!!!";

bool ratingDue() { return PopupRating::IsTimeToPromtRate(); }
void showRating(std::function<void()> onHide, std::function<void()> onBack = nullptr) {
  PopupRating::Show(std::move(onHide), std::move(onBack));
}
// The main screen back, with the weapon at its anchor, as when the gallery closes by itself.
void backToMain() {
  WeaponManager::SetCurrentWeaponPos(PosScreen::Main, 0.25f);
  if (UIAnimation* main = GameUIManager::MainScreen()) main->Show();
}
// The result screen keeps the interstitials' pacing for the whole run.
bool timeForInterstitial() {
  UIGameOver* result = UIGameOver::instance;
  return result && result->IsTimePlayToShowAds();
}

void equip(const std::shared_ptr<WeaponData>& weapon) {
  if (::WeaponDatas* d = DataManager::WeaponDatas()) d->SetCurrent(weapon);
}

// Failures may be reported on the ad service's thread; toasts belong on the main thread.
void videoFailToast(AdEvent e) {
  // Other failures give null and show nothing. The pointers are to string literals, so the posted
  // lambda can carry one without copying the text.
  const char* text = e == AdEvent::NotAvailable  ? "Video not ready, please try again...!"
                     : e == AdEvent::NotInternet ? "Please check your internet connection...!"
                                                 : nullptr;
  if (text) dispatch::onMain([text] { UIToast::ShowError(text); });
}

}  // namespace

// ---- the cell ----

Color WeaponUI::mainColor() const {
  if (!data || !colorType) return Color::white();
  return ItemExtend::GetColorByCanUnlock(*data, *colorType);
}

void WeaponUI::IsSelected(bool value) {
  if (!data) return;
  data->isSelected = value;
  AnimatorExtend::SetTrigger(anim.get(), value ? AnimatorBase::Highlighted : AnimatorBase::Normal);
}

// A suggestion plays the same trigger as a selection; the two differ only in the flag they set on
// the data.
void WeaponUI::IsSuggestion(bool value) {
  if (!data) return;
  data->isSuggestion = value;
  AnimatorExtend::SetTrigger(anim.get(), value ? AnimatorBase::Highlighted : AnimatorBase::Normal);
}

// This writes to the catalogue's own record, so it is the unlock itself and not just a change of
// look.
void WeaponUI::IsUnlocked(bool value) {
  if (!data) return;
  data->isUnlocked = value;
  if (imageMain && colorType) imageMain->color = ItemExtend::GetMainImageColor(*data, *colorType);
}

void WeaponUI::FillData(bool) {
  if (!data) return;
  if (index) index->text = std::to_string(data->index + 1);
  if (price) {
    price->text = ItemExtend::GetPrireShort(*data);
    if (colorType) price->color = ItemExtend::GetPriceColor(*data, *colorType);
    // The price is hidden once the weapon is unlocked, and also for a price of -1.
    price->gameObject().setActive(!data->isUnlocked && data->unlockPrice != -1);
  }
  if (imageMain) {
    imageMain->sprite = data->mainSprite;
    if (colorType) imageMain->color = ItemExtend::GetMainImageColor(*data, *colorType);
  }
  // Writing each flag back to itself changes no data; it is done for the animator trigger and the
  // image tint that the setters apply.
  IsSelected(data->isSelected);
  IsUnlocked(data->isUnlocked);
}

// Without an image or colours nothing runs, onDone included.
void WeaponUI::DoUnlockAnimation(float antmationTime, float delayTime, std::function<void()> onDone) {
  if (!imageMain || !colorType) return;
  Ref<WeaponUI> self(this);
  ColorExtend::DoColor(
      imageMain.get(), colorType->unLockColor, colorType->lockColor, antmationTime, delayTime,
      [self, antmationTime] {
        if (!self) return;
        TransformExtend::DoScale(&self->transform(), antmationTime, 0.25f, 0.01f, true);
        AnimatorExtend::SetTrigger(self->anim.get(), AnimatorBase::Pressed);
      },
      std::move(onDone));
}

// ---- the gallery ----

::WeaponDatas* PopupWeapon::weaponDatas() { return DataManager::WeaponDatas(); }
std::shared_ptr<::UserData> PopupWeapon::userData() { return DataManager::UserData(); }

int PopupWeapon::SpeedClass(float speed) {
  // In single precision on purpose: 0.75f - 0.6f is 0.15000004f, which rounds to 2 in doubles.
  float scaled = (0.75f - speed) * 10.f;
  return std::clamp(static_cast<int>(std::rint(scaled)), 0, 2);
}

void PopupWeapon::Show() { Show(nullptr, nullptr, nullptr, nullptr); }

void PopupWeapon::Show(Action onStart, Action onCompleted, Action onHide, std::shared_ptr<WeaponData> weapon) {
  if (AnyScreenShowsIn()) return;
  WeaponManager::SetCurrentWeaponPos(PosScreen::Galerry, 0.25f);
  if (UIAnimation* main = GameUIManager::MainScreen()) main->Hide();
  if (!instance) return;
  // The suggestion runs from the completed callback, after the caller's own. The instance is read
  // again there because it may have been cleared since the call.
  instance->AnimShow(std::move(onStart),
                     [onCompleted = std::move(onCompleted), weapon = std::move(weapon)] {
                       if (onCompleted) onCompleted();
                       if (instance) instance->Sugessstion(weapon);
                     },
                     std::move(onHide));
}

void PopupWeapon::Hide() { Hide(nullptr); }

void PopupWeapon::Hide(Action onCompleted) {
  if (instance && instance->currentweaponUI && instance->currentweaponUI->IsUnlocked())
    equip(instance->currentweaponUI->data);
  // The preview may have left a locked weapon's looks on the real weapon, so it is filled again
  // from the current one. This has to follow the equip above, or it would show the previous
  // choice.
  if (WeaponScript* w = WeaponManager::CurrentWeapon())
    if (::WeaponDatas* d = weaponDatas())
      if (auto current = d->Current()) w->FillData(*current, Color::clear(), false);
  if (!onCompleted) backToMain();
  if (instance) instance->AnimHide(std::move(onCompleted));
}

void PopupWeapon::start() {
  PopupBase::start();
  // A button is wired only when its label is there too; without the label a tap does nothing.
  if (watchAVideoButton && watchAVideoStatus) {
    // The text is written once, from the field WatchAVideo pays out, so changing that field later
    // would leave the label behind.
    watchAVideoStatus->text = "+" + std::to_string(coinGetWatchAVideo);
    watchAVideoButton->onClick.addListener([this] { WatchAVideo(); });
  }
  if (unlockByCoinButton && unlockByCoinButtonPrice) unlockByCoinButton->onClick.addListener([this] { UnlockByCoin(); });
  if (unlockByAdsButton && unlockByAdsButtonPrice) unlockByAdsButton->onClick.addListener([this] { UnlockByAds(); });
  if (unlockByLevelButton && unlockByLevelButtonPrice)
    unlockByLevelButton->onClick.addListener([this] { UnlockByLevel(); });
  if (backButton) backButton->onClick.addListener([] { Hide(nullptr); });
  if (playButton) playButton->onClick.addListener([this] { Play(); });
}

void PopupWeapon::onEnable() {
  coinToken_ = UserData::OnCoinChanged.add(life(), [this](int change, int total) { UserData_OnCoinChanged(change, total); });
}

void PopupWeapon::onDisable() {
  // A zero token stands for no subscription, and clearing it afterwards keeps a second disable
  // from removing it again.
  if (coinToken_) UserData::OnCoinChanged.remove(coinToken_);
  coinToken_ = 0;
}

// The amounts are ignored: the cells and the preview are redrawn from the data.
void PopupWeapon::UserData_OnCoinChanged(int, int) { FillData(); }

void PopupWeapon::InitData() {
  ::WeaponDatas* datas = weaponDatas();
  if (!datas || !datas->list || instance != this || !items.empty()) return;
  BuildCells(*datas->list, [this](WeaponUI& cell, const std::shared_ptr<WeaponData>& weapon) {
    cell.data = weapon;
    cell.OnSelected.add(life(), [this](Component* c) { OnSelected(c); });
    // The preview starts on the weapon marked as selected in the catalogue.
    if (weapon->isSelected) currentweaponUI = &cell;
    objList.emplace_back(&cell);
  });
  // The grid groups its cells into columns by where they stand, so they are laid out first.
  if (RectTransform* content = contentRect.get())
    if (auto* row = content->gameObject().getComponent<HorizontalLayoutGroup>()) row->SetLayoutHorizontal();
  if (scrollView) scrollView->UpdateLayout();
}

void PopupWeapon::FillData() {
  if (!instance) return;
  for (auto& cell : objList) {
    if (!cell) continue;
    cell->FillData(false);
    // The cell marked as selected takes the preview back, so a refill can move it away from a
    // weapon that was only tapped.
    if (cell->IsSelected()) currentweaponUI = cell.get();
  }
  UpdatePreview();
}

void PopupWeapon::ResetData() {
  objList.clear();
  RemoveAllChildren(true);
}

void PopupWeapon::UpdatePreview() {
  WeaponUI* cell = currentweaponUI.get();
  if (!cell || !cell->data) return;
  const WeaponData& w = *cell->data;
  if (WeaponScript* weapon = WeaponManager::CurrentWeapon()) weapon->FillData(w, cell->mainColor(), false);
  // All four buttons go off first, so the single one turned on at the end is the only one showing.
  for (Button* b : {unlockByCoinButton.get(), unlockByAdsButton.get(), unlockByLevelButton.get(), playButton.get()})
    if (b) b->gameObject().setActive(false);
  // The size tests match the highest indices, 2 here and 4 for the rewards; a shorter list leaves
  // the image unchanged.
  if (damageImage && damageSprites.size() >= 3) damageImage->sprite = damageSprites[static_cast<size_t>(SpeedClass(w.speed))];
  if (rewardImage && rewardSprites.size() >= 5)
    rewardImage->sprite = rewardSprites[static_cast<size_t>(std::clamp(w.rewardValue, 0, 4))];
  // Play stays the choice for an unlocked weapon, for a price of zero or less, and for an unlock
  // type the switch does not handle.
  Button* chosen = playButton.get();
  if (w.unlockPrice > 0 && !w.isUnlocked) {
    switch (w.unlockType) {
      case UnlockType::Ads:
        ScreenHooks::AdSetStatus(AdType::VideoReward, AdEvent::Offer, "UnlockWeapon", TextOr(w.id, ""));
        // A price of 5 with 2 videos already paid reads "3 video left".
        if (unlockByAdsButtonPrice) unlockByAdsButtonPrice->text = std::to_string(w.unlockPrice - w.unlockPay) + " video left";
        chosen = unlockByAdsButton.get();
        break;
      case UnlockType::Level: {
        // A price of 10 at level 7 reads "3 level left"; from level 10 on it reads "unlock now".
        // Missing user data counts as level 1.
        int left = w.unlockPrice - (userData() ? userData()->level : 1);
        if (unlockByLevelButtonPrice)
          unlockByLevelButtonPrice->text = left <= 0 ? "unlock now" : std::to_string(left) + " level left";
        chosen = unlockByLevelButton.get();
        break;
      }
      case UnlockType::Coin:
        if (unlockByCoinButtonPrice) unlockByCoinButtonPrice->text = std::to_string(w.unlockPrice) + " coins";
        chosen = unlockByCoinButton.get();
        break;
      default: break;
    }
  }
  if (chosen) chosen->gameObject().setActive(true);
}

void PopupWeapon::OnSelected(Component* c) {
  auto* cell = dynamic_cast<WeaponUI*>(c);
  if (!cell) return;
  // A tap only moves the preview. Equipping waits for an unlock, for Hide or for Play.
  currentweaponUI = cell;
  if (cell->data) ScreenHooks::LogItem(TextOr(cell->data->id, ""), cell->data->isUnlocked);
  UpdatePreview();
}

void PopupWeapon::Sugessstion(std::shared_ptr<WeaponData> weapon) {
  ::WeaponDatas* datas = weaponDatas();
  // With no weapon given, coins are tried first, then level, then videos, and the first hit wins.
  // A player with 100 coins at level 4 searches with 135 coins, then with level 5.
  if (!weapon && datas) {
    auto user = userData();
    int coins = user ? user->totalCoin() : 0;
    int level = user ? user->level : 1;
    weapon = datas->GetNewUnlock(UnlockType::Coin, addSaturated(coins, 35), false);
    if (!weapon) weapon = datas->GetNewUnlock(UnlockType::Level, level + 1, false);
    if (!weapon) weapon = datas->GetNewUnlock(UnlockType::Ads, 9999, false);
  }
  if (!weapon) return;
  for (auto& cell : objList) {
    // Matching goes by id, so the weapon passed in need not be the catalogue's own object. Without
    // a match the preview stays as it was.
    if (!cell || !cell->data || cell->data->id != weapon->id) continue;
    if (scrollView) scrollView->ScrollTo(&cell->gameObject(), -1);
    cell->IsSuggestion(true);
    currentweaponUI = cell.get();
    UpdatePreview();
    return;
  }
}

// Callers must first check that there is a current cell with data. They also call
// DataManager::Save afterwards, once their own changes are made.
void PopupWeapon::UnlockCurrent() {
  WeaponUI* cell = currentweaponUI.get();
  SoundManager::Play("sfx_unlock");
  cell->IsUnlocked(true);
  equip(cell->data);
  cell->FillData(false);
  UpdatePreview();
}

void PopupWeapon::UnlockByCoin() {
  WeaponUI* cell = currentweaponUI.get();
  if (!cell || !cell->data || cell->IsUnlocked()) return;
  // Holding the weapon itself keeps its price and id at hand even if a redraw moves
  // currentweaponUI to another cell.
  std::shared_ptr<WeaponData> w = cell->data;
  // A balance equal to the price is enough.
  if (CoinManager::totalCoin() < w->unlockPrice) {
    UIToast::ShowError("Not enought Coin");
    return;
  }
  UnlockCurrent();
  // The price is taken as a negative amount, so a weapon at 200 adds -200. The save comes after
  // both the unlock and the payment, so it holds the two together.
  CoinManager::Add(-w->unlockPrice, nullptr, nullptr);
  DataManager::Save(true);
  if (timeForInterstitial()) ScreenHooks::ShowInterstitial(nullptr, gameObject().name, TextOr(w->id, ""));
  UIToast::ShowNotice(kCongratsPlay);
}

void PopupWeapon::UnlockByAds() {
  WeaponUI* cell = currentweaponUI.get();
  if (!cell || !cell->data || cell->IsUnlocked()) return;
  // The player may tap another weapon before the answer comes, so the reward is tied to this cell.
  // That is also why the callback does not use UnlockCurrent, which works on whatever is previewed
  // by then.
  Ref<WeaponUI> target(cell);
  ScreenHooks::ShowVideoReward(
      [self = Ref<PopupWeapon>(this), target](AdEvent e) {
        if (e != AdEvent::Success) {
          videoFailToast(e);
          return;
        }
        // The gallery or the cell may be gone by the time the video ends.
        if (!self || !target || !target->data) return;
        WeaponData& w = *target->data;
        ++w.unlockPay;
        target->FillData(false);
        // With a price of 3, the first two videos only raise the count and the third unlocks.
        if (w.unlockPay >= w.unlockPrice) {
          SoundManager::Play("sfx_unlock");
          target->IsUnlocked(true);
          equip(target->data);
          target->FillData(false);
          DataManager::Save(true);
          UIToast::ShowNotice("Congratulation! Thank you!!!");
        }
        self->UpdatePreview();
      },
      "UnlockWeapon", TextOr(cell->data->id, ""));
}

void PopupWeapon::UnlockByLevel() {
  WeaponUI* cell = currentweaponUI.get();
  auto user = userData();
  // The button has two uses: it unlocks once the level reaches the price, and otherwise falls
  // through to start a game.
  if (cell && cell->data && !cell->IsUnlocked() && user && user->level >= cell->data->unlockPrice) {
    std::string id = TextOr(cell->data->id, "");
    UnlockCurrent();
    DataManager::Save(true);
    if (ratingDue()) {
      // The notice waits for an answer to the prompt. No onBack is passed, so leaving by the back
      // key shows none.
      showRating([] { UIToast::ShowNotice(kCongratsPlay); });
    } else {
      // The interstitial takes the place of the rating prompt, so one unlock does not bring both.
      // Unlike a coin unlock, it does not ask timeForInterstitial.
      ScreenHooks::ShowInterstitial(nullptr, gameObject().name, id);
      UIToast::ShowNotice(kCongratsPlay);
    }
    return;
  }
  WeaponManager::SetCurrentWeaponPos(PosScreen::InGameStart, 0.25f);
  // Passing a callback keeps Hide from calling backToMain, which would undo the weapon position
  // set just above.
  Hide([] { GameStateManager::Init(); });
}

void PopupWeapon::WatchAVideo() {
  ScreenHooks::ShowVideoReward(
      [self = Ref<PopupWeapon>(this)](AdEvent e) {
        if (e != AdEvent::Success) {
          videoFailToast(e);
          return;
        }
        if (!self) return;
        // The label's transform is passed along with the amount, or null when the scene has no
        // label.
        CoinManager::Add(self->coinGetWatchAVideo, self->watchAVideoStatus ? &self->watchAVideoStatus->transform() : nullptr,
                         nullptr);
        UIToast::ShowNotice("Thanks for watching video...!");
      },
      "GetMoreCoins", "coin_weapon");
}

void PopupWeapon::Play() {
  WeaponManager::SetCurrentWeaponPos(PosScreen::InGameStart, 0.25f);
  // A previewed weapon that is still locked is not equipped, so play goes on with the one that was
  // already current.
  Hide([] {
    if (instance && instance->currentweaponUI && instance->currentweaponUI->IsUnlocked())
      equip(instance->currentweaponUI->data);
    // The gallery and the main screen are gone: backing out of the prompt goes back to the menu.
    if (ratingDue())
      showRating([] { GameStateManager::Init(); }, backToMain);
    else
      GameStateManager::Init();
  });
}
