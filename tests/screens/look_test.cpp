// What the player sees in the real scene, at the window's size and others: floating texts at
// their hit, the top row in play with room for long numbers, the gift button's picture, gallery
// cards cut at their panel with their marks, switches, sliders and the toast's close button that
// show their state, and one dim under every popup.
#include <gtest/gtest.h>

#include "engine/draw/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/gui/canvas.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "app/scene/self_play.hpp"
#include "screens/popup_skin.hpp"
#include "screens/popup_weapon.hpp"
#include "ui/skin_ui.hpp"
#include "app/scene/scene_parts.hpp"
#include "screens/ui_gift.hpp"
#include "ui/popup_mes.hpp"
#include "screens/ui_game_over.hpp"
#include "tests/screens/look_support.hpp"

using namespace eng;
using test::Shell;

namespace {

// Both sizes have the same 9:16 shape, so only the scale differs between them. A position or
// tolerance given in fixed pixels would show up at the second size.
const Vec2 kSizes[] = {{540, 960}, {720, 1280}};

// The fixed seed makes the throws repeatable, and a miss chance of 0 keeps self-play from missing
// on purpose, so a hit is sure to be the first thing to look at.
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
    // Each hit is kept with its world position, the point the floating text is compared with
    // further down.
    WeaponManager::instance()->OnHit.add([&](int, Vec3 p) { hits.push_back(p); });
    ASSERT_TRUE(g.runUntil([&] { return !hits.empty(); }, 30)) << "self-play hits a fruit";
    Vec3 hit = hits.front();
    // Right after the first hit the whole score is what that hit earned, so it is also the number
    // in the text: a score of 1 is looked up as "+1". After a second hit the two would differ.
    int points = GameStatistics::Score();
    // The text was spawned in the frame of the hit and rises only after 0.2 s.
    eng::Text* shown = test::floatingText("+" + std::to_string(points));
    ASSERT_TRUE(shown);
    // The hit is a point in the world and the text sits on a canvas, so the hit is projected
    // through the main camera before the two are compared in window pixels.
    Vec2 at = Camera::main()->worldToScreenPoint(hit).xy();
    Vec2 textAt = shown->transform().position().xy();
    // The tolerance is three canvas units turned into pixels: at a scale of 1.5 the text may be
    // 4.5 pixels off. That keeps the check equally strict at both sizes.
    float unit = test::canvasScale();
    EXPECT_NEAR(textAt.x, at.x, 3 * unit);
    EXPECT_NEAR(textAt.y, at.y, 3 * unit);
    g.h.frames(9);  // popped in, not yet rising
    EXPECT_TRUE(test::insideWindow(test::screenRect(shown->rectTransform()))) << "not clipped by the window's edge";
    ASSERT_TRUE(g.h.engine().capture(test::shotDir(tmp) / ("look_hit_" + std::to_string(int(size.x)) + ".png")));
  }
}

