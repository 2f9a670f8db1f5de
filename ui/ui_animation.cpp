/*
 * Moves views of the interface in and out and keeps their status in step. Show and Hide start
 * coroutines that wait for a running motion, set the status and call play, which registers the
 * view and picks a slide, a fade or an immediate change. A show finishes with its children and
 * then showFinal; a hide sends its children out beside it and ends in hideCompletion. The status
 * must leave the two animating values on every path, since waiting requests poll it. The functions
 * at the end are separate tween effects on transforms, graphics and numbers.
 */
#include "ui/ui_animation.hpp"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "data/util/transform_extend.hpp"
#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"
#include "ui/text_format.hpp"
#include "ui/ui_hooks.hpp"
#include "ui/ui_manager.hpp"

using namespace eng;

namespace {

std::string typeText(UIAnimation::Type t) {
  switch (t) {
    case UIAnimation::Type::None: return "None";
    case UIAnimation::Type::SlideIn: return "SlideIn";
    case UIAnimation::Type::SlideOut: return "SlideOut";
    case UIAnimation::Type::FadeIn: return "FadeIn";
    case UIAnimation::Type::FadeOut: return "FadeOut";
  }
  return std::to_string(static_cast<int>(t));
}

Tween anchoredTo(RectTransform* rt, Vec2 to, float duration) {
  return tween::to<Vec2>([rt] { return rt->anchoredPosition; }, [rt](Vec2 p) { rt->anchoredPosition = p; }, to,
                         duration)
      .setTarget(rt);
}

// Fades are keyed on the canvas group and slides on the rect, so each kind can be stopped without
// the other.
Tween alphaTo(CanvasGroup* g, float to, float duration) {
  return tween::to<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, duration).setTarget(g);
}

Tween graphicAlphaTo(Graphic* g, float to, float duration) {
  return tween::to<float>([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, duration).setTarget(g);
}

}  // namespace

void UIAnimation::awake() { rectTransform_ = rectOf(*this); }

void UIAnimation::start() {
  try {
    // A view already played before its first frame (its first activation came from its own show)
    // keeps the state that play gave it.
    if (!played_) gameObject().setActive(!hideAtStart);
    if (animationAtStart) Show(nullptr, nullptr, true);
  } catch (const std::exception& e) {
    log::error("[UIAnimation] " + gameObject().name + std::string(37, '!') + e.what());
  }
}

void UIAnimation::SetStatus(UIAnimStatus value) {
  if (status_ == value) return;
  status_ = value;
  OnStatusChanged(value);
}

RectTransform* UIAnimation::GetRectTransform() {
  if (!rectTransform_) rectTransform_ = rectOf(*this);
  return rectTransform_;
}

void UIAnimation::Show(Action onStart, Action onCompleted, Action onHide, bool playback) {
  // Replaces the action of an earlier show, with nothing when onHide is empty, even if the
  // coroutine then drops this show.
  onHideCompleted = std::move(onHide);
  UIManager::DoStartCoroutine(ShowAsync(Ref<UIAnimation>(this), playback, std::move(onStart), std::move(onCompleted)));
}

void UIAnimation::Hide(Action onCompleted) {
  UIManager::DoStartCoroutine(HideAsync(Ref<UIAnimation>(this), std::move(onCompleted)));
}

// A coroutine, as a show asked for during the view's own hide waits until that ends. The lists
// hold the view itself too, so once registered, a second show during its own slide-in is dropped,
// and the callbacks of a dropped show never run.
Task UIAnimation::ShowAsync(Ref<UIAnimation> self, bool playback, Action onStart, Action onCompleted) {
  if (!self) co_return;
  // Another view of the same kind sliding in wins: this show is dropped, not queued.
  for (auto* list : {&UIManager::listScreen, &UIManager::listPopup})
    for (const auto& other : *list)
      if (other && other->navigation == self->navigation && other->Status() == UIAnimStatus::IsAnimationShow)
        co_return;
  while (self && self->IsAnimation()) co_await nextFrame();
  // Checked again after the wait: the view may be gone, or another waiting show may have gone
  // first and finished.
  if (!self || self->Status() == UIAnimStatus::IsShow) co_return;
  // Set before play, so that a show of another view already sees this one sliding in.
  self->SetStatus(UIAnimStatus::IsAnimationShow);
  self->play(self->animationIn, playback, std::move(onStart), std::move(onCompleted), nullptr, Direction::In);
}

