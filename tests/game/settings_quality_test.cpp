// Graphics quality: from the stored preference or the device's memory, the slider and its label,
// and what each level applies.
#include <gtest/gtest.h>

#include "app/hooks_wiring.hpp"
#include "audio/audio_hooks.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/prefs.hpp"
#include "gameplay/quality_manager.hpp"
#include "tests/support/harness.hpp"
#include "ui/ui_hooks.hpp"

using namespace eng;

namespace {

// Setup comes in two steps. The constructor resets the statics and writes the stored level, then
// start() adds the manager, so a test can set the platform, the memory and further listeners in
// between. The change listener captures this, so the statics are reset in the destructor body,
// before the changes vector is gone.
struct QualityScene {
  test::Harness h;
  UISlider* slider = nullptr;
  UILocalizedText* label = nullptr;
  Text* labelText = nullptr;
  std::vector<Quality> changes;
  explicit QualityScene(int stored, bool withSlider = true) {
    QualityManager::ResetStatics();
    LocalizedManager::ResetStatics();
    Device::reset();
    app::wireHooks();
    // The value -100 means no stored level and leaves the key absent, which is a different case
    // from a stored -1.
    if (stored != -100) Prefs::setInt("GraphicManager", stored);
    QualityManager::OnQualityChanged.add([this](Quality q) { changes.push_back(q); });
    if (withSlider) {
      auto& go = h.scene().create("GraphicSlider");
      Slider& raw = go.addComponent<Slider>();
      // Whole steps from 0 to 3 match the numbers of the four levels, Low to Ultra.
      raw.wholeNumbers = true;
      raw.maxValue = 3;
      slider = &go.addComponent<UISlider>();
      auto& lg = h.scene().create("QualityLabel");
      labelText = &lg.addComponent<Text>();
      label = &lg.addComponent<UILocalizedText>();
    }
  }
  // The manager reads the preference and the memory as it starts, so anything it depends on must
  // be in place before this call. Without a slider both pointers stay null.
  void start() {
    h.scene().create("QualityManager").addComponentWith<QualityManager>([&](QualityManager& q) {
      q.graphicSlider = slider;
      q.qualityStatus = label;
    });
    h.frames(1);
  }
  ~QualityScene() {
    QualityManager::ResetStatics();
    LocalizedManager::ResetStatics();
    Device::reset();
  }
};

}  // namespace

TEST(GraphicsQuality, FromThePreferenceOrTheDeviceMemory) {
  struct Case {
    int stored;  // -100: nothing stored
    eng::Platform platform;
    int systemMB, graphicsMB;
    Quality expected;
    int storedAfter;  // written when the slider moves off its starting 1; -5: not written
  };
  // A stored level beats the memory: 0 stays Low even with 8192 MB. Too high a number is clamped,
  // 7 to Ultra, but -1 does not become Low; it gives High here. Without a stored level the memory
  // and the platform decide: 4096/900 is Ultra on Linux, while on Android 1024/512 is Normal and
  // 1000/512 is Low.
  const auto A = eng::Platform::Android, L = eng::Platform::Linux;
  for (Case c : {Case{7, L, 512, 64, Quality::Ultra, 3}, Case{0, L, 8192, 4096, Quality::Low, 0},
                 Case{2, A, 512, 64, Quality::High, 2}, Case{-1, A, 4096, 900, Quality::High, 2},
                 Case{-100, L, 4096, 900, Quality::Ultra, 3}, Case{-100, A, 1024, 512, Quality::Normal, -5},
                 Case{-100, A, 1000, 512, Quality::Low, 0}, Case{-100, L, 600, 128, Quality::Normal, -5}}) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + std::to_string(c.systemMB) + "/" + std::to_string(c.graphicsMB));
    QualityScene s(c.stored);
    Device::setPlatform(c.platform);
    Device::setSystemMemoryMB(c.systemMB);
    QualitySettings::graphicsMemoryMB = [&] { return c.graphicsMB; };
    s.start();
    EXPECT_EQ(QualityManager::quality, c.expected);
    EXPECT_FLOAT_EQ(s.slider->Value(), static_cast<float>(c.expected));
    // Storing is a side effect of the slider's change. Normal is 1, the value the slider already
    // has, so nothing changes and the fallback -5 comes back.
    EXPECT_EQ(Prefs::getInt("GraphicManager", -5), c.storedAfter);
  }
}