TEST(Look, TheTopRowInPlayHoldsASixDigitScoreAndFiveDigitCoinsWithoutTouching) {
  // Besides the two 9:16 windows there is a taller one, 450 by 1000, and a square one, 800 by 800.
  // They scale the canvas differently, and the row has to hold in each.
  for (Vec2 size : {Vec2{540, 960}, Vec2{720, 1280}, Vec2{450, 1000}, Vec2{800, 800}}) {
    SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
    test::TempDir tmp;
    Shell g({}, {}, size);
    ASSERT_TRUE(g.atMainScreen());
    g.tapPlay();
    ASSERT_TRUE(g.inPlay());
    g.h.runFor(1);  // the bar has slid in
    // The score goes through the game's own setter, while the coins are written straight into
    // their label. The purse is not touched, only the width of the text matters here.
    GameStatistics::SetScore(999999);
    eng::Text& coins = *g.h.scene().find("Coins")->getComponent<eng::Text>();
    coins.text = "99999";
    // A new score punches its label, and screenRect measures with the scale included. The boxes
    // are read after the punch has had time to settle, or the score could seem to touch its
    // neighbours.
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
    // This pass comes first because the overlap check below uses every pointer without testing it.
    // It also keeps a hidden or off-screen part from passing simply by being out of everybody's
    // way.
    for (auto& p : parts) {
      ASSERT_TRUE(p.go) << p.name;
      EXPECT_TRUE(p.go->activeInHierarchy()) << p.name;
      EXPECT_TRUE(test::insideWindow(test::screenRect(rectOf(*p.go)))) << p.name;
    }
    // The inner index starts one past the outer, so each pair is compared once and no part with
    // itself: eight parts make 28 pairs.
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(test::overlap(test::screenRect(rectOf(*parts[i].go)), test::screenRect(rectOf(*parts[j].go))))
            << parts[i].name << " and " << parts[j].name;
    EXPECT_EQ(g.hud().score->text, "999999");
    // Measured at the font's own size. A text that shrinks to its box would pass the plain check
    // however small it became.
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
    // The count-down has already dropped below five minutes, so it reads "04:" and two digits for
    // the first minute. The five-character length excludes any other wording beside the picture.
    EXPECT_TRUE(caption.text.size() == 5 && caption.text.substr(0, 3) == "04:") << caption.text << ": the count-down stays";
    Rect iconAt = test::screenRect(rectOf(icon->gameObject())), captionAt = test::screenRect(caption.rectTransform());
    EXPECT_FALSE(test::overlap(iconAt, captionAt));
    EXPECT_TRUE(test::textFits(caption, true));
    Rect buttonAt = test::screenRect(rectOf(*button));
    // Both boxes are upright, so holding the icon's lowest and highest corners means holding all
    // of it.
    EXPECT_TRUE(buttonAt.contains(iconAt.min()) && buttonAt.contains(iconAt.max()));
    auto png = test::shotDir(tmp) / ("look_gift_button_" + std::to_string(int(size.x)) + ".png");
    ASSERT_TRUE(g.h.engine().capture(png));
    auto frame = readPng(png);
    ASSERT_TRUE(frame);
    Vec2 c = iconAt.center();
    // Canvas positions count up from the bottom of the window and picture rows count down from the
    // top, hence size.y minus the centre. With a centre at 100 in a 960 window and an icon 50
    // high, the row is 960 - 100 + 10 = 870, a little below the centre.
    Rgba8 red = frame->at(static_cast<int>(c.x - iconAt.width * 0.22f), static_cast<int>(size.y - c.y + iconAt.height * 0.2f));  // beside the ribbon
    EXPECT_GT(red.r, 150) << int(red.r) << "," << int(red.g) << "," << int(red.b);
    // Orange also has a strong red part. The low green is what tells the box from the button
    // behind it.
    EXPECT_LT(red.g, 110) << "the red box on the orange button";
  }
}

namespace {

// A mark that does not exist counts as off, the same as one that is hidden. Only the mark's own
// flag is read, so the caller has to know whether the card itself is shown.
bool active(eng::Transform& card, const char* mark) {
  Transform* t = card.find(mark);
  return t && t->gameObject().activeSelf();
}

}  // namespace

