/*
 * Applies one colour theme at a time through static functions that act on the latest component to
 * awake. `Set` and `CheckToChange` turn a number into a theme index and `DoColor` does the work,
 * writing particle settings directly and fading sprite and camera with tweens. The counters and
 * the green-screen flag are static, so they outlive a scene until `ResetStatics`. While the flag
 * is on, `DoColor` does nothing.
 */
#include "gameplay/camera_color.hpp"

#include "data/util/color_extend.hpp"
#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"

namespace {
// A negative value means opaque; otherwise 0 to 255 maps to 0 to 1, so 65 gives about 0.25.
float alphaOf(int a) { return a < 0 ? 1.f : static_cast<float>(a) / 255.f; }
}  // namespace

void CameraColor::awake() {
  instance_ = this;
  if (targetParticle) particleMain = targetParticle->main;
  if (colorStyle) {
    for (ColorData& theme : colorStyle->List()) {
      theme.accentColor.a = alphaOf(startAlpha);
      theme.backgroundColor.a = alphaOf(endAlpha);
    }
  }
  Init(nullptr, startAlpha, 5);
}

// The check matters when a newer component has already taken over: destroying the old one must not
// clear it.
void CameraColor::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

int CameraColor::themeCount() {
  if (!instance_) return 0;
  if (!instance_->colorStyle) instance_->colorStyle = std::make_shared<Colors>();
  return static_cast<int>(instance_->colorStyle->List().size());
}

// A null `colors` keeps the current themes, which is how `awake` uses it.
void CameraColor::Init(std::shared_ptr<Colors> colors, int cAlpha, int stepChange) {
  if (!instance_) {
    eng::log::error("[UIBackgroundColor] not INSTANCED");
    return;
  }
  if (colors) instance_->colorStyle = std::move(colors);
  instance_->startAlpha = cAlpha;
  stepColorChange = stepChange;
  DoColor(0, 0);
}

void CameraColor::DoColor(int index, float timeAni) {
  if (isGreenScreen || !instance_) return;
  CameraColor& self = *instance_;
  // Besides counting, this call creates a missing `colorStyle`, which is dereferenced below.
  int count = themeCount();
  if (index < 0 || index >= count) index = 0;
  // Zero asks for the default duration, not for an instant change.
  if (timeAni == 0) timeAni = timeAnimation;
  if (self.targetParticle) self.targetParticle->emit(1);
  self.curColorData = self.colorStyle->List()[static_cast<size_t>(index)];
  float a = alphaOf(self.startAlpha);
  eng::Color accent = self.curColorData.accentColor.withAlpha(a);
  if (self.targetParticle) {
    self.targetParticle->main.startColor = eng::MinMax<eng::Color>(accent);
    self.targetParticle->main.startLifetime = eng::MinMax<float>(timeAni);
    self.targetParticle->emit(1);
  }
  if (eng::SpriteRenderer* sprite = self.targetSprite.get()) {
    eng::Ref<eng::SpriteRenderer> ref(sprite);
    // The tween can outlast the sprite, so both lambdas test the `Ref`. `setTarget` is what lets
    // `SetGreenScreen` stop the fade.
    eng::tween::to<eng::Color>([ref] { return ref ? ref->color : eng::Color{}; },
                               [ref](eng::Color c) { if (ref) ColorExtend::SetColor(*ref, c); }, accent, timeAni * 1.1f)
        .setTarget(sprite)
        .setDelay(0.01f);
  }
  if (eng::Camera* cam = self.targetCamera.get()) {
    eng::Ref<eng::Camera> ref(cam);
    eng::tween::to<eng::Color>([ref] { return ref ? ref->backgroundColor : eng::Color{}; },
                               [ref](eng::Color c) { if (ref) ref->backgroundColor = c; },
                               self.curColorData.backgroundColor.withAlpha(a), timeAni)
        .setTarget(cam)
        .setDelay(0.02f);
  }
}

void CameraColor::Set(int index, float timeAnim) {
  if (!instance_) {
    eng::log::error("Camera NULL");
    return;
  }
  int count = themeCount();
  // With 5 themes, index 7 gives theme 2. A negative remainder falls back to theme 0 inside
  // `DoColor`.
  DoColor(count > 0 ? index % count : 0, timeAnim);
}

void CameraColor::CheckToChange(bool force, float time) {
  if (!instance_) {
    eng::log::error("[UIBackgroundColor] NULL");
    return;
  }
  int count = themeCount();
  ++stepCount;
  // With 5 steps and 5 themes this holds when the count modulo 5 is 4, so after a reset to 0 on
  // the fourth call. The zero test prevents a division by zero.
  bool due = stepColorChange != 0 && stepCount % stepColorChange == count - 1;
  if (!due && !force) return;
  stepCount = 0;
  ++nextColorIndex;
  DoColor(count > 0 ? nextColorIndex % count : 0, time);
}

void CameraColor::SetGreenScreen() {
  // Flipped before anything else, since `CheckToChange` below reaches `DoColor`, which returns
  // early while the flag is set.
  isGreenScreen = !isGreenScreen;
  for (auto& go : greenScreenHide)
    if (go) go->setActive(!isGreenScreen);
  if (!isGreenScreen) {
    CheckToChange(true, 0.25f);
    return;
  }
  // At once, and no theme fade still running may paint over it.
  if (targetCamera) {
    eng::tween::killTarget(targetCamera.get());
    targetCamera->backgroundColor = greenScreenColor;
  }
  if (targetSprite) {
    eng::tween::killTarget(targetSprite.get());
    ColorExtend::SetColor(*targetSprite, greenScreenColor);
  }
}

void CameraColor::ResetStatics() {
  instance_ = nullptr;
  timeAnimation = 0.5f;
  stepCount = 5;
  stepColorChange = 5;
  nextColorIndex = 4;
  isGreenScreen = false;
}
