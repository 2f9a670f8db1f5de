/*
 * Pays coins for a watched reward video and keeps the offered amount on a label. While enabled it
 * listens for loaded game data and for weapon changes, and both refresh the text. The button asks
 * AdsManager for a video, and OnVideo() pays or explains the answer, which may not come at all.
 */
#include "services/ads/coin_video_offer.hpp"

#include <algorithm>
#include <utility>

#include "data/data_manager.hpp"
#include "data/item_datas.hpp"
#include "engine/gui/widgets.hpp"
#include "gameplay/playfield/blender.hpp"
#include "services/ads/ads_manager.hpp"
#include "ui/ui_toast.hpp"

int CoinVideoOffer::Amount() const {
  size_t unlocked = 0;
  if (auto* weapons = DataManager::WeaponDatas())
    if (auto list = weapons->unlockedList()) unlocked = list->size();
  // A missing catalogue or list counts as 1, like an empty one, and more than 10 as 10: with a
  // reward of 30, 0 weapons give 30, 4 give 120 and 25 give 300.
  return watchVideoGetCoinReward * static_cast<int>(std::clamp<size_t>(unlocked, 1, 10));
}

void CoinVideoOffer::ShowAmount() {
  if (auto* t = watchVideoGetCoinText.get()) t->text = std::to_string(Amount()) + " coins";
}

void CoinVideoOffer::onEnable() {
  ShowAmount();
  loadedToken_ = DataManager::OnLoaded.add(life(), [this](std::shared_ptr<GameData>) { ShowAmount(); });
  weaponToken_ = WeaponDatas::OnChanged.add(life(), [this](WeaponDatas::Item, WeaponDatas::Items) { ShowAmount(); });
}

void CoinVideoOffer::onDisable() {
  DataManager::OnLoaded.remove(std::exchange(loadedToken_, 0));
  WeaponDatas::OnChanged.remove(std::exchange(weaponToken_, 0));
}

void CoinVideoOffer::WatchVideoToGetCoins() {
  // The panel may be gone by the time the video is answered.
  eng::Ref<CoinVideoOffer> self(this);
  AdsManager::ShowVideoReward(
      [self](AdEvent e) {
        if (self) self->OnVideo(e);
      },
      "GetMoreCoins", "coin_iap");
}

void CoinVideoOffer::OnVideo(AdEvent e) {
  switch (e) {
    case AdEvent::Success:
      // The amount is worked out at payment, not when the button was pressed.
      CoinManager::Add(Amount(), watchVideoGetCoinTransform.get(), nullptr);
      UIToast::ShowNotice("Thanks for loving me...!");
      break;
    case AdEvent::NotInternet: UIToast::ShowError("Please check your internet connection...!"); break;
    case AdEvent::NotAvailable: UIToast::ShowError("Video not ready, please try again...!"); break;
    default: break;
  }
}
