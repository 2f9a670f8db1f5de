// Screen routing by game state, the back key's checks in their order with the dialogs they open,
// and the actions of the push message or local notification that opened the app.
#include <gtest/gtest.h>

#include "screens/popup_skin.hpp"
#include "screens/popup_weapon.hpp"
#include "screens/ui_game_over.hpp"
#include "screens/ui_gift.hpp"

#include "data/storage/save_file.hpp"
#include "engine/input/input.hpp"
#include "gameplay/game_statistics.hpp"
#include "gameplay/playfield/fruit.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "tests/screens/shell_support.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;
using test::Shell;

namespace {

// The strings stand in the order Shell::dialog() returns them: title, message, confirm label,
// cancel label. So the button that leaves ("Ok" here, "Quit" below) is cancelButton, and the one
// that stays is confirmButton. Tests that tap through a dialog depend on this.
const std::vector<std::string> kBackPlay{"BACK!?", "Do you really want back to main!?", "No", "Ok"};
const std::vector<std::string> kBackResult{"BACK!?", "Do you really want back to main!?", "No no...", "Ok"};
const std::vector<std::string> kQuit{"QUIT!?", "Do you realy want to quit!?", "Cancel", "Quit"};

struct Routed : Shell {
  // Presses the back key and gives the dialog time to finish showing.
  void back() {
    h.engine().pressBack();
    h.runFor(0.5f);
  }
  // A stand-in view registered as a popup or screen, shown at once.
  UIAnimation& view(const char* name, UIAnimation::NavigationType nav) {
    // Placed under the UIManager's transform, like the scene's own views. With both animation
    // types None there is no tween to wait for, so a test can read the status a few frames after
    // Show().
    auto& go = eng::createUI(h.scene(), name, &UIManager::instance()->transform());
    auto& a = go.addComponentWith<UIAnimation>([nav](UIAnimation& u) {
      u.navigation = nav;
      u.animationIn = UIAnimation::Type::None;
      u.animationOut = UIAnimation::Type::None;
    });
    return a;
  }
};

}  // namespace

TEST(Routing, EachStateShowsItsScreens) {
  Routed g;
  ASSERT_TRUE(g.atMainScreen());
  EXPECT_EQ(g.hud().Status(), UIAnimStatus::IsHide);
  ASSERT_TRUE(g.tapPlay());
  ASSERT_TRUE(g.inPlay());
  EXPECT_EQ(g.main().Status(), UIAnimStatus::IsHide);
  std::vector<GameState> results;
  // The hook is static and the lambda holds the local vector by reference, so it has to be cleared
  // before the test returns. Only EXPECT checks stand between the fill and the clear, because a
  // failing ASSERT would return early and leave the hook filled.
  ScreenHooks::ShowResult.fill([&](GameState s) { results.push_back(s); });
  GameStateManager::SetCurrentState(GameState::GameOver);
  g.h.runFor(0.5f);
  EXPECT_EQ(g.hud().Status(), UIAnimStatus::IsHide);
  // Comparing the whole vector also pins the count: one change to GameOver asks for the result
  // once, and a second request would fail here.
  EXPECT_EQ(results, std::vector<GameState>{GameState::GameOver});
  GameStateManager::Idle(false);
  g.h.runFor(0.5f);
  EXPECT_EQ(g.main().Status(), UIAnimStatus::IsShow);
  ScreenHooks::ShowResult.clear();
}

TEST(Routing, InitGameWaitsWhileTheMainScreenMoves) {
  Routed g;
  // Stops while the main screen is still sliding in. The state is already expected to be Idle in
  // this window, so the state alone cannot tell a caller that a start will be accepted.
  ASSERT_TRUE(g.runUntil([&] { return g.main().Status() == UIAnimStatus::IsAnimationShow; }));
  g.shell().InitGame();
  EXPECT_EQ(g.state(), GameState::Idle) << "refused, the caller may try again";
  ASSERT_TRUE(g.atMainScreen());
  g.shell().InitGame();
  // No frame has run since the call, so the test asks only that Idle was left at once and does not
  // pin which state follows.
  EXPECT_NE(g.state(), GameState::Idle);
}

