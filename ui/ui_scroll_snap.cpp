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
  if (!contentRect && scrollRect) contentRect = scrollRect->content.get();
}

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
  tween::kill(delayId());
}

bool UIScrollSnap::measure(float center) {
  if (distance.size() < items.size() || distReposition.size() < items.size()) return false;
  for (size_t i = 0; i < items.size(); ++i) {
    Transform* t = items[i].transform.get();
    if (!t) continue;  // destroyed elsewhere: its last distance stays
    distReposition[i] = center - worldAlong(*t);
    distance[i] = std::abs(distReposition[i]);
  }
  return true;
}

float UIScrollSnap::smallestDistance() const {
  if (distance.empty()) return 0;
  return *std::min_element(distance.begin(), distance.end());
}

void UIScrollSnap::tweenContent(float target, float extraTime, std::function<void()> onArrived) {
  RectTransform* c = content();
  if (!c) return;
  float duration = std::clamp(std::abs(contentPosition() - target) * timeToTransition, 0.15f, 1.25f) + extraTime;
  int axis = axis_;
  TweenId id = delayId();
  Ref<UIScrollSnap> self = this;
  tween::to([c, axis] { return axis == 0 ? c->anchoredPosition.x : c->anchoredPosition.y; },
            [c, axis](float v) { (axis == 0 ? c->anchoredPosition.x : c->anchoredPosition.y) = v; }, target, duration)
      .setTarget(c)
      .onComplete([extraTime, id, self, onArrived = std::move(onArrived)] {
        if (!self) return;
        tween::delayedCall(extraTime, onArrived).setId(id).setTarget(self.get());
      });
}

void UIScrollSnap::finishScroll() {
  setAxisDragging(itemCount() > minimumItemsDisabale);
  isChanging = false;
}

void UIScrollSnap::setItemVisible(const ItemRect& item, bool on) {
  if (GameObject* child = item.child.get()) child->setActive(on);
}

void UIScrollSnap::setItemAlpha(const ItemRect& item, float alpha) {
  if (CanvasGroup* g = item.canvasGroup.get()) g->alpha = alpha;
}

void UIScrollSnap::onBeginDrag(PointerEventData&) {
  stopScrolling();
  isChanging = true;
  onChangingEvent.invoke(true);
}

void UIScrollSnap::onEndDrag(PointerEventData&) {
  isChanging = false;
  onChangingEvent.invoke(false);
}

