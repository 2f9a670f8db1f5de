/*
 * Runs the snapping carousels: a shared base does the measuring, snapping and tweening, while the
 * row and the column supply the geometry. Waking up fixes the centre and the item size;
 * UpdateLayout then sizes the distance arrays and must run again whenever items are added. Each
 * late update measures the items, pulls back an over-scrolled content, and then either refreshes
 * the visuals, which also picks the nearest item, or snaps to that item once it has stopped
 * moving. The flag isChanging ties this together: while a drag or scroll holds it, currentIndex
 * stays put and unforced scrolls are dropped.
 */
#include "ui/ui_scroll_snap.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "ui/layout_group.hpp"
#include "ui/skin_ui.hpp"

using namespace eng;

// ---- shared by both carousels ----

void UIScrollSnap::awake() {
  GameObjectExtend::awake();
  if (!scrollRect) scrollRect = getComponent<ScrollRect>();
  // Depends on the line before: the content is taken from the scroll view just found. References
  // already set are kept.
  if (!contentRect && scrollRect) contentRect = scrollRect->content.get();
}

void UIScrollSnap::setUpAxis(std::function<void()> next, std::function<void()> prev, float groupSpacing) {
  if (Button* b = scrollNextButton.get()) b->onClick.addListener(std::move(next));
  if (Button* b = scrollPrevButton.get()) b->onClick.addListener(std::move(prev));
  if (!centerTransform)
    log::warning(std::string(tag()) + "Please define the RectTransform of the center viewport of the scrollable area");
  // Zero counts as "not set", so a spacing given beforehand wins over the layout group's.
  if (layoutGroupSpacing == 0) layoutGroupSpacing = groupSpacing;
  if (RectTransform* c = centerTransform.get()) {
    if (ScrollRect* s = scrollRect.get()) s->transform().setPosition(c->position());
    // Read once, after the view has been moved onto the marker; later measurements all use this
    // stored value.
    center = worldAlong(*c);
  }
  isChanging = false;
}

// With a scale of 1.5, a world position of 300 becomes 200. A zero scale returns the world
// position undivided.
float UIScrollSnap::worldAlong(const Transform& t) const {
  Vec3 scale = transform().lossyScale();
  float s = axis_ == 0 ? scale.x : scale.y;
  float w = axis_ == 0 ? t.position().x : t.position().y;
  return s != 0 ? w / s : w;
}

float UIScrollSnap::contentPosition() const {
  RectTransform* c = content();
  if (!c) return 0;
  return axis_ == 0 ? c->anchoredPosition.x : c->anchoredPosition.y;
}

void UIScrollSnap::setAxisDragging(bool on) {
  if (ScrollRect* s = scrollRect.get()) (axis_ == 0 ? s->horizontal : s->vertical) = on;
}

void UIScrollSnap::stopScrolling() {
  if (RectTransform* c = content()) tween::killTarget(c);
  // A scroll ends in two stages, the tween and then a delayed completion that does not have the
  // content as its target. Without this second kill, an old completion could clear isChanging in
  // the middle of a new drag or scroll.
  tween::kill(delayId());
}

bool UIScrollSnap::measure() {
  if (distance.size() < items.size() || distReposition.size() < items.size()) return false;
  for (size_t i = 0; i < items.size(); ++i) {
    Transform* t = items[i].transform.get();
    if (!t) continue;  // destroyed elsewhere: its last distance stays
    // The sign tells the side: with the centre at 100, an item at 160 gets -60 here and 60 as its
    // distance.
    distReposition[i] = center - worldAlong(*t);
    distance[i] = std::abs(distReposition[i]);
  }
  return true;
}

float UIScrollSnap::smallestDistance() const {
  if (distance.empty()) return 0;
  return *std::min_element(distance.begin(), distance.end());
}

void UIScrollSnap::UpdateLayout() {
  // Lay the items out now, so the first measure sees them where they will be.
  layOutContent();
  // Must come before measure, which refuses to run while the arrays are shorter than the item
  // list.
  distance.assign(items.size(), 0);
  distReposition.assign(items.size(), 0);
  minDistance = 0;
  indexToSnap = -1;  // a new layout settles on its nearest item, whichever that is
  setLimits();
  measure();
  ForeUpdate();
}

