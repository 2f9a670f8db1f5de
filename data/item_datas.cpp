/*
 * Fills in authored values across whole catalogues: skin ids go into their fruit templates, and
 * weapons get their unlock terms and stats from their place in index order. Weapons take two
 * passes, the first choosing each unlock type and the second pricing each type along its own
 * rising series.
 */
#include "data/item_datas.hpp"

void SkinDatas::UpdateIdtoGameId() {
  for (auto& skin : *list)
    if (skin->fruitScript) skin->fruitScript->fruitId = skin->id;
}

void WeaponDatas::UpdateSpecialCost() {
  ReOderByIndex();
  const int n = static_cast<int>(list->size());
  struct Tier {
    int upTo;
    Rarity rarity;
    int reward;
    float speed;
    float size;
  };
  static const Tier tiers[] = {
      {3, Rarity::Common, 0, 0.75f, 0.45f},  {7, Rarity::Common, 1, 0.7f, 0.45f},
      {11, Rarity::Common, 1, 0.65f, 0.55f}, {23, Rarity::Rare, 2, 0.6f, 0.55f},
      {35, Rarity::Special, 2, 0.55f, 0.55f}, {47, Rarity::Unique, 3, 0.5f, 0.65f},
      {1 << 30, Rarity::Unique, 3, 0.45f, 0.65f},
  };
  for (int p = 0; p < n; ++p) {
    WeaponData& w = *(*list)[static_cast<size_t>(p)];
    w.unlockPrice = 9999;
    if (p == 0) {
      w.unlockType = UnlockType::Coin;
      w.unlockPrice = 0;
    } else if (p == n - 1) {
      w.unlockType = UnlockType::Coin;
      w.unlockPrice = -1;
    } else if (p % 5 == 0) {
      // The first matching test wins: position 20 divides by both 5 and 4 and becomes Ads, 12
      // becomes Coin and 9 Level.
      w.unlockType = UnlockType::Ads;
    } else if (p % 4 == 0) {
      w.unlockType = UnlockType::Coin;
    } else if (p % 3 == 0) {
      w.unlockType = UnlockType::Level;
    } else {
      w.unlockType = UnlockType::Coin;
    }
    // Rows are sorted by upTo and the first fit is taken, so position 8 gets the third row.
    for (const Tier& t : tiers) {
      if (p <= t.upTo) {
        w.rarity = t.rarity;
        w.rewardValue = t.reward;
        w.speed = t.speed;
        w.coliderSize = {t.size, t.size};
        break;
      }
    }
  }
  int coin = 0, ads = 0, level = 0;
  for (auto& w : *list) {
    // The free first weapon and a last one priced -1 keep their price and do not advance a series.
    if (w->unlockPrice <= 0) continue;
    switch (w->unlockType) {
      // With a base of 100 the coin prices run 100, 200, 400, 700.
      case UnlockType::Coin: w->unlockPrice = unlockCoinBase * (1 + coin * (coin + 1) / 2); ++coin; break;
      case UnlockType::Ads:
        w->unlockPrice = floorInt(unlockAdsScale * static_cast<float>(unlockAdsBase) * static_cast<float>(ads + 1));
        ++ads;
        break;
      case UnlockType::Level:
        w->unlockPrice = floorInt(unlockLevelScale * static_cast<float>(level * unlockLevelBase) + static_cast<float>(unlockLevelBase));
        ++level;
        break;
      default: break;
    }
  }
}
