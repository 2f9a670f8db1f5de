// The object state animation toolkit: the jump maths, curve blends, state switching with timed
// passes, action windows, loops, and the animator helpers and sample character.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"
#include "gameplay/go_state.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// Checks the jump formulas by hand. A speed of 8 against a gravity of -16 reaches its top after
// 0.5 s at 64 / 32 = 2, the height asked for, and is back at 0 after 1 s.
TEST(JumpMaths, OneAxisAndThreeAxes) {
  JumpData jd = MovementExtend::CalculateJumpData(2, 0, 1);
  EXPECT_FLOAT_EQ(jd.gravity, -16);
  EXPECT_FLOAT_EQ(jd.initialVelocity, 8);
  // The three-axis form scales differently: a height of 2 with level ends gives speed 2 and
  // gravity -4. At 0.5 s that is 2 * 0.5 - 0.5 * 4 * 0.25 = 0.5, so the top is a quarter of the
  // height passed in.
  JumpData3D j3 = MovementExtend::CalculateJumpData({0, 0, 0}, {0, 0, 0}, {0, 2, 0}, 1);
  EXPECT_FLOAT_EQ(j3.gravity.y, -4);
  EXPECT_FLOAT_EQ(j3.initialVelocity.y, 2);
  EXPECT_FLOAT_EQ(j3.gravity.x, 0);
  EXPECT_FLOAT_EQ(j3.initialVelocity.x, 0);
  EXPECT_FLOAT_EQ(JumpDataExtend::GetPositionAtTime(j3, 0.5f).y, 0.5f);
  EXPECT_NEAR(JumpDataExtend::GetPositionAtTime(j3, 1).y, 0, 1e-6f);
  // A sideways offset arcs that axis too, towards its sign.
  JumpData3D side = MovementExtend::CalculateJumpData({0, 0, 0}, {1, 0, 0}, {2, 1, 0}, 1);
  EXPECT_LT(side.gravity.x, 0);
  EXPECT_GT(side.initialVelocity.x, 0);
  EXPECT_FLOAT_EQ(side.initialVelocity.z, 0);
}

TEST(JumpMaths, InputsWithoutAnArcAnswerZerosNotNaN) {
  LogCapture logs;
  // Three inputs with no usable arc: no height, no time, and a second value of 3 that a height of
  // 1 does not reach. All give zeros and a log line, so callers do not have to test for NaN.
  for (auto [h, p, t] : {std::tuple{0.f, 0.f, 1.f}, {2.f, 0.f, 0.f}, {1.f, 3.f, 1.f}}) {
    JumpData jd = MovementExtend::CalculateJumpData(h, p, t);
    EXPECT_EQ(jd.gravity, 0) << h << " " << p << " " << t;
    EXPECT_EQ(jd.initialVelocity, 0);
  }
  JumpData3D j3 = MovementExtend::CalculateJumpData({0, 0, 0}, {1, 1, 1}, {0, 2, 0}, 0);
  EXPECT_EQ(j3.gravity, Vec3{});
  EXPECT_EQ(j3.initialVelocity, Vec3{});
  EXPECT_TRUE(logs.contains("CalculateJumpData"));
}