Task UIAnimation::HideAsync(Ref<UIAnimation> self, Action onCompleted) {
  while (self && self->IsAnimation()) co_await nextFrame();
  // Of two hides in a row the second waits, finds IsHide and ends without running its action.
  if (!self || self->Status() == UIAnimStatus::IsHide) co_return;
  self->SetStatus(UIAnimStatus::IsAnimationHide);
  self->play(self->animationOut, false, nullptr, nullptr, std::move(onCompleted), Direction::Out);
}

// The type fixes the direction for slides and fades. For the rest it is Out while a hide is under
// way, or when only a hide action was given: Play with None and just onHideCompleted hides the
// view.
void UIAnimation::Play(Type type, bool playBack, Action onStart, Action onShowCompleted, Action onHideCompleted) {
  Direction dir = Direction::In;
  if (type == Type::SlideOut || type == Type::FadeOut)
    dir = Direction::Out;
  else if (type != Type::SlideIn && type != Type::FadeIn)
    dir = status_ == UIAnimStatus::IsAnimationHide || (onHideCompleted && !onShowCompleted) ? Direction::Out
                                                                                           : Direction::In;
  play(type, playBack, std::move(onStart), std::move(onShowCompleted), std::move(onHideCompleted), dir);
}

void UIAnimation::play(Type type, bool playBack, Action onStart, Action onShowCompleted, Action onHideCompleted,
                       Direction dir) {
  // Tells start to leave the active state alone.
  played_ = true;
  try {
    registerWithRoot();
    RectTransform* rt = GetRectTransform();
    if (!rt) throw std::runtime_error("the view has no rect transform");
    switch (type) {
      case Type::SlideIn:
        // Playback enters from endPos, the edge the view leaves by, instead of from startPos.
        slideIn(*rt, GetPosition(playBack ? endPos : startPos), timeAnimationIn, timeDelayIn, std::move(onStart),
                std::move(onShowCompleted), Ease::OutCubic);
        break;
      case Type::SlideOut:
        slideOut(*rt, GetPosition(playBack ? startPos : endPos), timeAnimationOut, timeDelayOut,
                 std::move(onHideCompleted), Ease::InCubic);
        break;
      case Type::FadeIn:
        fadeIn(*rt, timeAnimationIn, timeDelayIn, 1, std::move(onStart), std::move(onShowCompleted), Ease::OutCubic);
        break;
      case Type::FadeOut:
        fadeOut(*rt, timeAnimationOut, timeDelayOut, 0, std::move(onHideCompleted), Ease::InCubic);
        break;
      default:
        log::warning("[UIAnimaion] " + typeText(type) + " not implemented!");
        // No motion, but the view still settles, or every later request on it would wait forever.
        if (dir == Direction::In) {
          showAtOnce(std::move(onStart), std::move(onShowCompleted));
        } else {
          // The children start first, as hideCompletion may switch this object off.
          hideElements(nullptr);
          hideCompletion(std::move(onHideCompleted));
        }
        break;
    }
  } catch (const std::exception& e) {
    // Leaves the animating status; otherwise every waiting show and hide would poll without end.
    SetStatus(UIAnimStatus::IsHide);
    log::error(std::string("[UIAnimaion] SlideIn: ") + (gameObject().isAlive() ? "False" : "True") + "  " +
               gameObject().name + " | " + " " + e.what());
  }
}

void UIAnimation::registerWithRoot() {
  auto enlist = [this](std::vector<Ref<UIAnimation>>& list) {
    std::erase_if(list, [](const Ref<UIAnimation>& r) { return !r; });
    for (const auto& r : list)
      if (r.get() == this) return;
    list.emplace_back(this);
  };
  if (navigation == NavigationType::Screen) {
    enlist(UIManager::listScreen);
    UIManager::SetCurScreen(this);
  } else if (navigation == NavigationType::Popup) {
    enlist(UIManager::listPopup);
    UIManager::SetCurPopup(this);
  }
}

