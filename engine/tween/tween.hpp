#pragma once
// Tweens: values animated over time with eases, delays, loops, ids, targets and callbacks.
//
//   tween::to([&]{ return alpha; }, [&](float v){ alpha = v; }, 0.f, 0.3f)
//       .setTarget(&group).setId("fade").setDelay(0.1f).setEase(Ease::OutCubic)
//       .setLoops(-1, LoopType::Yoyo).setIgnoreTimeScale().onComplete([]{ ... });
//
// A "to" tween reads its start value when it starts, after its delay. A tween whose target object
// is destroyed dies without callbacks. Tweens run in game time unless told to ignore the time scale.
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/ease.hpp"

namespace eng {

class Object;

using TweenId = std::variant<std::monostate, std::string, long long, const void*>;
enum class LoopType { Restart, Yoyo, Incremental };

struct TweenCore;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  Tween& setId(TweenId id);
  Tween& setId(const char* id) { return setId(TweenId(std::string(id))); }
  Tween& setId(int id) { return setId(TweenId(static_cast<long long>(id))); }
  // An engine object as target ties the tween's life to it; other pointers only name it.
  Tween& setTarget(const Object* target);
  Tween& setTarget(const void* target);
  Tween& setDelay(float seconds);
  Tween& setEase(Ease ease);
  Tween& setEase(AnimationCurve curve);
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
  Tween& setIgnoreTimeScale(bool ignore = true);
  Tween& setSnap(bool snap = true);  // values rounded to whole units
  Tween& onStart(std::function<void()> fn);
  Tween& onUpdate(std::function<void()> fn);
  Tween& onStepComplete(std::function<void()> fn);
  Tween& onComplete(std::function<void()> fn);
  Tween& onKill(std::function<void()> fn);

  void pause();
  void play();
  // Jumps to the end; no effect on endless loops.
  void complete(bool withCallbacks = true);
  void kill(bool completeFirst = false);

  bool isActive() const;
  bool isPlaying() const;
  float elapsed() const;  // seconds since the delay ended, all loops
  float duration() const;
  explicit operator bool() const { return isActive(); }

 private:
  std::shared_ptr<TweenCore> core_;
};

namespace tween {

template <class T>
T lerpValue(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}
float snapValue(float v);
Vec2 snapValue(Vec2 v);
Vec3 snapValue(Vec3 v);
Color snapValue(Color v);

// The general form every typed tween is built on: begin reads the start, apply sets the eased value
// (progress with overshoot, and the loop index for incremental loops).
Tween make(float duration, std::function<void()> begin, std::function<void(float eased, int loop, bool snap)> apply);

template <class T>
Tween to(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto start = std::make_shared<T>();
  return make(
      duration, [get, start] { *start = get(); },
      [set, start, end](float e, int loop, bool snap) {
        T delta = end - *start;
        T v = *start + delta * (e + static_cast<float>(loop));
        set(snap ? snapValue(v) : v);
      });
}
inline Tween to(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return to<float>(std::move(get), std::move(set), end, duration);
}

// A number from `from` to `to`, handed to onValue on every update.
Tween virtualTo(float from, float to, float duration, std::function<void(float)> onValue);
// Calls fn after delay seconds; ignores the time scale unless told otherwise.
Tween delayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = true);
// Shakes a position around its start: strength per axis, vibrato shakes per second, randomness in
// degrees of direction change, fading out to the start when fadeOut.
Tween shake(std::function<Vec3()> get, std::function<void(Vec3)> set, float duration, Vec3 strength,
            int vibrato = 10, float randomness = 90, bool fadeOut = true);
// A punch towards start+amount that springs back, vibrating and losing energy; ends at the start.
Tween punch(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 amount, float duration,
            int vibrato = 10, float elasticity = 1);

int kill(const TweenId& id, bool completeFirst = false);
int kill(const char* id, bool completeFirst = false);
int killTarget(const void* target, bool completeFirst = false);
int complete(const TweenId& id, bool withCallbacks = true);
int complete(const char* id, bool withCallbacks = true);
int completeTarget(const void* target, bool withCallbacks = true);
int pause(const TweenId& id);
int play(const TweenId& id);
int pauseTarget(const void* target);
int playTarget(const void* target);
bool isTweening(const TweenId& id);
bool isTweeningTarget(const void* target);
int killAll(bool completeFirst = false);
size_t count();

// The tween phase of a frame.
void update(float deltaTime, float unscaledDeltaTime);

}  // namespace tween
}  // namespace eng
