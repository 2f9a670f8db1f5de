// Scene lifecycle, handles, frame-stepped tasks and events on the simulated clock.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/time.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// Where every Tracer writes. It is null outside a TraceScope, and then callbacks are dropped, so
// components can be torn down when no test is listening.
std::vector<std::string>* gTrace = nullptr;

struct Tracer : Component {
  std::string tag;
  explicit Tracer(std::string t) : tag(std::move(t)) {}
  void say(const char* what) {
    if (gTrace) gTrace->push_back(tag + ":" + what);
  }
  void awake() override { say("awake"); }
  void onEnable() override { say("enable"); }
  void start() override { say("start"); }
  void update() override { say("update"); }
  void lateUpdate() override { say("late"); }
  void onDisable() override { say("disable"); }
  void onDestroy() override { say("destroy"); }
};

// Points gTrace at its own lines member, so an instance must stay where it was built, and only one
// can be active at a time. Declare it after the Harness: it is then destroyed first, and callbacks
// fired while the scene goes down find a null sink instead of a dead vector.
struct TraceScope {
  std::vector<std::string> lines;
  TraceScope() { gTrace = &lines; }
  ~TraceScope() { gTrace = nullptr; }
  bool has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
  int count(const std::string& s) const { return static_cast<int>(std::count(lines.begin(), lines.end(), s)); }
};

}  // namespace

TEST(SceneLifecycle, CallbacksRunInTheEngineOrder) {
  test::Harness h;
  TraceScope t;
  auto& go = h.scene().create("a");
  go.addComponent<Tracer>("A");
  go.addComponent<Tracer>("B");
  // No frame has run yet: addComponent itself calls awake and then enable, finishing A before B is
  // added.
  EXPECT_EQ(t.lines, (std::vector<std::string>{"A:awake", "A:enable", "B:awake", "B:enable"}));
  t.lines.clear();
  h.frames(1);
  // Each phase passes over all components before the next phase begins, so B:start comes before
  // A:update.
  EXPECT_EQ(t.lines, (std::vector<std::string>{"A:start", "B:start", "A:update", "B:update", "A:late", "B:late"}));
}

TEST(SceneLifecycle, InactiveObjectsWakeOnFirstActivation) {
  test::Harness h;
  TraceScope t;
  auto& parent = h.scene().create("parent");
  parent.setActive(false);
  auto& child = h.scene().create("child", &parent.transform());
  child.addComponent<Tracer>("C");
  h.frames(2);
  EXPECT_TRUE(t.lines.empty()) << "nothing runs on an object inactive in the hierarchy";
  // Activation calls awake and enable on the spot, before any frame runs; only start waits for the
  // next frame.
  parent.setActive(true);
  EXPECT_EQ(t.lines, (std::vector<std::string>{"C:awake", "C:enable"}));
  h.frames(1);
  EXPECT_TRUE(t.has("C:start"));
  t.lines.clear();
  parent.setActive(false);
  EXPECT_EQ(t.lines, (std::vector<std::string>{"C:disable"}));
  h.frames(1);
  EXPECT_EQ(t.count("C:update"), 0);
}

TEST(SceneLifecycle, DisabledComponentStartsWhenFirstEnabled) {
  test::Harness h;
  TraceScope t;
  auto& go = h.scene().create("a");
  auto& c = go.addComponent<Tracer>("A");
  // The object is active, so addComponent has already sent awake and enable. This adds one
  // disable, and start stays pending until the component is enabled again, which gives the totals
  // of two enables and one disable below.
  c.setEnabled(false);
  h.frames(2);
  EXPECT_FALSE(t.has("A:start"));
  c.setEnabled(true);
  h.frames(1);
  EXPECT_EQ(t.count("A:start"), 1);
  EXPECT_EQ(t.count("A:enable"), 2);
  EXPECT_EQ(t.count("A:disable"), 1);
}

