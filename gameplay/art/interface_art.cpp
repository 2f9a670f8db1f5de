// Coin, star and gift icons, particles, the playfield background and the nine-sliced panel and button.
#include <cmath>

#include "gameplay/art/art_draw.hpp"

namespace art::detail {

namespace {

// The coin is built back to front: an outlined amber disc 7 pixels lower gives the thickness, then
// the face with its own outline covers most of it. Together they span y 3 to 120, so the pivot
// sits 3 pixels below the face's centre, near the middle of the whole coin.
Drawn coin() {
  Image img = canvas(128, 128);
  const Vec2 c{64, 58};
  const float r = 52;
  const Color line = hex(0x7A4A00);
  eng::fill(img, Shape::circle(c + Vec2{0, 7}, r + 3), line);
  eng::fill(img, Shape::circle(c + Vec2{0, 7}, r), Paint::linear({12, 0}, {116, 0}, hex(0xE8A200), hex(0xA86A00)));
  eng::fill(img, Shape::circle(c, r + 3), line);
  eng::fill(img, Shape::circle(c, r), Paint::radial(c - Vec2{18, 22}, {86, 86}, {{0, hex(0xFFF4A8)}, {0.45f, hex(0xFFCC22)}, {1, hex(0xE39A00)}}));
  // Embossing: a dark edge below-right and a light edge above-left of each raised part.
  auto emboss = [&](const Shape& s, const Paint& face) {
    // The two shifted copies go down first and the face then hides all but a sliver of each, so
    // the face has to stay last.
    eng::fill(img, s.translated({1.8f, 1.8f}), hex(0xA86A00, 0.85f));
    eng::fill(img, s.translated({-1.5f, -1.5f}), hex(0xFFF8D0));
    eng::fill(img, s, face);
  };
  emboss(Shape::circle(c, 42).outline(4), hex(0xF2B400));
  emboss(Shape::star(c, 5, 24, 10.5f).grown(3), Paint::linear({0, 30}, {0, 86}, hex(0xFFE066), hex(0xF0A400)));
  shine(img, c + Vec2{-22, -26}, {14, 7}, -40, 0.75f);
  eng::fill(img, Shape::star(c + Vec2{32, -34}, 4, 11, 2.2f, 0), white(0.95f));
  return {"coin", std::move(img), pivotAt(img, c + Vec2{0, 3}), {}};
}

// The centre lies 4 pixels below the canvas middle because a star with a point on top reaches 52
// up but only about 42 down (52 times the cosine of 36 degrees). The pivot uses the same centre,
// so the star turns about its own middle.
Drawn star() {
  Image img = canvas(128, 128);
  const Vec2 c{64, 68};
  Shape s = Shape::star(c, 5, 52, 23).grown(5);
  eng::fill(img, s.grown(4), hex(0xB2500A));
  eng::fill(img, s, Paint::linear({0, 12}, {0, 120}, {{0, hex(0xFFF27A)}, {0.5f, hex(0xFFC61A)}, {1, hex(0xFF9400)}}));
  // Lightens the part above y 64: a half plane keeps the side its normal points away from. Atop
  // paints only where the image is already covered, so the silhouette does not change.
  eng::fill(img, s & Shape::halfPlane({0, c.y - 4}, {0, 1}), white(0.22f), {.blend = Blend::Atop});
  eng::glow(img, s, 7, hex(0xFFF6C0, 0.7f), GlowSide::Inner, {.blend = Blend::Atop});
  shine(img, c + Vec2{-14, -20}, {9, 5}, -35, 0.85f);
  return {"star", std::move(img), pivotAt(img, c), {}};
}

// Nine lobes are melted into a round core by smooth unions, while the loose droplets join by a
// plain union and keep their crisp edges. The fixed seed repeats the same splash at each start;
// adding or moving a random draw changes everything after it.
Drawn splash() {
  Image img = canvas(128, 128);
  const Vec2 c{64, 64};
  Rng rng(101);
  Shape blob = Shape::circle(c, 28);
  for (int i = 0; i < 9; ++i) {
    // Ten degrees of jitter either way keeps neighbouring lobes 20 to 60 degrees apart, so two of
    // them cannot land on the same spot.
    float a = (i * 40.f + rng.range(-10, 10)) * eng::kDeg2Rad;
    Vec2 u{std::cos(a), std::sin(a)};
    blob = blob.smoothUnion(Shape::circle(c + u * rng.range(22, 30), rng.range(11, 17)), 10);
    // Lobes 0, 2, 4, 6 and 8 also grow a tapering spike.
    if (i % 2 == 0) blob = blob.smoothUnion(Shape::taperedCapsule(c + u * 30, c + u * rng.range(48, 56), 8, 3), 8);
    // The droplet's centre is at most 58 from the middle and its radius at most 6, so it can touch
    // the edge of the 128 pixel canvas but not cross it.
    Vec2 drop = c + eng::rotateDeg(u, 20) * rng.range(48, 58);
    blob = blob | Shape::circle(drop, rng.range(3, 6));
  }
  // Starting below full white leaves room for the highlights laid on top, which still show once
  // the sprite is tinted.
  eng::fill(img, blob, grey(0.92f));
  eng::fill(img, blob, Paint::radial(c - Vec2{10, 12}, {60, 60}, white(1), white(0)), {.blend = Blend::Atop});
  eng::fill(img, Shape::ellipse(c + Vec2{-12, -14}, {10, 6}, -35), white(1), {.feather = 4, .blend = Blend::Atop});
  return {"fx/splash", std::move(img), {0.5f, 0.5f}, {}};
}

// A tapered capsule makes the teardrop, with radius 18 at the bottom and 1.5 at the tip. The pivot
// is the centre of the round end rather than of the image, so turning the sprite swings the tail
// about the heavy end.
Drawn drop() {
  Image img = canvas(48, 72);
  Shape s = Shape::taperedCapsule({24, 50}, {24, 6}, 18, 1.5f);
  eng::fill(img, s, grey(0.9f));
  eng::glow(img, s, 7, grey(0.7f, 0.6f), GlowSide::Inner, {.blend = Blend::Atop});
  eng::fill(img, Shape::ellipse({17, 46}, {4, 8}, 10), white(1), {.feather = 3, .blend = Blend::Atop});
  return {"fx/drop", std::move(img), pivotAt(img, {24, 50}), {}};
}

// The gradient reaches zero alpha exactly at the circle's radius of 31, so no rim shows. Changing
// one radius without the other would leave a visible edge.
Drawn soft() {
  Image img = canvas(64, 64);
  eng::fill(img, Shape::circle({32, 32}, 31), Paint::radial({32, 32}, 31, {{0, white(1)}, {0.35f, white(0.65f)}, {1, white(0)}}));
  return {"fx/soft", std::move(img), {0.5f, 0.5f}, {}};
}

Drawn fxStar() {
  Image img = canvas(64, 64);
  Shape s = Shape::star({32, 33}, 5, 24, 10).grown(2.5f);
  eng::glow(img, s, 7, white(0.45f), GlowSide::Outer);
  eng::fill(img, s, white(1));
  return {"fx/star", std::move(img), {0.5f, 0.5f}, {}};
}

// The body is nearly clear at 0.12 alpha and the inner glow and stroke build up towards the rim.
// The arc from 195 to 250 degrees is a glint at the upper left, since y runs down, and the small
// dot answers it at the lower right.
Drawn bubble() {
  Image img = canvas(96, 96);
  const Vec2 c{48, 48};
  Shape s = Shape::circle(c, 40);
  eng::fill(img, s, white(0.12f));
  eng::glow(img, s, 10, white(0.55f), GlowSide::Inner);
  eng::stroke(img, s, 2, white(0.85f));
  eng::fill(img, Shape::arc(c, 30, 6, 195, 250), white(0.9f));
  eng::fill(img, Shape::circle({70, 66}, 3.5f), white(0.7f));
  return {"fx/bubble", std::move(img), {0.5f, 0.5f}, {}};
}

Drawn sparkle() {
  Image img = canvas(64, 64);
  const Vec2 c{32, 32};
  eng::fill(img, Shape::circle(c, 14), Paint::radial(c, 14, white(0.6f), white(0)));
  Shape s = Shape::star(c, 4, 30, 4.5f, -90);
  eng::glow(img, s, 5, white(0.35f), GlowSide::Outer);
  eng::fill(img, s, white(1));
  return {"fx/sparkle", std::move(img), {0.5f, 0.5f}, {}};
}

// Alpha rises from 0 at x 2 to 1 at x 126. With the pivot on the right edge, the whole strip lies
// behind the point it is drawn at.
Drawn trail() {
  Image img = canvas(128, 32);
  eng::fill(img, Shape::rect({64, 16}, {62, 11}, 11), Paint::linear({2, 0}, {126, 0}, white(0), white(1)), {.feather = 8});
  return {"fx/trail", std::move(img), {1, 0.5f}, {}};
}

Drawn background() {
  const int w = 540, h = 960;
  Image img = canvas(w, h);
  // Two pixels larger than the canvas on each side, so the shape's soft edge falls outside and the
  // border pixels stay opaque.
  const Shape all = Shape::rect({w * 0.5f, h * 0.5f}, {w * 0.5f + 2, h * 0.5f + 2});
  // One opaque pass: bright behind the shape in the middle, deepening to the corners and the
  // bottom, where the blender stands.
  const Vec2 c{w * 0.5f, h * 0.42f};
  // With the centre at 42 percent of the height, a bottom corner lies at about 0.88 of the
  // gradient and a top corner at about 0.72, which makes the bottom the darker end.
  eng::fill(img, all, Paint::radial(c, {w * 1.05f, h * 0.78f}, {{0, hex(0xA8EEFB)}, {0.3f, hex(0x7AD2F6)}, {0.65f, hex(0x58A8EE)}, {1, hex(0x5A62D8)}}));
  for (int i = 0; i < 16; ++i) {
    // Sixteen rays, each 11.25 degrees wide with a gap of the same width. The farthest corner is
    // about 620 pixels from the centre, so at 1400 the far ends of the rays stay out of sight.
    float a0 = (i * 22.5f) * eng::kDeg2Rad, a1 = (i * 22.5f + 11.25f) * eng::kDeg2Rad;
    const float far = 1400;
    eng::fill(img, Shape::polygon({c, c + Vec2{std::cos(a0), std::sin(a0)} * far, c + Vec2{std::cos(a1), std::sin(a1)} * far}),
              white(0.06f));
  }
  for (int row = 0; row * 64 < h + 64; ++row)
    for (int col = 0; col * 64 < w + 64; ++col) {
      // Odd rows shift by half a step, 32 pixels, to stagger the dots. The loops run past the
      // canvas so that the shifted pattern still reaches the edges.
      Vec2 p{col * 64.f + (row % 2 ? 32 : 0), row * 64.f + 20};
      eng::fill(img, Shape::circle(p, 5), white(0.08f));
    }
  return {"bg/playfield", std::move(img), {0.5f, 0.5f}, {}};
}

Drawn panel() {
  Image img = canvas(192, 192);
  Shape body = Shape::rect({96, 88}, {80, 76}, 40);
  Shape lip = body.translated({0, 9});
  eng::fill(img, (body | lip).grown(3), hex(0xB48654));
  eng::fill(img, lip, hex(0xE8C592));
  eng::fill(img, body, Paint::linear({0, 12}, {0, 164}, hex(0xFFFDF7), hex(0xFFEFD2)));
  eng::fill(img, Shape::rect({96, 30}, {58, 8}, 8), white(0.8f), {.feather = 6, .blend = Blend::Atop});
  // The shadow call takes no shape and works from what the image holds, so it follows all the
  // other drawing.
  eng::dropShadow(img, {0, 6}, 5, hex(0x000000, 0.3f));
  Drawn d{"ui/panel", std::move(img), {0.5f, 0.5f}, {}};
  // The side slices must contain the rounded corners: the body starts at x 16 and its corner
  // radius is 40, so the curve ends at 56, within the 60 pixel slice. A larger radius needs a
  // larger border.
  d.border = {60, 68, 60, 56};
  return d;
}

// Built like the panel but in greys, so one tint gives the face, the darker lip and the darkest
// outline.
Drawn button() {
  Image img = canvas(256, 128);
  Shape body = Shape::rect({128, 56}, {116, 42}, 40);
  Shape lip = body.translated({0, 10});
  eng::fill(img, (body | lip).grown(3), grey(0.32f));
  eng::fill(img, lip, grey(0.6f));
  eng::fill(img, body, Paint::linear({0, 14}, {0, 98}, grey(1), grey(0.84f)));
  eng::fill(img, Shape::rect({128, 34}, {100, 13}, 13), white(0.6f), {.feather = 6, .blend = Blend::Atop});
  eng::dropShadow(img, {0, 5}, 4, hex(0x000000, 0.3f));
  Drawn d{"ui/button", std::move(img), {0.5f, 0.5f}, {}};
  // Here the curve ends at 12 + 40 = 52, inside the 62 pixel side slices, which leaves 132 pixels
  // of width to stretch.
  d.border = {62, 58, 62, 48};
  return d;
}

// A padlock for items that are not unlocked yet: a steel shackle over a gold body with a keyhole.
Drawn lock() {
  Image img = canvas(128, 128);
  Shape shackle = Shape::rect({64, 56}, {25, 34}, 25).outline(11);
  eng::fill(img, shackle.grown(3), hex(0x3A3A48));
  eng::fill(img, shackle, Paint::linear({36, 0}, {92, 0}, hex(0xD8DCE6), hex(0x8A90A2)));
  // The body starts at y 56 and covers the lower end of the closed shackle loop, so it has to be
  // drawn after it.
  Shape body = Shape::rect({64, 88}, {42, 32}, 12);
  eng::fill(img, body.grown(3), hex(0x7A4A00));
  eng::fill(img, body, Paint::linear({0, 56}, {0, 120}, hex(0xFFD54A), hex(0xE59A00)));
  eng::fill(img, Shape::rect({64, 66}, {34, 5}, 5), white(0.45f), {.feather = 3, .blend = Blend::Atop});
  eng::fill(img, Shape::circle({64, 84}, 9) | Shape::taperedCapsule({64, 86}, {64, 104}, 5, 3), hex(0x5A3400));
  eng::dropShadow(img, {0, 4}, 3, hex(0x000000, 0.3f));
  return {"ui/lock", std::move(img), {0.5f, 0.5f}, {}};
}

// The countdown ring of the continue panel; white, to be tinted.
Drawn ring() {
  Image img = canvas(256, 256);
  eng::fill(img, Shape::circle({128, 128}, 112).outline(18), white(1));
  return {"ui/ring", std::move(img), {0.5f, 0.5f}, {}};
}

// A page dot: a white disc with a soft rim, tinted by the dot's state.
Drawn dot() {
  Image img = canvas(48, 48);
  eng::fill(img, Shape::circle({24, 24}, 18), hex(0xFFFFFF));
  eng::dropShadow(img, {0, 2}, 2, hex(0x000000, 0.25f));
  return {"ui/dot", std::move(img), {0.5f, 0.5f}, {}};
}

// The hourly gift: a red box under a gold ribbon and bow, for the gift button.
Drawn gift() {
  Image img = canvas(128, 128);
  const Color line = hex(0x6A1420), gold = hex(0xFFC83A), goldLine = hex(0x8A5A00);
  Shape body = Shape::rect({64, 88}, {40, 30}, 6);
  Shape lid = Shape::rect({64, 52}, {47, 12}, 6);
  eng::fill(img, (body | lid).grown(3), line);
  eng::fill(img, body, Paint::linear({0, 58}, {0, 118}, hex(0xF2484C), hex(0xB81E32)));
  // The lid spans y 40 to 64 and overlaps the top of the box at 58, so it is painted second.
  eng::fill(img, lid, Paint::linear({0, 40}, {0, 64}, hex(0xFF6A60), hex(0xD8303C)));
  eng::fill(img, Shape::rect({64, 70}, {40, 4}), hex(0x000000, 0.18f), {.blend = Blend::Atop});  // the lid's shadow
  // Clipping to the box and lid cuts the strip, which would run from y 38 to 130, to the 40 to 118
  // they cover.
  Shape ribbon = Shape::rect({64, 84}, {9, 46}) & (body | lid);
  eng::fill(img, ribbon.grown(1.5f), goldLine);
  eng::fill(img, ribbon, Paint::linear({55, 0}, {73, 0}, hex(0xFFE27A), hex(0xE8A010)));
  // The bow: two loops and a knot on the lid.
  Shape loops = Shape::ellipse({46, 30}, {19, 11}, 25).outline(7) | Shape::ellipse({82, 30}, {19, 11}, -25).outline(7);
  eng::fill(img, loops.grown(1.5f), goldLine);
  eng::fill(img, loops, gold);
  // The knot hides the place where the two loops meet, so it comes after them.
  Shape knot = Shape::circle({64, 38}, 9);
  eng::fill(img, knot.grown(1.5f), goldLine);
  eng::fill(img, knot, Paint::radial({61, 35}, 9, hex(0xFFF0A8), gold));
  shine(img, {40, 48}, {8, 3}, -10, 0.6f);
  eng::dropShadow(img, {0, 4}, 3, hex(0x000000, 0.3f));
  return {"ui/gift", std::move(img), {0.5f, 0.5f}, {}};
}

// A close mark: a white cross of two rounded bars, tinted where it is used.
Drawn cross() {
  Image img = canvas(64, 64);
  // Joining both bars before the fill paints the crossing once, with a single smooth edge.
  Shape x = Shape::capsule({18, 18}, {46, 46}, 6) | Shape::capsule({46, 18}, {18, 46}, 6);
  eng::fill(img, x, white(1));
  return {"ui/cross", std::move(img), {0.5f, 0.5f}, {}};
}

// A tick for what is in use: a white check of two rounded bars, tinted where it is used.
Drawn tick() {
  Image img = canvas(64, 64);
  // Both bars share the point (27, 47) and the radius 6, which makes the corner a round joint
  // without a notch.
  Shape v = Shape::capsule({14, 34}, {27, 47}, 6) | Shape::capsule({27, 47}, {50, 18}, 6);
  eng::fill(img, v, white(1));
  return {"ui/tick", std::move(img), {0.5f, 0.5f}, {}};
}

// A selection frame: a rounded white outline, nine-sliced and tinted where it marks a card.
Drawn frame() {
  Image img = canvas(128, 128);
  eng::fill(img, Shape::rect({64, 64}, {56, 56}, 28).outline(9), white(1));
  Drawn d{"ui/frame", std::move(img), {0.5f, 0.5f}, {}};
  // The corner curves end at 8 + 28 = 36, inside the 40 pixel slices. The middle slice is empty,
  // so the card shows through.
  d.border = {40, 40, 40, 40};
  return d;
}

// A gauge of five pips with the first `filled` lit: the weapon gallery's speed and reward classes.
Drawn meter(int filled) {
  Image img = canvas(232, 48);
  for (int i = 0; i < 5; ++i) {
    // Centres fall at 24, 70, 116, 162 and 208, leaving the same 24 pixels at both ends of the 232
    // pixel image.
    Vec2 c{24.f + 46.f * static_cast<float>(i), 24};
    // Unlit pips are the same white at lower alpha, so one tint suits both states. With filled at
    // 0 none is lit, with 5 all are.
    eng::fill(img, Shape::circle(c, 17), i < filled ? hex(0xFFFFFF) : hex(0xFFFFFF, 0.28f));
  }
  eng::dropShadow(img, {0, 2}, 2, hex(0x000000, 0.25f));
  return {"ui/meter/" + std::to_string(filled), std::move(img), {0.5f, 0.5f}, {}};
}

}  // namespace

// Each job captures nothing and draws into images of its own, so the jobs can run in any order or
// on different threads. A new drawing function yields a sprite only once some job calls it.
void addInterfaceJobs(std::vector<Job>& jobs) {
  jobs.push_back([] {
    std::vector<Drawn> out;
    // The bound is inclusive: six sprites, from an empty gauge to a full one.
    for (int n = 0; n <= 5; ++n) out.push_back(meter(n));
    return out;
  });
  jobs.push_back([] { return batch(background()); });
  jobs.push_back([] { return batch(panel(), button(), coin(), star(), lock(), ring(), dot()); });
  jobs.push_back([] { return batch(gift(), frame(), cross(), tick()); });
  jobs.push_back([] { return batch(splash(), drop(), soft(), fxStar(), bubble(), sparkle(), trail()); });
}

}  // namespace art::detail
