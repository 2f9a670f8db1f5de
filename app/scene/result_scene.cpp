/*
 * Builds the result screen and the rating popup as object trees, then hands pointers to their
 * parts to the components that run them. The result screen is one dimmed backdrop with two panels,
 * one offering to continue and one showing the result, each with its own slide animation. Nothing
 * here reacts to a tap or fills in a score; that is left to UIGameOver and PopupRating. Controls
 * that depend on the outcome start inactive, and several share one position, so whoever shows one
 * must leave its alternatives hidden.
 */
#include "app/scene/result_scene.hpp"

#include "app/scene/scene_parts.hpp"
#include "screens/popup_rating.hpp"
#include "screens/ui_game_over.hpp"
#include "ui/layout_group.hpp"
#include "ui/ui_animation.hpp"

using namespace eng;

namespace app {

namespace {

const Color kCream = Color::rgba8(255, 238, 204);
const Color kGold = Color::rgba8(255, 196, 40);

// A panel of the screen, sliding by one edge; the screen shows its panels itself, one at a time.
UIAnimation& panelAnim(GameObject& go, UIAnimation::MovePosition edge) {
  UIAnimation& a = slideAnim(go, edge, UIAnimation::NavigationType::None);
  a.dontPlayWithParent = true;
  return a;
}

// A centred picture, tinted.
UIImage& centred(Scene& s, const char* name, Transform& parent, const art::GameArt& art, const char* sprite, Vec2 pos,
                 Vec2 size, Color tint = Color::white()) {
  UIImage& img = app::picture(s, name, parent, art, sprite, {0.5f, 0.5f}, pos, size);
  img.color = tint;
  return img;
}

void setCaptionSize(Button& b, int size) {
  // Finds the caption by the child name "Label", so it depends on the button builder using that
  // name. A button without such a child is left as it is.
  if (auto* caption = b.transform().find("Label")) caption->gameObject().getComponent<eng::Text>()->fontSize = size;
}

// Carries the panel's parts from its builder to the screen component. The pointers own nothing;
// the objects belong to the scene.
struct ContinueParts {
  UIAnimation* anim;
  eng::Text *title, *des, *info, *countDown, *coinDes;
  UIImage* fill;
  Transform* dot;
  Button *skip, *free, *ads, *coin;
};

// The continue panel: a ring that empties over the countdown, the seconds in its middle, and the
// one revive button the screen shows.
ContinueParts buildContinuePanel(Scene& s, Transform& parent, const art::GameArt& art) {
  ContinueParts p{};
  auto& go = uiChild(s, "ContinuePanel", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {880, 1180});
  slicedImage(go, art, "ui/panel");
  p.anim = &panelAnim(go, UIAnimation::MovePosition::BottomScreenEdge);
  p.title = &label(s, "Title", go.transform(), {0.5f, 1}, {0, -110}, {780, 110}, 84, kInk, true);
  p.title->text = "CONTINUE?";
  p.des = &label(s, "Description", go.transform(), {0.5f, 1}, {0, -200}, {780, 70}, 48, kBodyInk, true);
  centred(s, "RingBack", go.transform(), art, "ui/ring", {0, 120}, {380, 380}, Color::rgba8(232, 200, 160));
  p.fill = &centred(s, "Ring", go.transform(), art, "ui/ring", {0, 120}, {380, 380}, kWarmButton);
  // A radial fill draws only a share of the ring: 1 is the full circle, 0.4 two fifths of it. The
  // pale ring of the same size behind it shows through where the fill has gone.
  p.fill->type = UIImage::Type::Filled;
  p.fill->fillMethod = UIImage::FillMethod::Radial360;
  p.fill->fillAmount = 1;
  // The dot rides on a turning holder at the ring's centre.
  auto& holder = uiChild(s, "DotHolder", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {10, 10});
  // The offset of 166 puts the dot, 44 across, between 144 and 188 from the centre, just inside
  // the ring's outer radius of 190. Turning the holder carries it round the ring with no position
  // to compute.
  centred(s, "Dot", holder.transform(), art, "ui/dot", {0, 166}, {44, 44}, kInk);
  p.dot = &holder.transform();
  p.countDown = &label(s, "CountDown", go.transform(), {0.5f, 0.5f}, {0, 120}, {300, 220}, 170, kInk, true);
  p.countDown->text = "5";
  p.info = &label(s, "Info", go.transform(), {0.5f, 0.5f}, {0, -150}, {780, 80}, 40, kBodyInk);
  eng::Text* caption = nullptr;
  // The three revive buttons have the same place and size, so they are alternatives. All are
  // switched off at the end, since two active ones would lie on top of each other.
  p.ads = &artButton(s, "RebornByAds", go.transform(), art, {0.5f, 0.5f}, {0, -310}, {620, 170}, kCoolButton,
                     "WATCH VIDEO", &caption);
  setCaptionSize(*p.ads, 60);
  p.free = &artButton(s, "RebornByFree", go.transform(), art, {0.5f, 0.5f}, {0, -310}, {620, 170}, kCoolButton,
                      "REVIVE FREE");
  setCaptionSize(*p.free, 60);
  // The caption is left blank because the price has its own label: the coin picture sits left of
  // centre and the cost is written beside it.
  p.coin = &artButton(s, "RebornByCoin", go.transform(), art, {0.5f, 0.5f}, {0, -310}, {620, 170}, kWarmButton, "");
  centred(s, "Coin", p.coin->transform(), art, "coin", {-150, 4}, {90, 90});
  p.coinDes = &label(s, "Cost", p.coin->transform(), {0.5f, 0.5f}, {40, 4}, {300, 120}, 64, Color::white(), true);
  for (Button* b : {p.ads, p.free, p.coin}) b->gameObject().setActive(false);
  auto& skipGo = uiChild(s, "Skip", go.transform(), {0.5f, 0}, {0.5f, 0}, {0, 90}, {420, 90});
  auto& skipText = label(s, "Label", skipGo.transform(), {0.5f, 0.5f}, {}, {420, 90}, 44, kBodyInk);
  skipText.text = "No, thanks";
  // This button has no picture, so its text has to catch the taps; the same text is its target
  // graphic.
  skipText.raycastTarget = true;
  p.skip = &skipGo.addComponent<Button>();
  p.skip->targetGraphic = &skipText;
  return p;
}

}  // namespace

UIGameOver& buildResultScreen(Scene& s, Transform& root, const art::GameArt& art) {
  auto& go = uiChild(s, "GameOverScreen", root, {0, 0}, {1, 1}, {}, {});
  // Anchored from corner to corner, the backdrop fills the root and dims what lies behind the
  // panels.
  go.addComponent<UIImage>().color = kPopupDim;
  // Not a registered screen: a result that comes while the HUD still slides in must not be dropped.
  auto& anim = go.addComponentWith<UIAnimation>([](UIAnimation& a) {
    a.navigation = UIAnimation::NavigationType::None;
    a.animationIn = UIAnimation::Type::FadeIn;
    a.animationOut = UIAnimation::Type::FadeOut;
    a.timeAnimationIn = 0.2f;
    a.timeAnimationOut = 0.2f;
  });
  ContinueParts c = buildContinuePanel(s, go.transform(), art);

  // The result panel: the level, the record line, the score, the rank and stars, the banner and
  // the buttons.
  auto& panel = uiChild(s, "ResultPanel", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {900, 1380});
  slicedImage(panel, art, "ui/panel");
  // Comes in from the top, while the continue panel uses the bottom edge.
  auto& animResult = panelAnim(panel, UIAnimation::MovePosition::TopScreenEdge);
  Transform& pt = panel.transform();
  auto& stage = label(s, "StageName", pt, {0.5f, 1}, {0, -120}, {800, 120}, 96, kInk, true);
  auto& sub = label(s, "StageSubName", pt, {0.5f, 1}, {0, -220}, {800, 70}, 46, kBodyInk, true);
  auto& scoreCaption = label(s, "ScoreCaption", pt, {0.5f, 1}, {0, -300}, {400, 50}, 36, kBodyInk);
  scoreCaption.text = "SCORE";
  auto& score = label(s, "Score", pt, {0.5f, 1}, {0, -410}, {800, 170}, 150, kInk, true);
  std::vector<Ref<UIImage>> stars;
  for (int i = 0; i < 3; ++i)
    stars.emplace_back(&centred(s, "Star", pt, art, "star", {static_cast<float>(i - 1) * 150, 150}, {120, 120}));
  auto& rank = label(s, "Rank", pt, {0.5f, 0.5f}, {0, 150}, {300, 90}, 64, kBodyInk, true);

  // The banner: what the attempt unlocked, a bonus or a word of encouragement; tapping it acts.
  auto& bannerGo = uiChild(s, "NewUnlocked", pt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -90}, {800, 250});
  auto& bannerImage = slicedImage(bannerGo, art, "ui/button", kCream);
  auto& icon = centred(s, "Image", bannerGo.transform(), art, "star", {-280, 0}, {170, 170});
  auto& bannerTitle = label(s, "Title", bannerGo.transform(), {0.5f, 0.5f}, {85, 38}, {600, 80}, 42, kInk, true);
  auto& bannerDes = label(s, "Description", bannerGo.transform(), {0.5f, 0.5f}, {85, -42}, {600, 70}, 38, kBodyInk);
  auto& banner = bannerGo.addComponent<Button>();
  banner.targetGraphic = &bannerImage;
  // Hidden from the start, as not every attempt has something to announce.
  bannerGo.setActive(false);

