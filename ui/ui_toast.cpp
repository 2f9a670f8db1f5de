/*
 * Runs two message displays: a bar that slides in, counts down and slides out, and a judgement
 * text that enters, holds and leaves. The bar's static calls find the live instance and hand over
 * to the member Show, which sets the content, then slides the bar in if it is hidden or
 * cross-fades it if it is up. One Countdown task uses up elapsedTime and starts the slide out, so
 * hiding early means zeroing that number. The judgement text is a chain of tweens in which the
 * entry's completion starts the exit. Its Show finishes an old chain before building a new one.
 */
#include "ui/ui_toast.hpp"

#include <array>
#include <initializer_list>

#include "data/util/transform_extend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "ui/ui_hooks.hpp"
#include "ui/ui_manager.hpp"

using namespace eng;

namespace {

// A slide in takes 0.05 + 0.125 = 0.175 s; a cross-fade takes two halves of 0.15, so 0.3 s.
constexpr float kSlideTime = 0.125f;
constexpr float kSlideDelay = 0.05f;
constexpr float kFadeTime = 0.15f;

std::string trimmed(std::string_view s) {
  const char* ws = " \t\r\n";
  size_t b = s.find_first_not_of(ws);
  // Text of white space alone ends here, because substr would throw for a start of npos. Otherwise
  // " a b " gives b = 1 and e = 3, so three characters are kept.
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(ws);
  return std::string(s.substr(b, e - b + 1));
}

// The target set on each of these tweens is the key by which killTarget finds it later; a tween
// without it would keep running under a new message.
Tween groupAlphaTo(CanvasGroup* g, float to, float duration) {
  return tween::to<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, duration).setTarget(g);
}

Tween textAlphaTo(Text* t, float to, float duration) {
  return tween::to<float>([t] { return t->color.a; }, [t](float a) { t->color.a = a; }, to, duration).setTarget(t);
}

Tween anchoredTo(RectTransform* rt, Vec2 to, float duration) {
  return tween::to<Vec2>([rt] { return rt->anchoredPosition; }, [rt](Vec2 p) { rt->anchoredPosition = p; }, to,
                         duration)
      .setTarget(rt);
}

Tween anchoredYTo(RectTransform* rt, float to, float duration) {
  return tween::to<float>([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.y = y; }, to,
                          duration)
      .setTarget(rt);
}

Tween scaleTo(Transform* t, Vec3 to, float duration) {
  return tween::to<Vec3>([t] { return t->localScale; }, [t](Vec3 s) { t->localScale = s; }, to, duration)
      .setTarget(t);
}

Tween localZTo(Transform* t, float to, float duration) {
  return tween::to<float>([t] { return TransformExtend::GetLocalPosZ(*t); },
                          [t](float z) { TransformExtend::SetLocalZ(*t, z); }, to, duration)
      .setTarget(t);
}

// Kills and completes until nothing is left on any of the targets: completing a step may start
// the next one, on the same target or on another of the chain's.
void finishAll(std::initializer_list<const void*> targets) {
  // A running cross-fade needs three passes: the first completes the fade-out, whose callback
  // starts the fade-in, the second completes that, and the third finds nothing. The limit of eight
  // stops a chain that keeps starting new steps.
  for (int i = 0; i < 8; ++i) {
    int finished = 0;
    for (const void* t : targets) finished += tween::killTarget(t, true);
    if (finished == 0) return;
  }
}

UIToast* toastOrWarn() {
  UIToast* t = UIToast::instance();
  if (!t) log::warning("[UIToast]  instance NULL");
  return t;
}

}  // namespace

// ---- UIToast ----

void UIToast::awake() { instance_ = this; }

void UIToast::onDestroy() {
  // A newer bar may already have registered itself, and its pointer must survive the end of the
  // old one.
  if (instance_ == this) instance_ = nullptr;
}

void UIToast::ResetStatics() {
  instance_ = nullptr;
  elapsedTime = 0;
  toastType = ToastType::Loading;
  Status = UIAnimStatus::IsHide;
}

void UIToast::start() {
  // Bound to Hide and not to Close, so this button ends a Loading message as well.
  if (closeButton) closeButton->onClick.addListener([] { UIToast::Hide(true); });
  if (deActive) deActive->setActive(false);
  if (contentTransform) contentTransform->gameObject().setActive(false);
  if (mainTransform) mainTransform->anchoredPosition = UIManager::startAnchoredPosition2D;
}