// A slide only restores a group that exists, while a fade needs one to change and has it added.
CanvasGroup* UIAnimation::findCanvasGroup(bool addWhenMissing) {
  if (!canvasGroup_) canvasGroup_ = getComponent<CanvasGroup>();
  if (!canvasGroup_ && addWhenMissing) canvasGroup_ = &gameObject().addComponent<CanvasGroup>();
  return canvasGroup_.get();
}

UIAnimation::Action UIAnimation::showFinal(Action onComplete) {
  return [self = Ref<UIAnimation>(this), onComplete = std::move(onComplete)] {
    if (!self) return;
    // Status goes first, so the action already sees IsShow and a Hide called in it need not wait.
    self->SetStatus(UIAnimStatus::IsShow);
    if (onComplete) onComplete();
    self->m_ShowCompletedEvent.invoke();
  };
}

// A show motion runs in real time, announces its start, and shows the elements when it ends.
void UIAnimation::showMotion(eng::Tween t, float delay, Ease ease, Action onStart, Action onComplete) {
  Ref<UIAnimation> self(this);
  t.setDelay(delay)
      .setEase(ease)
      .setIgnoreTimeScale()
      .onStart([self, onStart] {
        if (onStart) onStart();
        if (self) self->m_StartEvent.invoke();
      })
      .onComplete([self, onComplete] {
        // The view counts as shown only once its last child has played, so its status stays
        // IsAnimationShow until then.
        if (self) self->showElements(self->showFinal(onComplete));
      });
}

void UIAnimation::slideIn(RectTransform& rt, Vec2 from, float duration, float delay, Action onStart,
                          Action onComplete, Ease ease) {
  // An earlier fade out may have left the alpha at 0, and a slide alone would move an invisible
  // view.
  if (CanvasGroup* g = findCanvasGroup(false)) g->alpha = 1;
  gameObject().setActive(true);
  // Settled before the start position is written, or the old motion could move the view away from
  // it.
  tween::completeTarget(&rt, false);
  rt.anchoredPosition = from;
  Ref<UIAnimation> self(this);
  showMotion(anchoredTo(&rt, UIManager::startAnchoredPosition2D, duration), delay, ease, onStart, onComplete);
}

void UIAnimation::slideOut(RectTransform& rt, Vec2 to, float duration, float delay, Action onComplete, Ease ease) {
  tween::killTarget(&rt, true);
  Ref<UIAnimation> self(this);
  anchoredTo(&rt, to, duration)
      .setDelay(delay)
      .setEase(ease)
      .setIgnoreTimeScale()
      .onComplete([self, onComplete] {
        if (self) self->hideCompletion(onComplete);
      });
  // Children leave at the same time as the parent, whose completion does not wait for them.
  hideElements(nullptr);
}

void UIAnimation::fadeIn(RectTransform& rt, float duration, float delay, float end, Action onStart,
                         Action onComplete, Ease ease) {
  CanvasGroup* g = findCanvasGroup(true);
  // Running motions finish first, so their completions cannot undo this show.
  tween::killTarget(g, true);
  tween::killTarget(&rt, true);
  // Zero before the object is switched on, so the view does not flash up at full strength.
  g->alpha = 0;
  gameObject().setActive(true);
  // An earlier slide out may have left the view beyond an edge.
  rt.anchoredPosition = UIManager::startAnchoredPosition2D;
  Ref<UIAnimation> self(this);
  showMotion(alphaTo(g, end, duration), delay, ease, onStart, onComplete);
}

void UIAnimation::fadeOut(RectTransform& rt, float duration, float delay, float end, Action onComplete, Ease ease) {
  (void)rt;
  CanvasGroup* g = findCanvasGroup(true);
  tween::killTarget(g, true);
  Ref<UIAnimation> self(this);
  alphaTo(g, end, duration)
      .setDelay(delay)
      .setEase(ease)
      .setIgnoreTimeScale()
      .onComplete([self, onComplete] {
        if (self) self->hideCompletion(onComplete);
      });
  hideElements(nullptr);
}

void UIAnimation::showAtOnce(Action onStart, Action onComplete) {
  // Keeps the order of a real motion: active, start action, start event, children, completion.
  gameObject().setActive(true);
  if (onStart) onStart();
  m_StartEvent.invoke();
  showElements(showFinal(std::move(onComplete)));
}

