// Tween semantics on the simulated clock: start values, kill versus complete, ids, targets,
// loops and the time scale.
#include <gtest/gtest.h>

#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {
// Tallies of the callbacks that counted hooks up.
struct Calls {
  int start = 0, update = 0, complete = 0, kill = 0;
};
// Builds a linear tween over v, so its value is proportional to the time run: 0 to 10 in one
// second stands at 2.5 after 0.25 s. The callbacks hold references, so v and c must live for as
// long as the tween may still be updated.
Tween counted(float& v, float end, float dur, Calls& c) {
  return tween::to([&v] { return v; }, [&v](float x) { v = x; }, end, dur)
      .setEase(Ease::Linear)
      .onStart([&c] { ++c.start; })
      .onUpdate([&c] { ++c.update; })
      .onComplete([&c] { ++c.complete; })
      .onKill([&c] { ++c.kill; });
}
}  // namespace

TEST(Tweens, StartValueIsReadAfterTheDelay) {
  test::Harness h;
  float v = 0;
  Calls c;
  counted(v, 10, 1, c).setDelay(0.5f);
  h.runFor(0.25f);
  v = 5;  // changed during the delay: the tween starts from here
  // One second in, the delay has taken 0.5 s and the tween is half way from 5 to 10, at 7.5. Had
  // the start been read at creation, it would stand at 5.
  h.runFor(0.75f);
  EXPECT_EQ(c.start, 1);
  EXPECT_NEAR(v, 7.5f, 0.2f);
  h.runFor(1.f);
  EXPECT_FLOAT_EQ(v, 10);
  EXPECT_EQ(c.complete, 1);
}

TEST(Tweens, KillAndCompleteRules) {
  struct Case {
    const char* name;
    // Cases that work by id ignore the tween they are handed and check the number of tweens the
    // call reports.
    std::function<void(Tween&)> act;
    float value;
    int complete;
    bool alive;
  };
  // All cases act at 0.25 s, where the value is 2.5. An expected 2.5 therefore means left alone
  // and 10 means moved to the end.
  std::vector<Case> cases = {
      {"kill leaves the value where it is", [](Tween& t) { t.kill(); }, 2.5f, 0, false},
      {"kill with complete jumps to the end with callbacks", [](Tween& t) { t.kill(true); }, 10, 1, false},
      {"complete runs the callbacks", [](Tween& t) { t.complete(); }, 10, 1, false},
      {"complete without callbacks only jumps", [](Tween& t) { t.complete(false); }, 10, 0, false},
      {"kill by id", [](Tween&) { EXPECT_EQ(tween::kill("move"), 1); }, 2.5f, 0, false},
      {"complete by id", [](Tween&) { EXPECT_EQ(tween::complete("move"), 1); }, 10, 1, false},
      {"another id is untouched", [](Tween&) { EXPECT_EQ(tween::kill("other"), 0); }, 2.5f, 0, true},
  };
  for (auto& c : cases) {
    test::Harness h;
    float v = 0;
    Calls calls;
    Tween t = counted(v, 10, 1, calls).setId("move");
    h.runFor(0.25f);
    c.act(t);
    EXPECT_NEAR(v, c.value, 0.05f) << c.name;
    EXPECT_EQ(calls.complete, c.complete) << c.name;
    EXPECT_EQ(t.isActive(), c.alive) << c.name;
    // onKill runs once however the tween ended, by completion as well as by a kill, and even when
    // the completion callbacks were skipped.
    if (!c.alive) {
      EXPECT_EQ(calls.kill, 1) << c.name;
    }
  }
}

TEST(Tweens, DieSilentlyWithTheirTarget) {
  test::Harness h;
  auto& go = h.scene().create("target");
  float v = 0;
  Calls c;
  Tween t = counted(v, 10, 1, c).setTarget(&go);
  h.runFor(0.2f);
  h.scene().destroy(go);
  // Long enough for the tween to have reached 10 had it lived on, so a lower value shows that it
  // stopped with its target.
  h.runFor(1.f);
  EXPECT_FALSE(t.isActive());
  EXPECT_EQ(c.complete, 0);
  EXPECT_LT(v, 10);
  EXPECT_EQ(tween::count(), 0u);
}