void UIScrollSnap::lateUpdate() {
  if (items.empty() || distance.empty()) return;
  try {
    if (!measure())
      throw std::out_of_range("the layout holds " + std::to_string(distance.size()) + " of " +
                              std::to_string(items.size()) + " items; call UpdateLayout");
    // An index of -1 switches off the pull-back as well as the following of the nearest item.
    if (!isChanging && currentIndex != -1) {
      int back = overScrolledTo(contentPosition());
      if (back >= 0) {
        // Set ahead of the scroll so that the snap check below sees no difference and does not
        // start a second scroll.
        indexToSnap = back;
        ScrollTo(back, false, 0.5f, false);
      }
    }
    // Compares the smallest distance now with the one stored at the last visual refresh. While the
    // row moves they differ, so ForeUpdate runs and stores the new value; once they match, the
    // motion has stopped and the snap can start.
    if (settled(smallestDistance())) {
      if (isChanging) return;
      if (currentIndex != indexToSnap) {
        // Remembering the target makes the snap happen once. If currentIndex is -1, ScrollTo
        // ignores the call.
        indexToSnap = currentIndex;
        ScrollTo(currentIndex, false, 0, false);
      }
    } else {
      ForeUpdate();
    }
  } catch (const std::exception& e) {
    log::error(std::string(tag()) + "LateUpdate: " + e.what());
  }
}

void UIScrollSnap::applyVisuals(float positiveEdge, float negativeEdge, bool neutral, bool depth) {
  try {
    // Copied from the same array that the loop compares it with, so the exact float comparison
    // that picks the nearest item is sound.
    minDistance = smallestDistance();
    for (size_t i = 0; i < items.size() && i < distReposition.size(); ++i) {
      const ItemRect& item = items[i];
      Transform* root = item.transform.get();
      if (!root) continue;
      GameObject* child = item.child.get();
      float d = distReposition[i];
      // Only the child is switched off. The root stays active and keeps its place in the layout,
      // so it can still be measured and shown again.
      if (d > positiveEdge || d < negativeEdge) {
        if (child) child->setActive(false);
      } else {
        float edge = d > 0 ? positiveEdge : negativeEdge;
        // b is 1 at the centre and 0 at the edge. With edges at 300 and -300 and the default
        // settings, d = -150 gives b = 0.5: alpha 1.25 is cut to 1, scale 0.5 is raised to 0.85,
        // the turn is -0.5 degrees and the depth, where used, 110.
        float b = edge != 0 ? 1 - std::abs(d / edge) : 1;
        // std::clamp needs its lower bound not above the upper one, so minAlpha and minScale must
        // not exceed 1.
        if (!neutral || minAlpha != 1)
          if (CanvasGroup* g = item.canvasGroup.get()) g->alpha = std::clamp(b * alphaExtra, minAlpha, 1.f);
        if (!neutral || minScale != 1) {
          float s = std::clamp(b * scaleExtra, minScale, 1.f);
          root->localScale = {s, s, 1};  // a flat item: depth scale stays 1 so hit tests can invert it
        }
        // The turn follows the positive edge on both sides, so its sign follows d.
        if (!neutral || scaleRotate != 0)
          root->localEulerAngles = {0, positiveEdge != 0 ? d / positiveEdge * scaleRotate : 0, 0};
        if (depth && localZ != 0) root->localPosition.z = (1 - b) * localZ;
        if (child) child->setActive(true);
      }
      // Among equal distances the last item wins.
      if (distance[i] == minDistance && !isChanging && currentIndex >= 0) currentIndex = static_cast<int>(i);
    }
  } catch (const std::exception& e) {
    log::error(std::string("ForeUpdate ") + e.what());
  }
}

