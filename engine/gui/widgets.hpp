#pragma once
// Interface widgets: image, text, button, toggle, slider. They hold state and raise events here;
// the scene renderer draws them.
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/gui/canvas.hpp"

namespace eng {

class UIImage : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  std::shared_ptr<Sprite> sprite;  // none: a plain coloured rect
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom
  bool fillClockwise = true;
  float fillAmount = 1;
  bool preserveAspect = false;
  void setNativeSize();
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 36;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = true;   // <color=#rrggbb>…</color>, <size=N>…</size>, <b>
  bool wrap = true;
  float lineSpacing = 1;
  // A text too long for its rect is drawn smaller until it fits (down to minFitScale of its size).
  bool fitToBox = true;
  float minFitScale = 0.4f;
};

// Something the player can press, with the usual tint states.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor = Color::rgba8(200, 200, 200);
  Color disabledColor = Color::rgba8(200, 200, 200, 128);
  State state() const;
  bool isInteractable() const;
  void onPointerDown(PointerEventData&) override { pressed_ = true; }
  void onPointerUp(PointerEventData&) override { pressed_ = false; }
  void onDisable() override { pressed_ = false; }
  // Tint for the target graphic in the current state.
  Color tint() const;

 private:
  bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  SceneEvent<> onClick;
  void onPointerClick(PointerEventData&) override;
  // As a tap would, when interactable.
  void press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;  // the check mark, shown while on
  Ref<ToggleGroup> group;  // at most one toggle of a group is on
  SceneEvent<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  void setIsOn(bool on);  // raises onValueChanged on a change
  void setIsOnWithoutNotify(bool on);
  void onPointerClick(PointerEventData&) override;

 private:
  void apply();
  bool isOn_ = true;
};

// Toggles that name this group and sit under its object: switching one on switches the others
// off (each raising its change); a tap on the one that is on leaves it on unless allowSwitchOff.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  void notifyOn(Toggle& on);
};

class Slider : public Selectable, public IDragHandler, public IPointerClickHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SceneEvent<float> onValueChanged;
  float value() const { return value_; }
  float normalizedValue() const;
  void setValue(float v);  // clamps (and rounds for whole numbers); raises on a change
  void setValueWithoutNotify(float v);
  void onPointerDown(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onPointerClick(PointerEventData&) override {}

 private:
  void setFromScreen(Vec2 screen);
  void updateVisuals();
  float value_ = 0;
};

}  // namespace eng
