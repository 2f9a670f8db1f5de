// The feedback bus: announcements with and without data, the data queues, handlers in component
// order, listeners with delays in game time, and the listeners of game-state changes.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "gameplay/feedback_manager.hpp"
#include "gameplay/game_state_manager.hpp"
#include "tests/support/harness.hpp"

using namespace eng;
using FS = FeedbackState;

namespace {

// A scene with the feedback hub and the game-state manager, plus a list of what ran. The harness
// is held by pointer so that it can be built after the statics are reset.
struct Bus : ::testing::Test {
  std::unique_ptr<test::Harness> h;
  FeedbackManager* hub = nullptr;
  std::vector<std::string> ran;
  void SetUp() override {
    FeedbackManager::ResetStatics();
    GameStateManager::ResetStatics();
    Time::timeScale = 1;
    h = std::make_unique<test::Harness>();
    hub = &h->scene().create("FeedbackManager").addComponent<FeedbackManager>();
    h->scene().create("GameStateManager").addComponent<GameStateManager>();
  }
  void TearDown() override {
    // The scene goes first, while the statics its objects use are still filled, and the statics
    // are reset after it.
    h.reset();
    FeedbackManager::ResetStatics();
    GameStateManager::ResetStatics();
    Time::timeScale = 1;
  }
  std::function<void()> note(std::string what) {
    // The text is copied into the callback, which may run many frames after the caller's string is
    // gone.
    return [this, what] { ran.push_back(what); };
  }
  void frames(int n) { h->frames(n); }
};

TEST_F(Bus, QueuedDataComesBackInSendingOrderThenEmpty) {
  std::vector<FS> heard;
  FeedbackManager::onFeedbackListener.add([&](FS s) { heard.push_back(s); });
  // Listeners are told only the state. The data waits in a queue for that state until someone asks
  // for it.
  for (int i = 1; i <= 3; ++i) FeedbackManager::Send(FS::ActionPerfect, FeedbackData{i, i * 0.5f, {}, {}});
  FeedbackManager::Send(FS::ActionMiss);
  EXPECT_EQ(heard, (std::vector<FS>{FS::ActionPerfect, FS::ActionPerfect, FS::ActionPerfect, FS::ActionMiss}));
  // Each read takes the oldest entry away: 1, 2, 3. The fourth read finds the queue empty and gets
  // default data, not an error.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(FeedbackManager::GetData(FS::ActionPerfect).i, i);
  EXPECT_EQ(FeedbackManager::GetData(FS::ActionPerfect), FeedbackData{});
  EXPECT_EQ(FeedbackManager::GetData(FS::ActionMiss), FeedbackData{}) << "a state never sent with data";
}

TEST_F(Bus, WithoutAHubDataIsDroppedWithAWarningAndTheAnnouncementStillGoes) {
  // Destroys the object and runs a frame, so that the destruction has taken effect before anything
  // is sent.
  h->scene().destroy(hub->gameObject());
  frames(1);
  int heard = 0;
  FeedbackManager::onFeedbackListener.add([&](FS) { ++heard; });
  LogCapture logs;
  FeedbackManager::Send(FS::InRange, FeedbackData{7, 0, {}, {}});
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(logs.contains("is dropped"));
  EXPECT_EQ(FeedbackManager::GetData(FS::InRange), FeedbackData{});
  // A delay of 0 runs the callback without the hub. A real delay needs the hub, and 60 frames are
  // twice the 0.5 s that was asked for.
  FeedbackManager::DelayCall(0, note("now"));
  FeedbackManager::DelayCall(0.5f, note("later"));
  frames(60);
  EXPECT_EQ(ran, std::vector<std::string>{"now"}) << "a delayed reaction without a hub is dropped";
}

TEST_F(Bus, HandlersOfOneStateRunInComponentOrderBeforeTheAnnouncement) {
  auto& go = h->scene().create("Fruit");
  for (const char* name : {"first", "second"})
    go.addComponentWith<FeedbackHandler>([&, name](FeedbackHandler& f) {
      f.feedbackState = FS::ActionHit;
      f.handleEvents.addListener(note(name));
    });
  // A handler for another state on the same object; its note must not turn up when ActionHit is
  // handled.
  go.addComponentWith<FeedbackHandler>([&](FeedbackHandler& f) {
    f.feedbackState = FS::ActionMiss;
    f.handleEvents.addListener(note("miss"));
  });
  auto& mgr = go.addComponent<FeedbackHandlerManager>();
  FeedbackManager::onFeedbackListener.add([&](FS) { ran.push_back("announced"); });
  // The last argument decides whether the state is also announced on the bus. With false only the
  // object's own handlers run.
  mgr.DoFeedback(FS::ActionHit, false);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"})) << "and nothing announced";
  ran.clear();
  // With data and true the handlers still come first. The data is put in the queue as well, so it
  // can be read afterwards.
  mgr.DoFeedback(FS::ActionHit, FeedbackData{4, 0, {}, {}}, true);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "announced"}));
  EXPECT_EQ(FeedbackManager::GetData(FS::ActionHit).i, 4);
  ran.clear();
  mgr.DoFeedback(FS::Checkpoint_1, true);
  EXPECT_EQ(ran, std::vector<std::string>{"announced"}) << "a state without handlers";
}

