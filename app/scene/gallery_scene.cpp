/*
 * Builds the weapon and fruit galleries and the gift popup, then hooks them to buttons the main
 * screen already has. Each popup is put together in the same order: panels, captions and buttons
 * first, then the popup component last, which is handed pointers to all of them. The cards are
 * made from prefabs, and small helper components on them light, frame, badge or position them
 * while the scene runs. The entry point stores the two galleries' animations in the shell before
 * it looks for the main screen, so without a main screen the galleries still exist but no button
 * opens them, and the gift popup is not built.
 */
#include "app/scene/gallery_scene.hpp"

#include <algorithm>

#include "app/scene/kit_scene.hpp"
#include "app/scene/scene_parts.hpp"
#include "data/data_manager.hpp"
#include "engine/core/animator.hpp"
#include "engine/gui/scroll_rect.hpp"
#include "engine/runtime/instantiate.hpp"
#include "screens/game_ui_manager.hpp"
#include "screens/popup_skin.hpp"
#include "screens/popup_weapon.hpp"
#include "screens/ui_gift.hpp"
#include "screens/ui_main_screen.hpp"
#include "ui/layout_group.hpp"
#include "ui/ui_animation.hpp"

using namespace eng;

namespace app {

namespace {

UIImage& picture(Scene& s, const char* name, Transform& parent, std::shared_ptr<Sprite> sprite, Vec2 anchor, Vec2 pos,
                 Vec2 size);

const Color kCellTint = Color::rgba8(255, 255, 255);
const Color kCellLit = Color::rgba8(255, 214, 140);
const Color kGaugeSpeed = Color::rgba8(90, 170, 230);
const Color kGaugeReward = Color::rgba8(255, 180, 40);

// The galleries' shared colours of the unlock types, in the panels' palette.
std::shared_ptr<ItemUnlockTypeColor> unlockColors() {
  auto c = std::make_shared<ItemUnlockTypeColor>();
  c->coinColor = Color::rgba8(200, 120, 20);
  c->diamondColor = Color::rgba8(60, 150, 230);
  c->levelColor = Color::rgba8(60, 150, 90);
  c->starColor = Color::rgba8(230, 160, 0);
  c->luckyColor = Color::rgba8(180, 80, 200);
  c->videoColor = Color::rgba8(60, 130, 220);
  c->notEnoughtColor = Color::rgba8(150, 120, 110);
  c->lockColor = Color(0.1f, 0.08f, 0.12f, 0.9f);
  c->unLockColor = Color::white();
  return c;
}

// Lays the fruit cards out in rows of four, top left first, as they are added.
class SkinGrid : public Component {
 public:
  // Positions are set again every frame, so cards added, hidden or shown later fall into place
  // without a call. An inactive child or one without a rect takes no slot, so it leaves no gap in
  // the rows.
  void lateUpdate() override {
    int i = 0;
    for (int c = 0; c < transform().childCount(); ++c) {
      Transform* t = transform().getChild(c);
      if (!t->gameObject().activeSelf() || !t->isRectTransform()) continue;
      auto& rt = rectOf(t->gameObject());
      rt.setAnchors({0, 1}, {0, 1});
      // Offsets run right and down from the parent's top left corner. Card i = 5 has column 5 % 4
      // = 1 and row 5 / 4 = 1, which gives x = 120 + 240 = 360 and y = -135 - 270 = -405.
      rt.anchoredPosition = {120.f + 240.f * static_cast<float>(i % 4), -135.f - 270.f * static_cast<float>(i / 4)};
      ++i;
    }
  }
};

// The fade shared by both galleries. The gift popup sets up its own animation instead, with other
// times and with its navigation left at the default.
UIAnimation& popupAnim(GameObject& go) {
  return go.addComponentWith<UIAnimation>([](UIAnimation& a) {
    // Not registered: the back key closes the galleries through their own Hide, which puts the
    // weapon back, rather than as a plain popup.
    a.navigation = UIAnimation::NavigationType::None;
    a.animationIn = UIAnimation::Type::FadeIn;
    a.animationOut = UIAnimation::Type::FadeOut;
    a.timeAnimationIn = 0.25f;
    a.timeAnimationOut = 0.2f;
  });
}

// A weapon card is lit while its weapon is equipped or suggested. The animator's triggers say
// when to look again; so does the card coming back into the grid's view, since a trigger sent
// while the card was scrolled out of view is dropped.
class CardLook : public Component {
 public:
  Ref<WeaponUI> cell;
  Ref<UIImage> card;
  // The cell is linked only after this component has been added, so this can run while there is
  // none. The card then takes the plain tint, as it does for a cell without data.
  void apply() {
    if (!card) return;
    bool lit = cell && cell->data && (cell->data->isSelected || cell->data->isSuggestion);
    card->color = lit ? kCellLit : kCellTint;
  }
  void onEnable() override { apply(); }
};

// A gallery card's marks: a frame while it is the card looked at, and a badge while its item is
// the one in use. They sit over the card's own highlight, which they leave as it is.
class CardMarks : public Component {
 public:
  Ref<GameObject> frame, badge;
  std::function<bool()> looked, inUse;
  // Both marks are polled each frame, so nobody has to tell the card when the choice changes. A
  // test that was not set counts as false and hides its mark; the check before the call matters
  // because calling an empty std::function throws.
  void lateUpdate() override {
    if (frame) frame->setActive(looked && looked());
    if (badge) badge->setActive(inUse && inUse());
  }
};

const Color kMarkFrame = Color::rgba8(235, 90, 40);

// Adds the hidden marks and returns the component with its tests still unset; the caller must fill
// in `looked`, and `inUse` when there is a badge. Without a badge the reference stays null and the
// update skips it.
CardMarks& addCardMarks(Scene& s, GameObject& card, const art::GameArt& art, bool withBadge) {
  // The anchors stretch over the whole card and the size is added to that, so a card of 220 by 270
  // gets a frame of 234 by 284, standing out 7 on each side.
  auto& frame = uiChild(s, "Looked", card.transform(), {0, 0}, {1, 1}, {}, {14, 14});
  // The frame covers the whole card, so it must not catch the pointer, or the card's button
  // beneath it would get no clicks.
  slicedImage(frame, art, "ui/frame", kMarkFrame).raycastTarget = false;
  frame.setActive(false);
  GameObject* badge = nullptr;
  if (withBadge) {
    badge = &uiChild(s, "InUse", card.transform(), {1, 1}, {1, 1}, {-22, -22}, {58, 58});
    auto& disc = badge->addComponent<UIImage>();
    disc.sprite = art.sprite("ui/dot");
    disc.color = kCoolButton;
    disc.raycastTarget = false;
    auto& tick = uiChild(s, "Tick", badge->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {40, 40}).addComponent<UIImage>();
    tick.sprite = art.sprite("ui/tick");
    tick.raycastTarget = false;
    badge->setActive(false);
  }
  return card.addComponentWith<CardMarks>([&](CardMarks& m) {
    m.frame = &frame;
    m.badge = badge;
  });
}

// The weapon cell: an empty slot whose first child (the card) the grid shrinks at its edges.
Prefab weaponCellPrefab(const art::GameArt& art, std::shared_ptr<ItemUnlockTypeColor> colors) {
  // The prefab runs later, whenever a cell is made, and keeps only this pointer. The art must
  // therefore outlive the prefab and whatever holds it.
  const art::GameArt* a = &art;
  return [a, colors](Scene& s, Transform* parent) -> GameObject& {
    auto& root = createUI(s, "WeaponCell", parent);
    rectOf(root).sizeDelta = {240, 290};
    auto& cardGo = uiChild(s, "Card", root.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {220, 270});
    auto& card = slicedImage(cardGo, *a, "ui/panel");
    auto& pic = uiChild(s, "Image", cardGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 18}, {120, 190});
    auto& image = pic.addComponent<UIImage>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    auto& number = label(s, "Index", cardGo.transform(), {0, 1}, {38, -34}, {60, 44}, 30, kBodyInk, true);
    auto& price = label(s, "Price", cardGo.transform(), {0.5f, 0}, {0, 38}, {200, 48}, 34, kInk, true);
    auto& button = cardGo.addComponent<Button>();
    button.targetGraphic = &card;
    auto& anim = cardGo.addComponent<Animator>();
    auto& look = cardGo.addComponentWith<CardLook>([&](CardLook& l) { l.card = &card; });
    // Both triggers lead to the same look-up, because the tint is worked out from the weapon's
    // data and not from which trigger came.
    for (const char* trigger : {"Normal", "Highlighted"})
      anim.bind(trigger, [l = Ref<CardLook>(&look)](Animator&) {
        if (l) l->apply();
      });
    // The cell component sits on the slot, while the button, animator and look sit on the card
    // inside it. Scaling the card thus leaves the slot's own size, which the row is laid out by,
    // unchanged.
    look.cell = &root.addComponentWith<WeaponUI>([&](WeaponUI& c) {
      c.imageMain = &image;
      c.index = &number;
      c.button = &button;
      c.imageLock = a->sprite("ui/lock");
      c.anim = &anim;
      c.price = &price;
      c.colorType = colors;
    });
    CardMarks& marks = addCardMarks(s, cardGo, *a, true);
    Ref<WeaponUI> cell = look.cell;
    // Compares the cell itself, not its weapon, with the popup's current cell. The popup is looked
    // up on each call, so the test simply fails while there is none.
    marks.looked = [cell] { return cell && PopupWeapon::instance && PopupWeapon::instance->currentweaponUI.get() == cell.get(); };
    // Only the equipped weapon gets the badge; a suggested one is lit by the card's look but
    // carries no badge.
    marks.inUse = [cell] { return cell && cell->data && cell->data->isSelected; };
    return root;
  };
}

// A single anchor serves as both corners, so `size` is the real size of the box and not an
// addition to the parent's. The sprite keeps its proportions inside the box and lets clicks
// through to whatever lies beneath.
UIImage& picture(Scene& s, const char* name, Transform& parent, std::shared_ptr<Sprite> sprite, Vec2 anchor, Vec2 pos,
                 Vec2 size) {
  auto& go = uiChild(s, name, parent, anchor, anchor, pos, size);
  auto& img = go.addComponent<UIImage>();
  img.sprite = std::move(sprite);
  img.preserveAspect = true;
  img.raycastTarget = false;
  return img;
}

// Covers the whole root but adds no backdrop of its own, so the space between the top and bottom
// panels stays open. The popup component goes on last, since its setup takes the address of nearly
// everything built before it.
PopupWeapon& buildPopupWeapon(Scene& s, Transform& root, const art::GameArt& art,
                              std::shared_ptr<ItemUnlockTypeColor> colors) {
  auto& go = uiChild(s, "PopupWeapon", root, {0, 0}, {1, 1}, {}, {});
  auto& anim = popupAnim(go);

  // The top: title, back button and the previewed weapon's speed and reward classes.
  auto& top = uiChild(s, "Top", go.transform(), {0.5f, 1}, {0.5f, 1}, {0, -390}, {980, 300});
  slicedImage(top, art, "ui/panel");
  label(s, "Title", top.transform(), {0.5f, 1}, {0, -70}, {600, 90}, 64, kInk, true).text = "WEAPONS";
  Button& back = artButton(s, "BackButton", top.transform(), art, {0, 1}, {105, -70}, {130, 100}, kCoolButton, "<");
  // Both rows start on the empty-handed sprite 0, which is not in the sprite lists given to the
  // popup further down; those start at 1.
  auto gaugeRow = [&](const char* name, const char* caption, float y, Color tint) -> UIImage& {
    label(s, name, top.transform(), {0.5f, 1}, {-230, y}, {300, 60}, 40, kBodyInk, true).text = caption;
    auto& img = picture(s, "Gauge", top.transform(), art.sprite("ui/meter/0"), {0.5f, 1}, {150, y}, {300, 62});
    img.color = tint;
    return img;
  };
  UIImage& damage = gaugeRow("SpeedLabel", "SPEED", -160, kGaugeSpeed);
  UIImage& reward = gaugeRow("RewardLabel", "REWARD", -235, kGaugeReward);

  // The bottom: the snapping grid of cells and the buttons.
  auto& bottom = uiChild(s, "Bottom", go.transform(), {0.5f, 0}, {0.5f, 0}, {0, 330}, {1020, 580});
  slicedImage(bottom, art, "ui/panel");
  // The width of one cell. It has to match the slot width set in the weapon cell prefab and is
  // also the grid's snapping step, so a change here needs the same change there.
  const float column = 240;
  auto& view = uiChild(s, "WeaponGrid", bottom.transform(), {0.5f, 1}, {0.5f, 1}, {0, -185}, {4 * column, 300});
  // An invisible image gives the view a surface of its own, so a drag that starts between two
  // cards still lands on something.
  view.addComponent<UIImage>().color = Color::clear();
  view.addComponent<RectMask2D>();  // cards going out of view are cut at the panel, not past it
  int count = 0;
  // With no weapon data or no list the count stays 0 and the content is just three empty columns
  // wide.
  if (auto* w = DataManager::WeaponDatas(); w && w->list) count = static_cast<int>(w->list->size());
  // Four columns are in view, so three spare ones let the last weapon scroll up to the first
  // column. With 10 weapons the content is 13 * 240 = 3120 wide and the view 960, which leaves
  // 2160 of travel, or exactly 9 columns.
  auto& content = uiChild(s, "Content", view.transform(), {0, 0.5f}, {0, 0.5f}, {}, {(count + 3) * column, 300});
  // With the pivot on the left edge the content's position is that of its first column, whatever
  // the number of weapons makes of its width.
  rectOf(content).pivot = {0, 0.5f};
  auto& row = content.addComponent<HorizontalLayoutGroup>();
  row.childAlignment = TextAnchor::MiddleLeft;
  GameObject& tmpl = makeTemplate(s, &content.transform(), weaponCellPrefab(art, colors));
  // Two rects without size that serve only as positions, 20 inside the left and right edges of the
  // view. The grid takes them as its start and end.
  auto& start = uiChild(s, "GridStart", view.transform(), {0, 0.5f}, {0, 0.5f}, {20, 0}, {0, 0});
  auto& end = uiChild(s, "GridEnd", view.transform(), {1, 0.5f}, {1, 0.5f}, {-20, 0}, {0, 0});
  auto& scroll = view.addComponentWith<ScrollRect>([&](ScrollRect& r) {
    r.content = &rectOf(content);
    r.vertical = false;
  });
  auto& grid = view.addComponentWith<UIScrollSnapHorizontalGrip>([&](UIScrollSnapHorizontalGrip& g) {
    g.scrollRect = &scroll;
    g.contentView = &rectOf(content);
    g.startPos = &rectOf(start);
    g.endPos = &rectOf(end);
    g.itemWidth = column;
  });

  eng::Text *coinPrice = nullptr, *adsPrice = nullptr, *levelPrice = nullptr, *videoStatus = nullptr;
  // PLAY and the three unlock buttons share this one place and size, so only one of them should be
  // active at a time. The video button stands beside them: this spot ends at -130 + 300 = 170 and
  // the video button starts at 330 - 150 = 180.
  const Vec2 main{-130, 110}, size{600, 150};
  Button& play = artButton(s, "PlayButton", bottom.transform(), art, {0.5f, 0}, main, size, kWarmButton, "PLAY");
  Button& byCoin = artButton(s, "UnlockByCoin", bottom.transform(), art, {0.5f, 0}, main, size,
                             Color::rgba8(235, 170, 40), "", &coinPrice);
  Button& byAds = artButton(s, "UnlockByAds", bottom.transform(), art, {0.5f, 0}, main, size,
                            Color::rgba8(80, 150, 230), "", &adsPrice);
  Button& byLevel = artButton(s, "UnlockByLevel", bottom.transform(), art, {0.5f, 0}, main, size, kCoolButton, "",
                              &levelPrice);
  Button& video = artButton(s, "WatchAVideo", bottom.transform(), art, {0.5f, 0}, {330, 110}, {300, 150},
                            Color::rgba8(80, 150, 230), "", &videoStatus);
  picture(s, "Coin", video.transform(), art.sprite("coin"), {0, 0.5f}, {50, 0}, {64, 64});
  // The captions were left blank for the popup to fill. These pointers are used unchecked, so each
  // of the calls above has to pass its label argument.
  for (eng::Text* t : {coinPrice, adsPrice, levelPrice}) t->fontSize = 52;
  videoStatus->fontSize = 52;
  // Moves the caption right to make room for the coin, which is centred 50 from the button's left
  // edge and so covers 18 to 82.
  rectOf(videoStatus->gameObject()).anchoredPosition = {28, 0};

  std::vector<std::shared_ptr<Sprite>> speeds, rewards;
  // Index 0 of each list holds meter 1, so a list index is one less than the number in the
  // sprite's name. Speed has three steps and reward five, drawn from the same set of meters.
  for (int i = 1; i <= 3; ++i) speeds.push_back(art.sprite("ui/meter/" + std::to_string(i)));
  for (int i = 1; i <= 5; ++i) rewards.push_back(art.sprite("ui/meter/" + std::to_string(i)));
  return go.addComponentWith<PopupWeapon>([&](PopupWeapon& p) {
    p.anim = &anim;
    p.backButton = &back;
    p.item = &tmpl;
    p.contentRect = &rectOf(content);
    p.damageImage = &damage;
    p.damageSprites = speeds;
    p.rewardImage = &reward;
    p.rewardSprites = rewards;
    p.playButton = &play;
    p.watchAVideoButton = &video;
    p.watchAVideoStatus = videoStatus;
    p.unlockByCoinButton = &byCoin;
    p.unlockByCoinButtonPrice = coinPrice;
    p.unlockByAdsButton = &byAds;
    p.unlockByAdsButtonPrice = adsPrice;
    p.unlockByLevelButton = &byLevel;
    p.unlockByLevelButtonPrice = levelPrice;
    p.scrollView = &grid;
  });
}

// The fruit cell: the kit's card in a slot, lit while its fruit is the current one.
PopupSkin& buildPopupSkin(Scene& s, Transform& root, const art::GameArt& art) {
  auto& go = uiChild(s, "PopupSkin", root, {0, 0}, {1, 1}, {}, {});
  go.addComponent<UIImage>().color = kPopupDim;
  auto& anim = popupAnim(go);
  auto& panel = uiChild(s, "Panel", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1000, 1480});
  slicedImage(panel, art, "ui/panel");
  label(s, "Title", panel.transform(), {0.5f, 1}, {0, -90}, {600, 100}, 70, kInk, true).text = "FRUITS";
  Button& back = artButton(s, "BackButton", panel.transform(), art, {0, 1}, {110, -90}, {130, 100}, kCoolButton, "<");

