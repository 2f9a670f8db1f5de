/*
 * Builds text and graphic effects out of tweens. The GraphicExtend and TextMeshExtend functions
 * write start values where they need them, then tween a value with the graphic or its transform as
 * the tween's target. The two effect managers combine them: they take an object from their pool,
 * drop the tweens left from its last use, start the new ones and recycle the object in the last
 * completion. Their pools are made by start, or by the first DoAnimation if that comes earlier.
 * Steps are chained through completions, so a tween killed without its completion also ends
 * whatever was to follow it.
 */
#include "ui/text_effects.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/util/transform_extend.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/random.hpp"
#include "engine/tween/tween.hpp"
#include "ui/text_format.hpp"
#include "ui/ui_hooks.hpp"

using namespace eng;

namespace {

// The text's address serves as the id of its count, so DOText can stop an earlier count on the
// same text.
TweenId idOf(const Text* t) { return TweenId(static_cast<const void*>(t)); }

// setTarget is what lets killTarget find this tween later; without it a pooled text would keep its
// old fade.
Tween alphaTo(Graphic* g, float to, float duration) {
  return tween::to<float>([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, duration).setTarget(g);
}

Tween scaleTo(Transform* t, float to, float duration) {
  return tween::to<Vec3>([t] { return t->localScale; }, [t](Vec3 s) { t->localScale = s; }, Vec3{to, to, to},
                         duration)
      .setTarget(t);
}

Tween anchoredYTo(RectTransform* rt, float to, float duration) {
  return tween::to<float>([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.y = y; }, to,
                          duration)
      .setTarget(rt);
}

// Answers true and logs for a null graphic; the caller then returns at once, so its actionOnDone
// never runs.
bool missing(const Graphic* g, const char* what) {
  if (g) return false;
  log::error(std::string("[GraphicExtend] ") + what + ": the graphic is NULL");
  return true;
}

// UTF-8 text split into code points, so scrambling never cuts a letter in half.
std::vector<std::string> codePoints(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xC3 shifted by 5 is 6, so 2 bytes; 0xE2
    // shifted by 4 is 14, so 3. A stray continuation byte counts as one.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off at the end of the string is taken as far as it goes; i then passes the
    // end and the loop stops.
    out.emplace_back(s.substr(i, std::min(n, s.size() - i)));
    i += n;
  }
  return out;
}

std::string scrambleSet(ScrambleMode mode, const std::string& custom) {
  switch (mode) {
    case ScrambleMode::Uppercase: return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case ScrambleMode::Lowercase: return "abcdefghijklmnopqrstuvwxyz";
    case ScrambleMode::Numerals: return "0123456789";
    case ScrambleMode::All: return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    case ScrambleMode::Custom: return custom;
    case ScrambleMode::None: break;
  }
  return {};
}

Prefab textPrefab(Ref<Text> tmpl) {
  return [tmpl](Scene& s, Transform* parent) -> GameObject& {
    GameObject& go = createUI(s, "FloatingText", parent);
    Text& t = go.addComponent<Text>();
    if (const Text* from = tmpl.get()) {
      t.fontSize = from->fontSize;
      t.bold = from->bold;
      t.alignment = from->alignment;
      t.richText = from->richText;
      t.wrap = from->wrap;
      t.lineSpacing = from->lineSpacing;
      t.color = from->color;
      if (auto* r = rectOf(const_cast<Text&>(*from))) {
        rectOf(go).sizeDelta = r->sizeDelta;
        rectOf(go).pivot = r->pivot;
      }
    }
    return go;
  };
}

Prefab textMeshPrefab(Ref<TextMesh> tmpl) {
  return [tmpl](Scene& s, Transform* parent) -> GameObject& {
    GameObject& go = s.create("FloatingTextMesh", parent);
    TextMesh& t = go.addComponent<TextMesh>();
    if (const TextMesh* from = tmpl.get()) {
      t.characterSize = from->characterSize;
      t.color = from->color;
      t.anchor = from->anchor;
      t.alignment = from->alignment;
      t.bold = from->bold;
      t.richText = from->richText;
      t.lineSpacing = from->lineSpacing;
      t.sortingOrder = from->sortingOrder;
    }
    return go;
  };
}

}  // namespace