TEST(CurveMaths, FactorialChoicesAndBlends) {
  // factorial(n) gives the factorial of n - 1, so 4 gives 3 * 2 * 1 = 6. Everything from 1 down
  // gives 1.
  EXPECT_FLOAT_EQ(MovementExtend::factorial(4), 6) << "(n - 1)!";
  EXPECT_FLOAT_EQ(MovementExtend::factorial(1), 1);
  EXPECT_FLOAT_EQ(MovementExtend::factorial(-3), 1);
  // Made from those shifted factorials: 3! / (1! 1!) = 6. This equals the usual binomial number,
  // but that does not hold in general, as the three-point case below shows with 2.
  EXPECT_FLOAT_EQ(MovementExtend::nCi(4, 2), 6);
  EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(0.3f, std::vector<float>{}), 0);
  // A single point is weighted too, by 1 - t: 0.75 * 8 = 6. The curve does not simply stay on the
  // point.
  EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(0.25f, std::vector<float>{8}), 6);
  // Two points: (1 - t)^2 p0 + t p1.
  EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(0.5f, std::vector<float>{4, 10}), 0.25f * 4 + 0.5f * 10);
  // Three points: the middle weight is nCi(3, 1) (1 - t)^2 t, and nCi(3, 1) is 2! / (0! 1!) = 2.
  float mid = MovementExtend::CalculateBezier(0.5f, std::vector<float>{0, 8, 0});
  EXPECT_FLOAT_EQ(mid, 2 * 0.25f * 0.5f * 8);
  // The vector form uses the same weights on each axis: 0.25 * 4 = 1 for x and 0.5 * 10 = 5 for y.
  Vec3 v = MovementExtend::CalculateBezier(0.5f, std::vector<Vec3>{{4, 0, 0}, {0, 10, 0}});
  EXPECT_FLOAT_EQ(v.x, 1);
  EXPECT_FLOAT_EQ(v.y, 5);
}

// One actor plus helpers that build states and a manager for it. Each change of state is recorded
// as previous>new, so a test can check the order as well as the result.
struct States : ::testing::Test {
  test::Harness h;
  GameObject* go = nullptr;
  GOStateManager* mgr = nullptr;
  std::vector<std::string> changes;
  // The time scale is global and other tests here change it, so each test starts by setting it to
  // normal speed.
  States() { Time::timeScale = 1; }

  // The default time of -1 means the state never passes on by itself, even when a next state is
  // named.
  std::shared_ptr<GOStateData> state(std::string name, std::vector<GOAction*> actions = {}, std::string next = "",
                                     float time = -1) {
    auto s = std::make_shared<GOStateData>();
    s->name = std::move(name);
    for (GOAction* a : actions) s->Actions.emplace_back(a);
    s->transitionState = std::move(next);
    s->transitionTime = time;
    return s;
  }
  GOStateManager& manager(std::vector<std::shared_ptr<GOStateData>> states) {
    mgr = &go->addComponentWith<GOStateManager>([&](GOStateManager& m) { m.StateDatas = std::move(states); });
    // The event gives the new name first and the previous one second; the note turns them round.
    // It is attached after the manager is created, so only later changes are recorded.
    mgr->OnStateChanged.add([this](std::string n, std::string p) { changes.push_back(p + ">" + n); });
    return *mgr;
  }
  void SetUp() override { go = &h.scene().create("Actor"); }
};

TEST_F(States, ATimedPassMovesOnInTheFirstFrameThatStartsWithItsTimeCounted) {
  auto& m = manager({state("A", {}, "B", 2), state("B"), state("C", {}, "A", -1)});
  h.frames(5);
  EXPECT_EQ(m.CurrentState(), "") << "idle until a state is set";
  m.SetCurrentState("A");
  // Nothing comes before the arrow because no state was set before A.
  EXPECT_EQ(changes, std::vector<std::string>{">A"});
  int frames = 0;
  // The limit of 200 ends the loop if the pass never comes; 2 s take about 120 frames.
  while (m.CurrentState() == "A" && frames < 200) {
    h.frames(1);
    ++frames;
  }
  // The frame after the one whose step brings the (float) count to 2 s passes.
  float counted = 0;
  // Adds the step up in float, as the manager does, because rounding may bring the sum to 2 one
  // step earlier or later than exact arithmetic would.
  int steps = 0;
  while (counted < 2) {
    counted += Time::kHeadlessStep;
    ++steps;
  }
  EXPECT_EQ(frames, steps + 1);
  m.SetCurrentState("C");
  h.frames(300);
  EXPECT_EQ(m.CurrentState(), "C") << "a negative time never passes";
  m.SetCurrentState("C");
  EXPECT_EQ(changes.back(), "B>C") << "the same name again restarts nothing";
  LogCapture logs;
  // An unknown name still leaves the current state: the manager ends up with none, an error in the
  // log and no event.
  m.SetCurrentState("Nowhere");
  EXPECT_TRUE(logs.contains("Cannot found state 'Nowhere'!"));
  EXPECT_EQ(m.CurrentState(), "");
  EXPECT_EQ(changes.back(), "B>C") << "no event for a missing state";
  EXPECT_EQ(m.GetCurrentStateDataByName("A")->name, "A");
}