// onDone runs only when the scroll completes: not when the call is dropped, nor when a drag or a
// forced scroll interrupts it.
void UIScrollSnap::ScrollTo(int index, bool disableScroll, float extraTime, bool force, std::function<void()> onDone) {
  int count = itemsLength();
  if (index < 0 || count == 0) return;
  // With five items, index 9 becomes 4. The step methods rely on this when they ask for one past
  // the end.
  index = std::min(index, count - 1);
  if (isChanging && !force) return;
  isChanging = true;
  onChangingEvent.invoke(true);
  currentIndex = index;
  stopScrolling();
  // The code owns the row now: a glide left over from the drag would fight the tween.
  if (ScrollRect* s = scrollRect.get()) s->stopMovement();
  setAxisDragging(!disableScroll);
  RectTransform* c = content();
  if (!c) return;
  float target = scrollTarget(index);
  // At the default rate a distance of 200 takes 0.5 s, 40 is raised from 0.1 to 0.15 s, and 1000
  // is cut from 2.5 to 1.25 s. extraTime is added after the limits.
  float duration = std::clamp(std::abs(contentPosition() - target) * timeToTransition, 0.15f, 1.25f) + extraTime;
  int axis = axis_;
  TweenId id = delayId();
  // The callbacks hold a Ref and check it, since the carousel may be destroyed before the scroll
  // ends.
  Ref<UIScrollSnap> self = this;
  auto complete = [self, onDone] {
    UIScrollSnap* snap = self.get();
    if (!snap) return;
    snap->setAxisDragging(snap->itemsLength() > snap->minimumItemsDisabale);
    // Cleared before the announcements, so a listener may start another scroll without forcing it.
    snap->isChanging = false;
    snap->announce();
    // Marks the item as snapped, which keeps lateUpdate from scrolling to it again.
    snap->indexToSnap = snap->currentIndex;
    if (onDone) onDone();
  };
  // extraTime both lengthens the tween and delays the completion, in real time, under this
  // carousel's own id.
  tween::to([c, axis] { return axis == 0 ? c->anchoredPosition.x : c->anchoredPosition.y; },
            [c, axis](float v) { (axis == 0 ? c->anchoredPosition.x : c->anchoredPosition.y) = v; }, target, duration)
      .setTarget(c)
      .onComplete([extraTime, id, self, complete] {
        if (self) tween::delayedCall(extraTime, complete).setId(id).setTarget(self.get());
      });
}

void UIScrollSnap::ScrollTo(GameObject* child) {
  int index = IndexOf(child);
  if (index >= 0) ScrollTo(index, true, 0);
}

void UIScrollSnap::announce() {
  onChangingEvent.invoke(isChanging);
  onChangedEvent.invoke(currentIndex);
}

void UIScrollSnap::onBeginDrag(PointerEventData&) {
  stopScrolling();
  // Forget the last snap, so a row let go near the item it left still comes back to the centre.
  indexToSnap = -1;
  isChanging = true;
  onChangingEvent.invoke(true);
  // The tween just stopped may have switched dragging off, and its completion, which would restore
  // it, no longer runs.
  setAxisDragging(itemsLength() > minimumItemsDisabale);
}

void UIScrollSnap::onEndDrag(PointerEventData&) {
  // From here lateUpdate follows the nearest item while the content glides, then snaps to it.
  isChanging = false;
  onChangingEvent.invoke(false);
}

void UIScrollSnap::AddChildSample(std::function<void()> actionOnDone) {
  if (itemsLength() > 0) return;
  for (int i = 0; i < 10; ++i) {
    std::string n = std::to_string(i);
    auto sample = std::make_shared<SkinData>();
    // Assigns only the ItemData part of the sample; the fields SkinData adds keep their defaults.
    static_cast<ItemData&>(*sample) = ItemData(0, "id_" + n, "Item " + n, "description " + n, false, false, false, 1,
                                               UnlockType::Coin, Rarity::Common);
    int before = itemsLength();
    Add(false);
    if (itemsLength() == before) continue;
    // The cell is the item's root or, as the carousels lay items out, inside it.
    Transform* item = items.back().transform.get();
    SkinUI* cell = item ? item->gameObject().getComponentInChildren<SkinUI>(true) : nullptr;
    if (!cell) continue;
    cell->data = sample;
    cell->FillData(false);
  }
  if (actionOnDone) actionOnDone();
}

// ---- the row ----

void UIScrollSnapHorizontal::awake() {
  UIScrollSnap::awake();
  auto* group = content() ? content()->gameObject().getComponent<HorizontalLayoutGroup>() : nullptr;
  setUpAxis([this] { ScrollNext(0.25f); }, [this] { ScrollPrev(0.25f); }, group ? group->spacing : 0);
  // The step from one item to the next: a width of 200 and a spacing of 20 give 220. It comes
  // after setUpAxis, which may fill in the spacing.
  itemWidth = (itemRect ? itemRect->rect().width : 0) + layoutGroupSpacing;
  bool markers = rightTransform && centerTransform;
  rightX = markers ? worldAlong(*rightTransform) + worldAlong(*centerTransform) : 3 * itemWidth;
  markers = leftTransform && centerTransform;
  leftX = markers ? worldAlong(*leftTransform) + worldAlong(*centerTransform) : -3 * itemWidth;
}

