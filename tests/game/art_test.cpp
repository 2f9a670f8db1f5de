// The game's drawn art: every named sprite exists with sensible size, pivot and colouring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/procedural/raster.hpp"
#include "gameplay/art/game_art.hpp"

using art::GameArt;

namespace {

// The suite draws the art once and shares it through a static pointer, because googletest builds a
// new fixture object for each test. The tests read it through const accessors, so they can run in
// any order.
class ArtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { art_ = new GameArt(); }
  static void TearDownTestSuite() {
    delete art_;
    art_ = nullptr;
  }
  static const GameArt& art() { return *art_; }
  // An unknown name records a failure without stopping the test and yields an empty image, so the
  // caller's pixel loops run zero times instead of following a null pointer. That image is static
  // because a reference to it leaves the function.
  static const eng::Image& image(const std::string& name) {
    auto s = art_->sprite(name);
    EXPECT_TRUE(s) << name;
    static const eng::Image none;
    return s ? *s->image : none;
  }
  static GameArt* art_;
};

GameArt* ArtTest::art_ = nullptr;

// The catalogues drive the list, so a new fruit adds three expected names by itself: for "apple"
// they are "fruit/apple", "fruit/apple/left" and "fruit/apple/right". The empty suffix stands for
// the whole sprite.
std::vector<std::string> expectedNames() {
  std::vector<std::string> n;
  for (const auto& f : GameArt::fruits())
    for (const char* suffix : {"", "/left", "/right"}) n.push_back(std::string("fruit/") + f.id + suffix);
  for (const auto& w : GameArt::weapons()) n.push_back(std::string("weapon/") + w.id);
  for (const auto& g : GameArt::glasses())
    for (const char* suffix : {"", "/liquid", "/garnish"}) n.push_back(std::string("glass/") + g.id + suffix);
  for (const char* s : {"blender/jar", "blender/lid", "blender/base", "blender/blades", "blender/layer", "coin", "star",
                        "fx/splash", "fx/drop", "fx/soft", "fx/star", "fx/bubble", "fx/sparkle", "fx/trail",
                        "bg/playfield", "ui/panel", "ui/button", "ui/lock", "ui/ring", "ui/dot", "ui/gift", "ui/frame", "ui/cross", "ui/tick"})
    n.push_back(s);
  for (int lit = 0; lit <= 5; ++lit) n.push_back("ui/meter/" + std::to_string(lit));
  // The list is compared element by element with names(), so both must be in ascending string
  // order.
  std::sort(n.begin(), n.end());
  return n;
}

// Alpha must exceed 200 to count as solid, which leaves out soft, half-transparent edge pixels.
int opaqueInColumn(const eng::Image& img, int x) {
  int n = 0;
  for (int y = 0; y < img.height; ++y) n += img.at(x, y).a > 200;
  return n;
}

// Share of the strongest channel that is not grey: (200, 100, 50) gives 150 / 200 = 0.75, and any
// grey gives 0. Black is answered separately because it would divide by zero.
float saturation(eng::Rgba8 p) {
  int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
  return hi > 0 ? static_cast<float>(hi - lo) / hi : 0.f;
}

TEST_F(ArtTest, DrawsExactlyTheDocumentedSprites) {
  EXPECT_EQ(art().names(), expectedNames());
  for (const auto& name : art().names()) {
    auto s = art().sprite(name);
    // This must stop the test, since the lines below dereference both the sprite and its image.
    ASSERT_TRUE(s && s->image) << name;
    EXPECT_EQ(s->name, name);
    EXPECT_FALSE(s->image->empty()) << name;
    // Four bytes per pixel. The width is widened first so the product is computed in size_t.
    EXPECT_EQ(s->image->rgba.size(), static_cast<size_t>(s->image->width) * s->image->height * 4) << name;
    EXPECT_FALSE(eng::opaqueBounds(*s->image).empty()) << name << " is blank";
    EXPECT_FLOAT_EQ(s->pixelsPerUnit, 100) << name;
    EXPECT_TRUE(s->pivot.x >= 0 && s->pivot.x <= 1 && s->pivot.y >= 0 && s->pivot.y <= 1) << name;
  }
}

