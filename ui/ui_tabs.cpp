/*
 * Drives the pager from layout to finished scroll. After start, a task waits for the pages to be
 * measured, then UpdateLayout numbers them, computes the strip position of each and builds the
 * dots. Swipes, buttons and dots all end in ScrollTo, which tweens the strip and only on
 * completion stores the new index, marks the page and tells listeners. The static isChanging flag
 * guards that path, and the static state is shared by whichever pager is the current instance, so
 * ResetStatics is needed to start afresh.
 */
#include "ui/ui_tabs.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/core/animator.hpp"

using namespace eng;

// ---- page dots ----

void UIDotsIndicator::Init(const std::vector<int>& list) {
  RemoveAllChildren(true);
  for (size_t i = 0; i < list.size(); ++i) {
    Toggle* dot = Add(false);
    if (!dot) continue;
    // The dot is turned off silently and its old listeners dropped before the new one is attached,
    // so building the row raises no selection.
    dot->setIsOnWithoutNotify(false);
    dot->onValueChanged.removeAllListeners();
    dot->onValueChanged.addListener([this](bool on) {
      if (on) OnSelected(true);
    });
  }
}

// ---- one page ----

void TabObj::awake() {
  if (!rectTransform) rectTransform = rectOf(*this);
  if (Button* b = button.get()) {
    // Any click listener added before this point is dropped, so each click raises OnSelected once.
    b->onClick.removeAllListeners();
    b->onClick.addListener([this] { OnSelected(this); });
  }
}

TabObj* TabObj::UpdatePosition(int i, const std::string&, float center, float padding) {
  index = i;
  float w = rectTransform ? rectTransform->rect().width : 0;
  // With a width of 400, a padding of 20 and a centre of 0, page 0 gets -200 and page 2 gets -(200
  // + 840) = -1040. A page with no rectangle counts as zero wide.
  position = -(0.5f * w + center + (w + padding) * static_cast<float>(i));
  return this;
}

// ---- the pager ----

void UITabs::ResetStatics() {
  instance_ = nullptr;
  OnChanged.clear();
  OnChanging.clear();
  itemWidth = 0;
  startPosition = {};
  isChanging = false;
}

void UITabs::awake() {
  GameObjectExtend::awake();
  instance_ = this;
}

void UITabs::onDestroy() {
  // A newer pager may already have taken the slot, and it must not be cleared by the old one's
  // end.
  if (instance_ == this) instance_ = nullptr;
}

void UITabs::start() {
  if (Button* next = scrollNextButton.get()) next->onClick.addListener([] { ScrollNext(0.25f); });
  if (Button* prev = scrollPrevButton.get()) prev->onClick.addListener([] { ScrollPrev(0.25f); });
  // Set before the layout task starts, because UpdateLayout stops early when there is no current
  // page.
  if (!itemsList.empty()) currentItem = itemsList.front().get();
  startTask(Layout());
}

// Waits for every page to have a width, so the strip positions are measured on laid-out pages.
eng::Task UITabs::Layout() {
  UITabs* self = instance_;
  if (!self) co_return;
  for (size_t i = 0; i < self->itemsList.size(); ++i) {
    for (;;) {
      // The page is looked up again after every frame waited, since it can be destroyed meanwhile;
      // a missing page is not waited for.
      TabObj* page = self->itemsList[i].get();
      if (!page || !page->rectTransform || page->rectTransform->rect().width != 0) break;
      co_await eng::nextFrame();
    }
    TabObj* page = self->itemsList[i].get();
    if (page && page->rectTransform && itemWidth == 0) itemWidth = page->rectTransform->rect().width;
  }
  UpdateLayout();
}

std::vector<TabObj*> UITabs::ItemsList() {
  std::vector<TabObj*> out;
  if (!instance_) return out;
  // Destroyed pages are left out, so positions can shift: with the second of three gone, the third
  // comes back at place 1, and UpdateLayout numbers it so.
  for (auto& p : instance_->itemsList)
    if (TabObj* page = p.get()) out.push_back(page);
  return out;
}

float UITabs::CenterOffset() {
  if (!instance_ || !instance_->isAlive()) return 0;
  RectTransform* c = instance_->centerPosition.get();
  return c ? c->anchoredPosition.x : 0;
}

void UITabs::UpdateLayout() {
  UITabs* self = instance_;
  if (!self) return;
  UIDotsIndicator* dots = self->dotsIndicator.get();
  if (dots) dots->RemoveAllChildren(true);
  RectTransform* strip = self->tabsRectTransform.get();
  if (!self->currentItem || !strip) return;
  float spacing = self->tabsHorizontalLayoutGroup ? self->tabsHorizontalLayoutGroup->spacing : 0;
  auto pages = ItemsList();
  for (size_t i = 0; i < pages.size(); ++i) {
    int index = static_cast<int>(i);
    pages[i]->UpdatePosition(index, std::to_string(index + 1), CenterOffset(), spacing);
    if (!dots) continue;
    if (Toggle* dot = dots->Add(false)) {
      // Switched off before its listener exists, so no scroll starts while the dots are being
      // built.
      dot->setIsOnWithoutNotify(false);
      dot->onValueChanged.addListener([index](bool on) {
        if (on) ScrollTo(index, 0.25f);
      });
    }
  }
  // Comes after the loop because it finds the page by the index just assigned and lights the dot
  // just made.
  if (self->currentIndex == -1) CurrentIndex(0);
  if (TabObj* page = self->currentItem.get()) strip->anchoredPosition.x = page->position;
  HideOutOfView();
}

