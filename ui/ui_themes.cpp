/*
 * Applies the app's colours and backgrounds in three separate ways. Gradients recolour mesh
 * vertices; an accent manager keeps lists of registered images and texts and repaints them all
 * when the accent changes; two background components fade to another colour theme or sprite by
 * index. The accent lists are static and work without a manager, using fallback colours. Both
 * backgrounds move their index first and then let a change step bring it into range and run the
 * tweens, so callers may pass indexes past either end.
 */
#include "ui/ui_themes.hpp"

#include <algorithm>
#include <cmath>

#include "data/util/color_extend.hpp"
#include "engine/core/log.hpp"

using namespace eng;


namespace {

bool isClear(Color c) { return c == Color::clear(); }

// The remainder keeps the sign of the index, so the count is added once more: -1 of 4 gives 3, and
// 5 of 4 gives 1. The count must not be zero, which callers ensure by checking for an empty list.
int wrapIndex(int index, int count) { return ((index % count) + count) % count; }

Color quantized(Color c) {
  return Color::rgba8(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
}

Tween colorTo(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  return tween::to<Color>(std::move(get), std::move(set), end, duration);
}

}  // namespace

// ---- UIGradient ----

Gradient UIGradient::Set(Color first, Color last) {
  Gradient g;
  // The alpha of both arguments is discarded, so the gradient is opaque from end to end.
  g.colorKeys = {{first.withAlpha(1), 0}, {last.withAlpha(1), 1}};
  g.alphaKeys = {{1, 0}, {1, 1}};
  return g;
}

Color UIGradient::colorFirst() const {
  return effectGradient.colorKeys.empty() ? Color::white() : effectGradient.colorKeys.front().color;
}
Color UIGradient::colorLast() const {
  return effectGradient.colorKeys.empty() ? Color::white() : effectGradient.colorKeys.back().color;
}

Color UIGradient::BlendColor(Color a, Color b) const {
  switch (blendMode) {
    case Blend::Multiply: return a * b;
    case Blend::Add: return a + b;
    // In other modes the gradient colour replaces the vertex colour entirely, alpha included.
    default: return b;
  }
}

void UIGradient::ModifyMesh(std::vector<UIVertex>& verts) {
  if (verts.empty()) return;
  auto coord = [this](const UIVertex& v) { return gradientType == Type::Horizontal ? v.position.x : v.position.y; };
  float lo = coord(verts.front()), hi = lo;
  // Counting down to 1 suits the unsigned index, and a single vertex skips the loop because the
  // first one already set both bounds.
  for (size_t i = verts.size() - 1; i >= 1; --i) {
    float c = coord(verts[i]);
    if (c > hi)
      hi = c;
    else if (c < lo)
      lo = c;
  }
  // A flat mesh has no extent to divide by; the zero scale gives every vertex the same point of
  // the gradient, -_offset.
  float scale = hi > lo ? 1 / (hi - lo) : 0;
  for (UIVertex& v : verts) {
    // With y running from 10 to 50 and an offset of 0.1, a vertex at 20 reads the gradient at 0.25
    // - 0.1 = 0.15.
    float t = (coord(v) - lo) * scale - _offset;
    v.color = quantized(BlendColor(v.color, effectGradient.evaluate(t)));
  }
}

bool sameGradient(const Gradient& a, const Gradient& b) {
  // Sizes are compared first, so the loops can index both gradients by the same position. Colours,
  // alphas and times must match exactly.
  if (a.colorKeys.size() != b.colorKeys.size() || a.alphaKeys.size() != b.alphaKeys.size()) return false;
  for (size_t i = 0; i < a.colorKeys.size(); ++i)
    if (!(a.colorKeys[i].color == b.colorKeys[i].color) || a.colorKeys[i].time != b.colorKeys[i].time) return false;
  for (size_t i = 0; i < a.alphaKeys.size(); ++i)
    if (a.alphaKeys[i].alpha != b.alphaKeys[i].alpha || a.alphaKeys[i].time != b.alphaKeys[i].time) return false;
  return true;
}

// ---- accent colour ----

void UIAccentColorManager::awake() { instance_ = this; }
void UIAccentColorManager::start() { UpdateColor(Color::clear()); }
void UIAccentColorManager::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void UIAccentColorManager::ResetStatics() {
  instance_ = nullptr;
  images.clear();
  texts.clear();
}

Color UIAccentColorManager::AccentColor() {
  // A clear accent counts as not set, so the fallback is used for it as well as when there is no
  // manager.
  if (instance_ && !isClear(instance_->accentColor)) return instance_->accentColor;
  return Color::rgba8(200, 10, 0);
}

void UIAccentColorManager::SetAccentColor(Color c) {
  if (!instance_ || c == instance_->accentColor || isClear(c)) return;
  instance_->accentColor = c;
  // Clear here means repaint with the stored accent, without replacing it.
  UpdateColor(Color::clear());
}

Gradient UIAccentColorManager::AccentGradient() {
  if (instance_) return instance_->accentGradient;
  return UIGradient::Set(Color::rgba8(165, 0, 75), Color::rgba8(200, 25, 25));
}

void UIAccentColorManager::SetAccentGradient(const Gradient& g) {
  if (!instance_ || sameGradient(g, instance_->accentGradient)) return;
  instance_->accentGradient = g;
  UpdateColor(Color::clear());
}

void UIAccentColorManager::paint(const SetColor& e) {
  Graphic* g = e.image ? static_cast<Graphic*>(e.image.get()) : static_cast<Graphic*>(e.text.get());
  if (!g) return;  // destroyed since it registered
  if (UIGradient* grad = e.gradient.get()) {
    // White is neutral under multiplication, so a multiplying gradient shows its own colours. The
    // entry's alpha plays no part in this branch.
    g->color = Color::white();
    grad->effectGradient = AccentGradient();
  } else {
    // The alpha is given in bytes, so 255 is opaque and 51 becomes 0.2.
    g->color = AccentColor().withAlpha(static_cast<float>(e.alpha) / 255.f);
  }
}

void UIAccentColorManager::Add(UIImage* image, int alpha, UIGradient* gradient) {
  if (!image) return;
  // A repeated registration is ignored, even when it brings another alpha or gradient.
  if (std::any_of(images.begin(), images.end(), [&](const SetColor& s) { return s.image.get() == image; })) return;
  SetColor e(image, alpha, gradient);
  // Painted on joining, so a graphic that registers late has the current accent without waiting
  // for the next UpdateColor.
  paint(e);
  images.push_back(std::move(e));
}

void UIAccentColorManager::Add(eng::Text* text, int alpha, UIGradient* gradient) {
  if (!text) return;
  if (std::any_of(texts.begin(), texts.end(), [&](const SetColor& s) { return s.text.get() == text; })) return;
  SetColor e(text, alpha, gradient);
  paint(e);
  texts.push_back(std::move(e));
}

void UIAccentColorManager::UpdateColor(Color color) {
  log::info("UpdateColor - images: " + std::to_string(images.size()) + "- texts: " + std::to_string(texts.size()));
  // With no manager the given colour is not kept, and the repaint below uses the fallback.
  if (instance_ && !isClear(color)) instance_->accentColor = color;
  for (const auto& e : images) paint(e);
  for (const auto& e : texts) paint(e);
}

std::string UIAccentColorManager::AccentToString(const std::string& str, int alpha) {
  return "<color=#" + ColorExtend::ConverterColor(AccentColor(), alpha) + ">" + str + "</color>";
}

void UIAccentColor::awake() {
  if (!text) text = getComponent<eng::Text>();
  if (!image) image = getComponent<UIImage>();
  if (!gradient) gradient = getComponent<UIGradient>();
}

void UIAccentColor::start() {
  // Add ignores a missing component, so this works with a text, an image or both. The gradient is
  // passed on for the image only; the text gets the plain accent.
  UIAccentColorManager::Add(text.get(), alpha, nullptr);
  UIAccentColorManager::Add(image.get(), alpha, gradient.get());
}

// ---- UIBackgroundColor ----

void UIBackgroundColor::awake() { instance_ = this; }
void UIBackgroundColor::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void UIBackgroundColor::start() {
  Set(0, 0, 0.1f, nullptr);
  if (Toggle* t = greenToggle.get())
    t->onValueChanged.addListener([self = Ref<UIBackgroundColor>(this)](bool on) {
      if (self) self->GreenScreen(on);
    });
}

void UIBackgroundColor::Set(int index, float timeAnimation, float timeDelay, Action onDone) {
  if (colorGradients.empty()) return;
  int i = wrapIndex(index, static_cast<int>(colorGradients.size()));
  // Asking for the theme already shown returns here without running onDone. With 3 themes, index
  // -1 means theme 2.
  if (i == currentIndex) return;
  currentIndex = i;
  DoChange(timeAnimation, timeDelay, std::move(onDone));
}

void UIBackgroundColor::Set(int index) {
  if (instance_) instance_->Set(index, 0.5f, 0.1f, nullptr);
}

void UIBackgroundColor::Next(float timeAnimation, float timeDelay, Action onDone) {
  // May step one past the end; DoChange brings it back, so with 3 themes 2 becomes 3 and then 0.
  // There is no same-theme check, so a single theme replays its fade.
  ++currentIndex;
  DoChange(timeAnimation, timeDelay, std::move(onDone));
}

void UIBackgroundColor::DoChange(float timeAnimation, float timeDelay, Action onDone) {
  Camera* cam = cameraColor.get();
  SpriteRenderer* sprite = spriteRender.get();
  // When the camera, the sprite or the themes are missing, onDone is not called.
  if (!cam || !sprite || colorGradients.empty()) return;
  const int n = static_cast<int>(colorGradients.size());
  if (onlyOneColor || currentIndex >= n) currentIndex = 0;
  if (currentIndex < 0) currentIndex = wrapIndex(currentIndex, n);
  const ColorGradient& theme = colorGradients[static_cast<size_t>(currentIndex)];
  colorTo([cam] { return cam->backgroundColor; }, [cam](Color c) { cam->backgroundColor = c; }, theme.mainColor,
          timeAnimation)
      .setTarget(cam);
  // The sprite starts later but runs shorter: at 0.5 seconds with a delay of 0.1 it ends at 0.1 +
  // 0.4 = 0.5, together with the camera. The completion callback hangs on this tween.
  colorTo([sprite] { return sprite->color; }, [sprite](Color c) { sprite->color = c; }, theme.accentColor,
          timeAnimation * 0.8f)
      .setTarget(sprite)
      .setDelay(timeDelay)
      .onComplete([onDone = std::move(onDone)] {
        if (onDone) onDone();
      });
}

void UIBackgroundColor::GreenScreen(bool isOn) {
  Camera* cam = cameraColor.get();
  SpriteRenderer* sprite = spriteRender.get();
  if (cam) {
    if (isOn)
      cam->backgroundColor = greenColor;
    else if (!colorGradients.empty())
      cam->backgroundColor = colorGradients.front().mainColor;
  }
  if (sprite && !colorGradients.empty()) sprite->color = colorGradients.front().accentColor;
  // The listed objects are shown exactly when the green screen is off; destroyed ones are skipped.
  for (auto& ref : hideObjs)
    if (GameObject* go = ref.get()) go->setActive(!isOn);
}

// ---- UIBackgroundSprite ----

void UIBackgroundSprite::awake() { instance_ = this; }
void UIBackgroundSprite::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}
void UIBackgroundSprite::start() { Set(0, 0, 0.1f, nullptr, nullptr); }

