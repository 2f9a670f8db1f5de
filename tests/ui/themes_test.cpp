// Interface colour themes: accent registration and repaint, the vertex gradient (in the mesh and
// on a captured frame), background themes with wrapping indices, the green screen and the sprite
// cross-fade.
#include <filesystem>

#include "app/scene/scene_parts.hpp"
#include "engine/render/image.hpp"
#include "tests/ui/ui_scene.hpp"
#include "ui/ui_themes.hpp"

using namespace eng;
using uitest::framesFor;

namespace {

// The accent list and the background instances live in statics that outlast a scene, so they are
// reset on both sides of each test: before it, against leftovers of other suites, and after it, so
// that nothing points into this scene later.
struct Themes : uitest::UiScene {
  void SetUp() override {
    UiScene::SetUp();
    UIAccentColorManager::ResetStatics();
    UIBackgroundColor::ResetStatics();
    UIBackgroundSprite::ResetStatics();
  }
  void TearDown() override {
    UIAccentColorManager::ResetStatics();
    UIBackgroundColor::ResetStatics();
    UIBackgroundSprite::ResetStatics();
  }
  // Each call creates another tagged camera, so a test calls it once and keeps the reference.
  Camera& camera() {
    auto& go = scene().create("Main Camera");
    go.tag = "MainCamera";
    go.transform().localPosition = {0, 0, -10};
    return go.addComponent<Camera>();
  }
};

// Comparing in 8-bit steps hides the tiny float remainders that blending and tweening leave, which
// an exact Color comparison would report.
Rgba8 bytes(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

TEST_F(Themes, AccentElementsRegisterOnceAndFollowTheAccent) {
  auto& mgr = scene().create("Accent").addComponent<UIAccentColorManager>();
  auto& textGo = createUI(scene(), "Title", &ui());
  auto& text = textGo.addComponent<eng::Text>();
  UIAccentColorManager::Add(&text, 128, nullptr);
  // The second Add of the same text must change neither the list nor the stored alpha: the size
  // stays 1 and the colour keeps 128/255, not 50/255.
  UIAccentColorManager::Add(&text, 50, nullptr);
  ASSERT_EQ(UIAccentColorManager::texts.size(), 1u);
  EXPECT_EQ(text.color, Color::rgba8(200, 10, 0).withAlpha(128 / 255.f));

  UIAccentColorManager::SetAccentColor(Color::rgba8(0, 100, 200));
  EXPECT_EQ(text.color, Color::rgba8(0, 100, 200).withAlpha(128 / 255.f)) << "repainted";
  // Black serves as a marker. Had the transparent colour caused a repaint, the text would be back
  // at (0, 100, 200).
  text.color = Color::black();
  UIAccentColorManager::SetAccentColor(Color::clear());
  EXPECT_EQ(text.color, Color::black()) << "transparent black changes nothing and repaints nothing";
  EXPECT_EQ(UIAccentColorManager::AccentColor(), Color::rgba8(0, 100, 200));
  // The tag holds the current accent and the given alpha in hex: 0 is 00, 100 is 64, 200 is C8 and
  // 255 is FF.
  EXPECT_EQ(UIAccentColorManager::AccentToString("Hi", 255), "<color=#0064C8FF>Hi</color>");

  // An image with a gradient turns white and takes the accent gradient.
  auto& imgGo = createUI(scene(), "Band", &ui());
  auto& img = imgGo.addComponent<UIImage>();
  img.color = Color::black();
  auto& grad = imgGo.addComponent<UIGradient>();
  // The marker goes on after the image and the gradient because it looks them up while it is being
  // added: both references are checked before any frame has run.
  auto& mark = imgGo.addComponent<UIAccentColor>();
  EXPECT_EQ(mark.image.get(), &img);
  EXPECT_EQ(mark.gradient.get(), &grad);
  Gradient g = UIGradient::Set(Color::rgba8(10, 20, 30), Color::rgba8(40, 50, 60));
  UIAccentColorManager::SetAccentGradient(g);
  frames(1);
  EXPECT_EQ(img.color, Color::white());
  EXPECT_TRUE(sameGradient(grad.effectGradient, g));
  // A destroyed element is skipped when the accent changes.
  scene().destroy(textGo);
  // The frame between destroy and the accent change lets the destruction take effect, so that
  // UpdateColor meets an element that is really gone.
  frames(1);
  UIAccentColorManager::UpdateColor(Color::rgba8(1, 2, 3));
  EXPECT_EQ(UIAccentColorManager::AccentColor(), Color::rgba8(1, 2, 3));
  scene().destroy(mgr.gameObject());
  frames(1);
  // With its manager gone, AccentColor falls back to the same (200, 10, 0) that the first text
  // received before any accent was set, not to the last accent (1, 2, 3).
  EXPECT_EQ(UIAccentColorManager::AccentColor(), Color::rgba8(200, 10, 0)) << "the built-in without a manager";
}

// ModifyMesh is called directly on a vertex list, with the component's default keys (165, 0, 75)
// and (200, 25, 25). A vertex's height within the mesh picks the colour: y = -20 is 0, y = 20 is 1
// and y = 0 is 0.5. White vertices make the product equal to the gradient colour itself.
TEST(UIGradientMesh, VerticalMultiplyOverWhiteRunsBetweenTheKeys) {
  test::Harness h;
  auto& go = h.scene().create("G");
  auto& grad = go.addComponentWith<UIGradient>([](UIGradient& g) {
    g.gradientType = UIGradient::Type::Vertical;
    g.blendMode = UIGradient::Blend::Multiply;
  });
  // ModifyMesh writes into the vertices it is given, so each pass needs a fresh white quad; a
  // reused one would be multiplied twice. The fifth vertex, in the centre, samples the middle of
  // the ramp.
  auto quad = [] {
    return std::vector<UIVertex>{{{-50, -20}, Color::white()}, {{-50, 20}, Color::white()},
                                 {{50, 20}, Color::white()}, {{50, -20}, Color::white()}, {{0, 0}, Color::white()}};
  };
  auto v = quad();
  grad.ModifyMesh(v);
  EXPECT_EQ(bytes(v[0].color), (Rgba8{165, 0, 75, 255})) << "bottom";
  EXPECT_EQ(bytes(v[1].color), (Rgba8{200, 25, 25, 255})) << "top";
  // The middle of the two keys is (182.5, 12.5, 50), which rounds up to (183, 13, 50).
  EXPECT_EQ(bytes(v[4].color), (Rgba8{183, 13, 50, 255})) << "half-way, stored as 8-bit";
  // An offset of 0.5 moves the start of the ramp up to half the height. The centre now gets the
  // first key, and the bottom, which would fall below the start, is held at that key too.
  grad._offset = 0.5f;
  v = quad();
  grad.ModifyMesh(v);
  EXPECT_EQ(bytes(v[0].color), (Rgba8{165, 0, 75, 255}));
  EXPECT_EQ(bytes(v[4].color), (Rgba8{165, 0, 75, 255})) << "the bottom half holds the first key";
  // Zero extent: the first key.
  std::vector<UIVertex> flat{{{0, 5}, Color::white()}, {{10, 5}, Color::white()}};
  // Both vertices have y = 5, so the height is zero and a position within it would be 0 / 0. The
  // first key must come out instead of a NaN colour.
  grad.ModifyMesh(flat);
  EXPECT_EQ(bytes(flat[1].color), (Rgba8{165, 0, 75, 255}));
  // Inputs such as 0.5, 0.25 and 0.125 are exact in binary, so these blend results can be compared
  // without a tolerance.
  EXPECT_EQ(grad.BlendColor(Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.25f, 1, 1)), Color(0.25f, 0.125f, 0.5f, 1));
  grad.blendMode = UIGradient::Blend::Add;
  // Add sums the alpha as well: 0.25 + 0.5 = 0.75 in all four channels.
  EXPECT_EQ(grad.BlendColor(Color(0.25f, 0.25f, 0.25f, 0.25f), Color(0.5f, 0.5f, 0.5f, 0.5f)), Color(0.75f, 0.75f, 0.75f, 0.75f));
  grad.blendMode = UIGradient::Blend::Override;
  EXPECT_EQ(grad.BlendColor(Color::white(), Color(0.5f, 0.5f, 0.5f, 0.5f)), Color(0.5f, 0.5f, 0.5f, 0.5f));
  // Without colour keys the first colour is white, the neutral value for Multiply.
  grad.effectGradient.colorKeys.clear();
  EXPECT_EQ(grad.colorFirst(), Color::white());
}

TEST_F(Themes, BackgroundThemesWrapTheirIndexAndIgnoreRepeats) {
  Camera& cam = camera();
  auto& backdrop = scene().create("Backdrop").addComponent<SpriteRenderer>();
  auto& bg = scene().create("Bg").addComponentWith<UIBackgroundColor>([&](UIBackgroundColor& b) {
    b.cameraColor = &cam;
    b.spriteRender = &backdrop;
    // The amounts give the theme away: theme i has 10 * (i + 1) of red for the camera and as much
    // green for the backdrop, so a wrong index shows up in the colours.
    b.colorGradients = {{Color::rgba8(10, 0, 0), Color::rgba8(0, 10, 0)},
                        {Color::rgba8(20, 0, 0), Color::rgba8(0, 20, 0)},
                        {Color::rgba8(30, 0, 0), Color::rgba8(0, 30, 0)}};
  });
  frames(framesFor(0.2f));
  EXPECT_EQ(bg.currentIndex, 0) << "theme 0 at the first frame";
  EXPECT_EQ(bytes(cam.backgroundColor), bytes(Color::rgba8(10, 0, 0)));
  EXPECT_EQ(bytes(backdrop.color), bytes(Color::rgba8(0, 10, 0)));
  int done = 0;
  // 7 wraps to 7 - 2 * 3 = 1 among three themes. The index changes within the call, while the
  // colour arrives over time, which is why only the colour check waits.
  bg.Set(7, 0.2f, 0, [&] { ++done; });
  EXPECT_EQ(bg.currentIndex, 1);
  frames(framesFor(0.3f));
  EXPECT_EQ(bytes(cam.backgroundColor), bytes(Color::rgba8(20, 0, 0)));
  EXPECT_EQ(done, 1);
  bg.Set(1, 0.2f, 0, [&] { ++done; });
  frames(framesFor(0.3f));
  EXPECT_EQ(done, 1) << "the same theme again changes nothing";
  // -1 + 3 = 2, the last theme.
  bg.Set(-1, 0, 0, nullptr);
  EXPECT_EQ(bg.currentIndex, 2) << "a negative index wraps into the list";
  bg.Next(0, 0, nullptr);
  EXPECT_EQ(bg.currentIndex, 0) << "past the end back to the first";
  // The index is written past Set here, so DoChange has to wrap it by itself: -5 + 6 = 1. The bare
  // % of C++ would give -2, which is no valid index.
  bg.currentIndex = -5;
  bg.DoChange(0, 0, nullptr);
  EXPECT_EQ(bg.currentIndex, 1);
  frames(2);

  bg.hideObjs = {&backdrop.gameObject()};
  bg.GreenScreen(true);
  EXPECT_EQ(cam.backgroundColor, Color(0, 1, 0, 1));
  EXPECT_FALSE(backdrop.gameObject().activeSelf());
  bg.GreenScreen(false);
  // Theme 1 was current before the green screen, yet switching it off brings back theme 0, so the
  // colour is (10, 0, 0) and not (20, 0, 0).
  EXPECT_EQ(cam.backgroundColor, Color::rgba8(10, 0, 0)) << "the first theme";
  EXPECT_TRUE(backdrop.gameObject().activeSelf());

  // Without themes the colours stay as they are.
  bg.colorGradients.clear();
  // A colour that no theme holds shows whether anything was written. With an empty list there is
  // also no length to wrap by: a modulo by its size would divide by zero.
  cam.backgroundColor = Color::rgba8(1, 2, 3);
  bg.Set(4, 0, 0, nullptr);
  bg.Next(0, 0, nullptr);
  bg.GreenScreen(false);
  frames(2);
  EXPECT_EQ(cam.backgroundColor, Color::rgba8(1, 2, 3));
  UIBackgroundColor::Set(2);  // the static form on the instance: nothing to apply
}

// The two lists differ in length, three against two, but share one currentIndex, so each index
// must be valid for both of them.
TEST_F(Themes, BackdropSpritesCrossFadeWithOneSharedIndex) {
  const auto& art = app::sharedArt();
  auto a = art.sprite("star"), b = art.sprite("coin"), c = art.sprite("ui/lock");
  auto& mainR = scene().create("Main").addComponent<SpriteRenderer>();
  auto& subR = scene().create("Sub").addComponent<SpriteRenderer>();
  auto& bs = scene().create("Bs").addComponentWith<UIBackgroundSprite>([&](UIBackgroundSprite& s) {
    s.spriteRendererMain = &mainR;
    s.spriteRendererSub = &subR;
    s.spritesListMain = {a, b, c};
    s.spritesListSub = {c, a};
    s.spriteAlpha = 0.8f;
  });
  frames(framesFor(0.3f));
  EXPECT_EQ(mainR.sprite, a);
  EXPECT_EQ(subR.sprite, c);
  EXPECT_FLOAT_EQ(mainR.color.a, 0.8f);
  int hides = 0, done = 0;
  // -2 + 3 = 1 selects b from the main list and a from the secondary one. The wait of 1.3 s
  // outlasts the 1 s and 0.1 s passed here taken together.
  bs.Set(-2, 1, 0.1f, [&] { ++hides; }, [&] { ++done; });
  EXPECT_EQ(bs.currentIndex, 1) << "-2 wraps into the main list";
  frames(framesFor(1.3f));
  EXPECT_EQ(hides, 2) << "once per renderer";
  EXPECT_EQ(done, 1) << "only the main renderer's sequence ends the change";
  EXPECT_EQ(mainR.sprite, b);
  EXPECT_EQ(subR.sprite, a);
  // Index 2 fits the main list but not the two entries of the other, where 2 wraps to 0. That
  // result is written back to the shared index, so the main renderer shows a and not c.
  bs.Set(2, 0, 0, nullptr, nullptr);
  EXPECT_EQ(bs.currentIndex, 0) << "the shorter secondary list brings the shared index back";
  frames(framesFor(0.3f));
  EXPECT_EQ(mainR.sprite, a);
  // Only the main list is emptied; the secondary one still has its two entries.
  bs.spritesListMain.clear();
  bs.Set(1, 0, 0, nullptr, nullptr);
  bs.Next(0, 0, nullptr, nullptr);
  frames(framesFor(0.3f));
  EXPECT_EQ(mainR.sprite, a) << "an empty list leaves the sprite as it is";
}

TEST_F(Themes, AThemedGradientOnACapturedFrame) {
  Camera& cam = camera();
  const auto& art = app::sharedArt();
  auto& backdrop = scene().create("Backdrop").addComponent<SpriteRenderer>();
  backdrop.sprite = art.sprite("bg/playfield");
  backdrop.transform().localScale = {1.1f, 1.1f, 1};
  scene().create("Bg").addComponentWith<UIBackgroundColor>([&](UIBackgroundColor& b) {
    b.cameraColor = &cam;
    b.spriteRender = &backdrop;
    b.colorGradients = {{Color::rgba8(40, 30, 80), Color::rgba8(255, 200, 230)}};
  });
  scene().create("Accent").addComponentWith<UIAccentColorManager>([](UIAccentColorManager& m) {
    m.accentColor = Color::rgba8(230, 60, 120);
    m.accentGradient = UIGradient::Set(Color::rgba8(255, 120, 40), Color::rgba8(200, 30, 140));
  });
  auto& panel = createUI(scene(), "Panel", &ui());
  rectOf(panel).sizeDelta = {900, 700};
  app::slicedImage(panel, art, "ui/panel");
  auto& band = createUI(scene(), "Band", &panel.transform());
  rectOf(band).sizeDelta = {760, 180};
  rectOf(band).anchoredPosition = {0, 150};
  app::slicedImage(band, art, "ui/button");
  // The gradient has to be there before the accent marker, which picks up its image and gradient
  // on being added.
  band.addComponent<UIGradient>();
  band.addComponent<UIAccentColor>();
  auto& title = app::label(scene(), "Title", band.transform(), {0.5f, 0.5f}, {0, 6}, {700, 120}, 64, Color::white(), true);
  title.text = "Themes";
  auto& caption = app::label(scene(), "Caption", panel.transform(), {0.5f, 0.5f}, {0, -120}, {760, 200}, 50, Color::white(), true);
  caption.text = "accent text";
  caption.gameObject().addComponentWith<UIAccentColor>([](UIAccentColor& a) { a.alpha = 255; });
  frames(framesFor(0.5f));
  auto png = std::filesystem::path(::testing::TempDir()) / "themes.png";
  // The capture and the read are asserted, since the pixel checks below need a decoded image to
  // look at.
  ASSERT_TRUE(h->engine().capture(png));
  auto img = readPng(png);
  ASSERT_TRUE(img);
  // The band runs from orange on the left to magenta on the right.
  Rgba8 left = img->at(100, 400), right = img->at(440, 400);
  // Along the accent gradient green falls from 120 to 30 and blue rises from 40 to 140. A margin
  // of 40 leaves room for samples taken inside the band's ends and for the tint of the button art.
  EXPECT_GT(left.g, right.g + 40);
  EXPECT_GT(right.b, left.b + 40);
  // The variable names a directory that must already exist: copy_file creates none and throws on
  // failure. A shot from an earlier run is overwritten.
  if (const char* keep = std::getenv("SB_KEEP_SHOTS"))
    std::filesystem::copy_file(png, std::filesystem::path(keep) / "themes.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
