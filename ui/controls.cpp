/*
 * Turns settings widgets into persistent values and readable labels. On awake, a slider or toggle
 * component finds its widget, subscribes to its change event and then, with autoSaveLoad on,
 * restores the stored value under the object's name. Later changes come back through
 * OnValueChanged, which writes the preferences again. Slider labels are built by formatNumber,
 * while toggle labels switch between two keys. Two static pointers, one for toggles and one for
 * the vibration switch, let other code reach the latest instance without a reference.
 */
#include "ui/controls.hpp"

#include <cmath>
#include <cstdio>

#include "engine/platform/device.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/tween/tween.hpp"
#include "ui/ui_hooks.hpp"

std::string formatNumber(double value, std::string_view format) {
  // Literal text before and after the run of digit placeholders is kept.
  size_t first = format.find_first_of("#0.");
  // Without a placeholder there is nowhere to put the number, so the format comes back unchanged
  // and the value is not shown.
  if (first == std::string_view::npos) return std::string(format);
  size_t last = format.find_last_of("#0.");
  std::string_view prefix = format.substr(0, first), body = format.substr(first, last - first + 1),
                   suffix = format.substr(last + 1);
  size_t dot = body.find('.');
  int minDecimals = 0, maxDecimals = 0, minInt = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    bool after = dot != std::string_view::npos && i > dot;
    // Zeros set the minimum digits on their side of the point, while '#' only raises the decimal
    // limit. "#0.0#" gives minInt 1, minDecimals 1 and maxDecimals 2.
    if (body[i] == '0') ++(after ? minDecimals : minInt);
    if (after && (body[i] == '0' || body[i] == '#')) ++maxDecimals;
  }
  // Half away from zero, as the platform's formatting rounds.
  double scale = std::pow(10.0, maxDecimals);
  // Works on the magnitude, so the sign is decided separately below. With one decimal, 2.25
  // becomes 22.5, then 23, then 2.3.
  double rounded = std::round(std::fabs(value) * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", maxDecimals, rounded);
  std::string digits = buf;
  if (size_t point = digits.find('.'); point != std::string::npos) {
    // Optional decimals ("#") show only when they are not zero.
    size_t keep = point + 1 + static_cast<size_t>(minDecimals);
    while (digits.size() > keep && digits.back() == '0') digits.pop_back();
    // With no required decimals the trimming can stop at the bare point: "0.##" turns 2 into
    // "2.00", then "2.", then "2".
    if (digits.back() == '.') digits.pop_back();
  }
  size_t intLen = digits.find('.') == std::string::npos ? digits.size() : digits.find('.');
  // A format with no '0' before the point drops a lone leading zero, so "#.0" shows 0.5 as ".5".
  if (intLen == 1 && digits[0] == '0' && minInt == 0) {
    digits.erase(0, 1);
    intLen = 0;
  }
  // Pads to the required integer digits: "00" shows 7 as "07".
  if (static_cast<int>(intLen) < minInt) digits.insert(0, static_cast<size_t>(minInt) - intLen, '0');
  // Testing the rounded value avoids a negative zero: -0.04 under "#0.0" shows "0.0".
  bool negative = value < 0 && rounded != 0;
  return std::string(prefix) + (negative ? "-" : "") + digits + std::string(suffix);
}

// ---- UISlider

void UISlider::awake() {
  if (!slider) slider = getComponent<eng::Slider>();
  if (slider) {
    // The listener holds a Ref and tests it before use, so an event arriving after this component
    // is gone does nothing.
    eng::Ref<UISlider> self(this);
    slider->onValueChanged.addListener([self](float v) {
      if (self) self->OnValueChanged(v);
    });
    if (autoSaveLoad) slider->setValue(eng::Prefs::getFloat(gameObject().name, 1));
  }
  // Called directly so the label is filled at startup even when autoUpdateStatus or autoSaveLoad
  // is off.
  UpdateStatus();
}

void UISlider::UpdateStatus() {
  if (!valueText || !slider) return;
  // The label shows the scaled value, while preferences keep the raw one. A value of 0.5 with
  // scale 100, format "#0" and name "%" reads "50%".
  std::string s = formatNumber(static_cast<double>(slider->value() * scaleValue), valueFormat) + valueName;
  valueText->text = toUpper ? toUpperUtf8(s) : s;
}

void UISlider::OnValueChanged(float value) {
  if (autoUpdateStatus) UpdateStatus();
  if (autoSaveLoad) {
    eng::Prefs::setFloat(gameObject().name, value);
    eng::Prefs::save();
  }
}

void UISlider::OnChangedAction(std::function<void(float)> listener) {
  // An empty function is dropped, since calling one would throw. So is any listener added before
  // slider is set, so callers relying on awake to find it must wait until then.
  if (listener && slider) slider->onValueChanged.addListener(std::move(listener));
}

