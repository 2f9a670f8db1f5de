/*
 * Draws antialiased vector shapes into RGBA images through signed distance fields, negative inside
 * and positive outside. Shape factories and operators build a tree of immutable nodes, each with a
 * bounding box. The drawing calls pair a shape with a Profile that turns distance into coverage;
 * rasterise samples the field by blocks and hands rows of coverage to a blender or a mask. Path
 * flattens curves into polygon contours and Paint supplies colours. The image effects at the end
 * work on pixels directly, with colour not premultiplied by alpha.
 */
#include "engine/procedural/raster.hpp"

#include <cmath>
#include <limits>

namespace eng {

namespace {

// Stands for infinity in boxes and distances. It is small enough that a box coordinate of this
// size, with a modest margin added, still fits an int in rasterise.
constexpr float kFar = 1e9f;
constexpr Box kEverywhere{-kFar, -kFar, kFar, kFar};

inline float len(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline Vec2 absv(Vec2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
inline Vec2 maxv(Vec2 v, float m) { return {std::max(v.x, m), std::max(v.y, m)}; }

// Rotations by (cos, sin); the inverse turns a point into a shape's own frame.
inline Vec2 rotInv(Vec2 v, float c, float s) { return {v.x * c + v.y * s, -v.x * s + v.y * c}; }

Box unite(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
// Boxes that do not overlap give an inverted box (x1 < x0), which rasterise takes as nothing to
// draw.
Box intersect(Box a, Box b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
Box inflate(Box b, float by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }
Box around(Vec2 c, Vec2 half) { return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y}; }

}  // namespace

// One node of the shape tree: a leaf with its own geometry, or an operation on l and perhaps r.
// The fields are shared between kinds, so their meaning depends on `kind`. A node is filled in by
// its factory and then only read, which lets several shapes share a subtree.
struct Shape::Node {
  enum class Kind : uint8_t {
    Circle, Ellipse, Rect, Capsule, Tapered, Polygon, Arc, HalfPlane,
    Union, Intersect, Subtract, Smooth, Grow, Outline, Move
  };
  struct Edge {
    Vec2 a, e;  // start and direction (end - start)
    // One over the squared length, or 0 for an edge of no length; the projection then stays at 0
    // and the distance is taken to its start point.
    float invLen2;
    Box box;
  };

  Kind kind = Kind::Circle;
  // Centre or start point, end point or unit normal, and radii or half size. A Move keeps its
  // offset in a; an Arc keeps a sine and cosine in size.
  Vec2 a, b, size;
  // Radii for the round kinds, with r0 also the corner radius of a Rect, the blend width of a
  // Smooth, the growth of a Grow and half the line width of an Outline.
  float r0 = 0, r1 = 0;
  float c = 1, s = 0;  // rotation of the shape's frame
  bool evenOdd = false;
  std::vector<Edge> edges;
  // Polygon edges by horizontal band: band k holds every edge whose rows meet
  // [bandTop + k * bandHeight, bandTop + (k + 1) * bandHeight).
  float bandTop = 0, bandHeight = 1;
  // Band k's edges are bandEdges[bandStart[k]] up to, not including, bandEdges[bandStart[k + 1]],
  // so bandStart has one entry more than there are bands.
  std::vector<uint32_t> bandStart, bandEdges;
  // The operands are shared, not copied; r stays null for Grow, Outline and Move.
  std::shared_ptr<const Node> l, r;
  // Must contain the whole shape, since distance answers from it alone for far points and
  // rasterise never looks outside it. It may be larger than needed.
  Box box;

  // Few edges: banding costs more than it saves.
  float smallPolygon(Vec2 p) const {
    float best = std::numeric_limits<float>::max();
    int winding = 0;
    for (const Edge& e : edges) {
      Vec2 w = p - e.a;
      float by = e.a.y + e.e.y;
      // An edge counts only when the row lies in the half-open range from its upper to its lower
      // end. With edges spanning y 0 to 10 and 10 to 20, row 10 meets the second alone, so a
      // shared corner is not counted twice.
      if (e.a.y <= p.y) {
        if (by > p.y && cross(e.e, w) > 0) ++winding;
      } else if (by <= p.y && cross(e.e, w) < 0) {
        --winding;
      }
      float t = std::clamp(w.dot(e.e) * e.invLen2, 0.f, 1.f);
      Vec2 bv = w - e.e * t;
      best = std::min(best, bv.dot(bv));
    }
    // Two overlapping contours in the same direction wind to 2: filled under the non-zero rule, a
    // hole under even-odd.
    bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
    float d = std::sqrt(best);
    return inside ? -d : d;
  }

  // Exact where |d| <= bound; further away only the sign is exact and |d| stays above bound,
  // which lets far parts (polygon edges, pieces of a union) be skipped without a wrong sign.
  float distance(Vec2 p, float bound) const {
    // Cheap leaves are quicker to evaluate than to cull.
    if (kind != Kind::Circle && kind != Kind::HalfPlane && box.x0 > -kFar * 0.5f) {
      // The larger gap along one axis never exceeds the true distance to the box, so it is a valid
      // answer above the bound. With the box starting at x 100, a point at x 60 and a bound of 10,
      // the answer is 40 and the node's children are not visited.
      float bx = std::max(std::max(box.x0 - p.x, p.x - box.x1), 0.f);
      float by = std::max(std::max(box.y0 - p.y, p.y - box.y1), 0.f);
      if (bx > bound || by > bound) return std::max(bx, by);
    }
    switch (kind) {
      case Kind::Circle:
        return len(p - a) - r0;
      case Kind::Ellipse: {
        // A first-order estimate: exact on the axes and at the edge, low elsewhere (never high
        // enough to mislead the tile test below).
        Vec2 q = rotInv(p - a, c, s);
        // On an axis this is exact: radii 10 and 5 with a point 20 along the first give k0 = 2, k1
        // = 0.2 and 2 * 1 / 0.2 = 10.
        float k0 = len({q.x / size.x, q.y / size.y});
        float k1 = len({q.x / (size.x * size.x), q.y / (size.y * size.y)});
        // At the centre both terms vanish and the division would fail; the nearest edge there is
        // the smaller radius away.
        if (k1 <= 1e-12f) return -std::min(size.x, size.y);
        return k0 * (k0 - 1) / k1;
      }
      case Kind::Rect: {
        // The offset is measured from the rectangle shrunk by the corner radius. For half size 10
        // x 5, radius 2 and a point at (14, 0), q is (6, -3), and 6 + 0 - 2 gives 4. Inside, the
        // second term supplies the negative depth.
        Vec2 q = absv(rotInv(p - a, c, s)) - size + Vec2{r0, r0};
        return len(maxv(q, 0)) + std::min(std::max(q.x, q.y), 0.f) - r0;
      }
      case Kind::Capsule: {
        Vec2 pa = p - a, ba = b - a;
        float d2 = ba.dot(ba);
        // When both ends coincide the projection is fixed at 0 and the capsule behaves as a disc.
        float h = d2 > 0 ? std::clamp(pa.dot(ba) / d2, 0.f, 1.f) : 0.f;
        return len(pa - ba * h) - r0;
      }
      case Kind::Tapered: {
        Vec2 pa = p - a, ba = b - a;
        float h = ba.dot(ba);
        // q holds the offsets across and along the axis, scaled so that the far end lies at q.y =
        // 1. The division is sound because taperedCapsule turns coinciding ends into a circle.
        Vec2 q = Vec2{pa.dot({ba.y, -ba.x}), pa.dot(ba)} / h;
        q.x = std::fabs(q.x);
        float bd = r0 - r1;
        Vec2 cc{std::sqrt(std::max(h - bd * bd, 0.f)), bd};
        // k tells which part is nearest: below 0 the disc at a, above cc.x the disc at b,
        // otherwise the slanted side. For ends (0, 0) and (10, 0), both radii 2 and the point (5,
        // 6), q is (0.6, 0.5), cc is (10, 0), k is 5 and m is 6, so the distance is 4.
        float k = cross(cc, q), m = cc.dot(q), n = q.dot(q);
        if (k < 0) return std::sqrt(h * n) - r0;
        if (k > cc.x) return std::sqrt(h * (n + 1 - 2 * q.y)) - r1;
        return m - r0;
      }
      case Kind::Polygon: {
        // Winding needs only the edges crossing this row, all in the pixel's own band; the
        // distance needs only the bands within reach.
        if (edges.size() <= 12) return smallPolygon(p);
        const int bands = static_cast<int>(bandStart.size()) - 1;
        // Rows above or below the polygon are clamped to the end bands, where the crossing test
        // then finds no edge.
        auto band = [&](float y) { return std::clamp(static_cast<int>(std::floor((y - bandTop) / bandHeight)), 0, bands - 1); };
        int winding = 0;
        const int own = band(p.y);
        for (uint32_t i = bandStart[own]; i < bandStart[own + 1]; ++i) {
          const Edge& e = edges[bandEdges[i]];
          float by = e.a.y + e.e.y;
          Vec2 w = p - e.a;
          if (e.a.y <= p.y) {
            if (by > p.y && cross(e.e, w) > 0) ++winding;
          } else if (by <= p.y && cross(e.e, w) < 0) {
            --winding;
          }
        }
        float best = std::numeric_limits<float>::max();
        auto near = [&](const Edge& e) {
          // Skips an edge whose box lies beyond the bound along either axis, before the costlier
          // projection.
          if (e.box.x0 - p.x > bound || p.x - e.box.x1 > bound || e.box.y0 - p.y > bound || p.y - e.box.y1 > bound) return;
          Vec2 w = p - e.a;
          float t = std::clamp(w.dot(e.e) * e.invLen2, 0.f, 1.f);
          Vec2 bv = w - e.e * t;
          best = std::min(best, bv.dot(bv));
        };
        const int first = band(p.y - bound), last = band(p.y + bound);
        // A long edge is listed in every band it spans, so a wide reach would visit it repeatedly;
        // the plain list visits each edge once.
        if (last - first >= bands / 2) {
          for (const Edge& e : edges) near(e);
        } else {
          for (uint32_t i = bandStart[first]; i < bandStart[last + 1]; ++i) near(edges[bandEdges[i]]);
        }
        bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
        // No edge within reach leaves only the sign known, so any size above the bound will do.
        float d = best == std::numeric_limits<float>::max() ? bound + 1 : std::sqrt(best);
        return inside ? -d : d;
      }
      case Kind::Arc: {
        // Frame with the arc's middle along +x; size holds (sin, cos) of half the aperture.
        Vec2 q = rotInv(p - a, c, s);
        float u = std::fabs(q.y), v = q.x;
        // u is folded to one side of the middle line. The comparison asks whether the point's
        // angle exceeds half the aperture: if so the nearest place is the arc's end point, which
        // makes the ends round, otherwise the ring itself. For a half circle the sine is 1 and the
        // cosine 0, so the end is used exactly when v < 0.
        float d = size.y * u > size.x * v ? len(Vec2{u, v} - Vec2{size.x, size.y} * r0)
                                          : std::fabs(len(q) - r0);
        return d - r1;
      }
      case Kind::HalfPlane:
        // b has unit length, so the dot product is a true distance, positive on the outward side.
        return (p - a).dot(b);
      case Kind::Union:
        return std::min(l->distance(p, bound), r->distance(p, bound));
      case Kind::Intersect:
        return std::max(l->distance(p, bound), r->distance(p, bound));
      case Kind::Subtract:
        // Negating the second field swaps its inside and outside. A point 5 deep in l and 2 deep
        // in r gives max(-5, 2) = 2, outside the result.
        return std::max(l->distance(p, bound), -r->distance(p, bound));
      case Kind::Smooth: {
        // The children need r0 more reach, as the blend depends on both fields until they differ
        // by r0. Where they are equal the dip is largest, r0 / 4: with r0 = 8 and both at 3, the
        // result is 1.
        float da = l->distance(p, bound + r0), db = r->distance(p, bound + r0);
        float h = std::max(r0 - std::fabs(da - db), 0.f) / r0;
        return std::min(da, db) - h * h * r0 * 0.25f;
      }
      case Kind::Grow:
        // Subtracting shifts the field, so the child must be exact further out: growth of 5 with a
        // bound of 10 asks the child for 15.
        return l->distance(p, bound + std::fabs(r0)) - r0;
      case Kind::Outline:
        // The absolute value makes the old edge the middle of a band. For a line width of 4, a
        // point 3 inside gives 3 - 2 = 1, outside the line.
        return std::fabs(l->distance(p, bound + r0)) - r0;
      case Kind::Move:
        return l->distance(p - a, bound);
    }
    return kFar;
  }
};

namespace {

using Node = Shape::Node;
using Kind = Node::Kind;

std::shared_ptr<Node> make(Kind k) {
  auto n = std::make_shared<Node>();
  n->kind = k;
  return n;
}

// Stores the rotation once, so that sampling the field needs no trigonometry.
void setAngle(Node& n, float deg) {
  n.c = std::cos(deg * kDeg2Rad);
  n.s = std::sin(deg * kDeg2Rad);
}

}  // namespace

Shape Shape::circle(Vec2 centre, float radius) {
  auto n = make(Kind::Circle);
  n->a = centre;
  n->r0 = radius;
  n->box = around(centre, {radius, radius});
  return Shape(n);
}

Shape Shape::ellipse(Vec2 centre, Vec2 radii, float angleDeg) {
  auto n = make(Kind::Ellipse);
  n->a = centre;
  // A floor on the radii, because the field divides by them and by their squares.
  n->size = {std::max(radii.x, 1e-3f), std::max(radii.y, 1e-3f)};
  setAngle(*n, angleDeg);
  // Half extents of the turned ellipse: radii 10 and 5 at 90 degrees give (5, 10).
  Vec2 half{std::hypot(n->size.x * n->c, n->size.y * n->s), std::hypot(n->size.x * n->s, n->size.y * n->c)};
  n->box = around(centre, half);
  return Shape(n);
}

Shape Shape::rect(Vec2 centre, Vec2 halfSize, float cornerRadius, float angleDeg) {
  auto n = make(Kind::Rect);
  n->a = centre;
  n->size = maxv(halfSize, 0);
  // A corner cannot exceed the shorter half side; a larger request gives a pill shape and keeps
  // the inner rectangle from turning negative.
  n->r0 = std::clamp(cornerRadius, 0.f, std::min(n->size.x, n->size.y));
  setAngle(*n, angleDeg);
  float ac = std::fabs(n->c), as = std::fabs(n->s);
  n->box = around(centre, {n->size.x * ac + n->size.y * as, n->size.x * as + n->size.y * ac});
  return Shape(n);
}

Shape Shape::capsule(Vec2 a, Vec2 b, float radius) {
  auto n = make(Kind::Capsule);
  n->a = a;
  n->b = b;
  n->r0 = radius;
  n->box = inflate(Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, radius);
  return Shape(n);
}

Shape Shape::taperedCapsule(Vec2 a, Vec2 b, float radiusA, float radiusB) {
  // The exact field needs the ends further apart than their radii differ; a disc covers the rest.
  float d = len(b - a);
  // Radii 10 and 3 with ends 5 apart give the circle of 10 at a, since 5 is less than their
  // difference of 7.
  if (d <= std::fabs(radiusA - radiusB) + 1e-3f) return radiusA >= radiusB ? circle(a, radiusA) : circle(b, radiusB);
  auto n = make(Kind::Tapered);
  n->a = a;
  n->b = b;
  n->r0 = radiusA;
  n->r1 = radiusB;
  n->box = unite(around(a, {radiusA, radiusA}), around(b, {radiusB, radiusB}));
  return Shape(n);
}

Shape Shape::polygon(std::vector<Vec2> points, FillRule rule) {
  std::vector<std::vector<Vec2>> contours;
  contours.push_back(std::move(points));
  return polygon(std::move(contours), rule);
}

// Builds the edge list and its band index. Each contour closes itself from the last point back to
// the first, those with fewer than three points are skipped, and if none remain the result is the
// empty shape.
Shape Shape::polygon(std::vector<std::vector<Vec2>> contours, FillRule rule) {
  auto n = make(Kind::Polygon);
  n->evenOdd = rule == FillRule::EvenOdd;
  // Starts inverted so that the first point sets all four sides.
  Box box{kFar, kFar, -kFar, -kFar};
  for (const auto& pts : contours) {
    if (pts.size() < 3) continue;
    for (size_t i = 0; i < pts.size(); ++i) {
      Vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
      Vec2 e = q - p;
      float l2 = e.dot(e);
      Box eb{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
      n->edges.push_back({p, e, l2 > 0 ? 1.f / l2 : 0.f, eb});
      box = unite(box, {p.x, p.y, p.x, p.y});
    }
  }
  if (n->edges.empty()) return Shape();
  n->box = box;
  const float height = std::max(box.y1 - box.y0, 1.f);
  // Bands are about 6 pixels high: a height of 120 gives 20 of them. The cap of 256 limits the
  // index for very tall shapes.
  const int bands = std::clamp(static_cast<int>(height / 6), 1, 256);
  n->bandTop = box.y0;
  // Slightly stretched so that the bottom row falls inside the last band and not just past it.
  n->bandHeight = height / bands * 1.0001f;
  std::vector<std::vector<uint32_t>> lists(static_cast<size_t>(bands));
  for (uint32_t i = 0; i < n->edges.size(); ++i) {
    const Box& eb = n->edges[i].box;
    // These bands must be worked out with the same formula as in distance, or a lookup could miss
    // an edge that crosses its row.
    int k0 = std::clamp(static_cast<int>(std::floor((eb.y0 - n->bandTop) / n->bandHeight)), 0, bands - 1);
    int k1 = std::clamp(static_cast<int>(std::floor((eb.y1 - n->bandTop) / n->bandHeight)), 0, bands - 1);
    for (int k = k0; k <= k1; ++k) lists[k].push_back(i);
  }
  // Flattens the lists into one array with running offsets: lists of 2, 0 and 3 edges give the
  // starts 0, 2, 2, 5.
  n->bandStart.push_back(0);
  for (const auto& l : lists) {
    n->bandEdges.insert(n->bandEdges.end(), l.begin(), l.end());
    n->bandStart.push_back(static_cast<uint32_t>(n->bandEdges.size()));
  }
  return Shape(n);
}

Shape Shape::arc(Vec2 centre, float radius, float thickness, float fromDeg, float toDeg) {
  auto n = make(Kind::Arc);
  // An end before the start gives a span of 0, which leaves a round dot; anything past a full turn
  // is cut to 360.
  float span = std::clamp(toDeg - fromDeg, 0.f, 360.f);
  float half = span * 0.5f * kDeg2Rad;
  n->a = centre;
  n->r0 = radius;
  n->r1 = thickness * 0.5f;
  n->size = {std::sin(half), std::cos(half)};
  setAngle(*n, fromDeg + span * 0.5f);
  float ext = radius + n->r1;
  // The box covers the full ring whatever the aperture, which is larger than a short arc needs.
  n->box = around(centre, {ext, ext});
  return Shape(n);
}

Shape Shape::halfPlane(Vec2 point, Vec2 outward) {
  auto n = make(Kind::HalfPlane);
  float l = len(outward);
  n->a = point;
  // A zero normal falls back to +x, so b keeps unit length.
  n->b = l > 0 ? outward / l : Vec2{1, 0};
  n->box = kEverywhere;
  return Shape(n);
}

Shape Shape::star(Vec2 centre, int points, float outer, float inner, float angleDeg) {
  points = std::max(points, 2);
  std::vector<Vec2> pts;
  pts.reserve(static_cast<size_t>(points) * 2);
  for (int i = 0; i < points * 2; ++i) {
    // Outer and inner corners alternate at equal steps, the first outer one at angleDeg: 5 points
    // make 10 corners 36 degrees apart.
    float ang = (angleDeg + i * 180.f / points) * kDeg2Rad;
    float rad = (i % 2 == 0) ? outer : inner;
    pts.push_back(centre + Vec2{std::cos(ang), std::sin(ang)} * rad);
  }
  return polygon(std::move(pts));
}

// An empty shape has no node, so it is handled here before any operand is dereferenced; the union
// with it is the other shape.
Shape Shape::operator|(const Shape& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  auto n = make(Kind::Union);
  n->l = node_;
  n->r = o.node_;
  n->box = unite(node_->box, o.node_->box);
  return Shape(n);
}

Shape Shape::operator&(const Shape& o) const {
  if (empty() || o.empty()) return Shape();
  auto n = make(Kind::Intersect);
  n->l = node_;
  n->r = o.node_;
  n->box = intersect(node_->box, o.node_->box);
  return Shape(n);
}

Shape Shape::operator-(const Shape& o) const {
  if (empty() || o.empty()) return *this;
  auto n = make(Kind::Subtract);
  n->l = node_;
  n->r = o.node_;
  // Cutting away never enlarges a shape, so the first operand's box still holds.
  n->box = node_->box;
  return Shape(n);
}

Shape Shape::smoothUnion(const Shape& o, float k) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  // The field divides by k, so a width of 0 or less becomes a plain union.
  if (k <= 0) return *this | o;
  auto n = make(Kind::Smooth);
  n->l = node_;
  n->r = o.node_;
  n->r0 = k;
  // The blend bulges outward by at most a quarter of k.
  n->box = inflate(unite(node_->box, o.node_->box), k * 0.25f);
  return Shape(n);
}

Shape Shape::grown(float by) const {
  if (empty()) return *this;
  auto n = make(Kind::Grow);
  n->l = node_;
  n->r0 = by;
  // A negative amount shrinks the shape but keeps the old box, which still contains it.
  n->box = inflate(node_->box, std::max(by, 0.f));
  return Shape(n);
}

Shape Shape::outline(float width) const {
  if (empty()) return *this;
  auto n = make(Kind::Outline);
  n->l = node_;
  n->r0 = width * 0.5f;
  n->box = inflate(node_->box, n->r0);
  return Shape(n);
}

Shape Shape::translated(Vec2 by) const {
  if (empty()) return *this;
  auto n = make(Kind::Move);
  n->l = node_;
  n->a = by;
  Box b = node_->box;
  n->box = {b.x0 + by.x, b.y0 + by.y, b.x1 + by.x, b.y1 + by.y};
  return Shape(n);
}

// With the bound at kFar nothing in normal range is skipped, so this is the slower, full
// evaluation.
float Shape::distance(Vec2 p) const { return node_ ? node_->distance(p, kFar) : kFar; }
float Shape::distance(Vec2 p, float bound) const { return node_ ? node_->distance(p, bound) : kFar; }
Box Shape::bounds() const { return node_ ? node_->box : Box{}; }

// ---- paths

Vec2 Path::last() const {
  // With no point yet the answer is (0, 0), so a curve begun without moveTo bends from the origin,
  // though the origin is not added as a corner.
  return contours_.empty() || contours_.back().empty() ? Vec2{} : contours_.back().back();
}

Path& Path::moveTo(Vec2 p) {
  contours_.push_back({p});
  return *this;
}

Path& Path::lineTo(Vec2 p) {
  // Without a moveTo the first contour opens here, with p as its starting corner.
  if (contours_.empty()) contours_.emplace_back();
  contours_.back().push_back(p);
  return *this;
}

// Curves are cut into as few chords as keep within a fifth of a pixel of the curve: the chord
// of a parameter step h strays at most h^2 / 8 times the largest second derivative.
constexpr float kFlatness = 0.2f;

Path& Path::quadTo(Vec2 c, Vec2 p) {
  Vec2 p0 = last();
  float dd = len(p0 - c * 2 + p);
  // A quadratic's second derivative is constantly 2 * dd, which the rule above turns into this
  // count: dd = 80 gives sqrt(80 / 0.8) = 10 chords.
  int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(dd / (4 * kFlatness)))), 2, 64);
  for (int i = 1; i <= n; ++i) {
    float t = static_cast<float>(i) / n, u = 1 - t;
    lineTo(p0 * (u * u) + c * (2 * u * t) + p * (t * t));
  }
  return *this;
}

Path& Path::cubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
  Vec2 p0 = last();
  // A cubic's second derivative is at most 6 times the larger of these two, so dd = 60 gives
  // sqrt(360 / 1.6) = 15 chords.
  float dd = std::max(len(p0 - c1 * 2 + c2), len(c1 - c2 * 2 + p));
  int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(6 * dd / (8 * kFlatness)))), 3, 96);
  for (int i = 1; i <= n; ++i) {
    float t = static_cast<float>(i) / n, u = 1 - t;
    lineTo(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p * (t * t * t));
  }
  return *this;
}

