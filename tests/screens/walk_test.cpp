// A walk through every screen of the real scene as a player takes it, at the window's size and
// another, keeping a frame of each (SB_SHOTS=DIR keeps them to look at). At each resting frame the
// scene is checked: every shown text fits its box and lies in the window, no two buttons a tap
// can reach overlap, and a floating text rises from its hit or its miss. The back key closes each
// popup on the way, and the settings panel takes the taps around it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/scene/self_play.hpp"
#include "engine/draw/camera.hpp"
#include "engine/io/http.hpp"
#include "gameplay/playfield/fruit.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "screens/popup_skin.hpp"
#include "screens/popup_weapon.hpp"
#include "screens/ui_game_over.hpp"
#include "screens/ui_gift.hpp"
#include "services/ads/admob_helper.hpp"
#include "services/ads/sim/sim_ad_network.hpp"
#include "ui/popup_mes.hpp"
#include "tests/screens/look_support.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;

namespace {

// Whether a graphic is shown: on, in an active branch, not faded out.
bool shown(const Graphic& g) { return g.isActiveAndEnabled() && g.groupAlpha() > 0.01f && g.color.a > 0.01f; }

struct Walk {
  test::TempDir tmp{"walk"};
  std::filesystem::path dir;
  std::string tag;
  std::unique_ptr<test::Shell> g;
  app::SelfPlay* selfPlay = nullptr;
  int n = 0;

  explicit Walk(Vec2 size) {
    dir = test::shotDir(tmp);
    tag = "walk_" + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
    auto ads = tmp.path / "ads.json";
    std::ofstream(ads) << R"({"fillRate": 1, "loadLatency": 0.5, "showDuration": 2, "show": {"watched": 1,
      "skipped": 0, "closedBeforeReward": 0, "failedToShow": 0}})";
    http::overrideReachability(http::Reachability::ReachableViaLocalAreaNetwork);
    app::SceneOptions o;
    o.adsConfig = ads.string();
    o.seed = 6;
    g = std::make_unique<test::Shell>(o, [] {}, size);
    selfPlay = g->h.scene().find("SelfPlay")->getComponent<app::SelfPlay>();
    selfPlay->pauseEvery = 0;
    selfPlay->backEvery = 0;
    selfPlay->galleryChance = 0;
  }
  ~Walk() {
    g.reset();
    http::overrideReachability(std::nullopt);
  }
  Scene& scene() { return g->h.scene(); }
  void run(float s) { g->h.runFor(s); }
  bool until(const std::function<bool()>& f, float s = 10) { return g->runUntil(f, s); }
  Button* button(const char* name) {
    GameObject* go = scene().find(name);
    return go ? go->getComponent<Button>() : nullptr;
  }
  Button* button(Transform& parent, const char* path) {
    Transform* t = &parent;
    for (std::string_view rest = path; t && !rest.empty();) {
      auto slash = rest.find('/');
      t = t->find(rest.substr(0, slash));
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return t ? t->gameObject().getComponent<Button>() : nullptr;
  }
  bool tap(Button* b) { return app::SelfPlay::tapButton(b); }

  // Keeps the frame; at rest, checks what the scene shows.
  void shot(const std::string& name, bool atRest = true) {
    char file[96];
    std::snprintf(file, sizeof file, "%s_%02d_%s.png", tag.c_str(), ++n, name.c_str());
    ASSERT_TRUE(g->h.engine().capture(dir / file)) << name;
    if (atRest) check(name);
  }

  void check(const std::string& name) {
    SCOPED_TRACE(name);
    for (eng::Text* t : scene().findObjectsOfType<eng::Text>()) {
      if (!shown(*t) || t->text.empty() || !t->transform().isRectTransform()) continue;
      std::string path = t->gameObject().name + " \"" + t->text + "\"";
      EXPECT_TRUE(test::textFits(*t)) << path << " fits its box";
      Rect r = test::screenRect(t->rectTransform());
      // Only the drawn part must stay in the window: the box of a short text may be wider.
      TextLayoutParams p = drawnTextParams(*t, test::canvasScale());
      const TextLayout& l = layoutText(p);
      float inkW = std::min(l.size.x, p.box.x), inkH = std::min(l.size.y, p.box.y);
      Vec2 fr{(p.box.x - inkW) * p.align.x, (p.box.y - inkH) * (1 - p.align.y)};
      Rect ink{r.x + fr.x, r.y + fr.y, inkW, inkH};
      EXPECT_TRUE(test::insideWindow(ink, 2)) << path << " in the window";
    }
    // The buttons a tap can reach: the topmost graphic at their centre is theirs.
    std::vector<std::pair<std::string, Rect>> reachable;
    for (Button* b : scene().findObjectsOfType<Button>()) {
      if (!b->isActiveAndEnabled() || !b->isInteractable() || !b->transform().isRectTransform()) continue;
      Rect r = test::screenRect(rectOf(b->gameObject()));
      if (r.width < 1 || r.height < 1) continue;
      Graphic* hit = EventSystem::raycast(scene(), r.center());
      bool mine = false;
      for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) mine |= t == &b->transform();
      if (mine) reachable.emplace_back(b->gameObject().name, r);
    }
    for (size_t i = 0; i < reachable.size(); ++i)
      for (size_t j = i + 1; j < reachable.size(); ++j) {
        // Shrunk by a unit: buttons that only meet at an edge do not overlap.
        Rect a = reachable[i].second, b = reachable[j].second;
        a = {a.x + 1, a.y + 1, a.width - 2, a.height - 2};
        EXPECT_FALSE(test::overlap(a, b)) << reachable[i].first << " and " << reachable[j].first;
      }
  }

  // A floating text shown within a few units of where its position shows on the screen.
  void expectTextAt(const std::string& content, Vec3 world) {
    eng::Text* t = test::floatingText(content);
    ASSERT_TRUE(t) << content;
    Vec2 at = Camera::main()->worldToScreenPoint(world).xy(), textAt = t->transform().position().xy();
    EXPECT_LT((textAt - at).length(), 6 * test::canvasScale()) << content;
  }
};

}  // namespace

