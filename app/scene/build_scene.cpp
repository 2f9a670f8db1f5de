/*
 * Builds the game's scene by hand: objects are created one after another, and each component gets
 * its references as pointers to things built earlier in the same function. The local helpers make
 * the settings panel, the toast bar and the notification records; the larger screens come from the
 * other scene builders. Data flows mostly downwards, from the settings widgets into the managers
 * and from the playfield's parts into the game manager and self-play, so the order of blocks
 * matters. Creation order also decides which interface element lies above which, and two loops
 * near the end correct it. A separate reset clears class-level state between two scenes in one
 * process.
 */
#include "app/scene/build_scene.hpp"

#include <map>
#include <memory>

#include "app/hooks_wiring.hpp"
#include "app/scene/gallery_scene.hpp"
#include "app/scene/kit_scene.hpp"
#include "app/scene/ads_scene.hpp"
#include "app/scene/scene_parts.hpp"
#include "app/scene/playfield_scene.hpp"
#include "app/scene/result_scene.hpp"
#include "app/scene/self_play.hpp"
#include "app/scene/shell_scene.hpp"
#include "audio/music_manager.hpp"
#include "audio/sound_manager.hpp"
#include "audio/spectrum_extend.hpp"
#include "data/data_manager.hpp"
#include "data/storage/www_helper.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/world_renderers.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/runtime/engine.hpp"
#include "data/util/colors.hpp"
#include "gameplay/camera_color.hpp"
#include "gameplay/game_manager.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/game_statistics.hpp"
#include "gameplay/quality_manager.hpp"
#include "services/analytics_manager.hpp"
#include "services/appsflyer_helper.hpp"
#include "services/facebook_helper.hpp"
#include "services/firebase_helper.hpp"
#include "services/gpgs_manager.hpp"
#include "services/referrer_helper.hpp"
#include "ui/text_effects.hpp"
#include "data/util/localization.hpp"
#include "ui/controls.hpp"
#include "ui/ui_hooks.hpp"
#include "ui/touch_panel_event_script.hpp"
#include "ui/ui_manager.hpp"
#include "ui/layout_group.hpp"
#include "gameplay/feedback_manager.hpp"
#include "ui/popup_mes.hpp"
#include "ui/ui_themes.hpp"
#include "ui/ui_widgets.hpp"
#include "ui/ui_toast.hpp"
#include "services/android/plugin_helper.hpp"
#include "services/local_notifier.hpp"
#include "services/notifi_helper.hpp"
#include "screens/game_ui_manager.hpp"
#include "screens/ui_in_game.hpp"
#include "screens/ui_load_game.hpp"
#include "screens/ui_main_screen.hpp"
#include "screens/popup_skin.hpp"
#include "screens/popup_weapon.hpp"
#include "screens/ui_gift.hpp"
#include "screens/popup_rating.hpp"
#include "screens/ui_game_over.hpp"

using namespace eng;

