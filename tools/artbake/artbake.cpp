// Draws all of the game's art and lays it out on one labelled contact sheet, so a developer can
// look at it: artbake OUT.png. Tinted art is shown tinted with the colours the game uses.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/procedural/raster.hpp"
#include "engine/render/font.hpp"
#include "gameplay/art/game_art.hpp"

using namespace eng;

namespace {

const Color kSheet = hexColor(0x2B3040);
const Color kCell = hexColor(0x566078);
const Color kCellAlt = hexColor(0x5E6882);

// Draws with alpha 255 whatever colour.a holds. An invalid font, empty text or a failed SDL step
// gives a default-constructed Image, so a missing label does not stop the sheet. Both surfaces are
// owned here and must be freed on each path that got them.
Image textImage(const std::string& text, int size, Color colour) {
  auto font = Font::load(defaultFontPath(true), size);
  if (!font->valid() || text.empty()) return {};
  SDL_Color c{toByte(colour.r), toByte(colour.g), toByte(colour.b), 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(font->ttf(), text.c_str(), c);
  if (!s) return {};
  // RGBA32 means the bytes lie in memory as r, g, b, a on any byte order, which is the layout the
  // row copy below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return {};
  Image img = Image::filled(rgba->w, rgba->h, {0, 0, 0, 0});
  // Rows are copied one at a time because SDL may pad a surface row: pitch can be larger than w *
  // 4, while the Image rows are packed.
  for (int y = 0; y < rgba->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4, &img.rgba[y * rgba->w * 4]);
  SDL_FreeSurface(rgba);
  return img;
}

// Multiplies colour and alpha, as the renderer's tint does.
Image tinted(const Image& src, Color t) {
  Image out = src;
  for (size_t i = 0; i < out.rgba.size(); i += 4) {
    out.rgba[i] = toByte(out.rgba[i] / 255.f * t.r);
    out.rgba[i + 1] = toByte(out.rgba[i + 1] / 255.f * t.g);
    out.rgba[i + 2] = toByte(out.rgba[i + 2] / 255.f * t.b);
    out.rgba[i + 3] = toByte(out.rgba[i + 3] / 255.f * t.a);
  }
  return out;
}

// Takes x and y in pixels, with pixel centres at .5, and blends the four nearest pixels. For x =
// 2.25 the shift gives 1.75, so pixel 1 weighs 0.25 and pixel 2 weighs 0.75. Clamping repeats the
// border pixels outside the image. The image must be at least 1x1, or the clamp bounds would
// cross.
Color sampleBilinear(const Image& img, float x, float y) {
  x = std::clamp(x - 0.5f, 0.f, img.width - 1.f);
  y = std::clamp(y - 0.5f, 0.f, img.height - 1.f);
  int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
  float fx = x - x0, fy = y - y0;
  Color out{0, 0, 0, 0};
  auto add = [&](int px, int py, float w) {
    Color c = toColor(img.at(px, py));
    // Colour is weighted by alpha as well as by distance, so the hidden colour of transparent
    // pixels does not bleed into soft edges.
    out.r += c.r * c.a * w;
    out.g += c.g * c.a * w;
    out.b += c.b * c.a * w;
    out.a += c.a * w;
  };
  add(x0, y0, (1 - fx) * (1 - fy));
  add(x1, y0, fx * (1 - fy));
  add(x0, y1, (1 - fx) * fy);
  add(x1, y1, fx * fy);
  // Divides the alpha weight back out to give straight colour. With zero alpha there is nothing to
  // divide by, and the result stays transparent black.
  if (out.a > 0) out = {out.r / out.a, out.g / out.a, out.b / out.a, out.a};
  return out;
}

// w and h must be positive, as the source size is divided by them.
Image scaled(const Image& src, int w, int h) {
  Image out = Image::filled(w, h, {0, 0, 0, 0});
  // Averages a few samples per pixel so that shrinking stays smooth.
  float sx = static_cast<float>(src.width) / w, sy = static_cast<float>(src.height) / h;
  // The larger of the two ratios sets the sample grid for both axes. Shrinking 100x100 to 44x44
  // gives a ratio of about 2.27, so n = 3 and each output pixel averages 9 samples; enlarging
  // gives n = 1.
  int n = std::max(1, static_cast<int>(std::ceil(std::max(sx, sy))));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Color acc{0, 0, 0, 0};
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          Color c = sampleBilinear(src, (x + (i + 0.5f) / n) * sx, (y + (j + 0.5f) / n) * sy);
          acc.r += c.r * c.a;
          acc.g += c.g * c.a;
          acc.b += c.b * c.a;
          acc.a += c.a;
        }
      // Colour is divided by the summed alpha, but alpha by the full sample count, so a pixel half
      // covered by opaque art comes out at half alpha in the undimmed colour.
      if (acc.a > 0) out.set(x, y, toRgba8({acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, acc.a / (n * n)}));
    }
  }
  return out;
}

