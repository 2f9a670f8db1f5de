#pragma once
// Small animations of texts and interface graphics: number count-ups with a pop at the end, string
// tweens with scrambled letters, a counter component that ticks a sound per value, pooled floating
// texts on the interface and in the world, and fade, scale and move tweens on graphics.
// Everything runs in game time.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object_pool.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/world_renderers.hpp"
#include "engine/gui/widgets.hpp"

enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };

struct TextExtend {
  using Action = std::function<void()>;
  // Counts startValue to endValue (timeAnimation -1: clamp(end x 0.01, 0.25, 1.5) s) after
  // delayTime; onChanged gets every new whole value. A count already running on the same text stops
  // without its completion. At the end the text shows endValue, pops to 1.05 and onDone runs.
  static void DOText(eng::Text* uiText, int startValue, int endValue, float timeAnimation, float delayTime,
                     const std::string& format, std::function<void(int)> onChanged = {}, Action onDone = {});
  // Writes startValue, then turns it into endValue letter by letter; the letters still to come
  // show as random characters of the scramble mode.
  static void DOText(eng::Text* uiText, const std::string& startValue, const std::string& endValue,
                     float timeAnimation, float delayTime, const std::string& fomat = {}, Action onDone = {},
                     ScrambleMode scrambleMode = ScrambleMode::None, const std::string& scrambleChars = {});
  // The duration a count of -1 gets.
  static float CountDuration(int endValue);
};

class UITextNumber : public eng::Component {
 public:
  eng::Ref<eng::Text> uiText;
  std::string soundCount = "sfx_score_loop";
  std::string soundCompleted = "sfx_score_stop";

  void SetText(std::string_view text) {
    if (uiText) uiText->text = std::string(text);
  }
  // A count-up on uiText with a tick per new value and the closing sound; onDone at the end.
  void DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime, const std::string& fomat,
                   std::function<void()> onDone = {});
  void awake() override;
};

class UITextEffectManager : public eng::Component {
 public:
  eng::Ref<eng::Text> text;  // the template
  int defaultFontSize = 28;
  float moveYOffset = 60;
  float timeAnimation = 0.25f;
  int initialPoolSize = 10;
  // The camera whose view startPos is given in (the playfield's): the text goes where that point
  // shows on the screen. None: startPos is already an interface position.
  eng::Ref<eng::Camera> worldCamera;

  // Pops in a text at a world position, lifts it and fades it out; a font size of 0 uses the
  // manager's. Answers the text shown.
  eng::Text* DoAnimation(std::string_view content, eng::Color color, eng::Vec3 startPos, int fontSize = 0);
  eng::Text* DoAnimation(std::string_view content, eng::Color color, eng::Vec3 startPos, float moveY, float time,
                         int fontSize);
  eng::ObjectPool* pool() { return pool_.get(); }
  void start() override;

 private:
  std::unique_ptr<eng::ObjectPool> pool_;
};

class TextMeshEffectManager : public eng::Component {
 public:
  eng::Ref<eng::TextMesh> textMesh;  // the template
  float moveYOffset = 1;
  float timeAnimation = 0.25f;
  int initialPoolSize = 10;

  eng::TextMesh* DoAnimation(std::string_view text, eng::Color color, eng::Vec3 startPos);
  eng::TextMesh* DoAnimation(std::string_view text, eng::Color color, eng::Vec3 startPos, float moveY, float time);
  eng::ObjectPool* pool() { return pool_.get(); }
  void start() override;

 private:
  std::unique_ptr<eng::ObjectPool> pool_;
};

struct TextMeshExtend {
  // Sets the text and moves its world y to yOffset over timeAnimation.
  static void DoMoveY(eng::TextMesh* textMesh, std::string_view text, float yOffset, float timeAnimation,
                      std::function<void()> actionOnDone = {});
};

struct GraphicExtend {
  using Action = std::function<void()>;
  static void SetAlpha(eng::Graphic& g, float alpha) { g.color.a = alpha; }
  // Alpha set to startValue, faded to endValue; with reverse, back after timeAppear, then done.
  static void DOFadeInOut(eng::Graphic* g, float timeAnimationIn, float timeAppear, float timeAnimationOut,
                          float startValue, float endValue, float delayTime, bool reverse, Action actionOnDone = {});
  // One fade; actionOnDone runs when it ends.
  static void DOFadeIn(eng::Graphic* g, float timeAnimation, float delayTime, float startValue, float endValue,
                       Action actionOnDone = {});
  static void DOScaleInOut(eng::Graphic* g, float timeAnimation, Action actionOnDone = {});
  static void DOScaleInOut(eng::Graphic* g, float timeIn, float timeAppear, float timeOut, Action actionOnDone = {});
  static void DOScale(eng::Graphic* g, float timeAnimation, float startValue, float endValue, float timeDelay,
                      Action actionOnDone = {});
  static void DoMoveY(eng::Graphic* g, float posY, float timeAnimation, Action actionOnDone = {});
  static void DOOffsetY(eng::Graphic* g, float yOffset, float timeAnimation, float timeDelay, Action actionOnDone = {});
  static void SetAnchorPos(eng::Graphic* g, eng::Vec2 vector2);
};