TEST(BackKey, InPlayAsksBackAndTheLevelGoesOnBehindIt) {
  Routed g;
  ASSERT_TRUE(g.atMainScreen());
  g.tapPlay();
  ASSERT_TRUE(g.inPlay());
  g.back();
  EXPECT_EQ(g.dialog(), kBackPlay);
  EXPECT_EQ(g.state(), GameState::Play);
  // "No" closes it and the level goes on.
  app::SelfPlay::tapButton(PopupMes::instance()->confirmButton.get());
  g.h.runFor(0.5f);
  EXPECT_TRUE(g.dialog().empty());
  EXPECT_EQ(g.state(), GameState::Play);
  // "Ok" goes back to the main screen.
  g.back();
  // cancelButton carries the "Ok" label in this dialog, so this tap accepts going back.
  app::SelfPlay::tapButton(PopupMes::instance()->cancelButton.get());
  ASSERT_TRUE(g.atMainScreen());
  g.h.runFor(0.5f);
  EXPECT_EQ(g.hud().Status(), UIAnimStatus::IsHide);
}

TEST(BackKey, OnTheMainScreenAsksQuitAndQuitSavesAndCloses) {
  Routed g;
  ASSERT_TRUE(g.atMainScreen());
  g.h.runFor(1);  // past the after-show check
  std::filesystem::path file = FileExtend::FileNameToPath("GameData.gd");
  // An earlier save may already have written the file. Removing it first means that finding it
  // afterwards proves a save made by the quit.
  std::filesystem::remove(file);
  g.back();
  EXPECT_EQ(g.dialog(), kQuit);
  app::SelfPlay::tapButton(PopupMes::instance()->cancelButton.get());
  g.h.runFor(0.5f);
  EXPECT_TRUE(std::filesystem::exists(file)) << "saved before quitting";
  EXPECT_TRUE(g.h.engine().hasQuit());
}

// The table of the back key: each situation, and which dialog (or none) it opens.
TEST(BackKey, WhatEachSituationDoes) {
  // Here `after` is the state right after the key press, with any dialog still open. It is not the
  // state that an answer to the dialog would lead to.
  struct Case {
    const char* name;
    std::function<void(Routed&)> setUp;
    std::vector<std::string> dialog;
    GameState after;
  };
  auto toPlay = [](Routed& g) {
    g.atMainScreen();
    g.tapPlay();
    g.inPlay();
  };
  // A stand-in result screen shown after the level ended in `end`.
  auto onResult = [&](Routed& g, GameState end) {
    toPlay(g);
    UIAnimation& result = g.view("Result", UIAnimation::NavigationType::Screen);
    g.shell().gameOverScreen = &result;
    GameStateManager::SetCurrentState(end);
    result.Show();
    g.h.runFor(0.5f);
  };
  // In Pause and in both waiting states the press changes nothing. The two results differ: after
  // GameOver the key goes straight to Idle without asking, while after Complete it opens the
  // dialog and the state stays Complete until the player answers.
  const Case cases[] = {
      {"pause", [&](Routed& g) {
         toPlay(g);
         app::SelfPlay::tapButton(g.hud().pauseButton.get());
         g.runUntil([&] { return g.state() == GameState::Pause; });
       }, {}, GameState::Pause},
      {"wait game over", [&](Routed& g) {
         toPlay(g);
         GameStateManager::SetCurrentState(GameState::WaitGameOver);
       }, {}, GameState::WaitGameOver},
      {"wait complete", [&](Routed& g) {
         toPlay(g);
         GameStateManager::SetCurrentState(GameState::WaitComplete);
       }, {}, GameState::WaitComplete},
      {"result after a game over", [&](Routed& g) { onResult(g, GameState::GameOver); }, {}, GameState::Idle},
      {"result after a completed level", [&](Routed& g) { onResult(g, GameState::Complete); }, kBackResult,
       GameState::Complete},
  };
  for (const Case& c : cases) {
    // A new scene for each case: Shell's constructor resets the statics and builds everything
    // again, so a pause or a replaced result screen from one row cannot reach the next.
    Routed g;
    c.setUp(g);
    g.back();
    EXPECT_EQ(g.dialog(), c.dialog) << c.name;
    EXPECT_EQ(g.state(), c.after) << c.name;
  }
}