// ---- paints

namespace {

Color lerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

Paint Paint::linear(Vec2 from, Vec2 to, Color a, Color b) { return linear(from, to, {{0, a}, {1, b}}); }

Paint Paint::linear(Vec2 from, Vec2 to, std::initializer_list<ColorStop> stops) {
  Paint p;
  p.kind_ = Kind::Linear;
  Vec2 axis = to - from;
  float l2 = axis.dot(axis);
  p.origin_ = from;
  // Dividing by the squared length makes the dot product with (p - from) run from 0 at `from` to 1
  // at `to`. Equal points give a zero axis in place of a division by zero.
  p.axis_ = l2 > 0 ? axis / l2 : Vec2{};
  // Stops are kept in the order given, and those beyond the fixed array are dropped.
  for (const ColorStop& s : stops)
    if (p.count_ < static_cast<int>(p.stops_.size())) p.stops_[p.count_++] = s;
  if (p.count_ == 0) p.kind_ = Kind::Solid;
  return p;
}

Paint Paint::radial(Vec2 centre, Vec2 radii, Color inner, Color outer) {
  return radial(centre, radii, {{0, inner}, {1, outer}});
}

Paint Paint::radial(Vec2 centre, Vec2 radii, std::initializer_list<ColorStop> stops) {
  Paint p;
  p.kind_ = Kind::Radial;
  p.origin_ = centre;
  // Stored inverted, with 0 for a radius that is not positive, to avoid dividing by it.
  p.axis_ = {radii.x > 0 ? 1 / radii.x : 0.f, radii.y > 0 ? 1 / radii.y : 0.f};
  for (const ColorStop& s : stops)
    if (p.count_ < static_cast<int>(p.stops_.size())) p.stops_[p.count_++] = s;
  if (p.count_ == 0) p.kind_ = Kind::Solid;
  return p;
}

// ---- pixels

namespace {

inline float unit(uint8_t v) { return v * (1.f / 255.f); }
// Clamps, then rounds to the nearest step: 0.5 becomes 128.
inline uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Blends one colour into one pixel, with coverage scaling the source alpha. All four modes store
// colour unmultiplied, so modes that add alpha must divide by the new alpha.
[[gnu::always_inline]] inline void blendInto(uint8_t* p, const Color& s, float cov, Blend blend) {
  float sa = s.a * cov;
  if (sa <= 0) return;
  float da = unit(p[3]);
  float dr = unit(p[0]), dg = unit(p[1]), db = unit(p[2]);
  switch (blend) {
    case Blend::Over: {
      // White at half coverage over a clear pixel gives k = 0 and oa = 0.5: the colour is full
      // white and only the alpha is halved, so no dark fringe appears.
      float k = da * (1 - sa), oa = sa + k;
      if (oa <= 0) return;
      float inv = 1 / oa;
      p[0] = byte((s.r * sa + dr * k) * inv);
      p[1] = byte((s.g * sa + dg * k) * inv);
      p[2] = byte((s.b * sa + db * k) * inv);
      p[3] = byte(oa);
      break;
    }
    case Blend::Atop:
      // Atop keeps the alpha as it is, so paint shows only where something was drawn before.
      if (p[3] == 0) return;
      p[0] = byte(s.r * sa + dr * (1 - sa));
      p[1] = byte(s.g * sa + dg * (1 - sa));
      p[2] = byte(s.b * sa + db * (1 - sa));
      break;
    case Blend::Behind: {
      // Only the share the pixel leaves open is filled, so an opaque pixel has k = 0 and keeps its
      // colour.
      float k = sa * (1 - da), oa = da + k;
      if (oa <= 0) return;
      float inv = 1 / oa;
      p[0] = byte((dr * da + s.r * k) * inv);
      p[1] = byte((dg * da + s.g * k) * inv);
      p[2] = byte((db * da + s.b * k) * inv);
      p[3] = byte(oa);
      break;
    }
    case Blend::Erase:
      // The colour bytes stay behind even when the alpha reaches 0.
      p[3] = byte(da * (1 - sa));
      break;
  }
}

inline float ramp(float d, float feather) {
  float f = std::max(feather, 1e-3f);
  // Coverage is one half on the edge and runs from 1 to 0 across the feather. Wider feathers are
  // eased at both ends; up to one pixel the ramp stays linear, as plain antialiasing.
  float t = std::clamp(0.5f - d / f, 0.f, 1.f);
  return f > 1.f ? t * t * (3 - 2 * t) : t;
}

// How coverage follows distance, and where it stops changing (so whole tiles can be decided
// from one sample).
struct Profile {
  enum class Kind : uint8_t { Fill, Inner, Outer } kind = Kind::Fill;
  float feather = 1, width = 0;

