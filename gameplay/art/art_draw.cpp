/*
 * Builds and paints the basic pieces of drawn art: shaded bodies, highlights, leaves, wedges and
 * tapered strokes. Some functions only compute points or shapes, and the painting ones fill those
 * into an image. Painting order matters, since later layers cover or tint earlier ones.
 */
#include "gameplay/art/art_draw.hpp"

#include <cmath>

namespace art::detail {

void shadedBody(Image& img, const Shape& body, const Tones& t, Vec2 light, float reach, float lineWidth) {
  // The whole body is filled with the line colour first; the shrunken inner shape then covers all
  // but a rim of lineWidth, which remains as the outline.
  eng::fill(img, body, t.line);
  Shape inner = body.grown(-lineWidth);
  eng::fill(img, inner, Paint::radial(light, {reach, reach}, {{0, t.light}, {0.42f, t.base}, {1, t.dark}}));
  // The rim darkens on the side away from the light, which rounds the body off.
  eng::Box b = body.bounds();
  Vec2 mid{(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f};
  // The light mirrored through the middle of the bounds: middle (50,50) and light (30,20) give
  // (70,80).
  Vec2 away = mid + (mid - light);
  eng::glow(img, inner, reach * 0.2f,
            Paint::linear(light, away, {{0, clearOf(t.dark)}, {0.45f, t.dark.withAlpha(0.2f)}, {1, t.dark.withAlpha(0.85f)}}),
            GlowSide::Inner, {.blend = Blend::Atop});
}

void shine(Image& img, Vec2 centre, Vec2 radii, float angleDeg, float alpha, float softness) {
  // Softness is a share of the shorter diameter, at least 1: radii 20 and 8 at softness 0.5 give
  // 8.
  float soft = std::max(1.f, softness * 2 * std::min(radii.x, radii.y));
  eng::fill(img, Shape::ellipse(centre, radii, angleDeg), white(alpha), {.feather = soft, .blend = Blend::Atop});
}

Shape leafShape(Vec2 base, Vec2 tip, float halfWidth, float bend) {
  Vec2 d = tip - base;
  float l = d.length();
  if (l <= 0) return Shape();
  Vec2 perp{-d.y / l, d.x / l};
  Vec2 mid = (base + tip) * 0.5f + perp * bend;
  eng::Path p;
  // A quadratic curve reaches only halfway to its control point, so the doubled offset makes the
  // leaf halfWidth wide on each side. The bend moves its middle by half its value.
  p.moveTo(base).quadTo(mid + perp * (halfWidth * 2), tip).quadTo(mid - perp * (halfWidth * 2), base);
  return p.shape();
}

void drawLeaf(Image& img, Vec2 base, Vec2 tip, float halfWidth, float bend) {
  Shape leaf = leafShape(base, tip, halfWidth, bend);
  Tones green{hex(0x2A6E22), hex(0x3C9A30), hex(0x5DC13F), hex(0x9BE36B)};
  shadedBody(img, leaf, green, base + (tip - base) * 0.3f - Vec2{4, 6}, (tip - base).length() * 0.9f, 3);
  Vec2 d = tip - base;
  float l = d.length();
  Vec2 perp{-d.y / l, d.x / l};
  Vec2 mid = (base + tip) * 0.5f + perp * (bend * 0.8f);
  std::vector<Vec2> rib;
  for (int i = 0; i <= 8; ++i) {
    // Stops at 0.85 of the curve, so the rib ends short of the tip.
    float t = i / 8.f * 0.85f, u = 1 - t;
    rib.push_back(base * (u * u) + mid * (2 * u * t) + tip * (t * t));
  }
  strokePolyline(img, rib, 1.8f, 0.6f, hex(0xB9F08C, 0.8f), {.blend = Blend::Atop});
}

std::vector<Vec2> wedgePoints(float fromDeg, float toDeg, float gap, int steps) {
  float a0 = fromDeg * eng::kDeg2Rad, a1 = toDeg * eng::kDeg2Rad;
  // The cap keeps std::asin below within its domain.
  float g = std::clamp(gap * 0.5f, 0.f, 0.9f);
  // The sides are the radial lines moved inwards by g; the tip is where they meet.
  Vec2 n0{-std::sin(a0), std::cos(a0)}, n1{std::sin(a1), -std::cos(a1)};
  // Equals sin(a0 - a1). It is zero for a half circle, whose sides are parallel and never meet, so
  // the centre serves as the tip. For 0 to 90 degrees with gap 0.2 the tip is (0.1, 0.1).
  float det = n0.x * n1.y - n0.y * n1.x;
  std::vector<Vec2> pts;
  if (std::fabs(det) > 1e-6f) pts.push_back(Vec2{(g * n1.y - n0.y * g) / det, (n0.x * g - g * n1.x) / det});
  else pts.push_back({0, 0});
  // Points on the unit circle at distance g from the radial lines, where the shifted sides meet
  // the arc.
  float b0 = a0 + std::asin(g), b1 = a1 - std::asin(g);
  for (int i = 0; i <= steps; ++i) {
    float a = b0 + (b1 - b0) * i / steps;
    pts.push_back({std::cos(a), std::sin(a)});
  }
  return pts;
}

std::vector<Vec2> placed(const std::vector<Vec2>& pts, Vec2 centre, Vec2 scale, float angleDeg) {
  std::vector<Vec2> out;
  out.reserve(pts.size());
  // Scaled before rotating, so the scale follows the shape's own axes.
  for (Vec2 p : pts) out.push_back(centre + eng::rotateDeg({p.x * scale.x, p.y * scale.y}, angleDeg));
  return out;
}

Shape polylineShape(const std::vector<Vec2>& pts, float r0, float r1) {
  Shape s;
  if (pts.size() < 2) return s;
  const float n = static_cast<float>(pts.size() - 1);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    // Radii change by point index, not distance. Neighbouring capsules share the radius at their
    // joint, so the outline has no step.
    float ra = r0 + (r1 - r0) * (i / n), rb = r0 + (r1 - r0) * ((i + 1) / n);
    s = s | Shape::taperedCapsule(pts[i], pts[i + 1], ra, rb);
  }
  return s;
}

void strokePolyline(Image& img, const std::vector<Vec2>& pts, float r0, float r1, const Paint& paint, const Style& style) {
  eng::fill(img, polylineShape(pts, r0, r1), paint, style);
}

// Returns steps + 1 points including both ends, so steps must be at least 1. They are even in t,
// not in distance.
std::vector<Vec2> cubicPoints(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, int steps) {
  std::vector<Vec2> out;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps, u = 1 - t;
    out.push_back(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t));
  }
  return out;
}

}  // namespace art::detail