TEST_F(States, DuplicateNamesAreAnErrorAndKeepTheStatesBeforeThem) {
  LogCapture logs;
  // Building stops at the second A. The first A and B stay, and D is lost although its own name is
  // unique.
  auto& m = manager({state("A"), state("B"), state("A"), state("D")});
  EXPECT_TRUE(logs.contains("State 'A' is duplicate!"));
  EXPECT_EQ(m.stateDatasDic.size(), 2u);
  EXPECT_FALSE(m.stateDatasDic.count("D"));
}

TEST_F(States, ActionsStartOnlyInsideTheirWindowAndLoopingOnesKeepMoving) {
  auto& target = h.scene().create("Target");
  auto& late = go->addComponentWith<GOActionMovement>([&](GOActionMovement& a) {
    a.target = &target.transform();
    a.delayTime = 0.5f;
    a.totalTime = 1;
    a.end = {1, 0, 0};
  });
  auto& loop = go->addComponentWith<GOActionMovement>([&](GOActionMovement& a) {
    a.target = &target.transform();
    a.totalTime = 0.5f;
    a.loop = true;
    a.end = {0, 1, 0};
  });
  int starts = 0;
  loop.onProcessStateEvents.addListener([&] { ++starts; });
  auto& m = manager({state("Go", {&late, &loop})});
  m.SetCurrentState("Go");
  EXPECT_TRUE(loop.ActionInProcess());
  h.frames(1);
  EXPECT_TRUE(loop.ActionInRun()) << "a delay of 0 always starts in the first frame";
  // Steps of 0.26 s: the 0.5 s action's window is skipped.
  Time::timeScale = 0.26f * 60;
  // A frame is now 0.26 s long, so the count goes from about 0.02 to 0.28, 0.54 and 0.80 s. No
  // frame falls close enough to 0.5 s to start the delayed action.
  h.frames(3);
  Time::timeScale = 1;
  EXPECT_FALSE(late.ActionInRun());
  // 120 frames are 2 s, or four more passes of the 0.5 s loop, each adding 1 to y.
  h.frames(120);
  EXPECT_EQ(starts, 1) << "looping keeps the run on, so its start fires once";
  EXPECT_GT(target.transform().localPosition.y, 2) << "it kept moving over the loops";
  // Both actions move the same target, but only the delayed one would change x. A value of 0 shows
  // that it never ran.
  EXPECT_FLOAT_EQ(target.transform().localPosition.x, 0);
}

TEST_F(States, AJumpFromRestPeaksHalfWayAndLandsOnItsEnd) {
  auto& target = h.scene().create("Target");
  target.transform().localPosition = {3, 1, 0};
  auto& jump = go->addComponentWith<GOActionJump>([&](GOActionJump& a) {
    a.target = &target.transform();
    a.height = {0, 2, 0};
    a.totalTime = 1;
  });
  // Init must come before the state is entered; the last part of this test shows the error logged
  // without it.
  jump.Init();
  jump.end = {3, 1, 0};
  auto& m = manager({state("Jump", {&jump}), state("Rest")});
  m.SetCurrentState("Jump");
  h.frames(31);  // the run starts in the first frame; 30 more steps are 0.5 s
  // The start is at 1 and a height of 2 with level ends rises 0.5, as worked out in the jump maths
  // above.
  EXPECT_NEAR(target.transform().localPosition.y, 1.5f, 1e-3f) << "0.5 above the start at its highest";
  EXPECT_FLOAT_EQ(target.transform().localPosition.x, 3) << "an axis without gravity stays at the end";
  // This goes well past the 1 s of the jump, so a fall that did not stop would have taken y below
  // 1.
  h.frames(40);
  EXPECT_NEAR(target.transform().localPosition.y, 1, 1e-4f) << "a falling axis stops at the end";
  // Leaving the state sets the position to the end exactly, which is why the next check can
  // compare without a tolerance.
  m.SetCurrentState("Rest");
  EXPECT_EQ(target.transform().localPosition, (Vec3{3, 1, 0}));

  auto& bare = go->addComponent<GOActionJump>();
  LogCapture logs;
  bare.OnEnterState();
  EXPECT_TRUE(logs.contains("Please init first!"));
}