TEST_F(ArtTest, CataloguesAreCompleteAndUnique) {
  ASSERT_EQ(GameArt::fruits().size(), 8u);
  ASSERT_EQ(GameArt::weapons().size(), 12u);
  EXPECT_GE(GameArt::glasses().size(), 3u);
  // One set takes the ids of all three catalogues. A set drops repeats, so an id shared even
  // between a fruit and a weapon leaves it smaller than the sum below.
  std::set<std::string> ids;
  for (const auto& f : GameArt::fruits()) ids.insert(f.id);
  for (const auto& w : GameArt::weapons()) ids.insert(w.id);
  for (const auto& g : GameArt::glasses()) ids.insert(g.id);
  EXPECT_EQ(ids.size(), 8u + 12u + GameArt::glasses().size());
  for (const char* id : {"apple", "orange", "lemon", "watermelon", "strawberry", "kiwi", "grape", "peach"})
    EXPECT_TRUE(GameArt::fruit(id)) << id;
  for (const auto& w : GameArt::weapons()) EXPECT_GT(std::string(w.name).size(), 2u);
}

TEST_F(ArtTest, JuiceColoursAreOpaqueAndTellFruitsApart) {
  auto fruits = GameArt::fruits();
  // Starts above any distance possible between colours with channels in 0..1 (at most about 1.73),
  // so the first pair replaces it.
  float closest = 10;
  for (size_t i = 0; i < fruits.size(); ++i) {
    const eng::Color a = fruits[i].juice;
    EXPECT_EQ(a.a, 1) << fruits[i].id;
    EXPECT_EQ(GameArt::juiceColour(fruits[i].id), a);
    // Starting at i + 1 visits each pair once and keeps a fruit from being compared with itself at
    // distance 0.
    for (size_t j = i + 1; j < fruits.size(); ++j) {
      const eng::Color b = fruits[j].juice;
      closest = std::min(closest, std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)));
    }
  }
  // Two juices that differ by 0.1 in each channel are only 0.17 apart and would fail.
  EXPECT_GT(closest, 0.2f);
}

