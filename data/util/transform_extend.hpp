#pragma once
// Tween shortcuts and one-coordinate getters and setters for transforms.
//
// Every shortcut except DoShakeScreen first kills the transform's running tweens where they stand
// (no completion runs), so a new call replaces the last animation. Tweens run in game time.
// "Local position" is the position the transform is placed by: for an interface rect under
// another rect that is its anchored position (plus z), for any other transform localPosition.
#include <functional>
#include <vector>

#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"

struct TransformExtend {
  using Action = std::function<void()>;

  // A pop to scaleTo over 0.35 t (in-cubic); with autoRevese it waits delayTime and returns to 1
  // over 0.65 t (out-cubic). Without it delayTime is not used and the scale stays at scaleTo.
  static void DoScale(eng::Transform* transform, float scaleTo, float timeAnimation, float delayTime, bool autoRevese);
  // Sets local z to `from`, then after delayTime: to `to` over 0.7 t and back over 0.3 t with
  // autoRevese, else to `to` over t (out-cubic); onDone at the end.
  static void DoMoveZ(eng::Transform* transform, float from, float to, float timeAnimation, float delayTime,
                      bool autoRevese, Action onDone = {});
  // After delayTime the world angles turn to (0, 0, to) the shortest way over 0.7 t (in-out cubic).
  static void DoRotateZ(eng::Transform* transform, float to, float timeAnimation, float delayTime, Action onDone = {});
  // After timeDelay the local position shakes (10 vibrations, randomness 90, fading out).
  static void DoShakeScreen(eng::Transform* transform, float timeAnimation, float strength, float timeDelay,
                            Action onDone = {});
  // Spins the local z angle to -endValue over t, linear, `loop` times (-1 without end), each turn
  // continuing from the last. resetLocal zeroes local y and the z angle first.
  static void DoRotate(eng::Transform* transform, float timeAnimation, float endValue, int loop,
                       Action onAnimationDone = {}, bool resetLocal = false);
  // Bobs local y to detalY and back, `loop` legs (-1 without end), the library's default ease.
  static void DoJump(eng::Transform* transform, float timeAnimation, int loop, float detalY,
                     Action onAnimationDone = {}, bool resetLocal = false);

  static float GetPosX(const eng::Transform& t) { return t.position().x; }
  static float GetPosY(const eng::Transform& t) { return t.position().y; }
  static float GetPosZ(const eng::Transform& t) { return t.position().z; }
  static float GetLocalPosX(const eng::Transform& t) { return t.effectiveLocalPosition().x; }
  static float GetLocalPosY(const eng::Transform& t) { return t.effectiveLocalPosition().y; }
  static float GetLocalPosZ(const eng::Transform& t) { return t.effectiveLocalPosition().z; }
  static void SetPosition(eng::Transform& t, eng::Vec3 v) { t.setPosition(v); }
  static void SetPosition(eng::Transform& t, float x, float y, float z) { t.setPosition({x, y, z}); }
  static void SetX(eng::Transform& t, float v);
  static void SetY(eng::Transform& t, float v);
  static void SetZ(eng::Transform& t, float v);
  static void SetLocalPosition(eng::Transform& t, eng::Vec3 v) { t.setEffectiveLocalPosition(v); }
  static void SetLocalPosition(eng::Transform& t, float x, float y, float z) { t.setEffectiveLocalPosition({x, y, z}); }
  static void SetLocalX(eng::Transform& t, float v);
  static void SetLocalY(eng::Transform& t, float v);
  static void SetLocalZ(eng::Transform& t, float v);
  static float GetScaleX(const eng::Transform& t) { return t.localScale.x; }
  static float GetScaleY(const eng::Transform& t) { return t.localScale.y; }
  static float GetScaleZ(const eng::Transform& t) { return t.localScale.z; }
  static void SetScale(eng::Transform& t, float v) { t.localScale = {v, v, v}; }
  static void SetScale(eng::Transform& t, float x, float y, float z) { t.localScale = {x, y, z}; }
  static void SetScale(eng::Transform& t, eng::Vec3 v) { t.localScale = v; }
  static void SetScaleX(eng::Transform& t, float v) { t.localScale.x = v; }
  static void SetScaleY(eng::Transform& t, float v) { t.localScale.y = v; }
  static void SetScaleZ(eng::Transform& t, float v) { t.localScale.z = v; }
  static eng::Vec3 GetRotation(const eng::Transform& t) { return t.eulerAngles(); }
  static eng::Vec3 GetLocalRotation(const eng::Transform& t) { return t.localEulerAngles; }
  static float GetRotation2D(const eng::Transform& t) { return t.eulerAngles().z; }
  static float GetLocalRotation2D(const eng::Transform& t) { return t.localEulerAngles.z; }
  static void SetRotation(eng::Transform& t, eng::Vec3 v) { t.setEulerAngles(v); }
  static void SetLocalRotation(eng::Transform& t, eng::Vec3 v) { t.localEulerAngles = v; }
  static void SetRotation2D(eng::Transform& t, float angle);
  static void SetLocalRotation2D(eng::Transform& t, float angle) { t.localEulerAngles.z = angle; }

  static std::vector<eng::Transform*> GetChilds(const eng::Transform& t) { return t.children(); }
  // Every direct child back into the pool, last child first; answers the transform.
  static eng::Transform& ClearChild(eng::Transform& t, eng::ObjectPool& pool);
  static eng::Transform& RecycleChild(eng::Transform& t, eng::ObjectPool& pool) { return ClearChild(t, pool); }
};