  float operator()(float d) const {
    switch (kind) {
      case Kind::Fill:
        return ramp(d, feather);
      case Kind::Inner: {
        // Strongest at the edge and gone at depth `width`: for width 10 and depth 5 the factor is
        // 0.5 squared, 0.25.
        float g = std::clamp(1 + d / width, 0.f, 1.f);
        return ramp(d, feather) * g * g;
      }
      case Kind::Outer: {
        // The inside is fully covered too, and the falloff begins at the edge itself; the feather
        // plays no part here.
        if (d <= 0) return 1;
        float g = std::clamp(1 - d / width, 0.f, 1.f);
        return g * g;
      }
    }
    return 0;
  }
  // Coverage is constant for distances below lo and above hi.
  float lo() const {
    switch (kind) {
      case Kind::Fill: return -0.5f * feather;
      case Kind::Inner: return -width;
      case Kind::Outer: return 0;
    }
    return 0;
  }
  float hi() const { return kind == Kind::Outer ? width : 0.5f * feather; }
  // How far outside the shape coverage can still be above zero; rasterise widens the box by this
  // much.
  float margin() const { return kind == Kind::Outer ? width : 0.5f * feather; }
};

// Calls fn(x, y, coverage) for every pixel of a w x h grid the shape touches. The field is
// sampled once per 8x8 tile first: a tile far enough from every change of coverage takes the
// tile's value whole. The reach is padded beyond the tile's half-diagonal because the ellipse
// and combined fields are estimates.
// Calls row(y, x0, x1, coverage) for pixel rows the shape touches, coverage[i] belonging to
// pixel x0 + i. The field is sampled once per 8x8 tile first, then once per 4x4 quarter of a
// tile that straddles an edge: a block far enough from every change of coverage takes the
// block's value whole, and only the rest is sampled per pixel. The reach is padded beyond the
// block's half-diagonal because the ellipse and combined fields are estimates.
template <class RowFn>
void rasterise(int w, int h, const Shape& shape, const Profile& prof, RowFn&& row) {
  if (shape.empty() || w <= 0 || h <= 0) return;
  Box b = inflate(shape.bounds(), prof.margin() + 1);
  int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
  int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
  int x1 = std::min(w, static_cast<int>(std::ceil(b.x1)));
  int y1 = std::min(h, static_cast<int>(std::ceil(b.y1)));
  // Also ends the work for shapes wholly off the image and for the inverted box of an empty
  // intersection.
  if (x1 <= x0 || y1 <= y0) return;
  constexpr int kTile = 8, kSub = 4;
  const float lo = prof.lo(), hi = prof.hi();
  // Beyond this distance coverage no longer changes, so the field need not be exact there.
  const float flat = std::max(std::fabs(lo), std::fabs(hi)) + 1;
  // The coverage of a block of pixels if it is the same for all of them, else -1.
  auto uniform = [&](int bx0, int by0, int bx1, int by1) {
    Vec2 c{(bx0 + bx1) * 0.5f, (by0 + by1) * 0.5f};
    // For a full 8x8 tile this is 5.66 * 1.25 + 1, about 8.07. With a feather of 1, a centre
    // distance of 12 leaves the tile empty and -12 fills it, while 4 sends it on to the quarters.
    float reach = 0.5f * std::hypot(static_cast<float>(bx1 - bx0), static_cast<float>(by1 - by0)) * 1.25f + 1.f;
    // The bound includes the reach, so an inexact far answer is still large enough to pass the
    // test below with the right sign.
    float dc = shape.distance(c, flat + reach);
    return (dc + reach < lo || dc - reach > hi) ? prof(dc) : -1.f;
  };
  const int cols = (x1 - x0 + kTile - 1) / kTile;
  std::vector<float> tile(static_cast<size_t>(cols));
  // Per-pixel coverage of the mixed tiles in the current tile row, 8x8 each.
  std::vector<float> block(static_cast<size_t>(cols) * kTile * kTile);
  std::vector<float> cov(static_cast<size_t>(x1 - x0));
  for (int ty = y0; ty < y1; ty += kTile) {
    const int tyEnd = std::min(ty + kTile, y1);
    bool any = false;
    for (int t = 0; t < cols; ++t) {
      const int tx = x0 + t * kTile, txEnd = std::min(tx + kTile, x1);
      tile[t] = uniform(tx, ty, txEnd, tyEnd);
      // The mixed mark -1 is not zero either, so a tile row with any mixed tile goes on.
      any |= tile[t] != 0;
      if (tile[t] >= 0) continue;
      float* out = &block[static_cast<size_t>(t) * kTile * kTile];
      for (int sy = ty; sy < tyEnd; sy += kSub) {
        const int syEnd = std::min(sy + kSub, tyEnd);
        for (int sx = tx; sx < txEnd; sx += kSub) {
          const int sxEnd = std::min(sx + kSub, txEnd);
          const float u = uniform(sx, sy, sxEnd, syEnd);
          // Pixels are sampled at their centres, hence the half-pixel offset.
          for (int y = sy; y < syEnd; ++y)
            for (int x = sx; x < sxEnd; ++x)
              out[(y - ty) * kTile + (x - tx)] = u >= 0 ? u : prof(shape.distance({x + 0.5f, y + 0.5f}, flat));
        }
      }
    }
    if (!any) continue;
    for (int y = ty; y < tyEnd; ++y) {
      bool rowAny = false;
      for (int t = 0; t < cols; ++t) {
        const int tx = x0 + t * kTile, n = std::min(tx + kTile, x1) - tx;
        float* out = &cov[static_cast<size_t>(tx - x0)];
        if (tile[t] >= 0) {
          // Zeros are written too, because cov still holds the previous row's values.
          std::fill(out, out + n, tile[t]);
          rowAny |= tile[t] > 0;
          continue;
        }
        const float* src = &block[static_cast<size_t>(t) * kTile * kTile + (y - ty) * kTile];
        for (int i = 0; i < n; ++i) {
          out[i] = src[i];
          rowAny |= src[i] > 0;
        }
      }
      // The coverage buffer is reused for the next row, so the callback must use or copy it before
      // returning.
      if (rowAny) row(y, x0, x1, cov.data());
    }
  }
}

// Blend mode and solidity are compile-time parameters, so the pixel loop does not decide them anew
// for each pixel.
template <Blend B, bool Solid>
void blendRow(Image& img, int y, int x0, int x1, const float* cov, const Paint& paint, float opacity, const Mask* mask) {
  uint8_t* row = &img.rgba[(static_cast<size_t>(y) * img.width) * 4];
  const float py = y + 0.5f;
  // Taken once per row; the gradient variant ignores it and asks the paint at each pixel's centre.
  const Color solid = paint.at({0, 0});
  const Rgba8 solidBytes = toRgba8(solid);
  for (int x = x0; x < x1; ++x) {
    float c = cov[x - x0] * opacity;
    if (c <= 0) continue;
    if (mask) {
      c *= mask->at(x, y);
      if (c <= 0) continue;
    }
    uint8_t* p = row + static_cast<size_t>(x) * 4;
    const Color s = Solid ? solid : paint.at({x + 0.5f, py});
    // A fully opaque result replaces the pixel, so the destination need not be read.
    if (B == Blend::Over && s.a * c >= 1) {
      if (Solid) {
        p[0] = solidBytes.r;
        p[1] = solidBytes.g;
        p[2] = solidBytes.b;
      } else {
        p[0] = byte(s.r);
        p[1] = byte(s.g);
        p[2] = byte(s.b);
      }
      p[3] = 255;
      continue;
    }
    blendInto(p, s, c, B);
  }
}

template <Blend B>
void blendRow(Image& img, int y, int x0, int x1, const float* cov, const Paint& paint, float opacity, const Mask* mask) {
  if (paint.solid()) blendRow<B, true>(img, y, x0, x1, cov, paint, opacity, mask);
  else blendRow<B, false>(img, y, x0, x1, cov, paint, opacity, mask);
}

void paintShape(Image& img, const Shape& shape, const Paint& paint, const Style& st, const Profile& prof) {
  // The row code indexes the buffer from width and height alone, so an image whose buffer has
  // another size is left untouched.
  if (img.empty() || img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4) return;
  const float opacity = std::clamp(st.opacity, 0.f, 1.f);
  if (opacity <= 0) return;
  const Mask* mask = st.mask;
  rasterise(img.width, img.height, shape, prof, [&](int y, int x0, int x1, const float* cov) {
    switch (st.blend) {
      case Blend::Over: return blendRow<Blend::Over>(img, y, x0, x1, cov, paint, opacity, mask);
      case Blend::Atop: return blendRow<Blend::Atop>(img, y, x0, x1, cov, paint, opacity, mask);
      case Blend::Behind: return blendRow<Blend::Behind>(img, y, x0, x1, cov, paint, opacity, mask);
      case Blend::Erase: return blendRow<Blend::Erase>(img, y, x0, x1, cov, paint, opacity, mask);
    }
  });
}

// Box blur of one plane, run `passes` times horizontally then vertically; zero outside.
void boxBlurPlane(std::vector<float>& v, int w, int h, int radius, int passes) {
  if (radius <= 0 || w <= 0 || h <= 0) return;
  std::vector<float> line(static_cast<size_t>(std::max(w, h)));
  // Running sums make the cost independent of the radius. They are doubles so that the difference
  // of two large sums keeps its precision.
  std::vector<double> sums(line.size() + 1);
  const float norm = 1.f / (2 * radius + 1);
  auto pass = [&](int n, auto get, auto put) {
    sums[0] = 0;
    for (int i = 0; i < n; ++i) sums[i + 1] = sums[i] + get(i);
    for (int i = 0; i < n; ++i) {
      int a = std::max(i - radius, 0), b = std::min(i + radius, n - 1) + 1;
      // The divisor stays the full width at the borders, which is what makes outside count as
      // zero. For 3, 6, 9 and radius 1 the sums are 0, 3, 9, 18 and the first result is (9 - 0) /
      // 3 = 3.
      put(i, static_cast<float>(sums[b] - sums[a]) * norm);
    }
  };
  for (int k = 0; k < passes; ++k) {
    for (int y = 0; y < h; ++y) {
      float* row = &v[static_cast<size_t>(y) * w];
      // Copied first, since the results overwrite the row while later values are still to be read.
      for (int x = 0; x < w; ++x) line[x] = row[x];
      pass(w, [&](int i) { return line[i]; }, [&](int i, float f) { row[i] = f; });
    }
  }
  for (int k = 0; k < passes; ++k) {
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) line[y] = v[static_cast<size_t>(y) * w + x];
      pass(h, [&](int i) { return line[i]; }, [&](int i, float f) { v[static_cast<size_t>(i) * w + x] = f; });
    }
  }
}