TEST(GraphicsQuality, SliderLabelAndWhatEachLevelApplies) {
  QualityScene s(1);
  auto& lightGo = s.h.scene().create("Light");
  auto& light = lightGo.addComponent<DirectionalLight>();
  lightGo.addComponentWith<LightManager>([&](LightManager& m) { m.directionLight = &light; });
  auto& burst = s.h.scene().create("Burst").addComponent<ParticleSystem>();
  // With no particles of its own the system holds only what Emit adds, so the counts below are
  // exact.
  burst.main.playOnAwake = false;
  auto& pq = s.h.scene().create("BurstQuality").addComponentWith<ParticleQuality>([&](ParticleQuality& p) { p.particle = &burst; });
  s.start();
  ASSERT_EQ(QualityManager::quality, Quality::Normal);
  EXPECT_EQ(s.labelText->text, "Normal") << "no language table: the level's name";
  EXPECT_EQ(UIHooks::QualityInt(), 1) << "the interface reads the level";
  EXPECT_EQ(AudioHooks::CurrentQuality(), Quality::Normal) << "and so do the beat pulses";

  struct Case {
    Quality q;
    float factor;
    DirectionalLight::Shadows shadows;
    DirectionalLight::Resolution resolution;
    int particles;  // of Emit(2)
  };
  using S = DirectionalLight::Shadows;
  using R = DirectionalLight::Resolution;
  // Each level differs from the one before it, beginning with Ultra after the stored Normal, so
  // each SetValue is a real change. The factor is 0.85 plus 0.05 per level, and Emit(2) is
  // multiplied by the level's number: 2 times 3 gives 6 at Ultra, and 2 times 0 gives none at Low.
  for (Case c : {Case{Quality::Ultra, 1.0f, S::Soft, R::VeryHigh, 6}, Case{Quality::High, 0.95f, S::Soft, R::Medium, 4},
                 Case{Quality::Low, 0.85f, S::None, R::Low, 0}, Case{Quality::Normal, 0.9f, S::None, R::Low, 2}}) {
    SCOPED_TRACE(enumText(c.q));
    // Only the slider is touched; the level, the preference, the light, the particles and the
    // label must all follow from it.
    s.slider->SetValue(static_cast<float>(c.q));
    EXPECT_EQ(QualityManager::quality, c.q);
    EXPECT_EQ(Prefs::getInt("GraphicManager"), static_cast<int>(c.q));
    EXPECT_FLOAT_EQ(QualitySettings::resolutionScalingFixedDPIFactor, c.factor);
    EXPECT_EQ(light.shadows, c.shadows);
    EXPECT_EQ(light.shadowResolution, c.resolution);
    burst.clear();
    pq.Emit(2);
    EXPECT_EQ(burst.particleCount(), c.particles);
    EXPECT_EQ(s.labelText->text, enumText(c.q));
  }
  // The loop ended on Normal, so the call below asks for the level already held.
  size_t heard = s.changes.size();
  QualityManager::SetQuality(Quality::Normal);
  EXPECT_EQ(s.changes.size(), heard) << "the level already held changes nothing";

  // With a language table the label shows the key's wording.
  LocalizedManager::localizedData = {{"base_Quality_1", "Medium"}};
  s.h.scene().create("Localize").addComponentWith<LocalizedManager>([](LocalizedManager& m) { m.loadAtStart = false; });
  // The level does not change here, so the label has to be refreshed by hand. Its key is
  // base_Quality_ plus the level's number, 1 for Normal.
  QualityManager::instance()->UpdateStatus();
  EXPECT_EQ(s.label->Key(), "base_Quality_1");
  EXPECT_EQ(s.labelText->text, "Medium");
}

TEST(GraphicsQuality, WithoutASliderTheLevelIsStillSet) {
  // Captures before the manager starts, since both messages are logged during start().
  LogCapture log;
  QualityScene s(3, false);
  s.start();
  EXPECT_EQ(QualityManager::quality, Quality::Ultra);
  EXPECT_TRUE(log.contains("[QualityManager] graphicSlider NULL"));
  EXPECT_TRUE(log.contains("ResolutionScalingFixedDPIFactor: 1"));
}
