#pragma once
// A panel's offer of coins for a rewarded video: the amount grows with the unlocked weapons.
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "screens/ad_types.hpp"

namespace eng {
class Text;
}

class CoinVideoOffer : public eng::Component {
 public:
  int watchVideoGetCoinReward = 30;  // coins per unlocked weapon
  eng::Ref<eng::Transform> watchVideoGetCoinTransform;  // where the paid coins fly out from
  eng::Ref<eng::Text> watchVideoGetCoinText;

  // The offer's amount: the reward times the unlocked weapons, counted 1 to 10.
  int Amount() const;
  // The offer's button.
  void WatchVideoToGetCoins();

  void onEnable() override;
  void onDisable() override;

 private:
  void OnVideo(AdEvent e);
  // The label follows the amount: at each show, when the saved record is read, and when a weapon
  // is unlocked (every unlock equips it, which the weapon catalogue announces).
  void ShowAmount();
  eng::EventToken loadedToken_ = 0;
  eng::EventToken weaponToken_ = 0;
};