int boxRadiusFor(float sigma) {
  // Three box passes of width w approximate a Gaussian of variance 3 (w^2 - 1) / 12.
  if (sigma <= 0) return 0;
  // Solving that variance for w gives sqrt(4 sigma^2 + 1). Sigma 3 gives 6.08, hence a radius of
  // 2.54 rounded to 3; any positive sigma blurs by at least 1.
  float width = std::sqrt(4 * sigma * sigma + 1);
  return std::max(1, static_cast<int>(std::lround((width - 1) * 0.5f)));
}

bool wellFormed(const Image& img) {
  return !img.empty() && img.rgba.size() == static_cast<size_t>(img.width) * img.height * 4;
}

}  // namespace

void fill(Image& image, const Shape& shape, const Paint& paint, const Style& style) {
  paintShape(image, shape, paint, style, {Profile::Kind::Fill, style.feather, 0});
}

void stroke(Image& image, const Shape& shape, float width, const Paint& paint, const Style& style) {
  if (width <= 0) return;
  fill(image, shape.outline(width), paint, style);
}

void glow(Image& image, const Shape& shape, float width, const Paint& paint, GlowSide side, const Style& style) {
  if (width <= 0) return;
  Profile prof{side == GlowSide::Inner ? Profile::Kind::Inner : Profile::Kind::Outer, style.feather, width};
  paintShape(image, shape, paint, style, prof);
}

