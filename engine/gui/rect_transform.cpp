/*
 * Turns anchors, pivot, size and offset into a rect and a position inside the parent's rect.
 * Nothing is cached: each query walks up the chain of rect parents, so a change to an ancestor
 * shows at once.
 */
#include "engine/gui/rect_transform.hpp"

namespace eng {

const RectTransform* RectTransform::parentRect() const {
  return parent() && parent()->isRectTransform() ? static_cast<const RectTransform*>(parent()) : nullptr;
}

// With a parent 200 wide, anchors 0 to 1 and a sizeDelta of -20 the width is 180, and a pivot of
// 0.5 puts x at -90.
Rect RectTransform::rect() const {
  Vec2 size = sizeDelta;
  if (const RectTransform* p = parentRect()) {
    Vec2 ps = p->rect().size();
    size = Vec2{ps.x * (anchorMax.x - anchorMin.x), ps.y * (anchorMax.y - anchorMin.y)} + sizeDelta;
  }
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The inverse of rect: the share the anchors already give is taken off, so 150 wanted under a
// fully stretched 200 gives a sizeDelta of -50.
void RectTransform::setSize(Vec2 s) {
  Vec2 parentPart{};
  if (const RectTransform* p = parentRect()) {
    Vec2 ps = p->rect().size();
    parentPart = {ps.x * (anchorMax.x - anchorMin.x), ps.y * (anchorMax.y - anchorMin.y)};
  }
  sizeDelta = s - parentPart;
}

Vec2 RectTransform::anchorReference() const {
  const RectTransform* p = parentRect();
  if (!p) return {};
  Rect pr = p->rect();
  Vec2 amin{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
  Vec2 amax{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
  return amin + Vec2{(amax.x - amin.x) * pivot.x, (amax.y - amin.y) * pivot.y};
}

// Under a rect parent only z is read from localPosition; x and y come from the anchors.
Vec3 RectTransform::effectiveLocalPosition() const {
  if (!parentRect()) return localPosition;
  Vec2 p = anchorReference() + anchoredPosition;
  return {p.x, p.y, localPosition.z};
}

void RectTransform::setEffectiveLocalPosition(Vec3 p) {
  if (!parentRect()) {
    localPosition = p;
    return;
  }
  anchoredPosition = p.xy() - anchorReference();
  localPosition.z = p.z;
}

void RectTransform::worldCorners(Vec3 out[4]) const {
  Rect r = rect();
  Affine m = localToWorld();
  out[0] = m.point({r.x, r.y, 0});
  out[1] = m.point({r.x, r.y + r.height, 0});
  out[2] = m.point({r.x + r.width, r.y + r.height, 0});
  out[3] = m.point({r.x + r.width, r.y, 0});
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
  Vec3 local = worldToLocal().point({screen.x, screen.y, 0});
  return rect().contains(local.xy());
}

GameObject& createUI(Scene& scene, std::string name, Transform* parent) {
  return scene.createWith(std::make_unique<RectTransform>(), std::move(name), parent);
}

}  // namespace eng
