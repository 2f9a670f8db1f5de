// What the player sees in the real scene, at the window's size and another: floating texts at
// their hit, the top row in play with room for long numbers.
#include <gtest/gtest.h>

#include "engine/draw/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/gui/canvas.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "tests/screens/look_support.hpp"

using namespace eng;
using test::Shell;

namespace {

const Vec2 kSizes[] = {{540, 960}, {720, 1280}};

app::SceneOptions selfPlay() {
  app::SceneOptions o;
  o.autoplay = true;
  o.missChance = 0;
  o.seed = 4;
  return o;
}

}  // namespace

TEST(Look, AHitsFloatingTextRisesFromTheHitInTheWindow) {
  for (Vec2 size : kSizes) {
    SCOPED_TRACE(size.x);
    test::TempDir tmp;
    Shell g(selfPlay(), {}, size);
    std::vector<Vec3> hits;
    WeaponManager::instance()->OnHit.add([&](int, Vec3 p) { hits.push_back(p); });
    ASSERT_TRUE(g.runUntil([&] { return !hits.empty(); }, 30)) << "self-play hits a fruit";
    Vec3 hit = hits.front();
    int points = GameStatistics::Score();
    // The text was spawned in the frame of the hit and rises only after 0.2 s.
    eng::Text* shown = test::floatingText("+" + std::to_string(points));
    ASSERT_TRUE(shown);
    Vec2 at = Camera::main()->worldToScreenPoint(hit).xy();
    Vec2 textAt = shown->transform().position().xy();
    float unit = test::canvasScale();
    EXPECT_NEAR(textAt.x, at.x, 3 * unit);
    EXPECT_NEAR(textAt.y, at.y, 3 * unit);
    g.h.frames(9);  // popped in, not yet rising
    EXPECT_TRUE(test::insideWindow(test::screenRect(shown->rectTransform()))) << "not clipped by the window's edge";
    ASSERT_TRUE(g.h.engine().capture(test::shotDir(tmp) / ("look_hit_" + std::to_string(int(size.x)) + ".png")));
  }
}

TEST(Look, TheTopRowInPlayHoldsASixDigitScoreAndFiveDigitCoinsWithoutTouching) {
  for (Vec2 size : {Vec2{540, 960}, Vec2{720, 1280}, Vec2{450, 1000}, Vec2{800, 800}}) {
    SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
    test::TempDir tmp;
    Shell g({}, {}, size);
    ASSERT_TRUE(g.atMainScreen());
    g.tapPlay();
    ASSERT_TRUE(g.inPlay());
    g.h.runFor(1);  // the bar has slid in
    GameStatistics::SetScore(999999);
    eng::Text& coins = *g.h.scene().find("Coins")->getComponent<eng::Text>();
    coins.text = "99999";
    g.h.runFor(0.5f);
    struct Part {
      const char* name;
      eng::GameObject* go;
    };
    auto find = [&](const char* path) { return g.h.scene().find(path); };
    eng::GameObject* hud = find("InGameScreen");
    std::vector<Part> parts = {{"settings", find("SettingsButton")},
                               {"coin offer", find("CoinVideoOffer")},
                               {"coin icon", find("CoinIcon")},
                               {"coins", find("Coins")},
                               {"score", &g.hud().score->gameObject()},
                               {"pause", &g.hud().pauseButton->gameObject()},
                               {"level", &g.hud().currentLevel->gameObject()},
                               {"next level", &hud->transform().find("UIProcess")->find("Bar")->find("NextLevel")->gameObject()}};
    for (auto& p : parts) {
      ASSERT_TRUE(p.go) << p.name;
      EXPECT_TRUE(p.go->activeInHierarchy()) << p.name;
      EXPECT_TRUE(test::insideWindow(test::screenRect(rectOf(*p.go)))) << p.name;
    }
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(test::overlap(test::screenRect(rectOf(*parts[i].go)), test::screenRect(rectOf(*parts[j].go))))
            << parts[i].name << " and " << parts[j].name;
    EXPECT_EQ(g.hud().score->text, "999999");
    for (eng::Text* t : {g.hud().score.get(), &coins, g.hud().currentLevel.get()})
      EXPECT_TRUE(test::textFits(*t, true)) << t->text << " fits at its own size";
    ASSERT_TRUE(g.h.engine().capture(test::shotDir(tmp) / ("look_top_row_" + std::to_string(int(size.x)) + "x" +
                                                           std::to_string(int(size.y)) + ".png")));
  }
}

TEST(Look, TheGiftButtonShowsAGiftBesideItsCountDown) {
  for (Vec2 size : kSizes) {
    SCOPED_TRACE(size.x);
    test::TempDir tmp;
    Shell g({}, {}, size);
    ASSERT_TRUE(g.atMainScreen());
    g.h.runFor(0.5f);
    eng::GameObject* button = g.h.scene().find("GiftButton");
    ASSERT_TRUE(button);
    Transform* icon = button->transform().find("GiftIcon");
    ASSERT_TRUE(icon) << "a picture that says gift";
    auto* image = icon->gameObject().getComponent<UIImage>();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite->name, "ui/gift");
    eng::Text& caption = *button->transform().find("Label")->gameObject().getComponent<eng::Text>();
    EXPECT_TRUE(caption.text.size() == 5 && caption.text.substr(0, 3) == "04:") << caption.text << ": the count-down stays";
    Rect iconAt = test::screenRect(rectOf(icon->gameObject())), captionAt = test::screenRect(caption.rectTransform());
    EXPECT_FALSE(test::overlap(iconAt, captionAt));
    EXPECT_TRUE(test::textFits(caption, true));
    Rect buttonAt = test::screenRect(rectOf(*button));
    EXPECT_TRUE(buttonAt.contains(iconAt.min()) && buttonAt.contains(iconAt.max()));
    auto png = test::shotDir(tmp) / ("look_gift_button_" + std::to_string(int(size.x)) + ".png");
    ASSERT_TRUE(g.h.engine().capture(png));
    auto frame = readPng(png);
    ASSERT_TRUE(frame);
    Vec2 c = iconAt.center();
    Rgba8 red = frame->at(static_cast<int>(c.x - iconAt.width * 0.22f), static_cast<int>(size.y - c.y + iconAt.height * 0.2f));  // beside the ribbon
    EXPECT_GT(red.r, 150) << int(red.r) << "," << int(red.g) << "," << int(red.b);
    EXPECT_LT(red.g, 110) << "the red box on the orange button";
  }
}
