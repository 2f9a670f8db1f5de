/*
 * Drives named object states made of timed actions that move, turn or throw a target transform.
 * GOStateManager builds its name table in awake; each update first checks the timed pass to a next
 * state, then steps the current state's actions, and GOAction calls PerformAction while its run is
 * on. Jump arcs are worked out beforehand as gravity and velocity and only evaluated per frame.
 * The sample characters chain animator triggers through delayed calls instead.
 */
#include "gameplay/go_state.hpp"

#include <cmath>

#include "data/util/transform_extend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"

using namespace eng;

// ---- GOAction ----

void GOAction::OnEnterState() {
  elapsedTime = 0;
  inProcess_ = true;
  inRun_ = false;
  onEnterStateEvents.invoke();
}

void GOAction::OnExitState() {
  inPreview_ = false;
  inProcess_ = false;
  elapsedTime = 0;
  onExitStateEvents.invoke();
}

void GOAction::OnUpdateState() {
  // The inRun_ test keeps onProcessStateEvents to one call when two frames land in the window:
  // with a delay of 0.5 and a totalTime of 1, frames at 0.501 and 0.511 both pass the time tests,
  // but the first has already set inRun_.
  if (delayTime <= elapsedTime && static_cast<double>(elapsedTime) < static_cast<double>(delayTime) + 0.02 && !inRun_) {
    inRun_ = true;
    onProcessStateEvents.invoke();
  }
  if (elapsedTime >= delayTime + totalTime) {
    if (loop) {
      // The rewind leaves inRun_ set, so later laps do not fire onProcessStateEvents again.
      elapsedTime = 0;
    } else {
      inRun_ = false;
      inPreview_ = false;
    }
  }
  if (inRun_) PerformAction();
  elapsedTime += Time::deltaTime;
}

// ---- jump ----

void GOActionJump::Init() { jumpData = MovementExtend::CalculateJumpData(Vec3{}, Vec3{}, height, totalTime); }

void GOActionJump::Init(float t) {
  totalTime = t;
  Init();
}

void GOActionJump::SetData(float jumpTime) {
  if (Transform* t = target.get()) end = t->effectiveLocalPosition() + JumpDataExtend::GetPositionAtTime(jumpData, jumpTime);
  totalTime = jumpTime;
}

void GOActionJump::OnEnterState() {
  GOAction::OnEnterState();
  if (Transform* t = target.get()) start = t->effectiveLocalPosition();
  if (jumpData.gravity == Vec3{}) log::error("Please init first!");
}

void GOActionJump::PerformAction() {
  Transform* t = target.get();
  if (!t) return;
  Vec3 q = start + JumpDataExtend::GetPositionAtTime(jumpData, elapsedTime - delayTime);
  // An axis without gravity stays at the end; a falling axis stops there.
  float* qa[3] = {&q.x, &q.y, &q.z};
  // The sign of gravity tells which side of end is past it. With gravity.y -4 and end.y 0, a
  // height of 0.5 gives -2 and is kept, while -0.1 gives 0.4 and is set to 0.
  const float g[3] = {jumpData.gravity.x, jumpData.gravity.y, jumpData.gravity.z};
  const float e[3] = {end.x, end.y, end.z};
  for (int a = 0; a < 3; ++a)
    if (g[a] * (*qa[a] - e[a]) >= 0) *qa[a] = e[a];
  t->setEffectiveLocalPosition(q);
}

void GOActionJump::OnExitState() {
  GOAction::OnExitState();
  if (Transform* t = target.get()) t->setEffectiveLocalPosition(end);
}

// ---- movement ----

void GOActionMovement::OnEnterState() {
  GOAction::OnEnterState();
  if (sync)
    if (Transform* t = target.get()) t->setEffectiveLocalPosition(start);
  // Only the difference of end and start counts, so without sync the same shift is made from
  // wherever the target stands. A shift of 4 over 2 seconds gives 2 per second; a totalTime of 0
  // gives no motion instead of a division by zero.
  velocity = totalTime != 0 ? (end - start) / totalTime : Vec3{};
}

void GOActionMovement::PerformAction() {
  Transform* t = target.get();
  if (!t) return;
  // Along the object's own axes.
  Vec3 step = Affine::trs({}, t->localEulerAngles, Vec3::one()).vector(velocity * Time::deltaTime);
  t->setEffectiveLocalPosition(t->effectiveLocalPosition() + step);
}

void GOActionMovement::OnExitState() {
  GOAction::OnExitState();
  if (sync)
    if (Transform* t = target.get()) t->setEffectiveLocalPosition(end);
}

