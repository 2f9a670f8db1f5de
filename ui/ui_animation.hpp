#pragma once
// Shows and hides one view: a four-valued status, show and hide requests that wait while the view
// still moves, slides from and to the screen edges, fades, the cascade over child views, and the
// registration of screens and popups with the interface root.
//
// Requests run as tasks on the interface root (their first step inside the call), so a view that
// checks IsAnimation() right after a request sees the motion. Motions ignore the time scale; the
// static tween helpers at the bottom follow it.
#include <functional>
#include <string>

#include "engine/core/event.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"

enum class UIAnimStatus { IsHide = 0, IsAnimationShow = 1, IsAnimationHide = 2, IsShow = 3 };

class UIAnimation : public eng::Component {
 public:
  enum class Type { None = 0, SlideIn = 1, SlideOut = 2, FadeIn = 3, FadeOut = 4 };
  enum class MovePosition {
    ParentPosition = 0,
    LocalPosition = 1,
    TopScreenEdge = 2,
    RightScreenEdge = 3,
    BottomScreenEdge = 4,
    LeftScreenEdge = 5
  };
  // Only Screen and Popup are registered; Menu and Toast behave like None.
  enum class NavigationType { None = 0, Screen = 1, Menu = 2, Popup = 3, Toast = 4 };
  using Action = std::function<void()>;

  // Scene wiring.
  NavigationType navigation = NavigationType::None;
  bool dontPlayWithParent = false;
  bool hideAtStart = true;
  bool hideAtEnd = true;
  bool animationAtStart = false;
  eng::Event<UIAnimStatus> OnStatusChanged;
  Type animationIn = Type::FadeIn;
  MovePosition startPos = MovePosition::ParentPosition;
  float timeAnimationIn = 0.25f;
  float timeDelayIn = 0;
  eng::SceneEvent<> m_StartEvent;
  eng::SceneEvent<> m_ShowCompletedEvent;
  Type animationOut = Type::FadeOut;
  MovePosition endPos = MovePosition::ParentPosition;
  float timeAnimationOut = 0.175f;
  float timeDelayOut = 0;
  eng::SceneEvent<> m_HideCompletedEvent;
  // Runs once at the end of the next completed hide, then is cleared.
  Action onHideCompleted;

  UIAnimStatus Status() const { return status_; }
  // Raises OnStatusChanged when the value changes.
  void SetStatus(UIAnimStatus value);
  bool IsAnimation() const {
    return status_ == UIAnimStatus::IsAnimationShow || status_ == UIAnimStatus::IsAnimationHide;
  }
  eng::RectTransform* GetRectTransform();
  eng::SceneEvent<>& OnStart() { return m_StartEvent; }
  eng::SceneEvent<>& OnShowCompleted() { return m_ShowCompletedEvent; }
  eng::SceneEvent<>& OnHideCompleted() { return m_HideCompletedEvent; }

  // Show(): enters back through the edge it last left by (playback).
  void Show() { Show(nullptr, nullptr, true); }
  virtual void Show(Action onStart, Action onCompleted, bool playback = true) {
    Show(std::move(onStart), std::move(onCompleted), nullptr, playback);
  }
  // onHide replaces the pending one-shot hide callback, also when the show does nothing.
  virtual void Show(Action onStart, Action onCompleted, Action onHide, bool playback);
  virtual void Hide(Action onCompleted = {});

  // Registers the view and plays one motion at once, without looking at the status.
  void Play(Type type, bool playBack, Action onStart, Action onShowCompleted, Action onHideCompleted);

  // The anchored position at an edge, just outside the root canvas.
  eng::Vec2 GetPosition(MovePosition movePosition);
  // The same for any rect (the interface root shares it).
  static eng::Vec2 EdgePosition(eng::RectTransform& rect, MovePosition movePosition, const std::string& who);

  // ---- small tween effects in game time ----
  static void DoScale(eng::Transform* tran, float scaleTo, float timeAnimation, float delayTime, bool autoRevese);
  static void DoMoveZ(eng::Transform* tran, float from, float to, float timeAnimation, float delayTime,
                      bool autoRevese, Action onDone = {});
  static void DoRotateZ(eng::Transform* tran, float to, float timeAnimation, float delayTime, Action onDone = {});
  static void DoAlpha(eng::Graphic* img, float from, float to, float timeAnimation, float delayTime, bool autoRevese,
                      Action onDone = {});
  // Counts a number up in a text over clamp(end x scale, 0.25, 1.5) s with a tick sound per new
  // value and a closing sound; `fomat` holds {0} for the value.
  static void DoNumber(eng::Text* text, int startValue, int endValue, const std::string& fomat, Action onDone = {});
  static void DoNumber(eng::Text* text, int startValue, int endValue, const std::string& fomat,
                       float timeAnimationScale, const std::string& soundCount, const std::string& soundCompleted,
                       Action onDone = {});
  static void DoShakeScreen(eng::Transform* tran, float timeAnimation, float strength, float timeDelay,
                            Action onDone = {});

  void awake() override;
  void start() override;

 private:
  enum class Direction { In, Out };
  static eng::Task ShowAsync(eng::Ref<UIAnimation> self, bool playback, Action onStart, Action onCompleted);
  static eng::Task HideAsync(eng::Ref<UIAnimation> self, Action onCompleted);
  void play(Type type, bool playBack, Action onStart, Action onShowCompleted, Action onHideCompleted, Direction dir);
  void registerWithRoot();
  eng::CanvasGroup* findCanvasGroup(bool addWhenMissing);
  void showMotion(eng::Tween t, float delay, eng::Ease ease, Action onStart, Action onComplete);
  void slideIn(eng::RectTransform& rt, eng::Vec2 from, float duration, float delay, Action onStart,
               Action onComplete, eng::Ease ease);
  void slideOut(eng::RectTransform& rt, eng::Vec2 to, float duration, float delay, Action onComplete,
                eng::Ease ease);
  void fadeIn(eng::RectTransform& rt, float duration, float delay, float end, Action onStart, Action onComplete,
              eng::Ease ease);
  void fadeOut(eng::RectTransform& rt, float duration, float delay, float end, Action onComplete, eng::Ease ease);
  void showAtOnce(Action onStart, Action onComplete);
  Action showFinal(Action onComplete);
  void hideCompletion(Action onComplete);
  void showElements(Action onDone);
  void hideElements(Action onDone);
  std::vector<UIAnimation*> cascadeChildren() const;

  UIAnimStatus status_ = UIAnimStatus::IsHide;
  eng::RectTransform* rectTransform_ = nullptr;
  eng::Ref<eng::CanvasGroup> canvasGroup_;
  bool played_ = false;
};
