// The confirm dialog as the scene builds it (one or two buttons, actions after the hide, the back
// key, requests while it moves) and the popup base's show and hide with its data steps.
#include <filesystem>

#include "app/scene/kit_scene.hpp"
#include "app/scene/scene_parts.hpp"
#include "engine/core/log.hpp"
#include "engine/render/image.hpp"
#include "tests/ui/ui_scene.hpp"
#include "ui/popup_base.hpp"
#include "ui/popup_mes.hpp"

using namespace eng;
using uitest::framesFor;
using S = UIAnimStatus;

namespace {

// Drives the confirm dialog through its static interface and then a small popup built on the
// shared base. A test calls `Show`, lets the slide finish with `settle`, presses a button or the
// back key, and settles again before it looks at which actions ran. Status and the pending hide
// action are static, so they outlive a scene and are reset around each dialog test. The popup base
// is tested with a `Gallery` that counts its data steps, once with an animation and once without.
struct Dialog : uitest::UiScene {
  PopupMes* dialog = nullptr;
  // Labels of the actions that ran, in order. Comparing the whole vector checks which action ran
  // and also that it ran once.
  std::vector<std::string> ran;

  // The statics are cleared before the dialog is built, so that nothing left by an earlier test
  // can pass for this one's state.
  void SetUp() override {
    UiScene::SetUp();
    PopupMes::ResetStatics();
    dialog = &app::buildPopupMes(scene(), ui(), app::sharedArt());
    frames(1);
  }
  // GoogleTest calls this before the fixture is destroyed, so stored actions that point at this
  // object are dropped while it still exists.
  void TearDown() override { PopupMes::ResetStatics(); }
  // The label is captured by value and the fixture by pointer, so the action may run many frames
  // later but must not outlive the fixture.
  PopupMes::Action note(std::string what) {
    return [this, what] { ran.push_back(what); };
  }
  // Half a second outlasts the slide in either direction; after it the tests expect a resting
  // status, not a moving one.
  void settle() { frames(framesFor(0.5f)); }
  Button& confirm() { return *dialog->confirmButton; }
  Button& cancel() { return *dialog->cancelButton; }
};

TEST_F(Dialog, AnEmptyCancelLabelLeavesOnlyConfirmWhichActsAfterTheHide) {
  EXPECT_EQ(PopupMes::Status(), S::IsHide);
  EXPECT_FALSE(dialog->gameObject().activeSelf());
  // The cancel action is passed on purpose: with an empty label its button stays hidden, whatever
  // action comes with it.
  PopupMes::Show("Update", "A new version is out.", "Update", note("confirm"), "", note("cancel"));
  EXPECT_EQ(PopupMes::Status(), S::IsAnimationShow);
  settle();
  ASSERT_EQ(PopupMes::Status(), S::IsShow);
  EXPECT_EQ(dialog->title->text, "Update");
  EXPECT_EQ(dialog->message->text, "A new version is out.");
  EXPECT_EQ(dialog->confirmButtonContent->text, "Update");
  EXPECT_FALSE(cancel().gameObject().activeSelf());
  EXPECT_TRUE(confirm().gameObject().activeSelf());
  confirm().press();
  EXPECT_EQ(PopupMes::Status(), S::IsAnimationHide);
  EXPECT_TRUE(ran.empty()) << "the action waits for the dialog to disappear";
  settle();
  EXPECT_EQ(ran, std::vector<std::string>{"confirm"});
  EXPECT_FALSE(PopupMes::actionOnHide) << "cleared after the hide";
}

TEST_F(Dialog, CancelRunsItsActionAndAnAbsentOneOnlyHides) {
  PopupMes::Show("Quit", "Leave the game?", "Yes", note("confirm"), "No", note("cancel"));
  settle();
  EXPECT_TRUE(cancel().gameObject().activeSelf());
  EXPECT_EQ(dialog->cancelButtonContent->text, "No");
  cancel().press();
  settle();
  EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
  // This time no cancel action is given. `ran` still holds the "cancel" of the first round, so an
  // unchanged vector shows that nothing more ran.
  PopupMes::Show("Quit", "Leave the game?", "Yes", note("confirm"), "No");
  settle();
  cancel().press();
  settle();
  EXPECT_EQ(PopupMes::Status(), S::IsHide);
  EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
}

TEST_F(Dialog, CancelThenConfirmDuringTheHideRunsOnlyConfirmOnce) {
  PopupMes::Show("Quit", "Leave the game?", "Yes", note("confirm"), "No", note("cancel"));
  settle();
  cancel().press();
  // Two frames start the slide without finishing it, so the next press lands while the dialog is
  // still hiding.
  frames(2);
  ASSERT_EQ(PopupMes::Status(), S::IsAnimationHide);
  // One action at a time waits for the hide. The later press puts its own in place of cancel's, so
  // "confirm" alone runs.
  confirm().press();
  settle();
  EXPECT_EQ(ran, std::vector<std::string>{"confirm"});
}

// `canHide` goes to `Show` as its last argument; `after` is the status expected once the back key
// has been handled and any slide is over.
struct BackCase {
  bool canHide;
  S after;
};
class DialogBackKey : public Dialog, public ::testing::WithParamInterface<BackCase> {};

TEST_P(DialogBackKey, ClosesWithoutAnActionOnlyWhenAllowed) {
  PopupMes::Show("Quit", "Leave the game?", "Yes", note("confirm"), "No", note("cancel"), GetParam().canHide);
  settle();
  h->engine().pressBack();
  frames(1);
  // The moving status is checked only where closing is allowed. In the other case the dialog never
  // leaves its shown state, which the check after settling covers.
  if (GetParam().canHide) {
    EXPECT_EQ(PopupMes::Status(), S::IsAnimationHide) << "read late in the same frame";
  }
  settle();
  EXPECT_EQ(PopupMes::Status(), GetParam().after);
  EXPECT_TRUE(ran.empty());
}
INSTANTIATE_TEST_SUITE_P(Both, DialogBackKey,
                         ::testing::Values(BackCase{true, S::IsHide}, BackCase{false, S::IsShow}));

TEST_F(Dialog, ShowWhileMovingIsDroppedAndWhileShownReplacesInPlace) {
  PopupMes::Show("First", "one", "Ok", note("first"));
  frames(2);
  ASSERT_EQ(PopupMes::Status(), S::IsAnimationShow);
  // The last argument would forbid the back key. That the flag still reads true afterwards shows
  // the whole request was dropped, not just its texts.
  PopupMes::Show("Second", "two", "Ok", note("second"), "", nullptr, false);
  EXPECT_EQ(dialog->title->text, "First") << "dropped while sliding in";
  EXPECT_TRUE(PopupMes::CanHideOnHardwareButtonClick);
  settle();
  // A request in the shown state replaces the texts and the action at once, without a new slide.
  // The press below therefore records "third" and not "first".
  PopupMes::Show("Third", "three", "Go", note("third"), "");
  EXPECT_EQ(PopupMes::Status(), S::IsShow) << "no second show";
  EXPECT_EQ(dialog->title->text, "Third");
  EXPECT_EQ(dialog->confirmButtonContent->text, "Go");
  confirm().press();
  frames(1);
  PopupMes::Show("Fourth", "four", "Ok", note("fourth"));
  EXPECT_EQ(dialog->title->text, "Third") << "dropped while sliding out";
  settle();
  EXPECT_EQ(ran, std::vector<std::string>{"third"});
}

TEST(DialogMissing, ShowWithoutADialogLogsAnError) {
  // No fixture builds a dialog here, and the reset makes sure that no instance from another test
  // is found.
  PopupMes::ResetStatics();
  LogCapture logs;
  PopupMes::Show("t", "m");
  EXPECT_TRUE(logs.contains("PopupMes NULL"));
  EXPECT_EQ(PopupMes::Status(), S::IsHide);
  EXPECT_FALSE(PopupMes::IsAnimation());
}

TEST_F(Dialog, TheDrawnDialogShowsTitleMessageAndButtons) {
  // Something to see under it.
  auto& back = createUI(scene(), "Back", &ui());
  rectOf(back).stretch();
  back.addComponent<UIImage>().color = Color::rgba8(120, 200, 240);
  // The new object was created after the dialog and would be drawn over it. Index 0 puts it first
  // among its siblings and so behind.
  back.transform().setSiblingIndex(0);
  PopupMes::Show("Leave the level?", "Your score on this level will be lost.", "Leave", {}, "Stay");
  settle();
  auto dir = std::filesystem::path(::testing::TempDir()) / "dialog.png";
  ASSERT_TRUE(h->engine().capture(dir));
  auto img = readPng(dir);
  ASSERT_TRUE(img);
  // A point near the corner, outside the panel. The colour under it has blue 240, so a value below
  // 200 can only come from the dimming layer on top.
  Rgba8 dim = img->at(20, 20);
  EXPECT_LT(dim.b, 200) << "the backdrop dims what lies under it";
  Rgba8 panel = img->at(270, 330);
  EXPECT_GT(panel.r, 230) << "the cream panel";
  // Copies the picture out only when the variable names a folder. Overwriting lets a second run
  // replace the picture, where a plain copy would throw.
  if (const char* keep = std::getenv("SB_KEEP_SHOTS")) std::filesystem::copy_file(dir, std::filesystem::path(keep) / "dialog.png", std::filesystem::copy_options::overwrite_existing);
}

// ---- the popup base ----

struct Cell : Component {};

// A popup with the least code the base needs. Its counters show how often each data step ran, and
// its static `Show` and `Hide` reach the base through the one `instance`.
class Gallery : public PopupBase<Gallery, Cell> {
 public:
  int inits = 0, fills = 0, resets = 0;
  // Runs on each show, so the length check keeps a second show from adding three more cells to
  // those already there.
  void InitData() override {
    ++inits;
    if (itemsLength() == 0)
      for (int i = 0; i < 3; ++i) Add(false);
  }
  void FillData() override { ++fills; }
  // Empties the list as well, so a later `InitData` would find length 0 and make the cells again.
  void ResetData() override {
    ++resets;
    RemoveAllChildren(true);
  }
  // Does nothing without an instance. The caller's completion goes into the middle argument of
  // `AnimShow`, and the two callbacks around it stay empty.
  static void Show(Action onCompleted = {}) {
    if (instance) instance->AnimShow(nullptr, std::move(onCompleted), nullptr);
  }
  static void Hide(Action onHide = {}) {
    if (instance) instance->AnimHide(std::move(onHide));
  }
};

using Popups = uitest::UiScene;

TEST_F(Popups, AGalleryShownTwiceRunsItsDataStepsEachTime) {
  EXPECT_EQ(Gallery::Status(), S::IsHide) << "no instance yet";
  auto& go = createUI(scene(), "Gallery", &ui());
  auto& content = createUI(scene(), "Content", &go.transform());
  GameObject& cell = makeTemplate(scene(), &go.transform(), [](Scene& s, Transform* p) -> GameObject& {
    GameObject& c = createUI(s, "Cell", p);
    c.addComponent<Cell>();
    return c;
  });
  // The animation must be on the object before the gallery is added, because the gallery looks for
  // it there when it is created.
  go.addComponentWith<UIAnimation>([](UIAnimation& a) { a.navigation = UIAnimation::NavigationType::Popup; });
  auto& g = go.addComponentWith<Gallery>([&](Gallery& p) {
    p.item = &cell;
    p.contentRect = &rectOf(content);
  });
  EXPECT_EQ(Gallery::instance, &g);
  EXPECT_TRUE(g.anim) << "taken from its own object";
  frames(1);
  int shown = 0;
  Gallery::Show([&] { ++shown; });
  EXPECT_TRUE(Gallery::IsAnimation());
  frames(framesFor(0.5f));
  EXPECT_EQ(Gallery::Status(), S::IsShow);
  EXPECT_EQ(shown, 1);
  int hidden = 0;
  Gallery::Hide([&] { ++hidden; });
  frames(framesFor(0.5f));
  EXPECT_EQ(hidden, 1);
  // The second show runs both data steps again, giving 2 and 2, while the guard in `InitData`
  // keeps the cells at 3.
  Gallery::Show();
  frames(framesFor(0.5f));
  EXPECT_EQ(g.inits, 2);
  EXPECT_EQ(g.fills, 2);
  EXPECT_EQ(g.itemsLength(), 3) << "cells are made once";
  g.ResetData();
  EXPECT_EQ(g.itemsLength(), 0);
}

TEST_F(Popups, WithoutAnAnimationTheDataStepsStillRunAndNothingShows) {
  auto& go = createUI(scene(), "Bare", &ui());
  auto& g = go.addComponent<Gallery>();
  // No frame is run before the counters are read, so both data steps must happen inside the call
  // itself.
  Gallery::Show();
  EXPECT_EQ(g.inits, 1);
  EXPECT_EQ(g.fills, 1);
  EXPECT_EQ(Gallery::Status(), S::IsHide);
  Gallery::Hide();
  // Destroying the object must also clear the static pointer; otherwise later static calls would
  // reach a dead popup.
  scene().destroy(go);
  frames(1);
  EXPECT_EQ(Gallery::instance, nullptr);
}

}  // namespace