void UIAnimation::hideCompletion(Action onComplete) {
  // Status first: a show waiting for this hide goes on only when it has changed, and the actions
  // below already read IsHide.
  SetStatus(UIAnimStatus::IsHide);
  if (onComplete) onComplete();
  m_HideCompletedEvent.invoke();
  if (onHideCompleted) {
    // Taken out before it runs, so it fires once per show and an action that calls Show can store
    // a new one.
    Action once = std::move(onHideCompleted);
    onHideCompleted = nullptr;
    once();
  }
  // Last, so the actions and the event run before the object is switched off.
  gameObject().setActive(!hideAtEnd);
}

// Only direct children are taken. A grandchild follows when its own parent plays and cascades in
// turn, so an object without a UIAnimation in between ends the chain.
std::vector<UIAnimation*> UIAnimation::cascadeChildren() const {
  std::vector<UIAnimation*> out;
  for (Transform* child : transform().children())
    if (auto* a = child->gameObject().getComponent<UIAnimation>(); a && !a->dontPlayWithParent) out.push_back(a);
  return out;
}

void UIAnimation::showElements(Action onDone) {
  // All children start together, but onDone goes to the last in order only: of three, the third
  // one's end finishes the parent, however long the others take. Without children it runs at once.
  auto kids = cascadeChildren();
  if (kids.empty()) {
    if (onDone) onDone();
    return;
  }
  for (size_t i = 0; i < kids.size(); ++i)
    kids[i]->play(kids[i]->animationIn, false, nullptr, i + 1 == kids.size() ? onDone : nullptr, nullptr,
                  Direction::In);
}

void UIAnimation::hideElements(Action onDone) {
  auto kids = cascadeChildren();
  if (kids.empty()) {
    if (onDone) onDone();
    return;
  }
  for (size_t i = 0; i < kids.size(); ++i)
    kids[i]->play(kids[i]->animationOut, false, nullptr, nullptr, i + 1 == kids.size() ? onDone : nullptr,
                  Direction::Out);
}

Vec2 UIAnimation::GetPosition(MovePosition movePosition) {
  RectTransform* rt = GetRectTransform();
  if (!rt) {
    log::error("[UIAnimaion] GetPosition: " + gameObject().name + " the view has no rect transform\n");
    return {};
  }
  return EdgePosition(*rt, movePosition, gameObject().name);
}

// Finds the anchored position at which the view lies just outside the canvas. A failure is logged
// and gives the zero position.
Vec2 UIAnimation::EdgePosition(RectTransform& rect, MovePosition movePosition, const std::string& who) {
  try {
    Transform* parent = rect.parent();
    RectTransform* parentRect = parent && parent->isRectTransform() ? static_cast<RectTransform*>(parent)
                                                                    : UIManager::UIContainer();
    RectTransform* canvasRect = nullptr;
    if (rect.gameObject().getComponent<Canvas>()) {
      // A view with its own canvas is measured against the outermost canvas above it, which may be
      // itself.
      Transform* top = &rect;
      for (Transform* t = &rect; t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) top = t;
      canvasRect = dynamic_cast<RectTransform*>(top);
    } else if (Canvas* c = rect.root()->gameObject().getComponentInChildren<Canvas>(true)) {
      canvasRect = rectOf(*c);
    }
    if (!canvasRect) throw std::runtime_error("no canvas holds the view");
    Vec2 canvasSize = canvasRect->rect().size();
    Vec2 viewSize = rect.rect().size();
    // With centred anchors and pivot, a canvas 1920 wide and a view 400 wide give 960 + 200 =
    // 1160, where the view's left edge touches the canvas's right edge at 960.
    float x = canvasSize.x * 0.5f + viewSize.x * rect.pivot.x;
    float y = canvasSize.y * 0.5f + viewSize.y * rect.pivot.y;
    switch (movePosition) {
      case MovePosition::ParentPosition: return parentRect ? parentRect->anchoredPosition : Vec2{};
      case MovePosition::LocalPosition: return {};
      case MovePosition::TopScreenEdge: return {0, y};
      case MovePosition::RightScreenEdge: return {x, 0};
      case MovePosition::BottomScreenEdge: return {0, -y};
      case MovePosition::LeftScreenEdge: return {-x, 0};
    }
    log::warning("[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!");
    return {};
  } catch (const std::exception& e) {
    log::error("[UIAnimaion] GetPosition: " + who + " " + e.what() + "\n");
    return {};
  }
}