void UIScrollSnapHorizontal::start() {
  // Covers items present at the start; after later additions the caller runs UpdateLayout.
  if (itemsLength() >= 1) UpdateLayout();
}

void UIScrollSnapHorizontal::layOutContent() {
  if (content())
    if (auto* group = content()->gameObject().getComponent<HorizontalLayoutGroup>()) group->SetLayoutHorizontal();
}

void UIScrollSnapHorizontal::setLimits() {
  deltaMin = 0;
  deltaMax = itemWidth * static_cast<float>(itemsLength() - 1);
}

// The content's x falls as higher indices come in. With a step of 220 and five items, deltaMax is
// 880: x above 110 returns to item 0, x below -990 to item 4.
int UIScrollSnapHorizontal::overScrolledTo(float x) const {
  if (0.5f * itemWidth - x < deltaMin) return 0;
  if (-0.5f * itemWidth - x > deltaMax) return itemsLength() - 1;
  return -1;
}

bool UIScrollSnapHorizontal::settled(float smallest) const {
  // With deltaToSnap at 1, a change of up to 0.0001 counts as standing still.
  return std::abs((minDistance - smallest) * 10000) <= deltaToSnap;
}

float UIScrollSnapHorizontal::scrollTarget(int index) const {
  float w = content() ? content()->rect().width : 0;
  // With a content width of 300, a step of 220 and a spacing of 20, index 2 gives -(440 - 40 - 10)
  // = -390; each further index lies 220 lower.
  return -(itemWidth * static_cast<float>(index) - (w - itemWidth) * 0.5f - layoutGroupSpacing * 0.5f);
}

void UIScrollSnapHorizontal::announce() {
  if (UIDotsIndicator* dots = dotHelper.get())
    if (Toggle* dot = dots->Get(currentIndex)) dot->setIsOn(true);
  UIScrollSnap::announce();
  OnChanged(currentIndex);
}

// Next goes to the lower index and ScrollPrev to the higher one; the drag rules below depend on
// this.
void UIScrollSnapHorizontal::ScrollNext(float extraTime) {
  if (currentIndex > 0) ScrollTo(currentIndex - 1, true, extraTime);
}

void UIScrollSnapHorizontal::ScrollPrev(float extraTime) {
  if (currentIndex < itemsLength()) ScrollTo(currentIndex + 1, true, extraTime);
}

Component* UIScrollSnapHorizontal::Add(bool worldPositionStays) {
  Component* added = GameObjectExtend::Add(worldPositionStays);
  int position = items.empty() ? -1 : IndexOf(items.back().transform.get());
  if (UIDotsIndicator* dots = dotHelper.get()) {
    if (Toggle* dot = dots->Add(false)) {
      // Set without notifying, so that building the dots does not start a scroll.
      dot->setIsOnWithoutNotify(false);
      Ref<UIScrollSnapHorizontal> self = this;
      dot->onValueChanged.addListener([self, position](bool on) {
        if (on && self) self->ScrollTo(position, true, 0, false);
      });
    }
  }
  return added;
}

void UIScrollSnapHorizontal::RemoveChild(int index, bool destroy) {
  GameObjectExtend::RemoveChild(index, destroy);
  // Dots are looked up by item index in announce, so both lists must shrink together.
  if (UIDotsIndicator* dots = dotHelper.get()) dots->RemoveChild(index, destroy);
}

void UIScrollSnapHorizontal::RemoveAllChildren(bool destroy) {
  GameObjectExtend::RemoveAllChildren(destroy);
  if (UIDotsIndicator* dots = dotHelper.get()) dots->RemoveAllChildren(destroy);
}

void UIScrollSnapHorizontal::onBeginDrag(PointerEventData& e) {
  UIScrollSnap::onBeginDrag(e);
  if (RectTransform* c = content()) startPosition = c->effectiveLocalPosition().xy();
}