TEST(Tweens, KillByTargetWithAndWithoutCompleting) {
  test::Harness h;
  int target = 0;
  float a = 0, b = 0;
  Calls ca, cb;
  // Any address can serve as a target; the cast selects the plain pointer form instead of the one
  // for scene objects.
  counted(a, 1, 1, ca).setTarget(static_cast<const void*>(&target));
  counted(b, 1, 1, cb).setTarget(static_cast<const void*>(&target));
  h.frames(1);
  EXPECT_TRUE(tween::isTweeningTarget(&target));
  // Passing true completes both tweens first, so their values jump to 1 and their callbacks run.
  // The result is the number of tweens ended.
  EXPECT_EQ(tween::killTarget(&target, true), 2);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_EQ(ca.complete + cb.complete, 2);
  EXPECT_FALSE(tween::isTweeningTarget(&target));
}

TEST(Tweens, LoopsEndWhereTheirTypeSays) {
  struct Case {
    LoopType type;
    int loops;
    float end;
  };
  // Yoyo ends at the start after an even number of loops and at the end after an odd one.
  // Incremental adds the full distance each time, so three loops of 10 reach 30.
  for (auto c : {Case{LoopType::Restart, 2, 10}, Case{LoopType::Yoyo, 2, 0}, Case{LoopType::Yoyo, 3, 10},
                 Case{LoopType::Incremental, 3, 30}}) {
    test::Harness h;
    float v = 0;
    Calls calls;
    counted(v, 10, 0.5f, calls).setLoops(c.loops, c.type);
    h.runFor(0.5f * static_cast<float>(c.loops) + 0.1f);
    EXPECT_FLOAT_EQ(v, c.end) << static_cast<int>(c.type) << " x" << c.loops;
    // Completion is reported once for the whole run, not once per loop.
    EXPECT_EQ(calls.complete, 1);
  }
}

TEST(Tweens, EndlessLoopsIgnoreCompleteAndYoyoComesBack) {
  test::Harness h;
  float v = 0;
  Calls c;
  Tween t = counted(v, 10, 0.5f, c).setLoops(-1, LoopType::Yoyo);
  // The first loop ends at 0.5 s, so 0.75 s is half way through the return from 10 to 0.
  h.runFor(0.75f);
  EXPECT_NEAR(v, 5, 0.2f) << "on its way back";
  // Endless loops have no final value to jump to, so the call changes nothing.
  t.complete();
  EXPECT_TRUE(t.isActive());
  EXPECT_EQ(c.complete, 0);
  h.runFor(10.f);
  EXPECT_TRUE(t.isActive());
}

TEST(Tweens, IgnoreTimeScaleRunsWhileGameTimeIsFrozen) {
  test::Harness h;
  float scaled = 0, unscaled = 0;
  Calls a, b;
  counted(scaled, 1, 0.5f, a);
  counted(unscaled, 1, 0.5f, b).setIgnoreTimeScale();
  Time::timeScale = 0;
  h.runFor(0.6f);
  EXPECT_FLOAT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(unscaled, 1);
  EXPECT_EQ(b.complete, 1);
}

TEST(Tweens, PauseHoldsAndPlayResumes) {
  test::Harness h;
  float v = 0;
  Calls c;
  Tween t = counted(v, 1, 1, c).setId(7);
  h.runFor(0.25f);
  // The id set as the int 7 must match the same number given as a long long.
  EXPECT_EQ(tween::pause(TweenId(7LL)), 1);
  float held = v;
  h.runFor(1.f);
  EXPECT_FLOAT_EQ(v, held);
  t.play();
  // 0.25 s before the pause and 0.8 s now exceed the one second duration; time spent paused does
  // not count.
  h.runFor(0.8f);
  EXPECT_FLOAT_EQ(v, 1);
}