void UISlider::SetValueAnimation(float nextValue, float timeAnimation) {
  if (!slider) return;
  int q = UIHooks::QualityInt();
  // Ends any glide still running for this component, so two tweens never write to the slider at
  // once. It relies on setTarget(this) below.
  eng::tween::killTarget(this);
  if (q <= 0) {
    slider->setValue(nextValue);
    UpdateStatus();
    return;
  }
  eng::Ref<UISlider> self(this);
  // Duration grows with quality: level 2 with timeAnimation 0.5 runs for 1.
  eng::tween::virtualTo(slider->value(), nextValue, static_cast<float>(q) * timeAnimation,
                        [self](float v) {
                          if (!self || !self->slider) return;
                          self->slider->setValue(v);
                          self->UpdateStatus();
                        })
      .setTarget(this)
      .onComplete([self, nextValue] {
        if (!self || !self->slider) return;
        // Finishes on the exact target, whatever the last interpolated step was.
        self->slider->setValue(nextValue);
        self->UpdateStatus();
      });
}

float UISlider::ScaleValue() const { return slider ? slider->value() * scaleValue : 0.f; }
void UISlider::SetScaleValue(float v) {
  // Inverse of ScaleValue: with scale 100, passing 50 stores 0.5. A zero scale passes the value
  // through to avoid dividing by zero.
  if (slider) slider->setValue(scaleValue != 0 ? v / scaleValue : v);
}
float UISlider::Value() const { return slider ? slider->value() : 0.f; }
void UISlider::SetValue(float v) {
  if (slider) slider->setValue(v);
}
float UISlider::MaxValue() const { return slider ? slider->maxValue : 0.f; }
void UISlider::SetMaxValue(float v) {
  if (slider) slider->maxValue = v;
}
float UISlider::MinValue() const { return slider ? slider->minValue : 0.f; }
void UISlider::SetMinValue(float v) {
  if (slider) slider->minValue = v;
}
bool UISlider::WholeNumbers() const { return slider && slider->wholeNumbers; }
void UISlider::SetWholeNumbers(bool v) {
  if (slider) slider->wholeNumbers = v;
}
void UISlider::SetStringValue(std::string_view text) {
  if (valueText) valueText->text = toUpper ? toUpperUtf8(text) : std::string(text);
}
void UISlider::Reset() { slider = getComponent<eng::Slider>(); }

// ---- UIToggle

void UIToggle::awake() {
  instance_ = this;
  if (!toggle) toggle = getComponent<eng::Toggle>();
  if (!toggle) return;
  eng::Ref<UIToggle> self(this);
  toggle->onValueChanged.addListener([self](bool on) {
    if (self) self->OnValueChanged(on);
  });
  // A missing entry defaults to 1, so a toggle never saved starts on; any stored number other than
  // 1 means off.
  if (autoSaveLoad) toggle->setIsOn(eng::Prefs::getInt(gameObject().name, 1) == 1);
}

void UIToggle::start() { UpdateStatus(); }

void UIToggle::onDestroy() {
  // Clears the pointer only if it is still this one, so destroying an older toggle leaves a newer
  // one registered.
  if (instance_ == this) instance_ = nullptr;
}

void UIToggle::UpdateStatus() {
  if (status) status->SetKey(isOn() ? keyOn : keyOff);
}

void UIToggle::OnValueChanged(bool on) {
  if (autoSaveLoad) {
    UpdateStatus();
    eng::Prefs::setInt(gameObject().name, on ? 1 : 0);
    eng::Prefs::save();
  }
  // The event name joins object name and state, so an object called "Music" logs "Music_On" or
  // "Music_Off".
  UIHooks::LogEvent(gameObject().name + (on ? "_On" : "_Off"));
}

void UIToggle::OnChangedAction(std::function<void(bool)> listener) {
  if (listener && toggle) toggle->onValueChanged.addListener(std::move(listener));
}

bool UIToggle::isOn() const { return toggle && toggle->isOn(); }
void UIToggle::setIsOn(bool on) {
  if (toggle) toggle->setIsOn(on);
}

// ---- UIVibrate

void UIVibrate::awake() {
  UIToggle::awake();
  switch_ = this;
}

void UIVibrate::start() {
  UpdateStatus();
  eng::Ref<UIVibrate> self(this);
  // Subscribed in start, after awake has restored the saved state, so loading a stored "on" does
  // not make the device vibrate.
  OnChangedAction([self](bool on) {
    if (self) self->ToggleVibrate(on);
  });
}

void UIVibrate::onDestroy() {
  UIToggle::onDestroy();
  if (switch_ == this) switch_ = nullptr;
}

void UIVibrate::ToggleVibrate(bool on) {
  if (on) eng::Device::vibrate();
}

void UIVibrate::Vibrate() {
  // The vibration switch decides, whichever toggle was made last.
  if (!switch_ || switch_->isOn()) eng::Device::vibrate();
}