void UITabs::CurrentIndex(int value) {
  UITabs* self = instance_;
  if (!self) return;
  auto pageAt = [](int v) -> TabObj* {
    for (TabObj* p : ItemsList())
      if (p->index == v) return p;
    return nullptr;
  };
  if (value != self->currentIndex) {
    // Stored before the dot is switched on below: the dot's listener calls ScrollTo with this
    // index, which then returns at once as already current.
    self->currentIndex = value;
    CurentItem(pageAt(value));
  } else if (!self->currentItem) {
    CurentItem(pageAt(value));
  }
  if (UIDotsIndicator* dots = self->dotsIndicator.get()) {
    if (Toggle* dot = dots->Get(value)) {
      dot->setIsOn(true);
      if (auto* animator = dot->gameObject().getComponent<Animator>()) animator->setTrigger("Pressed");
    }
  }
}

void UITabs::CurentItem(TabObj* page) {
  UITabs* self = instance_;
  if (!self || self->currentItem.get() == page) return;
  if (TabObj* old = self->currentItem.get()) old->IsSelected(false);
  self->currentItem = page;
  if (page) page->IsSelected(true);
}

void UITabs::HideOutOfView() {
  UITabs* self = instance_;
  if (!self || !self->tabsRectTransform || !self->contentRectTransform) return;
  float x = self->tabsRectTransform->anchoredPosition.x;
  float range = self->contentRectTransform->rect().width;
  for (TabObj* page : ItemsList()) {
    // Both values are strip positions, so their difference is the page's distance from the centre.
    // With a range of 800 and the strip at -1040, the page at -200 is 840 away and is hidden. The
    // event repeats on each call while the page stays out, which during a scroll means each tween
    // update.
    float delta = std::abs(x - page->position);
    GameObject* content = page->content.get();
    if (delta > range) {
      if (content) content->setActive(false);
      page->OnOutOfScreen(delta);
    } else if (content) {
      content->setActive(true);
    }
  }
}

void UITabs::setDragging(bool on) {
  if (ScrollRect* s = scrollRect.get()) s->horizontal = on;
}

// The pointer in the pager's own units, so a swipe is measured against the page width whatever
// the canvas scale (on a half-size window a page is half as many pixels wide).
static Vec3 pointerIn(const Transform& t, Vec2 screen) { return t.inverseTransformPoint({screen.x, screen.y, 0}); }

void UITabs::onBeginDrag(PointerEventData& e) {
  isChanging = true;
  OnChanging(true);
  // A lone page has nowhere to go, so sideways dragging is switched off for it.
  setDragging(itemsList.size() > 1);
  startPosition = pointerIn(transform(), e.position);
}

void UITabs::onEndDrag(PointerEventData& e) {
  // Lowered before the scroll calls below, which ScrollTo would otherwise drop.
  isChanging = false;
  OnChanging(false);
  float diff = startPosition.x - pointerIn(transform(), e.position).x;
  // With pages 400 wide, a swipe from 300 to 50 gives 250, passes the limit of 200 and moves to
  // the next page. A swipe of exactly 200 does nothing more here.
  if (std::abs(diff) <= 0.5f * itemWidth) return;
  float elasticity = scrollRect ? scrollRect->elasticity : 0.1f;
  if (RectTransform* content = contentRectTransform.get()) {
    tween::to<Vec2>([content] { return content->anchoredPosition; }, [content](Vec2 v) { content->anchoredPosition = v; },
                    Vec2{0, 0}, elasticity * 0.5f)
        .setTarget(content);
  }
  setDragging(false);
  if (diff > 0)
    ScrollNext(elasticity);
  else
    ScrollPrev(elasticity);
}

void UITabs::ScrollNext(float timeAnimation, std::function<void()> actionOnDone) {
  ScrollTo(CurrentIndex() + 1, timeAnimation, std::move(actionOnDone));
}

void UITabs::ScrollPrev(float timeAnimation, std::function<void()> actionOnDone) {
  ScrollTo(CurrentIndex() - 1, timeAnimation, std::move(actionOnDone));
}

void UITabs::ScrollTo(int index, float timeAnimation, std::function<void()> actionOnDone) {
  if (isChanging || !instance_) return;
  int count = static_cast<int>(ItemsList().size());
  if (index == CurrentIndex() || index < 0 || index >= count) return;
  for (TabObj* page : ItemsList()) {
    if (page->index != index) continue;
    // The time scales with the pages crossed: from page 1 to page 4 at 0.25 takes 3 * 0.75 * 0.25
    // = 0.5625 seconds. The page overload takes its time as the whole duration.
    float seconds = static_cast<float>(std::abs(CurrentIndex() - index)) * 0.75f * timeAnimation;
    ScrollTo(page, seconds, std::move(actionOnDone));
    return;
  }
}

void UITabs::ScrollTo(TabObj* obj, float timeAnimation, std::function<void()> actionOnDone) {
  UITabs* self = instance_;
  // A dropped request does not run actionOnDone.
  if (isChanging || !self || !obj) return;
  RectTransform* strip = self->tabsRectTransform.get();
  if (!strip) return;
  isChanging = true;
  self->setDragging(false);
  Ref<TabObj> target = obj;
  Ref<UITabs> pager = self;
  tween::to([strip] { return strip->anchoredPosition.x; }, [strip](float x) { strip->anchoredPosition.x = x; },
            obj->position, timeAnimation)
      .setTarget(strip)
      .onUpdate([] { HideOutOfView(); })
      .onComplete([pager, target, actionOnDone] {
        if (UITabs* p = pager.get()) p->setDragging(true);
        // Lowered even if the pager is gone, because the flag is static and would block the next
        // pager. The index is updated before OnChanged, so listeners see the new page, and the
        // caller's action runs last.
        isChanging = false;
        OnChanging(false);
        if (TabObj* t = target.get()) CurrentIndex(t->index);
        OnChanged(CurrentIndex(), CurentItem());
        if (actionOnDone) actionOnDone();
      });
}