TEST_F(ArtTest, FruitsAreFullColourAndHalvesLookCut) {
  for (const auto& f : GameArt::fruits()) {
    const std::string id = f.id;
    const eng::Image& whole = image("fruit/" + id);
    EXPECT_EQ(whole.width, 256) << id;
    EXPECT_EQ(whole.height, 256) << id;
    int coloured = 0, opaque = 0;
    for (int y = 0; y < whole.height; y += 2)
      for (int x = 0; x < whole.width; x += 2) {
        eng::Rgba8 p = whole.at(x, y);
        // Blended edge pixels are left out, so the colour share is measured on solid paint only.
        if (p.a < 250) continue;
        ++opaque;
        coloured += saturation(p) > 0.3f;
      }
    EXPECT_GT(opaque, 64 * 64 * 0.35) << id << " fills too little of its frame";
    EXPECT_GT(coloured, opaque / 2) << id;

    auto left = art().sprite("fruit/" + id + "/left"), right = art().sprite("fruit/" + id + "/right");
    ASSERT_TRUE(left && right) << id;
    const eng::Image &l = *left->image, &r = *right->image;
    // The cut runs along the inner edge of each half: a long, solid column of flesh.
    EXPECT_GT(opaqueInColumn(l, l.width - 1), l.height * 0.45) << id;
    EXPECT_GT(opaqueInColumn(r, 0), r.height * 0.45) << id;
    EXPECT_FLOAT_EQ(left->pivot.x, 1) << id;
    EXPECT_FLOAT_EQ(right->pivot.x, 0) << id;
    // Both halves pivot on the cut's middle: put at one point, their cut edges meet row for row
    // (a stem or leaf may stand on one side only).
    float topL = -(1 - left->pivot.y) * l.height, topR = -(1 - right->pivot.y) * r.height;
    int mismatched = 0, rows = 0;
    // Here y counts rows downward from the shared pivot, and topL and topR are where each image's
    // first row lands. A half 200 high with pivot.y 0.4 has its top at -120, so y = -120 reads row
    // 0 and y = 0 reads row 120.
    for (int y = -300; y < 300; ++y) {
      int yl = static_cast<int>(std::lround(y - topL)), yr = static_cast<int>(std::lround(y - topR));
      // Rows beyond an image count as fully transparent, so a half that reaches further than the
      // other shows up as a mismatch.
      int al = yl >= 0 && yl < l.height ? l.at(l.width - 1, yl).a : 0;
      int ar = yr >= 0 && yr < r.height ? r.at(0, yr).a : 0;
      rows += al > 150 || ar > 150;
      mismatched += std::abs(al - ar) > 150;
    }
    // The allowance grows with the cut: 200 solid rows permit 2 + 10 = 12 mismatches.
    EXPECT_LE(mismatched, 2 + rows / 20) << id;
    // For a 256 pixel fruit each half may be at most 158 wide, and the two together must be at
    // least 154.
    EXPECT_LT(l.width, whole.width * 0.62f) << id;
    EXPECT_LT(r.width, whole.width * 0.62f) << id;
    EXPECT_GT(l.width + r.width, whole.width * 0.6f) << id;
  }
}

TEST_F(ArtTest, SpritesSizedForAPortraitScreen) {
  for (const auto& w : GameArt::weapons()) {
    const eng::Image& img = image(std::string("weapon/") + w.id);
    EXPECT_GE(std::max(img.width, img.height), 200) << w.id;
    EXPECT_LE(std::max(img.width, img.height), 448) << w.id;
  }
  const eng::Image& bg = image("bg/playfield");
  // Cross-multiplying checks the 9:16 shape exactly in integers: 1080 x 1920 gives 17280 on both
  // sides.
  EXPECT_EQ(bg.width * 16, bg.height * 9);
  for (int y = 0; y < bg.height; y += 37)
    for (int x = 0; x < bg.width; x += 29) ASSERT_EQ(bg.at(x, y).a, 255) << "background must be opaque";
  for (const char* ui : {"ui/panel", "ui/button"}) {
    auto s = art().sprite(ui);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->hasBorder()) << ui;
    // Opposite borders must leave some pixels between them, the middle part that stretches when
    // the sprite is resized.
    EXPECT_LT(s->border[0] + s->border[2], s->image->width) << ui;
    EXPECT_LT(s->border[1] + s->border[3], s->image->height) << ui;
  }
}

TEST_F(ArtTest, TintableArtIsWhite) {
  std::vector<std::string> tintable{"blender/layer", "fx/splash", "fx/drop", "fx/soft", "fx/star",
                                    "fx/bubble",     "fx/sparkle", "fx/trail", "ui/button"};
  for (const auto& g : GameArt::glasses()) tintable.push_back(std::string("glass/") + g.id + "/liquid");
  for (const auto& name : tintable) {
    const eng::Image& img = image(name);
    // The brightness is averaged by alpha, so faint pixels weigh little: one at alpha 255 and red
    // 255 with one at alpha 51 and red 0 averages 212.5, not 127.5.
    double weight = 0, level = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        eng::Rgba8 p = img.at(x, y);
        if (p.a == 0) continue;
        ASSERT_LE(std::abs(p.r - p.g) + std::abs(p.g - p.b), 2) << name << " has colour at " << x << "," << y;
        weight += p.a;
        level += p.a * p.r;
      }
    // Guards the division below against a sprite with no visible pixel.
    ASSERT_GT(weight, 0) << name;
    // Shading may darken it a little; a dark sprite would turn every tint muddy.
    if (name != "ui/button") {
      EXPECT_GT(level / weight, 190) << name << " is too dark to tint well";
    }
  }
}

