/*
 * Moves a content rect under a viewport from pointer drags and, between drags, from a stored
 * velocity. Drag events place the content directly, while lateUpdate applies spring or glide,
 * samples the drag's velocity and raises the change event. Limits are worked out in the viewport's
 * local space by comparing the content's bounds with the view's, and offset turns that comparison
 * into the correction used by both paths.
 */
#include "engine/gui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

float& at(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float at(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring towards `target` (the Game Programming Gems 4 form).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when the smoothing time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // The result counts as having passed the target when it lies beyond it on the side away from the
  // start; it is then set to the target with no velocity left.
  if ((target - current > 0) == (out > target)) {  // never overshoot
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

}  // namespace

// Null only when no viewport is set and this object has a plain transform; the callers check for
// that.
RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return dynamic_cast<RectTransform*>(&transform());
}

ScrollRect::Bounds ScrollRect::viewBounds() const {
  RectTransform* v = view();
  if (!v) return {};
  Rect r = v->rect();
  return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::contentBounds() const {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return {};
  Vec3 corners[4];
  c->worldCorners(corners);
  Affine toView = v->worldToLocal();
  // Starts inside out, so the first corner replaces both limits.
  Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
           {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (Vec3 w : corners) {
    Vec3 p = toView.point(w);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  // Content smaller than the view counts as view-sized, placed by its pivot, so it rests at the
  // end its pivot names instead of rattling between the two.
  Bounds viewB = viewBounds();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = at(viewB.size(), axis) - at(b.size(), axis);
    if (excess <= 0) continue;
    // Example on y: a view 100 high and content 40 high with pivot 1 leave an excess of 60 and a
    // shift of 30. Content resting at 60 to 100 has its centre at 80, which becomes 50, so the
    // bounds read 0 to 100 and no correction is due.
    float shift = excess * (at(c->pivot, axis) - 0.5f);
    float centre = (at(b.min, axis) + at(b.max, axis)) / 2 - shift;
    at(b.min, axis) = centre - at(viewB.size(), axis) / 2;
    at(b.max, axis) = centre + at(viewB.size(), axis) / 2;
  }
  return b;
}

// A gap at the low end gives a negative move and one at the high end a positive move: content
// starting at 20 in a view starting at 0 yields -20. Axes that are switched off yield 0.
Vec2 ScrollRect::offset(Vec2 delta) const {
  Vec2 out{};
  if (movementType == MovementType::Unrestricted) return out;
  Bounds v = viewBounds(), c = contentBounds();
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    float min = at(c.min, axis) + at(delta, axis), max = at(c.max, axis) + at(delta, axis);
    if (min > at(v.min, axis))
      at(out, axis) = at(v.min, axis) - min;
    else if (max < at(v.max, axis))
      at(out, axis) = at(v.max, axis) - max;
  }
  return out;
}

// The result grows with the pull but stays below the view's length. In a view of 100, a pull of
// 100 shows as about 35.5. The sign follows overStretch.
float ScrollRect::rubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  float pulled = (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize;
  return overStretch < 0 ? -pulled : pulled;
}

// With a view from 0 to 100 and content from -50 to 250, 200 units are hidden and 50 of them lie
// below the view, which gives 0.25.
float ScrollRect::normalized(int axis) const {
  Bounds v = viewBounds(), c = contentBounds();
  float hidden = at(c.size(), axis) - at(v.size(), axis);
  // With nothing to scroll, dividing by the hidden length would be meaningless, so the answer is
  // one end or the other.
  if (hidden <= 0.001f) return at(v.min, axis) > at(c.min, axis) ? 1.f : 0.f;
  return (at(v.min, axis) - at(c.min, axis)) / hidden;
}

void ScrollRect::setNormalized(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  Bounds v = viewBounds(), b = contentBounds();
  float hidden = at(b.size(), axis) - at(v.size(), axis);
  // The inverse of normalized: for a view starting at 0 with 200 hidden, 0.25 puts the content's
  // lower edge at -50.
  float minWanted = at(v.min, axis) - value * hidden;
  float moved = at(c->anchoredPosition, axis) + minWanted - at(b.min, axis);
  // Moves of a hundredth of a unit or less are ignored and leave a running glide alone. A real
  // move stops the glide on both axes.
  if (std::abs(moved - at(c->anchoredPosition, axis)) > 0.01f) {
    at(c->anchoredPosition, axis) = moved;
    velocity_ = {};
  }
}

// Pointer positions are compared in the view's own space, so the canvas scale drops out of the
// drag distance.
Vec2 ScrollRect::localPointer(Vec2 screen) const {
  RectTransform* v = view();
  if (!v) return screen;
  Vec3 p = v->inverseTransformPoint({screen.x, screen.y, 0});
  return {p.x, p.y};
}

void ScrollRect::setContentPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  // A switched-off axis keeps its present position, whatever the caller worked out for it.
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  c->anchoredPosition = p;
}

void ScrollRect::onInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::onBeginDrag(PointerEventData& e) {
  if (!content) return;
  pointerStart_ = localPointer(e.position);
  contentStart_ = content->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!dragging_ || !c) return;
  // Measured from the start of the drag, not from the last event, so rounding and rubber stretch
  // do not build up.
  Vec2 position = contentStart_ + (localPointer(e.position) - pointerStart_);
  Vec2 out = offset(position - c->anchoredPosition);
  // This puts the content exactly at the end; the elastic branch then lets part of the excess back
  // in. A pull 100 past the end of a 100 view gives out = -100, and subtracting about -35.5 leaves
  // it that far beyond.
  position += out;
  if (movementType == MovementType::Elastic) {
    Vec2 size = viewBounds().size();
    if (out.x != 0) position.x -= rubberDelta(out.x, size.x);
    if (out.y != 0) position.y -= rubberDelta(out.y, size.y);
  }
  setContentPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData&) { dragging_ = false; }

