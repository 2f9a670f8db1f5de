#pragma once
// Things drawn in the world by the camera: sprites, flat shapes, world text and trails.
// Each draws in its object's x-y plane with the object's world transform. The scene renderer
// orders them by sortingOrder, then z (higher z further back), then creation.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/draw/draw_context.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/gui/widgets.hpp"

namespace eng {

// Where an anchor sits on a box: x 0 left to 1 right, y 0 top to 1 bottom.
inline Vec2 anchorFractions(TextAnchor a) {
  int i = static_cast<int>(a);
  return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

class WorldRenderer : public Component {
 public:
  int sortingOrder = 0;
  virtual void draw(DrawContext& ctx) = 0;
};

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center;
  Vec3 size;
  Vec3 min() const { return center - size / 2; }
  Vec3 max() const { return center + size / 2; }
  bool contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
};

class SpriteRenderer : public WorldRenderer {
 public:
  // Sliced stretches the middle of a bordered sprite to `size`; Tiled repeats the whole sprite
  // over `size` from the lower-left corner, cutting the last tiles.
  enum class DrawMode { Simple, Sliced, Tiled };
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  DrawMode drawMode = DrawMode::Simple;
  Vec2 size{1, 1};  // local units; used when sliced or tiled

  // The drawn rect's size in local units.
  Vec2 localSize() const;
  // World box around the drawn quad; empty without a sprite.
  Bounds bounds() const;
  void draw(DrawContext& ctx) override;
};

// A filled convex polygon or circle in local units: procedural playfield art.
class ShapeRenderer : public WorldRenderer {
 public:
  enum class Kind { Polygon, Circle };
  Kind kind = Kind::Circle;
  std::vector<Vec2> points;  // polygon, convex, either winding
  float radius = 0.5f;       // circle, about the local origin
  int segments = 48;
  Color color = Color::white();

  void setCircle(float r) { kind = Kind::Circle; radius = r; }
  void setPolygon(std::vector<Vec2> pts) { kind = Kind::Polygon; points = std::move(pts); }
  // A rect centred on the local origin.
  void setRect(Vec2 size);
  void draw(DrawContext& ctx) override;
};

// Text in the world. Rich-text tags as on the interface; <size=N> there is N percent of
// characterSize.
class TextMesh : public WorldRenderer {
 public:
  enum class Alignment { Left, Center, Right };
  std::string text;
  float characterSize = 0.5f;  // world units per em of the base size
  Color color = Color::white();
  TextAnchor anchor = TextAnchor::MiddleCenter;  // where the object's origin sits on the block
  Alignment alignment = Alignment::Center;       // of lines within the block
  bool bold = false;
  bool richText = true;
  float lineSpacing = 1;

  void draw(DrawContext& ctx) override;
};

// Leaves a ribbon along the world positions its object had over the last `time` game seconds.
// Width and colour run from start (at the object) to end (the oldest point).
class TrailRenderer : public WorldRenderer {
 public:
  float time = 0.5f;
  float startWidth = 0.2f;
  float endWidth = 0;
  Color startColor = Color::white();
  Color endColor = Color::white().withAlpha(0);
  float minVertexDistance = 0.02f;
  bool emitting = true;

  void clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vec3 getPosition(int i) const { return points_.at(static_cast<size_t>(i)).position; }
  // Records the object's position if it moved far enough, and drops points older than `time`.
  void advance(double now);
  void draw(DrawContext& ctx) override;

 private:
  struct Point {
    Vec3 position;
    double time;
  };
  std::deque<Point> points_;
};

}  // namespace eng