  // Two rows of four cards; the rows are the content, laid out as the cells arrive.
  auto& content = uiChild(s, "Content", panel.transform(), {0.5f, 1}, {0.5f, 1}, {0, -430}, {960, 540});
  // The content of 960 by 540 holds exactly 4 * 240 by 2 * 270, so eight cards fit. It is not
  // resized for more: a ninth would be placed at y = -675, below its lower edge.
  content.addComponent<SkinGrid>();
  Prefab cell = skinCellPrefab(art);
  const art::GameArt* a = &art;
  // Wraps the kit's cell rather than changing it, so other users of that prefab get no marks. The
  // inner prefab is captured by value and lives as long as this one.
  Prefab card = [cell, a](Scene& sc, Transform* parent) -> GameObject& {
    GameObject& go = cell(sc, parent);
    CardMarks& marks = addCardMarks(sc, go, *a, false);
    Ref<SkinUI> ui = go.getComponent<SkinUI>();
    // The data is checked before it is compared, because a cell without data would otherwise match
    // when there is no current fruit either.
    marks.looked = [ui] { return ui && ui->data && ui->data == PopupSkin::currentData(); };
    return go;
  };
  GameObject& tmpl = makeTemplate(s, &content.transform(), card);

  auto& cocktailGo = uiChild(s, "Cocktail", panel.transform(), {0.5f, 0}, {0.5f, 0}, {-260, 420}, {260, 300});
  auto& cocktail = cocktailGo.addComponent<UIImage>();
  cocktail.preserveAspect = true;
  cocktail.raycastTarget = false;
  auto& status = label(s, "DataStatus", panel.transform(), {0.5f, 0}, {130, 500}, {560, 80}, 44, kInk, true);
  auto& cocktailStatus = label(s, "CocktailStatus", panel.transform(), {0.5f, 0}, {130, 390}, {560, 120}, 40, kBodyInk);
  Button& play = artButton(s, "PlayButton", panel.transform(), art, {0.5f, 0}, {0, 140}, {560, 160}, kWarmButton, "PLAY");
  return go.addComponentWith<PopupSkin>([&](PopupSkin& p) {
    p.anim = &anim;
    p.backButton = &back;
    p.item = &tmpl;
    p.contentRect = &rectOf(content);
    p.cocktailImage = &cocktail;
    p.cocktailLock = art.sprite("ui/lock");
    p.dataStatus = &status;
    p.cocktailStatus = &cocktailStatus;
    p.playButton = &play;
  });
}


