#pragma once
// A small anti-aliased 2-D rasteriser for the art the game draws in code at start-up.
//
// Coordinates are image pixels: x to the right, y DOWN, (0, 0) the top-left corner. Pixel (i, j)
// is the square [i, i+1) x [j, j+1) and is sampled at its centre (i + 0.5, j + 0.5): a circle of
// radius 4 centred on (8, 8) covers pixels 4..11 symmetrically. Angles are degrees and, since y
// points down, positive angles turn clockwise on screen. Lengths are pixels.
//
// Shapes are signed distance fields (negative inside, zero on the edge). A pixel's coverage is
// read from the distance at its centre over a ramp `feather` pixels wide: 1 gives crisp
// anti-aliasing (the exact covered area for a straight edge), wider gives soft edges, which is
// how shadows and glows are made. Images hold straight (not premultiplied) alpha, as eng::Image.
// Nothing here keeps global state, so separate images may be drawn on separate threads.
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

namespace eng {

// A box in pixel coordinates, [x0, x1) x [y0, y1).
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

enum class FillRule : uint8_t { NonZero, EvenOdd };

class Shape {
 public:
  struct Node;

  Shape() = default;  // covers nothing

  static Shape circle(Vec2 centre, float radius);
  static Shape ellipse(Vec2 centre, Vec2 radii, float angleDeg = 0);
  // A rectangle given by its centre and half size, with rounded corners.
  static Shape rect(Vec2 centre, Vec2 halfSize, float cornerRadius = 0, float angleDeg = 0);
  // A thick line with round ends; radius is half its width.
  static Shape capsule(Vec2 a, Vec2 b, float radius);
  // A capsule whose radius changes from a to b (cones, stems, teardrops).
  static Shape taperedCapsule(Vec2 a, Vec2 b, float radiusA, float radiusB);
  // Each contour is closed implicitly; several contours make holes or islands per the rule.
  static Shape polygon(std::vector<Vec2> points, FillRule rule = FillRule::NonZero);
  static Shape polygon(std::vector<std::vector<Vec2>> contours, FillRule rule = FillRule::NonZero);
  // A band of `thickness` along a circle from one angle to another (clockwise), round ends.
  static Shape arc(Vec2 centre, float radius, float thickness, float fromDeg, float toDeg);
  // Everything on the side of the line through `point` opposite to `outward`.
  static Shape halfPlane(Vec2 point, Vec2 outward);
  // A regular star with `points` tips, its corners alternating between the outer and inner
  // radius; the first tip points at angleDeg (-90: straight up).
  static Shape star(Vec2 centre, int points, float outer, float inner, float angleDeg = -90);

  Shape operator|(const Shape& o) const;  // union
  Shape operator&(const Shape& o) const;  // intersection
  Shape operator-(const Shape& o) const;  // this without o
  // A union whose seams are filled in over about k pixels, for organic silhouettes.
  Shape smoothUnion(const Shape& o, float k) const;
  // Outset by `by` pixels (negative insets). Corners of exact fields (polygons, boxes) round off.
  Shape grown(float by) const;
  // A band `width` wide centred on the edge.
  Shape outline(float width) const;
  Shape translated(Vec2 by) const;

  bool empty() const { return node_ == nullptr; }
  // Signed distance in pixels: exact for every primitive but the ellipse (a close estimate),
  // and a safe estimate for combinations. An empty shape is infinitely far.
  float distance(Vec2 p) const;
  // Exact only where |distance| <= bound; further out the sign is right and the magnitude is
  // merely above bound. Far parts are skipped, which is what makes big shapes cheap.
  float distance(Vec2 p, float bound) const;
  // Holds every pixel the shape covers (not counting feathering).
  Box bounds() const;

 private:
  explicit Shape(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
  std::shared_ptr<const Node> node_;
};

// Builds one or more contours from lines and Bézier curves, flattened to polygon points.
class Path {
 public:
  Path& moveTo(Vec2 p);
  Path& lineTo(Vec2 p);
  Path& quadTo(Vec2 control, Vec2 p);
  Path& cubicTo(Vec2 c1, Vec2 c2, Vec2 p);
  const std::vector<std::vector<Vec2>>& contours() const { return contours_; }
  Shape shape(FillRule rule = FillRule::NonZero) const { return Shape::polygon(contours_, rule); }

