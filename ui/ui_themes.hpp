#pragma once
// Colour theming of the interface, driven by components placed in the scene: one accent colour and
// accent gradient that every marked text and image follows, the vertex-colour gradient effect, and
// the two backdrops that move through authored themes (colours, or main and secondary sprites).
// Nothing in code calls these; their operations are entry points for events bound in the scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "data/util/colors.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/world_renderers.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/tween/tween.hpp"

// Lays a two-colour gradient over the vertices of the interface image on its object.
class UIGradient : public eng::Component, public eng::IMeshModifier {
 public:
  enum class Type { Horizontal = 0, Vertical = 1 };
  enum class Blend { Override = 0, Add = 1, Multiply = 2 };

  Type gradientType = Type::Horizontal;
  Blend blendMode = Blend::Override;
  float _offset = 0;
  Gradient effectGradient = Set(eng::Color::rgba8(165, 0, 75), eng::Color::rgba8(200, 25, 25));

  Type GradientType() const { return gradientType; }
  void SetGradientType(Type t) { gradientType = t; }
  Blend BlendMode() const { return blendMode; }
  void SetBlendMode(Blend b) { blendMode = b; }
  float Offset() const { return _offset; }
  void SetOffset(float o) { _offset = o; }
  const Gradient& EffectGradient() const { return effectGradient; }
  void SetEffectGradient(const Gradient& g) { effectGradient = g; }
  // White when the gradient has no colour keys.
  eng::Color colorFirst() const;
  eng::Color colorLast() const;

  // A new two-key gradient, opaque throughout; nothing is stored.
  static Gradient Set(eng::Color first, eng::Color last);
  eng::Color BlendColor(eng::Color colorA, eng::Color colorB) const;

  // Vertices that all share one coordinate along the gradient take its first key.
  void ModifyMesh(std::vector<eng::UIVertex>& verts) override;
};

bool sameGradient(const Gradient& a, const Gradient& b);

// One element registered with the accent manager.
struct SetColor {
  eng::Ref<eng::UIImage> image;
  eng::Ref<eng::Text> text;
  int alpha = 255;
  eng::Ref<UIGradient> gradient;
  SetColor(eng::UIImage* image, int alpha, UIGradient* gradient) : image(image), alpha(alpha), gradient(gradient) {}
  SetColor(eng::Text* text, int alpha, UIGradient* gradient) : text(text), alpha(alpha), gradient(gradient) {}
};

class UIAccentColorManager : public eng::Component {
 public:
  static inline std::vector<SetColor> images;
  static inline std::vector<SetColor> texts;
  eng::Color accentColor = eng::Color::rgba8(200, 10, 0);
  Gradient accentGradient = UIGradient::Set(eng::Color::rgba8(165, 0, 75), eng::Color::rgba8(200, 25, 25));
  static UIAccentColorManager* instance() { return instance_; }

  // The built-in (200, 10, 0) without a manager or while its colour is transparent black.
  static eng::Color AccentColor();
  // Ignored without a manager, for the same colour and for transparent black; else repaints.
  static void SetAccentColor(eng::Color c);
  static Gradient AccentGradient();
  static void SetAccentGradient(const Gradient& g);

  // Paints and registers an element once; none and repeats are ignored.
  static void Add(eng::UIImage* image, int alpha, UIGradient* gradient);
  static void Add(eng::Text* text, int alpha, UIGradient* gradient);
  // Takes `color` as the accent (unless it is transparent black) and repaints everything.
  static void UpdateColor(eng::Color color);
  // The text in a rich-text tag of the accent colour with `alpha`.
  static std::string AccentToString(const std::string& str, int alpha);

  static void ResetStatics();
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  static void paint(const SetColor& element);
  static inline UIAccentColorManager* instance_ = nullptr;
};

// Marks the text and image of its object to follow the accent colour at its own alpha.
class UIAccentColor : public eng::Component {
 public:
  int alpha = 200;
  eng::Ref<eng::Text> text;
  eng::Ref<eng::UIImage> image;
  eng::Ref<UIGradient> gradient;

  void awake() override;
  void start() override;
};

// Tweens the camera's background and a backdrop sprite through the authored themes, and switches
// to a green screen for video capture.
class UIBackgroundColor : public eng::Component {
 public:
  using Action = std::function<void()>;
  eng::Ref<eng::Camera> cameraColor;
  eng::Ref<eng::SpriteRenderer> spriteRender;
  std::vector<ColorGradient> colorGradients;
  int currentIndex = -1;
  eng::Ref<eng::Toggle> greenToggle;
  eng::Color greenColor{0, 1, 0, 1};
  std::vector<eng::Ref<eng::GameObject>> hideObjs;
  bool onlyOneColor = false;
  static UIBackgroundColor* instance() { return instance_; }

  // The index wraps into the themes, negative ones too; without themes nothing changes.
  void Set(int index, float timeAnimation, float timeDelay, Action onDone);
  static void Set(int index);
  void Next(float timeAnimation, float timeDelay, Action onDone);
  void DoChange(float timeAnimation, float timeDelay, Action onDone);
  void GreenScreen(bool isOn);

  static void ResetStatics() { instance_ = nullptr; }
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  static inline UIBackgroundColor* instance_ = nullptr;
};

// Cross-fades a main and a secondary backdrop sprite through their lists, one shared index.
class UIBackgroundSprite : public eng::Component {
 public:
  using Action = std::function<void()>;
  float spriteAlpha = 1;
  eng::Ref<eng::SpriteRenderer> spriteRendererMain;
  eng::Ref<eng::SpriteRenderer> spriteRendererSub;
  std::vector<std::shared_ptr<eng::Sprite>> spritesListMain;
  std::vector<std::shared_ptr<eng::Sprite>> spritesListSub;
  int currentIndex = -1;
  static UIBackgroundSprite* instance() { return instance_; }

  // The index wraps into the main list, negative ones too; an empty list changes nothing.
  void Set(int index, float timeAnimation, float timeDelay, Action onHide, Action onDone);
  static void Set(int index);
  void Next(float timeAnimation, float timeDelay, Action onHide, Action onDone);
  void DoChange(float timeAnimation, float timeDelay, Action onHide, Action onDone);

  static void ResetStatics() { instance_ = nullptr; }
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void change(eng::SpriteRenderer* renderer, const std::vector<std::shared_ptr<eng::Sprite>>& list, float timeAnimation,
              float timeDelay, Action onHide, Action onDone);
  static inline UIBackgroundSprite* instance_ = nullptr;
};
