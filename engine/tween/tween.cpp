/*
 * Runs all tweens from one shared list that the per-frame update steps through. A new tween joins
 * the list when it is made, reads its start value on its first step after the delay, and from then
 * on turns elapsed time into a loop number and eased progress for its apply function. Handles and
 * the list share ownership of the state, so a tween keeps running when its handle is dropped.
 * Killing only sets a flag; the entry leaves the list at the end of an update, which lets
 * callbacks create, complete or kill tweens during one.
 */
#include "engine/tween/tween.hpp"

#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/platform/random.hpp"

namespace eng {

// State shared by the list and the handles. elapsed counts time after the delay across all loops,
// while loopIndex is the last loop whose boundary has been reported. Negative loops means endless.
// begin captures the start value and must run before apply, which start() takes care of.
struct TweenCore {
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  AnimationCurve curve;
  bool useCurve = false;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  TweenId id;
  const void* target = nullptr;
  LifeRef targetLife;
  bool ignoreTimeScale = false;
  bool snap = false;
  bool paused = false;
  bool killed = false;
  bool completing = false;
  bool started = false;
  float delayElapsed = 0;
  float elapsed = 0;
  int loopIndex = 0;
  std::function<void()> begin;
  std::function<void(float, int, bool)> apply;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  float eased(float t) const { return useCurve ? curve.evaluate(t) : evaluate(ease, t); }