void UIToast::ShowNotice(std::string_view mes) {
  if (auto* t = toastOrWarn()) t->Show(mes, ToastType::Notification, 3, nullptr, 0, "");
}
void UIToast::ShowError(std::string_view mes) {
  if (auto* t = toastOrWarn()) t->Show(mes, ToastType::Error, 5, nullptr, 0, "");
}
void UIToast::ShowUnlock(std::string_view mes, std::shared_ptr<Sprite> sprite, float iconYOffset) {
  if (auto* t = toastOrWarn()) t->Show(mes, ToastType::Unlock, 5, std::move(sprite), iconYOffset, "");
}
void UIToast::ShowLoading(std::string_view mes, float timeAutoHide) {
  if (auto* t = toastOrWarn()) t->Show(mes, ToastType::Loading, timeAutoHide, nullptr, 0, "");
}
void UIToast::Show(std::string_view mes, std::shared_ptr<Sprite> icon, ToastType type, float timeAutoHide) {
  if (auto* t = toastOrWarn()) t->Show(mes, type, timeAutoHide, std::move(icon), 0, "");
}

void UIToast::Hide(bool) {
  if (!toastOrWarn()) return;
  // Touches only the time left. The running Countdown finds it used up after its next frame and
  // does the sliding.
  elapsedTime = 0;
}

void UIToast::Close() {
  if (toastType != ToastType::Loading) Hide(true);
}

void UIToast::Test() {
  // The empty fourth sample shows the bar with its contents faded out. After index 6 the next is 7
  // % 7 = 0.
  static const std::array<const char*, 7> samples = {
      "Welcome back!",          "Your gift is ready.",        "New weapon unlocked! Try it.",
      "",                       "No internet connection.",    "Level complete! Well done.",
      "Saved. See you soon..."};
  ShowNotice(samples[static_cast<size_t>(indexTest)]);
  indexTest = (indexTest + 1) % static_cast<int>(samples.size());
}

std::string UIToast::SplitLines(std::string_view mes, int maxLength) {
  std::string out(mes);
  // Lengths are bytes, so accented letters count more than once in UTF-8.
  if (out.empty() || static_cast<int>(out.size()) <= maxLength) return out;
  // The first pattern in this order that occurs anywhere is the only one used, at each place it
  // occurs. "Wait... Go. Now" over the limit becomes "Wait...", then "Go. Now" on the second line,
  // since ". " is not tried after "... " has matched.
  for (std::string_view pattern : {"...! ", "... ", ". ", "!? ", "! "}) {
    if (out.find(pattern) == std::string::npos) continue;
    // Keeps the punctuation and turns the closing space into a line break. Both strings have the
    // same length, so the search resumes just behind the break.
    std::string replacement = std::string(pattern.substr(0, pattern.size() - 1)) + "\n";
    for (size_t at = out.find(pattern); at != std::string::npos; at = out.find(pattern, at + replacement.size()))
      out.replace(at, pattern.size(), replacement);
    break;
  }
  return out;
}

void UIToast::Show(std::string_view mesIn, ToastType type, float timeAutoHide, std::shared_ptr<Sprite> icon,
                   float iconYOffset, std::string_view soundEffect) {
  toastType = type;
  // Trimming comes after splitting, because a message that ends in ". " would otherwise keep a
  // line break at its end.
  std::string mes = trimmed(SplitLines(mesIn, maxLengthToSplit));
  elapsedTime = timeAutoHide;
  std::string sound(soundEffect);
  // Without an icon of its own the message takes the type's icon and sound, and a non-empty type
  // sound replaces soundEffect. If the type has no icon, the image keeps the sprite of the
  // previous message.
  if (!icon) {
    auto choose = [&](const std::shared_ptr<Sprite>& typeIcon, const std::string& typeSound) {
      if (iconImage && typeIcon) iconImage->sprite = typeIcon;
      if (!typeSound.empty()) sound = typeSound;
    };
    switch (type) {
      case ToastType::Loading: choose(iconLoading, ""); break;
      case ToastType::Notification: choose(iconNotification, soundNotification); break;
      case ToastType::Error: choose(iconError, soundError); break;
      case ToastType::Unlock: choose(iconUnlock, soundUnlock); break;
    }
  } else if (iconImage) {
    iconImage->sprite = icon;
  }
  if (iconImage)
    if (auto* rt = rectOf(*iconImage)) rt->anchoredPosition.y = iconYOffset;
  UIHooks::PlaySound(sound);
  // Two countdowns would both subtract from the shared elapsedTime and halve the display time.
  stopTask(countdown_);
  // A bar on its way out counts as hidden: the new message slides in afresh.
  bool leaving = slideOut_.isActive();
  if (leaving) {
    // Killed without completing, since the completion would switch the content object off. That
    // callback also sets Status, so it is set by hand on the next line.
    slideOut_.kill(false);
    Status = UIAnimStatus::IsHide;
  }
  // A bar still sliding in also counts as up, so a message arriving then changes the text without
  // a second slide.
  if (Status != UIAnimStatus::IsHide)
    crossFade(mes);
  else
    slideIn(mes);
  // elapsedTime must already be set, as the task tests it first. The Ref lets the task notice that
  // the bar has been destroyed.
  countdown_ = startTask(Countdown(Ref<UIToast>(this)));
  if (deActive) deActive->setActive(toastType == ToastType::Loading);
}