namespace app {

namespace {

// The panel's widgets that managers outside it need. buildSettings fills it and buildScene hands
// the pointers to the music, sound, quality and game service managers. It owns nothing. The
// vibration switch has no field here because its UIVibrate holds all it needs.
struct Settings {
  UIToggle* music = nullptr;
  // The bare Toggle, where music has the UIToggle around it: SoundManager's field takes the one
  // and MusicManager's the other.
  Toggle* soundToggle = nullptr;
  UISlider* latency = nullptr;
  UISlider* graphics = nullptr;
  Button* signIn = nullptr;
  eng::Text* signInCaption = nullptr;
  eng::Text* cloudStatus = nullptr;
};

// The settings: a gear that opens a panel of switches and sliders, each kept in the preferences
// under its object's name.
Settings buildSettings(Scene& s, Transform& root, const art::GameArt& art) {
  Settings out;
  auto& gear = uiChild(s, "SettingsButton", root, {0, 1}, {0, 1}, {90, -90}, {110, 110});
  slicedImage(gear, art, "ui/button", Color::rgba8(255, 150, 80));
  auto& gearLabel = label(s, "Label", gear.transform(), {0.5f, 0.5f}, {}, {110, 110}, 56, Color::white(), true);
  gearLabel.text = "≡";
  auto& gearButton = gear.addComponent<Button>();
  // A registered popup, so the back key closes it; its backdrop takes the taps around the panel.
  auto& popup = uiChild(s, "SettingsPopup", root, {0, 0}, {1, 1}, {}, {});
  // The popup's animation is the handle for opening and closing: the listeners at the end of this
  // function use its status, Show, Hide and hide-completed event.
  UIAnimation& popupAnim = popupBackdrop(popup);
  auto& panel = uiChild(s, "SettingsPanel", popup.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {860, 1200});
  slicedImage(panel, art, "ui/panel");
  label(s, "Title", panel.transform(), {0.5f, 1}, {0, -80}, {700, 100}, 64, Color::rgba8(120, 40, 40), true).text = "Settings";
  // The height of the next row, shared by both row lambdas, which lower it by 130 after each row.
  // The calls below therefore set the order on the panel: switches at -220, -350 and -480, sliders
  // at -610 and -740, and the cloud row at -870.
  float y = -220;
  // Carries each row's status text out of toggleRow, which returns just the toggle and its object.
  // The key is the object's name, and the lookups below must spell it the same way: operator[]
  // gives a null pointer for an unknown name instead of failing.
  std::map<std::string, UILocalizedText*> statusOf;
  // Builds the caption, switch and status text of one row, but not the component that gives the
  // switch its meaning. The caller adds that to the returned object, since vibration needs a
  // UIVibrate where the others need a UIToggle.
  auto toggleRow = [&](const char* name, const char* caption) -> std::pair<Toggle*, GameObject*> {
    label(s, "Caption", panel.transform(), {0, 1}, {260, y}, {380, 90}, 46, Color::rgba8(90, 60, 50)).text = caption;
    auto& t = uiChild(s, name, panel.transform(), {1, 1}, {1, 1}, {-200, y}, {250, 90});
    auto& toggle = t.addComponent<Toggle>();
    switchLook(s, t, toggle, art);
    auto& status = label(s, "Status", t.transform(), {0.5f, 0.5f}, {}, {110, 90}, 40, Color::white(), true);
    auto& localized = status.gameObject().addComponent<UILocalizedText>();
    statusOf[name] = &localized;
    y -= 130;
    return {&toggle, &t};
  };
  // Unlike toggleRow this also adds the wrapper, because both sliders use the same UISlider. The
  // range and step are set on the inner Slider before the wrapper receives it.
  auto sliderRow = [&](const char* name, const char* caption, float min, float max, bool whole) -> UISlider* {
    label(s, "Caption", panel.transform(), {0, 1}, {260, y}, {380, 90}, 46, Color::rgba8(90, 60, 50)).text = caption;
    auto& sl = uiChild(s, name, panel.transform(), {1, 1}, {1, 1}, {-200, y}, {300, 40});
    sl.addComponent<UIImage>().color = Color::rgba8(230, 200, 170);
    auto& fillGo = uiChild(s, "Fill", sl.transform(), {0, 0}, {1, 1}, {}, {});
    rectOf(fillGo).stretch();
    auto& fillImg = fillGo.addComponent<UIImage>();
    fillImg.color = Color::rgba8(255, 150, 80);
    // The fill lies over the slider's own image, so it must not take the touches meant for the
    // slider.
    fillImg.raycastTarget = false;
    auto& slider = sl.addComponent<Slider>();
    slider.minValue = min;
    slider.maxValue = max;
    slider.wholeNumbers = whole;
    slider.fillRect = &rectOf(fillGo);
    sliderHandle(s, slider, art);
    auto& value = label(s, "Value", sl.transform(), {0.5f, 0.5f}, {0, 50}, {300, 60}, 34, Color::rgba8(90, 60, 50));
    y -= 130;
    return &sl.addComponentWith<UISlider>([&](UISlider& u) {
      u.slider = &slider;
      u.valueText = &value;
    });
  };
  auto [music, musicGo] = toggleRow("MusicToggle", "Music");
  // The init-capture makes an ordinary variable of the structured binding, which a C++17 lambda
  // cannot capture directly. The two rows below do the same.
  out.music = &musicGo->addComponentWith<UIToggle>([&, music = music](UIToggle& u) {
    u.toggle = music;
    u.status = statusOf["MusicToggle"];
  });
  auto [sound, soundGo] = toggleRow("SoundToggle", "Sound");
  soundGo->addComponentWith<UIToggle>([&, sound = sound](UIToggle& u) {
    u.toggle = sound;
    u.status = statusOf["SoundToggle"];
  });
  out.soundToggle = sound;
  auto [vibrate, vibrateGo] = toggleRow("VibrateToggle", "Vibration");
  vibrateGo->addComponentWith<UIVibrate>([&, vibrate = vibrate](UIVibrate& u) {
    u.toggle = vibrate;
    u.status = statusOf["VibrateToggle"];
  });
  out.latency = sliderRow("LatencySlider", "Latency", 0, 0.5f, false);
  // Whole steps from 0 to 3 give four quality levels, while the latency above moves freely between
  // 0 and 0.5.
  out.graphics = sliderRow("GraphicSlider", "Graphics", 0, 3, true);
  // The game service: its button signs in (and back up) or out; its line says where things stand.
  label(s, "Caption", panel.transform(), {0, 1}, {260, y}, {380, 90}, 46, Color::rgba8(90, 60, 50)).text = "Cloud save";
  auto& signIn = uiChild(s, "SignInButton", panel.transform(), {1, 1}, {1, 1}, {-200, y}, {220, 90});
  auto& signInImg = slicedImage(signIn, art, "ui/button", Color::rgba8(80, 150, 230));
  out.signInCaption = &label(s, "Label", signIn.transform(), {0.5f, 0.5f}, {}, {220, 90}, 36, Color::white(), true);
  out.signIn = &signIn.addComponent<Button>();
  out.signIn->targetGraphic = &signInImg;
  // The cloud row is placed by hand and does not lower y, so this line sits at -870 - 85 = -955.
  // The panel is 1200 high and the close button's centre is 90 above its lower edge, at -1110,
  // which leaves room between them. Another row above would use up that gap, so the panel would
  // have to grow with it.
  out.cloudStatus = &label(s, "CloudStatus", panel.transform(), {0.5f, 1}, {0, y - 85}, {800, 60}, 28, Color::rgba8(120, 90, 80));
  // The status has a single line of height 60, so the text must not break into a second one.
  out.cloudStatus->wrap = false;
  auto& close = uiChild(s, "Close", panel.transform(), {0.5f, 0}, {0.5f, 0}, {0, 90}, {320, 110});
  slicedImage(close, art, "ui/button", Color::rgba8(255, 150, 80));
  label(s, "Label", close.transform(), {0.5f, 0.5f}, {}, {320, 110}, 48, Color::white(), true).text = "OK";
  auto& closeButton = close.addComponent<Button>();
  // Opened over a level in play it pauses it; closing resumes only that pause, however it closes.
  auto pausedHere = std::make_shared<bool>(false);
  // The listeners outlive this function, so they hold the animation through a Ref that they test
  // before use, and share the pause flag through a shared_ptr instead of a reference to a local.
  Ref<UIAnimation> anim(&popupAnim);
  gearButton.onClick.addListener([anim, pausedHere] {
    // Taps count only while the popup is fully hidden. Without this, a second tap would clear the
    // flag while the game is already in Pause, the flag would stay false, and closing the panel
    // would leave the level paused.
    if (!anim || anim->Status() != UIAnimStatus::IsHide) return;
    *pausedHere = false;
    if (GameStateManager::CurrentState() == GameState::Play) {
      // The flag is read back from the state after the call, so it becomes true only if the pause
      // really took effect.
      GameStateManager::Pause();
      *pausedHere = GameStateManager::CurrentState() == GameState::Pause;
    }
    anim->Show();
  });
  // This only starts the hiding. The level resumes in the hide-completed listener below, which
  // also serves the other ways of closing the popup.
  closeButton.onClick.addListener([anim] {
    if (anim) anim->Hide();
  });
  // Runs once the popup has finished hiding. A false flag means the panel was opened outside play,
  // or over a pause that was already there, and that pause stays as it is.
  popupAnim.m_HideCompletedEvent.addListener([pausedHere] {
    if (!*pausedHere) return;
    *pausedHere = false;
    // The state is checked again because something else may have left the pause while the panel
    // was open, and play must not be forced on whatever state followed.
    if (GameStateManager::CurrentState() == GameState::Pause) GameStateManager::Play();
  });
  popup.setActive(false);
  return out;
}

// The toast bar near the top: a message that slides in, an icon, a close button, and the overlay
// that blocks taps while something loads.
void buildToast(Scene& s, Transform& root, const art::GameArt& art) {
  // Created before the bar, so it is the earlier sibling and lies beneath the toast: it covers the
  // rest of the screen but not the message or its close button.
  auto& overlay = uiChild(s, "ToastOverlay", root, {0, 0}, {1, 1}, {}, {});
  overlay.addComponent<UIImage>().color = Color(0, 0, 0, 0.3f);
  // The bar rests where its anchors put it: the toast resets its position at start.
  auto& bar = uiChild(s, "Toast", root, {0.5f, 0.8f}, {0.5f, 0.8f}, {}, {980, 150});
  // Where the content slides in from. At the reference height of 1920 the bar rests at 0.8 * 1920
  // = 1536, so the marker is at 2236, which is 316 above the top edge and hides the 150 high bar
  // completely.
  auto& marker = uiChild(s, "StartPos", bar.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 700}, {10, 10});
  auto& contentGo = uiChild(s, "Content", bar.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {980, 150});
  slicedImage(contentGo, art, "ui/panel");
  auto& group = contentGo.addComponent<CanvasGroup>();
  auto& layout = contentGo.addComponent<HorizontalLayoutGroup>();
  // Icon, message and close button take 80 + 760 + 70 = 910, and two gaps of 20 make 950, which
  // fits the bar's 980. Widening one of them by more than 30 would push the row past the panel's
  // edges.
  layout.spacing = 20;
  auto& iconGo = uiChild(s, "Icon", contentGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {80, 80});
  auto& icon = iconGo.addComponent<UIImage>();
  icon.raycastTarget = false;
  auto& text = label(s, "Message", contentGo.transform(), {0.5f, 0.5f}, {}, {760, 140}, 44, Color::rgba8(110, 50, 40), true);
  auto& closeGo = uiChild(s, "Close", contentGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {70, 70});
  auto& closeImage = closeGo.addComponent<UIImage>();
  closeImage.sprite = art.sprite("ui/dot");
  closeImage.color = Color::rgba8(230, 120, 90);
  auto& cross = uiChild(s, "Cross", closeGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {40, 40}).addComponent<UIImage>();
  cross.sprite = art.sprite("ui/cross");
  // The cross lies over the round image that is the button's target, so it lets touches through to
  // it.
  cross.raycastTarget = false;
  auto& close = closeGo.addComponent<Button>();
  close.targetGraphic = &closeImage;
  bar.addComponentWith<UIToast>([&](UIToast& t) {
    t.mainTransform = &rectOf(bar);
    t.contentTransform = &rectOf(contentGo);
    t.contentStartPos = &rectOf(marker);
    t.contents = &group;
    t.horizontalLayoutGroup = &layout;
    t.closeButton = &close;
    t.message = &text;
    t.deActive = &overlay;
    t.iconImage = &icon;
    t.iconLoading = art.sprite("star");
    t.iconNotification = art.sprite("star");
    t.iconError = art.sprite("star");
    t.iconUnlock = art.sprite("coin");
    t.soundNotification = "sfx_notification";
    t.soundError = "sfx_error";
  });
}
}  // namespace

