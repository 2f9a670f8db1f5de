// The twelve throwing weapons, tip up. One dark ink outline and one steel ramp across all of
// them keeps the set consistent; handles and trims give each its own colour.
#include <cmath>

#include "gameplay/art/art_draw.hpp"

namespace art::detail {

namespace {

const Color kInk = hex(0x222A36);

// Ink goes down first on a copy widened by `w`, then the paint covers the shape itself, so only a
// rim `w` pixels wide stays dark. A part outlined later also lays its rim over whatever it
// overlaps, so the call order in each drawing decides which part looks in front.
void outlined(Image& img, const Shape& s, const Paint& p, float w = 3) {
  eng::fill(img, s.grown(w), kInk);
  eng::fill(img, s, p);
}

// Both ends share y 0, so the colour depends on x alone, from bright at `x0` to dark at `x1`. The
// coordinates are those of the canvas, not of the shape, so callers pass the left and right limits
// of the part they paint.
Paint steelAcross(float x0, float x1) {
  return Paint::linear({x0, 0}, {x1, 0}, {{0, hex(0xF4F8FB)}, {0.35f, hex(0xDCE4EC)}, {0.6f, hex(0xBAC6D3)}, {1, hex(0x8F9DAE)}});
}

// The same idea turned upright: only y counts, and callers pass the top and bottom of the part.
Paint goldDown(float y0, float y1) {
  return Paint::linear({0, y0}, {0, y1}, {{0, hex(0xFFEA9A)}, {0.5f, hex(0xF0B52A)}, {1, hex(0xB87812)}});
}

// A light band along the side of `blade` opposite to `shift`: the sharpened edge.
void bevel(Image& img, const Shape& blade, Vec2 shift, Color c) {
  // Taking away the moved copy leaves just what it no longer covers. With a shift of {-9, 0}, a
  // blade whose right side is at x 92 keeps a strip from 83 to 92. Atop blending confines the
  // colour to pixels already painted, so the blade has to be filled before this is called.
  eng::fill(img, blade - blade.translated(shift), c, {.blend = Blend::Atop});
}

// Draws wavy lines from top to bottom, 5 to 8 pixels apart, and merges them before clipping to the
// grip. The generator is seeded from `seedNo` alone, and each line draws its phase before the loop
// draws the next gap, so reordering those two calls changes the pattern for a given seed.
void grain(Image& img, const Shape& grip, float x0, float x1, float y0, float y1, Color c, uint32_t seedNo) {
  Rng rng(seedNo);
  Shape lines;
  for (float x = x0 + 4; x < x1 - 2; x += rng.range(5, 8)) {
    std::vector<Vec2> pts;
    float phase = rng.range(0, 6);
    for (int i = 0; i <= 10; ++i) {
      // Eleven points span the full height from `y0` to `y1`, and the sine moves each at most 2
      // pixels sideways.
      float y = y0 + (y1 - y0) * i / 10;
      pts.push_back({x + std::sin(y * 0.05f + phase) * 2, y});
    }
    // The lines become one shape and get a single fill, so a translucent colour does not darken
    // where two of them touch.
    lines = lines | polylineShape(pts, 0.9f, 0.9f);
  }
  eng::fill(img, lines & grip, c);
}

// The bounds must be the limits of `grip`, because the gradient, the grain and the highlight are
// placed from them and nothing is measured from the shape. Body, grain and highlight are painted
// in that order, each over the last.
void woodHandle(Image& img, const Shape& grip, float x0, float x1, float y0, float y1, Color light, Color dark,
                uint32_t seedNo) {
  outlined(img, grip, Paint::linear({x0, 0}, {x1, 0}, {{0, light}, {0.55f, mix(light, dark, 0.45f)}, {1, dark}}));
  grain(img, grip, x0, x1, y0, y1, darker(dark, 0.25f).withAlpha(0.45f), seedNo);
  // `Shape::rect` takes a centre and half sizes. For the cleaver's grip, x 37 to 75 and y 234 to
  // 366, the highlight is centred at x 48.4, about 6 pixels wide, and runs from y 240.6 to 359.4.
  eng::fill(img, Shape::rect({x0 + (x1 - x0) * 0.3f, (y0 + y1) * 0.5f}, {(x1 - x0) * 0.08f, (y1 - y0) * 0.45f}, 3) & grip,
            white(0.22f), {.feather = 3});
}

// Bands slant down to the right and overshoot the grip by 4 pixels on each side, and the clip then
// gives them clean ends. A band is 0.44 of `step` thick, so slightly more than half of each step
// shows the grip beneath.
void wraps(Image& img, const Shape& grip, float x0, float x1, float y0, float y1, float step, Color c, float slope = 0.6f) {
  Shape bands;
  // Starts a step above the grip because the bands fall as they go right. On the dagger the first
  // one starts at y 204 but has reached 216.6 at the right side, x 76, just below the grip's top
  // at 214.
  for (float y = y0 - step; y < y1 + step; y += step)
    bands = bands | Shape::capsule({x0 - 4, y}, {x1 + 4, y + (x1 - x0) * slope}, step * 0.22f);
  eng::fill(img, bands & grip, c);
}

void rivet(Image& img, Vec2 p, float r, Color light, Color dark) {
  eng::fill(img, Shape::circle(p, r + 1.8f), kInk);
  eng::fill(img, Shape::circle(p, r), Paint::radial(p - Vec2{r * 0.4f, r * 0.4f}, {r * 1.6f, r * 1.6f}, light, dark));
  eng::fill(img, Shape::circle(p - Vec2{r * 0.35f, r * 0.35f}, r * 0.3f), white(0.8f), {.feather = 1.2f});
}

// Built like a rivet, but both gradient ends are derived from `base`, so a caller picks one colour
// per stone.
void gem(Image& img, Vec2 p, float r, Color base) {
  eng::fill(img, Shape::circle(p, r + 2), kInk);
  eng::fill(img, Shape::circle(p, r), Paint::radial(p - Vec2{r * 0.3f, r * 0.4f}, {r * 1.4f, r * 1.4f}, lighter(base, 0.5f), darker(base, 0.35f)));
  eng::fill(img, Shape::circle(p - Vec2{r * 0.35f, r * 0.4f}, r * 0.32f), white(0.9f), {.feather = 1.5f});
}

// Puts the shared prefix before the id, so "axe" becomes "weapon/axe". The image is taken by value
// and moved into the result.
Drawn weapon(const char* id, Image img) {
  return Drawn{std::string("weapon/") + id, std::move(img), {0.5f, 0.5f}, {}};
}

// ---- blades

Image kitchenKnife() {
  // Coordinates below are canvas pixels with y growing downwards, so the tip has the smallest y
  // and the handle the largest.
  Image img = canvas(128, 384);
  Shape blade = eng::Path().moveTo({46, 238}).lineTo({46, 58}).quadTo({47, 24}, {58, 10}).quadTo({92, 64}, {92, 132}).lineTo({92, 238}).shape();
  outlined(img, blade, steelAcross(46, 92));
  bevel(img, blade, {-9, 0}, white(0.5f));
  eng::fill(img, Shape::capsule({50, 62}, {50, 232}, 1.6f), white(0.7f), {.blend = Blend::Atop});
  // Spans y 237 to 255 and is painted after the blade, so it hides the blade's flat end and ink
  // rim at 238.
  Shape bolster = Shape::rect({69, 246}, {27, 9}, 3);
  outlined(img, bolster, Paint::linear({0, 237}, {0, 255}, hex(0xE4EAF0), hex(0x8E9AA8)));
  Shape grip = Shape::rect({69, 314}, {21, 60}, 16);
  outlined(img, grip, Paint::linear({48, 0}, {90, 0}, {{0, hex(0xFF7A6E)}, {0.5f, hex(0xE53935)}, {1, hex(0xA61E24)}}));
  eng::fill(img, Shape::rect({58, 314}, {4, 50}, 4), white(0.3f), {.feather = 3, .blend = Blend::Atop});
  // The middle rivet sits at the grip's centre, y 314, and the others 34 pixels above and below
  // it.
  for (float y : {280.f, 314.f, 348.f}) rivet(img, {69, y}, 5, hex(0xFFFFFF), hex(0xB8C2CC));
  return img;
}

Image cleaver() {
  Image img = canvas(168, 384);
  // Growing the polygon by 6 widens it to about x 25 to 143, which is why the steel ramp below
  // runs from 26 to 143.
  Shape solid = Shape::polygon({{31, 23}, {135, 17}, {137, 201}, {31, 207}}).grown(6);
  // The hole is cut before outlining, so the ink also rims its inside: the widened copy narrows
  // the opening from radius 11 to 8, leaving a 3 pixel ring.
  Shape blade = solid - Shape::circle({112, 44}, 11);
  outlined(img, blade, steelAcross(26, 143));
  // Uses `solid` rather than `blade`. A shifted blade would carry its hole along to x 97, and the
  // subtraction would leave a bright disc there.
  bevel(img, solid, {-15, 0}, white(0.5f));
  eng::fill(img, Shape::rect({34, 114}, {5, 92}) & blade, hex(0x6E7C8C, 0.35f), {.feather = 3});
  Shape ferrule = Shape::rect({56, 222}, {22, 10}, 4);
  outlined(img, ferrule, Paint::linear({0, 212}, {0, 232}, hex(0xE4EAF0), hex(0x8E9AA8)));
  Shape grip = Shape::rect({56, 300}, {19, 66}, 12);
  // The bounds repeat the rectangle above, 56 ± 19 and 300 ± 66, and have to change together with
  // it.
  woodHandle(img, grip, 37, 75, 234, 366, hex(0xC98A4B), hex(0x7A4A22), 71);
  for (float y : {268.f, 330.f}) rivet(img, {56, y}, 5, hex(0xFFF0B0), hex(0xC09030));
  return img;
}

Image chefKnife() {
  Image img = canvas(120, 404);
  Shape blade = eng::Path().moveTo({38, 262}).lineTo({38, 94}).quadTo({40, 40}, {62, 8}).quadTo({84, 70}, {84, 172}).lineTo({84, 262}).shape();
  outlined(img, blade, steelAcross(38, 84));
  // Damascus ripples.
  Shape ripples;
  // Fourteen rows, 15 pixels apart, from y 70 to 265, each swinging up to 4 pixels. The 0.7 phase
  // step per row keeps the waves from lining up.
  for (int i = 0; i < 14; ++i) {
    std::vector<Vec2> pts;
    for (int k = 0; k <= 12; ++k) {
      // Runs from x 34 to 88, past both sides of the blade at 38 and 84, so the clip leaves no row
      // ending short of the edge.
      float x = 34 + k * 4.5f;
      pts.push_back({x, 70 + i * 15.f + std::sin(k * 0.9f + i * 0.7f) * 4});
    }
    ripples = ripples | polylineShape(pts, 0.9f, 0.9f);
  }
  eng::fill(img, ripples & blade, hex(0x7A8898, 0.22f));
  bevel(img, blade, {-8, 0}, white(0.55f));
  Shape bolster = Shape::rect({61, 270}, {25, 8}, 4);
  outlined(img, bolster, Paint::linear({0, 262}, {0, 278}, hex(0xE4EAF0), hex(0x8E9AA8)));
  Shape grip = Shape::rect({61, 336}, {20, 60}, 14);
  woodHandle(img, grip, 41, 81, 276, 396, hex(0x8E4A26), hex(0x4A2210), 72);
  for (float y : {300.f, 336.f, 372.f}) rivet(img, {61, y}, 4.5f, hex(0xFFF0B0), hex(0xC09030));
  return img;
}

Image dagger() {
  Image img = canvas(128, 360);
  Shape blade = eng::Path().moveTo({64, 8}).quadTo({88, 90}, {84, 150}).lineTo({78, 198}).lineTo({50, 198}).lineTo({44, 150}).quadTo({40, 90}, {64, 8}).shape();
  outlined(img, blade, steelAcross(44, 84));
  // The dividing line is x 64, the blade's axis of symmetry, so one half is shaded and the blade
  // reads as two facets. The pale line drawn next covers the seam.
  eng::fill(img, blade & Shape::halfPlane({64, 0}, {-1, 0}), hex(0x8D9BAB, 0.55f));
  eng::fill(img, Shape::capsule({64, 22}, {64, 194}, 1.6f), white(0.8f), {.blend = Blend::Atop});
  // Bar and end balls are merged before outlining, so the ink follows their common contour and
  // leaves no seams where they meet.
  Shape guard = Shape::rect({64, 206}, {46, 8}, 8) | Shape::circle({18, 206}, 10) | Shape::circle({110, 206}, 10);
  outlined(img, guard, goldDown(196, 216));
  Shape grip = Shape::rect({64, 254}, {12, 40}, 6);
  outlined(img, grip, Paint::linear({52, 0}, {76, 0}, hex(0x9A6238), hex(0x5A3218)));
  wraps(img, grip, 52, 76, 214, 294, 10, hex(0x3E2210, 0.7f));
  Shape pommel = Shape::circle({64, 310}, 17);
  outlined(img, pommel, goldDown(293, 327));
  // The stones come last because they sit at the centres of the pommel and the two guard balls,
  // whose fills would otherwise cover them.
  gem(img, {64, 310}, 8, hex(0xE8304A));
  gem(img, {18, 206}, 4.5f, hex(0x2F8CFF));
  gem(img, {110, 206}, 4.5f, hex(0x2F8CFF));
  return img;
}

Image katana() {
  Image img = canvas(100, 420);
  // The control points are named because the cutting edge is needed twice: `e0` to `e3` shape the
  // right side of the blade here and are sampled again for the tempered line.
  const Vec2 s0{38, 286}, s1{38, 200}, s2{42, 110}, s3{56, 20};
  const Vec2 e0{64, 6}, e1{64, 60}, e2{62, 180}, e3{60, 286};
  eng::Path p;
  p.moveTo(s0).cubicTo(s1, s2, s3).lineTo(e0).cubicTo(e1, e2, e3);
  Shape blade = p.shape();
  outlined(img, blade, steelAcross(38, 64));
  // The tempered edge line.
  auto edge = cubicPoints(e0, e1, e2, e3, 40);
  std::vector<Vec2> hamon;
  // Follows the edge 6 to 10 pixels inside it: 8 on average, with a sine of 2. The first two
  // samples, nearest the tip, are skipped.
  for (size_t i = 2; i < edge.size(); ++i) hamon.push_back(edge[i] + Vec2{-8 + std::sin(i * 1.1f) * 2, 0});
  std::vector<Vec2> strip = hamon;
  // Walks the edge backwards so the polygon goes down the wavy line and up the edge without
  // crossing itself. The 3 pixel push outwards lets the clip to `blade` set the outer border,
  // leaving no gap along it.
  for (auto it = edge.rbegin(); it != edge.rend(); ++it) strip.push_back(*it + Vec2{3, 0});
  eng::fill(img, Shape::polygon(strip) & blade, white(0.6f));
  strokePolyline(img, hamon, 1, 1, hex(0xA8B6C6, 0.8f), {.blend = Blend::Atop});
  Shape habaki = Shape::rect({49, 290}, {13, 6}, 2);
  outlined(img, habaki, goldDown(284, 296), 2.5f);
  Shape tsuba = Shape::ellipse({49, 302}, {30, 8});
  eng::fill(img, tsuba.grown(3), kInk);
  eng::fill(img, tsuba, goldDown(294, 310));
  // Shrinking by 4 leaves the gold visible only as a rim around the dark middle.
  eng::fill(img, tsuba.grown(-4), hex(0x3A3430));
  Shape grip = Shape::rect({49, 362}, {11, 52}, 5);
  outlined(img, grip, Paint::linear({38, 0}, {60, 0}, hex(0x2C3656), hex(0x141A2E)));
  // Diamonds are centred from y 322 to 406. The last reaches 411, and the cap painted afterwards
  // covers its lower tip.
  for (float y = 322; y < 410; y += 14)
    eng::fill(img, Shape::polygon({{49, y - 5}, {56, y}, {49, y + 5}, {42, y}}), hex(0xF1E8D2));
  Shape cap = Shape::rect({49, 414}, {12, 4}, 2);
  outlined(img, cap, goldDown(410, 418), 2);
  return img;
}

Image shuriken() {
  Image img = canvas(224, 224);
  const Vec2 c{112, 112};
  // Turns degrees into a unit vector. As y grows downwards, -90 points up and larger angles turn
  // clockwise.
  auto dir = [](float deg) { return Vec2{std::cos(deg * eng::kDeg2Rad), std::sin(deg * eng::kDeg2Rad)}; };
  Shape star = Shape::circle(c, 32);
  std::vector<Shape> blades;
  for (int i = 0; i < 4; ++i) {
    float t = -90 + 90.f * i;
    Vec2 tip = c + dir(t) * 104;
    // The two curves have unequal control points, 72 out at 14 degrees before the tip and 50 out
    // at 26 degrees after it, which gives the blade its sweep. Its base corners lie 30 from the
    // centre, inside the hub's radius of 32, so the blades join without gaps.
    Shape b = eng::Path().moveTo(c + dir(t - 45) * 30).quadTo(c + dir(t - 14) * 72, tip).quadTo(c + dir(t + 26) * 50, c + dir(t + 45) * 30).lineTo(c).shape();
    // Each blade is also kept apart from the merged star: the outline needs the union, the facets
    // below need single blades.
    blades.push_back(b);
    star = star | b;
  }
  outlined(img, star, Paint::linear({20, 20}, {204, 204}, {{0, hex(0xF2F6FA)}, {0.5f, hex(0xB8C4D2)}, {1, hex(0x7E8C9C)}}));
  for (int i = 0; i < 4; ++i) {
    float t = -90 + 90.f * i;
    Vec2 d = dir(t);
    // The two half planes have opposite normals and meet on the line from the centre to the tip,
    // so one side of the blade is lightened and the other darkened.
    eng::fill(img, blades[i] & Shape::halfPlane(c, {-d.y, d.x}), white(0.35f), {.blend = Blend::Atop});
    eng::fill(img, blades[i] & Shape::halfPlane(c, {d.y, -d.x}), hex(0x4A5868, 0.2f), {.blend = Blend::Atop});
  }
  eng::stroke(img, Shape::circle(c, 26), 2.5f, hex(0x4A5868, 0.5f), {.blend = Blend::Atop});
  eng::fill(img, Shape::circle(c, 16), kInk);
  eng::fill(img, Shape::circle(c, 13), Paint::radial(c - Vec2{4, 4}, 18, hex(0x8A98A8), hex(0x3A4656)));
  // Erasing removes paint already laid down, so it must follow the hub fills. It leaves metal
  // between radius 7 and 13, with ink out to 16.
  eng::fill(img, Shape::circle(c, 7), white(1), {.blend = Blend::Erase});
  return img;
}

Image axe() {
  Image img = canvas(208, 384);
  std::vector<Vec2> handle = cubicPoints({92, 374}, {88, 280}, {100, 160}, {100, 48}, 24);
  Shape grip = polylineShape(handle, 12, 10);
  // The haft is curved, so these bounds are only a box for placing the gradient and grain, and the
  // clip inside `woodHandle` trims the rest to the true shape.
  woodHandle(img, grip, 80, 114, 40, 380, hex(0xD9A060), hex(0x8A5428), 73);
  // Crossing the haft with a rectangle makes the band follow the bend instead of having straight
  // sides.
  Shape wrap = grip & Shape::rect({92, 338}, {20, 34});
  eng::fill(img, wrap, Paint::linear({78, 0}, {108, 0}, hex(0x7A3A2A), hex(0x4A1E14)));
  wraps(img, wrap, 76, 110, 300, 372, 9, hex(0x2E120A, 0.7f), 0.3f);
  Shape eye = Shape::rect({100, 76}, {22, 28}, 6);
  Shape bit = eng::Path().moveTo({116, 54}).quadTo({150, 46}, {168, 18}).quadTo({206, 78}, {168, 140}).quadTo({150, 108}, {116, 100}).shape();
  Shape poll = Shape::rect({74, 76}, {10, 18}, 4);
  Shape head = eye | bit | poll;
  // The ramp runs the opposite way to `steelAcross`, dark at the back and bright towards the
  // cutting edge on the right.
  outlined(img, head, Paint::linear({64, 0}, {196, 0}, {{0, hex(0x7E8C9C)}, {0.4f, hex(0xB8C4D2)}, {1, hex(0xF2F6FA)}}));
  bevel(img, bit, {-16, 0}, white(0.55f));
  eng::fill(img, Shape::rect({100, 56}, {22, 5}, 3) & head, white(0.35f), {.feather = 2});
  rivet(img, {100, 76}, 5, hex(0xFFFFFF), hex(0x8E9AA8));
  return img;
}

Image machete() {
  Image img = canvas(132, 404);
  Shape blade = eng::Path().moveTo({42, 264}).lineTo({38, 72}).quadTo({38, 22}, {74, 14}).quadTo({102, 10}, {98, 50}).lineTo({86, 264}).shape();
  outlined(img, blade, Paint::linear({38, 0}, {98, 0}, {{0, hex(0x5E6878)}, {0.5f, hex(0x444C5A)}, {1, hex(0x2E3440)}}));
  bevel(img, blade, {-12, 0}, hex(0xE2E8EF));
  eng::fill(img, Shape::capsule({44, 76}, {46, 256}, 1.5f), white(0.35f), {.blend = Blend::Atop});
  Shape guard = Shape::rect({64, 270}, {28, 7}, 4);
  outlined(img, guard, Paint::linear({0, 263}, {0, 277}, hex(0x5A6270), hex(0x2A2E36)));
  // The straight part ends at x 83, so the three circles at x 84 stand out to 90 as bumps, and the
  // gradient runs to 90 to include them.
  Shape grip = Shape::rect({64, 334}, {19, 58}, 14) | Shape::circle({84, 304}, 6) | Shape::circle({84, 330}, 6) |
               Shape::circle({84, 356}, 6);
  // Cutting the hole before outlining inks its inside too: of the 5 pixel radius, 2 stay open.
  grip = grip - Shape::circle({64, 376}, 5);
  outlined(img, grip, Paint::linear({44, 0}, {90, 0}, {{0, hex(0x6FD46E)}, {0.5f, hex(0x3FA34D)}, {1, hex(0x22713A)}}));
  eng::fill(img, Shape::rect({54, 330}, {4, 46}, 4) & grip, white(0.28f), {.feather = 3});
  return img;
}

Image sai() {
  Image img = canvas(164, 384);
  Shape prong = Shape::taperedCapsule({82, 284}, {82, 14}, 8, 3);
  std::vector<Vec2> left{{82, 264}, {58, 262}, {42, 246}, {36, 220}, {40, 192}};
  std::vector<Vec2> right;
  // Mirrors the left prong about x 82, half the canvas width, so 58 becomes 106. The first point
  // lies on the axis and maps to itself, which joins the two sides.
  for (Vec2 p : left) right.push_back({164 - p.x, p.y});
  Shape side = polylineShape(left, 6, 3) | polylineShape(right, 6, 3);
  Shape guard = Shape::ellipse({82, 264}, {14, 8});
  Shape pommel = Shape::circle({82, 368}, 10);
  Shape metal = prong | side | guard | pommel;
  // `outlined` is split in two here: the metal's ink goes under the grip, its paint over it.
  // Calling it whole afterwards would draw an ink rim across the grip, and calling it before would
  // let the grip cover the metal.
  eng::fill(img, metal.grown(3), kInk);
  Shape grip = Shape::rect({82, 318}, {11, 44}, 5);
  outlined(img, grip, Paint::linear({71, 0}, {93, 0}, hex(0xE04848), hex(0x9A1E22)));
  for (float y = 282; y < 360; y += 12)
    eng::fill(img, Shape::polygon({{82, y - 5}, {89, y}, {82, y + 5}, {75, y}}) & grip, hex(0x1E1A22));
  eng::fill(img, metal, steelAcross(30, 134));
  eng::fill(img, prong & Shape::halfPlane({82, 0}, {1, 0}), hex(0x8E9CAC, 0.6f));
  eng::fill(img, Shape::capsule({79, 30}, {79, 270}, 1.3f), white(0.7f), {.blend = Blend::Atop});
  rivet(img, {82, 368}, 5, hex(0xFFFFFF), hex(0x8E9AA8));
  return img;
}

Image kunai() {
  Image img = canvas(112, 344);
  Shape blade = eng::Path().moveTo({56, 8}).quadTo({80, 70}, {82, 112}).quadTo({80, 150}, {66, 178}).lineTo({46, 178}).quadTo({32, 150}, {30, 112}).quadTo({32, 70}, {56, 8}).shape();
  outlined(img, blade, Paint::linear({30, 0}, {82, 0}, {{0, hex(0x7A8696)}, {0.5f, hex(0x525C6A)}, {1, hex(0x353C48)}}));
  // Subtracting a copy shrunk by 6 leaves a rim right round the blade, where `bevel` would light
  // only one side.
  eng::fill(img, blade - blade.grown(-6), hex(0xDCE3EA, 0.9f), {.blend = Blend::Atop});
  eng::fill(img, Shape::taperedCapsule({56, 170}, {56, 24}, 2.5f, 1), hex(0xAEB8C4), {.blend = Blend::Atop});
  Shape grip = Shape::rect({56, 234}, {9, 54}, 4);
  outlined(img, grip, hex(0x24242C));
  wraps(img, grip, 47, 65, 180, 288, 12, hex(0xD83B3B), 0.5f);
  // The ring is open in the middle, so the outline inks its inner side as well as its outer one.
  Shape ring = Shape::circle({56, 308}, 18).outline(7);
  outlined(img, ring, steelAcross(38, 74));
  return img;
}

Image scimitar() {
  Image img = canvas(196, 404);
  const Vec2 s0{80, 292}, s1{74, 200}, s2{92, 90}, s3{168, 16};
  const Vec2 e1{172, 84}, e2{132, 170}, e3{108, 292};
  eng::Path p;
  p.moveTo(s0).cubicTo(s1, s2, s3).cubicTo(e1, e2, e3);
  Shape blade = p.shape();
  outlined(img, blade, Paint::linear({70, 200}, {150, 150}, {{0, hex(0xF4F8FB)}, {0.5f, hex(0xCCD6E0)}, {1, hex(0x94A2B2)}}));
  // The shift goes left and slightly down, so the band stays on the right side, up to the leaning
  // tip.
  bevel(img, blade, {-10, 2}, white(0.55f));
  auto spine = cubicPoints(s0, s1, s2, s3, 30);
  std::vector<Vec2> fuller;
  // Drops two samples at the base and eight at the tip, so the groove stops short of both ends.
  // Writing `i + 8 < size` avoids the unsigned wrap that `size - 8` would have on a short list.
  for (size_t i = 2; i + 8 < spine.size(); ++i) fuller.push_back(spine[i] + Vec2{9, 2});
  strokePolyline(img, fuller, 2, 1, hex(0x6E7C8C, 0.5f), {.blend = Blend::Atop});
  Shape grip = Shape::capsule({94, 314}, {92, 362}, 10);
  outlined(img, grip, Paint::linear({82, 0}, {104, 0}, hex(0xC8404A), hex(0x7A141C)));
  wraps(img, grip, 80, 106, 300, 370, 9, hex(0x4A0A10, 0.6f), 0.4f);
  // The end balls sit at y 296 and 308, 6 above and 6 below the bar's centre, which makes the
  // guard look tilted.
  Shape guard = Shape::rect({94, 302}, {38, 7}, 6) | Shape::circle({56, 296}, 8) | Shape::circle({132, 308}, 8);
  outlined(img, guard, goldDown(290, 314));
  Shape pommel = Shape::taperedCapsule({92, 378}, {92, 366}, 11, 6);
  outlined(img, pommel, goldDown(364, 390));
  gem(img, {94, 302}, 4.5f, hex(0x22C07A));
  return img;
}

Image laserBlade() {
  Image img = canvas(104, 424);
  Shape beam = Shape::capsule({52, 282}, {52, 20}, 9);
  // The beam has no ink: the glow, a soft cyan body and a white core are stacked from widest to
  // narrowest, so each must be painted before the next.
  eng::glow(img, beam, 26, hex(0x2FE0FF, 0.75f), GlowSide::Outer);
  eng::fill(img, beam.grown(4), hex(0x66F0FF), {.feather = 4});
  eng::fill(img, beam.grown(-1), white(1), {.feather = 3});
  Shape emitter = Shape::rect({52, 290}, {18, 8}, 3);
  Shape hilt = Shape::rect({52, 352}, {15, 56}, 5);
  outlined(img, hilt, Paint::linear({37, 0}, {67, 0}, {{0, hex(0xF0F4F8)}, {0.4f, hex(0xB8C2CE)}, {1, hex(0x6A7684)}}));
  // Ribs at y 340 to 390. They are half a pixel wider than the hilt on each side and clipped to
  // it, so they reach its sides without marking the ink.
  for (float y = 340; y <= 398; y += 10) eng::fill(img, Shape::rect({52, y}, {15.5f, 2.6f}, 1) & hilt, hex(0x22262E));
  // Painted after the beam and the hilt because it covers the joint: the beam's round end reaches
  // y 291 and the hilt starts at 296, both within its span of 282 to 298.
  outlined(img, emitter, Paint::linear({0, 282}, {0, 298}, hex(0xD8E0E8), hex(0x4A5462)));
  Shape button = Shape::rect({52, 316}, {5, 7}, 2);
  outlined(img, button, Paint::linear({0, 309}, {0, 323}, hex(0xFF7070), hex(0xC81E1E)), 2);
  eng::fill(img, Shape::rect({45, 352}, {3, 52}, 2) & hilt, white(0.35f), {.feather = 2});
  return img;
}

}  // namespace

// Only appends to the list. The lambdas capture nothing, and a weapon is drawn when its job runs,
// not when it is added. A new weapon needs a drawing function and a line here with its own id.
void addWeaponJobs(std::vector<Job>& jobs) {
  jobs.push_back([] { return batch(weapon("kitchen_knife", kitchenKnife())); });
  jobs.push_back([] { return batch(weapon("cleaver", cleaver())); });
  jobs.push_back([] { return batch(weapon("chef_knife", chefKnife())); });
  jobs.push_back([] { return batch(weapon("dagger", dagger())); });
  jobs.push_back([] { return batch(weapon("katana", katana())); });
  jobs.push_back([] { return batch(weapon("shuriken", shuriken())); });
  jobs.push_back([] { return batch(weapon("axe", axe())); });
  jobs.push_back([] { return batch(weapon("machete", machete())); });
  jobs.push_back([] { return batch(weapon("sai", sai())); });
  jobs.push_back([] { return batch(weapon("kunai", kunai())); });
  jobs.push_back([] { return batch(weapon("scimitar", scimitar())); });
  jobs.push_back([] { return batch(weapon("laser_blade", laserBlade())); });
}

}  // namespace art::detail