  eng::Text* shareCaption = nullptr;
  Button& share = artButton(s, "Share", pt, art, {0.5f, 0.5f}, {60, -320}, {340, 110}, kGold, "SHARE", &shareCaption);
  setCaptionSize(share, 44);
  // A child of the share button, so it appears and disappears with it. It spans x -275 to -185
  // while the button's left edge is at -170, which leaves a gap of 15 between them.
  auto& shareImage = centred(s, "Thumbnail", share.transform(), art, "star", {-230, 0}, {90, 150});
  shareImage.preserveAspect = true;
  share.gameObject().setActive(false);

  Button& back = artButton(s, "Back", pt, art, {0.5f, 0}, {-270, 140}, {240, 160}, kCoolButton, "MENU");
  setCaptionSize(back, 48);
  // Restart and Next occupy the same spot, so both start inactive and only one should be shown at
  // a time.
  Button& restart = artButton(s, "Restart", pt, art, {0.5f, 0}, {120, 140}, {460, 160}, kWarmButton, "RESTART");
  setCaptionSize(restart, 62);
  Button& next = artButton(s, "Next", pt, art, {0.5f, 0}, {120, 140}, {460, 160}, kWarmButton, "NEXT");
  setCaptionSize(next, 62);
  restart.gameObject().setActive(false);
  next.gameObject().setActive(false);