// buildScene does not call this, so a process that builds a second scene must do so in between. A
// component class that gains static state needs its line here, or the value carries over into the
// next scene.
void resetStatics() {
  resetHooks();
  GameStateManager::ResetStatics();
  GameStatistics::ResetStatics();
  DataManager::ResetStatics();
  DebugMode::ResetStatics();
  WeaponManager::ResetStatics();
  MusicManager::ResetStatics();
  SoundManager::ResetStatics();
  SpectrumExtend::ResetStatics();
  QualityManager::ResetStatics();
  UIManager::ResetStatics();
  UIToast::ResetStatics();
  FirebaseHelper::ResetStatics();
  AnalyticsManager::ResetStatics();
  AppsflyerHelper::ResetStatics();
  ReferrerHelper::ResetStatics();
  PopupMes::ResetStatics();
  GPGSManager::ResetStatics();
  NotifiHelper::ResetStatics();
  PluginHelper::ResetStatics();
  WWWHelper::ResetStatics();
  UIAccentColorManager::ResetStatics();
  UIBackgroundColor::ResetStatics();
  UIBackgroundSprite::ResetStatics();
  FeedbackManager::ResetStatics();
  // This ratio and the three statics at the end have no reset method of their own, so their
  // starting values are written out here and must follow any change to their defaults.
  LineRectScript::ratio = 0;
  UIPerfectToast::ResetStatics();
  CameraColor::ResetStatics();
  GameUIManager::ResetStatics();
  UIProcess::ResetStatics();
  UIScore::ResetStatics();
  UIHeart::ResetStatics();
  UILoadGame::ResetStatics();
  UIMainScreen::ResetStatics();
  PopupSkin::ResetStatics();
  PopupWeapon::ResetStatics();
  UIGift::ResetStatics();
  UIGameOver::ResetStatics();
  PopupRating::ResetStatics();
  resetAdsStatics();
  // Dropping these keeps the next scene from finding cocktails that belong to the previous one.
  CocktailManager::cocktailData = nullptr;
  CocktailManager::newUnlocked = nullptr;
  FruitManager::totalFruit = 0;
}