void UIBackgroundSprite::Set(int index, float timeAnimation, float timeDelay, Action onHide, Action onDone) {
  if (spritesListMain.empty()) return;
  int i = wrapIndex(index, static_cast<int>(spritesListMain.size()));
  // The same sprite index again ends here, and neither callback runs.
  if (i == currentIndex) return;
  currentIndex = i;
  DoChange(timeAnimation, timeDelay, std::move(onHide), std::move(onDone));
}

void UIBackgroundSprite::Set(int index) {
  if (instance_) instance_->Set(index, 0.95f, 0.1f, nullptr, nullptr);
}

void UIBackgroundSprite::Next(float timeAnimation, float timeDelay, Action onHide, Action onDone) {
  ++currentIndex;
  DoChange(timeAnimation, timeDelay, std::move(onHide), std::move(onDone));
}

void UIBackgroundSprite::DoChange(float timeAnimation, float timeDelay, Action onHide, Action onDone) {
  // Each renderer gets its own copy of onHide, so it can run twice per change and must tolerate
  // that. Only the main renderer carries onDone.
  change(spriteRendererMain.get(), spritesListMain, timeAnimation, timeDelay, onHide, std::move(onDone));
  change(spriteRendererSub.get(), spritesListSub, timeAnimation, timeDelay, onHide, nullptr);
}

