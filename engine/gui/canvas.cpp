/*
 * Fits canvases to the screen, gathers what groups and masks above a component impose on it, and
 * turns pointer events into handler calls. Raycasting walks the canvases and their graphics in
 * reverse order and takes the first graphic that passes its tests. process() then looks upward
 * from that hit for a component with the wanted handler interface. A press is remembered in one
 * static PointerState shared by all scenes, so Down, Move and Up may arrive in different calls.
 */
#include "engine/gui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input.hpp"

namespace eng {

// Blends the two ratios as logarithms, so doubling one side and halving the other cancel out at a
// match of 0.5. Reference 1920 by 1080 on a 3840 by 1080 screen gives lw 1, lh 0 and, at 0.5, a
// factor of about 1.41.
float Canvas::scaleFactor() const {
  if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float lw = std::log2(static_cast<float>(Screen::width) / referenceResolution.x);
  float lh = std::log2(static_cast<float>(Screen::height) / referenceResolution.y);
  return std::pow(2.f, lw + (lh - lw) * matchWidthOrHeight);
}

void Canvas::fitToScreen() {
  auto* rt = rectOf(*this);
  if (!rt) return;
  float s = scaleFactor();
  rt->pivot = {0.5f, 0.5f};
  // Size is divided by the factor that localScale multiplies back, so the canvas covers the screen
  // exactly: at factor 2, a 1920 by 1080 screen gives 960 by 540 canvas units.
  rt->sizeDelta = {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
  rt->localScale = {s, s, 1};
  rt->localPosition = {Screen::width / 2.f, Screen::height / 2.f, 0};
  rt->localEulerAngles = {};
}

namespace {
// Visits enabled groups from the component's own object upward until f returns false. A group with
// ignoreParentGroups is itself applied before the walk ends; a disabled one is skipped along with
// that flag.
template <class F>
void forGroups(const Component& c, F&& f) {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>()) {
      if (!g->isActiveAndEnabled()) continue;
      if (!f(*g)) return;
      if (g->ignoreParentGroups) return;
    }
  }
}
}  // namespace

// Nested groups multiply: 0.5 inside 0.5 gives 0.25, and no group at all gives 1.
float Graphic::groupAlpha() const {
  float a = 1;
  forGroups(*this, [&](CanvasGroup& g) { a *= g.alpha; return true; });
  return a;
}
bool Graphic::groupsBlockRaycasts() const {
  bool ok = true;
  forGroups(*this, [&](CanvasGroup& g) { if (!g.blocksRaycasts) ok = false; return ok; });
  return ok;
}
bool Graphic::groupsInteractable() const {
  bool ok = true;
  forGroups(*this, [&](CanvasGroup& g) { if (!g.interactable) ok = false; return ok; });
  return ok;
}

// Keeps active root canvases, lowest sortingOrder first; the stable sort leaves ties in the order
// they were found. A canvas nested below a root is reached by graphicsOf() instead, as part of
// that root's tree.
std::vector<Canvas*> EventSystem::canvases(Scene& scene) {
  auto list = scene.findObjectsOfType<Canvas>();
  std::erase_if(list, [](Canvas* c) { return !c->isActiveAndEnabled() || c->transform().parent(); });
  std::stable_sort(list.begin(), list.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return list;
}

// Lists parents before children and siblings in order, which raycast() relies on when it reads the
// list backwards. An inactive object cuts off its whole subtree.
std::vector<Graphic*> EventSystem::graphicsOf(Canvas& canvas) {
  std::vector<Graphic*> out;
  auto visit = [&](auto& self, Transform& t) -> void {
    if (!t.gameObject().activeSelf()) return;
    for (Graphic* g : t.gameObject().getComponents<Graphic>())
      if (g->enabled()) out.push_back(g);
    for (Transform* ch : t.children()) self(self, *ch);
  };
  visit(visit, canvas.transform());
  return out;
}

// Intersects the boxes of all enabled masks at or above c. No value means no mask, while a
// zero-sized area means the masks leave nothing: x ranges 0 to 100 and 150 to 200 give width 0.
std::optional<Rect> maskedArea(const Component& c) {
  std::optional<Rect> area;
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    if (!t->isRectTransform()) continue;
    for (RectMask2D* m : t->gameObject().getComponents<RectMask2D>()) {
      if (!m->isActiveAndEnabled()) continue;
      Vec3 corners[4];
      static_cast<const RectTransform*>(t)->worldCorners(corners);
      float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
      for (const Vec3& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      if (area) {
        x0 = std::max(x0, area->x), y0 = std::max(y0, area->y);
        x1 = std::min(x1, area->x + area->width), y1 = std::min(y1, area->y + area->height);
      }
      area = Rect{x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f)};
    }
  }
  return area;
}