namespace {
// The desktop's notifier, and the records the game schedules on pause and quit.
void placeNotifications(Scene& s) {
  s.create("LocalNotifier").addComponent<LocalNotifier>();
  // Hours are on the 24-hour clock, so the evening record is for 20:30. The three reminders share
  // 12:00, so their time does not tell them apart and each needs its own id.
  s.create("NotifiHelper").addComponentWith<NotifiHelper>([](NotifiHelper& n) {
    auto at = [](NotifiId id, int hour, int minute, const char* title, const char* message) {
      NotiData d;
      d.id = id;
      d.hour = hour;
      d.minute = minute;
      d.title = title;
      d.message = message;
      return d;
    };
    n.notiList = {at(NotifiId::HappyTimeEvening, 20, 30, "🍹 Happy hour!", "Your blender is waiting for fresh fruit."),
                  at(NotifiId::RemiderOne, 12, 0, "🍉 Fresh fruit today", "New shapes are spinning. Slice them!"),
                  at(NotifiId::RemiderTwo, 12, 0, "🍋 Missed you!", "A free gift is ready in the kitchen."),
                  at(NotifiId::RemiderThree, 12, 0, "🍓 Still hungry?", "Come back and mix a perfect cocktail.")};
  });
  s.create("PickerHelper").addComponent<PickerHelper>();
}
}  // namespace

