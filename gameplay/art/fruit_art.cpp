// The eight fruits, whole and as cut faces. Each fruit is drawn on a 256 px canvas: whole, and
// as the face a knife would leave (skin rim around the flesh); the face is split at the body's
// centre into the left and right halves.
#include <cmath>

#include "gameplay/art/art_draw.hpp"

namespace art::detail {

namespace {

// The shapes below are written in literal pixels for this canvas, with y growing downwards, so
// changing the size alone would move the border but not scale any fruit.
constexpr int kSize = 256;

// Both images must be drawn from the same body in the same place, because finish() uses the one
// centre for the whole fruit's pivot and for cutting the face.
struct FruitDrawing {
  Image whole;
  Image face;
  Vec2 centre;  // the body's centre: pivot of the whole fruit and the line of the cut
};

// A point inside `body` at least `margin` from its edge, spread over its box.
template <class Fn>
void scatter(Rng& rng, const Shape& body, int count, float margin, Fn&& fn) {
  eng::Box b = body.bounds();
  // Points come from rejection sampling: a candidate in the bounding box counts only if it is
  // accepted. The cap of 20 tries per wanted point ends the loop when the margin leaves little or
  // no room, so fewer than `count` points may be drawn; 45 specks stop after at most 900 tries.
  for (int i = 0, tries = 0; i < count && tries < count * 20; ++tries) {
    // Braces evaluate left to right, so x always takes its random number before y. Callbacks often
    // draw from the same generator, so adding or removing a draw inside one moves every later
    // point.
    Vec2 p{rng.range(b.x0, b.x1), rng.range(b.y0, b.y1)};
    // Distance is negative inside the shape. With a margin of 10, a point 4 px inside gives -4,
    // which is above -10, and is rejected.
    if (body.distance(p) > -margin) continue;
    fn(p);
    ++i;
  }
}

// Peel pores: dots flattened towards the rim as they would be on a sphere.
void pores(Image& img, const Shape& body, Vec2 centre, float radius, int count, float size, Color dark, Color light,
           uint32_t seed) {
  Rng rng(seed);
  scatter(rng, body, count, 2, [&](Vec2 p) {
    Vec2 d = p - centre;
    // The clamp keeps the root below real and above zero when a body reaches past `radius`, as the
    // lemon's ends do at about 119 px against 100. At 0.6 of the radius a dot keeps 0.8 of its
    // depth; at the clamp about 0.2.
    float rho = std::min(d.length() / radius, 0.98f);
    float squash = std::sqrt(1 - rho * rho);
    float ang = std::atan2(d.y, d.x) * eng::kRad2Deg;
    float r = size * rng.range(0.7f, 1.3f);
    bool dk = rng.next() < 0.6f;
    // The first half axis is the squashed one, and turning the ellipse by `ang` points it away
    // from the centre, so dots thin out towards the rim. The 0.8 px floor keeps them visible
    // there.
    eng::fill(img, Shape::ellipse(p, {std::max(0.8f, r * squash), r}, ang), dk ? dark : light,
              {.feather = 1.2f, .blend = Blend::Atop});
  });
}

void stem(Image& img, Vec2 a, Vec2 b, float ra, float rb) {
  // The outline is the same capsule grown by 2.5 px and painted first. The gradient runs sideways
  // across the stem at `a`, one radius to each side, so it suits stems that stand nearly upright.
  Shape s = Shape::taperedCapsule(a, b, ra, rb);
  eng::fill(img, s.grown(2.5f), hex(0x3F2410));
  eng::fill(img, s, Paint::linear(a + Vec2{-ra, 0}, a + Vec2{ra, 0}, hex(0xA06A3A), hex(0x6B4020)));
}

// A seed shaped like a drop, round end at `fat`, point at `thin`.
void seed(Image& img, Vec2 fat, Vec2 thin, float r, Color body, Color line, float shineAlpha = 0.55f) {
  // The tip keeps 0.35 of the round end's radius, so a 7.5 px seed narrows to about 2.6 px. The
  // outline adds another 1.2 px all round, which matters when placing seeds near the cut.
  Shape s = Shape::taperedCapsule(fat, thin, r, r * 0.35f);
  eng::fill(img, s.grown(1.2f), line);
  eng::fill(img, s, body);
  Vec2 d = thin - fat;
  // The glint sits a quarter of the way to the tip, then shifts up and left by 0.3 of the radius,
  // so it stays on the lit side whichever way the seed points.
  eng::fill(img, Shape::circle(fat + d * 0.25f + Vec2{-r * 0.3f, -r * 0.3f}, r * 0.35f), white(shineAlpha),
            {.feather = 1.5f, .blend = Blend::Atop});
}

// Citrus-like segments in a disc of `radius` mapped by `scale`/`angle` around `centre`.
void segments(Image& img, Vec2 centre, Vec2 scale, float angle, int count, float startDeg, Color inner, Color outer,
              Color rim, uint32_t seedNo) {
  Rng rng(seedNo);
  const float round = 4;
  const float radius = std::max(scale.x, scale.y);
  // Growing each wedge by `round` eats into the space on both sides, so the gap asks for those 8
  // px on top of the 3.5 px meant to stay visible. On the orange that is 11.5 / 86, or about 0.134
  // of the radius.
  const float gap = (3.5f + 2 * round) / radius;
  for (int i = 0; i < count; ++i) {
    // Each edge gets its own jitter, also where two segments meet, so the membranes vary in width.
    // With 10 segments from -90, the first spans about -90 to -54 degrees.
    float a0 = startDeg + 360.f * i / count + rng.range(-2, 2);
    float a1 = startDeg + 360.f * (i + 1) / count + rng.range(-2, 2);
    auto unit = wedgePoints(a0, a1, gap, 12);
    // The wedge is shrunk by the amount it is grown afterwards, so the rounded result ends at
    // `scale` again: 86 px becomes 82, and growing by 4 brings it back.
    Vec2 inset{(scale.x - round) / scale.x, (scale.y - round) / scale.y};
    Shape w = Shape::polygon(placed(unit, centre, {scale.x * inset.x, scale.y * inset.y}, angle)).grown(round);
    eng::fill(img, w, Paint::radial(centre, scale, {{0, inner}, {1, outer}}));
    eng::glow(img, w, 7, rim, GlowSide::Inner, {.blend = Blend::Atop});
    // Juice sacs: light streaks along the wedge.
    for (int k = 0; k < 3; ++k) {
      // The streaks lie at a quarter, half and three quarters of the segment, so a wedge from -90
      // to -54 gets them at -81, -72 and -63 degrees. They go through the same placed() mapping as
      // the wedge and so follow a squashed or tilted disc.
      float a = (a0 + (a1 - a0) * (0.25f + 0.25f * k)) * eng::kDeg2Rad;
      float r0 = rng.range(0.3f, 0.45f), r1 = rng.range(0.62f, 0.8f);
      Vec2 u{std::cos(a), std::sin(a)};
      auto pts = placed({u * r0, u * r1}, centre, scale, angle);
      strokePolyline(img, pts, 1.6f, 0.8f, white(0.35f), {.blend = Blend::Atop});
    }
  }
}

// ---- apple

Shape appleBody() {
  // The two upper circles mirror each other around x = 128 and join with a narrow blend of 16,
  // which leaves a dip for the stem. The wider blends below smooth the sides into the two small
  // lobes at the bottom.
  return Shape::circle({97, 124}, 70)
      .smoothUnion(Shape::circle({159, 124}, 70), 16)
      .smoothUnion(Shape::circle({128, 162}, 70), 40)
      .smoothUnion(Shape::circle({106, 194}, 38), 30)
      .smoothUnion(Shape::circle({150, 194}, 38), 30);
}

// Kept right of the cut so the left half shows no sliver of it.
void appleStem(Image& img) { stem(img, {136, 70}, {143, 24}, 5.5f, 4.5f); }

FruitDrawing apple() {
  FruitDrawing d{canvas(kSize, kSize), canvas(kSize, kSize), {128, 144}};
  const Shape body = appleBody();
  const Tones red{hex(0x7A0C1C), hex(0xB3132B), hex(0xE8283A), hex(0xFF7A72)};
  {
    Image& img = d.whole;
    // The stem goes first so that the body covers its lower end; the leaf goes last and lies over
    // both.
    appleStem(img);
    shadedBody(img, body, red, {92, 96}, 160);
    eng::fill(img, Shape::ellipse({133, 62}, {18, 8}), hex(0x6A0A18, 0.35f), {.feather = 8, .blend = Blend::Atop});
    Rng rng(11);
    scatter(rng, body, 45, 10, [&](Vec2 p) {
      eng::fill(img, Shape::ellipse(p, {rng.range(1, 1.8f), rng.range(1.5f, 2.6f)}), hex(0xFFD8A0, 0.35f),
                {.blend = Blend::Atop});
    });
    shine(img, {84, 100}, {20, 34}, 28, 0.5f);
    shine(img, {78, 86}, {6, 8}, 28, 0.85f, 0.25f);
    drawLeaf(img, {136, 44}, {192, 22}, 16, -5);
  }
  {
    Image& img = d.face;
    appleStem(img);
    // The face is built as nested fills from the outside in, each covering all but a rim of the
    // one before: 5 px of outline, 7 px of red skin, then flesh. A fill moved out of order would
    // hide the smaller ones.
    eng::fill(img, body, red.line);
    eng::fill(img, body.grown(-5), hex(0xE02236));
    Shape flesh = body.grown(-12);
    eng::fill(img, flesh, Paint::radial({128, 140}, {110, 110}, {{0, hex(0xFFF9E0)}, {0.7f, hex(0xFCEDBE)}, {1, hex(0xF3DC92)}}));
    eng::glow(img, flesh, 9, hex(0xE4EFA0, 0.6f), GlowSide::Inner, {.blend = Blend::Atop});
    Shape core = Shape::ellipse({128, 150}, {30, 42});
    eng::fill(img, core, hex(0xF4DB98), {.feather = 10, .blend = Blend::Atop});
    eng::stroke(img, core, 2, hex(0xE2C277, 0.7f), {.blend = Blend::Atop});
    // The pips mirror each other around the cut at x = 128, and with radius and outline they reach
    // only x = 123.7 and start again at 132.3, so each half keeps one whole pip.
    seed(img, {115, 158}, {119, 136}, 7.5f, hex(0x5E3214), hex(0x3A1E0A));
    seed(img, {141, 158}, {137, 136}, 7.5f, hex(0x5E3214), hex(0x3A1E0A));
    drawLeaf(img, {136, 44}, {192, 22}, 16, -5);
  }
  return d;
}

// ---- orange

FruitDrawing orange() {
  const Vec2 c{128, 134};
  const float r = 102;
  FruitDrawing d{canvas(kSize, kSize), canvas(kSize, kSize), c};
  const Shape body = Shape::circle(c, r);
  const Color line = hex(0xB24A08);
  // Only the whole orange gets this top; the cut face is drawn without it.
  auto calyx = [&](Image& img) {
    drawLeaf(img, {132, 36}, {178, 12}, 12, -4);
    Shape star = Shape::star({128, 36}, 6, 11, 5, -90).grown(1.5f);
    eng::fill(img, star.grown(2), hex(0x3E5A14));
    eng::fill(img, star, hex(0x7BA632));
    eng::fill(img, Shape::circle({128, 36}, 3.2f), hex(0x4E6E1E));
  };
  {
    Image& img = d.whole;
    shadedBody(img, body, {line, hex(0xE56A0A), hex(0xFF9A1E), hex(0xFFCB66)}, {92, 96}, 175);
    pores(img, body, c, r, 260, 1.9f, hex(0xD8650A, 0.35f), hex(0xFFD89A, 0.4f), 21);
    shine(img, {86, 92}, {22, 30}, 35, 0.5f);
    shine(img, {80, 82}, {6, 7}, 35, 0.85f, 0.25f);
    calyx(img);
  }
  {
    Image& img = d.face;
    eng::fill(img, body, line);
    // The radii step inwards: peel to 97 px, pith to 91 and segments to 86, which leaves a 5 px
    // pith ring outside the segments. The small disc drawn last hides the points where the wedges
    // meet.
    eng::fill(img, Shape::circle(c, r - 5), hex(0xFF8C14));
    eng::fill(img, Shape::circle(c, r - 11), hex(0xFFF1D8));
    // Ten segments of 36 degrees from -90 put a membrane at the top and another at the bottom, so
    // the vertical cut runs close to both and leaves five segments on each side.
    segments(img, c, {r - 16, r - 16}, 0, 10, -90, hex(0xFFD27A), hex(0xFF9422), hex(0xFFE6B0, 0.8f), 22);
    eng::fill(img, Shape::circle(c, 7), hex(0xFFF1D8));
  }
  return d;
}

// ---- lemon

FruitDrawing lemon() {
  const Vec2 c{128, 128};
  const float ang = -20;
  const Vec2 axis = eng::rotateDeg({1, 0}, ang);
  FruitDrawing d{canvas(kSize, kSize), canvas(kSize, kSize), c};
  // The end knobs sit on the ellipse's own tilted axis, 104 px out where the ellipse ends at 98.
  // With their 15 px radius they reach 119 px, and the wide blend turns them into pointed ends
  // instead of separate balls.
  const Shape body = Shape::ellipse(c, {98, 76}, ang)
                         .smoothUnion(Shape::circle(c + axis * 104, 15), 30)
                         .smoothUnion(Shape::circle(c - axis * 104, 15), 30);
  const Color line = hex(0xB08400);
  {
    Image& img = d.whole;
    shadedBody(img, body, {line, hex(0xEDB40C), hex(0xFFDD2E), hex(0xFFF59A)}, {96, 90}, 170);
    pores(img, body, c, 100, 200, 1.5f, hex(0xE0A800, 0.3f), hex(0xFFFBC8, 0.45f), 31);
    shine(img, {100, 92}, {34, 15}, ang, 0.55f);
    shine(img, {86, 96}, {8, 5}, ang, 0.85f, 0.25f);
  }
  {
    Image& img = d.face;
    eng::fill(img, body, line);
    eng::fill(img, body.grown(-4), hex(0xFFD21E));
    eng::fill(img, body.grown(-9), hex(0xFFF8DC));
    segments(img, c, {84, 60}, ang, 9, -70, hex(0xFFF29A), hex(0xFFD52E), hex(0xFFFBD8, 0.85f), 32);
    eng::fill(img, Shape::ellipse(c, {7, 5}, ang), hex(0xFFF8DC));
    // Each seed points towards the centre and stays on its own side of the cut, so neither is
    // sliced.
    seed(img, c + Vec2{-30, -2}, c + Vec2{-20, -6}, 4.5f, hex(0xFFF4CC), hex(0xD8C27A), 0.3f);
    seed(img, c + Vec2{28, 10}, c + Vec2{18, 8}, 4.5f, hex(0xFFF4CC), hex(0xD8C27A), 0.3f);
  }
  return d;
}

// ---- watermelon

std::vector<Vec2> stripeOutline(Vec2 c, Vec2 radii, float u, float halfWidth, float phase) {
  std::vector<Vec2> left, right;
  const int n = 48;
  for (int i = 0; i <= n; ++i) {
    float v = -1 + 2.f * i / n;
    // `s` is the half width of a unit ellipse at height `v`, so a stripe with constant `u` bends
    // like a meridian and meets the others at the poles. For u = 0.5 and a radius of 118, its
    // centre lies 59 px out at the middle and 47 px at v = 0.6, before the wave. The max() catches
    // a rounding error below zero.
    float s = std::sqrt(std::max(0.f, 1 - v * v));
    // Two waves make the flame-like edges of a melon's stripes.
    float wave = std::sin(v * 9 + phase) * 5 + std::sin(v * 23 + phase * 2) * 2.2f;
    float x = c.x + u * radii.x * s + wave * s;
    // The extra half pixel keeps the two edges apart at the poles, where `s` is zero and they
    // would otherwise fall on the same point.
    float w = halfWidth * s * (1 + 0.25f * std::sin(v * 17 + phase)) + 0.5f;
    float y = c.y + v * radii.y;
    left.push_back({x - w, y});
    right.push_back({x + w, y});
  }
  // Adding the right edge in reverse makes one loop, down the left side and up the right. In
  // forward order the outline would cross itself.
  left.insert(left.end(), right.rbegin(), right.rend());
  return left;
}

FruitDrawing watermelon() {
  const Vec2 c{128, 130};
  const Vec2 radii{118, 98};
  FruitDrawing d{canvas(kSize, kSize), canvas(kSize, kSize), c};
  const Shape body = Shape::ellipse(c, radii);
  const Color line = hex(0x12521B);
  {
    Image& img = d.whole;
    stem(img, {128, 40}, {120, 24}, 4.5f, 3.5f);
    shadedBody(img, body, {line, hex(0x2A8A30), hex(0x5CC24A), hex(0xA6E47E)}, {90, 90}, 190);
    const float us[] = {-0.84f, -0.5f, -0.17f, 0.17f, 0.5f, 0.84f};
    int k = 0;
    for (float u : us) {
      // Each stripe gets its own phase, 1.7 further on than the last, so no two have the same
      // waves.
      Shape band = Shape::polygon(stripeOutline(c, radii, u, 12.5f, 1.7f * k++));
      // Atop holds the stripes to the painted body. An outer stripe is centred 99 px from the
      // middle, and its wave and half width may add up to 23 px, past the body's 118.
      eng::fill(img, band, hex(0x1B6526, 0.95f), {.blend = Blend::Atop});
    }
    // Shade again over the stripes so the body stays round.
    eng::fill(img, body.grown(-5), Paint::radial({90, 90}, {200, 180}, {{0, white(0.25f)}, {0.5f, white(0)}, {0.8f, hex(0x0A3A10, 0)}, {1, hex(0x0A3A10, 0.45f)}}),
              {.blend = Blend::Atop});
    shine(img, {82, 88}, {24, 32}, 30, 0.45f);
    shine(img, {76, 80}, {6, 7}, 30, 0.8f, 0.25f);
  }
  {
    Image& img = d.face;
    eng::fill(img, body, line);
    eng::fill(img, body.grown(-4), hex(0x2E8B36));
    eng::fill(img, body.grown(-10), hex(0x9DD86C));
    eng::fill(img, body.grown(-14), hex(0xF1F9D6));
    Shape flesh = body.grown(-18);
    eng::fill(img, flesh, Paint::radial(c, radii, {{0, hex(0xFF6F7D)}, {0.8f, hex(0xF6455A)}, {1, hex(0xEE3D52)}}));
    eng::glow(img, flesh, 8, hex(0xFF9DA8, 0.7f), GlowSide::Inner, {.blend = Blend::Atop});
    auto seedRing = [&](float scale, int count, float start) {
      for (int i = 0; i < count; ++i) {
        float a = (start + 360.f * i / count) * eng::kDeg2Rad;
        Vec2 u{std::cos(a), std::sin(a)};
        Vec2 outer = c + Vec2{u.x * radii.x, u.y * radii.y} * scale;
        // Seeds centred within 10 px of the cut are left out, so none is sliced in two; the round
        // end needs 6.4 px with its outline. At scale 0.62 the seed at 75 degrees sits 18.9 px
        // away and stays.
        if (std::fabs(outer.x - c.x) < 10) continue;
        Vec2 inner = outer - u * 12;
        seed(img, outer, inner, 5.2f, hex(0x2A1812), hex(0x1A0E0A));
      }
    };
    seedRing(0.62f, 12, 15);
    seedRing(0.34f, 6, 0);
  }
  return d;
}

// ---- strawberry

Shape strawberryBody() {
  return Shape::taperedCapsule({128, 118}, {128, 206}, 80, 26)
      .smoothUnion(Shape::circle({96, 112}, 60), 30)
      .smoothUnion(Shape::circle({160, 112}, 60), 30);
}

void strawberryTop(Image& img) {
  Vec2 c{128, 58};
  Shape sepals;
  const float tips[] = {172, 140, 112, 68, 40, 8};
  for (float a : tips) {
    float rad = a * eng::kDeg2Rad;
    Vec2 tip = c + Vec2{std::cos(rad) * 50, std::sin(rad) * 30 + 6};
    // The leaves are joined into one shape so that shadedBody() outlines and lights the crown as a
    // whole, with no lines where leaves overlap. With y down, these angles all point the tips
    // sideways or downwards, over the fruit's shoulders.
    sepals = sepals | leafShape(c, tip, 9, 0);
  }
  sepals = sepals | Shape::ellipse(c, {22, 11});
  Tones green{hex(0x1F5E1C), hex(0x2F8A2A), hex(0x4FB83A), hex(0x8FDD66)};
  shadedBody(img, sepals, green, {110, 44}, 70, 3);
  stem(img, {128, 54}, {134, 16}, 5, 4);
  // The green core is narrower than the brown stem under it, so the stem's dark outline and a thin
  // brown edge stay visible.
  eng::fill(img, Shape::capsule({128, 54}, {134, 16}, 3.2f), hex(0x58A83C), {.blend = Blend::Atop});
}

FruitDrawing strawberry() {
  FruitDrawing d{canvas(kSize, kSize), canvas(kSize, kSize), {128, 140}};
  const Shape body = strawberryBody();
  const Color line = hex(0x7E0A1F);
  {
    Image& img = d.whole;
    shadedBody(img, body, {line, hex(0xBE1430), hex(0xF22F45), hex(0xFF7E7A)}, {96, 92}, 170);
    Rng rng(41);
    for (int row = 0; row < 9; ++row) {
      float y = 74 + row * 19.f;
      for (int col = -5; col <= 5; ++col) {
        // Odd rows shift by half a column, 11.5 px, so the seeds sit staggered. The jitter is
        // drawn before the distance test, so a skipped position still uses its two random numbers,
        // and reshaping the body leaves the other seeds in place.
        Vec2 p{128 + col * 23.f + (row % 2 ? 11.5f : 0) + rng.range(-2, 2), y + rng.range(-2, 2)};
        if (body.distance(p) > -10) continue;
        float lean = (p.x - 128) * 0.25f;
        // Seeds narrow and lean further as they move away from the middle, which suggests a round
        // surface. At 55 px out the width factor is 1 - 0.5 * 0.45 = 0.775, and it never falls
        // below 0.55.
        float side = 1 - std::min(1.f, std::fabs(p.x - 128) / 110) * 0.45f;
        eng::fill(img, Shape::ellipse(p + Vec2{0.5f, 1.5f}, {4.8f * side, 6.5f}, lean), hex(0x9E0E26, 0.45f),
                  {.feather = 2.5f, .blend = Blend::Atop});
        eng::fill(img, Shape::ellipse(p, {2.7f * side, 4.2f}, lean), hex(0xE0A421), {.blend = Blend::Atop});
        eng::fill(img, Shape::ellipse(p + Vec2{-0.5f, -0.8f}, {1.8f * side, 2.9f}, lean), hex(0xFFE985),
                  {.blend = Blend::Atop});
      }
    }
    shine(img, {88, 100}, {18, 28}, 25, 0.45f);
    shine(img, {82, 90}, {5, 7}, 25, 0.8f, 0.25f);
    strawberryTop(img);
  }
  {
    Image& img = d.face;
    eng::fill(img, body, line);
    eng::fill(img, body.grown(-5), hex(0xE5213A));
    Shape flesh = body.grown(-10);
    eng::fill(img, flesh, Paint::radial({128, 136}, {96, 110}, {{0, hex(0xFFDADA)}, {0.45f, hex(0xFF9C9C)}, {1, hex(0xF0465A)}}));
    Shape core = Shape::taperedCapsule({128, 104}, {128, 194}, 20, 6);
    for (int i = 0; i < 12; ++i) {
      float a = (-80 + i * 30.f) * eng::kDeg2Rad;
      Vec2 from{128 + std::cos(a) * 16, 140 + std::sin(a) * 40};
      Vec2 to{128 + std::cos(a) * 70, 140 + std::sin(a) * 70};
      // A streak ending less than 16 px inside the outline is pulled back to three quarters of its
      // length, which keeps it off the skin. The shortened end is not tested again.
      if (body.distance(to) > -16) to = from + (to - from) * 0.75f;
      strokePolyline(img, {from, to}, 2.2f, 0.8f, white(0.45f), {.feather = 1.5f, .blend = Blend::Atop});
    }
    // The core is filled after the streaks so that it hides their inner ends.
    eng::fill(img, core, hex(0xFFF1EE), {.feather = 5, .blend = Blend::Atop});
    strawberryTop(img);
  }
  return d;
}

// ---- kiwi

FruitDrawing kiwi() {
  const Vec2 c{128, 128};
  const Vec2 radii{110, 90};
  const float ang = -10;
  FruitDrawing d{canvas(kSize, kSize), canvas(kSize, kSize), c};
  const Shape body = Shape::ellipse(c, radii, ang);
  const Color line = hex(0x4A2C12);
  {
    Image& img = d.whole;
    shadedBody(img, body, {line, hex(0x74461D), hex(0x9C6A38), hex(0xC89A62)}, {94, 92}, 180);
    Rng rng(51);
    scatter(rng, body, 650, 3, [&](Vec2 p) {
      float a = rng.range(0, 2 * eng::kPi);
      Vec2 dir{std::cos(a), std::sin(a)};
      bool dk = rng.next() < 0.55f;
      eng::fill(img, Shape::capsule(p, p + dir * rng.range(2.5f, 5), 0.7f),
                dk ? hex(0x5E3A18, 0.4f) : hex(0xDDB07A, 0.35f), {.blend = Blend::Atop});
    });
    // Hairs standing out of the outline make the skin read as fuzzy.
    for (int i = 0; i < 220; ++i) {
      float t = rng.range(0, 2 * eng::kPi);
      Vec2 local{std::cos(t) * radii.x, std::sin(t) * radii.y};
      // This is the ellipse's true normal, found by dividing by the radii, not the direction from
      // the centre; the two differ except on the axes. It is built untilted, then rotated with the
      // body.
      Vec2 n = eng::rotateDeg({std::cos(t) / radii.x, std::sin(t) / radii.y}, ang);
      n = n / n.length();
      Vec2 p = c + eng::rotateDeg(local, ang);
      Vec2 tip = p + eng::rotateDeg(n, rng.range(-35, 35)) * rng.range(2.5f, 5.5f);
      // The hair starts 2 px inside the edge so that it joins the skin. It does not use Atop,
      // which would drop the part over the empty canvas.
      eng::fill(img, Shape::capsule(p - n * 2, tip, 0.8f), hex(0x5A3716, 0.9f));
    }
    Vec2 axis = eng::rotateDeg({1, 0}, ang);
    eng::fill(img, Shape::circle(c + axis * 106, 6), hex(0x3E2410, 0.8f), {.feather = 3, .blend = Blend::Atop});
    shine(img, {88, 90}, {20, 26}, 30, 0.3f);
  }
  {
    Image& img = d.face;
    eng::fill(img, body, line);
    eng::fill(img, body.grown(-4), hex(0x8A5A2E));
    Shape flesh = body.grown(-8);
    // The rays and seeds are placed in units of the flesh's half axes, 102 by 82 px, so their
    // radii must follow the 8 px taken off the body above.
    Vec2 fr = radii - Vec2{8, 8};
    eng::fill(img, flesh, Paint::radial(c, fr, {{0, hex(0xF6FCD0)}, {0.22f, hex(0xCCEC70)}, {0.7f, hex(0x8FCC30)}, {1, hex(0x5EA51C)}}));
    for (int i = 0; i < 40; ++i) {
      float a = (i * 9.f + 4) * eng::kDeg2Rad;
      Vec2 u{std::cos(a), std::sin(a)};
      auto pts = placed({u * 0.3f, u * 0.9f}, c, fr, ang);
      strokePolyline(img, pts, 1.3f, 0.6f, hex(0xE4F8A8, 0.4f), {.blend = Blend::Atop});
    }
    eng::fill(img, Shape::ellipse(c, {26, 19}, ang), hex(0xFFFCE4), {.feather = 8, .blend = Blend::Atop});
    // The face has a seed number of its own, so changing the hairs on the whole kiwi does not move
    // its seeds.
    Rng rng(52);
    auto ring = [&](float scale, int count, float start) {
      for (int i = 0; i < count; ++i) {
        float a = (start + 360.f * i / count + rng.range(-3, 3)) * eng::kDeg2Rad;
        Vec2 u{std::cos(a), std::sin(a)};
        float s = scale * rng.range(0.94f, 1.06f);
        Vec2 inner = c + eng::rotateDeg({u.x * fr.x * s, u.y * fr.y * s}, ang);
        Vec2 outer = inner + eng::rotateDeg(u, ang) * 8;
        // The round end points to the centre here and the tip outwards, the reverse of the
        // watermelon's seeds.
        seed(img, inner, outer, 2.9f, hex(0x1C1A10), hex(0x0E0C06), 0.4f);
      }
    };
    ring(0.34f, 26, 0);
    ring(0.46f, 20, 9);
  }
  return d;
}

// ---- grape

struct Grape {
  Vec2 p;
  float r;
};

// The order is also the paint order, top row to bottom tip, and later grapes overlap earlier ones.
// Sorting the list differently changes which grapes lie in front.
const Grape kBunch[] = {
    {{56, 80}, 28}, {{104, 76}, 29}, {{152, 76}, 29}, {{200, 82}, 28},
    {{80, 120}, 29}, {{128, 118}, 30}, {{176, 122}, 29},
    {{102, 162}, 29}, {{154, 162}, 29},
    {{127, 204}, 28},
};

void grapeStem(Image& img) {
  stem(img, {128, 56}, {124, 16}, 5, 4);
  stem(img, {126, 36}, {98, 48}, 3, 2.5f);
  drawLeaf(img, {126, 26}, {70, 10}, 17, 4);
}

FruitDrawing grape() {
  FruitDrawing d{canvas(kSize, kSize), canvas(kSize, kSize), {128, 136}};
  const Tones purple{hex(0x36104F), hex(0x561C80), hex(0x8438B8), hex(0xC788EA)};
  {
    Image& img = d.whole;
    grapeStem(img);
    for (const Grape& g : kBunch) {
      Shape s = Shape::circle(g.p, g.r);
      Vec2 light = g.p + Vec2{-11, -12};
      // Each grape covers those above it: its outline must not be lit through the one behind.
      eng::fill(img, s, purple.line);
      // The gradient starts at the highlight, about 16 px off the grape's centre, so it needs a
      // radius larger than the grape's. For r = 29 the farthest painted point is 41.8 px away
      // against a radius of 49.3, so the shading still changes at the far edge.
      eng::fill(img, s.grown(-3.5f), Paint::radial(light, {g.r * 1.7f, g.r * 1.7f}, {{0, purple.light}, {0.42f, purple.base}, {1, purple.dark}}));
      eng::fill(img, s.grown(-3.5f), Paint::radial(g.p + Vec2{8, 10}, {g.r, g.r}, hex(0x2A0A40, 0), hex(0x2A0A40, 0.35f)));
      eng::fill(img, Shape::ellipse(light, {7, 10}, 35), white(0.45f), {.feather = 6});
      eng::fill(img, Shape::circle(light + Vec2{-1, -2}, 3), white(0.85f), {.feather = 2});
    }
  }
  {
    Image& img = d.face;
    grapeStem(img);
    for (const Grape& g : kBunch) {
      Shape s = Shape::circle(g.p, g.r);
      eng::fill(img, s, purple.line);
      eng::fill(img, s.grown(-3.5f), hex(0x7A2FAE));
      Shape flesh = s.grown(-7);
      eng::fill(img, flesh, Paint::radial(g.p, {g.r, g.r}, hex(0xECF8C4), hex(0xB6DA78)));
      eng::glow(img, flesh, 5, hex(0xF8FFE4, 0.6f), GlowSide::Inner, {.blend = Blend::Atop});
      seed(img, g.p + Vec2{0, 4}, g.p + Vec2{0, -5}, 3.6f, hex(0xD2AE62), hex(0xA58640), 0.4f);
    }
  }
  return d;
}

// ---- peach

Shape peachBody() {
  return Shape::circle({118, 140}, 94).smoothUnion(Shape::circle({146, 134}, 86), 24);
}

void peachTop(Image& img) {
  stem(img, {130, 52}, {134, 24}, 5, 4);
  drawLeaf(img, {136, 32}, {192, 16}, 16, -5);
}

FruitDrawing peach() {
  FruitDrawing d{canvas(kSize, kSize), canvas(kSize, kSize), {128, 140}};
  const Shape body = peachBody();
  const Color line = hex(0xB0433A);
  {
    Image& img = d.whole;
    peachTop(img);
    shadedBody(img, body, {line, hex(0xE76A48), hex(0xFFA66A), hex(0xFFDB9C)}, {90, 98}, 180);
    // The blush fades to the same red with zero alpha, so only its strength changes towards the
    // edge, not its hue.
    eng::fill(img, body.grown(-5), Paint::radial({178, 168}, {130, 120}, hex(0xE8384A, 0.75f), hex(0xE8384A, 0)),
              {.blend = Blend::Atop});
    std::vector<Vec2> crease;
    for (int i = 0; i <= 12; ++i) {
      float t = i / 12.f, u = 1 - t;
      // A quadratic Bézier curve with its control point at (100, 104); halfway along it passes
      // through (107, 111.5).
      crease.push_back(Vec2{132, 52} * (u * u) + Vec2{100, 104} * (2 * u * t) + Vec2{96, 186} * (t * t));
    }
    strokePolyline(img, crease, 3.5f, 1, hex(0xB8403A, 0.55f), {.feather = 3, .blend = Blend::Atop});
    // The same curve moved 7 px right and painted pale puts a lit edge beside the dark groove,
    // which makes it read as a fold.
    for (Vec2& p : crease) p += {7, 1};
    strokePolyline(img, crease, 4, 1, hex(0xFFE2B8, 0.3f), {.feather = 4, .blend = Blend::Atop});
    shine(img, {80, 104}, {22, 34}, 25, 0.35f);
    shine(img, {76, 92}, {6, 8}, 25, 0.6f, 0.3f);
  }
  {
    Image& img = d.face;
    peachTop(img);
    eng::fill(img, body, line);
    eng::fill(img, body.grown(-5), hex(0xF27652));
    Shape flesh = body.grown(-11);
    eng::fill(img, flesh, Paint::radial({128, 142}, {100, 100}, {{0, hex(0xE2553A)}, {0.36f, hex(0xFFAE45)}, {0.75f, hex(0xFFC95C)}, {1, hex(0xFFD672)}}));
    eng::glow(img, flesh, 8, hex(0xFFE9A0, 0.6f), GlowSide::Inner, {.blend = Blend::Atop});
    Shape pit = Shape::ellipse({128, 142}, {30, 40});
    eng::fill(img, pit, hex(0x4F2310));
    eng::fill(img, pit.grown(-3), Paint::radial({120, 130}, {40, 46}, hex(0xA65C34), hex(0x6A3018)));
    for (int i = 0; i < 6; ++i) {
      float y = 112 + i * 11.f;
      std::vector<Vec2> ridge;
      for (int k = 0; k <= 8; ++k) {
        float x = 98 + k * 7.5f;
        ridge.push_back({x, y + std::sin(k * 1.3f + i) * 3.5f});
      }
      Shape s;
      // The pieces are joined before the one translucent fill; filled singly, they would darken
      // wherever their round ends overlap. The intersection below then trims the ridge to stay 5
      // px inside the pit.
      for (size_t k = 0; k + 1 < ridge.size(); ++k) s = s | Shape::capsule(ridge[k], ridge[k + 1], 1.4f);
      eng::fill(img, s & pit.grown(-5), hex(0x3E1A0A, 0.6f));
    }
  }
  return d;
}

// Cuts the face at the body's centre into two cropped halves, each pivoting on the cut's middle.
std::vector<Drawn> finish(const std::string& id, FruitDrawing d) {
  std::vector<Drawn> out;
  const int cut = static_cast<int>(std::lround(d.centre.x));
  for (int side = 0; side < 2; ++side) {
    Image half = d.face;
    eng::clipHalfPlane(half, {static_cast<float>(cut), 0}, {side == 0 ? 1.f : -1.f, 0});
    eng::PixelBox b = eng::opaqueBounds(half);
    // A half with no visible pixels yields no sprite, so the result may hold fewer than three
    // images.
    if (b.empty()) continue;
    // The inner side of each crop is fixed at the cut and only the outer side follows the visible
    // pixels, so the two halves meet exactly when placed at the same point.
    int x0 = side == 0 ? b.x0 : cut, x1 = side == 0 ? cut : b.x1;
    int y0 = b.y0, y1 = b.y1;
    Image part = eng::crop(half, x0, y0, x1 - x0, y1 - y0);
    // Horizontally this gives 1 for the left half and 0 for the right, the cut edge in both cases.
    // Vertically it is measured from the cropped top and flipped: with rows 24 to 224 and a centre
    // at 144, it is 1 - 120 / 200 = 0.4.
    Vec2 pivot{(cut - x0) / static_cast<float>(x1 - x0), 1.f - (d.centre.y - y0) / (y1 - y0)};
    out.push_back({"fruit/" + id + (side == 0 ? "/left" : "/right"), std::move(part), pivot, {}});
  }
  // The pivot needs the image's size, so it is worked out before the image is moved away.
  Vec2 pivot = pivotAt(d.whole, d.centre);
  out.insert(out.begin(), Drawn{"fruit/" + id, std::move(d.whole), pivot, {}});
  return out;
}

}  // namespace

// Jobs may run more than once, as GameArt repeats them to redraw an image, so each must give the
// same names and pixels every time. The ids match those in GameArt's fruit table.
void addFruitJobs(std::vector<Job>& jobs) {
  jobs.push_back([] { return finish("apple", apple()); });
  jobs.push_back([] { return finish("orange", orange()); });
  jobs.push_back([] { return finish("lemon", lemon()); });
  jobs.push_back([] { return finish("watermelon", watermelon()); });
  jobs.push_back([] { return finish("strawberry", strawberry()); });
  jobs.push_back([] { return finish("kiwi", kiwi()); });
  jobs.push_back([] { return finish("grape", grape()); });
  jobs.push_back([] { return finish("peach", peach()); });
}

}  // namespace art::detail