// Leaves the text object and the layout group off; reveal must follow, or the message stays
// invisible.
void UIToast::writeMessage(const std::string& mes) {
  if (message) {
    message->text = mes;
    message->gameObject().setActive(false);
  }
  if (horizontalLayoutGroup) horizontalLayoutGroup->setEnabled(false);
}

void UIToast::reveal(bool hasText) {
  if (message) message->gameObject().setActive(true);
  if (horizontalLayoutGroup) {
    horizontalLayoutGroup->setEnabled(hasText);
    // Lays the row out at once for the new text, even when an empty message leaves the group
    // disabled.
    horizontalLayoutGroup->SetLayoutHorizontal();
  }
}

void UIToast::crossFade(const std::string& mes) {
  if (!contents) {
    writeMessage(mes);
    reveal(!mes.empty());
    return;
  }
  // An unfinished older fade would otherwise write its own text over this one when it ended.
  finishAll({contents.get()});
  Ref<UIToast> self(this);
  CanvasGroup* group = contents.get();
  groupAlphaTo(group, 0, kFadeTime).onComplete([self, group, mes] {
    if (!self) return;
    self->writeMessage(mes);
    bool hasText = !mes.empty();
    // An empty message fades back to 0, which keeps the contents out of sight while the bar stays
    // up.
    groupAlphaTo(group, hasText ? 1.f : 0.f, kFadeTime)
        .onStart([self, hasText] {
          if (self) self->reveal(hasText);
        })
        .onComplete([self, hasText] {
          if (self) self->reveal(hasText);
        });
  });
}

void UIToast::slideIn(const std::string& mes) {
  // Set before the tween starts, so that a message arriving during the slide is sent to crossFade.
  Status = UIAnimStatus::IsAnimationShow;
  if (!contentTransform) {
    writeMessage(mes);
    reveal(!mes.empty());
    Status = UIAnimStatus::IsShow;
    return;
  }
  RectTransform* content = contentTransform.get();
  content->gameObject().setActive(true);
  tween::killTarget(content, true);
  writeMessage(mes);
  content->anchoredPosition = contentStartPos ? contentStartPos->anchoredPosition : Vec2{};
  Ref<UIToast> self(this);
  bool hasText = !mes.empty();
  // Runs at the start and at the end of the slide. The alpha has to be set again because an
  // earlier empty message may have left it at 0.
  auto arrive = [self, hasText] {
    if (!self) return;
    if (self->contents) self->contents->alpha = hasText ? 1.f : 0.f;
    self->reveal(hasText);
  };
  anchoredTo(content, UIManager::startAnchoredPosition2D, kSlideTime)
      .setDelay(kSlideDelay)
      .onStart(arrive)
      .onComplete([arrive] {
        arrive();
        UIToast::Status = UIAnimStatus::IsShow;
      });
}

void UIToast::slideOut() {
  // The overlay goes before the bar moves, so touches are free again during the slide out.
  if (deActive) deActive->setActive(false);
  if (!contentTransform) {
    Status = UIAnimStatus::IsHide;
    return;
  }
  RectTransform* content = contentTransform.get();
  Vec2 away = contentStartPos ? contentStartPos->anchoredPosition : Vec2{};
  // Status stays unchanged until the bar is gone; in the meantime Show recognises a leaving bar by
  // this handle.
  slideOut_ = anchoredTo(content, away, kSlideTime).onComplete([content] {
    UIToast::Status = UIAnimStatus::IsHide;
    content->gameObject().setActive(false);
  });
}

