// The game state machine: broadcast pairs and order, nested changes, Idle(force), the handler
// table, slow motion, and the touch panel that feeds the controller.
#include <gtest/gtest.h>

#include "app/hooks_wiring.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/core/time.hpp"
#include "engine/gui/widgets.hpp"
#include "gameplay/game_manager_base.hpp"
#include "services/ads/ad_pause.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// The handlers only note their names and never change the state, so what a test sees comes from
// the state machine alone.
struct Controller : GameManagerBase<Controller> {
  std::vector<std::string> calls;
  std::vector<Vec3> taps;
  void TouchPanelEventScript_OnPointerDownHandle(Vec3 p) override { taps.push_back(p); }
  void IdleGame() override { calls.push_back("Idle"); }
  void InitGame() override { calls.push_back("Init"); }
  void PlayGame() override { calls.push_back("Play"); }
  void PauseGame() override { calls.push_back("Pause"); }
  void ResumeGame() override { calls.push_back("Resume"); }
  void RestartGame() override { calls.push_back("Restart"); }
  void QuitGame() override { calls.push_back("Quit"); }
  void NextGame() override { calls.push_back("Next"); }
  void WaitingGame() override { calls.push_back("Waiting"); }
  void RebornContinueGame() override { calls.push_back("RebornContinue"); }
  void RebornCheckPointGame() override { calls.push_back("RebornCheckPoint"); }
  void GameOver() override { calls.push_back("GameOver"); }
  void CompleteGame() override { calls.push_back("Complete"); }
  void ReadyGame() override { calls.push_back("Ready"); }
};

// The order of setup matters. The statics are cleared first, the manager exists before a state is
// set, and heard is subscribed before the controller. The listener captures this, so the
// destructor clears the static event before the fixture's members go.
struct Fixture {
  test::Harness h;
  Controller* controller;
  std::vector<std::pair<GameState, GameState>> heard;
  Fixture() {
    GameStateManager::ResetStatics();
    DebugMode::ResetStatics();
    h.scene().create("GameStateManager").addComponent<GameStateManager>();
    // A creation-time listener, like the statistics: it hears each change before the controller.
    GameStateManager::OnStateChanged.add([this](GameState c, GameState l) { heard.push_back({c, l}); });
    controller = &h.scene().create("GameManager").addComponent<Controller>();
    h.frames(1);  // the controller subscribes at its first frame
  }
  ~Fixture() { GameStateManager::ResetStatics(); }
};

}  // namespace

// The handler is chosen from the pair, not from the new state alone: Play after Pause runs Resume,
// while Play after Ready or RebornContinue runs Play. Both waiting states share one handler, and
// LoadGame, Tutorial and None have none.
TEST(GameStateMachine, EachStateRunsItsHandler) {
  struct Case {
    GameState from, to;
    const char* handler;  // nullptr: none
  };
  std::vector<Case> cases = {
      {GameState::None, GameState::Idle, "Idle"},
      {GameState::Idle, GameState::Init, "Init"},
      {GameState::Init, GameState::LoadGame, nullptr},
      {GameState::LoadGame, GameState::Ready, "Ready"},
      {GameState::Ready, GameState::Play, "Play"},
      {GameState::Play, GameState::Pause, "Pause"},
      {GameState::Pause, GameState::Play, "Resume"},
      {GameState::RebornContinue, GameState::Play, "Play"},
      {GameState::GameOver, GameState::RebornContinue, "RebornContinue"},
      {GameState::GameOver, GameState::RebornCheckPoint, "RebornCheckPoint"},
      {GameState::Play, GameState::WaitGameOver, "Waiting"},
      {GameState::Play, GameState::WaitComplete, "Waiting"},
      {GameState::WaitGameOver, GameState::GameOver, "GameOver"},
      {GameState::WaitComplete, GameState::Complete, "Complete"},
      {GameState::GameOver, GameState::Restart, "Restart"},
      {GameState::Complete, GameState::Next, "Next"},
      {GameState::Idle, GameState::Tutorial, nullptr},
      {GameState::Idle, GameState::None, nullptr},
  };
  for (auto& c : cases) {
    // A new fixture for each row, so no state is left over from the row before.
    Fixture f;
    GameStateManager::SetCurrentState(c.from);
    // Moving to the from state may itself broadcast and run a handler; clearing both lists leaves
    // only the change under test.
    f.controller->calls.clear();
    f.heard.clear();
    GameStateManager::SetCurrentState(c.to);
    ASSERT_EQ(f.heard.size(), 1u);
    // Listeners get the new state first and the old one second.
    EXPECT_EQ(f.heard[0], std::make_pair(c.to, c.from));
    if (c.handler)
      EXPECT_EQ(f.controller->calls, std::vector<std::string>{c.handler}) << enumName(c.to);
    else
      EXPECT_TRUE(f.controller->calls.empty()) << enumName(c.to);
  }
}