 private:
  Vec2 last() const;
  std::vector<std::vector<Vec2>> contours_;
};

struct ColorStop {
  float at;  // 0..1 along the gradient
  Color color;
};

// What colour a fill lays down at each pixel. Gradients clamp beyond their ends and hold up to
// six stops (more are dropped).
class Paint {
 public:
  Paint(Color c = Color::white()) : a_(c) {}  // implicit: a colour is a paint
  static Paint linear(Vec2 from, Vec2 to, Color a, Color b);
  static Paint linear(Vec2 from, Vec2 to, std::initializer_list<ColorStop> stops);
  // 0 at the centre, 1 at the radii (an ellipse when the radii differ).
  static Paint radial(Vec2 centre, Vec2 radii, Color inner, Color outer);
  static Paint radial(Vec2 centre, Vec2 radii, std::initializer_list<ColorStop> stops);
  static Paint radial(Vec2 centre, float radius, Color inner, Color outer) {
    return radial(centre, {radius, radius}, inner, outer);
  }
  static Paint radial(Vec2 centre, float radius, std::initializer_list<ColorStop> stops) {
    return radial(centre, {radius, radius}, stops);
  }
  // Inline: it runs once per pixel.
  [[gnu::always_inline]] Color at(Vec2 p) const {
    switch (kind_) {
      case Kind::Solid:
        return a_;
      case Kind::Linear:
        return sample((p - origin_).dot(axis_));
      case Kind::Radial: {
        Vec2 q = p - origin_;
        return sample(std::sqrt(q.x * q.x * axis_.x * axis_.x + q.y * q.y * axis_.y * axis_.y));
      }
    }
    return a_;
  }
  bool solid() const { return kind_ == Kind::Solid; }

 private:
  enum class Kind : uint8_t { Solid, Linear, Radial };
  Color sample(float t) const {
    if (t <= stops_[0].at) return stops_[0].color;
    for (int i = 1; i < count_; ++i) {
      if (t <= stops_[i].at) {
        const ColorStop &a = stops_[i - 1], &b = stops_[i];
        float span = b.at - a.at;
        float f = span > 0 ? (t - a.at) / span : 1.f;
        return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
      }
    }
    return stops_[count_ - 1].color;
  }
  Kind kind_ = Kind::Solid;
  Color a_;
  Vec2 origin_, axis_;  // linear: axis / |axis|^2; radial: 1 / radii
  std::array<ColorStop, 6> stops_{};
  int count_ = 0;
};

enum class Blend : uint8_t {
  Over,    // source over destination
  Atop,    // only where the destination already is, keeping its alpha (details, shading)
  Behind,  // destination over source (shadows, backings)
  Erase,   // removes destination alpha by the source's
};

// Per-pixel coverage in 0..1, the size of the image it masks (outside reads 0).
struct Mask {
  int width = 0, height = 0;
  std::vector<float> alpha;

  static Mask fromShape(int width, int height, const Shape& shape, float feather = 1);
  static Mask fromAlpha(const Image& image);
  float at(int x, int y) const;
  Mask inverted() const;
};

struct Style {
  float feather = 1;  // width of the edge ramp in pixels
  float opacity = 1;
  Blend blend = Blend::Over;
  const Mask* mask = nullptr;  // multiplies coverage; aligned with the image's top-left
};

void fill(Image& image, const Shape& shape, const Paint& paint, const Style& style = {});
void stroke(Image& image, const Shape& shape, float width, const Paint& paint, const Style& style = {});

enum class GlowSide : uint8_t {
  Inner,  // strongest on the edge, fading to nothing `width` inside (rims, inner shading)
  Outer,  // solid inside, fading to nothing `width` outside (halos)
};
void glow(Image& image, const Shape& shape, float width, const Paint& paint, GlowSide side,
          const Style& style = {});

// Alpha-composites `src` with its top-left corner at (x, y) of `dst`.
void composite(Image& dst, const Image& src, int x, int y, Blend blend = Blend::Over, float opacity = 1);
// Removes everything on the `outward` side of the line through `point`, anti-aliased.
void clipHalfPlane(Image& image, Vec2 point, Vec2 outward, float feather = 1);
// A soft shadow of the image's own alpha, shifted by `offset`, laid behind it. `blur` is
// roughly the Gaussian sigma in pixels; leave that much margin around the art.
void dropShadow(Image& image, Vec2 offset, float blur, Color colour);
// Gaussian-like blur (three box passes) of all four channels, premultiplied while blurring.
void blur(Image& image, float sigma);

// The part of an image inside [x, x + w) x [y, y + h); outside pixels read transparent.
Image crop(const Image& image, int x, int y, int w, int h);
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open; x1 <= x0 when nothing is there
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};
// The smallest box holding every pixel whose alpha exceeds `threshold`.
PixelBox opaqueBounds(const Image& image, uint8_t threshold = 0);

// Blends one pixel; `coverage` scales the source's alpha. Exposed mainly for tests.
Rgba8 blendPixel(Rgba8 dst, Color src, float coverage, Blend blend);
Rgba8 toRgba8(Color c);
Color toColor(Rgba8 c);

// Colour helpers for palettes.
Color mix(Color a, Color b, float t);
Color lighter(Color c, float amount);  // towards white
Color darker(Color c, float amount);   // towards black
Color hexColor(uint32_t rgb, float alpha = 1);  // 0xRRGGBB

}  // namespace eng
