/*
 * Turns an item's unlock type, price and payment so far into a yes/no affordability answer, label
 * texts and label colours. The totals are read from the save data at each call and nothing is
 * cached here, so a result can change as soon as the player earns or spends. IsCanUnlock is the
 * shared test behind ItemData::isCanUnlock and the colour choices, while the texts depend on the
 * item's own fields alone.
 */
#include "data/item_extend.hpp"

#include "data/data_manager.hpp"

using namespace eng;

bool ItemData::isCanUnlock() const { return ItemExtend::IsCanUnlock(*this); }

int ItemExtend::totalCoin() {
  auto user = DataManager::UserData();
  return user ? user->totalCoin() : 0;
}

int ItemExtend::totalDiamond() {
  auto user = DataManager::UserData();
  return user ? user->totalDiamond() : 0;
}

int ItemExtend::userLevel() {
  auto user = DataManager::UserData();
  return user ? user->totalStageUnlocked() : 0;
}

int ItemExtend::totalStar() { return DataManager::StageStarSum(); }

// Compares without spending or unlocking anything. A total equal to the price is enough: 100 coins
// meet a price of 100. Lucky and None items fail here whatever their price.
bool ItemExtend::IsCanUnlock(const ItemData& item) {
  switch (item.unlockType) {
    case UnlockType::Ads: return true;
    case UnlockType::Coin: return totalCoin() >= item.unlockPrice;
    case UnlockType::Level: return userLevel() >= item.unlockPrice;
    case UnlockType::Star: return totalStar() >= item.unlockPrice;
    default: return false;
  }
}

// Copies into a fresh plain ItemData. The id, description, isSuggestion, count and countHit are
// not carried over and keep their defaults, so the result cannot be matched back by id.
ItemData ItemExtend::Covert(const ItemData& temp) {
  ItemData out;
  out.index = temp.index;
  out.name = temp.name;
  out.isUnlocked = temp.isUnlocked;
  out.isSelected = temp.isSelected;
  out.rarity = temp.rarity;
  out.unlockPrice = temp.unlockPrice;
  out.unlockPay = temp.unlockPay;
  out.unlockType = temp.unlockType;
  return out;
}

std::string ItemExtend::GetPriceLong(const ItemData& item) {
  // Tested before the price, so an owned item reads "Unlocked" even when its price is -1.
  if (item.isUnlocked) return "Unlocked";
  if (item.unlockPrice == -1) return "Coming soon...";
  const std::string price = std::to_string(item.unlockPrice);
  switch (item.unlockType) {
    // Counts the videos still to watch: price 5 with 2 paid gives "Watch 3 video(s) to unlock".
    case UnlockType::Ads: return "Watch " + std::to_string(item.unlockPrice - item.unlockPay) + " video(s) to unlock";
    case UnlockType::Coin: return price + "  coins";
    case UnlockType::Level: return "Unlock at level " + price;
    case UnlockType::Star: return "Collect " + price + " star(s) to unlock";
    case UnlockType::Lucky: return "Spin to Unlock";
    default: return "";
  }
}

std::string ItemExtend::GetPrireShort(const ItemData& item) {
  switch (item.unlockType) {
    case UnlockType::Level: return "LV" + std::to_string(item.unlockPrice);
    case UnlockType::Ads: {
      // Price 3 with 1 paid shows 2 and the play sign; once paid reaches the price, the label is
      // empty.
      int d = item.unlockPrice - item.unlockPay;
      return d <= 0 ? "" : std::to_string(d) + "►";
    }
    default: return std::to_string(item.unlockPrice);
  }
}

Color ItemExtend::GetPriceColor(const ItemData& item, const ItemUnlockTypeColor& c) {
  switch (item.unlockType) {
    case UnlockType::Ads: return c.videoColor;
    case UnlockType::Coin: return IsCanUnlock(item) ? c.coinColor : c.notEnoughtColor;
    case UnlockType::Level: return IsCanUnlock(item) ? c.levelColor : c.notEnoughtColor;
    case UnlockType::Star: return IsCanUnlock(item) ? c.starColor : c.notEnoughtColor;
    case UnlockType::Lucky: return c.luckyColor;
    default: return c.notEnoughtColor;
  }
}

Color ItemExtend::GetMainImageColor(const ItemData& item, const ItemUnlockTypeColor& c) {
  return item.isUnlocked ? c.unLockColor : c.lockColor;
}

Color ItemExtend::GetColorByCanUnlock(const ItemData& item, const ItemUnlockTypeColor& c) {
  switch (item.unlockType) {
    case UnlockType::Ads: return c.unLockColor;
    case UnlockType::Coin:
    case UnlockType::Level:
    // The || binds before the ?:, so an owned item keeps unLockColor after the coins that bought
    // it are spent.
    case UnlockType::Star: return IsCanUnlock(item) || item.isUnlocked ? c.unLockColor : c.lockColor;
    default: return c.lockColor;
  }
}
