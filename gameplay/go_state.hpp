#pragma once
// The object state animation toolkit: named states of one object, each with timed actions (a jump
// along an arc, a move, a turn, or a wait) and an optional timed pass to a next state; designers
// switch states from scene events through CurrentState. Beside it: the motion maths of jump arcs
// and curve blends, animator triggers by name, and two sample characters that chain triggers.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/animator.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"

struct JumpData {
  float gravity = 0;
  float initialVelocity = 0;
  JumpData() = default;
  JumpData(float gravity, float initialVelocity) : gravity(gravity), initialVelocity(initialVelocity) {}
};

struct JumpData3D {
  eng::Vec3 gravity{};
  eng::Vec3 initialVelocity{};
  JumpData3D() = default;
  JumpData3D(eng::Vec3 gravity, eng::Vec3 initialVelocity) : gravity(gravity), initialVelocity(initialVelocity) {}
};

using GOActionEnterStateEvent = eng::SceneEvent<>;
using GOActionExitStateEvent = eng::SceneEvent<>;
using GOActionProcessStateEvent = eng::SceneEvent<>;

class GOAction : public eng::Component {
 public:
  eng::Ref<eng::Transform> target;
  float totalTime = 0;
  float delayTime = 0;
  bool loop = false;
  GOActionEnterStateEvent onEnterStateEvents;
  GOActionEnterStateEvent onExitStateEvents;
  GOActionProcessStateEvent onProcessStateEvents;
  float elapsedTime = 0;

  bool ActionInProcess() const { return inProcess_; }
  bool ActionInRun() const { return inRun_; }
  bool ActionInPreview() const { return inPreview_; }

  // One step of motion.
  virtual void PerformAction() = 0;
  virtual void OnEnterState();
  virtual void OnExitState();
  // Starts the run when a frame lands in the 0.02 s window after the delay, ends or loops it when
  // its time is up, steps it, and counts the frame.
  virtual void OnUpdateState();

 protected:
  bool inProcess_ = false;
  bool inRun_ = false;
  bool inPreview_ = false;
};

class GOActionJump : public GOAction {
 public:
  eng::Vec3 start{}, end{}, height{};
  JumpData3D jumpData;

  void Init();
  void Init(float t);
  void Init(const JumpData3D& jd) { jumpData = jd; }
  void SetData(float jumpTime);
  void PerformAction() override;
  void OnEnterState() override;
  void OnExitState() override;
};

class GOActionMovement : public GOAction {
 public:
  eng::Vec3 start{}, end{};
  bool sync = false;
  eng::Vec3 velocity{};
  void PerformAction() override;
  void OnEnterState() override;
  void OnExitState() override;
};

class GOActionRotation : public GOAction {
 public:
  eng::Vec3 start{}, end{};  // Euler angles, degrees
  bool sync = false;
  eng::Vec3 velocity{};      // degrees per second
  eng::Vec3 currentEuler{};
  void PerformAction() override;
  void OnEnterState() override;
  void OnExitState() override;
};

class GOActionNothing : public GOAction {
 public:
  void PerformAction() override {}
};

class GOStateData {
 public:
  std::string name;
  std::vector<eng::Ref<GOAction>> Actions;
  std::string transitionState;
  float transitionTime = -1;  // negative: no timed pass

  void EnterState();
  void ExitState();
  void UpdateState();
};

class GOStateManager : public eng::Component {
 public:
  using StateDelegate = eng::Event<std::string, std::string>;  // (new, previous)

  std::vector<std::shared_ptr<GOStateData>> StateDatas;
  bool isPause = false;
  std::map<std::string, std::shared_ptr<GOStateData>> stateDatasDic;
  float elapsed = 0;
  std::shared_ptr<GOStateData> currentStateData;
  StateDelegate OnStateChanged;

  std::string CurrentState() const { return currentStateData ? currentStateData->name : std::string(); }
  void SetCurrentState(const std::string& value);
  const std::shared_ptr<GOStateData>& CurrentStateData() const { return currentStateData; }
  std::shared_ptr<GOStateData> GetCurrentStateDataByName(const std::string& name);

  // A duplicate name is an error: the table keeps the states before it.
  void awake() override;
  void update() override;
};

class GOAnimator : public eng::Component {};

enum class AnimatorBase : int { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

struct MovementExtend {
  // One axis: peak height h above the start, end height p, whole time t. Inputs without an arc
  // (no time, no peak, an end above the peak) answer zeros with an error line.
  static JumpData CalculateJumpData(float h, float p, float t);
  // Zeros with an error line for a time that is not above 0.
  static JumpData3D CalculateJumpData(eng::Vec3 start, eng::Vec3 end, eng::Vec3 offset, float t);
  static float CalculateBezier(float t, const std::vector<float>& p);
  static eng::Vec3 CalculateBezier(float t, const std::vector<eng::Vec3>& p);
  static float nCi(float n, float i);
  // The product of the whole numbers from 1 up to below n: (n - 1)! for a whole n, 1 for n <= 1.
  static float factorial(float n);
};

struct JumpDataExtend {
  static eng::Vec3 GetPositionAtTime(const JumpData3D& jumpData, float t);
};

struct AnimatorExtend {
  // Nothing for no animator or one on an inactive object.
  static void SetTrigger(eng::Animator* animator, AnimatorBase trigerBase);
};

namespace Tavimo::Sample {

class CharacerAnimBase : public eng::Component {
 public:
  enum class CharacterState { Idle = 0, Run = 1, Jump = 2 };
  eng::Ref<eng::Animator> animator;
  CharacterState state = CharacterState::Idle;

  // Triggers the state at 1 / animationSpeed; then, unless durationTime is -1, calls actionOnDone
  // after durationTime real seconds (animationSpeed when it is 0).
  void Do(CharacterState characterState, float animationSpeed, float durationTime, std::function<void()> actionOnDone,
          bool ifIsPlayingDoComplete);
  void SampleAnimation();
};

class CharacerAnimController : public CharacerAnimBase {};

}  // namespace Tavimo::Sample