TEST(SceneLifecycle, DestroyIsDeferredAndHandlesReadNoneAfterwards) {
  test::Harness h;
  TraceScope t;
  auto& parent = h.scene().create("parent");
  auto& child = h.scene().create("child", &parent.transform());
  auto& tracer = child.addComponent<Tracer>("C");
  Ref<Tracer> ref(tracer);
  Ref<GameObject> goRef(parent);
  h.frames(1);
  h.scene().destroy(parent);
  EXPECT_TRUE(ref) << "the object lives until the end of the frame";
  // The two checks differ on purpose: a Ref still resolves until the frame ends, while isAlive
  // turns false at once, even for a component on a child of the destroyed object.
  EXPECT_FALSE(tracer.isAlive());
  // After this frame the plain references parent, child and tracer dangle; only the Ref handles
  // may be read.
  h.frames(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_FALSE(goRef);
  EXPECT_TRUE(t.has("C:disable"));
  EXPECT_TRUE(t.has("C:destroy"));
  EXPECT_EQ(h.scene().objectCount(), 0u);
}

TEST(SceneLifecycle, DelayedDestroyCountsGameTime) {
  test::Harness h;
  auto& go = h.scene().create("a");
  Ref<GameObject> ref(go);
  h.scene().destroy(go, 0.5f);
  Time::timeScale = 0;
  // runFor still advances with timeScale at 0, but none of that second counts towards the 0.5 s
  // delay.
  h.runFor(1.f);
  EXPECT_TRUE(ref) << "game time is frozen";
  Time::timeScale = 1;
  h.runFor(0.55f);
  EXPECT_FALSE(ref);
}

TEST(Transforms, WorldAndLocalAgreeThroughTheHierarchy) {
  test::Harness h;
  auto& a = h.scene().create("a");
  auto& b = h.scene().create("b", &a.transform());
  a.transform().localPosition = {10, 0, 0};
  a.transform().localEulerAngles = {0, 0, 90};
  a.transform().localScale = {2, 2, 2};
  b.transform().localPosition = {1, 0, 0};
  // Scale, then rotate, then translate: (1,0,0) doubles to (2,0,0), turns 90 degrees to (0,2,0)
  // and moves by a's position to (10,2,0).
  Vec3 p = b.transform().position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(b.transform().eulerAngles().z, 90, 1e-3);
  // The inverse path: (10,4,0) less a's position is (0,4,0), turned back it is (4,0,0), and halved
  // it gives a local x of 2.
  b.transform().setPosition({10, 4, 0});
  EXPECT_NEAR(b.transform().localPosition.x, 2, 1e-4);
  // With true the world pose is kept, so the local values take over what a used to contribute: y
  // 4, scale 2 and 90 degrees.
  b.transform().setParent(nullptr, true);
  EXPECT_NEAR(b.transform().localPosition.y, 4, 1e-4);
  EXPECT_NEAR(b.transform().localScale.x, 2, 1e-4);
  EXPECT_NEAR(b.transform().localEulerAngles.z, 90, 1e-3);
}

// ---- tasks ----

namespace {
// Has no behaviour of its own; it exists to own tasks, whose life is tied to it.
struct Host : Component {};

// The reference is stored in the coroutine frame, so n must outlive the task. The loop has no
// exit, so the task ends only when it is stopped from outside.
Task countFrames(int& n) {
  ++n;  // first step runs inside startTask
  for (;;) {
    co_await nextFrame();
    ++n;
  }
}

Task waitGame(float s, bool& done) {
  co_await waitSeconds(s);
  done = true;
}
Task waitReal(float s, bool& done) {
  co_await waitRealtime(s);
  done = true;
}

Task child(std::vector<int>& log) {
  log.push_back(2);
  co_await nextFrame();
  log.push_back(3);
}
// Awaiting child runs it up to its own first suspension, so 1 and 2 are logged in one go. When
// child finishes, parent carries on in the same frame, which puts 3 and 4 together.
Task parent(std::vector<int>& log) {
  log.push_back(1);
  co_await child(log);
  log.push_back(4);
  co_await nextFrame();
  log.push_back(5);
}

struct Guard {
  bool* released;
  ~Guard() { *released = true; }
};
// The condition can't become true, so the only way g's destructor runs is the destruction of the
// suspended coroutine frame. That makes released a direct probe for leaked frames.
Task holdGuard(bool& released) {
  Guard g{&released};
  co_await until([] { return false; });
}
}  // namespace

TEST(Tasks, FirstStepRunsInsideStartThenOncePerFrame) {
  test::Harness h;
  auto& host = h.scene().create("host").addComponent<Host>();
  int n = 0;
  TaskHandle handle = host.startTask(countFrames(n));
  EXPECT_EQ(n, 1);
  // One step inside startTask plus one for each of three frames makes 4.
  h.frames(3);
  EXPECT_EQ(n, 4);
  host.stopTask(handle);
  EXPECT_FALSE(host.isTaskRunning(handle));
  h.frames(2);
  EXPECT_EQ(n, 4);
}

TEST(Tasks, GameWaitsFreezeAtTimeScaleZeroRealWaitsDoNot) {
  test::Harness h;
  auto& host = h.scene().create("host").addComponent<Host>();
  bool game = false, real = false;
  host.startTask(waitGame(0.5f, game));
  host.startTask(waitReal(0.5f, real));
  Time::timeScale = 0;
  // 0.6 s exceeds both 0.5 s waits, so the scale of 0 is the only thing that can hold the game
  // wait back.
  h.runFor(0.6f);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  Time::timeScale = 1;
  h.runFor(0.55f);
  EXPECT_TRUE(game);
}

TEST(Tasks, NestedTaskStartsAtOnceAndResumesItsParent) {
  test::Harness h;
  auto& host = h.scene().create("host").addComponent<Host>();
  std::vector<int> log;
  TaskHandle t = host.startTask(parent(log));
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  h.frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
  h.frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(host.isTaskRunning(t));
}

TEST(Tasks, StopWithHostReleasesTheFrame) {
  struct Case {
    const char* how;
    std::function<void(test::Harness&, GameObject&)> act;
  };
  std::vector<Case> cases = {
      {"object deactivated", [](test::Harness&, GameObject& go) { go.setActive(false); }},
      {"object destroyed", [](test::Harness& h, GameObject& go) { h.scene().destroy(go); }},
  };
  // Each case gets a fresh harness, since the action leaves its host inactive or gone.
  for (auto& c : cases) {
    test::Harness h;
    auto& go = h.scene().create("host");
    auto& host = go.addComponent<Host>();
    bool released = false;
    host.startTask(holdGuard(released));
    h.frames(2);
    EXPECT_FALSE(released) << c.how;
    c.act(h, go);
    // Destruction is deferred to the end of a frame, so one must pass before the result is read.
    h.frames(1);
    EXPECT_TRUE(released) << c.how;
  }
}

TEST(Tasks, UntilResumesWhenTheConditionHolds) {
  test::Harness h;
  auto& host = h.scene().create("host").addComponent<Host>();
  std::atomic<bool> flag{false};
  bool done = false;
  // The references are parameters, not captures: parameters are kept in the coroutine frame,
  // whereas captures live in the lambda object and would die with it.
  auto task = [](std::atomic<bool>& f, bool& d) -> Task {
    co_await until([&f] { return f.load(); });
    d = true;
  };
  host.startTask(task(flag, done));
  h.frames(3);
  EXPECT_FALSE(done);
  flag = true;
  h.frames(1);
  EXPECT_TRUE(done);
}

// ---- events ----

TEST(Events, BroadcastUsesTheSnapshotTakenBeforeTheFirstCall) {
  Event<int> ev;
  std::vector<std::string> calls;
  // Declared ahead of the first handler, which captures it by reference and reads the real token
  // only when the event fires, after the assignment below.
  EventToken second = 0;
  ev.add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    ev.add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    ev.remove(second);
  });
  second = ev.add([&](int v) { calls.push_back("second" + std::to_string(v)); });
  ev(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second1"}));
  calls.clear();
  // This round's snapshot holds first and the late handler added in round one. The handler added
  // during this call has to wait again, and removing the already removed second must do no harm.
  ev(2);
  EXPECT_EQ(calls[0], "first2");
  EXPECT_EQ(calls[1], "late2");
}