// ---- TextExtend ----

float TextExtend::CountDuration(int endValue) {
  // Only the end value counts, not the distance: 10 gives 0.25 s, 100 gives 1 s and 200 gives 1.5
  // s.
  return std::clamp(static_cast<float>(endValue) * 0.01f, 0.25f, 1.5f);
}

void TextExtend::DOText(Text* uiText, int startValue, int endValue, float timeAnimation, float delayTime,
                        const std::string& format, std::function<void(int)> onChanged, Action onDone) {
  if (!uiText) {
    log::error("[TextExtend] DOText: the text is NULL");
    return;
  }
  tween::kill(idOf(uiText), false);
  if (timeAnimation == -1) timeAnimation = CountDuration(endValue);
  // Starts at the end value, so a count from 5 to 5 reports no change and only the completion
  // writes the text.
  auto shown = std::make_shared<long long>(endValue);
  tween::virtualTo(static_cast<float>(startValue), static_cast<float>(endValue), timeAnimation,
                   [uiText, shown, format, onChanged](float value) {
                     // Rounded down: on the way from 0 to 3, 2.7 still shows 2.
                     auto v = static_cast<long long>(std::floor(value));
                     if (v == *shown) return;
                     *shown = v;
                     uiText->text = ui::formatNumber(format, v);
                     if (onChanged) onChanged(static_cast<int>(v));
                   })
      .setId(idOf(uiText))
      .setTarget(uiText)
      .setDelay(delayTime)
      .onComplete([uiText, endValue, format, onDone] {
        // Written from the int itself, since the float of the tween cannot hold every large number
        // exactly.
        uiText->text = ui::formatNumber(format, endValue);
        TransformExtend::DoScale(&uiText->transform(), 1.05f, 0.25f, 0.01f, true);
        if (onDone) onDone();
      });
}

void TextExtend::DOText(Text* uiText, const std::string& startValue, const std::string& endValue,
                        float timeAnimation, float delayTime, const std::string&, Action onDone,
                        ScrambleMode scrambleMode, const std::string& scrambleChars) {
  if (!uiText) {
    log::error("[TextExtend] DOText: the text is NULL");
    return;
  }
  // Half-written tags and random characters must not be read as markup. The setting stays off
  // after the tween.
  uiText->richText = false;
  uiText->text = startValue;
  auto from = std::make_shared<std::vector<std::string>>(codePoints(startValue));
  auto to = std::make_shared<std::vector<std::string>>(codePoints(endValue));
  std::string set = scrambleSet(scrambleMode, scrambleChars);
  tween::virtualTo(0, 1, timeAnimation, [uiText, from, to, set](float p) {
    size_t n = to->size();
    // With 5 letters, p = 0.5 gives 2.5, rounded to 3 revealed. The clamp keeps the index inside
    // the end string.
    auto revealed = static_cast<size_t>(std::lround(std::clamp(p, 0.f, 1.f) * static_cast<float>(n)));
    std::string out;
    for (size_t i = 0; i < revealed; ++i) out += (*to)[i];
    if (set.empty()) {
      // Without scrambling the rest of the old text stays: "abcd" to "xy" shows xbcd when p is 0.5
      // and xycd just before the end, and the completion cuts it to xy.
      for (size_t i = revealed; i < from->size(); ++i) out += (*from)[i];
    } else {
      for (size_t i = revealed; i < n; ++i)
        out += set[static_cast<size_t>(Random::range(0, static_cast<int>(set.size())))];
    }
    uiText->text = out;
  })
      .setTarget(uiText)
      .setDelay(delayTime)
      .onComplete([uiText, endValue, onDone] {
        uiText->text = endValue;
        if (onDone) onDone();
      });
}

// ---- UITextNumber ----

void UITextNumber::awake() {
  if (!uiText) uiText = getComponent<Text>();
}

