// The settings controls: values kept under their object names, the toggles' analytics events, the
// slider's glide scaled by quality, and vibration governed by its own switch.
#include <gtest/gtest.h>

#include "app/hooks_wiring.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/prefs.hpp"
#include "tests/support/harness.hpp"
#include "ui/controls.hpp"
#include "ui/ui_hooks.hpp"

using namespace eng;

namespace {

// The engine, hook and control state cleared here is static, so it would carry over from one test
// to the next; the constructor and the destructor both reset it. The LogEvent hook captures this,
// and resetHooks runs in the destructor body, while the events vector it writes to still exists.
struct ControlScene {
  test::Harness h;
  std::vector<std::string> events;
  ControlScene() {
    UIToggle::ResetStatics();
    UIVibrate::ResetStatics();
    LocalizedManager::ResetStatics();
    Device::reset();
    app::resetHooks();
    UIHooks::LogEvent.fill([this](const std::string& e) { events.push_back(e); });
  }
  ~ControlScene() {
    app::resetHooks();
    UIToggle::ResetStatics();
    UIVibrate::ResetStatics();
    Device::reset();
  }
  // The object name does double duty: it is the preference key and the prefix of the analytics
  // events, so SoundToggle stores under that key and reports SoundToggle_Off. The engine's Toggle
  // goes on the object before the T that works with it.
  template <class T = UIToggle>
  T& toggle(const std::string& name, bool autoSaveLoad = true, UILocalizedText* status = nullptr) {
    auto& go = h.scene().create(name);
    go.addComponent<Toggle>();
    return go.addComponentWith<T>([&](T& t) {
      t.autoSaveLoad = autoSaveLoad;
      t.status = status;
    });
  }
  // The scale turns the slider's own value into the shown one, and valueName is appended as given:
  // 1 times 100 with " ms" reads "100.0 MS" once upper-cased.
  UISlider& slider(const std::string& name, Text* valueText = nullptr, float scale = 1) {
    auto& go = h.scene().create(name);
    go.addComponent<Slider>();
    return go.addComponentWith<UISlider>([&](UISlider& s) {
      s.valueText = valueText;
      s.scaleValue = scale;
      s.valueName = " ms";
    });
  }
};

}  // namespace

TEST(SettingsControls, FirstStartDefaultsAndTheShownValue) {
  ControlScene s;
  Text& shown = s.h.scene().create("Shown").addComponent<Text>();
  UISlider& latency = s.slider("LatencySlider", &shown, 100);
  UIToggle& music = s.toggle("MusicToggle");
  EXPECT_FLOAT_EQ(latency.Value(), 1) << "nothing stored: full";
  EXPECT_TRUE(music.isOn()) << "nothing stored: on";
  EXPECT_EQ(shown.text, "100.0 MS");
  latency.SetValue(0.5f);
  EXPECT_EQ(shown.text, "50.0 MS") << "the value times the scale, formatted, with its name, upper-cased";
  EXPECT_FLOAT_EQ(Prefs::getFloat("LatencySlider"), 0.5f);
  // SetScaleValue takes the shown quantity and divides by the scale: 25 / 100 puts the slider at
  // 0.25, and ScaleValue multiplies back to 25.
  latency.SetScaleValue(25);
  EXPECT_FLOAT_EQ(latency.Value(), 0.25f);
  EXPECT_FLOAT_EQ(latency.ScaleValue(), 25);

  struct Case {
    double value;
    const char* format;
    const char* text;
  };
  // The patterns pin the formatter's edges: # drops a leading zero (0.5 gives ".5") where 0 keeps
  // it, other characters such as x are copied, and a half rounds away from zero, so -1.25 gives
  // "-1.3".
  for (Case c : {Case{50, "#0.0", "50.0"}, Case{0.25, "#0", "0"}, Case{2.5, "0.00", "2.50"}, Case{7, "x#0", "x7"},
                 Case{0.5, "#.#", ".5"}, Case{-1.25, "#0.0", "-1.3"}})
    EXPECT_EQ(formatNumber(c.value, c.format), c.text) << c.format;
}