  return go.addComponentWith<UIGameOver>([&](UIGameOver& g) {
    g.anim = &anim;
    g.animResult = &animResult;
    g.stageName = &stage;
    g.stageSubName = &sub;
    g.backButton = &back;
    g.restartButton = &restart;
    g.nextButton = &next;
    g.shareButton = &share;
    g.shareImage = &shareImage;
    // One component drives both panels, so the continue panel's parts are passed on here along
    // with the result panel's own.
    g.animContinue = c.anim;
    g.rebornByTitle = c.title;
    g.rebornByDes = c.des;
    g.rebornByInfo = c.info;
    g.rebornByCountDownText = c.countDown;
    g.rebornByCountDownImage = c.fill;
    g.rebornByCountDownImageDotTransform = c.dot;
    g.rebornBySkipButton = c.skip;
    g.rebornByFreeButton = c.free;
    g.rebornByAdsButton = c.ads;
    g.rebornByCoinButton = c.coin;
    g.rebornByCoinDes = c.coinDes;
    g.newUnlockedImage = &icon;
    g.newUnlockedTitle = &bannerTitle;
    g.newUnlockedDescription = &bannerDes;
    g.newUnlockedButton = &banner;
    g.starImages = stars;
    g.coinSprite = art.sprite("coin");
    g.mainSprite = {art.sprite("fruit/watermelon"), art.sprite("fruit/orange"), art.sprite("fruit/apple")};
    g.score = &score;
    g.rank = &rank;
  });
}

// The title is fixed here, but the message starts without text and is passed to the popup along
// with the buttons.
PopupRating& buildPopupRating(Scene& s, Transform& root, const art::GameArt& art) {
  auto& go = uiChild(s, "PopupRating", root, {0, 0}, {1, 1}, {}, {});
  auto& anim = popupBackdrop(go);
  auto& panel = uiChild(s, "Panel", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {900, 820});
  slicedImage(panel, art, "ui/panel");
  auto& title = label(s, "Title", panel.transform(), {0.5f, 1}, {0, -100}, {800, 100}, 64, kInk, true);
  title.text = "Enjoying Slice Blend?";
  auto& message = label(s, "Message", panel.transform(), {0.5f, 1}, {0, -260}, {760, 200}, 40, kBodyInk);
  message.lineSpacing = 1.1f;
  // Five stars: the first three count as a low rating, the last two as a high one.
  std::vector<Ref<Button>> low, high;
  // Star i is centred at (i - 2) * 150, so the row runs from -300 to 300. Each star is 140 wide,
  // which leaves gaps of 10.
  for (int i = 0; i < 5; ++i) {
    auto& star = uiChild(s, "Star", panel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                         {static_cast<float>(i - 2) * 150, -70}, {140, 140});
    auto& img = star.addComponent<UIImage>();
    img.sprite = art.sprite("star");
    img.preserveAspect = true;
    auto& b = star.addComponent<Button>();
    b.targetGraphic = &img;
    (i < 3 ? low : high).emplace_back(&b);
  }
  Button& later = artButton(s, "Later", panel.transform(), art, {0.5f, 0}, {0, 120}, {380, 130}, kCoolButton, "LATER");
  // The two lists keep the left-to-right order of the stars, three in the low one and two in the
  // high one. Their buttons get no handlers here.
  return go.addComponentWith<PopupRating>([&](PopupRating& p) {
    p.anim = &anim;
    p.title = &title;
    p.message = &message;
    p.lowButtons = low;
    p.highButtons = high;
    p.laterButton = &later;
  });
}

}  // namespace app