Mask Mask::fromShape(int width, int height, const Shape& shape, float feather) {
  Mask m;
  if (width <= 0 || height <= 0) return m;
  m.width = width;
  m.height = height;
  // Starts at zero because rasterise does not report rows the shape leaves uncovered.
  m.alpha.assign(static_cast<size_t>(width) * height, 0.f);
  rasterise(width, height, shape, {Profile::Kind::Fill, feather, 0}, [&](int y, int x0, int x1, const float* cov) {
    std::copy(cov, cov + (x1 - x0), &m.alpha[static_cast<size_t>(y) * width + x0]);
  });
  return m;
}

Mask Mask::fromAlpha(const Image& image) {
  Mask m;
  if (!wellFormed(image)) return m;
  m.width = image.width;
  m.height = image.height;
  m.alpha.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < m.alpha.size(); ++i) m.alpha[i] = unit(image.rgba[i * 4 + 3]);
  return m;
}

float Mask::at(int x, int y) const {
  // Outside the mask counts as covered by nothing, so a mask smaller than the image also clips the
  // drawing to its own size.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return alpha[static_cast<size_t>(y) * width + x];
}

// Flips only the stored values; positions outside the mask still read as 0 afterwards.
Mask Mask::inverted() const {
  Mask m = *this;
  for (float& a : m.alpha) a = 1 - a;
  return m;
}