TEST(Events, HandlersOfDestroyedOwnersAreSkipped) {
  test::Harness h;
  Event<> ev;
  int calls = 0;
  auto& go = h.scene().create("owner");
  ev.add(go.life(), [&] { ++calls; });
  ev();
  h.scene().destroy(go);
  h.frames(1);
  ev();
  EXPECT_EQ(calls, 1);
  // The dead owner's handler is not merely skipped: it no longer counts as an entry.
  EXPECT_TRUE(ev.empty());
}

TEST(Events, AddAndRemoveFromManyThreadsLoseNothing) {
  Event<> ev;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  // Sized up front with one vector per thread, so the pushes need no lock. The thread index is
  // captured by value because the loop changes it.
  std::vector<std::vector<EventToken>> kept(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        EventToken tok = ev.add([&] { ++calls; });
        // Odd rounds remove what they added and even rounds keep it, leaving 250 of 500 handlers
        // per thread.
        if (i % 2) ev.remove(tok); else kept[t].push_back(tok);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(ev.count(), 8u * 250u);
  ev();
  EXPECT_EQ(calls.load(), 8 * 250);
}

// ---- pool ----

#include "engine/core/object_pool.hpp"

TEST(Pool, SpawnReusesRecycledObjectsAndGrowsWhenEmpty) {
  test::Harness h;
  int made = 0;
  ObjectPool pool(h.scene(), [&](Scene& s, Transform* parent) -> GameObject& {
    ++made;
    auto& go = s.create("weapon", parent);
    go.addComponent<Host>();
    return go;
  }, 2);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(pool.idleCount(), 2);
  auto& anchor = h.scene().create("anchor");
  GameObject& a = pool.spawn(&anchor.transform(), {1, 2, 0});
  EXPECT_TRUE(a.activeInHierarchy());
  EXPECT_EQ(a.transform().parent(), &anchor.transform());
  GameObject& b = pool.spawn();
  // a and b used up the two objects made by the constructor, so this call has to run the factory.
  GameObject& c = pool.spawn();
  EXPECT_EQ(made, 3) << "an empty pool makes one more";
  pool.recycle(b);
  pool.recycle(b);  // twice is once
  EXPECT_EQ(pool.idleCount(), 1);
  EXPECT_FALSE(b.activeSelf());
  EXPECT_EQ(&pool.spawn(), &b);
  auto& stranger = h.scene().create("stranger");
  // An object the pool did not make is left alone, still active.
  pool.recycle(stranger);
  EXPECT_TRUE(stranger.activeSelf());
  (void)c;
}

namespace {
Task waitForShared(int& got) {
  auto value = std::make_shared<int>(7);
  auto calls = std::make_shared<int>(0);
  // The counter sits behind a shared pointer, so copies of the lambda count together. The
  // condition first holds on the fourth check, which the test's five frames cover.
  auto ready = [value, calls] { return ++*calls > 3; };  // named: see until()
  co_await until(ready);
  got = *value;
}
}  // namespace

TEST(Tasks, ConditionsThatOwnValuesKeepThemAlive) {
  test::Harness h;
  auto& host = h.scene().create("host").addComponent<Host>();
  int got = 0;
  host.startTask(waitForShared(got));
  h.frames(5);
  EXPECT_EQ(got, 7);
}
