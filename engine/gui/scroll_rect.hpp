#pragma once
// A scroll view: the pointer drags a content rect inside a viewport rect, along the axes whose
// switches are on. When the drag ends the content glides on with the drag's velocity, slowing by
// `decelerationRate` per second (inertia); with the Elastic movement type, content dragged past an
// end stretches like rubber and springs back over about `elasticity` seconds, and Clamped stops at
// the ends. The normalised position (0 at the left or bottom end, 1 at the right or top) is raised
// through `onValueChanged` whenever the content moved in a frame.
//
// Content and viewport are measured in the viewport's own units; the content is expected to be a
// child of the viewport without rotation. All motion uses unscaled time, so a paused game still
// scrolls. The drag handlers on the same object (carousels) hear the same begin and end.
#include "engine/core/event.hpp"
#include "engine/core/time.hpp"
#include "engine/gui/canvas.hpp"

namespace eng {

class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's own rect
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;         // seconds, roughly, for the spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // the velocity left after one second of gliding
  SceneEvent<Vec2> onValueChanged;  // the normalised position, after the content moved

  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  void stopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  Vec2 normalizedPosition() const { return {normalized(0), normalized(1)}; }
  void setNormalizedPosition(Vec2 p) {
    setNormalized(p.x, 0);
    setNormalized(p.y, 1);
  }
  float horizontalNormalizedPosition() const { return normalized(0); }
  float verticalNormalizedPosition() const { return normalized(1); }
  void setHorizontalNormalizedPosition(float v) { setNormalized(v, 0); }
  void setVerticalNormalizedPosition(float v) { setNormalized(v, 1); }

  void onInitializePotentialDrag(PointerEventData&) override;
  void onBeginDrag(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onEndDrag(PointerEventData& e) override;
  void lateUpdate() override;
  void onDisable() override;

  // How far an over-stretched content is drawn, for `overStretch` beyond an end of a view `viewSize` long.
  static float rubberDelta(float overStretch, float viewSize);

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  RectTransform* view() const;
  Bounds viewBounds() const;
  Bounds contentBounds() const;
  // The move that would bring the content (shifted by `delta`) back inside the view.
  Vec2 offset(Vec2 delta) const;
  float normalized(int axis) const;
  void setNormalized(float value, int axis);
  Vec2 localPointer(Vec2 screen) const;
  void setContentPosition(Vec2 p);

  Vec2 velocity_{};
  bool dragging_ = false;
  Vec2 pointerStart_{};
  Vec2 contentStart_{};
  Vec2 previousPosition_{};
  bool seen_ = false;
};

}  // namespace eng
