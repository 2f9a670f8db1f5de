// The settings screen's values survive a restart: the music and sound switches, vibration, the
// latency slider and the graphics quality, all read back from the preferences.
#include <gtest/gtest.h>

#include "audio/music_manager.hpp"
#include "audio/sound_manager.hpp"
#include "engine/platform/prefs.hpp"
#include "gameplay/quality_manager.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// Clearing the statics stands in for the end of the process: what the next harness knows must then
// come from the preferences on disk.
void resetStatics() {
  MusicManager::ResetStatics();
  SoundManager::ResetStatics();
  QualityManager::ResetStatics();
  UIToggle::ResetStatics();
  UIVibrate::ResetStatics();
}

// Plain pointers into the scene's components, valid only while the harness that owns the scene
// lives. Each build returns a fresh set.
struct Settings {
  UIToggle* music = nullptr;
  UIToggle* sound = nullptr;
  UIVibrate* vibration = nullptr;
  UISlider* latency = nullptr;
  UISlider* graphic = nullptr;
};

// The settings screen as the scene builds it; the object names are the preference keys.
Settings build(Scene& scene) {
  Settings s;
  auto toggle = [&](const char* name) -> GameObject& {
    auto& go = scene.create(name);
    go.addComponent<Toggle>();
    return go;
  };
  auto slider = [&](const char* name, float max, bool whole) -> UISlider& {
    auto& go = scene.create(name);
    auto& raw = go.addComponent<Slider>();
    // The range is set before UISlider joins the object. The graphics slider runs over 0 to 3 in
    // whole steps, one per quality level, and the latency slider over 0 to 1.
    raw.maxValue = max;
    raw.wholeNumbers = whole;
    return go.addComponent<UISlider>();
  };
  s.music = &toggle("MusicToggle").addComponent<UIToggle>();
  auto& soundGo = toggle("SoundToggle");
  s.sound = &soundGo.addComponent<UIToggle>();
  s.vibration = &toggle("VibrateToggle").addComponent<UIVibrate>();
  s.latency = &slider("LatencySlider", 1, false);
  s.graphic = &slider("GraphicSlider", 3, true);
  // The managers come after the controls because they are handed pointers to them.
  auto& musicGo = scene.create("MusicManager");
  musicGo.addComponent<AudioSource>();
  musicGo.addComponentWith<MusicManager>([&](MusicManager& m) {
    m.musicToggle = s.music;
    m.latencySlider = s.latency;
  });
  scene.create("SoundManager").addComponentWith<SoundManager>([&](SoundManager& m) {
    m.soundToggle = soundGo.getComponent<Toggle>();
    m.loadAllSoundsAtStart = false;
  });
  scene.create("QualityManager").addComponentWith<QualityManager>([&](QualityManager& q) { q.graphicSlider = s.graphic; });
  return s;
}

}  // namespace

TEST(SettingsPersistence, EverySettingComesBackAfterARestart) {
  test::TempDir dir("settings");
  EngineOptions o;
  // Both harnesses use this one directory, which is what carries the settings across. The block
  // below ends the first harness before the second one starts.
  o.dataDir = dir.path;
  {
    resetStatics();
    test::Harness h(o);
    Settings s = build(h.scene());
    h.frames(1);
    EXPECT_TRUE(MusicManager::IsOn());
    EXPECT_FLOAT_EQ(MusicManager::latency, 0.25f) << "the stored default 0.125 plus 0.125";
    EXPECT_FLOAT_EQ(s.latency->ScaleValue(), 0.125f);
    s.music->setIsOn(false);
    s.sound->setIsOn(false);
    s.vibration->setIsOn(false);
    // The shown latency goes into the preference "latency" as 0.3, while MusicManager adds its
    // fixed 0.125 on top: 0.3 + 0.125 = 0.425. After the restart the slider must show 0.3 again,
    // not the sum.
    s.latency->SetScaleValue(0.3f);
    s.graphic->SetValue(0);
    EXPECT_FLOAT_EQ(Prefs::getFloat("latency"), 0.3f);
    EXPECT_FLOAT_EQ(MusicManager::latency, 0.425f);
    EXPECT_EQ(QualityManager::quality, Quality::Low);
  }
  // Without this the checks below could pass on values left in memory by the first run.
  resetStatics();
  test::Harness h(o);
  Settings s = build(h.scene());
  h.frames(1);
  EXPECT_FALSE(MusicManager::IsOn());
  EXPECT_FALSE(MusicManager::IsPlaying()) << "switched off, the menu music does not start";
  EXPECT_FALSE(s.sound->isOn());
  EXPECT_FALSE(s.vibration->isOn());
  EXPECT_FLOAT_EQ(s.latency->ScaleValue(), 0.3f) << "the slider shows the stored latency";
  EXPECT_FLOAT_EQ(MusicManager::latency, 0.425f);
  EXPECT_EQ(QualityManager::quality, Quality::Low);
  EXPECT_FLOAT_EQ(s.graphic->Value(), 0);
  // Leaves no switched-off music or Low quality behind for the tests that follow.
  resetStatics();
}