void UITextNumber::DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime,
                               const std::string& fomat, std::function<void()> onDone) {
  if (!uiText) uiText = getComponent<Text>();
  // Copied, so the callbacks do not need this component to be alive still.
  std::string tick = soundCount, close = soundCompleted;
  TextExtend::DOText(
      uiText.get(), startValue, endValue, timeAnimation, delayTime, fomat, [tick](int) { UIHooks::PlaySound(tick); },
      [close, onDone] {
        UIHooks::PlaySound(close);
        if (onDone) onDone();
      });
}

// ---- UITextEffectManager ----

void UITextEffectManager::start() {
  // Runs twice when DoAnimation came before the first frame; the pool of the first run is kept.
  if (!pool_)
    pool_ = std::make_unique<ObjectPool>(scene(), textPrefab(text), initialPoolSize, gameObject().name + " Pool");
  if (text) text->gameObject().setActive(false);
}

Text* UITextEffectManager::DoAnimation(std::string_view content, Color color, Vec3 startPos, int fontSize) {
  return DoAnimation(content, color, startPos, moveYOffset, timeAnimation, fontSize);
}

Text* UITextEffectManager::DoAnimation(std::string_view content, Color color, Vec3 startPos, float moveY, float time,
                                       int fontSize) {
  if (!pool_) start();
  GameObject& go = pool_->spawn(&transform());
  Text* t = go.getComponent<Text>();
  // A text back from the pool may still carry the rise of its last use.
  tween::killTarget(t, false);
  // The fade is keyed on the text, the pop on its transform, so both must be cleared; an old fade
  // left running could recycle the text in the middle of its new use.
  tween::killTarget(&go.transform(), false);
  t->fontSize = fontSize == 0 ? defaultFontSize : fontSize;
  t->text = std::string(content);
  // The alpha given here does not last: the fade below sets it to 0 and raises it to 1.
  t->color = color;
  // The interface's world space is the screen's pixels.
  if (Camera* cam = worldCamera.get()) startPos = Vec3(cam->worldToScreenPoint(startPos).xy());
  // Placed before DOOffsetY, which works out its end height from the current position.
  go.transform().setPosition(startPos);
  GraphicExtend::DOOffsetY(t, moveY, time, 0.2f);
  GraphicExtend::DOScale(t, time * 0.125f, 0, 1, 0.1f);
  Ref<UITextEffectManager> self(this);
  Ref<GameObject> item(&go);
  // With the default 0.25 s: 0.03125 in, 0.1875 held, 0.03125 out, then back to the pool. The rise
  // starts at 0.2 s and lasts 0.25 s, so it is still running then, which is why the next use
  // clears it.
  GraphicExtend::DOFadeInOut(t, time * 0.125f, time * 0.75f, time * 0.125f, 0, 1, 0, true, [self, item] {
    // The manager or the text may be destroyed before the fade ends.
    if (self && item && self->pool_) self->pool_->recycle(*item);
  });
  return t;
}

// ---- TextMeshEffectManager ----

void TextMeshEffectManager::start() {
  if (!pool_)
    pool_ = std::make_unique<ObjectPool>(scene(), textMeshPrefab(textMesh), initialPoolSize,
                                         gameObject().name + " Pool");
  if (textMesh) textMesh->gameObject().setActive(false);
}

TextMesh* TextMeshEffectManager::DoAnimation(std::string_view text, Color color, Vec3 startPos) {
  return DoAnimation(text, color, startPos, moveYOffset, timeAnimation);
}

TextMesh* TextMeshEffectManager::DoAnimation(std::string_view text, Color color, Vec3 startPos, float moveY,
                                             float time) {
  if (!pool_) start();
  GameObject& go = pool_->spawn(&transform(), startPos);
  tween::killTarget(&go.transform(), false);
  TextMesh* t = go.getComponent<TextMesh>();
  t->color = color;
  Ref<TextMeshEffectManager> self(this);
  Ref<GameObject> item(&go);
  // DoMoveY takes a height, not a distance: from y 2 with the default 1 it rises to 3.
  TextMeshExtend::DoMoveY(t, text, startPos.y + moveY, time, [self, item] {
    if (self && item && self->pool_) self->pool_->recycle(*item);
  });
  return t;
}

