#pragma once
// Shared pieces for the art drawers: what a drawer hands back, and the shading every sprite
// uses, so that fruits, weapons and props share one light (from the top left) and one look.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/procedural/raster.hpp"
#include "gameplay/art/game_art.hpp"

namespace art::detail {

using eng::Blend;
using eng::Color;
using eng::GlowSide;
using eng::Image;
using eng::Paint;
using eng::Shape;
using eng::Style;
using eng::Vec2;

// One finished image. Pivot in sprite terms: (0, 0) bottom-left, (1, 1) top-right.
struct Drawn {
  std::string name;
  Image image;
  Vec2 pivot{0.5f, 0.5f};
  std::array<float, 4> border{0, 0, 0, 0};  // left, bottom, right, top
};

// Each job draws one or a few images; jobs run on any thread.
using Job = std::function<std::vector<Drawn>()>;

// A job's images, moved into its result: a braced list would copy every image, and at start-up
// the copies are what the peak memory is made of.
template <class... D>
std::vector<Drawn> batch(D&&... drawn) {
  std::vector<Drawn> out;
  out.reserve(sizeof...(drawn));
  (out.push_back(std::forward<D>(drawn)), ...);
  return out;
}

void addFruitJobs(std::vector<Job>& jobs);
void addWeaponJobs(std::vector<Job>& jobs);
void addKitchenJobs(std::vector<Job>& jobs);
void addInterfaceJobs(std::vector<Job>& jobs);
// The blender's fit in pixels of the jar image, turned into world units by the caller.
BlenderLayout blenderLayoutPixels();

inline Image canvas(int w, int h) { return Image::filled(w, h, {0, 0, 0, 0}); }
// The pivot for an image-space point (y down) in sprite terms (y up).
inline Vec2 pivotAt(const Image& img, Vec2 p) { return {p.x / img.width, 1.f - p.y / img.height}; }

inline Color hex(uint32_t rgb, float a = 1) { return eng::hexColor(rgb, a); }
inline Color grey(float v, float a = 1) { return {v, v, v, a}; }
inline Color white(float a) { return {1, 1, 1, a}; }
inline Color clearOf(Color c) { return c.withAlpha(0); }

// Small deterministic generator: the art must come out the same on every run.
struct Rng {
  uint32_t state;
  explicit Rng(uint32_t seed) : state(seed * 2654435761u + 1u) {}
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state >> 8) * (1.f / 16777216.f);
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

// Four tones of one surface colour.
struct Tones {
  Color line, dark, base, light;
};

// A filled body with a darker outline, a gradient lit from `light` and a shaded rim away from it.
void shadedBody(Image& img, const Shape& body, const Tones& t, Vec2 light, float reach, float lineWidth = 5);
// A soft specular spot, kept inside what is already drawn.
void shine(Image& img, Vec2 centre, Vec2 radii, float angleDeg, float alpha, float softness = 0.45f);
// A pointed leaf from base to tip with a midrib.
Shape leafShape(Vec2 base, Vec2 tip, float halfWidth, float bend = 0);
void drawLeaf(Image& img, Vec2 base, Vec2 tip, float halfWidth, float bend = 0);
// Points of a wedge of a disc (centre at the origin, radius 1) between two angles, its sides
// moved `gap` (in units of the radius) apart; the sharp polygon for rounding with grown().
std::vector<Vec2> wedgePoints(float fromDeg, float toDeg, float gap, int steps = 10);
// Maps unit-disc points into the image: scale, rotate (degrees), move.
// Points along a cubic Bézier curve, ends included.
std::vector<Vec2> cubicPoints(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, int steps);
std::vector<Vec2> placed(const std::vector<Vec2>& pts, Vec2 centre, Vec2 scale, float angleDeg = 0);
// A polyline of round capsules whose radius runs from r0 to r1.
Shape polylineShape(const std::vector<Vec2>& pts, float r0, float r1);
void strokePolyline(Image& img, const std::vector<Vec2>& pts, float r0, float r1, const Paint& paint,
                    const Style& style = {});

}  // namespace art::detail
