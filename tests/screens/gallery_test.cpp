// The weapon and fruit galleries in the real scene: opened from the main screen's buttons,
// browsed, unlocked and closed as a player does, the back key, and their captured frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "data/item_extend.hpp"
#include "engine/render/image.hpp"
#include "gameplay/playfield/blender.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "screens/popup_skin.hpp"
#include "screens/popup_weapon.hpp"
#include "screens/ui_gift.hpp"
#include "tests/screens/shell_support.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;
using test::Shell;

namespace {

// Gives null when there is no main screen or it has no child of that name, so the caller's tap is
// what reports the missing button.
Button* mainButton(const char* name) {
  Transform* t = GameUIManager::MainScreen() ? GameUIManager::MainScreen()->transform().find(name) : nullptr;
  return t ? t->gameObject().getComponent<Button>() : nullptr;
}

bool shown(UIAnimStatus s) { return s == UIAnimStatus::IsShow; }
// A null button counts as not showing.
bool active(Button* b) { return b && b->gameObject().activeSelf(); }
// Before there is a toast object the text is empty, so waiting for a message can begin at any
// time.
std::string toast() { return UIToast::instance() ? UIToast::instance()->message->text : ""; }

// The shell at its main screen, with the galleries a tap away.
struct Galleries : Shell {
  // An ASSERT cannot be used in a constructor because it returns from the function, so a failed
  // start is recorded and the test body still runs.
  Galleries() { EXPECT_TRUE(atMainScreen()); }
  PopupWeapon& weapons() { return *PopupWeapon::instance; }
  PopupSkin& skins() { return *PopupSkin::instance; }
  std::vector<std::shared_ptr<WeaponData>>& weaponList() { return *DataManager::WeaponDatas()->list; }
  std::vector<std::shared_ptr<SkinData>>& skinList() { return *DataManager::SkinDatas()->list; }
  std::shared_ptr<WeaponData> weapon(const char* id) { return DataManager::WeaponDatas()->GetById(id); }
  void coins(int n) { CoinManager::setTotalCoin(n); }
  // When the tap fails the wait is skipped and the result is false at once. Otherwise the gallery
  // has three seconds to finish its show animation, so a true result means it is fully open.
  bool openWeapons() {
    return app::SelfPlay::tapButton(mainButton("WeaponButton")) &&
           runUntil([] { return shown(PopupWeapon::Status()); }, 3);
  }
  bool openSkins() {
    return app::SelfPlay::tapButton(mainButton("FruitButton")) && runUntil([] { return shown(PopupSkin::Status()); }, 3);
  }
  // Previews a weapon as a tap on its cell does.
  void preview(const char* id) {
    // The cell is found by the identity of its data object, not by comparing ids, and its own
    // selection callback is run with the cell as the argument, with no touch involved. The frame
    // that follows gives the preview time to update.
    for (auto& c : weapons().objList)
      if (c->data == weapon(id)) c->OnSelected(c.get());
    h.frames(1);
  }
  // The one action button the preview shows, with its text.
  std::pair<Button*, std::string> action() {
    PopupWeapon& p = weapons();
    // Each button is paired with the text that carries its price or remaining count. The play
    // button has no such text, so "PLAY" stands for it in the result.
    std::pair<Button*, eng::Text*> all[] = {{p.playButton.get(), nullptr},
                                            {p.unlockByCoinButton.get(), p.unlockByCoinButtonPrice.get()},
                                            {p.unlockByAdsButton.get(), p.unlockByAdsButtonPrice.get()},
                                            {p.unlockByLevelButton.get(), p.unlockByLevelButtonPrice.get()}};
    // With no button showing, the result stays null and empty and the count check below fails.
    // With several showing, the last one in the list is returned and the check fails too.
    std::pair<Button*, std::string> out{nullptr, ""};
    int n = 0;
    for (auto& [b, t] : all)
      if (active(b)) {
        ++n;
        out = {b, t ? t->text : "PLAY"};
      }
    EXPECT_EQ(n, 1) << "exactly one action button shows";
    return out;
  }
  // A toast waits for the one before it to go, so give it the time.
  bool toastSays(const std::string& text) {
    return runUntil([&] { return toast() == text; }, 10);
  }
  void answerVideos(AdEvent e) {
    // The reply is given inside the call itself, so a tap on a video button has its answer without
    // a wait. The event is captured by value because the hook outlives this function. Filling the
    // hook again changes the answer for later videos.
    ScreenHooks::ShowVideoReward.fill([e](AdCallback cb, const std::string&, const std::string&) {
      if (cb) cb(e);
    });
  }
};

}  // namespace