TEST(BackKey, ClosesAShownPopupThenAGalleryBeforeAnythingElse) {
  Routed g;
  ASSERT_TRUE(g.atMainScreen());
  g.h.runFor(1);
  PopupWeapon::instance->Show();
  UIAnimation& gallery = *PopupWeapon::instance->anim;
  g.h.runFor(0.5f);
  ASSERT_EQ(gallery.Status(), UIAnimStatus::IsShow);
  // On the main screen this same key would open the QUIT!? dialog. The press must be used up by
  // the gallery, so the main screen stays shown and no dialog follows.
  g.back();
  EXPECT_EQ(gallery.Status(), UIAnimStatus::IsHide);
  EXPECT_EQ(g.main().Status(), UIAnimStatus::IsShow);
  EXPECT_TRUE(g.dialog().empty()) << "one check per press";
  // A registered popup that is shown closes first.
  UIAnimation& popup = g.view("SomePopup", UIAnimation::NavigationType::Popup);
  popup.Show();
  g.h.frames(2);
  g.back();
  EXPECT_EQ(popup.Status(), UIAnimStatus::IsHide);
  EXPECT_TRUE(g.dialog().empty());
}

TEST(BackKey, TheGiftPopupClosesFirst) {
  Routed g;
  ASSERT_TRUE(g.atMainScreen());
  g.h.runFor(1);
  int hidden = 0;
  // Both hooks are replaced, so no real gift view takes part: the status keeps saying shown, and
  // hiding only counts. One press must lead to exactly one hide and, although the status still
  // says shown, to no dialog.
  ScreenHooks::GiftStatus.fill([] { return UIAnimStatus::IsShow; });
  ScreenHooks::GiftHide.fill([&] { ++hidden; });
  g.h.engine().pressBack();
  g.h.frames(1);
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(g.dialog().empty());
  // These hooks are static and GiftHide refers to the local counter, so they are emptied before
  // the test ends.
  ScreenHooks::GiftStatus.clear();
  ScreenHooks::GiftHide.clear();
}

namespace {
// A quick press whose release arrives in the same frame's input as its press, as a window polled
// a little late delivers a tap of the key.
void quickBack(test::Harness& h) {
  // The hook runs after this function has returned and stays registered, so the flag is shared
  // with it on the heap. The first run clears the flag and pushes the key; later runs return at
  // once, which keeps one call to one press.
  auto once = std::make_shared<bool>(true);
  h.engine().frameHooks().push_back([once] {
    if (!*once) return;
    *once = false;
    // Press before release, both in one frame. Code that only asks whether the key is held when it
    // updates would find it up again, so the press has to be noticed as an event of that frame.
    Input::pushKey(KeyCode::Escape, true);
    Input::pushKey(KeyCode::Escape, false);
  });
}
}  // namespace

// After a level lost (left by the back key) and after one completed (left by MENU), a quick press
// closes each gallery and the gift popup.
TEST(BackKey, AQuickPressClosesEachGalleryAndTheGiftAfterALostAndACompletedLevel) {
  for (GameState end : {GameState::GameOver, GameState::Complete}) {
    Routed g;
    ASSERT_TRUE(g.atMainScreen());
    ASSERT_TRUE(g.tapPlay());
    ASSERT_TRUE(g.inPlay());
    FruitManager::totalFruit = 6;  // no continue offer
    GameStateManager::SetCurrentState(end);
    UIGameOver& result = *UIGameOver::instance;
    // Fifteen seconds instead of the default ten, since the result has its own sequence to play
    // before its buttons appear.
    ASSERT_TRUE(g.runUntil([&] { return result.buttonsShown(); }, 15)) << enumName(end);
    g.h.runFor(0.6f);
    // The way out differs by result: after a lost level the back key leaves at once, but after a
    // completed one it would open the BACK!? dialog, so that round uses the result's own button.
    if (end == GameState::GameOver)
      g.back();
    else
      ASSERT_TRUE(app::SelfPlay::tapButton(result.backButton.get()));
    ASSERT_TRUE(g.atMainScreen()) << enumName(end);
    g.h.runFor(0.5f);
    struct View {
      const char* button;
      std::function<UIAnimStatus()> status;
    };
    const View views[] = {{"WeaponButton", [] { return PopupWeapon::Status(); }},
                          {"FruitButton", [] { return PopupSkin::Status(); }},
                          {"GiftButton", [] { return UIGift::Status(); }}};
    for (const View& v : views) {
      // The pointer is tested before it is used, so a button missing from the main screen fails
      // with its name instead of crashing.
      Transform* b = g.main().transform().find(v.button);
      ASSERT_TRUE(b && app::SelfPlay::tapButton(b->gameObject().getComponent<Button>())) << v.button;
      ASSERT_TRUE(g.runUntil([&] { return v.status() == UIAnimStatus::IsShow; }, 3)) << v.button;
      g.h.runFor(0.3f);
      quickBack(g.h);
      EXPECT_TRUE(g.runUntil([&] { return v.status() == UIAnimStatus::IsHide; }, 2)) << v.button << " after " << enumName(end);
      // Closing the view must not also count as a press on the main screen behind it. The screen
      // has to be back in Idle and shown, with no quit dialog open.
      EXPECT_TRUE(g.atMainScreen()) << v.button;
      EXPECT_TRUE(g.dialog().empty()) << v.button;
      // The three views are opened one after another in the same scene, so each gets time to
      // settle before the next button is tapped.
      g.h.runFor(0.5f);
    }
  }
}