TEST_F(Bus, DelayedListenersWaitInGameTimeOnFreshOrReusedWaits) {
  // Makes one listener on an object of its own, which writes its name when its delay is over.
  auto listener = [&](const char* name, float delay) -> FeedbackListener& {
    return h->scene().create(name).addComponentWith<FeedbackListener>([&](FeedbackListener& l) {
      l.delay = delay;
      l.feedbackState = FS::BuffCrazyStart;
      l.listenEvents.addListener(note(name));
    });
  };
  listener("odd", 0.3f);
  listener("half", 0.5f);
  auto& off = listener("off", 0);
  // Switched off before the send. With a delay of 0 it would otherwise be the first name in the
  // list.
  off.setEnabled(false);
  FeedbackManager::Send(FS::BuffCrazyStart);
  EXPECT_EQ(FeedbackManager::newWaits, 1) << "0.3 s needs a wait of its own; 0.5 s has one";
  Time::timeScale = 0;
  frames(60);
  EXPECT_TRUE(ran.empty()) << "a time scale of 0 holds them back";
  Time::timeScale = 1;
  // At 1/60 s a frame, 0.3 s is 18 frames: after 17 nothing has run, after 19 the first has. The
  // next 12 make 31 frames, just past the 30 that 0.5 s takes.
  frames(17);
  EXPECT_TRUE(ran.empty());
  frames(2);
  EXPECT_EQ(ran, std::vector<std::string>{"odd"});
  frames(12);
  EXPECT_EQ(ran, (std::vector<std::string>{"odd", "half"}));
  FeedbackManager::Send(FS::BuffCrazyEnd);
  frames(60);
  EXPECT_EQ(ran.size(), 2u) << "other states are not theirs";
}

TEST_F(Bus, TheListenerManagerRoutesEachStateToItsEvent) {
  auto& m = h->scene().create("Listeners").addComponent<FeedbackListenerManager>();
  FeedbackManager::Send(FS::ActionPerfect);
  frames(1);  // it subscribes at its first frame
  // Pairs each of the twelve states with the event it should reach. A new routed state needs a
  // line here to be covered.
  const std::pair<FS, FeedbackStateEvent*> routed[] = {
      {FS::ActionHit, &m.OnActionHit},          {FS::ActionPerfect, &m.OnActionPerfect},
      {FS::ActionNormal, &m.OnActionNormal},    {FS::ActionMiss, &m.OnActionMiss},
      {FS::InRange, &m.OnInRange},              {FS::Checkpoint_1, &m.OnCheckpoint_1},
      {FS::Checkpoint_2, &m.OnCheckpoint_2},    {FS::Checkpoint_3, &m.OnCheckpoint_3},
      {FS::BuffCrazyStart, &m.OnBuffCrazyStart}, {FS::BuffCrazyEnd, &m.OnBuffCrazyEnd},
      {FS::EndOfCombo, &m.OnEndOfCombo},        {FS::BuffCrazyPrepare, &m.OnBuffCrazyPrepare},
  };
  for (auto& [state, event] : routed) event->addListener(note(std::to_string(static_cast<int>(state))));
  // These three have no event in the manager, so sending them must reach none of the twelve.
  for (FS s : {FS::Start, FS::End, FS::EndOfComboX1}) FeedbackManager::Send(s);
  EXPECT_TRUE(ran.empty());
  for (auto& [state, event] : routed) {
    // Cleared each round, so the comparison shows that exactly one event ran and that it was the
    // right one.
    ran.clear();
    FeedbackManager::Send(state);
    EXPECT_EQ(ran, std::vector<std::string>{std::to_string(static_cast<int>(state))});
  }
}

TEST_F(Bus, GameStateListenersAnswerTheirStates) {
  auto& gs = h->scene().create("GS").addComponent<GSFeedbackListener>();
  gs.OnGSInit.addListener(note("init"));
  gs.OnGSReborn.addListener(note("reborn"));
  gs.OnGSPlay.addListener(note("play"));
  auto& go = h->scene().create("Banner");
  auto& gl = go.addComponentWith<GameStateFeedbackListener>([&](GameStateFeedbackListener& l) {
    l.gameState = GameState::Play;
    l.delay = 0.5f;
    l.listenEvents.addListener(note("banner"));
  });
  frames(1);
  GameStateManager::Init();
  GameStateManager::RebornCheckPoint();
  GameStateManager::Play();
  GameStateManager::None();
  // Four calls give four notes straight away. The banner is not among them, because its 0.5 s
  // cannot pass without frames.
  EXPECT_EQ(ran, (std::vector<std::string>{"init", "reborn", "play", "init"})) << "None counts as Init";
  // 31 frames are a little over 0.5 s, enough for the banner's delay.
  frames(31);
  EXPECT_EQ(ran.back(), "banner");
  ran.clear();
  go.setActive(false);
  GameStateManager::Play();
  frames(31);
  // The play note comes from the other object, which is still active.
  EXPECT_EQ(ran, std::vector<std::string>{"play"}) << "the disabled banner keeps quiet";
  ran.clear();
  // The banner's object is still inactive; with this flag set it answers the next Play all the
  // same.
  gl.listenningWhileDisable = true;
  GameStateManager::Idle(true);
  LogCapture logs;
  GameStateManager::Play();
  // The log line names the object and the state it answered.
  EXPECT_TRUE(logs.contains("Banner: Play"));
  frames(31);
  EXPECT_EQ(ran.back(), "banner");
}

}  // namespace