// ---- the weapon gallery ----

TEST(WeaponGallery, SpeedClassesRoundInSinglePrecision) {
  struct Case {
    float speed;
    int cls;
  } cases[] = {{0.75f, 0}, {0.8f, 0}, {1.5f, 0}, {0.7f, 1}, {0.65f, 1}, {0.6f, 1}, {0.55f, 2}, {0.3f, 2}, {0.f, 2}};
  // The table pins both steps between the classes: 0.75 is still class 0 and 0.7 is class 1, then
  // 0.6 is still class 1 and 0.55 is class 2. Speeds far beyond the steps, 1.5 and 0, stay in the
  // end classes.
  for (const Case& c : cases) EXPECT_EQ(PopupWeapon::SpeedClass(c.speed), c.cls) << c.speed;
  // The same sum in doubles lands on the other side of the half.
  EXPECT_EQ(static_cast<int>(std::rint((0.75 - 0.6) * 10)), 2);
}

TEST(WeaponGallery, EachWeaponShowsTheOneButtonThatFitsIt) {
  Galleries g;
  // The level decides what the axe shows. With its price set to level 12 below, 12 - 10 leaves "2
  // level left".
  DataManager::UserData()->level = 10;
  auto video = g.weapon("shuriken");
  video->unlockPrice = 3;
  // One of three videos has been watched, so 3 - 1 gives "2 video left".
  video->unlockPay = 1;
  auto lvl = g.weapon("axe");
  lvl->unlockPrice = 12;
  ASSERT_TRUE(g.openWeapons());
  struct Case {
    const char* id;
    std::string text;
  } cases[] = {{"shuriken", "2 video left"}, {"axe", "2 level left"}, {"chef_knife", "200 coins"},
               {"kitchen_knife", "PLAY"},     {"laser_blade", "PLAY"}};
  for (const Case& c : cases) {
    g.preview(c.id);
    EXPECT_EQ(g.action().second, c.text) << c.id;
  }
  // The level now equals the price, which is the lowest level at which the button offers the
  // unlock. The axe is previewed again so that its button is worked out from the new level.
  DataManager::UserData()->level = 12;
  g.preview("axe");
  EXPECT_EQ(g.action().second, "unlock now");
  // A weapon still to come shows no price in its cell.
  for (auto& c : g.weapons().objList) {
    // A weapon that is already unlocked falls through both branches, so nothing is asked of its
    // price label.
    if (c->data->unlockPrice == -1) {
      EXPECT_FALSE(c->price->gameObject().activeSelf());
    } else if (!c->data->isUnlocked) {
      EXPECT_TRUE(c->price->gameObject().activeSelf());
    }
  }
  // A locked Star, Lucky or None weapon can only be played with.
  g.weapon("machete")->unlockType = UnlockType::Star;
  g.preview("machete");
  EXPECT_EQ(g.action().second, "PLAY");
}

TEST(WeaponGallery, CoinsExactlyEnoughUnlockAndEquip) {
  Galleries g;
  // One coin below the price of 200, to test the near side of the limit. The refused tap must
  // leave both the lock and the total as they were.
  g.coins(199);
  ASSERT_TRUE(g.openWeapons());
  g.preview("chef_knife");
  ASSERT_TRUE(app::SelfPlay::tapButton(g.action().first));
  g.h.frames(2);
  EXPECT_TRUE(g.toastSays("Not enought Coin"));
  EXPECT_FALSE(g.weapon("chef_knife")->isUnlocked);
  EXPECT_EQ(CoinManager::totalCoin(), 199);
  g.coins(200);  // a change of the coin total moves the preview back to the equipped weapon
  g.preview("chef_knife");
  ASSERT_TRUE(app::SelfPlay::tapButton(g.action().first));
  g.h.frames(2);
  EXPECT_TRUE(g.weapon("chef_knife")->isUnlocked);
  // The whole price is taken, 200 - 200 = 0, and the same tap also equips the weapon without a
  // second press of PLAY.
  EXPECT_EQ(CoinManager::totalCoin(), 0);
  EXPECT_EQ(DataManager::WeaponDatas()->Current(), g.weapon("chef_knife"));
  EXPECT_TRUE(g.toastSays("Congratulation! Let's play!!!"));
  EXPECT_EQ(g.action().second, "PLAY");
}