void TextMeshExtend::DoMoveY(TextMesh* textMesh, std::string_view text, float yOffset, float timeAnimation,
                             std::function<void()> actionOnDone) {
  if (!textMesh) {
    log::error("[TextMeshExtend] DoMoveY: the text mesh is NULL");
    return;
  }
  textMesh->text = std::string(text);
  Transform* t = &textMesh->transform();
  tween::to<float>([t] { return t->position().y; }, [t](float y) { TransformExtend::SetY(*t, y); }, yOffset,
                   timeAnimation)
      .setTarget(t)
      .onComplete(std::move(actionOnDone));
}

// ---- GraphicExtend ----

void GraphicExtend::DOFadeInOut(Graphic* g, float timeAnimationIn, float timeAppear, float timeAnimationOut,
                                float startValue, float endValue, float delayTime, bool reverse, Action actionOnDone) {
  if (missing(g, "DOFadeInOut")) return;
  SetAlpha(*g, startValue);
  alphaTo(g, endValue, timeAnimationIn)
      .setDelay(delayTime)
      .onComplete([g, reverse, timeAppear, timeAnimationOut, startValue, actionOnDone] {
        // One-way fades end here, so timeAppear and timeAnimationOut have no effect on them.
        if (!reverse) {
          if (actionOnDone) actionOnDone();
          return;
        }
        // The way back is started only now, and its delay is the time the graphic stays at
        // endValue.
        alphaTo(g, startValue, timeAnimationOut).setDelay(timeAppear).onComplete(actionOnDone);
      });
}

void GraphicExtend::DOFadeIn(Graphic* g, float timeAnimation, float delayTime, float startValue, float endValue,
                             Action actionOnDone) {
  DOFadeInOut(g, timeAnimation, 0, 0, startValue, endValue, delayTime, false, std::move(actionOnDone));
}

void GraphicExtend::DOScaleInOut(Graphic* g, float timeAnimation, Action actionOnDone) {
  // 0.8 s splits into 0.1 growing, 0.6 held and 0.1 shrinking.
  DOScaleInOut(g, timeAnimation * 0.125f, timeAnimation * 0.75f, timeAnimation * 0.125f, std::move(actionOnDone));
}

void GraphicExtend::DOScaleInOut(Graphic* g, float timeIn, float timeAppear, float timeOut, Action actionOnDone) {
  if (missing(g, "DOScaleInOut")) return;
  Transform* t = &g->transform();
  t->localScale = {0, 0, 0};
  scaleTo(t, 1, timeIn).onComplete([t, timeAppear, timeOut, actionOnDone] {
    scaleTo(t, 0, timeOut).setDelay(timeAppear).onComplete(actionOnDone);
  });
}

void GraphicExtend::DOScale(Graphic* g, float timeAnimation, float startValue, float endValue, float timeDelay,
                            Action actionOnDone) {
  if (missing(g, "DOScale")) return;
  Transform* t = &g->transform();
  t->localScale = {startValue, startValue, startValue};
  scaleTo(t, endValue, timeAnimation).setDelay(timeDelay).onComplete(std::move(actionOnDone));
}

void GraphicExtend::DoMoveY(Graphic* g, float posY, float timeAnimation, Action actionOnDone) {
  if (missing(g, "DoMoveY")) return;
  anchoredYTo(&g->rectTransform(), posY, timeAnimation).onComplete(std::move(actionOnDone));
}

void GraphicExtend::DOOffsetY(Graphic* g, float yOffset, float timeAnimation, float timeDelay, Action actionOnDone) {
  if (missing(g, "DOOffsetY")) return;
  RectTransform* rt = &g->rectTransform();
  // The end is fixed at the call: 60 from a height of 100 goes to 160. A call during an earlier
  // rise adds to the height reached so far.
  anchoredYTo(rt, rt->anchoredPosition.y + yOffset, timeAnimation)
      .setDelay(timeDelay)
      .onComplete(std::move(actionOnDone));
}

void GraphicExtend::SetAnchorPos(Graphic* g, Vec2 vector2) {
  if (missing(g, "SetAnchorPos")) return;
  g->rectTransform().anchoredPosition = vector2;
}
