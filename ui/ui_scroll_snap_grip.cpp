/*
 * Each late update rescales the cells' children and finds the nearest column, and a half-second
 * task scrolls there when nothing else moves the content. The isChanging flag is the shared gate:
 * scroll events, drags and the scroll tween raise it, and while it is up both snapping and
 * ScrollTo do nothing. UpdateLayout must have found cells first, because with no columns every
 * index is refused.
 */
#include "ui/ui_scroll_snap_grip.hpp"

#include <algorithm>
#include <cmath>

#include "data/util/transform_extend.hpp"
#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"

using namespace eng;

void UIScrollSnapHorizontalGrip::awake() {
  if (!OnChanged.empty()) OnChanged(currentIndex_);
  if (!scrollRect) scrollRect = getComponent<ScrollRect>();
  if (ScrollRect* s = scrollRect.get()) {
    Ref<UIScrollSnapHorizontalGrip> self = this;
    s->onValueChanged.addListener([self](Vec2 p) {
      UIScrollSnapHorizontalGrip* g = self.get();
      if (!g) return;
      // Rounding down absorbs tiny drifts: 0.12345 and 0.12349 both give 1234, so the second event
      // counts as standing still and lowers the flag.
      int q = static_cast<int>(std::floor(p.x * 10000));
      if (q == g->lastScrollPos) {
        g->isChanging = false;
      } else {
        g->isChanging = true;
        g->lastScrollPos = q;
      }
    });
  }
}

void UIScrollSnapHorizontalGrip::onEnable() { snapTask_ = startTask(snapLoop(this)); }

// The loop has no exit of its own and holds a bare pointer to this component, so it has to be
// stopped here.
void UIScrollSnapHorizontalGrip::onDisable() { stopTask(snapTask_); }

// The snap step at once, then every half second of game time, while enabled.
eng::Task UIScrollSnapHorizontalGrip::snapLoop(UIScrollSnapHorizontalGrip* self) {
  for (;;) {
    self->snapStep();
    co_await eng::waitSeconds(0.5f);
  }
}

void UIScrollSnapHorizontalGrip::UpdateLayout() {
  // A layout that found no active cells leaves the lists empty, so the next call tries again.
  if (rectTransforms.empty() || rectTransformGroups.empty()) {
    rectTransforms.clear();
    itemChilds.clear();
    rectTransformGroups.clear();
    if (RectTransform* content = contentView.get()) {
      for (Transform* cell : TransformExtend::GetChilds(*content)) {
        if (!cell->gameObject().activeInHierarchy()) continue;
        rectTransforms.emplace_back(cell);
        // A childless cell still gets an empty entry, which keeps both lists matched by index.
        itemChilds.emplace_back(cell->childCount() > 0 ? cell->getChild(0) : nullptr);
      }
      // One column per distinct world x, in the order of their first cells.
      std::vector<float> columnX;
      for (auto& cell : rectTransforms) {
        float x = cell->position().x;
        // The match is exact: cells at x 1, 1, 3, 3 make two columns of two.
        auto at = std::find(columnX.begin(), columnX.end(), x);
        if (at == columnX.end()) {
          columnX.push_back(x);
          rectTransformGroups.emplace_back();
          rectTransformGroups.back().push_back(cell);
        } else {
          rectTransformGroups[static_cast<size_t>(at - columnX.begin())].push_back(cell);
        }
      }
    }
  }
  refreshScales();
}

void UIScrollSnapHorizontalGrip::refreshScales() {
  Transform* start = startPos.get();
  Transform* end = endPos.get();
  if (!start || !end) return;
  float startX = start->position().x, endX = end->position().x;
  size_t n = std::min(rectTransforms.size(), itemChilds.size());
  for (size_t i = 0; i < n; ++i) {
    Transform* cell = rectTransforms[i].get();
    Transform* child = itemChilds[i].get();
    if (!cell || !child) continue;  // destroyed since the layout
    float x = cell->position().x;
    if (x < startX || x > endX) {
      child->gameObject().setActive(false);
      continue;
    }
    // The sign of world x picks the edge, so the view is taken to straddle zero. With the right
    // edge at 4 and a factor of 1.5, a cell at 3.8 gets scale 0.3 and one at 3 is capped at 1.
    float edge = x < 0 ? startX : endX;
    TransformExtend::SetScale(*child, std::clamp(std::abs(x - edge) * scaleExtra, 0.f, 1.f));
    child->gameObject().setActive(true);
  }
}

