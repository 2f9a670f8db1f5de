// The message bar: line breaks, slide in and out in game time, cross-fades, messages during the
// slide-out, the Loading overlay that takes touches, icons and sounds; and the judgement toast.
#include "tests/ui/ui_scene.hpp"

using namespace eng;
using S = UIAnimStatus;

namespace {

using eng::Text;

// The images are all alike, but each call makes a new sprite, and the tests tell icons apart by
// comparing the sprite pointers.
std::shared_ptr<Sprite> sprite(const char* name) {
  return Sprite::fromImage(name, Image::filled(4, 4, {255, 255, 255, 255}));
}

// Builds a whole message bar by hand: a fixed bar, a content row that slides inside it, a button
// behind and an overlay on top. The tests drive it through the static UIToast calls and read the
// parts through these pointers, which belong to the scene.
struct Toasts : uitest::UiScene {
  UIToast* toast = nullptr;
  RectTransform* content = nullptr;
  CanvasGroup* group = nullptr;
  Text* text = nullptr;
  UIImage* icon = nullptr;
  GameObject* overlay = nullptr;
  Button* close = nullptr;
  int behindClicks = 0;

  void SetUp() override {
    UiScene::SetUp();
    // A full-screen button under the bar stands for the rest of the interface.
    auto& behind = createUI(scene(), "Behind", &ui());
    rectOf(behind).stretch();
    behind.addComponent<UIImage>();
    behind.addComponent<Button>().onClick.addListener([this] { ++behindClicks; });

    auto& bar = createUI(scene(), "Toast", &ui());
    rectOf(bar).anchoredPosition = {0, 500};
    rectOf(bar).sizeDelta = {1000, 160};
    auto& marker = createUI(scene(), "StartPos", &bar.transform());
    // The slide starts from this marker, so the content's y runs from 300 down to 0 on the way in
    // and back up on the way out.
    rectOf(marker).anchoredPosition = {0, 300};
    auto& contentGo = createUI(scene(), "Content", &bar.transform());
    content = &rectOf(contentGo);
    content->sizeDelta = {1000, 160};
    group = &contentGo.addComponent<CanvasGroup>();
    auto& layout = contentGo.addComponent<HorizontalLayoutGroup>();
    layout.spacing = 20;
    auto& iconGo = createUI(scene(), "Icon", &contentGo.transform());
    rectOf(iconGo).sizeDelta = {80, 80};
    icon = &iconGo.addComponent<UIImage>();
    auto& textGo = createUI(scene(), "Message", &contentGo.transform());
    rectOf(textGo).sizeDelta = {800, 160};
    text = &textGo.addComponent<Text>();
    auto& closeGo = createUI(scene(), "Close", &contentGo.transform());
    rectOf(closeGo).sizeDelta = {60, 60};
    closeGo.addComponent<UIImage>();
    close = &closeGo.addComponent<Button>();
    // Created after Behind, the overlay lies over it and its image catches the touches while it is
    // active. It is left active here, so the toast itself must switch it off by the first frame,
    // or the first tap of the Loading test would not get through.
    overlay = &createUI(scene(), "Overlay", &ui());
    rectOf(*overlay).stretch();
    overlay->addComponent<UIImage>().color = Color(0, 0, 0, 0.3f);

    toast = &bar.addComponentWith<UIToast>([&](UIToast& t) {
      t.mainTransform = &rectOf(bar);
      t.contentTransform = content;
      t.contentStartPos = &rectOf(marker);
      t.contents = group;
      t.horizontalLayoutGroup = &layout;
      t.closeButton = close;
      t.message = text;
      t.deActive = overlay;
      t.iconImage = icon;
      t.iconLoading = sprite("loading");
      t.iconNotification = sprite("notice");
      t.iconError = sprite("error");
      t.iconUnlock = sprite("unlock");
      t.soundNotification = "sfx_notice";
      t.soundError = "sfx_error";
      t.soundUnlock = "sfx_unlock";
    });
    // One frame lets the new components start before a test calls them.
    frames(1);
  }
  void tapMiddle() {
    // The frames let the tap reach a button before the caller reads behindClicks.
    h->tapWindow({270, 700});
    frames(2);
  }
};

// Only text longer than the limit is split: the second case has exactly 36 characters and stays
// whole. One pattern is chosen and applied throughout, the space giving way to the line break. In
// the third case "... " wins over "! ", so "gift! is" stays together; in the fourth "...! " wins
// over "... ", so "Yes... and" does.
TEST(ToastLines, LongMessagesBreakAtTheFirstSentenceEndPatternTheyHold) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Someone send you a gift! Check it right now!", "Someone send you a gift!\nCheck it right now!"},
      {"This message is exactly 36 chars. Ok", "This message is exactly 36 chars. Ok"},
      {"Wait... the gift! is here... open it now please", "Wait...\nthe gift! is here...\nopen it now please"},
      {"Really...! Yes... and more words to make it long", "Really...!\nYes... and more words to make it long"},
      {"What!? You won a new weapon in the gift box now", "What!?\nYou won a new weapon in the gift box now"},
      {"One sentence without any break that is long", "One sentence without any break that is long"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UIToast::SplitLines(c.in, 36), c.out) << c.in;
}

