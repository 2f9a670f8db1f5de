/*
 * Builds transform animations from tweens that read and write through small lambdas. Each tween is
 * tagged with its transform by setTarget, which is how a later killTarget on that transform finds
 * it, including the return legs started from a completion callback. The shortcuts that replace an
 * animation do so in a fixed order: kill what runs, set the starting pose if there is one, then
 * create the new tween. The lambdas hold bare pointers, so the transform must exist for as long as
 * its tween takes steps. The coordinate setters at the end read the whole vector, change one part
 * and write it back.
 */
#include "data/util/transform_extend.hpp"

#include <cmath>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"

using namespace eng;

namespace {

Tween localZ(Transform* t, float to, float duration) {
  return tween::to<float>([t] { return t->effectiveLocalPosition().z; },
                          [t](float z) {
                            // The position is read afresh at each step and only z is replaced, so
                            // x and y changes made elsewhere during the tween are kept.
                            Vec3 p = t->effectiveLocalPosition();
                            p.z = z;
                            t->setEffectiveLocalPosition(p);
                          },
                          to, duration)
      .setTarget(t);
}

Tween localScale(Transform* t, float to, float duration) {
  return tween::to<Vec3>([t] { return t->localScale; }, [t](Vec3 s) { t->localScale = s; }, Vec3{to, to, to},
                         duration)
      .setTarget(t);
}

// The signed turn from `from` to `to` that is at most half a circle.
float shortestDelta(float from, float to) {
  // fmod keeps the sign of the difference and leaves it strictly between -360 and 360, so one
  // correction is enough. From 350 to 10 the difference is -340, which becomes 20; from 10 to 350
  // it is 340, which becomes -20. Exactly half a circle keeps its sign.
  float d = std::fmod(to - from, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// Gives DoRotate and DoJump a known start. A killed tween leaves the transform wherever it stood,
// so repeated calls would otherwise begin from a half-finished pose.
void resetLocalPose(Transform* t) {
  Vec3 p = t->effectiveLocalPosition();
  p.y = 0;
  t->setEffectiveLocalPosition(p);
  t->localEulerAngles.z = 0;
}

}  // namespace

void TransformExtend::DoScale(Transform* transform, float scaleTo, float timeAnimation, float delayTime,
                              bool autoRevese) {
  if (!transform) {
    log::error("[UIAnimation] DoScale:  NULL");
    return;
  }
  tween::killTarget(transform, false);
  Tween up = localScale(transform, scaleTo, timeAnimation * 0.35f).setEase(Ease::InCubic);
  if (autoRevese) {
    // The delay comes before the growth, and the two legs together last timeAnimation: for 1
    // second, 0.35 up and 0.65 down. The return leg is created only when the first completes, so
    // killing the first also cancels the return.
    up.setDelay(delayTime).onComplete([transform, timeAnimation] {
      localScale(transform, 1, timeAnimation * 0.65f).setEase(Ease::OutCubic);
    });
  }
}

void TransformExtend::DoMoveZ(Transform* transform, float from, float to, float timeAnimation, float delayTime,
                              bool autoRevese, Action onDone) {
  if (!transform) {
    log::error("[DoMoveZ]:  NULL");
    return;
  }
  tween::killTarget(transform, false);
  // Takes effect at once, so the transform waits at `from` during the delay. It must follow the
  // kill, or the old tween could still overwrite it.
  SetLocalZ(*transform, from);
  if (autoRevese) {
    localZ(transform, to, timeAnimation * 0.7f)
        .setDelay(delayTime)
        .setEase(Ease::InCubic)
        .onComplete([transform, from, timeAnimation, onDone] {
          // The way back aims at the captured `from`, not at a position read later. onDone hangs
          // on this last leg and so runs after the full round trip.
          localZ(transform, from, timeAnimation * 0.3f).setEase(Ease::OutCubic).onComplete(onDone);
        });
  } else {
    localZ(transform, to, timeAnimation).setDelay(delayTime).setEase(Ease::OutCubic).onComplete(onDone);
  }
}

void TransformExtend::DoRotateZ(Transform* transform, float to, float timeAnimation, float delayTime, Action onDone) {
  if (!transform) {
    log::error("[DoRotateZ]:  NULL");
    return;
  }
  tween::killTarget(transform, false);
  // The start is read when the turn begins, after the delay, as every "to" tween does.
  auto start = std::make_shared<Vec3>();
  // Both lambdas run after this function has returned and need the same two vectors: the first
  // fills them when the turn begins, the second reads them at each step. Shared pointers keep them
  // alive for that long.
  auto delta = std::make_shared<Vec3>();
  // With z starting at 350 and `to` at 10, delta z is 20, so halfway the angle is 360 and at the
  // end 370, the same direction as 10. The turn lasts 0.7 of timeAnimation, and onDone runs then,
  // not after the full time.
  tween::make(timeAnimation * 0.7f,
              [transform, start, delta, to] {
                *start = transform->eulerAngles();
                *delta = {shortestDelta(start->x, 0), shortestDelta(start->y, 0), shortestDelta(start->z, to)};
              },
              [transform, start, delta](float e, int, bool) { transform->setEulerAngles(*start + *delta * e); })
      .setTarget(transform)
      .setDelay(delayTime)
      .setEase(Ease::InOutCubic)
      .onComplete(onDone);
}

void TransformExtend::DoShakeScreen(Transform* transform, float timeAnimation, float strength, float timeDelay,
                                    Action onDone) {
  if (!transform) {
    log::error("[DoShakeScreen]:  NULL");
    return;
  }
  // Nothing is killed beforehand, so a spin from DoRotate goes on while the position shakes. The
  // strength applies to all three axes, z included.
  tween::shake([transform] { return transform->effectiveLocalPosition(); },
               [transform](Vec3 p) { transform->setEffectiveLocalPosition(p); }, timeAnimation,
               Vec3{strength, strength, strength}, 10, 90, true)
      .setTarget(transform)
      .setDelay(timeDelay)
      .onComplete(onDone);
}

void TransformExtend::DoRotate(Transform* transform, float timeAnimation, float endValue, int loop,
                               Action onAnimationDone, bool resetLocal) {
  if (!transform) return;
  tween::killTarget(transform, false);
  if (resetLocal) resetLocalPose(transform);
  Vec3 end = transform->localEulerAngles;
  // The sign is flipped, so a positive endValue makes the z angle fall. From z 0 with endValue
  // 360, the first turn ends at -360 and the next at -720. The x and y angles are drawn to 0
  // during the first turn.
  end.z = -endValue;
  end.x = end.y = 0;
  tween::to<Vec3>([transform] { return transform->localEulerAngles; },
                  [transform](Vec3 a) { transform->localEulerAngles = a; }, end, timeAnimation)
      .setTarget(transform)
      .setEase(Ease::Linear)
      .setLoops(loop, LoopType::Incremental)
      .onComplete(onAnimationDone);
}

// detalY is the local y to reach, not a distance from the present one: starting at 5 with detalY
// 20, the transform moves between 5 and 20. Each leg counts as one loop, so an even count ends at
// the start and an odd one at detalY.
void TransformExtend::DoJump(Transform* transform, float timeAnimation, int loop, float detalY,
                             Action onAnimationDone, bool resetLocal) {
  if (!transform) return;
  tween::killTarget(transform, false);
  if (resetLocal) resetLocalPose(transform);
  tween::to<float>([transform] { return transform->effectiveLocalPosition().y; },
                   [transform](float y) {
                     Vec3 p = transform->effectiveLocalPosition();
                     p.y = y;
                     transform->setEffectiveLocalPosition(p);
                   },
                   detalY, timeAnimation)
      .setTarget(transform)
      .setLoops(loop, LoopType::Yoyo)
      .onComplete(onAnimationDone);
}

// SetX, SetY and SetZ work on the world position, while the SetLocal setters use the position the
// transform is placed by. The two differ once a parent is moved, turned or scaled.
void TransformExtend::SetX(Transform& t, float v) {
  Vec3 p = t.position();
  p.x = v;
  t.setPosition(p);
}
void TransformExtend::SetY(Transform& t, float v) {
  Vec3 p = t.position();
  p.y = v;
  t.setPosition(p);
}
void TransformExtend::SetZ(Transform& t, float v) {
  Vec3 p = t.position();
  p.z = v;
  t.setPosition(p);
}
void TransformExtend::SetLocalX(Transform& t, float v) {
  Vec3 p = t.effectiveLocalPosition();
  p.x = v;
  t.setEffectiveLocalPosition(p);
}
void TransformExtend::SetLocalY(Transform& t, float v) {
  Vec3 p = t.effectiveLocalPosition();
  p.y = v;
  t.setEffectiveLocalPosition(p);
}
void TransformExtend::SetLocalZ(Transform& t, float v) {
  Vec3 p = t.effectiveLocalPosition();
  p.z = v;
  t.setEffectiveLocalPosition(p);
}
// Keeps the world x and y angles, unlike DoRotateZ, which turns them to 0.
void TransformExtend::SetRotation2D(Transform& t, float angle) {
  Vec3 e = t.eulerAngles();
  e.z = angle;
  t.setEulerAngles(e);
}

// Returns the same transform so that calls can be chained; without children it does nothing else.
Transform& TransformExtend::ClearChild(Transform& t, ObjectPool& pool) {
  auto children = t.children();  // recycling re-parents, so walk a copy
  for (auto it = children.rbegin(); it != children.rend(); ++it) pool.recycle((*it)->gameObject());
  return t;
}