void composite(Image& dst, const Image& src, int x, int y, Blend blend, float opacity) {
  if (!wellFormed(dst) || !wellFormed(src) || opacity <= 0) return;
  // Limits the loop to the overlap of both images: x = -3 starts at source column 3.
  int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
  int sx1 = std::min(src.width, dst.width - x), sy1 = std::min(src.height, dst.height - y);
  for (int sy = sy0; sy < sy1; ++sy) {
    for (int sx = sx0; sx < sx1; ++sx) {
      const uint8_t* s = &src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4];
      if (s[3] == 0) continue;
      uint8_t* d = &dst.rgba[(static_cast<size_t>(sy + y) * dst.width + sx + x) * 4];
      blendInto(d, {unit(s[0]), unit(s[1]), unit(s[2]), unit(s[3])}, std::min(opacity, 1.f), blend);
    }
  }
}

void clipHalfPlane(Image& image, Vec2 point, Vec2 outward, float feather) {
  if (!wellFormed(image)) return;
  float l = len(outward);
  Vec2 n = l > 0 ? outward / l : Vec2{1, 0};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Full on the inner side and fading to 0 along `outward`. Only alpha is scaled, and pixels
      // kept whole are skipped.
      float keep = ramp((Vec2{x + 0.5f, y + 0.5f} - point).dot(n), feather);
      if (keep >= 1) continue;
      uint8_t& a = image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
      a = byte(unit(a) * keep);
    }
  }
}