// Without this, a disabled view would come back still dragging or gliding.
void ScrollRect::onDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::lateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime;
  // The velocity sample below divides by dt, so a frame without elapsed time is skipped.
  if (dt <= 0) return;
  Vec2 out = offset({});
  if (!dragging_ && (out != Vec2{} || velocity_ != Vec2{})) {
    Vec2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      float& v = at(velocity_, axis);
      // Each axis is handled alone: one may spring back while the other glides.
      if (movementType == MovementType::Elastic && at(out, axis) != 0) {
        float current = at(c->anchoredPosition, axis);
        at(position, axis) = smoothDamp(current, current + at(out, axis), v, elasticity, dt);
        if (std::abs(v) < 1) v = 0;
        // The last tenth of a unit lands at once, so a spring back ends exactly at the end.
        if (std::abs(current + at(out, axis) - at(position, axis)) < 0.1f) at(position, axis) = current + at(out, axis);
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of the frame rate: at 0.135, half
        // a second leaves about 0.37 of the velocity, and two such halves leave 0.135.
        v *= std::pow(decelerationRate, dt);
        if (std::abs(v) < 1) v = 0;
        at(position, axis) += v * dt;
      } else {
        v = 0;
      }
    }
    // The correction is taken for the position about to be set, so clamped content is not shown
    // past its end for a frame.
    if (movementType == MovementType::Clamped) position += offset(position - c->anchoredPosition);
    setContentPosition(position);
  }
  if (dragging_ && inertia) {
    Vec2 now = (c->anchoredPosition - previousPosition_) / dt;
    // Blends towards the latest speed, by a fifth in a frame of 0.02 s, so one uneven frame does
    // not decide the glide. This must run before previousPosition_ is updated below.
    velocity_ = velocity_ + (now - velocity_) * std::min(1.f, dt * 10);
  }
  // The first pass with content also raises the event, so listeners receive a starting value.
  if (!seen_ || c->anchoredPosition != previousPosition_) {
    seen_ = true;
    previousPosition_ = c->anchoredPosition;
    onValueChanged.invoke(normalizedPosition());
  }
}

}  // namespace eng