// Blocks can be moved only with their dependencies: the settings come before the managers that
// take their widgets, the playfield before GameManager and SelfPlay, the shell before the result
// screen, the galleries and the debug switch, and the ads before the final reordering.
void buildScene(Engine& engine, const SceneOptions& options) {
  Scene& s = engine.scene();
  // The hooks come before the first component, so none is created without them. resetStatics
  // clears them, which is why each scene wires them again.
  wireHooks();
  const art::GameArt& art = sharedArt();

  s.create("GameStateManager").addComponent<GameStateManager>();
  placeNotifications(s);
  // Remote values and the analytics sink, the hub, attribution and the install referrer.
  mobile_backend::setDocumentUrl(options.remoteConfigUrl);
  // The document's URL is set just before this, so the helper cannot start with an address left
  // from an earlier scene.
  s.create("FirebaseHelper").addComponent<FirebaseHelper>();
  s.create("AnalyticsManager").addComponent<AnalyticsManager>();
  s.create("AppsflyerHelper").addComponent<AppsflyerHelper>();
  s.create("Referrer").addComponent<ReferrerHelper>();
  // With an empty referrer no client is set here, and ReferrerHelper keeps whatever it uses by
  // default.
  if (!options.referrer.empty()) ReferrerHelper::SetClient(std::make_shared<LocalReferrerClient>(options.referrer));
  s.create("FacebookHelper").addComponent<FacebookHelper>();
  s.create("WWWHelper").addComponent<WWWHelper>();

  // Interface root and canvas.
  auto& canvasGo = createUI(s, "Canvas", nullptr);
  auto& canvas = canvasGo.addComponent<Canvas>();
  // Positions and sizes of the interface in this file are in units of this portrait resolution,
  // not in screen pixels.
  canvas.referenceResolution = {1080, 1920};
  Transform& root = canvasGo.transform();
  canvasGo.addComponent<UIManager>();
  s.create("LocalizedManager").addComponent<LocalizedManager>();
  // Built this early because the managers below take its widgets. As a result it starts out
  // beneath everything added to the canvas later, which the reordering further down puts right.
  Settings settings = buildSettings(s, root, art);
  s.create("GPGSManager").addComponentWith<GPGSManager>([&](GPGSManager& g) {
    g.status = settings.cloudStatus;
    g.signInButton = settings.signIn;
    g.signInButtonContent = settings.signInCaption;
  });

  // Audio: the music source with its beat detector, and the effects.
  auto& musicGo = s.create("MusicManager");
  // One source on one object serves both components: MusicManager plays through it and
  // SpectrumExtend analyses the same sound, so the beats it finds belong to the music being heard.
  auto& musicSource = musicGo.addComponent<AudioSource>();
  musicGo.addComponentWith<MusicManager>([&](MusicManager& m) {
    m.audioSourceReal = &musicSource;
    m.musicToggle = settings.music;
    m.latencySlider = settings.latency;
  });
  musicGo.addComponentWith<SpectrumExtend>([&](SpectrumExtend& sp) { sp.audioSource = &musicSource; });
  s.create("SoundManager").addComponentWith<SoundManager>([&](SoundManager& m) { m.soundToggle = settings.soundToggle; });
  s.create("QualityManager").addComponentWith<QualityManager>([&](QualityManager& q) { q.graphicSlider = settings.graphics; });

  Playfield pf = buildPlayfield(engine, art);
  // The playfield's colour theme follows the player's level; the shell sets it at start-up.
  s.create("CameraColor").addComponentWith<CameraColor>([&](CameraColor& c) {
    // Both targets are found by name and may be missing, in which case the field keeps its
    // default. Renaming either object elsewhere would therefore cut it off from the colour theme
    // without an error.
    if (GameObject* cam = s.find("Main Camera")) c.targetCamera = cam->getComponent<Camera>();
    if (GameObject* bg = s.find("Background")) c.targetSprite = bg->getComponent<SpriteRenderer>();
    c.colorStyle = std::make_shared<Colors>(Colors::LoadDefault());
  });

  // The playfield's touch surface: transparent, full screen, under the interface.
  auto& panel = uiChild(s, "TouchPanel", root, {0, 0}, {1, 1}, {}, {});
  // The image shows nothing, but the panel needs a graphic for touches to hit.
  panel.addComponent<UIImage>().color = Color::clear();
  panel.addComponent<TouchPanelEventScript>();

  // The shell: splash, main screen, HUD and the small views, over the playfield's touch surface.
  GameUIManager& shell = buildShell(s, root, art);
  shell.gameOverScreen = buildResultScreen(s, root, art).anim;
  buildGalleries(s, root, art, shell);
  // The coin counter closes the top row with room for five digits.
  auto& coinIcon = uiChild(s, "CoinIcon", root, {1, 1}, {1, 1}, {-275, -90}, {76, 76});
  auto& coinImage = coinIcon.addComponent<UIImage>();
  coinImage.sprite = art.sprite("coin");
  coinImage.raycastTarget = false;
  eng::Text& coins = label(s, "Coins", root, {1, 1}, {-130, -90}, {200, 80}, 54, Color::white(), true);
  coins.alignment = TextAnchor::MiddleLeft;
  coins.text = "0";
  auto& coinNumber = coins.gameObject().addComponent<UITextNumber>();
  coinNumber.uiText = &coins;

  // Coins fly to a point in the world behind the counter.
  auto& coinTarget = s.create("CoinTarget");
  // This is in world units while the counter is in canvas units, so nothing ties the two together:
  // moving the counter means adjusting this point by hand.
  coinTarget.transform().localPosition = {2.2f, 4.55f, 0};
  auto& coinFx = s.create("CoinParticles");
  auto& coinParticles = coinFx.addComponent<ParticleSystem>();
  coinParticles.sprite = art.sprite("coin");
  // Neither looping nor playing on awake, so no coins appear until a burst is started.
  coinParticles.main.loop = false;
  coinParticles.main.playOnAwake = false;
  coinParticles.main.startLifetime = MinMax<float>{1.6f};
  coinParticles.main.startSpeed = MinMax<float>{1.5f, 3.5f};
  coinParticles.main.startSize = MinMax<float>{0.32f};
  // In world space the coins share the coordinates of CoinTarget, towards which ParticleLockAt
  // draws them, and those in flight do not move along with the emitting object.
  coinParticles.main.simulationSpace = ParticleSystem::SimulationSpace::World;
  coinParticles.shape.shape = ParticleSystem::Shape::Circle;
  coinParticles.shape.radius = 0.2f;
  coinParticles.sortingOrder = 40;
  auto& lockAt = coinFx.addComponentWith<ParticleLockAt>([&](ParticleLockAt& p) {
    p.particle = &coinParticles;
    p.target = &coinTarget.transform();
  });
  s.create("CoinManager").addComponentWith<CoinManager>([&](CoinManager& c) {
    c.number = &coinNumber;
    c.particle = &lockAt;
  });

  // Floating texts over the playfield.
  auto& effects = uiChild(s, "TextEffects", root, {0, 0}, {1, 1}, {}, {});
  auto& effectText = uiChild(s, "EffectText", effects.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 90});
  auto& et = effectText.addComponent<eng::Text>();
  et.fontSize = 56;
  et.bold = true;
  auto& textEffects = effects.addComponentWith<UITextEffectManager>([&](UITextEffectManager& m) {
    m.text = &et;
    // The same size as the text's own fontSize above; change the two together.
    m.defaultFontSize = 56;
    // The camera is looked up at this moment, so it has to be in the scene already.
    m.worldCamera = Camera::main(s);
  });

  // Joins the playfield's parts with the floating texts. The pointers come from the Playfield
  // returned above, which is a local, so the parts are copied out of it here and no reference to
  // the struct itself is kept.
  s.create("GameManager").addComponentWith<GameManager>([&](GameManager& g) {
    g.fruitManager = pf.fruits;
    g.blenderManager = pf.blender;
    g.cocktailManager = pf.cocktails;
    g.weaponManager = pf.weapons;
    g.missPos = pf.missPos;
    g.textEffectManager = &textEffects;
    g.scoreColor = Color::rgba8(255, 255, 255);
    g.coinColor = Color::rgba8(255, 214, 64);
  });
  // The component is added in every run and the autoplay flag decides whether it acts. Its seed is
  // the one the simulated ad network gets, so a single option fixes both.
  s.create("SelfPlay").addComponentWith<SelfPlay>([&](SelfPlay& p) {
    p.autoplay = options.autoplay;
    p.missChance = options.missChance;
    p.seed = options.seed;
    p.fruits = pf.fruits;
    p.weapons = pf.weapons;
    // A missing marker gives a null pointer instead of a crash on the lookup's result, here and
    // for the start point.
    p.weaponEnd = s.find("WeaponEnd") ? &s.find("WeaponEnd")->transform() : nullptr;
    p.weaponStart = s.find("WeaponStart") ? &s.find("WeaponStart")->transform() : nullptr;
  });

  // The settings sit above the playfield's touch surface.
  for (const char* name : {"SettingsButton", "SettingsPopup", "SplashScreen"})
    if (Transform* t = root.find(name)) t->setAsLastSibling();

  // The debug panel: the switch, the log toggle, the send button and the log text.
  auto& debugGo = s.create("DebugMode");
  auto& logPanel = uiChild(s, "LogPanel", root, {0, 0}, {1, 0.3f}, {}, {});
  logPanel.addComponent<UIImage>().color = Color(0, 0, 0, 0.6f);
  eng::Text& logText = label(s, "LogText", logPanel.transform(), {0.5f, 0.5f}, {}, {1040, 540}, 28, Color::white());
  rectOf(logText.gameObject()).stretch();
  logText.alignment = TextAnchor::UpperLeft;
  // Starts hidden to match the log toggle, which is set to off below.
  logPanel.setActive(false);
  auto& debugToggleGo = uiChild(s, "DebugToggle", root, {0, 1}, {0, 1}, {80, -700}, {100, 100});
  debugToggleGo.addComponent<UIImage>().color = Color::rgba8(40, 160, 90);
  auto& debugToggle = debugToggleGo.addComponent<Toggle>();
  // The log toggle and the send button are children of the debug toggle, 120 and 240 units to its
  // right, so they move and disappear together with it.
  auto& logToggleGo = uiChild(s, "LogToggle", debugToggleGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 0}, {100, 100});
  logToggleGo.addComponent<UIImage>().color = Color::rgba8(60, 90, 200);
  auto& logToggle = logToggleGo.addComponent<Toggle>();
  // Switched off without a notification, so that setting the starting value does not run change
  // listeners.
  logToggle.setIsOnWithoutNotify(false);
  auto& sendGo = uiChild(s, "SendLog", debugToggleGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {240, 0}, {100, 100});
  sendGo.addComponent<UIImage>().color = Color::rgba8(200, 120, 40);
  auto& sendLog = sendGo.addComponent<Button>();
  buildFpsDisplay(s, debugToggleGo.transform());
  // Tapping the main screen's level label a few times turns the debug switch on.
  auto& hidden = UIMainScreen::instance()->levelLabel->gameObject().addComponent<Button>();
  debugGo.addComponentWith<DebugMode>([&](DebugMode& d) {
    d.buttonDebugModeButton = &hidden;
    d.sendDebugButton = &sendLog;
    d.debugModeToggle = &debugToggle;
    d.showLogPanelToggle = &logToggle;
    d.logPanel = &logPanel;
    d.textLog = &logText;
  });
  buildPopupRating(s, root, art);
  buildPopupMes(s, root, art);
  // Built after the two popups, so the toast and its overlay come later among the root's children
  // and can cover them.
  buildToast(s, root, art);
  // Creates the CoinVideoOffer object that the loop below looks up by name. Called after the loop,
  // it would leave the offer's button above the screens and their dimmed backgrounds.
  buildAds(s, root, art, options);
  // The top row (settings, coin offer, coins) lies under the screens, so the dim of every popup
  // and of the pause covers it as it covers the rest, and the splash covers it while the game starts.
  if (Transform* first = root.find("MainScreen"))
    for (const char* name : {"SettingsButton", "CoinVideoOffer", "CoinIcon", "Coins"})
      if (Transform* t = root.find(name)) t->setSiblingIndex(first->siblingIndex());
}

}  // namespace app