void dropShadow(Image& image, Vec2 offset, float blurSigma, Color colour) {
  if (!wellFormed(image)) return;
  const int w = image.width, h = image.height;
  // The offset is rounded to whole pixels, so the alpha can be copied without resampling.
  int ox = static_cast<int>(std::lround(offset.x)), oy = static_cast<int>(std::lround(offset.y));
  // The shifted alpha goes into its own plane, so drawing the shadow cannot feed back into its
  // source. What falls past the image border is lost, so the image needs spare room around the
  // drawing.
  std::vector<float> a(static_cast<size_t>(w) * h, 0.f);
  for (int y = 0; y < h; ++y) {
    int sy = y - oy;
    if (sy < 0 || sy >= h) continue;
    for (int x = 0; x < w; ++x) {
      int sx = x - ox;
      if (sx >= 0 && sx < w) a[static_cast<size_t>(y) * w + x] = unit(image.rgba[(static_cast<size_t>(sy) * w + sx) * 4 + 3]);
    }
  }
  // Three passes, as boxRadiusFor assumes when it picks the radius.
  boxBlurPlane(a, w, h, boxRadiusFor(blurSigma), 3);
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] > 0) blendInto(&image.rgba[i * 4], colour, a[i], Blend::Behind);
}

void blur(Image& image, float sigma) {
  if (!wellFormed(image)) return;
  int radius = boxRadiusFor(sigma);
  if (radius <= 0) return;
  const int w = image.width, h = image.height;
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<float> planes[4];
  for (auto& p : planes) p.resize(n);
  for (size_t i = 0; i < n; ++i) {
    float al = unit(image.rgba[i * 4 + 3]);
    // Colour is weighted by alpha before blurring, so the hidden colour of clear pixels does not
    // bleed in. Opaque white beside clear black blurs to half-transparent white, not grey.
    for (int c = 0; c < 3; ++c) planes[c][i] = unit(image.rgba[i * 4 + c]) * al;
    planes[3][i] = al;
  }
  for (auto& p : planes) boxBlurPlane(p, w, h, radius, 3);
  for (size_t i = 0; i < n; ++i) {
    float al = planes[3][i];
    // Undoes the weighting; a pixel with almost no alpha becomes black instead of dividing by
    // zero.
    float inv = al > 1e-6f ? 1 / al : 0.f;
    for (int c = 0; c < 3; ++c) image.rgba[i * 4 + c] = byte(planes[c][i] * inv);
    image.rgba[i * 4 + 3] = byte(al);
  }
}