// The gift popup: a dimmed backdrop and a panel that flies out of the gift button, with the
// gift, its title and amount, and the claim, video and skip buttons.
UIGift& buildGift(Scene& s, Transform& root, const art::GameArt& art, Button& giftButton) {
  auto& go = uiChild(s, "UIGift", root, {0, 0}, {1, 1}, {}, {});
  auto& canvasGo = uiChild(s, "GiftCanvas", go.transform(), {0, 0}, {1, 1}, {}, {});
  canvasGo.addComponent<UIImage>().color = kPopupDim;
  // The fade sits on this child while the gift component goes on the parent, so the component
  // stays outside the part that is faded.
  auto& anim = canvasGo.addComponentWith<UIAnimation>([](UIAnimation& a) {
    a.animationIn = UIAnimation::Type::FadeIn;
    a.animationOut = UIAnimation::Type::FadeOut;
    a.timeAnimationIn = 0.3f;
    a.timeAnimationOut = 0.25f;
  });
  auto& group = uiChild(s, "GiftGroup", canvasGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {880, 1000});
  slicedImage(group, art, "ui/panel");
  auto& title = label(s, "Title", group.transform(), {0.5f, 1}, {0, -100}, {800, 100}, 64, kInk, true);
  auto& holder = uiChild(s, "Gift", group.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {300, 300});
  auto& image = picture(s, "GiftImage", holder.transform(), art.sprite("coin"), {0.5f, 0.5f}, {}, {260, 260});
  auto& description = label(s, "Description", group.transform(), {0.5f, 0.5f}, {0, -80}, {800, 100}, 60, kBodyInk, true);
  eng::Text *xLabel = nullptr, *skipLabel = nullptr;
  Button& claim = artButton(s, "ClampButton", group.transform(), art, {0.5f, 0}, {0, 290}, {560, 150}, kWarmButton,
                            "CLAIM");
  // This button and the skip button below occupy the same place, so only one of the two should be
  // active at once.
  Button& claimX = artButton(s, "ClampXButton", group.transform(), art, {0.5f, 0}, {0, 120}, {560, 130},
                             Color::rgba8(80, 150, 230), "", &xLabel);
  Button& skip = artButton(s, "ClampSkipButton", group.transform(), art, {0.5f, 0}, {0, 120}, {560, 130},
                           Color::rgba8(80, 150, 230), "", &skipLabel);
  Button& close = artButton(s, "HideButton", group.transform(), art, {1, 1}, {-80, -80}, {110, 100}, kCoolButton, "X");
  xLabel->fontSize = skipLabel->fontSize = 46;

  // The gift button: its picture beside the count-down in its caption, its notice dot, and a
  // pulse when a gift is ready.
  eng::Text* status = nullptr;
  // Finds the caption by its child name. If the button has no such child the status stays null and
  // is passed on that way, and the caption's layout is left alone.
  if (Transform* caption = giftButton.transform().find("Label")) {
    status = caption->gameObject().getComponent<eng::Text>();
    auto& rt = rectOf(caption->gameObject());
    rt.anchoredPosition = {48, 4};
    rt.sizeDelta = {160, 120};
  }
  auto& icon = picture(s, "GiftIcon", giftButton.transform(), art.sprite("ui/gift"), {0.5f, 0.5f}, {-82, 6}, {92, 92});
  icon.transform().setSiblingIndex(0);  // under the caption and the notice dot
  auto& dot = uiChild(s, "Notice", giftButton.transform(), {1, 1}, {1, 1}, {-14, -14}, {44, 44});
  auto& dotImage = dot.addComponent<UIImage>();
  dotImage.sprite = art.sprite("ui/dot");
  dotImage.color = Color::rgba8(230, 60, 50);
  dotImage.raycastTarget = false;
  dot.setActive(false);
  auto& pulse = giftButton.gameObject().addComponent<Animator>();
  // The handler keeps a reference that it tests before use, not a bare pointer, as the trigger may
  // come long after this function has returned.
  Ref<Transform> bt(&giftButton.transform());
  pulse.bind("Highlighted", [bt](Animator&) {
    if (bt) UIAnimation::DoScale(bt.get(), 1.12f, 0.5f, 0, true);
  });

  // The wait is one hour and no minutes, and the reward value is 30. The gift component shares
  // ownership of this record, so it outlives this function.
  auto gift = std::make_shared<NotiData>();
  gift->id = NotifiId::Timer;
  gift->name = "Hourly Gift";
  gift->hour = 1;
  gift->minute = 0;
  gift->rewardValue = 30;
  return go.addComponentWith<UIGift>([&](UIGift& g) {
    g.showButton = &giftButton;
    g.showButtonAnim = &pulse;
    g.showButtonStatus = status;
    g.notice = &dot;
    g.clampButton = &claim;
    g.clampXButton = &claimX;
    g.clampXButtonContent = xLabel;
    g.clampSkipButton = &skip;
    g.clampSkipButtonContent = skipLabel;
    g.hideButton = &close;
    g.animGiftCanvas = &anim;
    g.giftGroup = &group;
    g.giftImage = &image;
    g.giftTitle = &title;
    g.giftDescription = &description;
    g.hourlyGift = gift;
  });
}