TEST_F(States, RotationTurnsAtItsRateAndSyncSetsTheEnds) {
  auto& target = h.scene().create("Target");
  auto& turn = go->addComponentWith<GOActionRotation>([&](GOActionRotation& a) {
    a.target = &target.transform();
    a.totalTime = 1;
    a.start = {0, 0, 10};
    a.end = {0, 0, 100};
    a.sync = true;
  });
  auto& m = manager({state("Turn", {&turn}), state("Still")});
  m.SetCurrentState("Turn");
  // With sync on, the start angle is set as soon as the state is entered, before any frame has
  // run.
  EXPECT_FLOAT_EQ(target.transform().localEulerAngles.z, 10);
  h.frames(31);
  // 90 degrees in 1 s for 31 frames makes 46.5, so the angle is 56.5. Unlike the jump, the turn
  // already moves in its first frame, hence 31 steps and not 30.
  EXPECT_NEAR(target.transform().localEulerAngles.z, 10 + 90 * 31 / 60.f, 0.1f);
  m.SetCurrentState("Still");
  // The turn was only half done; leaving the state puts it on its end angle.
  EXPECT_FLOAT_EQ(target.transform().localEulerAngles.z, 100);
}

TEST(AnimatorHelpers, TriggersOnActiveObjectsAndTheSampleChain) {
  test::Harness h;
  auto& go = h.scene().create("Hero");
  auto& anim = go.addComponent<Animator>();
  AnimatorExtend::SetTrigger(&anim, AnimatorBase::Pressed);
  EXPECT_EQ(anim.lastTrigger(), "Pressed");
  go.setActive(false);
  AnimatorExtend::SetTrigger(&anim, AnimatorBase::Disabled);
  EXPECT_EQ(anim.triggerCount(), 1) << "nothing on an inactive object";
  // A null animator is accepted and does nothing.
  AnimatorExtend::SetTrigger(nullptr, AnimatorBase::Normal);
  go.setActive(true);

  auto& hero = go.addComponentWith<Tavimo::Sample::CharacerAnimController>(
      [&](Tavimo::Sample::CharacerAnimController& c) { c.animator = &anim; });
  LogCapture logs;
  Time::timeScale = 0;  // the chain ignores the time scale
  hero.SampleAnimation();
  EXPECT_EQ(anim.lastTrigger(), "Run");
  EXPECT_FLOAT_EQ(anim.speed, 1);
  // 185 frames are a little over 3 s. They carry the chain past its first run, the next 185 past
  // the second run and into the jump, and the last 31 to the idle state.
  h.frames(185);
  EXPECT_FLOAT_EQ(anim.speed, 4) << "the second run at a quarter of the time";
  h.frames(185);
  EXPECT_EQ(anim.lastTrigger(), "Jump");
  EXPECT_FLOAT_EQ(anim.speed, 2);
  h.frames(31);
  EXPECT_EQ(anim.lastTrigger(), "Idle");
  EXPECT_EQ(hero.state, Tavimo::Sample::CharacerAnimBase::CharacterState::Idle);
  EXPECT_TRUE(logs.contains("DoAnimation: Hero"));
  // A new call completes the running one first when asked.
  int done = 0;
  // The callback is due at the end of this run. The second call, with true as its last argument,
  // finishes the run at once, so done is counted without a single frame.
  hero.Do(Tavimo::Sample::CharacerAnimBase::CharacterState::Run, 1, 5, [&] { ++done; }, true);
  hero.Do(Tavimo::Sample::CharacerAnimBase::CharacterState::Jump, 1, 5, nullptr, true);
  EXPECT_EQ(done, 1);
  // This test has no fixture to restore the global time scale, so it does that itself.
  Time::timeScale = 1;
}

}  // namespace