Image crop(const Image& image, int x, int y, int w, int h) {
  // Parts of the requested area outside the source keep this transparent fill.
  Image out = Image::filled(w, h, {0, 0, 0, 0});
  if (out.empty() || !wellFormed(image)) return out;
  for (int yy = 0; yy < h; ++yy) {
    int sy = y + yy;
    if (sy < 0 || sy >= image.height) continue;
    for (int xx = 0; xx < w; ++xx) {
      int sx = x + xx;
      if (sx < 0 || sx >= image.width) continue;
      std::copy_n(&image.rgba[(static_cast<size_t>(sy) * image.width + sx) * 4], 4,
                  &out.rgba[(static_cast<size_t>(yy) * w + xx) * 4]);
    }
  }
  return out;
}

PixelBox opaqueBounds(const Image& image, uint8_t threshold) {
  // Starts inverted so that the first pixel found sets it. The far sides are exclusive: a single
  // pixel at (3, 4) gives 3, 4, 4, 5.
  PixelBox b{image.width, image.height, 0, 0};
  if (!wellFormed(image)) return {};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // An alpha equal to the threshold does not count.
      if (image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] <= threshold) continue;
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x + 1);
      b.y1 = std::max(b.y1, y + 1);
    }
  }
  if (b.empty()) return {};
  return b;
}

Rgba8 blendPixel(Rgba8 dst, Color src, float coverage, Blend blend) {
  uint8_t p[4] = {dst.r, dst.g, dst.b, dst.a};
  blendInto(p, src, std::clamp(coverage, 0.f, 1.f), blend);
  return {p[0], p[1], p[2], p[3]};
}

Rgba8 toRgba8(Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }
Color toColor(Rgba8 c) { return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)}; }

Color mix(Color a, Color b, float t) { return lerpColor(a, b, t); }
// The target takes c's own alpha, so only the colour moves; darker does the same towards black.
Color lighter(Color c, float t) { return lerpColor(c, Color{1, 1, 1, c.a}, t); }
Color darker(Color c, float t) { return lerpColor(c, Color{0, 0, 0, c.a}, t); }
Color hexColor(uint32_t rgb, float alpha) {
  // Bits above the lowest 24 are ignored: 0xFF8000 gives red 1, green 128 / 255 and blue 0.
  return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
}

}  // namespace eng