TEST(Look, GalleryCardsStayInTheirPanelAndMarkTheLookedAtAndTheEquippedOnes) {
  for (Vec2 size : kSizes) {
    SCOPED_TRACE(size.x);
    test::TempDir tmp;
    Shell g({}, {}, size);
    ASSERT_TRUE(g.atMainScreen());
    PopupWeapon::instance->Show();
    g.h.runFor(1.5f);
    PopupWeapon& weapons = *PopupWeapon::instance;
    // The panel's box is read after the popup has had 1.5 s to settle, as its edges are the limits
    // for each card below.
    Rect panel = test::screenRect(rectOf(g.h.scene().find("PopupWeapon")->transform().find("Bottom")->gameObject()));
    int shownCards = 0, looked = 0, equipped = 0;
    WeaponUI* equippedCell = nullptr;
    for (auto& cell : weapons.objList) {
      ASSERT_TRUE(cell && cell->data);
      Transform& card = *cell->transform().find("Card");
      // Noted before inactive cards are skipped, because the equipped card may be scrolled out of
      // view now and is needed again later.
      if (cell->data->isSelected) equippedCell = cell.get();
      if (!card.gameObject().activeInHierarchy()) continue;
      ++shownCards;
      auto area = maskedArea(*card.gameObject().getComponent<UIImage>());
      ASSERT_TRUE(area) << "cut by the grid";
      Rect drawn = test::screenRect(static_cast<RectTransform&>(card));
      // What the player sees of a card is the overlap of its box and the mask. A card from 480 to
      // 640 under a mask from 20 to 520 shows only 480 to 520, and just that part has to lie
      // inside the panel.
      float x0 = std::max(drawn.x, area->x), x1 = std::min(drawn.x + drawn.width, area->x + area->width);
      EXPECT_GE(x0, panel.x) << cell->data->index << " stays inside the panel";
      EXPECT_LE(x1, panel.x + panel.width) << cell->data->index;
      looked += active(card, "Looked");
      equipped += active(card, "InUse");
      // The equipped card and the suggested one share a single highlight colour. The colour alone
      // does not say which of them a card is, which is why the badges are checked separately.
      bool lit = cell->data->isSelected || cell->data->isSuggestion;
      EXPECT_EQ(card.gameObject().getComponent<UIImage>()->color != Color::white(), lit) << "the shared highlight";
      if (active(card, "Looked")) {
        EXPECT_EQ(cell.get(), weapons.currentweaponUI.get());
      }
      if (active(card, "InUse")) {
        EXPECT_TRUE(cell->data->isSelected);
      }
    }
    // Without a minimum the loop could pass by finding no visible card at all.
    EXPECT_GE(shownCards, 3);
    EXPECT_EQ(looked, 1) << "the previewed card is marked";
    ASSERT_TRUE(equippedCell);
    // Another card previewed: the mark moves; the equipped one keeps its badge.
    WeaponUI* other = nullptr;
    // The last visible card that is not the previewed one is kept. It has to be visible, or the
    // tap below would have nothing to land on.
    for (auto& cell : weapons.objList)
      if (cell->transform().find("Card")->gameObject().activeInHierarchy() && cell.get() != weapons.currentweaponUI.get())
        other = cell.get();
    ASSERT_TRUE(other && app::SelfPlay::tapButton(other->button.get()));
    g.h.runFor(0.5f);
    EXPECT_EQ(weapons.currentweaponUI.get(), other);
    EXPECT_TRUE(active(*other->transform().find("Card"), "Looked"));
    g.h.runFor(2);  // any scroll the tap started
    // The tap may have scrolled the row, and a card out of view is inactive. Scrolling back to the
    // start and waiting brings the equipped card into view, where its badge can be checked.
    weapons.scrollView->ScrollTo(0, true);
    g.h.runFor(2.5f);
    Transform& equippedCard = *equippedCell->transform().find("Card");
    ASSERT_TRUE(equippedCard.gameObject().activeInHierarchy())
        << equippedCell->data->index << " at " << weapons.contentRect->anchoredPosition.x;
    EXPECT_TRUE(active(equippedCard, "InUse")) << "the equipped card's badge";
    // The tapped card may be the equipped one itself. Then it carries both marks, otherwise only
    // the badge.
    EXPECT_EQ(active(equippedCard, "Looked"), equippedCell == other);
    ASSERT_TRUE(g.h.engine().capture(test::shotDir(tmp) / ("look_weapons_" + std::to_string(int(size.x)) + ".png")));
    // The weapon gallery is closed and given a second to leave before the next one opens, so the
    // taps that follow land on the fruit cards.
    weapons.Hide();
    g.h.runFor(1);

    // The fruit gallery marks the card tapped, and its cocktail line fits its box.
    PopupSkin::instance->Show();
    g.h.runFor(1.5f);
    PopupSkin& fruits = *PopupSkin::instance;
    for (auto& tapped : fruits.objList) {
      ASSERT_TRUE(tapped && app::SelfPlay::tapButton(tapped->button.get()));
      g.h.runFor(0.3f);
      // After each tap all cards are checked, not just the tapped one, so a mark left behind on
      // the previous card fails too.
      for (auto& cell : fruits.objList) EXPECT_EQ(active(cell->transform(), "Looked"), cell == tapped) << cell->data->index;
      for (eng::Text* line : {fruits.cocktailStatus.get(), fruits.dataStatus.get()}) {
        if (line->gameObject().activeInHierarchy()) {
          // Here the size the text shrank to is good enough, unlike in the top row. Lines that are
          // hidden for the tapped fruit are left out.
          EXPECT_TRUE(test::textFits(*line)) << line->text;
        }
      }
    }
    ASSERT_TRUE(g.h.engine().capture(test::shotDir(tmp) / ("look_fruits_" + std::to_string(int(size.x)) + ".png")));
  }
}