// The main screen's button of that name, taken off the list of buttons shown greyed.
Button* takeButton(UIMainScreen& main, const char* name) {
  for (auto it = main.comingSoon.begin(); it != main.comingSoon.end(); ++it)
    if (*it && (*it)->gameObject().name == name) {
      Button* b = it->get();
      main.comingSoon.erase(it);
      return b;
    }
  return nullptr;
}

// Recolours the button's own image and does nothing if it has none.
void lightUp(Button& b, Color tint) {
  if (auto* img = b.gameObject().getComponent<UIImage>()) img->color = tint;
}

}  // namespace

// Meant to run once the main screen exists, since its buttons are looked up here and not later.
// Each button is handled on its own, so a missing one leaves out just its own link, or for the
// gift the popup too.
void buildGalleries(Scene& s, Transform& root, const art::GameArt& art, GameUIManager& shell) {
  auto colors = unlockColors();
  PopupWeapon& weapons = buildPopupWeapon(s, root, art, colors);
  PopupSkin& skins = buildPopupSkin(s, root, art);
  shell.popupWeapon = weapons.anim;
  shell.popupSkin = skins.anim;
  UIMainScreen* main = UIMainScreen::instance();
  if (!main) return;
  if (Button* b = takeButton(*main, "WeaponButton")) {
    lightUp(*b, kCoolButton);
    // The listener captures nothing and asks for the popup at each click, so it holds no pointer
    // that could go stale, and a click without a popup does nothing.
    b->onClick.addListener([] {
      if (PopupWeapon::instance) PopupWeapon::instance->Show();
    });
  }
  if (Button* b = takeButton(*main, "FruitButton")) {
    lightUp(*b, kCoolButton);
    b->onClick.addListener([] {
      if (PopupSkin::instance) PopupSkin::instance->Show();
    });
  }
  if (Button* b = takeButton(*main, "GiftButton")) {
    lightUp(*b, kWarmButton);
    buildGift(s, root, art, *b);
  }
}

}  // namespace app
