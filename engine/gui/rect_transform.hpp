#pragma once
// Interface layout: a rect placed by anchors in its parent's rect, as interface designers expect.
// Positions are measured in canvas units; the canvas maps them to screen pixels.
#include "engine/core/scene.hpp"

namespace eng {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  Vec2 size() const { return {width, height}; }
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Transform {
 public:
  RectTransform() { isRect_ = true; }

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  // Stretch to fill the parent, with no margins.
  void stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {};
  }
  void setAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }

  // This rect in its own local space (pivot at the origin).
  Rect rect() const;
  Vec2 size() const { return rect().size(); }
  void setSize(Vec2 s);
  // Corners in world (screen pixel) space: lower-left, upper-left, upper-right, lower-right.
  void worldCorners(Vec3 out[4]) const;
  bool containsScreenPoint(Vec2 screen) const;

  Vec3 effectiveLocalPosition() const override;
  void setEffectiveLocalPosition(Vec3 p) override;

 private:
  const RectTransform* parentRect() const;
  Vec2 anchorReference() const;
};

// Makes an interface object (one with a rect transform).
GameObject& createUI(Scene& scene, std::string name, Transform* parent);
inline RectTransform& rectOf(GameObject& go) { return static_cast<RectTransform&>(go.transform()); }
inline RectTransform* rectOf(Component& c) { return dynamic_cast<RectTransform*>(&c.transform()); }

}  // namespace eng