Task UIToast::Countdown(Ref<UIToast> self) {
  // A display time of zero or less skips the loop and goes straight to the slide out. A new Show
  // or Hide steers the wait through elapsedTime alone.
  while (elapsedTime > 0) {
    co_await nextFrame();
    elapsedTime -= Time::deltaTime;
  }
  if (self) self->slideOut();
}

// ---- UIPerfectToast ----

void UIPerfectToast::ResetStatics() {
  // These values repeat the initialisers in the class and must change together with them.
  scaleMax = {1, 1, 1};
  scaleRe = {0.55f, 0.55f, 0.55f};
  scaleMin = {0.5f, 0.5f, 0.5f};
  isAnimation = false;
  waitAnimationDone = false;
  timeIn = 0.25f;
  timeDelay = 0.25f;
}

void UIPerfectToast::awake() {
  if (!textMes) {
    log::error("[PerfectToast] textMes NULL");
  } else if (!textMesRectTransform) {
    log::error("[PerfectToast] textMesRectTransform NULL");
  } else {
    // The text's colour and height in the scene become the defaults: the colour for shows that
    // pass none, the height for each zoom.
    textColor = textMes->color;
    textMes->text.clear();
    beginTranY = textMesRectTransform->anchoredPosition.y;
  }
}

void UIPerfectToast::Show(std::string_view mes, float timeAutoHide, bool waitAnimation, Color color) {
  if (isAnimation && waitAnimationDone) return;
  if (!textMes || !textMesRectTransform) return;
  // The exit lasts timeIn as well. For 1.5 s that makes 0.375 in, 1.125 held and 0.375 out, 1.875
  // s in all.
  timeIn = 0.25f * timeAutoHide;
  timeDelay = 0.75f * timeAutoHide;
  waitAnimationDone = waitAnimation;
  textMes->text = std::string(mes);
  textMes->color = color == Color::clear() ? textColor : color;
  // Read before finishAll, because completing the old chain sets isAnimation to false.
  bool restart = isAnimation;
  // The whole old chain ends here, so none of its delayed steps can cut into this show.
  finishAll({textMes.get(), textMesRectTransform.get()});
  // Must follow finishAll, whose completed fades write their own end alpha.
  textMes->color.a = 0;
  // A show that interrupts another starts nearer its resting state, at scale 0.55 instead of 1 or
  // depth -150 instead of -500, so the repeat is a smaller pop.
  if (type == UIAnimType::Scale)
    scaleAnimation(restart ? scaleRe : scaleMax);
  else
    zoomAnimation(restart ? -150.f : -500.f);
}

void UIPerfectToast::scaleAnimation(Vec3 startScale) {
  isAnimation = true;
  RectTransform* rt = textMesRectTransform.get();
  Text* text = textMes.get();
  // An earlier exit may have left the text raised.
  TransformExtend::SetLocalPosition(*rt, 0, 0, 0);
  rt->localScale = startScale;
  textAlphaTo(text, 0.95f, timeIn);
  // Copied now because timeIn and timeDelay are static, and a Show on another instance can change
  // them before the callback runs.
  float hold = timeDelay, out = timeIn, rise = maxTranY;
  scaleTo(rt, scaleMin, timeIn).onComplete([rt, text, hold, out, rise] {
    textAlphaTo(text, 0, out).setDelay(hold);
    // This tween and the fade share delay and length and end together; only this one clears
    // isAnimation.
    Tween leave = rise == 0 ? scaleTo(rt, {0, 0, 0}, out) : anchoredYTo(rt, rise, out);
    leave.setDelay(hold).onComplete([] { UIPerfectToast::isAnimation = false; });
  });
}

void UIPerfectToast::zoomAnimation(float startZ) {
  isAnimation = true;
  RectTransform* rt = textMesRectTransform.get();
  Text* text = textMes.get();
  rt->anchoredPosition.y = beginTranY;
  TransformExtend::SetLocalZ(*rt, startZ);
  textAlphaTo(text, 1, timeIn);
  float hold = timeDelay, out = timeIn;
  // The text passes through the resting plane: from -500 to 0, then after the hold on to 500.
  localZTo(rt, 0, timeIn).onComplete([rt, text, hold, out, startZ] {
    textAlphaTo(text, 0, out).setDelay(hold);
    localZTo(rt, -startZ, out).setDelay(hold).onComplete([] { UIPerfectToast::isAnimation = false; });
  });
}
