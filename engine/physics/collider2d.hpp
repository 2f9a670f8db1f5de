#pragma once
// 2-D trigger colliders. Contacts are found along the whole path a collider moved this frame, so a
// fast weapon that crosses a fruit between two frames still touches it.
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace eng {

class Collider2D : public Component {
 public:
  enum class Shape { Circle, Box };
  Shape shape = Shape::Circle;
  float radius = 0.5f;    // circle, in local units
  Vec2 size{1, 1};        // box, in local units
  Vec2 offset{};
  bool isTrigger = true;

  // World-space shape at the current transform.
  struct Placed {
    Shape shape;
    Vec2 center;
    float radius;     // circle
    Vec2 halfExtents; // box
    float angleDeg;   // box
  };
  Placed placed() const;
  void onEnable() override;

 private:
  friend class Physics2D;
  Vec2 lastCenter_{};
  bool hasLast_ = false;
};

class Physics2D {
 public:
  // Finds this frame's contacts and raises enter and exit on every component of both objects.
  // The contact list is fixed before any callback runs.
  static void step(Scene& scene);
  static bool overlaps(const Collider2D::Placed& a, const Collider2D::Placed& b);
  static void reset();
};

}  // namespace eng