TEST_F(ArtTest, BlenderPartsFitTogether) {
  const art::BlenderLayout& L = art().blenderLayout();
  auto layer = art().sprite("blender/layer");
  ASSERT_TRUE(layer);
  EXPECT_FLOAT_EQ(layer->worldSize().x, L.fillWidth);
  EXPECT_GT(L.layerPitch, 0);
  // A pitch no larger than the layer's height makes stacked layers touch or overlap, with no gap
  // between them.
  EXPECT_LE(L.layerPitch, layer->worldSize().y);
  EXPECT_GE(L.fillBottom, 0);
  EXPECT_GE(L.fillTop - L.fillBottom, 6 * L.layerPitch);
  EXPECT_GT(L.lidOffset.y, L.fillTop);
  EXPECT_LT(L.lidOffset.y, art().sprite("blender/jar")->worldSize().y);
  EXPECT_GT(L.baseOffset.y, 0);  // the base overlaps the jar's foot
  EXPECT_LT(L.bladesOffset.y, L.fillBottom + L.layerPitch);
  // The jar is glass: mostly see-through where the juice shows.
  const eng::Image& jar = image("blender/jar");
  auto jarSprite = art().sprite("blender/jar");
  int cx = static_cast<int>(jarSprite->pivot.x * jar.width);
  // Converts a height in world units to an image row. The pivot is measured from the bottom while
  // rows count from the top, hence 1 - pivot.y, and going up subtracts. With a jar 400 high,
  // pivot.y 0, fillBottom 0.3 and layerPitch 0.2, the row is 400 - 70 = 330.
  int cy = static_cast<int>((1 - jarSprite->pivot.y) * jar.height - (L.fillBottom + 2 * L.layerPitch) * 100);
  EXPECT_LT(jar.at(cx, cy).a, 90);
}

TEST_F(ArtTest, UnknownNamesLogAndFallBack) {
  // The capture has to exist before the lookups whose messages it is asked for.
  eng::LogCapture log;
  EXPECT_EQ(art().sprite("fruit/banana"), nullptr);
  EXPECT_TRUE(log.contains("fruit/banana"));
  EXPECT_FALSE(art().has("fruit/banana"));
  EXPECT_TRUE(art().has("fruit/apple"));
  EXPECT_EQ(GameArt::juiceColour("banana"), eng::Color::white());
  EXPECT_TRUE(log.contains("banana"));
  EXPECT_EQ(GameArt::fruit("banana"), nullptr);
}

// One thread or many, any scale: the same pixels, and no complaints while drawing.
TEST_F(ArtTest, DrawingIsDeterministicAndScaleOnlyChangesUnits) {
  eng::LogCapture log;
  // Differs from the shared art in both thread count and scale, so one comparison covers both.
  GameArt other({.pixelsPerUnit = 200, .threads = 1});
  for (const auto& line : log.lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
  ASSERT_EQ(other.names(), art().names());
  for (const auto& name : art().names()) {
    auto a = art().sprite(name), b = other.sprite(name);
    EXPECT_EQ(a->image->rgba, b->image->rgba) << name;
    EXPECT_EQ(a->pivot, b->pivot) << name;
    EXPECT_FLOAT_EQ(b->pixelsPerUnit, 200) << name;
  }
  // World size is pixels divided by pixelsPerUnit, so doubling the scale from 100 to 200 halves
  // each length in the layout.
  EXPECT_FLOAT_EQ(other.blenderLayout().fillWidth * 2, art().blenderLayout().fillWidth);
  EXPECT_FLOAT_EQ(other.blenderLayout().lidOffset.y * 2, art().blenderLayout().lidOffset.y);
}

}  // namespace