void UIBackgroundSprite::change(SpriteRenderer* renderer, const std::vector<std::shared_ptr<Sprite>>& list,
                                float timeAnimation, float timeDelay, Action onHide, Action onDone) {
  if (!renderer || list.empty()) return;
  // The index is shared: a shorter secondary list brings both back to the start.
  const int n = static_cast<int>(list.size());
  if (currentIndex >= n) currentIndex = 0;
  if (currentIndex < 0) currentIndex = wrapIndex(currentIndex, n);
  auto alphaTo = [renderer](float to, float duration) {
    return tween::to<float>([renderer] { return renderer->color.a; }, [renderer](float a) { renderer->color.a = a; },
                            to, duration)
        .setTarget(renderer);
  };
  Ref<UIBackgroundSprite> self(this);
  Ref<SpriteRenderer> target(renderer);
  // Decided now and remembered as a flag, so the callbacks can reach the list through the checked
  // component reference instead of keeping the list parameter, which could be gone by then.
  bool isMain = renderer == spriteRendererMain.get();
  float spriteAlphaNow = spriteAlpha;
  // Three fades in a chain: up to full, down to nothing after the delay, then up to the resting
  // alpha. At 0.95 seconds with a delay of 0.1 they take 0.2375, 0.1 + 0.475 and 0.2375, or 1.05
  // in all.
  alphaTo(1, timeAnimation * 0.25f).onComplete([=] {
    if (!target) return;
    alphaTo(0, timeAnimation * 0.5f).setDelay(timeDelay).onComplete([=] {
      if (!self || !target) return;
      // Runs while the sprite is fully transparent, just before the picture is swapped.
      if (onHide) onHide();
      const auto& sprites = isMain ? self->spritesListMain : self->spritesListSub;
      // Read at swap time, after both renderers have adjusted the shared index. With 5 main and 3
      // secondary sprites, index 3 is reset to 0 by the second call, and both then show their
      // first sprite.
      int i = self->currentIndex;
      // An index out of range or an empty slot keeps the old picture, and the fade back in still
      // runs.
      if (i >= 0 && i < static_cast<int>(sprites.size()) && sprites[static_cast<size_t>(i)])
        target->sprite = sprites[static_cast<size_t>(i)];
      alphaTo(spriteAlphaNow, timeAnimation * 0.25f).onComplete([onDone] {
        if (onDone) onDone();
      });
    });
  });
}