// ---- the settings panel ----

namespace {
// The lookups go by object name below the UIManager's root and are repeated on each call. The
// names must match the ones the scene is built with.
struct Settings : Routed {
  Transform& root() { return UIManager::instance()->transform(); }
  UIAnimation& popup() { return *root().find("SettingsPopup")->gameObject().getComponent<UIAnimation>(); }
  Button* gear() { return root().find("SettingsButton")->gameObject().getComponent<Button>(); }
  Button* ok() {
    return popup().transform().find("SettingsPanel")->find("Close")->gameObject().getComponent<Button>();
  }
  // False has two causes: the tap on the gear was not taken, in which case the wait is skipped, or
  // the popup did not reach IsShow within two seconds. The test with the player's own pause relies
  // on this false.
  bool open() {
    return app::SelfPlay::tapButton(gear()) && runUntil([&] { return popup().Status() == UIAnimStatus::IsShow; }, 2);
  }
  bool closed() { return runUntil([&] { return popup().Status() == UIAnimStatus::IsHide; }, 2); }
  // ASSERT needs a function that returns void, and a failure returns from toPlay only, not from
  // the test that called it.
  void toPlay() {
    ASSERT_TRUE(atMainScreen());
    ASSERT_TRUE(tapPlay());
    ASSERT_TRUE(inPlay());
    h.runFor(1);
  }
};
}  // namespace

