// Show and hide of views: statuses and timings in real time, slide edges, the drop rule, waiting
// requests, the cascade, the one-shot hide callback, views without motion, and a captured frame
// in the middle of a slide.
#include <filesystem>

#include "engine/render/image.hpp"
#include "tests/ui/ui_scene.hpp"

using namespace eng;
using uitest::framesFor;
using Nav = UIAnimation::NavigationType;
using Pos = UIAnimation::MovePosition;
using T = UIAnimation::Type;
using S = UIAnimStatus;

namespace {

using eng::Text;

struct MotionCase {
  T in, out;
  float timeScale;
};

class Motion : public uitest::UiScene, public ::testing::WithParamInterface<MotionCase> {};

// The duration is bracketed rather than hit exactly: statuses are read two frames before the
// nominal end and one frame after it. For a time of 0.25 s, 15 frames at 60 a second, the checks
// would fall after frames 13 and 16.
TEST_P(Motion, StatusFollowsTheMotionInRealTimeWhateverTheTimeScale) {
  const MotionCase c = GetParam();
  UIAnimation& v = view("Panel", c.in, c.out);
  v.startPos = Pos::LeftScreenEdge;
  v.endPos = Pos::RightScreenEdge;
  frames(1);
  ASSERT_FALSE(v.gameObject().activeSelf()) << "hidden at its first frame";
  // The scale is global; the fixture sets it back to 1 before and after each test, so a paused
  // case does not carry over into the next one.
  Time::timeScale = c.timeScale;

  std::vector<S> changes;
  v.OnStatusChanged.add([&](S s) { changes.push_back(s); });
  int started = 0, shown = 0, hidden = 0, startEvents = 0;
  v.m_StartEvent.addListener([&] { ++startEvents; });
  // The third callback is kept by the view and runs at the end of a later hide, which is why the
  // plain Hide() below still raises hidden to 1. The first two belong to this show.
  v.Show([&] { ++started; }, [&] { ++shown; }, [&] { ++hidden; }, true);
  EXPECT_EQ(v.Status(), S::IsAnimationShow) << "the request's first step runs inside the call";
  EXPECT_TRUE(v.IsAnimation());
  EXPECT_TRUE(v.gameObject().activeSelf());

  frames(framesFor(v.timeAnimationIn) - 2);
  EXPECT_EQ(v.Status(), S::IsAnimationShow);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(startEvents, 1);
  EXPECT_EQ(shown, 0);
  frames(3);
  EXPECT_EQ(v.Status(), S::IsShow);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(v.GetRectTransform()->anchoredPosition, (Vec2{0, 0}));
  if (auto* g = v.getComponent<CanvasGroup>()) {
    EXPECT_FLOAT_EQ(g->alpha, 1);
  }

  v.Hide();
  EXPECT_EQ(v.Status(), S::IsAnimationHide);
  frames(framesFor(v.timeAnimationOut) - 2);
  EXPECT_EQ(v.Status(), S::IsAnimationHide);
  EXPECT_TRUE(v.gameObject().activeSelf());
  frames(3);
  EXPECT_EQ(v.Status(), S::IsHide);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(v.gameObject().activeSelf()) << "hideAtEnd";
  EXPECT_EQ(changes, (std::vector<S>{S::IsAnimationShow, S::IsShow, S::IsAnimationHide, S::IsHide}));
}

std::string motionName(const ::testing::TestParamInfo<MotionCase>& info) {
  return std::string(info.param.in == T::SlideIn ? "Slide" : "Fade") +
         (info.param.timeScale == 0 ? "Paused" : "Running");
}
INSTANTIATE_TEST_SUITE_P(SlidesAndFades, Motion,
                         ::testing::Values(MotionCase{T::SlideIn, T::SlideOut, 1},
                                           MotionCase{T::SlideIn, T::SlideOut, 0},
                                           MotionCase{T::FadeIn, T::FadeOut, 1}, MotionCase{T::FadeIn, T::FadeOut, 0}),
                         motionName);

using Views = uitest::UiScene;

// With playback on, a show starts from endPos, even when the view has not left that way before.
// Passing false makes it start from startPos.
TEST_F(Views, SlidesEnterBackTheWayTheyLeftUnlessPlaybackIsOff) {
  UIAnimation& v = view("Screen", T::SlideIn, T::SlideOut);
  v.startPos = Pos::LeftScreenEdge;
  v.endPos = Pos::RightScreenEdge;
  frames(1);
  // Half the canvas (540) plus half the view (200).
  v.Show();
  EXPECT_EQ(v.GetRectTransform()->anchoredPosition, (Vec2{740, 0}));
  seconds(0.3f);
  v.Hide();
  seconds(0.3f);
  EXPECT_EQ(v.GetRectTransform()->anchoredPosition, (Vec2{740, 0})) << "a plain hide leaves to endPos";
  v.Show(nullptr, nullptr, false);
  EXPECT_EQ(v.GetRectTransform()->anchoredPosition, (Vec2{-740, 0}));
}

// Positions are for the view's pivot. A centred 400x300 view clears the top at 960 + 150 = 1110
// and the right side at 540 + 200 = 740.
TEST_F(Views, EdgePositionsPutTheViewJustOutsideTheRootCanvas) {
  auto& holder = createUI(scene(), "Holder", &ui());
  // The offset tells the parent's position apart from the view's own, and shows that the edge
  // results come out without the holder's 30 and 40 in them.
  rectOf(holder).anchoredPosition = {30, 40};
  UIAnimation& centred = view("Centred", T::SlideIn, T::SlideOut, Nav::None, &holder.transform());
  UIAnimation& corner = view("Corner", T::SlideIn, T::SlideOut, Nav::None, &holder.transform());
  // With the pivot at the top left the view hangs its full height below it, so clearing the top
  // takes 960 + 300 = 1260, while on the right the pivot itself sits on the edge at 540.
  corner.GetRectTransform()->pivot = {0, 1};
  struct Case {
    UIAnimation* v;
    Pos pos;
    Vec2 want;
  } cases[] = {
      {&centred, Pos::ParentPosition, {30, 40}}, {&centred, Pos::LocalPosition, {0, 0}},
      {&centred, Pos::TopScreenEdge, {0, 1110}}, {&centred, Pos::RightScreenEdge, {740, 0}},
      {&centred, Pos::BottomScreenEdge, {0, -1110}}, {&centred, Pos::LeftScreenEdge, {-740, 0}},
      {&corner, Pos::TopScreenEdge, {0, 1260}},   {&corner, Pos::RightScreenEdge, {540, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.v->GetPosition(c.pos), c.want) << c.v->gameObject().name << " " << static_cast<int>(c.pos);
  EXPECT_EQ(UIManager::GetPosition(*corner.GetRectTransform(), UIManager::Position::BottomScreenEdge),
            (Vec2{0, -1260}));
}

struct DropCase {
  Nav first, second;
  bool secondDropped;
};
class Drop : public uitest::UiScene, public ::testing::WithParamInterface<DropCase> {};

// A show is refused while another view with the same navigation is still animating in. None does
// not count as a kind, so two such views come in together, as do a popup and a screen.
TEST_P(Drop, AShowIsDroppedWhileAnotherOfItsKindSlidesIn) {
  const DropCase c = GetParam();
  UIAnimation& a = view("A", T::SlideIn, T::SlideOut, c.first);
  UIAnimation& b = view("B", T::SlideIn, T::SlideOut, c.second);
  frames(1);
  a.Show();
  b.Show();
  seconds(0.5f);
  EXPECT_EQ(a.Status(), S::IsShow);
  EXPECT_EQ(b.Status(), c.secondDropped ? S::IsHide : S::IsShow);
  EXPECT_EQ(b.gameObject().activeSelf(), !c.secondDropped);
  b.Show();  // not queued: asked again once the other has settled, it comes in
  seconds(0.5f);
  EXPECT_EQ(b.Status(), S::IsShow);
}

// The enum value indexes the array, so its order must match NavigationType; a reordered enum would
// mislabel the cases without failing them.
std::string dropName(const ::testing::TestParamInfo<DropCase>& info) {
  const char* names[] = {"None", "Screen", "Menu", "Popup", "Toast"};
  return std::string(names[static_cast<int>(info.param.first)]) + "Then" + names[static_cast<int>(info.param.second)];
}
INSTANTIATE_TEST_SUITE_P(Kinds, Drop,
                         ::testing::Values(DropCase{Nav::Screen, Nav::Screen, true},
                                           DropCase{Nav::Popup, Nav::Popup, true},
                                           DropCase{Nav::Popup, Nav::Screen, false},
                                           DropCase{Nav::Screen, Nav::Popup, false},
                                           DropCase{Nav::None, Nav::None, false}),
                         dropName);

TEST_F(Views, AShowDuringTheSlideOutWaitsForItThenComesBackIn) {
  UIAnimation& v = view("Screen", T::SlideIn, T::SlideOut, Nav::Screen);
  frames(1);
  v.Show();
  seconds(0.3f);
  int hideEvents = 0, shown = 0;
  v.m_HideCompletedEvent.addListener([&] { ++hideEvents; });
  std::vector<S> changes;
  v.OnStatusChanged.add([&](S s) { changes.push_back(s); });
  v.Hide();
  frames(2);
  v.Show(nullptr, [&] { ++shown; });
  bool sawInactive = false;
  for (int i = 0; i < 60 && v.Status() != S::IsShow; ++i) {
    frames(1);
    // The hidden state has to be visible between two frames to be caught here; a hide and a show
    // within one frame would leave the flag false.
    if (v.Status() == S::IsHide) sawInactive = !v.gameObject().activeSelf();
  }
  EXPECT_TRUE(sawInactive) << "it left completely, deactivated at the end of its hide";
  EXPECT_EQ(hideEvents, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(changes, (std::vector<S>{S::IsAnimationHide, S::IsHide, S::IsAnimationShow, S::IsShow}));
}

// A show on a shown view still stores its hide callback, replacing the earlier one, although
// nothing else happens. The replacement then runs at the first hide and is gone by the second.
TEST_F(Views, RequestsOnASettledViewDoNothingButTheHideCallbackIsReplacedAndRunsOnce) {
  UIAnimation& v = view("Popup", T::FadeIn, T::FadeOut, Nav::Popup);
  UIAnimation& visible = view("Visible", T::FadeIn, T::FadeOut);
  visible.hideAtStart = false;
  frames(1);
  int firstHide = 0, secondHide = 0, lateCallbacks = 0;
  v.Show(nullptr, nullptr, [&] { ++firstHide; }, true);
  seconds(0.4f);
  v.Show([&] { ++lateCallbacks; }, [&] { ++lateCallbacks; }, [&] { ++secondHide; }, true);
  seconds(0.4f);
  EXPECT_EQ(lateCallbacks, 0) << "a show on a shown view runs none of its callbacks";
  v.Hide();
  seconds(0.4f);
  v.Show();
  seconds(0.4f);
  v.Hide();
  seconds(0.4f);
  EXPECT_EQ(firstHide, 0);
  EXPECT_EQ(secondHide, 1);

  int neverShownHide = 0;
  visible.Hide([&] { ++neverShownHide; });
  seconds(0.4f);
  EXPECT_EQ(neverShownHide, 0) << "a view that starts visible must be shown once before it can hide";
  EXPECT_TRUE(visible.gameObject().activeSelf());
  // The status reads IsHide while the object is active, so the status by itself does not tell
  // whether such a view can be seen.
  EXPECT_EQ(visible.Status(), S::IsHide);
}

// The parent completes when its last playing child does, whatever the longer ones before it are
// doing. Here that is 0.1 s for the parent plus 0.2 s for third, 18 frames, checked after 16 and
// 19.
TEST_F(Views, CascadeCompletesWithTheLastChildInChildOrder) {
  UIAnimation& parent = view("Parent", T::FadeIn, T::FadeOut, Nav::None, nullptr, {800, 800});
  parent.timeAnimationIn = 0.1f;
  Transform* p = &parent.transform();
  UIAnimation& first = view("First", T::FadeIn, T::FadeOut, Nav::None, p);
  UIAnimation& second = view("Second", T::SlideIn, T::SlideOut, Nav::None, p);
  UIAnimation& third = view("Third", T::FadeIn, T::FadeOut, Nav::None, p);
  UIAnimation& apart = view("Apart", T::FadeIn, T::FadeOut, Nav::None, p);
  UIAnimation& grandchild = view("Grandchild", T::FadeIn, T::FadeOut, Nav::None, &second.transform());
  // Were the longest child waited for, the parent would finish after 0.1 + 0.3 = 0.4 s, and the
  // checks after 19 frames would fail.
  first.timeAnimationIn = 0.3f;
  second.timeAnimationIn = 0.1f;
  grandchild.timeAnimationIn = 0.1f;
  third.timeAnimationIn = 0.2f;
  first.timeAnimationOut = 0.5f;
  // Apart comes last in child order but does not take part, so third is the child whose end
  // counts.
  apart.dontPlayWithParent = true;
  frames(1);

  int parentDone = 0;
  std::vector<S> firstChanges;
  first.OnStatusChanged.add([&](S s) { firstChanges.push_back(s); });
  parent.Show(nullptr, [&] { ++parentDone; });
  // The parent's own fade takes 0.1 s; the third child's 0.2 s follow.
  seconds(0.3f - 2 / 60.f);
  EXPECT_EQ(parent.Status(), S::IsAnimationShow);
  EXPECT_EQ(parentDone, 0);
  frames(3);
  EXPECT_EQ(parent.Status(), S::IsShow);
  EXPECT_EQ(third.Status(), S::IsShow);
  EXPECT_EQ(parentDone, 1);
  EXPECT_EQ(first.Status(), S::IsHide) << "the longer first child is still fading in, never seen animating";
  seconds(0.2f);
  EXPECT_EQ(first.Status(), S::IsShow);
  EXPECT_EQ(grandchild.Status(), S::IsShow) << "grandchildren follow their own parent's cascade";
  EXPECT_EQ(apart.Status(), S::IsHide);
  EXPECT_FALSE(apart.gameObject().activeSelf());

  int parentHidden = 0;
  parent.Hide([&] { ++parentHidden; });
  seconds(0.2f);
  EXPECT_EQ(parent.Status(), S::IsHide);
  EXPECT_EQ(parentHidden, 1) << "the parent's hide does not wait for its children";
  EXPECT_EQ(first.Status(), S::IsShow);
  seconds(0.4f);
  EXPECT_EQ(first.Status(), S::IsHide);
  // First, driven by the cascade, goes straight to its settled statuses, without the animating
  // ones in between.
  EXPECT_EQ(firstChanges, (std::vector<S>{S::IsShow, S::IsHide}));
}

// No frame runs after the first one, so statuses, callbacks and activation must be settled inside
// the Show and Hide calls themselves.
TEST_F(Views, AViewWithoutMotionSettlesAfterItsWarning) {
  LogCapture logs;
  UIAnimation& v = view("Still", T::None, T::None, Nav::Screen);
  frames(1);
  int shown = 0, hidden = 0;
  v.Show(nullptr, [&] { ++shown; });
  EXPECT_TRUE(logs.contains("[UIAnimaion] None not implemented!"));
  EXPECT_EQ(v.Status(), S::IsShow);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(v.gameObject().activeSelf());
  v.Hide([&] { ++hidden; });
  EXPECT_EQ(v.Status(), S::IsHide);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(v.gameObject().activeSelf());
  v.Show();
  EXPECT_EQ(v.Status(), S::IsShow) << "later requests are not blocked";
}

TEST_F(Views, AViewThatCannotMoveReportsAndEndsHidden) {
  LogCapture logs;
  // Made with create instead of createUI, so it gets no rect transform for a slide to move.
  auto& go = scene().create("Plain", &ui());
  auto& v = go.addComponentWith<UIAnimation>([](UIAnimation& a) { a.animationIn = T::SlideIn; });
  frames(1);
  int shown = 0;
  v.Show(nullptr, [&] { ++shown; });
  EXPECT_EQ(v.Status(), S::IsHide);
  EXPECT_TRUE(logs.contains("[UIAnimaion] SlideIn: False  Plain | "));
  frames(30);
  EXPECT_EQ(shown, 0);
}

TEST_F(Views, AViewFirstActivatedByItsOwnShowIsNotHiddenAgainByItsFirstFrame) {
  auto& go = createUI(scene(), "Late", &ui());
  // The object is inactive before the component is added, so the component's first frame is put
  // off until Show activates the object.
  go.setActive(false);
  auto& v = go.addComponentWith<UIAnimation>([](UIAnimation& a) { a.animationIn = T::SlideIn; });
  frames(1);
  v.Show();
  frames(3);
  EXPECT_TRUE(go.activeSelf());
  seconds(0.3f);
  EXPECT_EQ(v.Status(), S::IsShow);
  EXPECT_TRUE(go.activeSelf());
}

TEST_F(Views, NoRootMeansNoShow) {
  UIAnimation& v = view("Orphan", T::FadeIn, T::FadeOut);
  frames(1);
  // The component goes and the canvas object stays, since the view under it is still used below.
  // The extra frame lets the destruction take effect.
  scene().destroy(*root);
  frames(1);
  v.Show();
  EXPECT_EQ(v.Status(), S::IsHide);
}

// A frame captured half-way through a slide shows the view part of the way in.
TEST_F(Views, ACapturedFrameMidSlideShowsTheViewPartWay) {
  UIAnimation& v = view("Red", T::SlideIn, T::SlideOut);
  v.gameObject().addComponent<UIImage>().color = Color::rgba8(255, 0, 0);
  v.startPos = Pos::LeftScreenEdge;
  v.timeAnimationIn = 1;
  frames(1);
  v.Show(nullptr, nullptr, false);
  frames(30);
  auto png = h->dataDir() / "mid_slide.png";
  ASSERT_TRUE(h->engine().capture(png));
  auto img = readPng(png);
  ASSERT_TRUE(img);
  // An empty range: with no red pixel found, x0 stays at the width and x1 at -1, and both checks
  // below fail.
  int x0 = img->width, x1 = -1;
  for (int x = 0; x < img->width; ++x) {
    Rgba8 p = img->at(x, img->height / 2);
    if (p.r > 200 && p.g < 60 && p.b < 60) {
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
    }
  }
  // Out-cubic at half time has come 7/8 of the way: the centre stands 740/8 units left of rest,
  // and a unit is half a pixel.
  float centre = (540 - 740.f / 8) * 0.5f;
  // The centre comes to (540 - 92.5) / 2 = 223.75, so the edges lie near 123.75 and 323.75. At
  // half time one frame moves the view about 9 units, over 4 pixels, so a tolerance of 3 does not
  // forgive a frame too many.
  EXPECT_NEAR(x0, centre - 100, 3);
  EXPECT_NEAR(x1, centre + 100, 3);
  seconds(0.6f);
  ASSERT_TRUE(h->engine().capture(png));
  img = readPng(png);
  EXPECT_EQ(img->at(170 + 2, img->height / 2), (Rgba8{255, 0, 0, 255})) << "at rest once the slide is over";
}

TEST_F(Views, NumberCountsTakeTheirTimeAndTickOncePerValue) {
  auto& t = createUI(scene(), "Score", &ui()).addComponent<Text>();
  frames(1);
  // The expected times fit a hundredth of a second per value, held between 0.25 and 1.5 s: 80
  // takes 0.8 s, 10 is raised to 0.25 and 1000 is cut to 1.5.
  struct Case {
    int end;
    float seconds;
  } cases[] = {{80, 0.8f}, {10, 0.25f}, {1000, 1.5f}};
  for (const Case& c : cases) {
    sounds.clear();
    int done = 0;
    UIAnimation::DoNumber(&t, 0, c.end, "{0} pts", [&] { ++done; });
    EXPECT_EQ(t.text, "0");
    frames(framesFor(c.seconds) - 2);
    EXPECT_EQ(done, 0) << c.end;
    EXPECT_NE(t.text, std::to_string(c.end) + " pts");
    frames(3);
    EXPECT_EQ(done, 1) << c.end;
    EXPECT_EQ(t.text, std::to_string(c.end) + " pts");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), "sfx_score_stop");
    EXPECT_EQ(count("sfx_score_stop"), 1);
    EXPECT_GT(count("sfx_score_loop"), 0);
    EXPECT_LE(count("sfx_score_loop"), c.end);
  }
}

}  // namespace
