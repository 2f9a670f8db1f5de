/*
 * Assembles the screens around the playfield under one root: the main menu, the HUD, the unlock
 * banner, the loading overlay and the splash. Each build function makes the visible parts first
 * and adds the screen's own component last, because that component is handed pointers to them.
 * buildShell runs the functions in order and gives GameUIManager the splash, the menu's animation
 * and the HUD. After that the HUD works by events: its animation shows and hides the progress bar,
 * and game state changes switch the pause shade.
 */
#include "app/scene/shell_scene.hpp"

#include "app/scene/scene_parts.hpp"
#include "gameplay/game_state_manager.hpp"
#include "screens/game_ui_manager.hpp"
#include "screens/ui_in_game.hpp"
#include "screens/ui_load_game.hpp"
#include "screens/ui_main_screen.hpp"
#include "ui/ui_animation.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;

namespace app {

namespace {

const Color kCream = Color::rgba8(255, 238, 204);
const Color kDisabled = Color::rgba8(190, 170, 160);

// The splash covers the start: the title over the fruits and a knife, until remote values are in.
UIAnimation& buildSplash(Scene& s, Transform& root, const art::GameArt& art) {
  auto& go = uiChild(s, "SplashScreen", root, {0, 0}, {1, 1}, {}, {});
  go.addComponent<UIImage>().color = kCream;
  auto& anim = go.addComponentWith<UIAnimation>([](UIAnimation& a) {
    // The splash must be up from the start, so it opts out of being hidden and is given the IsShow
    // status below without playing its fade in.
    a.hideAtStart = false;
    a.animationIn = UIAnimation::Type::FadeIn;
    a.animationOut = UIAnimation::Type::FadeOut;
    a.timeAnimationOut = 0.35f;
  });
  auto& title = label(s, "Title", go.transform(), {0.5f, 0.5f}, {0, 420}, {1000, 200}, 150, kInk, true);
  title.text = "Slice Blend";
  label(s, "Tagline", go.transform(), {0.5f, 0.5f}, {0, 280}, {1000, 90}, 52, kBodyInk).text = "slice it, blend it, sip it";
  const char* fruits[] = {"fruit/apple", "fruit/orange", "fruit/watermelon", "fruit/kiwi", "fruit/lemon"};
  for (int i = 0; i < 5; ++i) {
    // Fans the fruits along an arc. The middle one (i = 2) has a = 0 and sits highest, at {0,
    // -20}; the last (i = 4) has a = 1.1, which puts it near {294, -118}, turned by -33 degrees.
    // The first mirrors the last.
    float a = (static_cast<float>(i) - 2) * 0.55f;
    Vec2 at{std::sin(a) * 330, -20 + std::cos(a) * 180 - 180};
    picture(s, "Fruit", go.transform(), art, fruits[i], {0.5f, 0.5f}, at, {190, 190}, -a * 30);
  }
  // Made after the fruits so that it lies over the middle of the fan.
  picture(s, "Knife", go.transform(), art, "weapon/kitchen_knife", {0.5f, 0.5f}, {0, -80}, {160, 360});
  label(s, "Loading", go.transform(), {0.5f, 0}, {0, 220}, {800, 80}, 44, kBodyInk).text = "Loading...";
  // It covers the screen from the first frame.
  anim.SetStatus(UIAnimStatus::IsShow);
  return anim;
}

UIMainScreen& buildMainScreen(Scene& s, Transform& root, const art::GameArt& art) {
  auto& go = uiChild(s, "MainScreen", root, {0, 0}, {1, 1}, {}, {});
  auto& anim = slideAnim(go, UIAnimation::MovePosition::LeftScreenEdge, UIAnimation::NavigationType::Screen);
  auto& panel = uiChild(s, "TitlePanel", go.transform(), {0.5f, 1}, {0.5f, 1}, {0, -360}, {860, 380});
  slicedImage(panel, art, "ui/panel");
  label(s, "Title", panel.transform(), {0.5f, 1}, {0, -120}, {800, 160}, 120, kInk, true).text = "Slice Blend";
  auto& level = label(s, "Level", panel.transform(), {0.5f, 0}, {0, 120}, {700, 80}, 60, kBodyInk, true);
  auto& best = label(s, "Best", panel.transform(), {0.5f, 0}, {0, 55}, {700, 60}, 40, kBodyInk);
  level.raycastTarget = true;  // the debug switch listens to taps on it
  std::vector<Ref<Button>> soon;
  // Each pair is an object name and its caption. SelfPlay finds "WeaponButton" and "FruitButton"
  // by name under this screen, so renaming them ends its gallery visits without an error.
  const char* galleries[][2] = {{"WeaponButton", "Weapons"}, {"FruitButton", "Fruits"}, {"GiftButton", "Gift"}};
  for (int i = 0; i < 3; ++i) {
    // The centres fall at -300, 0 and 300, so buttons 270 wide keep gaps of 30.
    Button& b = artButton(s, galleries[i][0], go.transform(), art, {0.5f, 0.5f},
                          {static_cast<float>(i - 1) * 300, 330}, {270, 130}, kDisabled, galleries[i][1]);
    // artButton puts a Text on its "Label" child, which is why the component is used here without
    // a null check.
    if (auto* caption = b.transform().find("Label")) caption->gameObject().getComponent<eng::Text>()->fontSize = 42;
    // The muted look already comes from the image's own tint; white keeps the disabled state from
    // tinting it a second time.
    b.disabledColor = Color::white();
    soon.emplace_back(&b);
  }
  Button& play = artButton(s, "PlayButton", go.transform(), art, {0.5f, 0.5f}, {0, 70}, {560, 200}, kWarmButton, "PLAY");
  if (auto* caption = play.transform().find("Label")) caption->gameObject().getComponent<eng::Text>()->fontSize = 90;
  return go.addComponentWith<UIMainScreen>([&](UIMainScreen& m) {
    // buildShell reads this field back to give GameUIManager its main screen, so it has to be set
    // here.
    m.anim = &anim;
    m.levelLabel = &level;
    m.bestLabel = &best;
    m.playButton = &play;
    m.comingSoon = soon;
  });
}

UIInGame& buildHud(Scene& s, Transform& root, const art::GameArt& art) {
  auto& go = uiChild(s, "InGameScreen", root, {0, 0}, {1, 1}, {}, {});
  auto& anim = slideAnim(go, UIAnimation::MovePosition::TopScreenEdge, UIAnimation::NavigationType::Screen);

  // The progress bar between the two level numbers.
  // Its own rect covers the screen (it is placed where the interface container is); the bar slides
  // inside it between its designed place and the hidden one above the screen.
  auto& bar = uiChild(s, "UIProcess", go.transform(), {0, 0}, {1, 1}, {}, {});
  // A marker for the bar's hidden place, 200 units above the top edge. It shares the top-centre
  // anchor with the bar, so the two positions can be compared directly.
  auto& hidden = uiChild(s, "HidePos", bar.transform(), {0.5f, 1}, {0.5f, 1}, {0, 200}, {10, 10});
  auto& sliderGo = uiChild(s, "Bar", bar.transform(), {0.5f, 1}, {0.5f, 1}, {0, -310}, {760, 90});
  // The top rows, in canvas units from the top: the settings, the coin offer and the coins at 90;
  // the score with the pause button at 195; the level, the bar and the next level at 310. Each
  // row leaves room for its longest number on the narrowest canvas (about 930 units wide).
  auto& track = uiChild(s, "Track", sliderGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {440, 34});
  slicedImage(track, art, "ui/button", Color::rgba8(255, 255, 255, 150)).raycastTarget = false;
  auto& fillArea = uiChild(s, "FillArea", track.transform(), {0, 0}, {1, 1}, {}, {});
  rectOf(fillArea).stretch();
  auto& fillGo = uiChild(s, "Fill", fillArea.transform(), {0, 0}, {1, 1}, {}, {});
  rectOf(fillGo).stretch();
  slicedImage(fillGo, art, "ui/button", kWarmButton).raycastTarget = false;
  auto& slider = sliderGo.addComponent<Slider>();
  // The slider only displays progress, so the player cannot drag it.
  slider.interactable = false;
  // The slider drives this rect inside FillArea, so the fill stays within the track.
  slider.fillRect = &rectOf(fillGo);
  slider.setValueWithoutNotify(0);
  // Answers the text inside the badge rather than the badge, as the text is what UIInGame is
  // given.
  auto levelBadge = [&](const char* name, float x, Color tint) -> eng::Text& {
    auto& badge = uiChild(s, name, sliderGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {150, 90});
    slicedImage(badge, art, "ui/button", tint).raycastTarget = false;
    auto& t = label(s, "Text", badge.transform(), {0.5f, 0.5f}, {0, 3}, {150, 90}, 46, Color::white(), true);
    return t;
  };
  eng::Text& next = levelBadge("NextLevel", 305, kCoolButton);
  auto& process = bar.addComponentWith<UIProcess>([&](UIProcess& p) {
    p.hidePos = &rectOf(hidden);
    p.processSlider = &slider;
  });
  // The bar is slid in and out with the HUD.
  anim.m_StartEvent.addListener([p = Ref<UIProcess>(&process)] {
    // The listeners hold a Ref and test it, so an event that comes after the bar is gone does
    // nothing.
    if (p) p->Show();
  });
  // Hiding waits for the HUD's own slide to complete, so the bar is not taken away in the middle
  // of it.
  anim.m_HideCompletedEvent.addListener([p = Ref<UIProcess>(&process)] {
    if (p) p->Hide();
  });
  // The current level reads into the bar from its left, as the next one closes it on the right.
  auto& current = label(s, "CurrentLevel", sliderGo.transform(), {0.5f, 0.5f}, {-340, 0}, {220, 70}, 42, kCream, true);
  current.text = "LEVEL 1";
  next.text = "2";

  auto& score = label(s, "Score", go.transform(), {0.5f, 1}, {0, -195}, {460, 120}, 100, Color::white(), true);
  score.text = "000";

  // While paused the playfield dims behind the two buttons.
  auto& shade = uiChild(s, "PauseShade", go.transform(), {0, 0}, {1, 1}, {}, {});
  shade.addComponent<UIImage>().color = kPopupDim;
  // The handler below hears only changes of state, so the shade has to start hidden by itself.
  shade.setActive(false);
  // The event is static and can outlast this scene, so the subscription is tied to the shade's
  // life.
  GameStateManager::OnStateChanged.add(shade.life(), [ref = Ref<GameObject>(&shade)](GameState now, GameState) {
    if (ref) ref->setActive(now == GameState::Pause);
  });
  // Placed in the score's row, 195 units below the top edge, but anchored to the right corner, so
  // it keeps its distance from the edge on wider canvases.
  Button& pause = artButton(s, "PauseButton", go.transform(), art, {1, 1}, {-90, -195}, {110, 110}, kWarmButton, "II");
  Button& resume = artButton(s, "ResumeButton", go.transform(), art, {0.5f, 0.5f}, {0, 120}, {520, 170}, kWarmButton,
                             "RESUME");
  Button& back = artButton(s, "BackButton", go.transform(), art, {0.5f, 0.5f}, {0, -90}, {520, 170}, kCoolButton, "MENU");
  // Both buttons belong to the paused state and start hidden, since the HUD is built before any
  // pause.
  resume.gameObject().setActive(false);
  back.gameObject().setActive(false);

  // The big toast of the high score.
  auto& toastGo = uiChild(s, "PerfectToast", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 330}, {900, 160});
  auto& toastText = label(s, "Text", toastGo.transform(), {0.5f, 0.5f}, {}, {900, 160}, 100, Color::white(), true);
  auto& toast = toastGo.addComponentWith<UIPerfectToast>([&](UIPerfectToast& t) {
    t.textMes = &toastText;
    t.textMesRectTransform = &rectOf(toastText.gameObject());
    t.textColor = Color::rgba8(255, 214, 64);
  });
  // UIScore sits on the same object as UIInGame and is the part that holds the toast.
  go.addComponentWith<UIScore>([&](UIScore& u) { u.perfectToast = &toast; });