  // Sets the value for raw progress t within loop `loop`.
  void applyAt(float t, int loop) {
    // Odd yoyo loops mirror the progress before easing, so the way back retraces the way out: t =
    // 0.25 in loop 1 is eased as 0.75.
    bool backwards = loopType == LoopType::Yoyo && (loop % 2 == 1);
    float e = eased(backwards ? 1 - t : t);
    // Incremental loops pass their index on as whole extra distances. From 0 to 10, halfway
    // through loop 2 with linear easing, the value is 10 * (0.5 + 2) = 25.
    int inc = loopType == LoopType::Incremental ? loop : 0;
    if (apply) apply(e, inc, snap);
  }
  bool targetDead() const { return targetLife.valid() && !targetLife.alive(); }
};

namespace {

std::vector<std::shared_ptr<TweenCore>>& all() {
  static std::vector<std::shared_ptr<TweenCore>> tweens;
  return tweens;
}

// Logs a std::exception from a user callback instead of letting it end the update for the
// remaining tweens.
void safeCall(const std::function<void()>& fn) {
  if (!fn) return;
  try {
    fn();
  } catch (const std::exception& e) {
    log::exception(std::string("Tween callback failed: ") + e.what());
  }
}

void markKilled(TweenCore& c) {
  if (c.killed) return;
  // Set before the callback, so an onKill that kills the same tween again returns above and onKill
  // runs at most once.
  c.killed = true;
  safeCall(c.onKill);
}

// Runs once per tween, from its first step or from an early completion. begin runs even when
// callbacks are off, because apply needs the start value it captures.
void start(TweenCore& c, bool callbacks) {
  if (c.started) return;
  c.started = true;
  if (c.begin) c.begin();
  if (callbacks) safeCall(c.onStart);
}

void completeCore(TweenCore& c, bool callbacks) {
  // A completion callback that completes or kills this tween again (by its id, say) must not
  // complete it a second time.
  if (c.killed || c.loops < 0 || c.completing) return;
  c.completing = true;
  start(c, callbacks);
  // The last loop decides where the value rests: a yoyo tween with 2 loops ends in loop 1, which
  // runs backwards, and so finishes at its start.
  c.loopIndex = std::max(0, c.loops - 1);
  c.elapsed = c.duration * static_cast<float>(c.loops);
  c.applyAt(1, c.loopIndex);
  if (callbacks) {
    safeCall(c.onUpdate);
    safeCall(c.onComplete);
  }
  markKilled(c);
}

void step(TweenCore& c, float dt) {
  // A paused tween returns before the delay is counted, so pausing freezes the delay as well.
  if (c.killed || c.paused) return;
  if (c.targetDead()) {
    c.killed = true;  // dies with its target, silently
    return;
  }
  if (c.delayElapsed < c.delay) {
    c.delayElapsed += dt;
    if (c.delayElapsed < c.delay) return;
    // The part of the frame beyond the delay goes into the animation. With a delay of 0.5, 0.4
    // already waited and a frame of 0.25, 0.15 is left to play.
    dt = c.delayElapsed - c.delay;
  }
  start(c, true);
  // begin or onStart may have killed or completed the tween.
  if (c.killed) return;
  // Handled apart because the loop number below divides by the duration. A finite tween completes
  // at once; an endless one applies its end value on every update.
  if (c.duration <= 0) {
    if (c.loops < 0) {
      c.applyAt(1, 0);
      safeCall(c.onUpdate);
      return;
    }
    completeCore(c, true);
    return;
  }
  c.elapsed += dt;
  // With a duration of 1 and 2.5 elapsed, this is loop 2 and the progress below is 0.5.
  int loop = static_cast<int>(std::floor(c.elapsed / c.duration));
  if (c.loops >= 0 && loop >= c.loops) {
    completeCore(c, true);
    return;
  }
  // A long frame can cross several loop ends, and each gets its own callback. The final loop end
  // is not reported here, since the completion branch above has already returned.
  while (c.loopIndex < loop) {
    ++c.loopIndex;
    safeCall(c.onStepComplete);
    if (c.killed) return;
  }
  float t = (c.elapsed - static_cast<float>(loop) * c.duration) / c.duration;
  c.applyAt(t, loop);
  safeCall(c.onUpdate);
}

template <class Match>
int forMatching(Match&& match, const std::function<void(TweenCore&)>& action) {
  int n = 0;
  // Works on a copy, because an action can run callbacks that add tweens and so reallocate the
  // real list. The killed flag is read at each entry's turn, so a tween killed by an earlier
  // callback is neither acted on nor counted.
  auto snapshot = all();
  for (auto& c : snapshot) {
    if (c->killed || !match(*c)) continue;
    action(*c);
    ++n;
  }
  return n;
}

auto byId(const TweenId& id) {
  // An unset id matches nothing, so passing an empty TweenId does not select every unnamed tween.
  // Ids match only within the same type: the string "5" is not the number 5.
  return [id](const TweenCore& c) { return !std::holds_alternative<std::monostate>(id) && c.id == id; };
}
auto byTarget(const void* target) {
  return [target](const TweenCore& c) { return target && c.target == target; };
}

}  // namespace

// ---- builder ----

Tween& Tween::setId(TweenId id) { if (core_) core_->id = std::move(id); return *this; }
// Stores the address of the Object part. Searches by target compare plain addresses, so they must
// be given that same address.
Tween& Tween::setTarget(const Object* target) {
  if (core_) {
    core_->target = target;
    core_->targetLife = target ? target->life() : LifeRef();
  }
  return *this;
}
Tween& Tween::setTarget(const void* target) { if (core_) core_->target = target; return *this; }
Tween& Tween::setDelay(float s) { if (core_) core_->delay = s; return *this; }
// The last call wins: choosing an Ease switches a curve off, and choosing a curve overrides the
// Ease.
Tween& Tween::setEase(Ease e) { if (core_) { core_->ease = e; core_->useCurve = false; } return *this; }
Tween& Tween::setEase(AnimationCurve curve) {
  if (core_) { core_->curve = std::move(curve); core_->useCurve = true; }
  return *this;
}
Tween& Tween::setLoops(int loops, LoopType type) {
  // Zero loops count as one; any negative number is endless.
  if (core_) { core_->loops = loops == 0 ? 1 : loops; core_->loopType = type; }
  return *this;
}
Tween& Tween::setIgnoreTimeScale(bool ignore) { if (core_) core_->ignoreTimeScale = ignore; return *this; }
Tween& Tween::setSnap(bool snap) { if (core_) core_->snap = snap; return *this; }
Tween& Tween::onStart(std::function<void()> fn) { if (core_) core_->onStart = std::move(fn); return *this; }
Tween& Tween::onUpdate(std::function<void()> fn) { if (core_) core_->onUpdate = std::move(fn); return *this; }
Tween& Tween::onStepComplete(std::function<void()> fn) { if (core_) core_->onStepComplete = std::move(fn); return *this; }
Tween& Tween::onComplete(std::function<void()> fn) { if (core_) core_->onComplete = std::move(fn); return *this; }
Tween& Tween::onKill(std::function<void()> fn) { if (core_) core_->onKill = std::move(fn); return *this; }

void Tween::pause() { if (core_) core_->paused = true; }
void Tween::play() { if (core_) core_->paused = false; }
void Tween::complete(bool withCallbacks) { if (core_) completeCore(*core_, withCallbacks); }
void Tween::kill(bool completeFirst) {
  if (!core_ || core_->killed) return;
  // An endless tween is left untouched by this call and is ended by markKilled below. For a finite
  // one completion already kills, so markKilled then does nothing.
  if (completeFirst) completeCore(*core_, true);
  markKilled(*core_);
}
// A tween whose target has died counts as inactive at once, even before an update removes it.
bool Tween::isActive() const { return core_ && !core_->killed && !core_->targetDead(); }
bool Tween::isPlaying() const { return isActive() && !core_->paused; }
float Tween::elapsed() const { return core_ ? core_->elapsed : 0; }
float Tween::duration() const { return core_ ? core_->duration : 0; }

// ---- factory ----

namespace tween {

float snapValue(float v) { return std::round(v); }
Vec2 snapValue(Vec2 v) { return {std::round(v.x), std::round(v.y)}; }
Vec3 snapValue(Vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
Color snapValue(Color v) { return v; }

// Only registers the tween. Nothing is read or applied until an update steps it, which leaves time
// for the chained setters. A negative duration becomes 0.
Tween make(float duration, std::function<void()> begin, std::function<void(float, int, bool)> apply) {
  auto c = std::make_shared<TweenCore>();
  c->duration = std::max(0.f, duration);
  c->begin = std::move(begin);
  c->apply = std::move(apply);
  all().push_back(c);
  return Tween(c);
}

Tween virtualTo(float from, float to, float duration, std::function<void(float)> onValue) {
  return make(duration, nullptr, [=](float e, int loop, bool snap) {
    float v = from + (to - from) * (e + static_cast<float>(loop));
    if (onValue) onValue(snap ? std::round(v) : v);
  });
}

// A tween of zero duration with nothing to apply: the first step past the delay completes it and
// fires fn. Completing it early with callbacks calls fn early; a plain kill drops the call.
Tween delayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
  Tween t = make(0, nullptr, nullptr);
  t.setDelay(delay).setIgnoreTimeScale(ignoreTimeScale).onComplete(std::move(fn)).setEase(Ease::Linear);
  return t;
}

Tween shake(std::function<Vec3()> get, std::function<void(Vec3)> set, float duration, Vec3 strength,
            int vibrato, float randomness, bool fadeOut) {
  // A chain of random offsets visited in turn; each turns from the last by up to `randomness` degrees.
  struct State {
    Vec3 origin;
    std::vector<Vec3> points;
  };
  auto st = std::make_shared<State>();
  // Shakes per second times seconds, at least 2: vibrato 10 over 0.5 seconds gives 5.
  int shakes = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
  auto begin = [get, st, shakes, strength, randomness, fadeOut] {
    st->origin = get();
    st->points.clear();
    float angle = Random::range(0.f, 360.f);
    for (int i = 0; i < shakes; ++i) {
      // With 5 shakes the strengths fade as 1, 0.8, 0.6, 0.4 and 0.2.
      float k = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(shakes) : 1.f;
      angle += 180.f + Random::range(-randomness, randomness);
      Vec2 dir = rotateDeg({1, 0}, angle);
      st->points.push_back({dir.x * strength.x * k, dir.y * strength.y * k, 0});
    }
    // A final zero offset leads back to the origin, and keeps the list non-empty for the n - 1
    // below.
    st->points.push_back({});
  };
  Tween t = make(duration, begin, [set, st](float e, int, bool snap) {
    size_t n = st->points.size();
    float pos = std::clamp(e, 0.f, 1.f) * static_cast<float>(n);
    // At e = 1 pos equals n, so the index is capped and the fraction becomes 1, landing on the
    // last point. With 6 points, e = 0.25 gives pos 1.5, halfway between points 0 and 1.
    size_t i = std::min(static_cast<size_t>(pos), n - 1);
    Vec3 from = i == 0 ? Vec3{} : st->points[i - 1];
    Vec3 v = st->origin + lerpValue(from, st->points[i], pos - static_cast<float>(i));
    set(snap ? snapValue(v) : v);
  });
  // The default OutQuad would crowd the shakes into the early part of the duration.
  t.setEase(Ease::Linear);
  return t;
}

Tween punch(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 amount, float duration, int vibrato,
            float elasticity) {
  auto origin = std::make_shared<Vec3>();
  // Half the number of half-swings: vibrato 10 over 0.5 seconds gives 2.5 cycles, so the sine
  // below makes 5 half-swings.
  float cycles = std::max(1.f, static_cast<float>(vibrato) * duration) / 2.f;
  float e = std::clamp(elasticity, 0.f, 1.f);
  Tween t = make(duration, [get, origin] { *origin = get(); }, [set, origin, amount, cycles, e](float p, int, bool snap) {
    // A decaying sine: out to the full punch first, back past the start by `elasticity`, then rest.
    float swing = std::sin(p * kPi * (cycles * 2.f)) * (1.f - p);
    // Only swings past the start are scaled; at elasticity 0 the value never crosses to the far
    // side.
    if (swing < 0) swing *= e;
    Vec3 v = *origin + amount * swing;
    set(snap ? snapValue(v) : v);
  });
  t.setEase(Ease::Linear);
  return t;
}

int kill(const TweenId& id, bool completeFirst) {
  return forMatching(byId(id), [&](TweenCore& c) {
    if (completeFirst) completeCore(c, true);
    markKilled(c);
  });
}
// A bare literal would convert to the pointer alternative of TweenId and miss string ids, hence
// the explicit std::string.
int kill(const char* id, bool completeFirst) { return kill(TweenId(std::string(id)), completeFirst); }
int killTarget(const void* target, bool completeFirst) {
  return forMatching(byTarget(target), [&](TweenCore& c) {
    if (completeFirst) completeCore(c, true);
    markKilled(c);
  });
}
int complete(const TweenId& id, bool withCallbacks) {
  // Endless tweens are filtered out here, since completeCore ignores them and they would still be
  // counted.
  return forMatching([m = byId(id)](const TweenCore& c) { return m(c) && c.loops >= 0; },
                     [&](TweenCore& c) { completeCore(c, withCallbacks); });
}
int complete(const char* id, bool withCallbacks) { return complete(TweenId(std::string(id)), withCallbacks); }
int completeTarget(const void* target, bool withCallbacks) {
  return forMatching([m = byTarget(target)](const TweenCore& c) { return m(c) && c.loops >= 0; },
                     [&](TweenCore& c) { completeCore(c, withCallbacks); });
}
int pause(const TweenId& id) {
  return forMatching(byId(id), [](TweenCore& c) { c.paused = true; });
}
int play(const TweenId& id) {
  return forMatching(byId(id), [](TweenCore& c) { c.paused = false; });
}
int pauseTarget(const void* target) {
  return forMatching(byTarget(target), [](TweenCore& c) { c.paused = true; });
}
int playTarget(const void* target) {
  return forMatching(byTarget(target), [](TweenCore& c) { c.paused = false; });
}
bool isTweening(const TweenId& id) {
  for (auto& c : all())
    if (!c->killed && !c->targetDead() && byId(id)(*c)) return true;
  return false;
}
bool isTweeningTarget(const void* target) {
  for (auto& c : all())
    if (!c->killed && !c->targetDead() && byTarget(target)(*c)) return true;
  return false;
}
int killAll(bool completeFirst) {
  return forMatching([](const TweenCore&) { return true; }, [&](TweenCore& c) {
    if (completeFirst) completeCore(c, true);
    markKilled(c);
  });
}
size_t count() {
  size_t n = 0;
  for (auto& c : all())
    if (!c->killed && !c->targetDead()) ++n;
  return n;
}

void update(float deltaTime, float unscaledDeltaTime) {
  auto& list = all();
  // The length is fixed up front, so tweens created by callbacks wait for the next update.
  // Callbacks must not call update() themselves, as its clean-up would shrink the list under this
  // loop.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<TweenCore> c = list[i];  // callbacks may grow the list
    step(*c, c->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
  }
  std::erase_if(list, [](const std::shared_ptr<TweenCore>& c) { return c->killed || c->targetDead(); });
}

}  // namespace tween
}  // namespace eng