TEST(WeaponGallery, TheThirdVideoUnlocksSavesAndThanks) {
  Galleries g;
  g.answerVideos(AdEvent::Success);
  ASSERT_TRUE(g.openWeapons());
  g.preview("shuriken");
  for (int i = 1; i <= 3; ++i) {
    // The action button is looked up again on every pass, so the tap goes to whatever button the
    // preview shows after the previous video.
    ASSERT_TRUE(app::SelfPlay::tapButton(g.action().first)) << i;
    g.h.frames(2);
    // Each video adds one to the payment, from 1 to 3. The unlock comes with the third, which is
    // why the lock is checked after the loop.
    EXPECT_EQ(g.weapon("shuriken")->unlockPay, i);
  }
  EXPECT_TRUE(g.weapon("shuriken")->isUnlocked);
  EXPECT_TRUE(g.toastSays("Congratulation! Thank you!!!"));
  EXPECT_EQ(g.action().second, "PLAY");
  // No video to show: the toast says so and nothing moves.
  g.answerVideos(AdEvent::NotAvailable);
  g.preview("scimitar");
  ASSERT_TRUE(app::SelfPlay::tapButton(g.action().first));
  g.h.frames(2);
  // A video that could not be shown must not count as a payment, so the weapon is still at none.
  EXPECT_EQ(g.weapon("scimitar")->unlockPay, 0);
  EXPECT_TRUE(g.toastSays("Video not ready, please try again...!"));
}

TEST(WeaponGallery, ThirtyFiveCoinsForAVideo) {
  Galleries g;
  g.coins(10);
  g.answerVideos(AdEvent::Success);
  ASSERT_TRUE(g.openWeapons());
  EXPECT_EQ(g.weapons().watchAVideoStatus->text, "+35");
  ASSERT_TRUE(app::SelfPlay::tapButton(g.weapons().watchAVideoButton.get()));
  g.h.frames(2);
  // The reward is added to what the player had: 10 + 35 = 45.
  EXPECT_EQ(CoinManager::totalCoin(), 45);
  EXPECT_TRUE(g.toastSays("Thanks for watching video...!"));
}

TEST(WeaponGallery, TheSuggestionIsTheFirstReachableWeapon) {
  Galleries g;
  // Both prices are set so that one lies on each side of the player's reach. With 80 coins plus
  // the 35 of one video the reach is 115, which covers 100 but not 200.
  g.weapon("cleaver")->unlockPrice = 200;
  g.weapon("chef_knife")->unlockPrice = 100;
  g.coins(80);
  ASSERT_TRUE(g.openWeapons());
  EXPECT_EQ(g.weapons().currentweaponUI->data, g.weapon("chef_knife")) << "100 <= 80 + 35";
  EXPECT_TRUE(g.weapon("chef_knife")->isSuggestion);
  // The gallery picks its suggestion when it opens, so each case closes it, waits for the main
  // screen and opens it again after changing coins or level.
  g.weapons().Hide();
  ASSERT_TRUE(g.atMainScreen());
  // The reach is now 60 + 35 = 95, just under the 100 of the chef knife, so the choice passes from
  // coins to levels.
  g.coins(60);
  DataManager::UserData()->level = 2;  // dagger asks for level 3
  ASSERT_TRUE(g.openWeapons());
  EXPECT_EQ(g.weapons().currentweaponUI->data, g.weapon("dagger")) << "no coin weapon: the next level's";
  g.weapons().Hide();
  ASSERT_TRUE(g.atMainScreen());
  // Nothing by coins or level: a video weapon; a weapon still to come is never suggested.
  DataManager::UserData()->level = 1;
  // With no coins the reach is 35, and at level 1 the dagger's level 3 is two levels away, not the
  // next one, so neither kind is offered.
  g.coins(0);
  ASSERT_TRUE(g.openWeapons());
  EXPECT_EQ(g.weapons().currentweaponUI->data, g.weapon("shuriken"));
}