// Over a level in play the panel pauses it, takes the taps around it, closes by the back key and
// resumes the level.
TEST(SettingsPanel, InPlayItPausesSwallowsOutsideTapsAndTheBackKeyClosesAndResumes) {
  Settings g;
  g.toPlay();
  ASSERT_TRUE(g.open());
  EXPECT_EQ(g.state(), GameState::Pause);
  // Below the panel, where the playfield is.
  Vec2 outside{270, 40};
  // The raycast gives the graphic that would receive a tap at this point. Getting the popup's own
  // object, not something of the playfield, shows that the backdrop reaches beyond the visible
  // panel.
  Graphic* hit = EventSystem::raycast(g.h.scene(), outside);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name, "SettingsPopup") << "the backdrop takes the tap";
  // Nor does the coins-for-a-video offer beside the score take a tap through it.
  Vec3 c[4];
  rectOf(*g.root().find("CoinVideoOffer"))->worldCorners(c);
  // Corners 0 and 2 lie opposite each other, so their average is the centre of the offer: corners
  // at (100, 200) and (300, 260) would give (200, 230).
  Graphic* onOffer = EventSystem::raycast(g.h.scene(), {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  ASSERT_TRUE(onOffer);
  EXPECT_EQ(onOffer->gameObject().name, "SettingsPopup");
  // Score and weapon are noted before the tap and compared half a second later, long enough for a
  // throw to show. The weapon is compared by pointer, so a replacement of the same kind would be
  // noticed too.
  int score = GameStatistics::Score();
  WeaponScript* weapon = WeaponManager::CurrentWeapon();
  g.h.engine().tap(outside);
  g.h.runFor(0.5f);
  EXPECT_EQ(GameStatistics::Score(), score);
  EXPECT_EQ(WeaponManager::CurrentWeapon(), weapon) << "no throw behind the panel";
  EXPECT_EQ(g.popup().Status(), UIAnimStatus::IsShow);
  g.back();
  EXPECT_TRUE(g.closed());
  EXPECT_TRUE(g.dialog().empty()) << "the back key closes the panel, not the level";
  // The state is waited for instead of read at once, as the return to Play may come some frames
  // after the popup is hidden.
  EXPECT_TRUE(g.runUntil([&] { return g.state() == GameState::Play; }, 2));
}

// Closing resumes only a pause the panel made, never a run that ends; under the player's own pause
// the pause menu's dim covers the settings button, so the panel cannot end that pause either.
TEST(SettingsPanel, ClosingResumesOnlyAPauseThePanelMade) {
  {
    // The inner scope destroys this scene before the table below builds its own; the shell's state
    // is largely static, so the scenes should not overlap.
    Settings g;
    g.toPlay();
    ASSERT_TRUE(app::SelfPlay::tapButton(g.hud().pauseButton.get()));
    ASSERT_TRUE(g.runUntil([&] { return g.state() == GameState::Pause; }));
    EXPECT_FALSE(g.open()) << "the pause menu covers the settings button";
    g.h.runFor(0.5f);
    EXPECT_EQ(g.state(), GameState::Pause);
  }
  struct Case {
    const char* name;
    std::function<void(Settings&)> setUp;
    // `during` is the state with the panel open, `after` the state once it is closed. They are
    // equal in each row: where there is no level in play to pause, the panel must leave the state
    // alone.
    GameState during, after;
  };
  const Case cases[] = {
      {"wait game over", [](Settings& g) {
         g.toPlay();
         GameStateManager::SetCurrentState(GameState::WaitGameOver);
       }, GameState::WaitGameOver, GameState::WaitGameOver},
      {"wait complete", [](Settings& g) {
         g.toPlay();
         GameStateManager::SetCurrentState(GameState::WaitComplete);
       }, GameState::WaitComplete, GameState::WaitComplete},
      {"main screen", [](Settings& g) { ASSERT_TRUE(g.atMainScreen()); }, GameState::Idle, GameState::Idle},
  };
  for (const Case& c : cases) {
    for (bool byBackKey : {false, true}) {
      Settings g;
      c.setUp(g);
      ASSERT_TRUE(g.open()) << c.name;
      EXPECT_EQ(g.state(), c.during) << c.name;
      // Main screen with the back key: waiting is false, the OK tap is skipped, and the press
      // alone must have closed the panel. Wait game over with the back key: waiting is true, the
      // press must have done nothing, and the OK tap then closes the panel.
      bool waiting = c.during == GameState::WaitGameOver || c.during == GameState::WaitComplete;
      if (byBackKey) {
        g.h.engine().pressBack();
        g.h.runFor(0.5f);
      }
      // While a run ends the back key does nothing, this panel's close included.
      if (!byBackKey || waiting) {
        // The expectation is aimed at the back-key round, where the panel must still be open after
        // the press.
        EXPECT_EQ(g.popup().Status(), byBackKey ? UIAnimStatus::IsShow : g.popup().Status()) << c.name;
        ASSERT_TRUE(app::SelfPlay::tapButton(g.ok())) << c.name;
      }
      EXPECT_TRUE(g.closed()) << c.name;
      g.h.runFor(0.5f);
      EXPECT_EQ(g.state(), c.after) << c.name << (byBackKey ? " (back key)" : " (OK)");
      EXPECT_TRUE(g.dialog().empty()) << c.name << ": no QUIT!? or BACK!? on top of the panel";
    }
  }
}

// ---- opened by a notification ----

namespace {

// Records what the shell asks of the gift and notification hooks. The hooks hold `this`, so the
// object must outlive their use; tests declare it after the scene, and its destructor then clears
// them before the scene goes.
struct Opened {
  std::vector<NotiData> gifts;
  std::vector<NotiData> hourly;
  int localReads = 0;
  NotiRecords records;
  // When false, the read is still counted but `done` is never called, like a service that gives no
  // answer.
  bool answerLocal = true;

  void install() {
    ScreenHooks::GiftShow.fill([this](const NotiData& g) { gifts.push_back(g); });
    ScreenHooks::GiftSetHourly.fill([this](const NotiData& g) { hourly.push_back(g); });
    ScreenHooks::CheckNotifiData.fill([this](std::function<void(NotiRecords)> done, bool del, bool clear, bool cancel) {
      ++localReads;
      EXPECT_TRUE(del && clear && cancel);
      if (answerLocal) done(records);
    });
  }
  ~Opened() {
    ScreenHooks::GiftShow.clear();
    ScreenHooks::GiftSetHourly.clear();
    ScreenHooks::CheckNotifiData.clear();
    // This hook is filled by push(), not by install(), so a test that calls push() needs an Opened
    // in scope to have it cleared.
    ScreenHooks::LastPushMessage.clear();
  }
};

void push(std::vector<std::pair<std::string, std::string>> data, std::optional<std::string> title = {},
          std::optional<std::string> body = {}) {
  PushMessage m;
  // Tests whether a text is present, not whether it has content: an empty title still makes this
  // true. With neither given, the message carries data only.
  m.hasNotification = title || body;
  m.title = title;
  m.body = body;
  m.data = std::move(data);
  ScreenHooks::LastPushMessage.fill([m] { return std::optional<PushMessage>(m); });
}

}  // namespace

TEST(OpenedByPush, TheFirstKnownKeyDecides) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> data;
    int gifts;
    int coins;
    int localReads;
    std::vector<std::string> dialog;
    // nullptr means that the shell must send no open event at all. The event the hub sends on a
    // first start is left out of that count.
    const char* openEvent;
  };
  const std::vector<std::string> urlDialog{"New version avaiable!",
                                           "We are trying to improve the game quality by updating it "
                                           "regularly.\nPlease update new version for the best experience!",
                                           "Ok", "Cancel"};
  // Coin wins over url even when url comes first in the data, so the order of the checks decides,
  // not the order in the message. A coin value that cannot be used still gives a gift, worth 0:
  // "99999999999" is above 2147483647, the largest 32-bit value. Only the row with no known key
  // falls through to the local notifications.
  const Case cases[] = {
      {"coin", {{"coin", "250"}}, 1, 250, 0, {}, "open_cloud_coin"},
      {"coin and url", {{"url", "https://tavimo.com"}, {"coin", "5"}}, 1, 5, 0, {}, "open_cloud_coin"},
      {"coin not a number", {{"coin", "lots"}}, 1, 0, 0, {}, "open_cloud_coin"},
      {"coin beyond 32 bits", {{"coin", "99999999999"}}, 1, 0, 0, {}, "open_cloud_coin"},
      {"negative coin", {{"coin", "-50"}}, 1, 0, 0, {}, "open_cloud_coin"},
      {"weapon", {{"weapon", "katana"}}, 0, 0, 0, {}, nullptr},
      {"url", {{"url", "https://tavimo.com"}}, 0, 0, 0, urlDialog, "open_cloud_url"},
      {"empty url", {{"url", ""}}, 0, 0, 0, {}, "open_cloud_url"},
      {"other keys", {{"level", "3"}}, 0, 0, 1, {}, "open_organic"},
  };
  for (const Case& c : cases) {
    Routed g;
    Opened o;
    o.install();
    push(c.data);
    ASSERT_TRUE(g.atMainScreen());
    // The shell looks at what opened the app 0.75 s after the main screen is shown. 1.3 s passes
    // that point and leaves time for a dialog to finish opening.
    g.h.runFor(1.3f);
    ASSERT_EQ(static_cast<int>(o.gifts.size()), c.gifts) << c.name;
    if (c.gifts) {
      EXPECT_EQ(o.gifts[0].id, NotifiId::Cloud);
      EXPECT_EQ(o.gifts[0].rewardType, RewardType::Coin);
      EXPECT_EQ(o.gifts[0].rewardValue, c.coins) << c.name;
      EXPECT_EQ(o.gifts[0].title, "Thanks for playing");
      EXPECT_EQ(o.gifts[0].message, "Let's play!");
    }
    EXPECT_EQ(o.localReads, c.localReads) << c.name;
    EXPECT_EQ(g.dialog(), c.dialog) << c.name;
    if (c.openEvent) EXPECT_EQ(g.count(c.openEvent), 1) << c.name;
    else EXPECT_EQ(g.opensFromTheShell(), 0) << c.name;
  }
}