TEST(Tweens, DelayedCallsCarryIdsAndIgnoreTimeScaleByDefault) {
  test::Harness h;
  int fired = 0, killed = 0;
  tween::delayedCall(0.25f, [&] { ++fired; }).setId("later");
  tween::delayedCall(0.25f, [&] { ++killed; }).setId("cancel");
  // Killing without completing must drop the callback, so killed stays at 0.
  tween::kill("cancel");
  Time::timeScale = 0;
  h.runFor(0.3f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(killed, 0);
}

TEST(Tweens, ZeroDurationReachesTheEndAtTheFirstUpdate) {
  test::Harness h;
  float v = 0;
  Calls c;
  counted(v, 0.85f, 0, c);
  EXPECT_FLOAT_EQ(v, 0) << "nothing happens before the tween phase";
  h.frames(1);
  EXPECT_FLOAT_EQ(v, 0.85f);
  EXPECT_EQ(c.complete, 1);
}

TEST(Tweens, ShakeAndPunchReturnToTheStart) {
  test::Harness h;
  Vec3 pos{3, 4, 0};
  float maxOff = 0;
  auto get = [&pos] { return pos; };
  // Records the greatest distance from the start position, since the final position alone would
  // not show that anything moved.
  auto set = [&](Vec3 p) {
    pos = p;
    maxOff = std::max(maxOff, (p - Vec3{3, 4, 0}).length());
  };
  tween::shake(get, set, 0.5f, {1, 1, 0}, 10, 90, true);
  h.runFor(0.25f);
  EXPECT_GT(maxOff, 0.2f);
  EXPECT_LE(maxOff, 1.01f);
  h.runFor(0.5f);
  EXPECT_NEAR(pos.x, 3, 1e-4);
  EXPECT_NEAR(pos.y, 4, 1e-4);
  // The maximum only grows, so it is reset before the punch or the shake's value would carry over.
  maxOff = 0;
  tween::punch(get, set, {0, 2, 0}, 0.5f);
  h.runFor(0.6f);
  EXPECT_GT(maxOff, 1.f);
  EXPECT_NEAR(pos.y, 4, 1e-4);
}

TEST(Ease, CurvesAndNamedEasesHitTheirEnds) {
  for (Ease e : {Ease::Linear, Ease::InCubic, Ease::OutCubic, Ease::InOutQuad, Ease::OutBack, Ease::OutElastic,
                 Ease::InOutQuart, Ease::OutBounce}) {
    EXPECT_FLOAT_EQ(evaluate(e, 0), 0);
    EXPECT_FLOAT_EQ(evaluate(e, 1), 1);
  }
  EXPECT_GT(evaluate(Ease::OutBack, 0.7f), 1.f) << "back overshoots";
  // Cubic ease-in is t³, and 0.5³ = 0.125.
  EXPECT_NEAR(evaluate(Ease::InCubic, 0.5f), 0.125f, 1e-6);
  AnimationCurve curve = AnimationCurve::smooth({{0, 0}, {0.5f, 1}, {1, 0}});
  EXPECT_FLOAT_EQ(curve.evaluate(0.5f), 1);
  // Past its last key the curve holds that key's value.
  EXPECT_FLOAT_EQ(curve.evaluate(1.5f), 0);
  EXPECT_GT(curve.evaluate(0.25f), 0.3f);
}

TEST(TweenReentry, ACompletionThatCompletesItsOwnIdRunsOnce) {
  // This test runs without a harness and drives update itself, so leftovers from other tests must
  // go first or the final count would include them.
  eng::tween::killAll();
  int done = 0;
  // The callback tries to finish the very tween that is running it. If that tween could still be
  // found as unfinished, the completion would call itself again and done would pass 1.
  eng::tween::delayedCall(0.1f, [&] {
    ++done;
    eng::tween::kill("again", true);
    eng::tween::complete("again");
  }).setId("again");
  // Twenty steps of 1/60 s come to about 0.33 s, well past the 0.1 s delay, which leaves room for
  // a wrong second call to show.
  for (int i = 0; i < 20; ++i) eng::tween::update(1 / 60.f, 1 / 60.f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(eng::tween::count(), 0u);
}
