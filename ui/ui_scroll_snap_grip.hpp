#pragma once
// The grid carousel: a horizontal scroll view over a grid of cells, grouped into columns by their
// world x. Twice a second, while the view is idle, it snaps the content to the nearest whole
// column; it scrolls to a column on request and shrinks and hides cells near and beyond the two
// visible edges. The columns are built once, by the first UpdateLayout that finds active cells;
// they hold their cells through handles that read none once a cell is destroyed, and such a cell
// is skipped.
#include <functional>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/gui/scroll_rect.hpp"
#include "engine/task/task.hpp"

class UIScrollSnapHorizontalGrip : public eng::Component, public eng::IBeginDragHandler, public eng::IEndDragHandler {
 public:
  using ChangedDelegate = std::function<void(int)>;

  eng::Ref<eng::ScrollRect> scrollRect;
  eng::Ref<eng::RectTransform> contentView;
  eng::Ref<eng::RectTransform> startPos, endPos;  // the left and right visible edges
  float scaleExtra = 1.5f;
  float itemWidth = 0;  // one column in the content's anchored units
  bool isChanging = false;
  std::vector<eng::Ref<eng::Transform>> rectTransforms;  // the cells of the last layout
  std::vector<eng::Ref<eng::Transform>> itemChilds;      // the first child of each cell
  std::vector<std::vector<eng::Ref<eng::Transform>>> rectTransformGroups;  // the columns
  eng::Event<int> OnChanged;
  int lastScrollPos = 0;  // the last horizontal position seen, in ten-thousandths
  int indexToSnap = 0;

  int CurrentIndex() const { return currentIndex_; }
  void CurrentIndex(int value) { currentIndex_ = value; }

  void UpdateLayout();
  void ScrollTo(int index, bool force = false, std::function<void()> onDone = {}, float animationTime = 0.01f,
                float delayTime = 0.25f);
  // To the column before the one holding the cell, so the cell's column follows the resting one.
  void ScrollTo(eng::GameObject* gameObject, int extraIndex = -1);
  int IndexOfChild(eng::GameObject* gameObject);

  void onBeginDrag(eng::PointerEventData& e) override;
  void onEndDrag(eng::PointerEventData& e) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  void refreshScales();
  void snapStep();
  static eng::Task snapLoop(UIScrollSnapHorizontalGrip* self);
  void stopContentTweens();

  int currentIndex_ = -1;
  eng::TaskHandle snapTask_;
};
