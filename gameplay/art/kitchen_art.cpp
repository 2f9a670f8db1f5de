// The blender (jar, lid, base, blades, juice layer) and the cocktail glasses. Glass is drawn as
// a thin tinted wall with bright edges and streaks, light enough to show the juice behind it.
#include <cmath>

#include "gameplay/art/art_draw.hpp"

namespace art::detail {

namespace {

// Jar geometry, pixels of the jar image.
constexpr int kJarW = 320, kJarH = 384;
// The jar stands left of the image's middle, its body ending at x 250, to leave room for the
// handle. The lid and the base's collar derive their widths from kJarHalfW, so a change here
// carries over to them.
constexpr float kJarCx = 145, kJarTop = 24, kJarBottom = 362, kJarHalfW = 105, kWall = 7;
// The jar's inner half width is 105 - 7 = 98, so a layer of 95 clears the wall by 3 pixels on each
// side. A pitch of 36 against a height of 40 makes stacked layers overlap by 4.
constexpr float kLayerHalfW = 95, kLayerH = 40, kLayerPitch = 36;

// Both glass colours are translucent and shared by the jar and the cocktail glasses, so an edit
// here changes all of them.
const Color kGlassLine = hex(0x6F98B8, 0.8f);
const Color kGlassWall = hex(0xE6F4FF, 0.5f);

Shape jarOuter() {
  return Shape::rect({kJarCx, (kJarTop + kJarBottom) * 0.5f}, {kJarHalfW, (kJarBottom - kJarTop) * 0.5f}, 26);
}

// The feather follows the streak's radius but never drops below one pixel: a radius of 8 gives
// 6.4, and a radius of 1 gives 1 instead of 0.8.
void glassStreak(Image& img, Vec2 a, Vec2 b, float r, float alpha) {
  eng::fill(img, Shape::capsule(a, b, r), white(alpha), {.feather = std::max(1.f, r * 0.8f)});
}

// Everything here is translucent and drawn over the juice, so each fill adds to how much the jar
// hides. Raising an alpha, above all that of the inner area, dulls the layers behind it.
Drawn jar() {
  Image img = canvas(kJarW, kJarH);
  const Shape outer = jarOuter();
  const Shape inner = outer.grown(-kWall);
  // The handle is a closed loop with the jar's silhouette cut away, otherwise its inner side would
  // show through the glass. Shrinking the cut by 2 pixels lets the handle lap into the wall, so no
  // gap appears at the joint.
  Shape handle = Shape::rect({262, 176}, {34, 96}, 30).outline(18) - outer.grown(-2);
  eng::fill(img, handle, hex(0xE6F4FF, 0.45f));
  eng::glow(img, handle, 6, white(0.5f), GlowSide::Inner);
  eng::stroke(img, handle, 2.5f, kGlassLine);
  eng::fill(img, Shape::capsule({290, 120}, {290, 230}, 2.5f), white(0.6f), {.feather = 2});
  eng::fill(img, inner, white(0.08f));
  eng::fill(img, outer - inner, kGlassWall);
  eng::glow(img, inner, 16, white(0.3f), GlowSide::Inner);
  // A half plane keeps the side its normal points away from, here everything below y 342. The
  // inner area ends at 355, so this brightens a band 13 pixels high as the thick floor.
  eng::fill(img, inner & Shape::halfPlane({0, kJarBottom - 20}, {0, -1}), white(0.14f));
  glassStreak(img, {66, 64}, {66, 318}, 8, 0.5f);
  glassStreak(img, {84, 74}, {84, 200}, 2.5f, 0.5f);
  glassStreak(img, {230, 84}, {230, 300}, 3, 0.3f);
  // Measuring marks on the right.
  for (int i = 0; i < 9; ++i) {
    // Marks run from y 96 to 320 and are aligned on the right at x 226. Even ones are long, odd
    // ones short: i = 1 gives y 124, from x 214 to 226.
    float y = 96 + i * 28.f;
    float len = i % 2 == 0 ? 22.f : 12.f;
    eng::fill(img, Shape::capsule({226 - len, y}, {226, y}, 1.6f), white(0.75f));
  }
  Shape rim = Shape::rect({kJarCx, kJarTop + 8}, {kJarHalfW + 2, 8}, 6);
  eng::fill(img, rim, white(0.35f));
  eng::stroke(img, rim, 2, kGlassLine);
  eng::stroke(img, outer, 2.5f, kGlassLine);
  // The pivot is the outside of the jar's floor, the origin from which blenderLayoutPixels()
  // measures its offsets.
  return {"blender/jar", std::move(img), pivotAt(img, {kJarCx, kJarBottom}), {}};
}

// The body is 7 pixels wider than the jar on each side, so it overhangs the rim. Its pivot is 1
// pixel above its lower edge; placed at lidOffset, halfway down the rim, it covers the rim's upper
// half.
Drawn lid() {
  Image img = canvas(240, 72);
  Shape cap = Shape::rect({120, 24}, {36, 16}, 9);
  Shape body = Shape::rect({120, 50}, {kJarHalfW + 7, 17}, 10);
  const Color line = hex(0x1A1E26);
  Paint dark = Paint::linear({0, 30}, {0, 68}, hex(0x5A6374), hex(0x2A2F3A));
  eng::fill(img, cap.grown(3), line);
  eng::fill(img, cap, Paint::linear({0, 8}, {0, 40}, hex(0x6A7486), hex(0x343A46)));
  eng::fill(img, Shape::rect({120, 15}, {28, 4}, 3), white(0.3f), {.feather = 2, .blend = Blend::Atop});
  eng::fill(img, body.grown(3), line);
  eng::fill(img, body, dark);
  eng::fill(img, Shape::rect({120, 40}, {kJarHalfW, 4}, 3), white(0.25f), {.feather = 2, .blend = Blend::Atop});
  eng::fill(img, Shape::rect({120, 62}, {kJarHalfW + 4, 4}, 3), hex(0x000000, 0.25f), {.feather = 3, .blend = Blend::Atop});
  return {"blender/lid", std::move(img), pivotAt(img, {120, 66}), {}};
}

// Painted from the ground up: shadow, feet, body, control panel, then the collar over the body's
// top edge. The pivot is the top of the collar, and the layout raises it 8 pixels above the jar's
// floor so the jar appears to sit in it.
Drawn base() {
  Image img = canvas(300, 216);
  const Color line = hex(0x8E2430);
  eng::fill(img, Shape::ellipse({150, 204}, {136, 9}), hex(0x000000, 0.28f), {.feather = 8});
  for (float x : {62.f, 238.f}) {
    Shape foot = Shape::rect({x, 198}, {24, 7}, 3);
    eng::fill(img, foot.grown(2.5f), hex(0x15181E));
    eng::fill(img, foot, hex(0x2E333E));
  }
  // Growing the polygon by 12 also rounds its corners. The result spans x 22 to 278 and y 26 to
  // 190, the ranges the gradients below use, so they must move together.
  Shape body = Shape::polygon({{56, 38}, {244, 38}, {266, 178}, {34, 178}}).grown(12);
  eng::fill(img, body.grown(3), line);
  eng::fill(img, body, Paint::linear({0, 26}, {0, 190}, {{0, hex(0xFF9A86)}, {0.35f, hex(0xFF6262)}, {1, hex(0xD63E4A)}}));
  // A second pass darkens the left and right edges to make the front look curved. The clear stops
  // keep the same red at zero alpha, so only the strength fades and the hue does not shift.
  eng::fill(img, body, Paint::linear({22, 0}, {278, 0}, {{0, hex(0x8E2430, 0.35f)}, {0.2f, hex(0x8E2430, 0)}, {0.8f, hex(0x8E2430, 0)}, {1, hex(0x8E2430, 0.45f)}}),
            {.blend = Blend::Atop});
  eng::fill(img, Shape::rect({104, 60}, {50, 8}, 6) & body, white(0.35f), {.feather = 6, .blend = Blend::Atop});
  // Panel with the speed dial and two buttons.
  Shape panel = Shape::rect({150, 118}, {92, 38}, 30);
  eng::fill(img, panel, hex(0x2A2E38, 0.92f));
  eng::stroke(img, panel, 2, hex(0xFFFFFF, 0.25f));
  Vec2 dial{150, 118};
  eng::fill(img, Shape::circle(dial, 30), hex(0x15181E));
  eng::fill(img, Shape::circle(dial, 27), Paint::radial(dial - Vec2{10, 12}, {44, 44}, hex(0xFFFFFF), hex(0x98A4B2)));
  eng::fill(img, Shape::circle(dial, 18), Paint::radial(dial + Vec2{6, 8}, {30, 30}, hex(0xE8EEF4), hex(0xB0BAC6)));
  eng::fill(img, Shape::capsule(dial, dial + eng::rotateDeg({0, -22}, 35), 3.5f), hex(0xFF4E50));
  for (int i = 0; i < 5; ++i) {
    // Five dots from -60 to 60 degrees, with i = 2 straight up. The factor 1.12 puts them about 37
    // pixels from the centre, outside the dial's radius of 30.
    Vec2 d = eng::rotateDeg({0, -33}, -60 + i * 30.f);
    eng::fill(img, Shape::circle(dial + d * 1.12f, 2.2f), white(0.8f));
  }
  auto button = [&](Vec2 p, Color c) {
    eng::fill(img, Shape::circle(p, 14), hex(0x15181E));
    eng::fill(img, Shape::circle(p, 11.5f), Paint::radial(p - Vec2{4, 4}, {16, 16}, lighter(c, 0.6f), c));
    eng::fill(img, Shape::circle(p - Vec2{3.5f, 4}, 3.5f), white(0.85f), {.feather = 2});
  };
  button({88, 118}, hex(0x4CD964));
  button({212, 118}, hex(0xFFB020));
  // The collar the jar sits in.
  Shape collar = Shape::rect({150, 20}, {kJarHalfW + 8, 14}, 7);
  eng::fill(img, collar.grown(3), hex(0x15181E));
  eng::fill(img, collar, Paint::linear({0, 6}, {0, 34}, hex(0x6A7486), hex(0x2E333E)));
  eng::fill(img, Shape::rect({150, 12}, {kJarHalfW + 2, 3}, 2), white(0.3f), {.feather = 2, .blend = Blend::Atop});
  return {"blender/base", std::move(img), pivotAt(img, {150, 6}), {}};
}

// Two mirrored pairs of ellipses, one raised and one lowered, suggest a four-armed cutter seen
// from the side. They are joined before the fill, so no outline cuts across another blade. The hub
// goes on top, and its lower end at y 46 is the pivot.
Drawn blades() {
  Image img = canvas(150, 48);
  const Vec2 c{75, 30};
  Shape blade = Shape::ellipse(c + Vec2{-34, -6}, {30, 7}, 14) | Shape::ellipse(c + Vec2{34, -6}, {30, 7}, -14) |
                Shape::ellipse(c + Vec2{-20, 4}, {20, 5}, -10) | Shape::ellipse(c + Vec2{20, 4}, {20, 5}, 10);
  eng::fill(img, blade.grown(2), hex(0x3A4656));
  eng::fill(img, blade, Paint::linear({0, 16}, {0, 40}, hex(0xF2F6FA), hex(0x8E9CAC)));
  Shape hub = Shape::rect({75, 34}, {9, 12}, 3);
  eng::fill(img, hub.grown(2), hex(0x2A2F3A));
  eng::fill(img, hub, Paint::linear({66, 0}, {84, 0}, hex(0xB8C4D2), hex(0x5A6676)));
  eng::fill(img, Shape::circle(c + Vec2{0, -4}, 6), hex(0x5A6676));
  return {"blender/blades", std::move(img), pivotAt(img, {75, 46}), {}};
}

Drawn layer() {
  // Two spare pixels on each side leave room for the band's soft edge. The width comes to 194, and
  // blenderLayoutPixels() repeats the same sum for fillWidth.
  const int w = static_cast<int>(kLayerHalfW * 2 + 4), h = static_cast<int>(kLayerH + 4);
  Image img = canvas(w, h);
  const float cx = w * 0.5f;
  Shape band = Shape::rect({cx, h * 0.5f}, {kLayerHalfW, kLayerH * 0.5f}, 13);
  eng::fill(img, band, grey(0.9f));
  // Shades the lower part: clear down to 60 percent of the height, then darker towards the bottom,
  // so each layer reads as a rounded band once stacked.
  eng::fill(img, band, Paint::linear({0, 2}, {0, static_cast<float>(h - 2)}, {{0, white(0)}, {0.6f, grey(0.72f, 0)}, {1, grey(0.7f, 0.7f)}}),
            {.blend = Blend::Atop});
  eng::fill(img, Shape::rect({cx, 8}, {kLayerHalfW - 6, 4}, 4), white(0.95f), {.feather = 3, .blend = Blend::Atop});
  Rng rng(91);
  for (int i = 0; i < 7; ++i) {
    // The ranges, x 20 to 174 and y 16 to 34, keep the largest bubble of radius 3.2 inside the
    // band, which spans y 2 to 42.
    Vec2 p{rng.range(20, w - 20.f), rng.range(16, h - 10.f)};
    float r = rng.range(1.5f, 3.2f);
    eng::stroke(img, Shape::circle(p, r), 1.1f, white(0.8f), {.blend = Blend::Atop});
  }
  // The pivot is the band's lower edge, 2 pixels above the image's, so stacking by the pitch
  // ignores the spare margin.
  return {"blender/layer", std::move(img), pivotAt(img, {cx, h - 2.f}), {}};
}

// ---- glasses

constexpr int kGlassW = 240, kGlassH = 320;
// The stemmed glasses have their foot at 298 + 8 = 306. The tumbler and highball end at 298 + 6 =
// 304, 2 pixels above the pivot.
constexpr float kGlassFoot = 306;

// The wall is not stored but found as outer minus inside, so inside must lie within outer. For a
// glass without a stem, bowl and outer are the same shape.
struct GlassShape {
  Shape outer;        // the glass's silhouette, stem and foot included
  Shape bowl;         // the part that holds liquid (outer wall)
  Shape inside;       // inside of the bowl
  Vec2 rimCentre, rimRadii;
  // The height in image pixels, y down. It must fall within inside, and liquidHalfWidth should be
  // close to the inner half width at this height, or the surface ends short of the wall or is cut
  // off by it.
  float liquidTop;
  float liquidHalfWidth;
};

// A symmetric outline from the right-hand side's points, top to bottom, about x = 120.
Shape symmetric(const std::vector<Vec2>& right) {
  std::vector<Vec2> pts = right;
  // The mirrored points are added in reverse, so the outline runs down the right and back up the
  // left. Adding them from the top again would make it cross itself. A first point of (178, 40)
  // returns as the last, (62, 40).
  for (auto it = right.rbegin(); it != right.rend(); ++it) pts.push_back({2 * 120 - it->x, it->y});
  return Shape::polygon(pts);
}

// Draws over whatever the image already holds, so ice painted beforehand ends up behind the glass.
// The rim is an ellipse laid on last as the opening seen slightly from above.
void drawGlass(Image& img, const GlassShape& g) {
  Shape wall = g.outer - g.inside;
  eng::fill(img, g.inside, white(0.1f));
  eng::fill(img, wall, kGlassWall);
  eng::glow(img, g.inside, 10, white(0.3f), GlowSide::Inner);
  eng::stroke(img, g.outer, 2.5f, kGlassLine);
  Shape rim = Shape::ellipse(g.rimCentre, g.rimRadii);
  eng::fill(img, rim, white(0.12f));
  eng::stroke(img, rim, 2.5f, white(0.85f));
  eng::stroke(img, rim.grown(1.5f), 1.2f, kGlassLine);
  // Streaks follow the bowl: kept inside it.
  eng::Box b = g.bowl.bounds();
  // Streak positions and lengths are fractions of the bowl's bounds, which leave out the stem, so
  // they fit any glass. The clip to the inside matters for sloping walls: in the martini's cone a
  // vertical streak would otherwise stick out.
  float x = b.x0 + (b.x1 - b.x0) * 0.18f;
  eng::fill(img, Shape::rect({x, (b.y0 + b.y1) * 0.5f + 6}, {6, (b.y1 - b.y0) * 0.36f}, 6) & g.inside.grown(-2), white(0.45f),
            {.feather = 5});
  eng::fill(img, Shape::rect({x + 13, (b.y0 + b.y1) * 0.5f}, {2, (b.y1 - b.y0) * 0.22f}, 2) & g.inside.grown(-2), white(0.45f));
  float xr = b.x1 - (b.x1 - b.x0) * 0.14f;
  eng::fill(img, Shape::rect({xr, (b.y0 + b.y1) * 0.5f + 10}, {2.5f, (b.y1 - b.y0) * 0.25f}, 2) & g.inside.grown(-2), white(0.3f));
}

Image drawLiquid(const GlassShape& g) {
  Image img = canvas(kGlassW, kGlassH);
  // The surface is an ellipse 12 percent as high as it is wide, and at least 5 pixels: a half
  // width of 64 gives 7.7, one of 48 gives 5.8.
  Shape surface = Shape::ellipse({120, g.liquidTop}, {g.liquidHalfWidth, std::max(5.f, g.liquidHalfWidth * 0.12f)});
  // The liquid is the inside below the surface line plus the ellipse, whose upper half rises above
  // that line. Growing the clip by 1 tucks the surface slightly under the wall, so no gap shows
  // there.
  Shape body = (g.inside & Shape::halfPlane({0, g.liquidTop}, {0, -1})) | (surface & g.inside.grown(1));
  eng::fill(img, body, grey(0.88f));
  eng::glow(img, body, 14, grey(0.62f, 0.55f), GlowSide::Inner, {.blend = Blend::Atop});
  eng::fill(img, surface & g.inside.grown(1), white(1));
  eng::stroke(img, surface, 2, grey(0.8f), {.blend = Blend::Atop});
  return img;
}

void ice(Image& img, Vec2 c, float half, float angle) {
  Shape cube = Shape::rect(c, {half, half}, half * 0.3f, angle);
  eng::fill(img, cube, white(0.3f));
  eng::glow(img, cube, 6, white(0.55f), GlowSide::Inner);
  // The glint's offset turns with the cube, which keeps it near the same corner at any angle.
  eng::fill(img, Shape::ellipse(c + eng::rotateDeg({-half * 0.4f, -half * 0.4f}, angle), {half * 0.35f, half * 0.15f}, angle - 40),
            white(0.8f), {.feather = 2});
}

// The ends must differ, because the direction is found by dividing by the distance between them.
void straw(Image& img, Vec2 a, Vec2 b, Color stripe) {
  Shape s = Shape::capsule(a, b, 6);
  eng::fill(img, s.grown(2), hex(0x3A3F4B, 0.8f));
  eng::fill(img, s, white(1));
  Shape bands;
  Vec2 d = b - a;
  float l = d.length();
  Vec2 u = d / l, n{-u.y, u.x};
  // Slanted bands start every 18 pixels and run past both edges; the clip to the straw below trims
  // them. A straw 69 pixels long gets four, at 6, 24, 42 and 60.
  for (float t = 6; t < l; t += 18) bands = bands | Shape::capsule(a + u * t - n * 9, a + u * (t + 6) + n * 9, 3.5f);
  eng::fill(img, bands & s, stripe);
  eng::fill(img, Shape::capsule(a + n * 2.5f, b + n * 2.5f, 1.5f) & s, white(0.5f), {.blend = Blend::Atop});
}

// Rings are made by painting ever smaller discs over each other. For r = 30 the rind starts at
// 27.5, the pith at 24.5 and the segments end at 22.5, leaving a thin pale ring and pale lines
// between the segments. r must stay well above 9, which is taken off for the segments.
void citrusWheel(Image& img, Vec2 c, float r, Color rind, Color flesh, Color line) {
  eng::fill(img, Shape::circle(c, r), line);
  eng::fill(img, Shape::circle(c, r - 2.5f), rind);
  eng::fill(img, Shape::circle(c, r - 5.5f), hex(0xFFF8E4));
  for (int i = 0; i < 8; ++i) {
    auto pts = placed(wedgePoints(i * 45.f, (i + 1) * 45.f, 0.3f, 6), c, {r - 9, r - 9});
    eng::fill(img, Shape::polygon(pts).grown(1.5f), Paint::radial(c, {r, r}, lighter(flesh, 0.4f), flesh));
  }
}

void cherry(Image& img, Vec2 c, float r, Vec2 stemTip) {
  // The stem starts at the cherry's centre and is painted first, so the fruit hides its lower end.
  // Moving its middle point 6 pixels sideways gives it the bend.
  strokePolyline(img, {c, (c + stemTip) * 0.5f + Vec2{6, 0}, stemTip}, 2.5f, 1.8f, hex(0x3E5A1E));
  eng::fill(img, Shape::circle(c, r + 2), hex(0x6A0A14));
  eng::fill(img, Shape::circle(c, r), Paint::radial(c - Vec2{r * 0.35f, r * 0.4f}, {r * 1.5f, r * 1.5f}, hex(0xFF6A6A), hex(0xB8101E)));
  eng::fill(img, Shape::ellipse(c - Vec2{r * 0.4f, r * 0.4f}, {r * 0.28f, r * 0.18f}, -40), white(0.9f), {.feather = 1.5f});
}

void umbrella(Image& img, Vec2 c, float r, float angle, Vec2 stickEnd) {
  eng::fill(img, Shape::capsule(c, stickEnd, 2.2f).grown(1.5f), hex(0x5A3A1A));
  eng::fill(img, Shape::capsule(c, stickEnd, 2.2f), hex(0xE8C48A));
  Vec2 up = eng::rotateDeg({0, -1}, angle);
  // Half a disc on the side of up, so the canopy leans with the angle while the stick runs to its
  // own given end point.
  Shape canopy = Shape::circle(c, r) & Shape::halfPlane(c, {-up.x, -up.y});
  for (int i = 0; i < 4; ++i) {
    Vec2 along = eng::rotateDeg({1, 0}, angle);
    // Bites the lower edge into four scallops, centred at -0.75, -0.25, 0.25 and 0.75 of r. Their
    // radius of 0.26 r is just over half the spacing, so neighbours meet and no flat edge is left
    // between them.
    canopy = canopy - Shape::circle(c + along * (-r + r * 0.25f + i * r * 0.5f) + up * (-r * 0.02f), r * 0.26f);
  }
  eng::fill(img, canopy.grown(2), hex(0x7A1E4A));
  for (int i = 0; i < 6; ++i) {
    // Six slices of 30 degrees cover the upper half circle. They reach 5 percent past the rim and
    // are clipped to the canopy, so its outline decides where the colour ends.
    float a0 = angle - 180 + i * 30.f, a1 = a0 + 30;
    auto pts = placed(wedgePoints(a0, a1, 0, 4), c, {r * 1.05f, r * 1.05f});
    eng::fill(img, Shape::polygon(pts) & canopy, i % 2 ? hex(0xFFD23F) : hex(0xFF4FA0));
  }
  eng::fill(img, canopy, Paint::radial(c + up * r * 0.6f, {r, r}, white(0.35f), white(0)), {.blend = Blend::Atop});
  eng::fill(img, Shape::circle(c + up * r * 0.98f, 3.5f), hex(0xFFFFFF));
}

GlassShape tumbler() {
  GlassShape g;
  g.outer = Shape::polygon({{52, 150}, {188, 150}, {178, 298}, {62, 298}}).grown(6);
  // Removing everything below y 280 from the inside leaves a solid floor down to 304, 24 pixels
  // thick, which the liquid cannot enter.
  g.inside = g.outer.grown(-7) - Shape::halfPlane({0, 280}, {0, -1});
  g.bowl = g.outer;
  g.rimCentre = {120, 148};
  g.rimRadii = {74, 9};
  g.liquidTop = 184;
  g.liquidHalfWidth = 64;
  return g;
}

GlassShape martini() {
  GlassShape g;
  Shape cone = Shape::polygon({{30, 58}, {210, 58}, {126, 176}, {114, 176}}).grown(3);
  g.bowl = cone;
  g.outer = cone | Shape::capsule({120, 176}, {120, 296}, 5) | Shape::ellipse({120, 298}, {54, 8});
  // The inside comes from the cone alone, so stem and foot count as solid glass.
  g.inside = cone.grown(-6);
  g.rimCentre = {120, 58};
  g.rimRadii = {92, 9};
  g.liquidTop = 82;
  g.liquidHalfWidth = 70;
  return g;
}

GlassShape hurricane() {
  GlassShape g;
  eng::Path p;
  p.moveTo({178, 40}).cubicTo({182, 92}, {150, 112}, {154, 152}).cubicTo({158, 196}, {180, 226}, {158, 252}).quadTo({142, 270}, {124, 272});
  // The path traces just the right-hand side in one contour, from the rim to (124, 272). Mirroring
  // closes it with a flat bottom 8 pixels wide, which the stem covers.
  Shape bowl = symmetric(p.contours()[0]);
  g.bowl = bowl;
  g.outer = bowl | Shape::capsule({120, 268}, {120, 296}, 6) | Shape::ellipse({120, 298}, {48, 8});
  g.inside = bowl.grown(-6);
  g.rimCentre = {120, 40};
  g.rimRadii = {58, 7};
  g.liquidTop = 74;
  g.liquidHalfWidth = 48;
  return g;
}

GlassShape highball() {
  GlassShape g;
  g.outer = Shape::polygon({{68, 44}, {172, 44}, {168, 298}, {72, 298}}).grown(6);
  g.bowl = g.outer;
  // As in the tumbler, the cut at y 282 leaves a solid floor, here 22 pixels thick.
  g.inside = g.outer.grown(-6) - Shape::halfPlane({0, 282}, {0, -1});
  g.rimCentre = {120, 42};
  g.rimRadii = {56, 7};
  g.liquidTop = 84;
  g.liquidHalfWidth = 48;
  return g;
}

// Makes the three sprites of one glass on canvases of equal size with the same pivot, so they line
// up without offsets. extras may be null, but garnish is called without a check. Both are plain
// function pointers, so a lambda passed here cannot capture anything.
std::vector<Drawn> glass(const char* id, const GlassShape& g, void (*extras)(Image&), void (*garnish)(Image&)) {
  // Pivots are fractions with y up, so the foot's row is turned over: 1 - 306 / 320 is about
  // 0.044.
  const Vec2 pivot{0.5f, 1 - kGlassFoot / kGlassH};
  std::string name = std::string("glass/") + id;
  Image body = canvas(kGlassW, kGlassH);
  // Extras go into the glass's own image before its wall. That sprite is drawn over the liquid, so
  // ice shows in front of the drink and behind the glass.
  if (extras) extras(body);
  drawGlass(body, g);
  Image top = canvas(kGlassW, kGlassH);
  garnish(top);
  std::vector<Drawn> out;
  out.push_back({name, std::move(body), pivot, {}});
  out.push_back({name + "/liquid", drawLiquid(g), pivot, {}});
  out.push_back({name + "/garnish", std::move(top), pivot, {}});
  return out;
}

// The box limits the centres, not the rings, which can reach about 4.5 pixels beyond it. The seed
// repeats the same pattern at each start.
void bubbles(Image& img, float x0, float x1, float y0, float y1, uint32_t seedNo) {
  Rng rng(seedNo);
  for (int i = 0; i < 14; ++i) {
    Vec2 p{rng.range(x0, x1), rng.range(y0, y1)};
    eng::stroke(img, Shape::circle(p, rng.range(2, 4.5f)), 1.5f, white(0.7f));
  }
}

}  // namespace

// Distances are pixels measured up from the jar's floor, so image rows are subtracted from
// kJarBottom. BlenderLayout promises world units, so they need dividing by the pixels per unit:
// the lid's 330 becomes 3.3 at 100.
BlenderLayout blenderLayoutPixels() {
  BlenderLayout l;
  l.lidOffset = {0, kJarBottom - (kJarTop + 8)};
  l.baseOffset = {0, 8};
  l.bladesOffset = {0, 12};
  // Just above the 7 pixel wall, so the lowest layer rests on the inside of the floor.
  l.fillBottom = 8;
  // This gives 302. Eight layers reach 8 + 7 * 36 + 40 = 300 and fit, while a ninth would end at
  // 336.
  l.fillTop = kJarBottom - (kJarTop + 36);
  l.fillWidth = kLayerHalfW * 2 + 4;
  l.layerPitch = kLayerPitch;
  return l;
}

// Jobs share no images, so they can run in any order or on different threads. Each glass is a job
// of its own and returns its three sprites together.
void addKitchenJobs(std::vector<Job>& jobs) {
  jobs.push_back([] { return batch(jar(), lid()); });
  jobs.push_back([] { return batch(base(), blades(), layer()); });
  jobs.push_back([] {
    return glass("tumbler", tumbler(),
                 [](Image& img) {
                   // This cube's top comes above the liquid line at 184, so it seems to float; the
                   // second sits lower, mostly below the surface.
                   ice(img, {98, 200}, 22, 14);
                   ice(img, {142, 212}, 20, -22);
                 },
                 [](Image& img) {
                   // The straw starts below the rim at y 148 and ends far above it. As garnish is
                   // drawn last, its lower part lies over the glass.
                   straw(img, {158, 190}, {206, 46}, hex(0xFF3B4E));
                   citrusWheel(img, {66, 146}, 30, hex(0xFFD21E), hex(0xFFE24A), hex(0xC89A00));
                 });
  });
  jobs.push_back([] {
    return glass("martini", martini(), nullptr, [](Image& img) {
      // The pick is painted before the cherries, so they cover it and look skewered.
      eng::fill(img, Shape::capsule({76, 136}, {204, 22}, 2.2f).grown(1.5f), hex(0x5A3A1A));
      eng::fill(img, Shape::capsule({76, 136}, {204, 22}, 2.2f), hex(0xF0C040));
      cherry(img, {160, 62}, 15, {150, 30});
      cherry(img, {184, 42}, 13, {176, 14});
    });
  });
  jobs.push_back([] {
    return glass("hurricane", hurricane(), nullptr, [](Image& img) {
      straw(img, {112, 80}, {101, 12}, hex(0x2FB7FF));
      umbrella(img, {172, 44}, 34, 25, {140, 124});
      citrusWheel(img, {66, 46}, 22, hex(0xFF9A1E), hex(0xFFB347), hex(0xC86A00));
    });
  });
  jobs.push_back([] {
    return glass("highball", highball(),
                 [](Image& img) {
                   ice(img, {104, 110}, 20, 10);
                   ice(img, {138, 150}, 19, -16);
                   ice(img, {108, 190}, 18, 24);
                   // The rings stay between the lowest ice cube and the glass's floor at y 282.
                   bubbles(img, 82, 158, 200, 276, 93);
                 },
                 [](Image& img) {
                   straw(img, {146, 92}, {176, 12}, hex(0x36C25A));
                   citrusWheel(img, {72, 46}, 26, hex(0x7ACB3A), hex(0xA6E05A), hex(0x3E7A1A));
                 });
  });
}

}  // namespace art::detail