// ---- rotation ----

void GOActionRotation::OnEnterState() {
  GOAction::OnEnterState();
  Transform* t = target.get();
  if (sync && t) t->localEulerAngles = start;
  velocity = totalTime != 0 ? (end - start) / totalTime : Vec3{};
  // Read after sync has set the start angles; PerformAction then adds to this copy and does not
  // read the angles back from the transform.
  if (t) currentEuler = t->localEulerAngles;
}

void GOActionRotation::PerformAction() {
  currentEuler += velocity * Time::deltaTime;
  if (Transform* t = target.get()) TransformExtend::SetLocalRotation(*t, currentEuler);
}

void GOActionRotation::OnExitState() {
  GOAction::OnExitState();
  if (sync)
    if (Transform* t = target.get()) t->localEulerAngles = end;
}

// ---- states ----

void GOStateData::EnterState() {
  for (auto& a : Actions)
    if (a) a->OnEnterState();
}

void GOStateData::ExitState() {
  for (auto& a : Actions)
    if (a) a->OnExitState();
}

void GOStateData::UpdateState() {
  for (auto& a : Actions)
    if (a && a->ActionInProcess()) a->OnUpdateState();
}

void GOStateManager::awake() {
  for (auto& s : StateDatas) {
    if (!s) continue;
    if (stateDatasDic.count(s->name)) {
      log::error("State '" + s->name + "' is duplicate!");
      return;
    }
    stateDatasDic[s->name] = s;
  }
}

std::shared_ptr<GOStateData> GOStateManager::GetCurrentStateDataByName(const std::string& name) {
  auto it = stateDatasDic.find(name);
  if (it != stateDatasDic.end()) return it->second;
  log::info("Cannot found state '" + name + "'!");
  return nullptr;
}

void GOStateManager::SetCurrentState(const std::string& value) {
  if (CurrentState() == value) return;
  std::shared_ptr<GOStateData> previous = currentStateData;
  isPause = false;
  currentStateData = GetCurrentStateDataByName(value);
  if (!currentStateData) return;
  // Exit comes first because a jump or a synced action writes its end pose on leaving; run after
  // EnterState, that would overwrite the new state's start pose.
  if (previous) previous->ExitState();
  currentStateData->EnterState();
  elapsed = 0;
  OnStateChanged(currentStateData->name, previous ? previous->name : std::string());
}

void GOStateManager::update() {
  if (CurrentState().empty() || isPause) return;
  if (!currentStateData->transitionState.empty() && currentStateData->transitionTime >= 0) {
    // With a transitionTime of 1 and frames of 0.25, the updates see 0, 0.25, 0.5, 0.75 and 1, and
    // the fifth one switches. SetCurrentState zeroes elapsed, so this frame's time then counts for
    // the new state.
    if (elapsed >= currentStateData->transitionTime) SetCurrentState(currentStateData->transitionState);
    elapsed += Time::deltaTime;
  }
  if (currentStateData) currentStateData->UpdateState();
}

// ---- maths ----

JumpData MovementExtend::CalculateJumpData(float h, float p, float t) {
  // No peak, a peak below the end or no time has no arc: none rather than NaN positions.
  if (!(t > 0) || !(h != 0) || !((h - p) / h >= 0)) {
    log::error("CalculateJumpData: no arc for height " + std::to_string(h) + ", end " + std::to_string(p) +
               " and time " + std::to_string(t));
    return {};
  }
  // k is the fall time over the rise time, since both grow with the root of their height. For h 4,
  // p 3 and t 3, k is 0.5, the rise t1 takes 2, gravity is -2 and the velocity 4; at 3 seconds 4 *
  // 3 - 9 gives 3.
  float k = std::sqrt((h - p) / h);
  float t1 = t / (k + 1);
  float gravity = -2 * h / (t1 * t1);
  return {gravity, std::sqrt(-2 * h * gravity)};
}

JumpData3D MovementExtend::CalculateJumpData(Vec3 start, Vec3 end, Vec3 offset, float t) {
  JumpData3D jd;
  if (!(t > 0)) {
    log::error("CalculateJumpData: a jump needs a time above 0, not " + std::to_string(t));
    return jd;
  }
  jd.gravity.y = -2 * (start.y + offset.y) / (t * t);
  // Solves the motion equation for the velocity, so the height reaches end.y at t: rising 1 in 1
  // second under a gravity of -4 needs (1 + 2) / 1 = 3.
  jd.initialVelocity.y = ((end.y - start.y) - 0.5f * jd.gravity.y * t * t) / t;
  // An axis without offset moves evenly; one with an offset turns back at o, splitting the time as
  // the one-axis version does. The velocity takes the sign of o.
  auto side = [t](float d, float o, float& g, float& v) {
    if (o == 0) {
      g = 0;
      v = d / t;
      return;
    }
    float k = std::sqrt(std::abs((d - o) / o));
    float t1 = t / (k + 1);
    g = -2 * o / (t1 * t1);
    v = (o > 0 ? 1.f : -1.f) * std::sqrt(std::abs(-2 * o * g));
  };
  side(end.x - start.x, offset.x, jd.gravity.x, jd.initialVelocity.x);
  side(end.z - start.z, offset.z, jd.gravity.z, jd.initialVelocity.z);
  return jd;
}

