#pragma once
// The weapon gallery: every weapon of the catalogue in a snapping grid, the previewed one on the
// real weapon at the gallery anchor with its speed and reward classes, and the one button that
// fits it: unlock by coins, by videos or at a level, or play. A separate button pays coins for a
// video. Closing equips the last previewed weapon when it is unlocked.
#include <memory>
#include <vector>

#include "data/item_extend.hpp"
#include "engine/core/animator.hpp"
#include "engine/gui/widgets.hpp"
#include "ui/popup_base.hpp"
#include "ui/ui_scroll_snap_grip.hpp"

class WeaponDatas;

class WeaponUI : public ItemObj<WeaponUI> {
 public:
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::Text> price;
  std::shared_ptr<WeaponData> data;  // shared with the catalogue
  std::shared_ptr<ItemUnlockTypeColor> colorType;

  eng::Color mainColor() const;
  bool IsSelected() const { return data && data->isSelected; }
  void IsSelected(bool value);
  bool IsSuggestion() const { return data && data->isSuggestion; }
  void IsSuggestion(bool value);
  bool IsUnlocked() const { return data && data->isUnlocked; }
  void IsUnlocked(bool value);

  void FillData(bool showButtons) override;
  // An unlock flourish; nothing calls it yet.
  void DoUnlockAnimation(float antmationTime, float delayTime, std::function<void()> onDone);
};

class PopupWeapon : public PopupBase<PopupWeapon, WeaponUI> {
 public:
  // Scene wiring.
  eng::Ref<eng::UIImage> damageImage;
  std::vector<std::shared_ptr<eng::Sprite>> damageSprites;  // speed classes 0..2
  eng::Ref<eng::UIImage> rewardImage;
  std::vector<std::shared_ptr<eng::Sprite>> rewardSprites;  // reward classes 0..4
  eng::Ref<eng::Button> playButton;
  eng::Ref<eng::Button> watchAVideoButton;
  eng::Ref<eng::Text> watchAVideoStatus;
  int coinGetWatchAVideo = 35;
  eng::Ref<eng::Button> unlockByCoinButton;
  eng::Ref<eng::Text> unlockByCoinButtonPrice;
  eng::Ref<eng::Button> unlockByAdsButton;
  eng::Ref<eng::Text> unlockByAdsButtonPrice;
  eng::Ref<eng::Button> unlockByLevelButton;
  eng::Ref<eng::Text> unlockByLevelButtonPrice;
  eng::Ref<UIScrollSnapHorizontalGrip> scrollView;
  eng::Ref<WeaponUI> currentweaponUI;
  std::vector<eng::Ref<WeaponUI>> objList;

  static ::WeaponDatas* weaponDatas();
  static std::shared_ptr<::UserData> userData();
  // The speed class of a flight time: rint((0.75 - speed) x 10) in single precision, in 0..2.
  static int SpeedClass(float speed);

  void Show();
  static void Show(Action onStart, Action onCompleted, Action onHide, std::shared_ptr<WeaponData> weapon);
  void Hide();
  static void Hide(Action onCompleted);

  void UpdatePreview();
  void Sugessstion(std::shared_ptr<WeaponData> weapon);

  void InitData() override;
  void FillData() override;
  void ResetData() override;

  // The buttons' actions.
  void UnlockByCoin();
  void UnlockByAds();
  void UnlockByLevel();
  void WatchAVideo();
  void Play();

  void start() override;
  void onEnable() override;
  void onDisable() override;
  static void ResetStatics() { instance = nullptr; }

 private:
  void OnSelected(eng::Component* cell);
  void UserData_OnCoinChanged(int change, int total);
  // Unlocks the previewed weapon, equips it, redraws its cell and the preview, and saves.
  void UnlockCurrent();
  eng::EventToken coinToken_ = 0;
};