TEST(WeaponGallery, ClosingEquipsOnlyAnUnlockedPreview) {
  Galleries g;
  ASSERT_TRUE(g.openWeapons());
  EXPECT_EQ(WeaponManager::currentPos, PosScreen::Galerry);
  g.preview("katana");
  // This first close uses the back key and the second one uses the gallery's own back button, so
  // both ways out are covered, one with a locked preview and one with an unlocked one.
  g.h.engine().pressBack();
  ASSERT_TRUE(g.atMainScreen());
  EXPECT_FALSE(shown(PopupWeapon::Status()));
  EXPECT_EQ(WeaponManager::currentPos, PosScreen::Main);
  EXPECT_EQ(DataManager::WeaponDatas()->Current(), g.weapon("kitchen_knife")) << "a locked preview leaves it";
  // The lock is opened directly in the data, with no purchase. A purchase would equip the weapon
  // by itself and hide what closing does.
  g.weapon("katana")->isUnlocked = true;
  ASSERT_TRUE(g.openWeapons());
  g.preview("katana");
  ASSERT_TRUE(app::SelfPlay::tapButton(g.weapons().backButton.get()));
  ASSERT_TRUE(g.atMainScreen());
  EXPECT_EQ(DataManager::WeaponDatas()->Current(), g.weapon("katana"));
}

TEST(WeaponGallery, TooLowALevelPlaysInstead) {
  Galleries g;
  ASSERT_TRUE(g.openWeapons());
  g.preview("axe");
  // The new player is at level 1 and the axe asks for 12, so 12 - 1 = 11 levels are missing.
  EXPECT_EQ(g.action().second, "11 level left");
  ASSERT_TRUE(app::SelfPlay::tapButton(g.action().first));
  // Both states are accepted because the test only needs to know that a level was started, not how
  // far its start has come.
  EXPECT_TRUE(g.runUntil([&] { return g.state() == GameState::Play || g.state() == GameState::Ready; }, 5));
  EXPECT_FALSE(g.weapon("axe")->isUnlocked);
}

// ---- the fruit gallery ----

TEST(FruitGallery, EveryShowStartsOnTheLastUnlockedFruit) {
  Galleries g;
  auto& fruits = g.skinList();
  // Overwrites the unlock state of the whole list, so exactly the first three fruits are open and
  // index 2 is the last of them. It must happen before the gallery opens, because the starting
  // fruit is chosen at the show.
  for (size_t i = 0; i < fruits.size(); ++i) fruits[i]->isUnlocked = i < 3;
  ASSERT_TRUE(g.openSkins());
  EXPECT_EQ(PopupSkin::currentData(), fruits[2]);
  EXPECT_EQ(g.skins().cocktailStatus->text, "Mix all " + TextOr(fruits[2]->name, "") + " to creat");
  // The picture of a cocktail not yet found is tinted black and slightly transparent, which leaves
  // a silhouette. A found one is drawn in plain white tint, as the next test checks.
  EXPECT_EQ(g.skins().cocktailImage->color, Color::rgba8(0, 0, 0, 200));
  // Selecting locked D: its long price, the lock picture and a hint, since D has a cocktail.
  ASSERT_TRUE(app::SelfPlay::tapButton(g.skins().objList[3]->button.get()));
  g.h.frames(3);
  EXPECT_EQ(PopupSkin::currentData(), fruits[3]);
  EXPECT_EQ(g.skins().dataStatus->text, ItemExtend::GetPriceLong(*fruits[3]));
  EXPECT_EQ(g.skins().cocktailImage->sprite, g.skins().cocktailLock);
  EXPECT_EQ(g.skins().cocktailStatus->text, "Let't play to find!");
  // The selection of the locked fruit is given up on closing, so the next show has to choose again
  // from the unlock states.
  g.skins().Hide();
  ASSERT_TRUE(g.atMainScreen());
  ASSERT_TRUE(g.openSkins());
  EXPECT_EQ(PopupSkin::currentData(), fruits[2]) << "the next show starts on C again";
}