TEST_F(Toasts, ANoticeSlidesInStaysItsTimeAndSlidesOut) {
  UIToast::ShowNotice("Hello there");
  EXPECT_EQ(UIToast::Status, S::IsAnimationShow);
  EXPECT_TRUE(content->gameObject().activeSelf());
  // No frame has run since the call, so the start position, icon, sound and status must all be set
  // inside ShowNotice.
  EXPECT_EQ(content->anchoredPosition, (Vec2{0, 300}));
  EXPECT_EQ(icon->sprite, toast->iconNotification);
  EXPECT_EQ(sounds, std::vector<std::string>{"sfx_notice"});
  EXPECT_FALSE(overlay->activeSelf());
  // The two waits bracket the end of the slide-in: still moving at 0.15 s, in place at 0.2 s.
  seconds(0.15f);
  EXPECT_EQ(UIToast::Status, S::IsAnimationShow);
  seconds(0.05f);
  EXPECT_EQ(UIToast::Status, S::IsShow);
  EXPECT_EQ(content->anchoredPosition, (Vec2{0, 0}));
  EXPECT_EQ(text->text, "Hello there");
  EXPECT_TRUE(text->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // Icon, message and close button stand in one centred row, the message as wide as its text.
  frames(1);
  float w = rectOf(*text)->sizeDelta.x;
  EXPECT_GT(w, 50);
  EXPECT_LT(w, 800);
  // Anchored positions are centres, so 40 less gives the icon's left edge, which lies half the
  // row's width left of 0. With a text width of 200 the row is 380 wide, the icon's edge is at
  // -190 and its centre at -150, and the text's centre is at -150 + 40 + 20 + 100 = 10.
  EXPECT_FLOAT_EQ(rectOf(*icon)->anchoredPosition.x - 40, -(80 + 20 + w + 20 + 60) / 2);
  EXPECT_FLOAT_EQ(rectOf(*text)->anchoredPosition.x, rectOf(*icon)->anchoredPosition.x + 40 + 20 + w / 2);

  seconds(2.85f);  // 3.05 s after the call: the countdown is over and the bar is leaving
  EXPECT_EQ(UIToast::Status, S::IsShow) << "the status stays IsShow while the bar slides out";
  EXPECT_GT(content->anchoredPosition.y, 0);
  EXPECT_LT(content->anchoredPosition.y, 300);
  // This makes 3.2 s since the call: 3 s of countdown, which includes the slide-in, and then the
  // slide-out. Only now does the status change and the content go inactive.
  seconds(0.15f);
  EXPECT_EQ(UIToast::Status, S::IsHide);
  EXPECT_FALSE(content->gameObject().activeSelf());
}

TEST_F(Toasts, AMessageWiderThanTheBarWrapsInsideIt) {
  UIToast::ShowError("Could not resolve all Firebase dependencies: UnavailableMissing and then some more words");
  // The wait covers the slide-in, and the extra frame gives the layout time to settle on the final
  // width.
  seconds(0.25f);
  frames(1);
  // The row keeps to the bar's 1000: icon 80, close 60, two gaps of 20; the message takes the rest.
  EXPECT_FLOAT_EQ(rectOf(*text)->sizeDelta.x, 1000 - 80 - 60 - 40);
  // Half the icon's width to the left and half the button's to the right give the outer edges, so
  // the row spans exactly -500 to 500.
  EXPECT_FLOAT_EQ(rectOf(*icon)->anchoredPosition.x - 40, -500);
  EXPECT_FLOAT_EQ(rectOf(*close)->anchoredPosition.x + 30, 500);
}

TEST_F(Toasts, AnErrorOverANoticeCrossFadesAndRestartsTheCountdown) {
  UIToast::ShowNotice("Hello there");
  seconds(1);
  // Drops the notice's sound, so that the list compared below holds the error's alone.
  sounds.clear();
  UIToast::ShowError("Oops");
  EXPECT_EQ(icon->sprite, toast->iconError) << "icon and sound switch at once";
  EXPECT_EQ(sounds, std::vector<std::string>{"sfx_error"});
  EXPECT_EQ(text->text, "Hello there");
  // The old text stays while the group fades out, is swapped near the bottom of the fade and comes
  // back with it: "Hello there" at 0.1 s, "Oops" by 0.2 s and full alpha by 0.35 s.
  seconds(0.1f);
  EXPECT_LT(group->alpha, 0.6f);
  EXPECT_EQ(text->text, "Hello there");
  seconds(0.1f);
  EXPECT_EQ(text->text, "Oops");
  seconds(0.15f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(UIToast::Status, S::IsShow);
  // An error stays 5 s. The notice was already 1 s old, so its own 3 s would have ended 2 s after
  // the error; the bar still standing here proves that the old countdown was dropped.
  seconds(4.6f);  // 4.95 s after the error
  EXPECT_EQ(content->anchoredPosition, (Vec2{0, 0}));
  seconds(0.3f);
  EXPECT_EQ(UIToast::Status, S::IsHide);
}

TEST_F(Toasts, AMessageDuringTheSlideOutSlidesInAfresh) {
  UIToast::ShowNotice("First");
  seconds(0.5f);
  UIToast::Hide();
  frames(3);
  ASSERT_GT(content->anchoredPosition.y, 0) << "leaving";
  UIToast::ShowNotice("Second");
  EXPECT_EQ(UIToast::Status, S::IsAnimationShow);
  // The new message starts from the marker again and not from where the leaving bar happened to
  // be.
  EXPECT_EQ(content->anchoredPosition, (Vec2{0, 300}));
  seconds(0.3f);
  EXPECT_EQ(UIToast::Status, S::IsShow);
  // The end of the interrupted slide-out would have switched the content off by now, had it been
  // left running.
  EXPECT_TRUE(content->gameObject().activeSelf());
  EXPECT_EQ(text->text, "Second");
  // 2.8 s into the second message, and at least 3.3 s after the first, whose countdown would be
  // over. The second has 0.2 s left.
  seconds(2.5f);
  EXPECT_EQ(content->anchoredPosition, (Vec2{0, 0})) << "the new countdown runs in full";
}

TEST_F(Toasts, ALoadingToastTakesTouchesAndOnlyItsCloseButtonEndsIt) {
  // A control tap: with no toast up, the button behind must get it, or the unchanged count further
  // down would prove nothing.
  tapMiddle();
  EXPECT_EQ(behindClicks, 1);
  UIToast::ShowLoading("Loading...", 30);
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_EQ(icon->sprite, toast->iconLoading);
  EXPECT_TRUE(sounds.empty()) << "Loading has no sound";
  seconds(0.3f);
  tapMiddle();
  EXPECT_EQ(behindClicks, 1);
  // Close has no effect on a Loading toast. IsShow alone would not tell, as it also lasts through
  // a slide-out, but after 0.5 s any slide-out would have ended in IsHide.
  toast->Close();
  seconds(0.5f);
  EXPECT_EQ(UIToast::Status, S::IsShow);
  close->press();
  seconds(0.3f);
  EXPECT_EQ(UIToast::Status, S::IsHide);
  EXPECT_FALSE(overlay->activeSelf());
  // The count goes from 1 to 2 and not to 3: the tap made under the overlay was swallowed, not
  // kept for later.
  tapMiddle();
  EXPECT_EQ(behindClicks, 2);
}

TEST_F(Toasts, EdgeMessages) {
  UIToast::Hide();
  frames(2);
  EXPECT_EQ(UIToast::Status, S::IsHide) << "a hide with nothing up does nothing";

  UIToast::ShowNotice("");
  seconds(0.3f);
  EXPECT_EQ(UIToast::Status, S::IsShow);
  EXPECT_FLOAT_EQ(group->alpha, 0) << "an empty message shows an empty bar";
  // Even an empty message runs its full countdown: 3.3 s after the call the bar has gone.
  seconds(3);
  EXPECT_EQ(UIToast::Status, S::IsHide);

  sounds.clear();
  auto badge = sprite("badge");
  // The last argument moves the icon vertically, here to y = 12. With no icon given, the next call
  // falls back to the unlock icon and its sound.
  UIToast::ShowUnlock("New knife", badge, 12);
  EXPECT_EQ(icon->sprite, badge);
  EXPECT_FLOAT_EQ(rectOf(*icon)->anchoredPosition.y, 12);
  EXPECT_TRUE(sounds.empty()) << "a given icon plays no unlock sound";
  UIToast::ShowUnlock("New knife");
  EXPECT_EQ(icon->sprite, toast->iconUnlock);
  EXPECT_EQ(sounds, std::vector<std::string>{"sfx_unlock"});
}

TEST_F(Toasts, AShownToastWaitsWhileTheTimeScaleIsZero) {
  UIToast::ShowNotice("Paused");
  seconds(0.3f);
  Time::timeScale = 0;
  // The test's clock goes on for 5 s, but at time scale 0 none of it counts towards the countdown.
  seconds(5);
  EXPECT_EQ(UIToast::Status, S::IsShow);
  EXPECT_EQ(content->anchoredPosition, (Vec2{0, 0}));
  Time::timeScale = 1;
  // Only scaled time adds up: 0.3 + 2.6 = 2.9 s is still within the 3 s, and 0.3 s more covers the
  // rest and the slide-out.
  seconds(2.6f);
  EXPECT_EQ(UIToast::Status, S::IsShow);
  seconds(0.3f);
  EXPECT_EQ(UIToast::Status, S::IsHide);
}

TEST_F(Toasts, TheDeveloperSamplesCycle) {
  std::vector<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    toast->Test();
    // Long enough for a cross-fade to swap the text, which happens by 0.2 s; read earlier, it
    // would still be the previous sample.
    seconds(0.4f);
    seen.push_back(text->text);
  }
  // The fourth sample is the empty message, and the eighth call is back at the first, which fits a
  // cycle of seven.
  EXPECT_EQ(seen[3], "");
  EXPECT_EQ(seen[7], seen[0]);
  for (auto& s : seen) EXPECT_LT(s.size(), 36u);
}

TEST(ToastMissing, StaticCallsWithoutABarWarn) {
  // There is no fixture here to build a bar, and the reset clears an instance that an earlier test
  // may have left. Each of the two static calls then logs one warning, matched with both its
  // spaces.
  uitest::resetAll();
  LogCapture logs;
  UIToast::ShowNotice("x");
  UIToast::Hide();
  EXPECT_EQ(logs.count("[UIToast]  instance NULL"), 2);
}

struct Perfect : uitest::UiScene {
  UIPerfectToast* perfect = nullptr;
  Text* text = nullptr;
  // Every test calls this first, as perfect and text are null until then. The type is set while
  // the component is being added, and the frame lets it start. The green is the scene colour, and
  // the text is there to be seen cleared.
  void make(UIAnimType type) {
    auto& go = createUI(scene(), "Perfect", &ui());
    rectOf(go).anchoredPosition = {0, 200};
    text = &go.addComponent<Text>();
    text->color = Color::rgba8(0, 200, 0);
    text->text = "scene text";
    perfect = &go.addComponentWith<UIPerfectToast>([&](UIPerfectToast& p) {
      p.type = type;
      p.textMes = text;
      p.textMesRectTransform = &rectOf(go);
    });
    frames(1);
  }
};

TEST_F(Perfect, AWaitingShowRefusesInterruptionsUntilItHasLeft) {
  make(UIAnimType::Zoom);
  EXPECT_EQ(text->text, "");
  EXPECT_FLOAT_EQ(perfect->beginTranY, 200);
  auto* rt = rectOf(*text);
  perfect->Show("PERFECT", 1.5f, true, Color::clear());
  EXPECT_EQ(text->color.r, Color::rgba8(0, 200, 0).r) << "the all-zero colour is the scene colour";
  EXPECT_FLOAT_EQ(rt->localPosition.z, -500);
  seconds(0.5f);
  // The running show was started with the waiting flag, and that is what refuses this call; its
  // own flag of false does not help it.
  perfect->Show("GREAT", 1.5f, false, Color::white());
  EXPECT_EQ(text->text, "PERFECT");
  // A 1.5 s show lasts 1.875 s in all: 1.5 s up to the end of the hold and 0.375 s to leave. The
  // checks stand 0.05 s before and after that end. Over this time z goes from -500 to 500.
  seconds(1.875f - 0.5f - 0.05f);
  EXPECT_TRUE(UIPerfectToast::isAnimation);
  seconds(0.1f);
  EXPECT_FALSE(UIPerfectToast::isAnimation);
  EXPECT_FLOAT_EQ(rt->localPosition.z, 500);
  perfect->Show("GREAT", 1.5f, false, Color::white());
  EXPECT_FLOAT_EQ(rt->localPosition.z, -500) << "a fresh start after the last one left";
}

TEST_F(Perfect, AShowWithoutWaitingRestartsFromTheRestartValues) {
  make(UIAnimType::Scale);
  auto* rt = rectOf(*text);
  perfect->Show("COOL", 1.0f, false, Color::clear());
  EXPECT_EQ(rt->localScale, UIPerfectToast::scaleMax);
  seconds(0.4f);
  perfect->Show("NICE", 1.0f, false, Color::clear());
  // An interrupting show starts from scaleRe instead of the scaleMax of a first show, and with
  // alpha 0.
  EXPECT_EQ(rt->localScale, UIPerfectToast::scaleRe);
  EXPECT_EQ(text->text, "NICE");
  EXPECT_FLOAT_EQ(text->color.a, 0);
  // Pop-in takes a quarter of the duration, 0.375 s of 1.5 s, so here 0.25 s. At 0.3 s the text
  // holds its peak of 0.95 and has not begun to rise.
  seconds(0.3f);
  EXPECT_NEAR(text->color.a, 0.95f, 1e-3);
  EXPECT_EQ(rt->anchoredPosition.y, 0) << "the old chain's rise does not cut into the new show";
  // 1.3 s into the show, past its end at 1.25 s: the rise has reached 100 and the text has faded
  // out.
  seconds(1.0f);
  EXPECT_FALSE(UIPerfectToast::isAnimation);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 100);
  EXPECT_FLOAT_EQ(text->color.a, 0);
}

