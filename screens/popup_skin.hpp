#pragma once
// The fruit gallery: every fruit of the catalogue as a cell, how a locked one is reached, and the
// cocktail the selected fruit makes with what it pays. It unlocks nothing; it informs and offers
// play. It opens over the main screen with the weapon hidden and closes back to it.
#include <memory>
#include <string>
#include <vector>

#include "data/item_datas.hpp"
#include "engine/gui/widgets.hpp"
#include "ui/popup_base.hpp"
#include "ui/skin_ui.hpp"

class SkinDatas;

class PopupSkin : public PopupBase<PopupSkin, SkinUI> {
 public:
  // Scene wiring.
  eng::Ref<eng::UIImage> cocktailImage;
  std::shared_ptr<eng::Sprite> cocktailLock;  // shown when the cocktail cannot be shown
  eng::Ref<eng::Text> dataStatus;             // hidden while empty
  eng::Ref<eng::Text> cocktailStatus;
  eng::Ref<eng::Button> playButton;
  std::vector<eng::Ref<SkinUI>> objList;  // the cells in catalogue order

  static ::SkinDatas* skinDatas();
  static std::shared_ptr<SkinData> currentData();
  static void currentData(const std::shared_ptr<SkinData>& value);
  static void DataStatus(const std::string& value);

  // Bound to the main screen's button.
  void Show();
  static void Show(Action onStart, Action onCompleted, Action onHide);
  // The back button and the back key.
  void Hide();
  static void Hide(Action onCompleted);

  void InitData() override;
  void FillData() override;
  void ResetData() override;

  void start() override;
  static void ResetStatics() { instance = nullptr; }

 private:
  void OnSelected(eng::Component* cell);
  void FillCocktailData(const std::shared_ptr<SkinData>& fruit);
};
