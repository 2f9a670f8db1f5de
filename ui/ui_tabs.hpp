#pragma once
// The tab pager (one page centred at a time in a horizontal strip inside a scroll view), its
// pages, and the page dots that the pager and the horizontal carousel fill with one toggle per
// page or item.
//
// The pager is single-instance: its operations are static and act on the pager in the scene. A
// swipe of more than half a page, the step buttons or a dot move the strip to the neighbouring or
// chosen page with a tween; pages further than one view width from the centre switch their
// content off. While a drag or a scroll runs, every ScrollTo is dropped.
#include <functional>
#include <string>
#include <vector>

#include "data/util/game_object_extend.hpp"
#include "engine/core/event.hpp"
#include "engine/gui/scroll_rect.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/tween/tween.hpp"
#include "ui/layout_group.hpp"

class UIDotsIndicator : public GameObjectExtend<eng::Toggle> {
 public:
  eng::Event<bool> OnSelected;  // raised with true whenever a dot is switched on
  // One dot per entry (only the count matters), all off.
  void Init(const std::vector<int>& list);
};

class TabObj : public eng::Component {
 public:
  eng::Event<TabObj*> OnSelected;     // the page's button was clicked
  eng::Event<float> OnOutOfScreen;    // the pager hid the content, this far from the centre
  int index = 0;
  float position = 0;  // the strip's anchored x that centres this page
  eng::Ref<eng::GameObject> content;
  eng::Ref<eng::Button> button;
  eng::Ref<eng::RectTransform> rectTransform;
  eng::Ref<eng::Component> component;

  bool IsSelected() const { return isSelected; }
  void IsSelected(bool value) {
    if (isSelected != value) isSelected = value;
  }
  // Stores the index and the strip position that centres the page; the title is not shown.
  TabObj* UpdatePosition(int index, const std::string& title, float center, float padding);
  void OutOfSceen(float delta) { OnOutOfScreen(delta); }
  template <class T>
  T* Get() const {
    return dynamic_cast<T*>(component.get());
  }
  template <class T>
  T* Set() {
    if (!gameObject().getComponent<T>()) component = &gameObject().addComponent<T>();
    return Get<T>();
  }

  void awake() override;

 private:
  bool isSelected = false;
};

class UITabs : public GameObjectExtend<eng::Component>, public eng::IBeginDragHandler, public eng::IEndDragHandler {
 public:
  using ChangedDelegate = std::function<void(int, TabObj*)>;

  // Scene wiring.
  eng::Ref<eng::ScrollRect> scrollRect;
  eng::Ref<eng::RectTransform> contentRectTransform;  // dragged; its width is the visibility range
  eng::Ref<eng::RectTransform> tabsRectTransform;     // the strip; its anchored x picks the page
  eng::Ref<HorizontalLayoutGroup> tabsHorizontalLayoutGroup;
  std::vector<eng::Ref<TabObj>> itemsList;
  eng::Ref<UIDotsIndicator> dotsIndicator;
  eng::Ref<eng::RectTransform> centerPosition;
  eng::Ref<eng::Button> scrollNextButton;
  eng::Ref<eng::Button> scrollPrevButton;

  // Raised when a scroll completes (index and page), and when a drag or scroll starts or ends.
  static inline eng::Event<int, TabObj*> OnChanged;
  static inline eng::Event<bool> OnChanging;
  static inline float itemWidth = 0;  // measured once, from the first page with a width
  static inline eng::Vec3 startPosition{};  // the pointer at the drag's start, in the pager's units
  static inline bool isChanging = false;

  static UITabs* instance() { return instance_; }
  static int CurrentIndex() { return instance_ ? instance_->currentIndex : -1; }
  static void CurrentIndex(int value);
  static TabObj* CurentItem() { return instance_ ? instance_->currentItem.get() : nullptr; }
  static void CurentItem(TabObj* page);
  static std::vector<TabObj*> ItemsList();
  static UIDotsIndicator* DotsIndicator() { return instance_ ? instance_->dotsIndicator.get() : nullptr; }

  static void ScrollNext(float timeAnimation = 0.25f, std::function<void()> actionOnDone = {});
  static void ScrollPrev(float timeAnimation = 0.25f, std::function<void()> actionOnDone = {});
  static void ScrollTo(int index, float timeAnimation = 0.25f, std::function<void()> actionOnDone = {});
  static void ScrollTo(TabObj* obj, float timeAnimation, std::function<void()> actionOnDone = {});
  static void UpdateLayout();

  static void ResetStatics();

  void awake() override;
  void start() override;
  void onDestroy() override;
  void onBeginDrag(eng::PointerEventData& e) override;
  void onEndDrag(eng::PointerEventData& e) override;

 private:
  static inline UITabs* instance_ = nullptr;
  static float CenterOffset();
  static void HideOutOfView();
  static eng::Task Layout();
  void setDragging(bool on);

  int currentIndex = -1;
  eng::Ref<TabObj> currentItem;
};