namespace {

// Whether a is drawn over b: a later canvas, or later in the same canvas's order.
bool drawnOver(const Graphic& a, const Graphic& b) {
  // One running number goes through all canvases in their order, so a graphic in a later canvas
  // gets a higher number than any in an earlier one. -1 marks a graphic that was not found, and if
  // either is missing the answer is false.
  int ia = -1, ib = -1, i = 0;
  for (Canvas* c : EventSystem::canvases(Engine::instance()->scene()))
    for (Graphic* g : EventSystem::graphicsOf(*c)) {
      if (g == &a) ia = i;
      if (g == &b) ib = i;
      ++i;
    }
  return ia >= 0 && ib >= 0 && ia > ib;
}

// A missing object gives a null image, so the result of a scene search can be passed in directly.
UIImage* imageOf(GameObject* go) { return go ? go->getComponent<UIImage>() : nullptr; }

}  // namespace

TEST(Look, SwitchesSlidersTheToastAndEveryPopupsDimShowTheirState) {
  test::TempDir tmp;
  Shell g;
  ASSERT_TRUE(g.atMainScreen());
  Scene& s = g.h.scene();
  auto tap = [&](const char* name) { return app::SelfPlay::tapButton(s.find(name)->getComponent<Button>()); };

  // A switch off reads grey with its knob on the left; on, green with the knob on the right.
  ASSERT_TRUE(tap("SettingsButton"));
  g.h.runFor(0.5f);
  GameObject& music = *s.find("MusicToggle");
  Toggle& toggle = *music.getComponent<Toggle>();
  ASSERT_TRUE(toggle.isOn());
  // The switch's box is measured once and used for both taps and all samples.
  Rect at = test::screenRect(rectOf(music));
  // Takes a fresh frame at each call, so the colour is that of the present state. fx is the share
  // of the switch's width from its left edge. The row is turned over with the default window's
  // height of 960 and has to change with it.
  auto colourAt = [&](float fx) {
    auto png = tmp.path / "switch.png";
    EXPECT_TRUE(g.h.engine().capture(png));
    auto img = readPng(png);
    return img ? img->at(static_cast<int>(at.x + at.width * fx), static_cast<int>(960 - at.center().y)) : Rgba8{};
  };
  auto green = [](Rgba8 p) { return p.g > p.r + 40 && p.g > p.b + 20; };
  // The limit on red keeps white from passing as grey, since white also has three nearly equal
  // channels.
  auto grey = [](Rgba8 p) { return std::abs(p.r - p.g) < 25 && std::abs(p.g - p.b) < 25 && p.r < 235; };
  auto white = [](Rgba8 p) { return p.r > 235 && p.g > 235 && p.b > 235; };
  // The knob covers one end of the switch and the track shows at the other. While on, 0.2 hits the
  // track and 0.82 the knob. After the tap the ends trade places.
  EXPECT_TRUE(green(colourAt(0.2f)));
  EXPECT_TRUE(white(colourAt(0.82f))) << "the knob on the right";
  g.h.engine().tap(at.center());
  g.h.frames(2);
  ASSERT_FALSE(toggle.isOn());
  EXPECT_TRUE(grey(colourAt(0.82f))) << "off is grey";
  EXPECT_TRUE(white(colourAt(0.18f))) << "the knob on the left";
  ASSERT_TRUE(g.h.engine().capture(test::shotDir(tmp) / "look_settings_off.png"));
  // A second tap turns the music on again, so the rest of the test runs with the setting it began
  // with.
  g.h.engine().tap(at.center());
  g.h.frames(2);
  EXPECT_TRUE(toggle.isOn());

  // The sliders' handles ride on their values.
  for (const char* name : {"LatencySlider", "GraphicSlider"}) {
    Slider& slider = *s.find(name)->getComponent<Slider>();
    ASSERT_TRUE(slider.handleRect && slider.handleRect->gameObject().activeInHierarchy()) << name;
    Rect track = test::screenRect(rectOf(slider.gameObject())), handle = test::screenRect(*slider.handleRect);
    // The handle's centre has to be the value's share of the track: on a track from 100 that is
    // 200 wide, 0.25 puts it at 150, give or take a pixel.
    EXPECT_NEAR(handle.center().x, track.x + track.width * slider.normalizedValue(), 1) << name;
  }

  // The toast's close button carries its cross.
  Transform* cross = s.find("Toast")->transform().find("Content")->find("Close")->find("Cross");
  ASSERT_TRUE(cross && imageOf(&cross->gameObject())->sprite);
  EXPECT_EQ(imageOf(&cross->gameObject())->sprite->name, "ui/cross");

  // Each popup dims what lies behind it, the top row too, with the same dim.
  std::vector<UIImage*> topRow = {imageOf(s.find("SettingsButton")), imageOf(s.find("CoinVideoOffer")),
                                  imageOf(s.find("CoinIcon"))};
  // An ASSERT in here leaves only this lambda, and the test goes on with the next popup. The
  // enabled check matters as much as the colour, because a dim that is switched off hides nothing.
  auto dimsTheTopRow = [&](const char* what, UIImage* dim) {
    ASSERT_TRUE(dim) << what;
    EXPECT_TRUE(dim->isActiveAndEnabled()) << what;
    EXPECT_EQ(dim->color, app::kPopupDim) << what;
    for (UIImage* item : topRow) EXPECT_TRUE(drawnOver(*dim, *item)) << what << " over " << item->gameObject().name;
  };
  // The settings popup's own backdrop is its dim.
  UIImage* settingsDim = imageOf(s.find("SettingsPopup"));
  dimsTheTopRow("settings", settingsDim);
  // Each popup is closed before the next is opened, so the dim being checked is the one at work.
  ASSERT_TRUE(app::SelfPlay::tapButton(s.find("SettingsPanel")->transform().find("Close")->gameObject().getComponent<Button>()));
  g.h.runFor(0.5f);
  EXPECT_FALSE(settingsDim->isActiveAndEnabled()) << "gone with its panel";

  ASSERT_TRUE(tap("GiftButton"));
  g.h.runFor(1);
  dimsTheTopRow("gift", imageOf(s.find("GiftCanvas")));
  ASSERT_TRUE(app::SelfPlay::tapButton(UIGift::instance()->hideButton.get()));
  g.h.runFor(1);

  g.h.engine().pressBack();
  g.h.runFor(0.6f);
  dimsTheTopRow("message box", imageOf(s.find("PopupMes")));
  // "No" may be on either button of the box, so its wording decides which is tapped. Answering no
  // keeps the game on its main screen for the steps below.
  ASSERT_TRUE(app::SelfPlay::tapButton(PopupMes::instance()->cancelButtonContent->text == "No"
                                           ? PopupMes::instance()->cancelButton.get()
                                           : PopupMes::instance()->confirmButton.get()));
  g.h.runFor(0.6f);

  g.tapPlay();
  ASSERT_TRUE(g.inPlay());
  ASSERT_TRUE(app::SelfPlay::tapButton(g.hud().pauseButton.get()));
  g.h.runFor(0.6f);
  dimsTheTopRow("pause", imageOf(s.find("PauseShade")));
  ASSERT_TRUE(g.h.engine().capture(test::shotDir(tmp) / "look_pause_dim.png"));
  // The continue offer and the result share the result screen's dim; shown in the screens walk.
  ASSERT_TRUE(UIGameOver::instance);
  UIImage* result = imageOf(&UIGameOver::instance->gameObject());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->color, app::kPopupDim);
  // The result is switched on by hand, without a game over, just to read its place in the drawing
  // order.
  result->gameObject().setActive(true);
  for (UIImage* item : topRow) EXPECT_TRUE(drawnOver(*result, *item)) << "result over " << item->gameObject().name;
}