TEST(FruitGallery, TheCocktailTellsWhatItPays) {
  Galleries g;
  auto fruit = g.skinList()[0];
  // A fruit and its cocktail are tied together by having the same id. The end of this test breaks
  // that tie by changing the fruit's id.
  auto cocktail = DataManager::CocktailDatas()->GetById(TextOr(fruit->id, ""));
  ASSERT_TRUE(cocktail);
  cocktail->isUnlocked = true;
  cocktail->rewardValue = 5;
  // Locking the other fruits makes the first one the last unlocked, so the gallery opens on it
  // without a tap.
  for (size_t i = 1; i < g.skinList().size(); ++i) g.skinList()[i]->isUnlocked = false;
  ASSERT_TRUE(g.openSkins());
  EXPECT_EQ(g.skins().cocktailStatus->text, "Get 5 coins per mix");
  EXPECT_EQ(g.skins().cocktailImage->color, Color::rgba8(255, 255, 255, 255));
  EXPECT_EQ(g.skins().cocktailImage->sprite, cocktail->mainSprite);
  // A fruit without a cocktail.
  fruit->id = "no_such_cocktail";
  // Tapping the same cell again makes the gallery look up the cocktail with the new id, which
  // finds nothing.
  ASSERT_TRUE(app::SelfPlay::tapButton(g.skins().objList[0]->button.get()));
  g.h.frames(3);
  EXPECT_EQ(g.skins().cocktailStatus->text, "Have you unlocked all?");
  EXPECT_EQ(g.skins().cocktailImage->sprite, g.skins().cocktailLock);
}

TEST(FruitGallery, WithNothingUnlockedTheCurrentFruitStays) {
  Galleries g;
  // Taken before the locks change and the gallery opens, so it is the selection that the show must
  // leave alone.
  auto before = PopupSkin::currentData();
  for (auto& f : g.skinList()) f->isUnlocked = false;
  ASSERT_TRUE(g.openSkins());
  EXPECT_EQ(PopupSkin::currentData(), before);
}

TEST(FruitGallery, BackReturnsTheWeaponPlayLeavesItHidden) {
  Galleries g;
  ASSERT_TRUE(g.openSkins());
  EXPECT_EQ(WeaponManager::currentPos, PosScreen::Hide);
  EXPECT_EQ(g.skins().dataStatus->text, "Let's play!");
  // The first visit ends with the back key and must put the weapon back on the main screen. The
  // second ends with PLAY, where putting it back would show it in the wrong place as the level
  // starts.
  g.h.engine().pressBack();
  ASSERT_TRUE(g.atMainScreen());
  EXPECT_EQ(WeaponManager::currentPos, PosScreen::Main);
  ASSERT_TRUE(g.openSkins());
  ASSERT_TRUE(app::SelfPlay::tapButton(g.skins().playButton.get()));
  EXPECT_TRUE(g.runUntil([&] { return g.state() != GameState::Idle; }, 3));
  EXPECT_NE(WeaponManager::currentPos, PosScreen::Main) << "the level takes the weapon from where it was hidden";
}

TEST(Galleries, DoNotOpenWhileAScreenSlidesIn) {
  Galleries g;
  g.main().Hide();
  // The main screen must be fully out first, so that the Show after it starts a new slide and the
  // screen is caught in the middle of its animation.
  g.h.runFor(0.5f);
  g.main().Show();
  ASSERT_EQ(g.main().Status(), UIAnimStatus::IsAnimationShow);
  // Show is called directly because a tap on the buttons would test the buttons as well. Both
  // calls come while the main screen is still moving, and neither gallery may react.
  PopupWeapon::instance->Show();
  PopupSkin::instance->Show();
  g.h.runFor(0.5f);
  EXPECT_EQ(PopupWeapon::Status(), UIAnimStatus::IsHide);
  EXPECT_EQ(PopupSkin::Status(), UIAnimStatus::IsHide);
}