// ---- small tween effects ----

void UIAnimation::DoScale(Transform* tran, float scaleTo, float timeAnimation, float delayTime, bool autoRevese) {
  // DoScale, DoMoveZ and DoRotateZ add only a null check to the TransformExtend call; on null no
  // onDone runs.
  if (!tran) {
    log::error("[UIAnimation] DoScale:  NULL");
    return;
  }
  TransformExtend::DoScale(tran, scaleTo, timeAnimation, delayTime, autoRevese);
}

void UIAnimation::DoMoveZ(Transform* tran, float from, float to, float timeAnimation, float delayTime,
                          bool autoRevese, Action onDone) {
  if (!tran) {
    log::error("[UIAnimation] DoScale:  NULL");
    return;
  }
  TransformExtend::DoMoveZ(tran, from, to, timeAnimation, delayTime, autoRevese, std::move(onDone));
}

void UIAnimation::DoRotateZ(Transform* tran, float to, float timeAnimation, float delayTime, Action onDone) {
  if (!tran) {
    log::error("[UIAnimation] DoRotateZ:  NULL");
    return;
  }
  TransformExtend::DoRotateZ(tran, to, timeAnimation, delayTime, std::move(onDone));
}

void UIAnimation::DoAlpha(Graphic* img, float from, float to, float timeAnimation, float delayTime, bool autoRevese,
                          Action onDone) {
  if (!img) {
    log::error("[UIAnimation] DoScale:  NULL");
    return;
  }
  tween::killTarget(img, false);
  img->color.a = from;
  if (autoRevese) {
    // Going and coming back share the time: of 1 s, 0.7 to the target and 0.3 back to from.
    graphicAlphaTo(img, to, timeAnimation * 0.7f)
        .setDelay(delayTime)
        .setEase(Ease::InCubic)
        .onComplete([img, from, timeAnimation, onDone] {
          graphicAlphaTo(img, from, timeAnimation * 0.3f).setEase(Ease::OutCubic).onComplete(onDone);
        });
  } else {
    graphicAlphaTo(img, to, timeAnimation).setEase(Ease::OutCubic).onComplete(std::move(onDone));
  }
}

void UIAnimation::DoNumber(Text* text, int startValue, int endValue, const std::string& fomat, Action onDone) {
  DoNumber(text, startValue, endValue, fomat, 0.01f, "sfx_score_loop", "sfx_score_stop", std::move(onDone));
}

void UIAnimation::DoNumber(Text* text, int startValue, int endValue, const std::string& fomat,
                           float timeAnimationScale, const std::string& soundCount, const std::string& soundCompleted,
                           Action onDone) {
  if (!text) {
    log::error("[UIAnimation] DoNumber:  NULL");
    return;
  }
  text->text = std::to_string(startValue);
  // With the scale 0.01, 80 takes 0.8 s, 10 is raised to 0.25 s and 500 is held at 1.5 s.
  float duration = std::clamp(static_cast<float>(endValue) * timeAnimationScale, 0.25f, 1.5f);
  auto last = std::make_shared<long long>(startValue);
  tween::virtualTo(static_cast<float>(startValue), static_cast<float>(endValue), duration,
                   [text, last, fomat, soundCount](float value) {
                     auto v = static_cast<long long>(std::floor(value));
                     if (v == *last) return;
                     *last = v;
                     UIHooks::PlaySound(soundCount);
                     text->text = ui::formatNumber(fomat, v);
                   })
      .setTarget(text)
      .onComplete([text, endValue, fomat, soundCompleted, onDone] {
        UIHooks::PlaySound(soundCompleted);
        // The last update may have stopped short of the end, and a count from 5 to 5 has no update
        // that writes.
        text->text = ui::formatNumber(fomat, endValue);
        if (onDone) onDone();
      });
}

void UIAnimation::DoShakeScreen(Transform* tran, float timeAnimation, float strength, float timeDelay,
                                Action onDone) {
  TransformExtend::DoShakeScreen(tran, timeAnimation, strength, timeDelay, std::move(onDone));
}