TEST(GameStateMachine, RepeatingTheStateDoesNothing) {
  Fixture f;
  // Logging is on so that the missing StateChanged line below means something; with the switch off
  // it would be missing anyway.
  DebugMode::SetDebugMode(true);
  LogCapture logs;
  GameStateManager::Play();
  f.controller->calls.clear();
  f.heard.clear();
  logs.clear();
  GameStateManager::Play();
  EXPECT_TRUE(f.heard.empty());
  EXPECT_TRUE(f.controller->calls.empty());
  EXPECT_FALSE(logs.contains("StateChanged"));
}

// A forced Idle while already in Idle goes by way of None, because setting the held state again
// would be ignored. That makes two broadcasts, None from Idle and then Idle from None, and since
// None has no handler the controller runs only Idle.
TEST(GameStateMachine, ForcedIdleBroadcastsTwiceAndRunsIdleOnce) {
  Fixture f;
  GameStateManager::Idle(false);
  f.heard.clear();
  f.controller->calls.clear();
  GameStateManager::Idle(false);
  EXPECT_TRUE(f.heard.empty());
  GameStateManager::Idle(true);
  EXPECT_EQ(f.heard, (std::vector<std::pair<GameState, GameState>>{{GameState::None, GameState::Idle},
                                                                    {GameState::Idle, GameState::None}}));
  EXPECT_EQ(f.controller->calls, std::vector<std::string>{"Idle"});
}

// The nested Pause is broadcast to every listener before the outer Play broadcast moves on. The
// last listener therefore hears Pause<-Play first and Play<-Ready after it, so the pair it hears
// last is not the current state. A listener that needs the present state has to ask
// CurrentState().
TEST(GameStateMachine, NestedChangeReachesEveryoneFirstThenOlderPairGoesOn) {
  Fixture f;
  GameStateManager::Ready();
  std::vector<std::string> order;
  // A second creation-order listener that moves the state on while the broadcast runs.
  GameStateManager::OnStateChanged.add([&](GameState c, GameState l) {
    order.push_back("mover " + std::string(enumName(c)) + "<-" + std::string(enumName(l)));
    // The check also ends the recursion: the nested call arrives with Pause and sets nothing
    // further.
    if (c == GameState::Play) GameStateManager::Pause();
  });
  GameStateManager::OnStateChanged.add([&](GameState c, GameState l) {
    order.push_back("last " + std::string(enumName(c)) + "<-" + std::string(enumName(l)));
  });
  GameStateManager::Play();
  EXPECT_EQ(order, (std::vector<std::string>{"mover Play<-Ready", "mover Pause<-Play", "last Pause<-Play",
                                             "last Play<-Ready"}));
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
}

TEST(GameStateMachine, DebugSwitchLogsChanges) {
  Fixture f;
  LogCapture logs;
  GameStateManager::Ready();
  // The fixture resets DebugMode, so logging starts switched off.
  EXPECT_FALSE(logs.contains("StateChanged"));
  DebugMode::SetDebugMode(true);
  GameStateManager::Play();
  // The log line puts the old state first, the reverse of the order the listeners receive.
  EXPECT_TRUE(logs.contains("StateChanged: Ready -> Play"));
}

// The static calls need a GameStateManager in the scene; without one, Play neither changes the
// state nor broadcasts, so code that runs before the manager exists cannot move the game on.
TEST(GameStateMachine, WithoutAManagerEverythingIsNone) {
  GameStateManager::ResetStatics();
  test::Harness h;
  int heard = 0;
  GameStateManager::OnStateChanged.add([&](GameState, GameState) { ++heard; });
  GameStateManager::Play();
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
  EXPECT_EQ(heard, 0);
  // The listener refers to the local heard, so it must not outlive this test.
  GameStateManager::ResetStatics();
}

// Going into the pause leaves isBusy as it was; only the return clears it, so a busy mark set
// before the app was left does not survive coming back.
TEST(GameStateMachine, ReturningFromPauseClearsBusy) {
  Fixture f;
  GameStateManager::isBusy = true;
  f.h.engine().sendPause(true);
  f.h.frames(1);
  EXPECT_TRUE(GameStateManager::isBusy);
  f.h.engine().sendPause(false);
  f.h.frames(1);
  EXPECT_FALSE(GameStateManager::isBusy);
}

TEST(SlowMotion, RunsInRealTimeAndCallsBackWhileGameTimeStops) {
  Fixture f;
  EXPECT_EQ(Time::targetFrameRate, 60);
  bool done = false;
  Time::timeScale = 1;
  // The arguments are the target scale, the duration, the delay and the callback, with both times
  // in real seconds. Here the scale falls from 1 to 0 in 0.125 s.
  f.controller->DOSlowMotion(0, 0.125f, 0, [&] { done = true; });
  f.h.frames(4);  // 4/60 s: past half-way, eased in-cubic, so still well above linear
  float midway = Time::timeScale;
  // At 0.067 of 0.125 s the motion is 0.533 through. In-cubic gives 0.533³ = 0.15 and a scale of
  // about 0.85, whereas linear would be at 0.47, so the 0.5 bound tells them apart.
  EXPECT_GT(midway, 0.5f);
  EXPECT_LT(midway, 1.f);
  // Total real time is now about 0.167 s, past the 0.125 s duration. A motion on game time would
  // slow down with the scale it lowers and not finish.
  f.h.runFor(0.1f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(Time::timeScale, 0);
  bool fast = false;
  // With zero duration the target and the callback are due within one frame, even though the scale
  // is 0 at this moment.
  f.controller->DOSlowMotion(0.85f, 0, 0, [&] { fast = true; });
  f.h.frames(1);
  EXPECT_TRUE(fast);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.85f);
}