TEST(SettingsControls, TogglesStoreTheirStateAndReportEveryChange) {
  ControlScene s;
  auto& labelGo = s.h.scene().create("Label");
  Text& label = labelGo.addComponent<Text>();
  auto& status = labelGo.addComponent<UILocalizedText>();
  UIToggle& sound = s.toggle("SoundToggle", true, &status);
  // Both toggles share one label, which makes it visible whether the toggle without save and load
  // writes to it.
  UIToggle& quiet = s.toggle("QuietToggle", false, &status);
  s.h.frames(1);
  EXPECT_EQ(status.Key(), "On");
  EXPECT_EQ(label.text, "...") << "no language table here";

  sound.setIsOn(false);
  // The fallback 7 tells a stored 0 apart from a missing key.
  EXPECT_EQ(Prefs::getInt("SoundToggle", 7), 0);
  EXPECT_EQ(status.Key(), "Off");
  quiet.setIsOn(false);
  EXPECT_FALSE(Prefs::hasKey("QuietToggle")) << "without save and load nothing is stored";
  EXPECT_EQ(status.Key(), "Off");
  // Only this step proves the label is left alone: the label already read Off when quiet went off,
  // so that check could not tell.
  quiet.setIsOn(true);
  EXPECT_EQ(status.Key(), "Off") << "and the label is not refreshed";
  sound.setIsOn(true);
  EXPECT_EQ(Prefs::getInt("SoundToggle"), 1);
  // Reporting does not depend on autoSaveLoad, and setting up the initial On state reports
  // nothing, so the list starts with the first real change.
  EXPECT_EQ(s.events, (std::vector<std::string>{"SoundToggle_Off", "QuietToggle_Off", "QuietToggle_On", "SoundToggle_On"}));
  EXPECT_EQ(UIToggle::instance(), &quiet) << "the toggle made last";
}

// The glide time is the given 0.25 s times the quality: 0.25 s, or 15 frames, at 1 and 0.75 s, or
// 45 frames, at 3. At 0 the product is zero and the value jumps.
TEST(SettingsControls, TheGlideLastsLongerAtHigherQuality) {
  struct Case {
    int quality;
    float expectedSeconds;  // 0: jumps
  };
  for (Case c : {Case{0, 0}, Case{1, 0.25f}, Case{3, 0.75f}}) {
    SCOPED_TRACE(c.quality);
    ControlScene s;
    UIHooks::QualityInt.fill([&] { return c.quality; });
    UISlider& graphic = s.slider("GraphicSlider");
    // With nothing stored the slider starts full, so without this the loop below would end before
    // its first frame.
    graphic.SetValue(0);
    graphic.SetValueAnimation(1, 0.25f);
    int frames = 0;
    // The cap of 200 frames lies well above the longest expected 45, so a glide that stalls fails
    // the checks instead of hanging the test.
    while (graphic.Value() < 1 && frames < 200) {
      s.h.frames(1);
      ++frames;
    }
    EXPECT_NEAR(frames / 60.f, c.expectedSeconds, 1.5f / 60);
    EXPECT_FLOAT_EQ(graphic.Value(), 1);
    EXPECT_FLOAT_EQ(Prefs::getFloat("GraphicSlider"), 1);
  }
}

// The vibration switch decides, also when another toggle was made after it.
TEST(SettingsControls, VibrationFollowsItsOwnSwitch) {
  ControlScene s;
  UIVibrate& vibration = s.toggle<UIVibrate>("VibrateToggle");
  // Made second, so the shared UIToggle instance is now the music toggle; a Vibrate that asked
  // that instance would read the wrong switch.
  UIToggle& music = s.toggle("MusicToggle");
  s.h.frames(1);
  ASSERT_EQ(UIToggle::instance(), &music);
  vibration.setIsOn(false);
  EXPECT_EQ(Device::vibrationCount(), 0);
  UIVibrate::Vibrate();
  EXPECT_EQ(Device::vibrationCount(), 0) << "the music switch is on, but vibration is off";
  vibration.setIsOn(true);
  EXPECT_EQ(Device::vibrationCount(), 1) << "switching on buzzes once";
  // The opposite mix: music off and vibration on must still buzz, taking the count from 1 to 2.
  music.setIsOn(false);
  UIVibrate::Vibrate();
  EXPECT_EQ(Device::vibrationCount(), 2);
  EXPECT_EQ(s.events, (std::vector<std::string>{"VibrateToggle_Off", "VibrateToggle_On", "MusicToggle_Off"}));
}