// Nine-slice stretch of a sprite with borders to w x h.
Image nineSliced(const Sprite& s, int w, int h) {
  const Image& src = *s.image;
  // The border order is left, bottom, right, top.
  float l = s.border[0], b = s.border[1], r = s.border[2], t = s.border[3];
  // Maps a target position to a source position along one axis. Both borders keep their source
  // size and only the middle stretches. With target 520, source 100 and borders of 40, position
  // 510.5 maps to 90.5, and 260.5 maps to about 50.
  auto mapAxis = [](float p, float size, float lo, float hi, float srcSize) {
    if (p < lo) return p;
    if (p > size - hi) return srcSize - (size - p);
    // The lower bound of 1 keeps the divisor positive when the borders fill the whole target.
    float mid = (p - lo) / std::max(1.f, size - lo - hi);
    return lo + mid * (srcSize - lo - hi);
  };
  Image out = Image::filled(w, h, {0, 0, 0, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float sx = mapAxis(x + 0.5f, static_cast<float>(w), l, r, static_cast<float>(src.width));
      // Rows run downwards, so the top border is the low side here and the bottom border the high
      // side.
      float sy = mapAxis(y + 0.5f, static_cast<float>(h), t, b, static_cast<float>(src.height));
      out.set(x, y, toRgba8(sampleBilinear(src, sx, sy)));
    }
  return out;
}

// Fills a fixed canvas from left to right in rows. x is zero exactly when the current row is
// empty, y is the top of the row, and rowH is its tallest cell so far. Call finish last, since it
// closes the open row and cuts off the unused height.
struct Sheet {
  Image img;
  int x = 0, y = 0, rowH = 0;
  static constexpr int kPad = 14, kLabel = 22;

  explicit Sheet(int w, int h) : img(Image::filled(w, h, toRgba8(kSheet))) {}

  void title(const std::string& t) {
    newRow();
    y += 10;
    Image ti = textImage(t, 30, hexColor(0xFFE08A));
    composite(img, ti, kPad, y);
    y += ti.height + 8;
  }
  void newRow() {
    // An empty row takes no space, so a second call in a row, such as an explicit newRow followed
    // by title, changes nothing.
    if (x > 0) y += rowH + kPad;
    x = 0;
    rowH = 0;
  }
  // A labelled cell holding an image; returns the cell's content origin.
  void cell(const std::string& label, const Image& content, int minW = 0) {
    Image li = textImage(label, 15, Color(0.92f, 0.94f, 1.f));
    // For 100x100 content with a short label the cell is 120 wide, the minimum, and 100 + 16 + 22
    // = 138 high: 8 pixels above and below the content plus the label strip.
    int w = std::max({content.width + 16, minW, 120, li.width + 14});
    int h = content.height + 16 + kLabel;
    // Wraps before placing the cell. On an empty row this does nothing, so a cell wider than the
    // sheet still starts at the left edge.
    if (x + w + kPad > img.width) newRow();
    int cx = x + kPad, cy = y;
    fill(img, Shape::rect({cx + w * 0.5f, cy + h * 0.5f}, {w * 0.5f, h * 0.5f}, 10), kCell);
    // A faint checker shows what is transparent.
    for (int j = 0; j < (h - kLabel) / 16; ++j)
      for (int i = 0; i < w / 16; ++i)
        if ((i + j) % 2) fill(img, Shape::rect({cx + i * 16 + 8.f, cy + j * 16 + 8.f}, {8, 8}), kCellAlt);
    composite(img, content, cx + (w - content.width) / 2, cy + 8);
    composite(img, li, cx + (w - li.width) / 2, cy + h - kLabel + 1);
    x += w + kPad;
    rowH = std::max(rowH, h);
  }
  Image finish() {
    newRow();
    return crop(img, 0, 0, img.width, std::min(img.height, y + kPad));
  }
};

// A missing sprite yields a magenta square, so the gap shows up on the sheet. The reference
// outlives the local s, so the art set must keep the image alive while the caller uses it.
const Image& imageOf(const art::GameArt& a, const std::string& name) {
  static const Image none = Image::filled(8, 8, {255, 0, 255, 255});
  auto s = a.sprite(name);
  return s ? *s->image : none;
}

// Lays sprites on one canvas at world positions relative to their pivots (y up, pixels).
struct Stage {
  Image img;
  Vec2 origin;  // where world (0, 0) lands, y down
  Stage(int w, int h, Vec2 o) : img(Image::filled(w, h, {0, 0, 0, 0})), origin(o) {}
  // Later calls draw over earlier ones, so callers put sprites from back to front.
  void put(const Sprite& s, Vec2 world, Color tint = Color::white()) {
    Image src = tint == Color::white() ? *s.image : tinted(*s.image, tint);
    // The pivot is a fraction of the sprite size measured from the bottom left, hence 1 - pivot.y
    // for the top edge. At 100 pixels per unit, a 200x200 sprite with a centred pivot, put at
    // (-0.16, 0) on origin (150, 130), has its top left corner at (34, 30).
    float px = origin.x + world.x * s.pixelsPerUnit - s.pivot.x * src.width;
    float py = origin.y - world.y * s.pixelsPerUnit - (1 - s.pivot.y) * src.height;
    composite(img, src, static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : "art-sheet.png";
  art::GameArt a;
  std::printf("drew %zu sprites in %.1f ms\n", a.size(), a.buildMilliseconds());

  // The width decides where rows wrap; the height is only an upper limit that finish trims.
  Sheet sheet(2600, 9000);
  sheet.title("Fruits: whole, cut halves, halves apart, juice colour");
  for (const auto& f : art::GameArt::fruits()) {
    std::string id = f.id;
    sheet.cell(id, imageOf(a, "fruit/" + id));
    sheet.cell("left", imageOf(a, "fruit/" + id + "/left"));
    sheet.cell("right", imageOf(a, "fruit/" + id + "/right"));
    Stage st(300, 260, {150, 130});
    auto l = a.sprite("fruit/" + id + "/left"), r = a.sprite("fruit/" + id + "/right");
    if (l && r) {
      st.put(*l, {-0.16f, 0});
      st.put(*r, {0.16f, 0});
    }
    sheet.cell("apart", st.img);
    Image sw = Image::filled(90, 90, {0, 0, 0, 0});
    fill(sw, Shape::rect({45, 45}, {40, 40}, 14), f.juice);
    sheet.cell(f.name, sw);
    // The pointer difference is the fruit's index, which relies on fruits() giving the same
    // contiguous storage at each call. Breaking after indices 1, 3 and 5 puts two fruits on each
    // of the first rows.
    if (&f - art::GameArt::fruits().data() == 1 || &f - art::GameArt::fruits().data() == 3 ||
        &f - art::GameArt::fruits().data() == 5)
      sheet.newRow();
  }

  sheet.title("Weapons");
  for (const auto& w : art::GameArt::weapons()) sheet.cell(std::string(w.id) + "  \"" + w.name + "\"", imageOf(a, std::string("weapon/") + w.id), 150);

  sheet.title("Blender: assembled with juice layers; parts");
  {
    const art::BlenderLayout& L = a.blenderLayout();
    auto jar = a.sprite("blender/jar"), lid = a.sprite("blender/lid"), base = a.sprite("blender/base"),
         layer = a.sprite("blender/layer"), blades = a.sprite("blender/blades");
    // The assembled views need all five parts; the loop of single parts further down still runs
    // without them and shows which one is missing.
    if (jar && lid && base && layer && blades) {
      Stage st(420, 720, {210, 520});
      st.put(*base, L.baseOffset);
      st.put(*blades, L.bladesOffset);
      const char* order[] = {"kiwi", "orange", "strawberry", "lemon", "grape"};
      // Layers stack upwards from fillBottom, one layerPitch apart, and go in before the jar so
      // that the glass is drawn over the juice.
      for (int i = 0; i < 5; ++i) st.put(*layer, {0, L.fillBottom + i * L.layerPitch}, art::GameArt::juiceColour(order[i]));
      st.put(*jar, {0, 0});
      st.put(*lid, L.lidOffset);
      sheet.cell("blender", st.img);
      Stage empty(420, 720, {210, 520});
      empty.put(*base, L.baseOffset);
      empty.put(*blades, L.bladesOffset);
      empty.put(*jar, {0, 0});
      empty.put(*lid, L.lidOffset);
      sheet.cell("empty", empty.img);
    }
    for (const char* n : {"blender/jar", "blender/lid", "blender/base", "blender/blades", "blender/layer"}) sheet.cell(n, imageOf(a, n));
    sheet.cell("layer tinted", tinted(imageOf(a, "blender/layer"), art::GameArt::juiceColour("watermelon")));
  }

  sheet.title("Cocktail glasses: served, and glass / liquid / garnish");
  {
    const char* tints[] = {"orange", "strawberry", "grape", "kiwi"};
    int i = 0;
    for (const auto& g : art::GameArt::glasses()) {
      std::string id = std::string("glass/") + g.id;
      auto glass = a.sprite(id), liquid = a.sprite(id + "/liquid"), garnish = a.sprite(id + "/garnish");
      if (!glass || !liquid || !garnish) continue;
      // The canvas has the size of the glass and its origin at the glass pivot, so the glass lands
      // at (0, 0) and the other parts line up through their own pivots.
      Stage st(glass->image->width, glass->image->height,
               {glass->pivot.x * glass->image->width, (1 - glass->pivot.y) * glass->image->height});
      // The counter moves only for glasses that are drawn, and the fifth one starts again at
      // orange.
      st.put(*liquid, {0, 0}, art::GameArt::juiceColour(tints[i++ % 4]));
      st.put(*glass, {0, 0});
      st.put(*garnish, {0, 0});
      sheet.cell(g.id, st.img);
    }
    sheet.newRow();
    for (const auto& g : art::GameArt::glasses()) {
      std::string id = std::string("glass/") + g.id;
      sheet.cell(id, imageOf(a, id));
      sheet.cell("liquid", imageOf(a, id + "/liquid"));
      sheet.cell("garnish", imageOf(a, id + "/garnish"));
    }
  }

  sheet.title("Interface and effects");
  for (const char* n : {"coin", "star"}) sheet.cell(n, imageOf(a, n));
  for (const char* n : {"fx/splash", "fx/drop", "fx/soft", "fx/star", "fx/bubble", "fx/sparkle", "fx/trail"})
    sheet.cell(n, imageOf(a, n));
  sheet.cell("fx/splash tinted", tinted(imageOf(a, "fx/splash"), art::GameArt::juiceColour("orange")));
  sheet.cell("fx/drop tinted", tinted(imageOf(a, "fx/drop"), art::GameArt::juiceColour("kiwi")));
  sheet.newRow();
  if (auto panel = a.sprite("ui/panel")) {
    sheet.cell("ui/panel", *panel->image);
    sheet.cell("ui/panel 9-sliced 520x300", nineSliced(*panel, 520, 300));
  }
  if (auto button = a.sprite("ui/button")) {
    sheet.cell("ui/button", *button->image);
    sheet.cell("9-sliced, tinted", tinted(nineSliced(*button, 360, 120), hexColor(0x5ED35A)));
    sheet.cell("tinted", tinted(nineSliced(*button, 240, 110), hexColor(0xFF9A2E)));
  }
  sheet.newRow();
  {
    const Image& bg = imageOf(a, "bg/playfield");
    Image small = scaled(bg, 360, 640);
    sheet.cell("bg/playfield (scaled)", small);
    // The playfield as the game might show it.
    Image play = small;
    Stage st(360, 640, {180, 300});
    const char* ids[] = {"apple", "orange", "lemon", "watermelon", "strawberry", "kiwi", "grape", "peach"};
    for (int i = 0; i < 8; ++i) {
      float ang = i * 45.f * kDeg2Rad;
      auto f = a.sprite(std::string("fruit/") + ids[i]);
      if (!f) continue;
      Image small2 = scaled(*f->image, 80, 80);
      // Subtracting 40, half of the 80 pixel size, centres each fruit on a circle of radius 110
      // around (180, 300). Fruit 0 has its corner at (250, 260); as y points down, the ring runs
      // clockwise.
      composite(play, small2, static_cast<int>(180 + std::cos(ang) * 110 - 40), static_cast<int>(300 + std::sin(ang) * 110 - 40));
    }
    if (auto k = a.sprite("weapon/kitchen_knife")) {
      Image kn = scaled(*k->image, k->image->width / 3, k->image->height / 3);
      composite(play, kn, 180 - kn.width / 2, 520);
    }
    Image coin = scaled(imageOf(a, "coin"), 44, 44);
    composite(play, coin, 14, 14);
    sheet.cell("playfield preview", play);
  }

  Image result = sheet.finish();
  // A failed write ends with exit code 1, without the closing message.
  if (!writePng(out, result)) return 1;
  std::printf("wrote %s (%dx%d)\n", out.c_str(), result.width, result.height);
  return 0;
}