void UIScrollSnapHorizontalGrip::lateUpdate() {
  refreshScales();
  RectTransform* content = contentView.get();
  if (!content || itemWidth == 0) return;
  int columns = static_cast<int>(rectTransformGroups.size());
  // Halves go to the even neighbour.
  float nearest = std::nearbyint(-content->anchoredPosition.x / itemWidth);
  // With a width of 200, an anchored x of -500 gives 2.5 and so column 2. Clamping comes before
  // the cast, so an overshoot never leaves the columns.
  indexToSnap = static_cast<int>(std::clamp(nearest, 0.f, static_cast<float>(std::max(columns - 1, 0))));
}

void UIScrollSnapHorizontalGrip::snapStep() {
  if (isChanging) return;
  RectTransform* content = contentView.get();
  if (!content) return;
  float offset = std::abs(-content->anchoredPosition.x - itemWidth * static_cast<float>(currentIndex_));
  // With a width of 200, an offset between 20 and 100 forces a return to the current column, which
  // ScrollTo would otherwise refuse as already reached. Smaller offsets are left alone.
  bool force = 0.1f * itemWidth < offset && offset < 0.5f * itemWidth;
  ScrollTo(indexToSnap, force, {}, 0.01f, 0.25f);
}

void UIScrollSnapHorizontalGrip::ScrollTo(int index, bool force, std::function<void()> onDone, float animationTime,
                                          float delayTime) {
  int columns = static_cast<int>(rectTransformGroups.size());
  RectTransform* content = contentView.get();
  // A refused request never runs onDone.
  if (!content || index < 0 || index >= columns || isChanging || (index == currentIndex_ && !force)) return;
  log::info("Scroll to index = " + std::to_string(index) + "/" + std::to_string(columns - 1));
  currentIndex_ = index;
  isChanging = true;
  Vec2 target{-itemWidth * static_cast<float>(index), 0};
  // The time grows with distance: at 0.01, 100 units take 1 second, 20 units the minimum 0.5 and
  // 400 units the maximum 1.5.
  float duration = std::clamp(std::abs((content->anchoredPosition.x - target.x) * animationTime), 0.5f, 1.5f);
  Ref<UIScrollSnapHorizontalGrip> self = this;
  tween::to<Vec2>([content] { return content->anchoredPosition; }, [content](Vec2 v) { content->anchoredPosition = v; },
                  target, duration)
      .setTarget(content)
      .setDelay(delayTime)
      .setSnap()
      .onComplete([self, onDone] {
        if (UIScrollSnapHorizontalGrip* g = self.get()) g->isChanging = false;
        if (onDone) onDone();
      });
}

void UIScrollSnapHorizontalGrip::ScrollTo(GameObject* gameObject, int) {
  // A cell in column 3 scrolls to column 2. An unknown object gives -2, which the range check
  // drops.
  ScrollTo(IndexOfChild(gameObject) - 1, true, {}, 0.01f, 0.25f);
}

int UIScrollSnapHorizontalGrip::IndexOfChild(GameObject* gameObject) {
  UpdateLayout();
  for (size_t c = 0; c < rectTransformGroups.size(); ++c)
    for (auto& cell : rectTransformGroups[c])
      if (Transform* t = cell.get(); t && &t->gameObject() == gameObject) return static_cast<int>(c);
  return -1;
}

void UIScrollSnapHorizontalGrip::stopContentTweens() {
  if (RectTransform* content = contentView.get()) tween::killTarget(content);
}

void UIScrollSnapHorizontalGrip::onBeginDrag(PointerEventData&) {
  stopContentTweens();
  // Raised after the tween is stopped, so snapping stays off for the drag until onEndDrag lowers
  // it.
  isChanging = true;
  UpdateLayout();
}

void UIScrollSnapHorizontalGrip::onEndDrag(PointerEventData&) {
  stopContentTweens();
  isChanging = false;
}
