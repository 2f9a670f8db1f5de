#pragma once
// The one graphics quality: chosen on the first start from the device's memory, changed with the
// settings slider, stored under "GraphicManager", and applied to the resolution factor, the
// light's shadows and particle counts. Other parts read it for their optional effects.
#include <functional>
#include <string>

#include "data/util/localization.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "engine/draw/particles.hpp"
#include "gameplay/quality.hpp"
#include "ui/controls.hpp"

// Render settings that the quality drives. The 2-D renderer has neither a resolution scale nor
// lights yet, so these hold the values for when it does.
struct QualitySettings {
  static inline float resolutionScalingFixedDPIFactor = 1.f;
  // The graphics memory in MB; the engine does not report it, so a typical figure stands in.
  static inline std::function<int()> graphicsMemoryMB;
  static int graphicsMemory() { return graphicsMemoryMB ? graphicsMemoryMB() : 1024; }
};

class QualityManager : public eng::Component {
 public:
  using QualityDelegate = eng::Event<Quality>;

  eng::Ref<UILocalizedText> qualityStatus;
  eng::Ref<UISlider> graphicSlider;

  static inline Quality quality = Quality::Unknown;
  static inline QualityDelegate OnQualityChanged;
  static QualityManager* instance() { return instance_; }
  static std::string TAG() { return instance_ ? "[QualityManager] " : ""; }

  static Quality GetQuality() { return quality; }
  static void SetQuality(Quality value);
  static int QualityInt();
  static void AutoCheckQuality();
  // The level the memory sizes call for on a platform.
  static Quality QualityFor(bool android, int systemMB, int graphicsMB);

  void ValueChanged(float value);
  void UpdateStatus();
  void Reset();

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void ResetStatics();

 private:
  static inline QualityManager* instance_ = nullptr;
};

// The scene's directional light as the quality sees it.
class DirectionalLight : public eng::Component {
 public:
  enum class Shadows { None, Hard, Soft };
  enum class Resolution { Low, Medium, High, VeryHigh };
  Shadows shadows = Shadows::Soft;
  Resolution shadowResolution = Resolution::Medium;
};

class LightManager : public eng::Component {
 public:
  eng::Ref<DirectionalLight> directionLight;
  void OnQualityChanged(Quality q);
  void start() override;
};

class ParticleQuality : public eng::Component {
 public:
  eng::Ref<eng::ParticleSystem> particle;
  // count times the quality level, except at Low.
  void Emit(int count);
};
