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
  std::vector<float> distReposition;  // centre minus the item's position along the axis
  std::vector<float> distance;        // its absolute value
  float minDistance = 0;
  float deltaMin = 0, deltaMax = 0;  // over-scroll limits of the content position
  float center = 0;       // the centre marker's position along the axis
  eng::Ref<eng::RectTransform> centerTransform;  // the centre marker
  int indexToSnap = -1;   // the item the carousel last snapped to

  virtual ChangedEvent& OnChangedEvent() { return onChangedEvent; }
  virtual void OnChangedEvent(ChangedEvent e) { onChangedEvent = std::move(e); }
  virtual ChangingEvent& OnChangingEvent() { return onChangingEvent; }
  virtual void OnChangingEvent(ChangingEvent e) { onChangingEvent = std::move(e); }
  // A layout preview: ten sample fruit cells when the carousel is empty, then actionOnDone.
  virtual void AddChildSample(std::function<void()> actionOnDone);
  void onEndDrag(eng::PointerEventData& e) override;
  void onBeginDrag(eng::PointerEventData& e) override;

  // Scrolls so that item `index` (the last for any higher index) comes to the centre; dropped
  // while a scroll or drag runs unless forced.
  void ScrollTo(int index, bool disableScroll = true, float extraTime = 0, bool force = false,
                std::function<void()> onDone = {});
  // To the item whose first child is `child`, when there is one.
  void ScrollTo(eng::GameObject* child);
  // Sizes the distance arrays to the items and refreshes the visuals.
  void UpdateLayout();

  void awake() override;
  void lateUpdate() override;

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
  float smallestDistance() const;
  // The creation step both carousels share: the step buttons, the centre marker (the view moves
  // onto it) and the spacing from the content's layout group when none was set.
  void setUpAxis(std::function<void()> next, std::function<void()> prev, float groupSpacing);
  // Fades, scales, turns and (with depth) recedes the items between the two edges, hides those
  // beyond, and follows the nearest item. `neutral` skips the settings that would change nothing.
  void applyVisuals(float positiveEdge, float negativeEdge, bool neutral, bool depth);

  // What differs between the row and the column.
  virtual const char* tag() const = 0;
  virtual void layOutContent() = 0;
  virtual void setLimits() = 0;
  virtual int overScrolledTo(float position) const = 0;  // the item to pull back to, or -1
  virtual bool settled(float smallest) const = 0;
  virtual void ForeUpdate() = 0;
  virtual float scrollTarget(int index) const = 0;
  // The completion's announcements, after dragging is back and the carousel idle.
  virtual void announce();

 private:
  bool measure();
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
  eng::Ref<eng::RectTransform> rightTransform, leftTransform;
  eng::Event<int> OnChanged;  // the index, when a scroll completes
  eng::Vec2 startPosition{};

  using UIScrollSnap::ScrollTo;
  void ScrollNext(float extraTime = 0.25f);
  void ScrollPrev(float extraTime = 0.25f);

  using GameObjectExtend::Add;
  eng::Component* Add(bool worldPositionStays = false) override;
  void RemoveChild(int index, bool destroy = true) override;
  void RemoveAllChildren(bool destroy) override;
  void onEndDrag(eng::PointerEventData& e) override;
  void onBeginDrag(eng::PointerEventData& e) override;

  void awake() override;
  void start() override;

 protected:
  const char* tag() const override { return "[UIScrollSnapHorizontal] "; }
  void layOutContent() override;
  void setLimits() override;
  int overScrolledTo(float x) const override;
  bool settled(float smallest) const override;
  void ForeUpdate() override { applyVisuals(rightX, leftX, true, true); }
  float scrollTarget(int index) const override;
  void announce() override;
};

class UIScrollSnapVertical : public UIScrollSnap {
 public:
  UIScrollSnapVertical() : UIScrollSnap(1) {}

  float itemHeight = 0;
  float topY = 50;
  eng::Ref<eng::RectTransform> topTransform;
  float bottomY = 50;
  eng::Ref<eng::RectTransform> bottomTransform;

  void ScrollUp();
  void ScrollDown();
  // The sample preview, laid out and scrolled to its first item.
  void AddSample();

  void awake() override;

 protected:
  const char* tag() const override { return "[UIScrollSnapVertical] "; }
  void layOutContent() override;
  void setLimits() override;
  int overScrolledTo(float y) const override;
  bool settled(float smallest) const override;
  void ForeUpdate() override;
  float scrollTarget(int index) const override { return itemHeight * static_cast<float>(index) + itemHeight * 0.5f; }
};