// ---- frames and self-play ----

namespace {

// Where an interface object stands on the screen, in window pixels from the bottom left, its
// edges pulled in so that borders and shadows stay out.
struct Area {
  int left, bottom, right, top;
};
// Corner 0 is the bottom left and corner 2 the top right, and the inset moves each towards the
// middle. A missing object fails the test and gives an empty area, so the caller can go on without
// reading through null.
Area areaOf(Transform* t, int inset = 8) {
  EXPECT_TRUE(t);
  if (!t) return {0, 0, 0, 0};
  Vec3 c[4];
  rectOf(t->gameObject()).worldCorners(c);
  return {static_cast<int>(c[0].x) + inset, static_cast<int>(c[0].y) + inset, static_cast<int>(c[2].x) - inset,
          static_cast<int>(c[2].y) - inset};
}
// The share of an area's pixels (every third each way) for which `pick` holds; a captured
// frame's rows run from the top.
template <class Pick>
double share(const Image& img, Area a, Pick pick) {
  // Rows are flipped on reading because areas count from the bottom and images from the top: y = 0
  // reads row height - 1. The area is cut to the image, so a card partly off the screen reads no
  // pixel outside it. An area with no pixels gives 0 instead of dividing by zero.
  int all = 0, picked = 0;
  for (int y = std::max(a.bottom, 0); y < std::min(a.top, img.height); y += 3)
    for (int x = std::max(a.left, 0); x < std::min(a.right, img.width); x += 3) {
      ++all;
      picked += pick(x, img.height - 1 - y) ? 1 : 0;
    }
  return all ? static_cast<double>(picked) / all : 0;
}
bool near(Rgba8 a, Rgba8 b, int tol = 16) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
// The share of an area that looks as it does in another frame.
double sameAs(const Image& a, const Image& b, Area area) {
  // The coordinates are bounded by the first image alone, so both frames must have the same size.
  return share(a, area, [&](int x, int y) { return near(a.at(x, y), b.at(x, y)); });
}
// The titles' dark ink on their cream cards.
double ink(const Image& img, Area area) {
  return share(img, area, [&](int x, int y) {
    Rgba8 p = img.at(x, y);
    // Dark means an average below 150 per channel. A cream of 255, 248, 230 sums to 733 and does
    // not count, while a brown of 120, 70, 40 sums to 230 and does.
    return p.r + p.g + p.b < 450;
  });
}

}  // namespace

