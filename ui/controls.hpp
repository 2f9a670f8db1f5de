#pragma once
// The settings screen's controls: a slider and a toggle that keep their values in the preferences
// under their object's name, and the vibration switch.
#include <functional>
#include <string>
#include <string_view>

#include "data/util/localization.hpp"
#include "engine/core/scene.hpp"
#include "engine/gui/widgets.hpp"

// A number in a .NET-style custom format: "#0.0", "0.00", "#0" with literal text around it.
std::string formatNumber(double value, std::string_view format);

class UISlider : public eng::Component {
 public:
  float scaleValue = 1;
  eng::Ref<eng::Text> valueText;
  std::string valueFormat = "#0.0";
  std::string valueName;
  bool toUpper = true;
  bool autoUpdateStatus = true;
  bool autoSaveLoad = true;
  eng::Ref<eng::Slider> slider;

  void UpdateStatus();
  void OnChangedAction(std::function<void(float)> listener);
  // Glides to nextValue over timeAnimation times the graphics quality; jumps at the lowest.
  void SetValueAnimation(float nextValue, float timeAnimation);

  float ScaleValue() const;
  void SetScaleValue(float v);
  float Value() const;
  void SetValue(float v);
  float MaxValue() const;
  void SetMaxValue(float v);
  float MinValue() const;
  void SetMinValue(float v);
  bool WholeNumbers() const;
  void SetWholeNumbers(bool v);
  void SetStringValue(std::string_view text);
  void Reset();

  void awake() override;

 private:
  void OnValueChanged(float value);
};

class UIToggle : public eng::Component {
 public:
  eng::Ref<eng::Toggle> toggle;
  eng::Ref<UILocalizedText> status;
  std::string keyOn = "On";
  std::string keyOff = "Off";
  bool autoSaveLoad = true;

  // The toggle created last, of any kind.
  static UIToggle* instance() { return instance_; }

  virtual void UpdateStatus();
  virtual void OnChangedAction(std::function<void(bool)> listener);
  virtual void OnValueChanged(bool isOn);
  bool isOn() const;
  void setIsOn(bool on);
  void Reset() { UpdateStatus(); }

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void ResetStatics() { instance_ = nullptr; }

 private:
  static inline UIToggle* instance_ = nullptr;
};

class UIVibrate : public UIToggle {
 public:
  void ToggleVibrate(bool isOn);
  // Vibrates once when the vibration switch is on, or when the scene has none.
  static void Vibrate();
  static UIVibrate* vibrationSwitch() { return switch_; }

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void ResetStatics() { switch_ = nullptr; }

 private:
  static inline UIVibrate* switch_ = nullptr;
};