Graphic* EventSystem::raycast(Scene& scene, Vec2 screen) {
  auto list = canvases(scene);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto graphics = graphicsOf(**it);
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
      Graphic* gr = *g;
      // A graphic that fails a test does not stop the search, so the pointer falls through to
      // whatever lies beneath it.
      if (!gr->raycastTarget || !gr->groupsBlockRaycasts()) continue;
      if (!gr->rectTransform().containsScreenPoint(screen)) continue;
      if (auto area = maskedArea(*gr); area && !area->contains(screen)) continue;
      return gr;
    }
  }
  return nullptr;
}

namespace {
struct PointerState {
  bool pressed = false;
  PointerEventData data;
};
PointerState& state() {
  static PointerState s;
  return s;
}

// The nearest component at or above the hit that handles H.
template <class H>
Component* handlerFor(Component* from) {
  if (!from) return nullptr;
  for (Transform* t = &from->transform(); t; t = t->parent()) {
    for (Component* c : t->gameObject().getComponents<Component>())
      if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}
template <class H, class F>
void send(const Ref<Component>& target, F&& call) {
  if (Component* c = target.get(); c && c->isActiveAndEnabled())
    if (auto* h = dynamic_cast<H*>(c)) call(*h);
}
// Every active handler of H on the target's object, in component order.
template <class H, class F>
void sendAll(const Ref<Component>& target, F&& call) {
  Component* c = target.get();
  if (!c) return;
  // Collected before the first call, so handlers do not run while the component list is being
  // walked. send() checks each again, skipping one that an earlier handler disabled.
  std::vector<Ref<Component>> handlers;
  for (Component* other : c->gameObject().getComponents<Component>())
    if (dynamic_cast<H*>(other)) handlers.emplace_back(other);
  for (auto& h : handlers) send<H>(h, call);
}
}  // namespace

void EventSystem::process(Scene& scene) {
  auto& st = state();
  for (const PointerEvent& ev : Input::pointerEvents()) {
    PointerEventData& d = st.data;
    // Must precede the position update, as it needs the previous event's position.
    d.delta = ev.position - d.position;
    d.position = ev.position;
    switch (ev.type) {
      case PointerEvent::Type::Down: {
        Graphic* hit = raycast(scene, ev.position);
        st.pressed = true;
        d.pressPosition = ev.position;
        d.delta = {};
        d.dragging = false;
        d.raycastHit = hit;
        Component* press = handlerFor<IPointerDownHandler>(hit);
        // Falling back to a click handler lets an object that handles only clicks be recorded as
        // pressed, which the test on release requires.
        if (!press) press = handlerFor<IPointerClickHandler>(hit);
        d.pointerPress = press;
        d.pointerDrag = handlerFor<IDragHandler>(hit);
        sendAll<IInitializePotentialDragHandler>(d.pointerDrag, [&](auto& h) { h.onInitializePotentialDrag(d); });
        send<IPointerDownHandler>(d.pointerPress, [&](auto& h) { h.onPointerDown(d); });
        break;
      }
      case PointerEvent::Type::Move: {
        // Without a drag handler, dragging stays false, so moving the pointer does not cancel the
        // click.
        if (!st.pressed || !d.pointerDrag) break;
        // Distance is measured from the press, so slow movement adds up. The Move that crosses the
        // threshold sends both begin and drag.
        if (!d.dragging && (ev.position - d.pressPosition).length() >= kDragThreshold) {
          d.dragging = true;
          sendAll<IBeginDragHandler>(d.pointerDrag, [&](auto& h) { h.onBeginDrag(d); });
        }
        if (d.dragging) sendAll<IDragHandler>(d.pointerDrag, [&](auto& h) { h.onDrag(d); });
        break;
      }
      case PointerEvent::Type::Up: {
        if (!st.pressed) break;
        st.pressed = false;
        send<IPointerUpHandler>(d.pointerPress, [&](auto& h) { h.onPointerUp(d); });
        Graphic* hit = raycast(scene, ev.position);
        Component* click = handlerFor<IPointerClickHandler>(hit);
        // A click needs a release that resolves to the component recorded at the press, with no
        // drag in between.
        if (!d.dragging && click && Ref<Component>(click) == d.pointerPress)
          send<IPointerClickHandler>(d.pointerPress, [&](auto& h) { h.onPointerClick(d); });
        // The flag is cleared only afterwards, so the up and end-drag handlers still see dragging
        // as true.
        if (d.dragging) sendAll<IEndDragHandler>(d.pointerDrag, [&](auto& h) { h.onEndDrag(d); });
        d.dragging = false;
        d.pointerPress = nullptr;
        d.pointerDrag = nullptr;
        break;
      }
    }
  }
}

// Forgets a press in progress without sending up or end-drag; later Move and Up events are ignored
// until the next Down.
void EventSystem::reset() { state() = PointerState{}; }

}  // namespace eng