void UIScrollSnapHorizontal::onEndDrag(PointerEventData& e) {
  // Must run first: it clears isChanging, without which the unforced scrolls below would be
  // dropped.
  UIScrollSnap::onEndDrag(e);
  if (!useFastSwipe) return;
  ScrollRect* s = scrollRect.get();
  RectTransform* c = content();
  if (!s || !c) return;
  float v = s->velocity().x;
  // Positive when the row was pulled towards the higher indices. Both rules step at most one item
  // from the one the drag began on, as the centre item is not followed during a drag.
  float m = startPosition.x - c->effectiveLocalPosition().x;
  if (v > fastSwipeThreshold || v < -fastSwipeThreshold) {
    s->stopMovement();
    // Dragging the content from 0 to -80 gives m = 80 and a step to the higher index. At item 0 a
    // pull the other way starts no scroll here, and lateUpdate brings the item back.
    if (m > 0)
      ScrollPrev(0.25f);
    else if (currentIndex >= 1)
      ScrollTo(currentIndex - 1, true, 0.25f);
  } else if (std::abs(m) <= 0.5f * itemWidth) {
    // A slow drag of up to half a step, 110 for a step of 220, returns to the item it began on.
    ScrollTo(currentIndex, true, 0);
  } else if (m >= 0) {
    ScrollPrev(0.25f);
  } else if (currentIndex >= 1) {
    ScrollTo(currentIndex - 1, true, 0.25f);
  }
}

// ---- the column ----

void UIScrollSnapVertical::awake() {
  UIScrollSnap::awake();
  auto* group = content() ? content()->gameObject().getComponent<VerticalLayoutGroup>() : nullptr;
  setUpAxis([this] { ScrollUp(); }, [this] { ScrollDown(); }, group ? group->spacing : 0);
  itemHeight = (itemRect ? itemRect->rect().height : 0) + layoutGroupSpacing;
}

void UIScrollSnapVertical::layOutContent() {
  if (content())
    if (auto* group = content()->gameObject().getComponent<VerticalLayoutGroup>()) group->SetLayoutVertical();
}

void UIScrollSnapVertical::setLimits() {
  // The limits equal the scroll targets of the first and last items: a step of 100 and five items
  // give 50 and 450.
  deltaMin = 0.5f * itemHeight;
  deltaMax = 0.5f * itemHeight + itemHeight * static_cast<float>(itemsLength() - 1);
}

int UIScrollSnapVertical::overScrolledTo(float y) const {
  // With deltaToSnap at 1 the column may pass either limit by 50 before it is pulled back, so
  // limits of 50 and 450 allow 0 to 500.
  if (deltaMin - y > 50 * deltaToSnap) return 0;
  if (y - deltaMax > 50 * deltaToSnap) return itemsLength() - 1;
  return -1;
}

bool UIScrollSnapVertical::settled(float smallest) const {
  return std::abs(minDistance * 1000 - smallest * 1000) <= deltaToSnap;
}

void UIScrollSnapVertical::ForeUpdate() {
  // The column's edges follow its markers at every update.
  bool top = topTransform && centerTransform, bottom = bottomTransform && centerTransform;
  topY = top ? worldAlong(*topTransform) + worldAlong(*centerTransform) : 3 * itemHeight;
  bottomY = bottom ? worldAlong(*bottomTransform) + worldAlong(*centerTransform) : -3 * itemHeight;
  // Not neutral, so alpha, scale and turn are written even where the settings leave them
  // unchanged; without depth, localZ has no effect here.
  applyVisuals(topY, bottomY, false, false);
}

void UIScrollSnapVertical::ScrollUp() {
  if (currentIndex > 0) ScrollTo(currentIndex - 1, true, 0);
}

void UIScrollSnapVertical::ScrollDown() {
  // At the last item this asks for one past the end, which ScrollTo turns into the last item
  // again.
  if (currentIndex < itemsLength()) ScrollTo(currentIndex + 1, true, 0);
}

void UIScrollSnapVertical::AddSample() {
  // Does nothing if the column already has items. The callback runs before AddChildSample returns,
  // so capturing this directly holds; UpdateLayout goes first so the arrays match the new items.
  AddChildSample([this] {
    UpdateLayout();
    ScrollTo(0, true, 0, false);
  });
}
