#pragma once
// The snapping carousels: a scroll view whose items sit in a row (UIScrollSnapHorizontal) or a
// column (UIScrollSnapVertical), laid out by the content's layout group. Late in each frame the
// carousel measures how far each item lies from the centre marker; items fade, shrink, turn and
// recede with that distance and hide their content beyond the edges. Once the motion settles it
// brings the nearest item to the centre with a tween; drags, the step buttons, page dots and code
// scroll to an item too, and the carousel reports the item that ends at the centre.
//
// Each item's visuals (canvas group and content) sit on its first child, which is faded and
// hidden; the item's root is scaled, turned and moved. Each carousel keeps its own id for its
// delayed completions, so a drag on one never stops another's completion.
#include <functional>
#include <vector>

#include "data/util/game_object_extend.hpp"
#include "engine/core/event.hpp"
#include "engine/gui/scroll_rect.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/tween/tween.hpp"
#include "ui/ui_tabs.hpp"

class UIScrollSnap : public GameObjectExtend<eng::Component>, public eng::IBeginDragHandler,
                     public eng::IEndDragHandler {
 public:
  using ChangedEvent = eng::SceneEvent<int>;
  using ChangingEvent = eng::SceneEvent<bool>;

  eng::Ref<eng::ScrollRect> scrollRect;
  int minimumItemsDisabale = 1;  // dragging along the axis needs more items than this
  int currentIndex = 0;          // -1: neither follow the nearest item nor snap
  bool isChanging = false;
  float layoutGroupSpacing = 0;
  ChangedEvent onChangedEvent;    // the index, when a scroll completes
  ChangingEvent onChangingEvent;  // isChanging, when a drag or scroll starts and ends
  float minScale = 0.85f;
  float scaleExtra = 1;
  float minAlpha = 0;
  float alphaExtra = 2.5f;
  float scaleRotate = 1;  // degrees of turn at the edge
  float localZ = 220;     // depth at the edge (horizontal only)
  float deltaToSnap = 1;  // the settle tolerance
  float timeToTransition = 0.0025f;  // seconds of scroll per unit of distance
  eng::Ref<eng::Button> scrollNextButton;
  eng::Ref<eng::Button> scrollPrevButton;
  std::vector<float> distReposition;  // centre minus the item's world position along the axis
  std::vector<float> distance;        // its absolute value
  float minDistance = 0;
  float deltaMin = 0, deltaMax = 0;  // over-scroll limits of the content position

  virtual ChangedEvent& OnChangedEvent() { return onChangedEvent; }
  virtual void OnChangedEvent(ChangedEvent e) { onChangedEvent = std::move(e); }
  virtual ChangingEvent& OnChangingEvent() { return onChangingEvent; }
  virtual void OnChangingEvent(ChangingEvent e) { onChangingEvent = std::move(e); }
  // A layout preview: ten sample fruit cells when the carousel is empty, then actionOnDone.
  virtual void AddChildSample(std::function<void()> actionOnDone);
  void onEndDrag(eng::PointerEventData& e) override;
  void onBeginDrag(eng::PointerEventData& e) override;

  void awake() override;

 protected:
  // 0 for x, 1 for y.
  explicit UIScrollSnap(int axis) : axis_(axis) {}
  eng::RectTransform* content() const { return contentRect.get(); }
  float contentPosition() const;
  void setAxisDragging(bool on);
  // Stops the content's tweens (without completing them) and this carousel's pending completion.
  void stopScrolling();
  eng::TweenId delayId() const { return static_cast<const void*>(&delayTag_); }
  // A world position along the axis in the canvas's units (world units over the view's scale), so
  // distances, edges and the item size share one unit whatever the window size.
  float worldAlong(const eng::Transform& t) const;
  // Both arrays from the centre; false when they no longer cover every item.
  bool measure(float center);
  float smallestDistance() const;
  // Tweens the content along the axis, then after extraTime (real time) runs onArrived.
  void tweenContent(float target, float extraTime, std::function<void()> onArrived);
  // What every completion does first: dragging back, idle again, the change events.
  void finishScroll();
  void setItemVisible(const ItemRect& item, bool on);
  void setItemAlpha(const ItemRect& item, float alpha);
  int itemCount() const { return itemsLength(); }

 private:
  int axis_;
  char delayTag_ = 0;
};

class UIScrollSnapHorizontal : public UIScrollSnap {
 public:
  using ChangedDelegate = std::function<void(int)>;

  UIScrollSnapHorizontal() : UIScrollSnap(0) {}

  bool useFastSwipe = false;
  float fastSwipeThreshold = 200;
  eng::Ref<UIDotsIndicator> dotHelper;
  float itemWidth = 0;
  float rightX = 50, leftX = 50;
  float center = 0;
  eng::Ref<eng::RectTransform> rightTransform, centerTransform, leftTransform;
  eng::Event<int> OnChanged;  // the index, when a scroll completes
  int indexToSnap = -1;
  eng::Vec2 startPosition{};

  void ScrollTo(int index, bool disableScroll = true, float extraTime = 0, bool force = false,
                std::function<void()> onDone = {});
  void ScrollTo(eng::GameObject* child);
  void ScrollNext(float extraTime = 0.25f);
  void ScrollPrev(float extraTime = 0.25f);
  void UpdateLayout();

  using GameObjectExtend::Add;
  eng::Component* Add(bool worldPositionStays = false) override;
  void RemoveChild(int index, bool destroy = true) override;
  void RemoveAllChildren(bool destroy) override;
  void onEndDrag(eng::PointerEventData& e) override;
  void onBeginDrag(eng::PointerEventData& e) override;

  void awake() override;
  void start() override;
  void lateUpdate() override;

 private:
  void ForeUpdate();
};

class UIScrollSnapVertical : public UIScrollSnap {
 public:
  UIScrollSnapVertical() : UIScrollSnap(1) {}

  float itemHeight = 0;
  float topY = 50;
  eng::Ref<eng::RectTransform> topTransform;
  float center = 0;
  eng::Ref<eng::RectTransform> centerTransform;
  float bottomY = 50;
  eng::Ref<eng::RectTransform> bottomTransform;
  int indexToSnap = -1;

  void ScrollTo(int index, bool disableScroll = true, float extraTime = 0, bool force = false,
                std::function<void()> onDone = {});
  void ScrollTo(eng::GameObject* child);
  void ScrollUp();
  void ScrollDown();
  void UpdateLayout();
  // The sample preview, laid out and scrolled to its first item.
  void AddSample();

  void onBeginDrag(eng::PointerEventData& e) override;

  void awake() override;
  void lateUpdate() override;

 private:
  void ForeUpdate();
};
