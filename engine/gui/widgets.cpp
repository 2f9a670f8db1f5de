/*
 * Implements the behaviour behind the widgets: whether they react, which tint they show and how a
 * tap or drag changes their value. Pointer handlers lead to the same setters that code can call.
 * The setters store the value, update the visuals and only then raise the change event, so
 * listeners see a finished state.
 */
#include "engine/gui/widgets.hpp"

#include <cmath>

namespace eng {

void UIImage::setNativeSize() {
  if (!sprite) return;
  rectTransform().setSize(sprite->pixelSize());
}

bool Selectable::isInteractable() const {
  if (!interactable) return false;
  // Canvas groups are consulted through a graphic on the same object; without one, only the
  // widget's own flag counts.
  if (auto* g = getComponent<Graphic>()) return g->groupsInteractable();
  return true;
}

Selectable::State Selectable::state() const {
  // Disabled wins over a press still being held.
  if (!isInteractable()) return State::Disabled;
  return pressed_ ? State::Pressed : State::Normal;
}

Color Selectable::tint() const {
  switch (state()) {
    case State::Pressed: return pressedColor;
    case State::Disabled: return disabledColor;
    default: return normalColor;
  }
}

void Button::onPointerClick(PointerEventData&) { press(); }
void Button::press() {
  if (isActiveAndEnabled() && isInteractable()) onClick.invoke();
}

void Toggle::setIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  apply();
  // The others go off before this toggle's own event, so its listeners find the group settled.
  // Switching off does not come back here, which ends the recursion.
  if (on)
    if (ToggleGroup* g = group.get()) g->notifyOn(*this);
  onValueChanged.invoke(on);
}
// Leaves the group and listeners alone, and refreshes the graphic even when the value is the same.
void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  apply();
}
void Toggle::apply() {
  if (Graphic* g = graphic.get()) g->gameObject().setActive(isOn_);
}
void Toggle::onPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  if (isOn_ && group && !group->allowSwitchOff) return;
  setIsOn(!isOn_);
}

void ToggleGroup::notifyOn(Toggle& on) {
  for (Toggle* t : gameObject().getComponentsInChildren<Toggle>(true))
    if (t != &on && t->group.get() == this && t->isOn()) t->setIsOn(false);
}

float Slider::normalizedValue() const {
  return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
}
void Slider::setValueWithoutNotify(float v) {
  // The limits are ordered first because std::clamp needs low <= high, and minValue may be the
  // larger.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  value_ = v;
  updateVisuals();
}
void Slider::setValue(float v) {
  float before = value_;
  setValueWithoutNotify(v);
  // Compared after clamping and rounding: with whole numbers, going from 3.2 to 3.4 stays at 3 and
  // raises nothing.
  if (value_ != before) onValueChanged.invoke(value_);
}
void Slider::updateVisuals() {
  float n = normalizedValue();
  if (RectTransform* f = fillRect.get()) f->anchorMax.x = n;
  if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = n;
}
void Slider::setFromScreen(Vec2 screen) {
  auto* rt = rectOf(*this);
  if (!rt || !isInteractable()) return;
  Rect r = rt->rect();
  float x = rt->inverseTransformPoint({screen.x, screen.y, 0}).x;
  // In a rect 200 wide with its left edge at -100, a local x of 50 gives 0.75.
  float n = r.width > 0 ? std::clamp((x - r.x) / r.width, 0.f, 1.f) : 0;
  setValue(minValue + (maxValue - minValue) * n);
}
void Slider::onPointerDown(PointerEventData& e) {
  // The base call records the press, which the tint depends on.
  Selectable::onPointerDown(e);
  setFromScreen(e.position);
}
void Slider::onDrag(PointerEventData& e) { setFromScreen(e.position); }

}  // namespace eng