TEST(OpenedByPush, ACoinGiftTakesTheMessagesTextsAndShowsANotice) {
  NotiData gift = GameUIManager::CoinGift(PushMessage{true, "Gift!", "For you", {}}, "30");
  EXPECT_EQ(gift.title, "Gift!");
  EXPECT_EQ(gift.message, "For you");
  EXPECT_EQ(gift.rewardValue, 30);
  // An empty title counts as no title, so the default text is used and the player does not see a
  // blank heading.
  EXPECT_EQ(GameUIManager::CoinGift(PushMessage{true, "", std::nullopt, {}}, "30").title, "Thanks for playing");
  Routed g;
  Opened o;
  o.install();
  push({{"coin", "10"}});
  ASSERT_TRUE(g.atMainScreen());
  g.h.runFor(1.3f);
  std::string text = UIToast::instance()->message->text;
  std::replace(text.begin(), text.end(), '\n', ' ');  // the toast breaks long lines
  EXPECT_EQ(text, "Someone send you a gift! Check it right now!");
}

TEST(OpenedByNotification, TheEarliestClaimableGiftOpens) {
  test::Harness clock(Shell::options());  // the wall clock of the scenes below
  // Each scene below starts its own clock at the same fixed time, so records dated from this one
  // value keep their age in all the cases.
  DateTime now = DateTimeConverter::Now();
  // A negative minutesAgo puts the record in the future: -60 is due an hour from now.
  auto record = [&](NotifiId id, int minutesAgo) {
    return std::make_shared<NotiData>(id, RewardType::Coin, 10, now - std::chrono::minutes(minutesAgo), "t", "m");
  };
  using Records = std::vector<std::shared_ptr<NotiData>>;
  struct Case {
    const char* name;
    NotiRecords records;
    int hourly;
    const char* opened;  // the open event's source
  };
  // In the first row both gifts are due, and the evening one, 60 minutes old against 10, is the
  // earlier and opens. The hourly gift is still handed over separately. In the third row one
  // record is 60 * 25 = 1500 minutes old and the other is five minutes ahead, and neither can be
  // claimed.
  const Case cases[] = {
      {"hourly and evening", Records{record(NotifiId::Timer, 10), record(NotifiId::HappyTimeEvening, 60)}, 1,
       "HappyTimeEvening"},
      {"only the hourly gift", Records{record(NotifiId::Timer, 10), record(NotifiId::RemiderOne, -60)}, 1,
       "Timer"},
      {"nothing claimable", Records{record(NotifiId::RemiderOne, 60 * 25), record(NotifiId::RemiderTwo, -5)},
       0, "organic"},
      {"no records", std::nullopt, 0, "organic"},
  };
  for (const Case& c : cases) {
    Routed g;
    Opened o;
    o.records = c.records;
    o.install();
    ASSERT_TRUE(g.atMainScreen());
    g.h.runFor(1.3f);
    EXPECT_EQ(static_cast<int>(o.hourly.size()), c.hourly) << c.name;
    // The expected name goes through the same EventName function, so the test does not depend on
    // how names are formatted.
    EXPECT_EQ(g.count(AnalyticsManager::EventName(std::string("open_") + c.opened)), 1) << c.name;
    if (std::string(c.opened) != "organic") {
      ASSERT_EQ(o.gifts.size(), 1u) << c.name;
      EXPECT_EQ(enumText(o.gifts[0].id), c.opened);
    } else {
      EXPECT_TRUE(o.gifts.empty()) << c.name;
    }
  }
}

TEST(OpenedByNotification, AServiceThatCannotReadSendsNoOpenEvent) {
  Routed g;
  Opened o;
  o.answerLocal = false;
  o.install();
  ASSERT_TRUE(g.atMainScreen());
  g.h.runFor(1.3f);
  // Shows that the read was asked for, so the missing open event comes from the missing answer and
  // not from a check that never ran.
  EXPECT_EQ(o.localReads, 1);
  EXPECT_EQ(g.opensFromTheShell(), 0);
}
