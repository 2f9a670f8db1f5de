#pragma once
// The base of the single-instance popups that list items (the weapon and fruit galleries): a list
// container for their cells, shown and hidden through their UIAnimation, filled again on every
// show. TPopup is the concrete popup class, so each has its own instance; TCell is the cell type
// its list makes.
#include <exception>
#include <string>

#include "data/util/game_object_extend.hpp"
#include "engine/core/log.hpp"
#include "ui/ui_animation.hpp"
#include "ui/ui_manager.hpp"

template <class TPopup, class TCell = eng::Component>
class PopupBase : public GameObjectExtend<TCell> {
 public:
  using Action = UIAnimation::Action;

  // Scene wiring.
  eng::Ref<UIAnimation> anim;       // taken from the popup's own object when unset
  eng::Ref<eng::Button> backButton;  // wired by each concrete popup

  static inline TPopup* instance = nullptr;

  // The status of the instance's animation; IsHide without one.
  static UIAnimStatus Status() {
    UIAnimation* a = instance ? static_cast<PopupBase*>(instance)->anim.get() : nullptr;
    return a ? a->Status() : UIAnimStatus::IsHide;
  }
  static bool IsAnimation() {
    UIAnimStatus s = Status();
    return s == UIAnimStatus::IsAnimationShow || s == UIAnimStatus::IsAnimationHide;
  }

  // Prepares the content (galleries make their cells here when the list is empty).
  virtual void InitData() = 0;
  // Writes the current data into the content.
  virtual void FillData() = 0;
  // Clears the content.
  virtual void ResetData() = 0;

  void awake() override {
    GameObjectExtend<TCell>::awake();
    if (!anim) anim = this->gameObject().template getComponent<UIAnimation>();
    instance = static_cast<TPopup*>(this);
  }
  // The first-frame step; concrete popups call it first.
  void start() override {}
  void onDestroy() override {
    if (instance == static_cast<TPopup*>(this)) instance = nullptr;
  }

 protected:
  // Whether a registered screen is sliding in: a gallery does not open over that.
  static bool AnyScreenShowsIn() {
    for (const auto& a : UIManager::listScreen)
      if (a && a->Status() == UIAnimStatus::IsAnimationShow) return true;
    return false;
  }

  // One cell per item, in order: a copy without a cell is removed, and one whose wiring throws is
  // removed with the error logged, and the next item follows.
  template <class Items, class Wire>
  void BuildCells(const Items& list, Wire wire) {
    for (auto& item : list) {
      TCell* cell = this->Add(false);
      if (!cell) {
        this->RemoveChild(this->itemsLength() - 1, true);
        continue;
      }
      try {
        wire(*cell, item);
      } catch (const std::exception& e) {
        this->RemoveChild(this->itemsLength() - 1, true);
        eng::log::error(this->gameObject().name + " InitData: " + e.what());
      }
    }
  }

  // Every showing runs InitData and FillData first, with or without an animation to play.
  virtual void AnimShow(Action onStart, Action onCompleted, Action onHide) {
    InitData();
    FillData();
    if (UIAnimation* a = instanceAnim()) a->Show(std::move(onStart), std::move(onCompleted), std::move(onHide), true);
  }
  virtual void AnimHide(Action onHide) {
    if (UIAnimation* a = instanceAnim()) a->Hide(std::move(onHide));
  }

 private:
  static UIAnimation* instanceAnim() { return instance ? static_cast<PopupBase*>(instance)->anim.get() : nullptr; }
};