TEST(GalleryFrames, WeaponsFruitsAndGift) {
  test::TempDir tmp;
  auto dir = test::shotDir(tmp);
  Galleries g;
  // Each frame with the card it shows and the card's title row.
  struct Shot {
    std::string name;
    Area card, title;
  };
  std::vector<Shot> shots;
  // An ASSERT in here leaves only this lambda and the test goes on, but the shot is then not
  // recorded and the count of five further down fails. The areas are measured at the moment of
  // capture, since the cards move away afterwards.
  auto capture = [&](const std::string& name, Transform* card) {
    ASSERT_TRUE(card) << name;
    ASSERT_TRUE(g.h.engine().capture(dir / (name + ".png"))) << name;
    shots.push_back({name, areaOf(card), areaOf(card->find("Title"), 2)});
  };
  Transform* giftCard = UIGift::instance()->transform().find("GiftCanvas")->find("GiftGroup");
  ASSERT_TRUE(g.openWeapons());
  g.h.runFor(1.0f);
  capture("gallery_weapons", g.weapons().transform().find("Top"));
  // Measured while the gallery is still open, because hiding it moves or switches off the object
  // the area comes from.
  Area cells = areaOf(g.weapons().transform().find("Bottom"));
  g.weapons().Hide();
  ASSERT_TRUE(g.atMainScreen());
  ASSERT_TRUE(g.openSkins());
  g.h.runFor(0.5f);
  capture("gallery_fruits", g.skins().transform().find("Panel"));
  g.skins().Hide();
  ASSERT_TRUE(g.atMainScreen());
  ASSERT_TRUE(app::SelfPlay::tapButton(mainButton("GiftButton")));
  ASSERT_TRUE(g.runUntil([] { return shown(UIGift::Status()); }, 3));
  g.h.runFor(0.5f);
  capture("gallery_gift", giftCard);
  // Ready to claim: the amount, the video's triple, and on the main screen "GET NOW!" with its dot.
  UIGift::HourlyGift()->SetTimeClamp(DateTimeConverter::Now());
  // The claim time was changed behind the popup's back, so it is told to work out its texts and
  // buttons again before the next capture.
  UIGift::instance()->UpdateStatus();
  g.h.frames(2);
  capture("gallery_gift_ready", giftCard);
  // The triple button is measured now that the gift is ready. The same area is later compared with
  // the frame of the waiting gift, where the button is hidden.
  Area triple = areaOf(giftCard->find("ClampXButton"));
  UIGift::instance()->Hide();
  ASSERT_TRUE(g.runUntil([] { return UIGift::Status() == UIAnimStatus::IsHide; }, 3));
  g.h.runFor(0.5f);
  capture("gallery_main", GameUIManager::MainScreen()->transform().find("TitlePanel"));
  // An empty frame: no screen over the playfield.
  g.main().Hide();
  // Gives the main screen a full second to leave, because every card is compared with this frame
  // and a remnant in it would spoil the comparison.
  g.h.runFor(1.0f);
  ASSERT_TRUE(g.h.engine().capture(dir / "gallery_empty.png"));
  auto empty = readPng(dir / "gallery_empty.png");
  ASSERT_TRUE(empty);

  std::map<std::string, Image> frames;
  for (const Shot& shot : shots) {
    auto img = readPng(dir / (shot.name + ".png"));
    ASSERT_TRUE(img) << shot.name;
    // Fewer than one sampled pixel in ten may match the bare playfield. The title row is checked
    // separately, since a missing title would be a small share of the whole card.
    EXPECT_LT(sameAs(*img, *empty, shot.card), 0.1) << shot.name << ": the card is there, not the background";
    EXPECT_LT(sameAs(*img, *empty, shot.title), 0.1) << shot.name << ": the title row";
    EXPECT_GT(ink(*img, shot.title), 0.04) << shot.name << ": the title's letters";
    EXPECT_LT(ink(*img, shot.card), 0.5) << shot.name << ": a light card";
    // The image is moved into the map, so all checks that read it must stand above this line.
    frames.emplace(shot.name, std::move(*img));
  }
  // Guards the lookups by name below: operator[] on a map would quietly create an empty image for
  // a missing frame.
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_LT(sameAs(frames["gallery_weapons"], *empty, cells), 0.1) << "the cells' card";
  EXPECT_LT(sameAs(frames["gallery_gift_ready"], frames["gallery_gift"], triple), 0.3) << "the video's triple shows";
  // The last shot is the main screen, so this compares its title row in the two frames. If the
  // popup's dimming had stayed, the two would look much the same.
  EXPECT_LT(sameAs(frames["gallery_main"], frames["gallery_gift"], shots.back().title), 0.5)
      << "the gift's dimming has gone from the main screen";
}

TEST(GallerySelfPlay, BrowsesGalleriesTheSameWayForASeed) {
  auto run = [](uint32_t seed) {
    app::SceneOptions o;
    o.autoplay = true;
    o.seed = seed;
    // Declared before the shell and filled in by its callback. If self-play is not found it stays
    // null, the run reports -1 for both counts, and the checks for more than zero fail.
    app::SelfPlay* sp = nullptr;
    Shell g(o, [&] {
      if (auto* self = Engine::instance()->scene().find("SelfPlay")) sp = self->getComponent<app::SelfPlay>();
      if (sp) sp->galleryChance = 0.6f;  // more often than in the game, to see it within the run
    });
    g.h.runFor(90);
    // The counts are read before the shell is destroyed, as the pair is built first and local
    // objects go afterwards.
    return std::make_pair(sp ? sp->galleriesOpened() : -1, sp ? sp->throws() : -1);
  };
  auto a = run(4), b = run(4);
  EXPECT_GT(a.first, 0) << "a gallery was browsed";
  EXPECT_GT(a.second, 0) << "and levels played";
  EXPECT_EQ(a, b);
}