  return go.addComponentWith<UIInGame>([&](UIInGame& h) {
    h.anim = &anim;
    h.uiProcess = &process;
    h.currentLevel = &current;
    h.nextLevel = &next;
    h.score = &score;
    h.pauseButton = &pause;
    h.resumeButton = &resume;
    h.backButton = &back;
  });
}

// The loading overlay: offered to whatever needs to wait on a long job.
void buildLoadingOverlay(Scene& s, Transform& root, const art::GameArt& art) {
  auto& go = uiChild(s, "UILoadGame", root, {0, 0}, {1, 1}, {}, {});
  go.addComponent<UIImage>().color = Color(0, 0, 0, 0.55f);
  auto& anim = go.addComponentWith<UIAnimation>([](UIAnimation& a) {
    // The overlay is neither a Screen nor a Popup for navigation, unlike the menu, the HUD and the
    // dialogs.
    a.navigation = UIAnimation::NavigationType::None;
    a.animationIn = UIAnimation::Type::FadeIn;
    a.animationOut = UIAnimation::Type::FadeOut;
  });
  auto& panel = uiChild(s, "Panel", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {820, 420});
  slicedImage(panel, art, "ui/panel");
  auto& status = label(s, "Status", panel.transform(), {0.5f, 1}, {0, -100}, {740, 90}, 44, kBodyInk);
  auto& track = uiChild(s, "Track", panel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {640, 40});
  slicedImage(track, art, "ui/button", Color::rgba8(230, 200, 170));
  auto& fillGo = uiChild(s, "Fill", track.transform(), {0, 0}, {1, 1}, {}, {});
  rectOf(fillGo).stretch();
  auto& fill = fillGo.addComponent<UIImage>();
  fill.color = kWarmButton;
  // Filled draws only the fillAmount share of the image, so progress changes one number and the
  // rect keeps its size. Zero starts it empty.
  fill.type = UIImage::Type::Filled;
  fill.fillAmount = 0;
  auto& percent = label(s, "Percent", panel.transform(), {0.5f, 0}, {0, 90}, {400, 80}, 52, kInk, true);
  go.addComponentWith<UILoadGame>([&](UILoadGame& l) {
    l.percentLabel = &percent;
    l.percentText = "%";
    l.statusLabel = &status;
    l.imageTimer = &fill;
    l.anim = &anim;
  });
}

// The banner that announces a newly unlocked item.
void buildUnlockBanner(Scene& s, Transform& root, const art::GameArt& art) {
  // Covers 420 to 620 units below the top edge, clear of the HUD's level row, which ends at 355.
  auto& go = uiChild(s, "UINewUnlock", root, {0.5f, 1}, {0.5f, 1}, {0, -520}, {900, 200});
  slicedImage(go, art, "ui/panel");
  auto& anim = slideAnim(go, UIAnimation::MovePosition::RightScreenEdge, UIAnimation::NavigationType::None);
  auto& icon = picture(s, "Icon", go.transform(), art, "star", {0, 0.5f}, {110, 0}, {140, 140});
  // The texts are shifted 70 to the right to make room for the icon: they begin 250 left of the
  // centre, and the icon ends at 270 left of it.
  auto& title = label(s, "Title", go.transform(), {0.5f, 0.5f}, {70, 35}, {640, 70}, 48, kInk, true);
  auto& description = label(s, "Description", go.transform(), {0.5f, 0.5f}, {70, -35}, {640, 60}, 36, kBodyInk);
  // The button is on the banner's root, so the whole banner is the place to tap.
  auto& button = go.addComponent<Button>();
  go.addComponentWith<UINewUnlock>([&](UINewUnlock& u) {
    u.anim = &anim;
    u.icon = &icon;
    // The same star the icon starts with, so an item without its own picture has one to fall back
    // on.
    u.defaultIcon = art.sprite("star");
    u.title = &title;
    u.description = &description;
    u.button = &button;
  });
}

}  // namespace

// Call order is drawing order under root: later screens lie over earlier ones, so the splash is
// built last and covers the rest. Anything added to root after this call would lie over the
// splash.
GameUIManager& buildShell(Scene& s, Transform& root, const art::GameArt& art) {
  UIMainScreen& main = buildMainScreen(s, root, art);
  UIInGame& hud = buildHud(s, root, art);
  buildUnlockBanner(s, root, art);
  buildLoadingOverlay(s, root, art);
  s.create("UIMissionManager").addComponent<UIMissionManager>();
  UIAnimation& splash = buildSplash(s, root, art);
  // Made last, because it takes the results of the builders above. The banner and the overlay are
  // not handed to it.
  return s.create("GameUIManager").addComponentWith<GameUIManager>([&](GameUIManager& g) {
    g.splashScreen = &splash;
    g.mainScreen = main.anim;
    g.inGameScreen = &hud;
  });
}

}  // namespace app