// A restart in the pop-in finishes the old chain whole: finishing the pop-in starts the hold and
// fade, which must finish too, or the old fade cuts the new text short.
class PerfectRestart : public Perfect, public ::testing::WithParamInterface<UIAnimType> {};

TEST_P(PerfectRestart, DuringThePopInLeavesNothingOfTheOldShow) {
  make(GetParam());
  auto* rt = rectOf(*text);
  const bool scale = GetParam() == UIAnimType::Scale;
  // Scale peaks at an alpha of 0.95, Zoom at 1.
  const float peak = scale ? 0.95f : 1.f;
  perfect->Show("GOOD", 1.5f, false, Color::clear());
  seconds(0.2f);  // in the pop-in, which takes 0.375 s
  perfect->Show("GREAT", 1.5f, false, Color::clear());
  seconds(0.4f);
  EXPECT_NEAR(text->color.a, peak, 1e-3) << "popped in";
  // The old show's hold would have ended 1.5 s after its start, which is 1.3 s into the new one.
  // At 1.45 s a surviving old fade would therefore already show in the alpha.
  seconds(1.05f);  // 1.45 s into the new show: its hold lasts until 1.5 s
  EXPECT_NEAR(text->color.a, peak, 1e-3) << "no fade of the old show";
  if (scale)
    EXPECT_EQ(rt->localScale, UIPerfectToast::scaleMin);
  else
    EXPECT_NEAR(rt->localPosition.z, 0, 1e-3);
  EXPECT_TRUE(UIPerfectToast::isAnimation);
  seconds(0.45f);
  EXPECT_FALSE(UIPerfectToast::isAnimation) << "left after 1.875 s";
  EXPECT_FLOAT_EQ(text->color.a, 0);
  EXPECT_EQ(text->text, "GREAT");
}

// The names must differ within the suite. The lambda knows only two, so a third type added to the
// values would also be called Zoom and clash.
INSTANTIATE_TEST_SUITE_P(Animations, PerfectRestart, ::testing::Values(UIAnimType::Scale, UIAnimType::Zoom),
                         [](const auto& info) { return info.param == UIAnimType::Scale ? "Scale" : "Zoom"; });

}  // namespace