float MovementExtend::factorial(float n) {
  float r = 1;
  for (float m = 1; m < n; ++m) r *= m;
  return r;
}

float MovementExtend::nCi(float n, float i) { return factorial(n) / (factorial(i) * factorial(n - i)); }

namespace {
// zero is both the sum's start and the answer for no points. With two or more points, t 0 gives
// the first and t 1 the last, as the other weights are 0 there.
template <class V>
V bezier(float t, const std::vector<V>& p, V zero) {
  const size_t n = p.size();
  if (n == 0) return zero;
  if (n == 1) return p[0] * (1 - t);
  const float N = static_cast<float>(n);
  V sum = zero;
  for (size_t i = 0; i < n; ++i) {
    float fi = static_cast<float>(i);
    float w;
    if (i == 0)
      w = std::pow(1 - t, N);
    else if (i == n - 1)
      w = std::pow(t, N - 1);
    else
      w = MovementExtend::nCi(N, fi) * std::pow(1 - t, N - fi) * std::pow(t, fi);
    sum = sum + p[i] * w;
  }
  return sum;
}
}  // namespace

float MovementExtend::CalculateBezier(float t, const std::vector<float>& p) { return bezier(t, p, 0.f); }
Vec3 MovementExtend::CalculateBezier(float t, const std::vector<Vec3>& p) { return bezier(t, p, Vec3{}); }

Vec3 JumpDataExtend::GetPositionAtTime(const JumpData3D& jd, float t) {
  return jd.initialVelocity * t + jd.gravity * (0.5f * t * t);
}

void AnimatorExtend::SetTrigger(Animator* animator, AnimatorBase trigerBase) {
  if (!animator || !animator->gameObject().activeInHierarchy()) return;
  static const char* names[] = {"Normal", "Highlighted", "Pressed", "Disabled"};
  int i = static_cast<int>(trigerBase);
  if (i >= 0 && i < 4) animator->setTrigger(names[i]);
}

// ---- samples ----

namespace Tavimo::Sample {

void CharacerAnimBase::Do(CharacterState characterState, float animationSpeed, float durationTime,
                          std::function<void()> actionOnDone, bool ifIsPlayingDoComplete) {
  const std::string id = gameObject().name;
  // The wait is keyed by the object's name, so a new call replaces the one still pending.
  tween::kill(TweenId(id), ifIsPlayingDoComplete);
  static const char* names[] = {"Idle", "Run", "Jump"};
  if (Animator* a = animator.get()) {
    a->setTrigger(names[static_cast<int>(characterState)]);
    // animationSpeed works as a length: 0.5 plays at speed 2, and 0 falls back to 1 rather than
    // divide by zero.
    a->speed = animationSpeed != 0 ? 1 / animationSpeed : 1;
  }
  state = characterState;
  if (durationTime == 0) durationTime = animationSpeed;
  if (durationTime == -1) return;
  tween::delayedCall(durationTime, [actionOnDone = std::move(actionOnDone), id] {
    if (actionOnDone) actionOnDone();
    log::info("DoAnimation: " + id);
  }).setId(TweenId(id)).setTarget(this);
}

// Run at speed 1 for 3 seconds, Run at speed 4 for 3, Jump at speed 2 for 0.5 (a duration of 0
// takes animationSpeed), then Idle with no further call. Each step tests self because the
// component can go away during the wait.
void CharacerAnimBase::SampleAnimation() {
  Ref<CharacerAnimBase> self(this);
  Do(CharacterState::Run, 1, 3, [self] {
    if (!self) return;
    self->Do(CharacterState::Run, 0.25f, 3, [self] {
      if (!self) return;
      self->Do(CharacterState::Jump, 0.5f, 0, [self] {
        if (self) self->Do(CharacterState::Idle, 0.5f, -1, nullptr, true);
      }, true);
    }, true);
  }, true);
}

}  // namespace Tavimo::Sample