void UIScrollSnap::AddChildSample(std::function<void()> actionOnDone) {
  if (itemsLength() > 0) return;
  for (int i = 0; i < 10; ++i) {
    std::string n = std::to_string(i);
    auto sample = std::make_shared<SkinData>();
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

// ---- horizontal ----

void UIScrollSnapHorizontal::awake() {
  UIScrollSnap::awake();
  if (Button* next = scrollNextButton.get()) next->onClick.addListener([this] { ScrollNext(0.25f); });
  if (Button* prev = scrollPrevButton.get()) prev->onClick.addListener([this] { ScrollPrev(0.25f); });
  if (!centerTransform)
    log::warning("[UIScrollSnapHorizontal] Please define the RectTransform of the center viewport of the scrollable area");
  if (layoutGroupSpacing == 0 && content())
    if (auto* group = content()->gameObject().getComponent<HorizontalLayoutGroup>()) layoutGroupSpacing = group->spacing;
  if (RectTransform* c = centerTransform.get()) {
    if (ScrollRect* s = scrollRect.get()) s->transform().setPosition(c->position());
    center = worldAlong(*c);
  }
  itemWidth = (itemRect ? itemRect->rect().width : 0) + layoutGroupSpacing;
  bool markers = rightTransform && centerTransform;
  rightX = markers ? worldAlong(*rightTransform) + worldAlong(*centerTransform) : 3 * itemWidth;
  markers = leftTransform && centerTransform;
  leftX = markers ? worldAlong(*leftTransform) + worldAlong(*centerTransform) : -3 * itemWidth;
  isChanging = false;
}

void UIScrollSnapHorizontal::start() {
  if (itemsLength() >= 1) UpdateLayout();
}

void UIScrollSnapHorizontal::UpdateLayout() {
  // Lay the row out now, so the first measure sees the items where they will be.
  if (content())
    if (auto* group = content()->gameObject().getComponent<HorizontalLayoutGroup>()) group->SetLayoutHorizontal();
  distance.assign(items.size(), 0);
  distReposition.assign(items.size(), 0);
  minDistance = 0;
  deltaMin = 0;
  deltaMax = itemWidth * static_cast<float>(itemsLength() - 1);
  measure(center);
  ForeUpdate();
}

void UIScrollSnapHorizontal::lateUpdate() {
  if (items.empty() || distance.empty()) return;
  try {
    if (!measure(center))
      throw std::out_of_range("the layout holds " + std::to_string(distance.size()) + " of " +
                              std::to_string(items.size()) + " items; call UpdateLayout");
    int count = itemsLength();
    float x = contentPosition();
    if (!isChanging && currentIndex != -1) {
      if (0.5f * itemWidth - x < deltaMin) {
        indexToSnap = 0;
        ScrollTo(0, false, 0.5f, false);
      } else if (-0.5f * itemWidth - x > deltaMax) {
        indexToSnap = count - 1;
        ScrollTo(count - 1, false, 0.5f, false);
      }
    }
    if (std::abs((minDistance - smallestDistance()) * 10000) <= deltaToSnap) {
      if (isChanging) return;
      if (currentIndex != indexToSnap) {
        indexToSnap = currentIndex;
        ScrollTo(currentIndex, false, 0, false);
      }
    } else {
      ForeUpdate();
    }
  } catch (const std::exception& e) {
    log::error(std::string("[UIScrollSnapHorizontal] LateUpdate: ") + e.what());
  }
}

void UIScrollSnapHorizontal::ForeUpdate() {
  try {
    minDistance = smallestDistance();
    for (size_t i = 0; i < items.size() && i < distReposition.size(); ++i) {
      const ItemRect& item = items[i];
      Transform* root = item.transform.get();
      if (!root) continue;
      float d = distReposition[i];
      if (d > rightX || d < leftX) {
        setItemVisible(item, false);
      } else {
        float edge = d > 0 ? rightX : leftX;
        float b = edge != 0 ? 1 - std::abs(d / edge) : 1;
        if (minAlpha != 1) setItemAlpha(item, std::clamp(b * alphaExtra, minAlpha, 1.f));
        if (minScale != 1) {
          float s = std::clamp(b * scaleExtra, minScale, 1.f);
          root->localScale = {s, s, 1};  // a flat item: depth scale stays 1 so hit tests can invert it
        }
        if (scaleRotate != 0) root->localEulerAngles = {0, rightX != 0 ? d / rightX * scaleRotate : 0, 0};
        if (localZ != 0) root->localPosition.z = (1 - b) * localZ;
        setItemVisible(item, true);
      }
      if (distance[i] == minDistance && !isChanging && currentIndex >= 0) currentIndex = static_cast<int>(i);
    }
  } catch (const std::exception& e) {
    log::error(std::string("ForeUpdate ") + e.what());
  }
}

void UIScrollSnapHorizontal::ScrollTo(int index, bool disableScroll, float extraTime, bool force,
                                      std::function<void()> onDone) {
  int count = itemsLength();
  if (index < 0 || count == 0) return;
  index = std::min(index, count - 1);
  if (isChanging && !force) return;
  isChanging = true;
  onChangingEvent.invoke(true);
  currentIndex = index;
  stopScrolling();
  // The code owns the row now: a glide left over from the drag would fight the tween.
  if (ScrollRect* s = scrollRect.get()) s->stopMovement();
  setAxisDragging(!disableScroll);
  float w = content() ? content()->rect().width : 0;
  float target = -(itemWidth * static_cast<float>(index) - (w - itemWidth) * 0.5f - layoutGroupSpacing * 0.5f);
  Ref<UIScrollSnapHorizontal> self = this;
  tweenContent(target, extraTime, [self, onDone] {
    UIScrollSnapHorizontal* c = self.get();
    if (!c) return;
    c->finishScroll();
    if (UIDotsIndicator* dots = c->dotHelper.get())
      if (Toggle* dot = dots->Get(c->currentIndex)) dot->setIsOn(true);
    c->onChangingEvent.invoke(c->isChanging);
    c->onChangedEvent.invoke(c->currentIndex);
    c->OnChanged(c->currentIndex);
    c->indexToSnap = c->currentIndex;
    if (onDone) onDone();
  });
}

void UIScrollSnapHorizontal::ScrollTo(GameObject* child) {
  int index = IndexOf(child);
  if (index >= 0) ScrollTo(index, true, 0);
}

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
  if (UIDotsIndicator* dots = dotHelper.get()) dots->RemoveChild(index, destroy);
}

void UIScrollSnapHorizontal::RemoveAllChildren(bool destroy) {
  GameObjectExtend::RemoveAllChildren(destroy);
  if (UIDotsIndicator* dots = dotHelper.get()) dots->RemoveAllChildren(destroy);
}

void UIScrollSnapHorizontal::onBeginDrag(PointerEventData& e) {
  UIScrollSnap::onBeginDrag(e);
  setAxisDragging(itemsLength() > minimumItemsDisabale);
  if (RectTransform* c = content()) startPosition = c->effectiveLocalPosition().xy();
}

void UIScrollSnapHorizontal::onEndDrag(PointerEventData& e) {
  UIScrollSnap::onEndDrag(e);
  if (!useFastSwipe) return;
  ScrollRect* s = scrollRect.get();
  RectTransform* c = content();
  if (!s || !c) return;
  float v = s->velocity().x;
  float m = startPosition.x - c->effectiveLocalPosition().x;
  if (v > fastSwipeThreshold || v < -fastSwipeThreshold) {
    s->stopMovement();
    if (m > 0)
      ScrollPrev(0.25f);
    else if (currentIndex >= 1)
      ScrollTo(currentIndex - 1, true, 0.25f);
  } else if (std::abs(m) <= 0.5f * itemWidth) {
    ScrollTo(currentIndex, true, 0);
  } else if (m >= 0) {
    ScrollPrev(0.25f);
  } else if (currentIndex >= 1) {
    ScrollTo(currentIndex - 1, true, 0.25f);
  }
}

// ---- vertical ----

void UIScrollSnapVertical::awake() {
  UIScrollSnap::awake();
  if (Button* next = scrollNextButton.get()) next->onClick.addListener([this] { ScrollUp(); });
  if (Button* prev = scrollPrevButton.get()) prev->onClick.addListener([this] { ScrollDown(); });
  if (!centerTransform)
    log::warning("[UIScrollSnapVertical] Please define the RectTransform of the center viewport of the scrollable area");
  if (layoutGroupSpacing == 0 && content())
    if (auto* group = content()->gameObject().getComponent<VerticalLayoutGroup>()) layoutGroupSpacing = group->spacing;
  if (RectTransform* c = centerTransform.get()) {
    if (ScrollRect* s = scrollRect.get()) s->transform().setPosition(c->position());
    center = worldAlong(*c);
  }
  itemHeight = (itemRect ? itemRect->rect().height : 0) + layoutGroupSpacing;
  isChanging = false;
}

void UIScrollSnapVertical::UpdateLayout() {
  if (content())
    if (auto* group = content()->gameObject().getComponent<VerticalLayoutGroup>()) group->SetLayoutVertical();
  distance.assign(items.size(), 0);
  distReposition.assign(items.size(), 0);
  minDistance = 0;
  deltaMin = 0.5f * itemHeight;
  deltaMax = 0.5f * itemHeight + itemHeight * static_cast<float>(itemsLength() - 1);
  measure(center);
  ForeUpdate();
}

void UIScrollSnapVertical::lateUpdate() {
  if (items.empty() || distance.empty()) return;
  try {
    if (!measure(center))
      throw std::out_of_range("the layout holds " + std::to_string(distance.size()) + " of " +
                              std::to_string(items.size()) + " items; call UpdateLayout");
    int count = itemsLength();
    float y = contentPosition();
    if (!isChanging && currentIndex != -1) {
      if (deltaMin - y > 50 * deltaToSnap) {
        indexToSnap = 0;
        ScrollTo(0, false, 0.5f, false);
      } else if (y - deltaMax > 50 * deltaToSnap) {
        indexToSnap = count - 1;
        ScrollTo(count - 1, false, 0.5f, false);
      }
    }
    if (std::abs(minDistance * 1000 - smallestDistance() * 1000) <= deltaToSnap) {
      if (isChanging) return;
      if (currentIndex != indexToSnap) {
        indexToSnap = currentIndex;
        ScrollTo(currentIndex, false, 0, false);
      }
    } else {
      ForeUpdate();
    }
  } catch (const std::exception& e) {
    log::error(std::string("[UIScrollSnapVertical] LateUpdate: ") + e.what());
  }
}

void UIScrollSnapVertical::ForeUpdate() {
  try {
    bool top = topTransform && centerTransform, bottom = bottomTransform && centerTransform;
    topY = top ? worldAlong(*topTransform) + worldAlong(*centerTransform) : 3 * itemHeight;
    bottomY = bottom ? worldAlong(*bottomTransform) + worldAlong(*centerTransform) : -3 * itemHeight;
    minDistance = smallestDistance();
    for (size_t i = 0; i < items.size() && i < distReposition.size(); ++i) {
      const ItemRect& item = items[i];
      Transform* root = item.transform.get();
      if (!root) continue;
      float d = distReposition[i];
      if (d > topY || d < bottomY) {
        setItemVisible(item, false);
      } else {
        float edge = d > 0 ? topY : bottomY;
        float b = edge != 0 ? 1 - std::abs(d / edge) : 1;
        setItemAlpha(item, std::clamp(b * alphaExtra, minAlpha, 1.f));
        float s = std::clamp(b * scaleExtra, minScale, 1.f);
        root->localScale = {s, s, 1};
        root->localEulerAngles = {0, topY != 0 ? d / topY * scaleRotate : 0, 0};
        setItemVisible(item, true);
      }
      if (distance[i] == minDistance && !isChanging && currentIndex >= 0) currentIndex = static_cast<int>(i);
    }
  } catch (const std::exception& e) {
    log::error(std::string("ForeUpdate ") + e.what());
  }
}

void UIScrollSnapVertical::ScrollTo(int index, bool disableScroll, float extraTime, bool force,
                                    std::function<void()> onDone) {
  int count = itemsLength();
  if (index < 0 || count == 0) return;
  index = std::min(index, count - 1);
  if (isChanging && !force) return;
  isChanging = true;
  onChangingEvent.invoke(true);
  currentIndex = index;
  stopScrolling();
  if (ScrollRect* s = scrollRect.get()) s->stopMovement();
  setAxisDragging(!disableScroll);
  float target = itemHeight * static_cast<float>(index) + itemHeight * 0.5f;
  Ref<UIScrollSnapVertical> self = this;
  tweenContent(target, extraTime, [self, onDone] {
    UIScrollSnapVertical* c = self.get();
    if (!c) return;
    c->finishScroll();
    c->onChangingEvent.invoke(c->isChanging);
    c->onChangedEvent.invoke(c->currentIndex);
    c->indexToSnap = c->currentIndex;
    if (onDone) onDone();
  });
}

void UIScrollSnapVertical::ScrollTo(GameObject* child) {
  int index = IndexOf(child);
  if (index >= 0) ScrollTo(index, true, 0);
}

void UIScrollSnapVertical::ScrollUp() {
  if (currentIndex > 0) ScrollTo(currentIndex - 1, true, 0);
}

void UIScrollSnapVertical::ScrollDown() {
  if (currentIndex < itemsLength()) ScrollTo(currentIndex + 1, true, 0);
}

void UIScrollSnapVertical::AddSample() {
  AddChildSample([this] {
    UpdateLayout();
    ScrollTo(0, true, 0, false);
  });
}

void UIScrollSnapVertical::onBeginDrag(PointerEventData& e) {
  UIScrollSnap::onBeginDrag(e);
  setAxisDragging(itemsLength() > minimumItemsDisabale);
}