TEST(ScreensWalk, EveryScreenAtTwoWindowSizes) {
  for (Vec2 size : {Vec2{540, 960}, Vec2{720, 1280}}) {
    SCOPED_TRACE(size.x);
    Walk w(size);
    test::Shell& g = *w.g;
    w.g->h.frames(1);
    w.shot("splash", false);
    ASSERT_TRUE(g.atMainScreen());
    w.run(1);
    w.shot("main");

    // The settings over the main screen.
    ASSERT_TRUE(w.tap(w.button("SettingsButton")));
    w.run(0.5f);
    w.shot("settings_main");
    Transform& panel = w.scene().find("SettingsPanel")->transform();
    Rect music = test::screenRect(rectOf(*w.scene().find("MusicToggle")));
    g.h.engine().tap(music.center());
    w.run(0.3f);
    w.shot("settings_music_off");
    g.h.engine().tap(music.center());
    w.run(0.3f);
    UIAnimation& settings = *w.scene().find("SettingsPopup")->getComponent<UIAnimation>();
    // Escape closes the panel, and asks nothing of the main screen behind it.
    auto backCloses = [&](const char* what, const std::function<UIAnimStatus()>& status) {
      g.h.engine().pressBack();
      EXPECT_TRUE(w.until([&] { return status() == UIAnimStatus::IsHide; }, 2)) << what;
      EXPECT_TRUE(g.dialog().empty()) << what << ": no dialog over it";
      w.run(0.5f);
    };
    backCloses("settings", [&] { return settings.Status(); });

    // The weapon gallery: a drag along the grid, then a card tapped for its preview.
    ASSERT_TRUE(w.tap(w.button("WeaponButton")));
    w.run(1);
    w.shot("weapons");
    Rect grid = test::screenRect(rectOf(*w.scene().find("WeaponGrid")));
    Vec2 mid{grid.center().x, size.y - grid.center().y};
    g.h.dragWindow(mid + Vec2{grid.width * 0.3f, 0}, mid - Vec2{grid.width * 0.3f, 0}, 20);
    w.shot("weapons_dragging", false);
    w.run(2.5f);
    w.shot("weapons_dragged");
    PopupWeapon* weapons = PopupWeapon::instance;
    ASSERT_TRUE(weapons);
    Button* card = nullptr;
    for (auto& cell : weapons->objList)
      if (cell && cell->button && cell->button->gameObject().activeInHierarchy() && cell->data && !cell->data->isSelected) {
        card = cell->button.get();
        break;
      }
    ASSERT_TRUE(w.tap(card));
    w.run(1);
    w.shot("weapons_preview");
    // Dragged back to the start, where the equipped weapon's card is.
    for (int i = 0; i < 3; ++i) g.h.dragWindow(mid - Vec2{grid.width * 0.4f, 0}, mid + Vec2{grid.width * 0.4f, 0}, 12);
    w.run(2.5f);
    w.shot("weapons_equipped");
    backCloses("weapons", [] { return PopupWeapon::Status(); });

    // The fruit gallery: a drag over the cards, then a card tapped.
    ASSERT_TRUE(w.tap(w.button("FruitButton")));
    w.run(1);
    w.shot("fruits");
    PopupSkin* fruits = PopupSkin::instance;
    ASSERT_TRUE(fruits);
    Rect content = test::screenRect(*fruits->contentRect);
    Vec2 cmid{content.center().x, size.y - content.center().y};
    g.h.dragWindow(cmid + Vec2{content.width * 0.2f, 0}, cmid - Vec2{content.width * 0.2f, 0}, 15);
    w.run(1);
    w.shot("fruits_dragged");
    Button* fruit = nullptr;
    for (auto& cell : fruits->objList)
      if (cell && cell->gameObject().activeInHierarchy() && cell->data && !cell->data->isSelected)
        if ((fruit = cell->gameObject().getComponentInChildren<Button>())) break;
    ASSERT_TRUE(w.tap(fruit));
    w.run(1);
    w.shot("fruits_tapped");
    backCloses("fruits", [] { return PopupSkin::Status(); });

    // The gift.
    ASSERT_TRUE(w.tap(w.button("GiftButton")));
    w.run(1.5f);
    w.shot("gift");
    backCloses("gift", [] { return UIGift::Status(); });
    w.run(1);

    // The coin offer and its video.
    ASSERT_TRUE(w.until([] { return AdmobHelper::RewardIsReady.load(); }, 30));
    ASSERT_TRUE(w.tap(w.button("CoinVideoOffer")));
    ASSERT_TRUE(w.until([] { return SimAdNetwork::instance()->showing(); }, 3));
    w.g->h.frames(20);
    w.shot("coin_offer_ad");
    ASSERT_TRUE(w.until([] { return !SimAdNetwork::instance()->showing(); }, 6));
    w.run(1.5f);
    w.shot("coin_offer_paid");

    // Play, the settings in play, the pause and the back key's dialog.
    ASSERT_TRUE(g.atMainScreen());
    g.tapPlay();
    ASSERT_TRUE(g.inPlay());
    w.run(1);
    w.shot("play");
    ASSERT_TRUE(w.tap(w.button("SettingsButton")));
    w.run(0.5f);
    w.shot("settings_play");
    {
      // A tap on the playfield below the panel throws nothing.
      int score = GameStatistics::Score();
      WeaponScript* weapon = WeaponManager::CurrentWeapon();
      Rect below = test::screenRect(rectOf(panel.gameObject()));
      g.h.engine().tap({below.center().x, below.y / 2});
      w.run(0.5f);
      EXPECT_EQ(GameStatistics::Score(), score);
      EXPECT_EQ(WeaponManager::CurrentWeapon(), weapon) << "no throw behind the panel";
      EXPECT_EQ(settings.Status(), UIAnimStatus::IsShow);
    }
    backCloses("settings in play", [&] { return settings.Status(); });
    ASSERT_TRUE(w.until([&] { return g.state() == GameState::Play; }, 2));
    ASSERT_TRUE(w.tap(g.hud().pauseButton.get()));
    w.run(0.6f);
    w.shot("pause");
    ASSERT_TRUE(w.tap(g.hud().resumeButton.get()));
    w.run(0.6f);
    g.h.engine().pressBack();
    w.run(0.6f);
    w.shot("back_dialog");
    PopupMes* dialog = PopupMes::instance();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(w.tap(dialog->cancelButtonContent->text == "No" ? dialog->cancelButton.get() : dialog->confirmButton.get()));
    w.run(0.6f);
    ASSERT_EQ(g.state(), GameState::Play);

    // A hit and its floating text, then a miss and its own.
    std::vector<Vec3> hits;
    WeaponManager::instance()->OnHit.add([&](int, Vec3 p) { hits.push_back(p); });
    w.selfPlay->autoplay = true;
    w.selfPlay->missChance = 0;
    ASSERT_TRUE(w.until([&] { return !hits.empty(); }, 20));
    w.selfPlay->autoplay = false;
    w.expectTextAt("+" + std::to_string(GameStatistics::Score()), hits.front());
    w.g->h.frames(9);
    w.shot("hit");
    // Missed with a few fruits left, so a continue is offered.
    w.selfPlay->autoplay = true;
    ASSERT_TRUE(w.until([&] {
      // One throw can cut two, so a single fruit left counts too.
      w.selfPlay->missChance = FruitManager::totalFruit >= 1 && FruitManager::totalFruit <= 3 ? 1.f : 0.f;
      return g.state() == GameState::WaitGameOver;
    }, 60))
        << int(g.state()) << " throws " << w.selfPlay->throws() << " score " << GameStatistics::Score() << " fruits "
        << FruitManager::totalFruit << " timescale " << Time::timeScale;
    w.selfPlay->autoplay = false;
    w.expectTextAt("MISS !!!", w.scene().find("MissText")->transform().position());
    w.g->h.frames(9);
    w.shot("miss");

    // The continue offer, the result, Restart.
    UIGameOver* over = UIGameOver::instance;
    ASSERT_TRUE(over);
    bool offered = false;
    ASSERT_TRUE(w.until([&] {
      offered = over->animContinue->Status() == UIAnimStatus::IsShow;
      return offered || over->restartButton->gameObject().activeInHierarchy();
    }));
    ASSERT_TRUE(offered) << "the first miss is offered a continue";
    w.run(0.5f);
    w.shot("continue");
    ASSERT_TRUE(w.tap(over->rebornBySkipButton.get()));
    ASSERT_TRUE(w.until([&] { return over->restartButton->gameObject().activeInHierarchy(); }));
    w.run(2);
    w.shot("result_game_over");
    ASSERT_TRUE(w.tap(over->restartButton.get()));
    ASSERT_TRUE(g.inPlay());
    w.run(1);
    w.shot("restart");

    // A completed level and Next.
    w.selfPlay->autoplay = true;
    w.selfPlay->missChance = 0;
    ASSERT_TRUE(w.until([&] { return g.state() == GameState::Complete; }, 180));
    w.selfPlay->autoplay = false;
    ASSERT_TRUE(w.until([&] { return over->nextButton->gameObject().activeInHierarchy(); }));
    w.run(2);
    w.shot("result_complete");
    ASSERT_TRUE(w.tap(over->nextButton.get()));
    ASSERT_TRUE(g.inPlay());
    w.run(1);
    w.shot("next");
  }
}