// The delay is 0.5 s and the motion 0.2 s. At 0.45 s nothing has moved and the 0 set by hand
// stays; at 0.55 s the motion is a quarter through, about 0.5 + 0.5 × 0.016 = 0.508; at 0.85 s it
// is past its end at 0.7 s and holds 1.
TEST(SlowMotion, DelayCountsRealTimeAndStartsFromTheValueAtTheCall) {
  Fixture f;
  Time::timeScale = 0.5f;
  f.controller->DOSlowMotion(1, 0.2f, 0.5f, nullptr);
  Time::timeScale = 0;  // frozen game time does not hold the delay back
  f.h.runFor(0.45f);
  EXPECT_FLOAT_EQ(Time::timeScale, 0);
  f.h.runFor(0.1f);
  EXPECT_GE(Time::timeScale, 0.5f) << "starts from the 0.5 read at the call, not the 0 of now";
  f.h.runFor(0.3f);
  EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

TEST(SlowMotion, UnderAShownAdTheGameStaysFrozenAndTheAdsEndTakesTheValue) {
  Fixture f;
  app::resetHooks();
  // Wired after the fixture is built, so that the motion and AdPause work together as they do in
  // the app.
  app::wireHooks();
  AdPause::ResetStatics();
  Time::timeScale = 0.25f;
  // Its address is the token that names the holder; Release must be given the same one as Hold.
  int ad = 0;
  AdPause::Hold(&ad);
  f.controller->DOSlowMotion(1, 0.1f, 0, nullptr);
  // The 0.1 s motion ends well inside this time, while the scale itself stays 0.
  f.h.runFor(0.3f);
  EXPECT_FLOAT_EQ(Time::timeScale, 0) << "the game does not run under the ad";
  AdPause::Release(&ad);
  // The scale goes to the motion's target of 1, not back to the 0.25 from before the ad.
  EXPECT_FLOAT_EQ(Time::timeScale, 1) << "the ad's end gives the scale the motion reached";
  f.controller->DOSlowMotion(0.5f, 0, 0, nullptr);
  f.h.frames(1);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.5f) << "with no ad up the motion sets it at once";
  app::resetHooks();
  AdPause::ResetStatics();
}

TEST(TouchPanel, TapAndDragRaiseTheirEventsWithScreenPositions) {
  Fixture f;
  auto& canvasGo = createUI(f.h.scene(), "Canvas", nullptr);
  canvasGo.addComponent<Canvas>().referenceResolution = {540, 960};
  auto& panel = createUI(f.h.scene(), "TouchPanel", &canvasGo.transform());
  // The panel fills the canvas, so the points used below land on it, and its image is fully
  // transparent. Both counters are subscribed with the panel's life.
  rectOf(panel).stretch();
  panel.addComponent<UIImage>().color = Color::clear();
  panel.addComponent<TouchPanelEventScript>();
  int drags = 0, ends = 0;
  TouchPanelEventScript::OnDragHandle().add(panel.life(), [&](Vec3) { ++drags; });
  TouchPanelEventScript::OnDragEndHandle().add(panel.life(), [&](Vec3) { ++ends; });
  f.h.frames(1);

  f.h.engine().tap({100, 200});
  f.h.frames(2);
  ASSERT_EQ(f.controller->taps.size(), 1u);
  // The position arrives in screen coordinates with z set to 0.
  EXPECT_EQ(f.controller->taps[0], (Vec3{100, 200, 0}));
  EXPECT_EQ(drags, 0);
  // Pointer-up raises the drag end even when nothing was dragged, so a listener cannot take it as
  // proof of a drag.
  EXPECT_EQ(ends, 1);

  // Only ends is reset; taps keeps its first entry, so the press below brings it to 2.
  ends = 0;
  f.h.engine().pointerDown({100, 100});
  f.h.frames(1);
  // The moves go to y = 120, 140 and 160, one per frame, and each raises one drag event. The
  // release at 160 adds no further move.
  for (int i = 1; i <= 3; ++i) {
    f.h.engine().pointerMove({100, 100 + 20.f * static_cast<float>(i)});
    f.h.frames(1);
  }
  f.h.engine().pointerUp({100, 160});
  f.h.frames(1);
  EXPECT_EQ(f.controller->taps.size(), 2u);
  EXPECT_EQ(drags, 3);
  EXPECT_EQ(ends, 2) << "pointer-up and end-drag both raise the drag end";
}
