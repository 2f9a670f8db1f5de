/*
 * Keeps one static quality level and spreads each change of it to the render factor, the log and
 * the OnQualityChanged listeners, among them the light's shadows. At start the level comes from
 * the stored preference or, without one, from the memory sizes; afterwards the slider drives it
 * through ValueChanged, which also stores it. ParticleQuality does not subscribe but reads the
 * level at the moment it emits.
 */
#include "gameplay/quality_manager.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/prefs.hpp"

namespace {
constexpr const char* kPrefKey = "GraphicManager";

std::string factorText(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}
}  // namespace

// An unchanged level returns early, so listeners hear only real changes. The 0.95 set before the
// switch is what High gets, along with any value that has no case. Listeners run last, when the
// level and the factor are already in place.
void QualityManager::SetQuality(Quality value) {
  if (value == quality) return;
  quality = value;
  float factor = 0.95f;
  switch (value) {
    case Quality::Ultra: factor = 1.0f; break;
    case Quality::Normal: factor = 0.9f; break;
    case Quality::Low: factor = 0.85f; break;
    default: break;
  }
  QualitySettings::resolutionScalingFixedDPIFactor = factor;
  eng::log::info("ResolutionScalingFixedDPIFactor: " + factorText(QualitySettings::resolutionScalingFixedDPIFactor));
  if (!OnQualityChanged.empty()) OnQualityChanged(quality);
}

int QualityManager::QualityInt() { return std::clamp(static_cast<int>(quality), 0, 3); }

// Both sizes must reach a row, so the weaker one decides: on Android 4096 and 768 miss Ultra
// because 768 < 1024 and give High, while the same pair elsewhere gives Ultra.
Quality QualityManager::QualityFor(bool android, int s, int g) {
  if (android) {
    if (s >= 3072 && g >= 1024) return Quality::Ultra;
    if (s >= 2048 && g >= 768) return Quality::High;
    if (s >= 1024 && g >= 512) return Quality::Normal;
    return Quality::Low;
  }
  if (s >= 2048 && g >= 512) return Quality::Ultra;
  if (s >= 1024 && g >= 256) return Quality::High;
  if (s >= 512 && g >= 128) return Quality::Normal;
  return Quality::Low;
}

void QualityManager::AutoCheckQuality() {
  SetQuality(QualityFor(eng::Device::platform() == eng::Platform::Android, eng::Device::systemMemoryMB(),
                        QualitySettings::graphicsMemory()));
}

void QualityManager::awake() {
  instance_ = this;
}

void QualityManager::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void QualityManager::start() {
  eng::log::info("ResolutionScalingFixedDPIFactor Default: " + factorText(QualitySettings::resolutionScalingFixedDPIFactor));
  // The -1 default marks a missing preference, so any negative value leads to the memory check; a
  // stored 7 is clamped to 3.
  int stored = eng::Prefs::getInt(kPrefKey, -1);
  if (stored < 0)
    AutoCheckQuality();
  else
    SetQuality(static_cast<Quality>(std::clamp(stored, 0, 3)));
  if (!graphicSlider) {
    eng::log::warning("[QualityManager] graphicSlider NULL");
    return;
  }
  eng::Ref<QualityManager> self(this);
  graphicSlider->OnChangedAction([self](float v) {
    if (self) self->ValueChanged(v);
  });
  graphicSlider->SetValue(static_cast<float>(static_cast<int>(quality)));
  UpdateStatus();
}

void QualityManager::ValueChanged(float value) {
  SetQuality(static_cast<Quality>(static_cast<int>(value)));
  UpdateStatus();
  eng::Prefs::setInt(kPrefKey, QualityInt());
  eng::Prefs::save();
}

void QualityManager::UpdateStatus() {
  if (!qualityStatus) return;
  if (LocalizedManager::localizedData.empty())
    qualityStatus->SetText(enumText(quality));
  else
    qualityStatus->SetKey("base_Quality_" + std::to_string(QualityInt()));
}

void QualityManager::Reset() {
  if (!graphicSlider) return;
  graphicSlider->SetWholeNumbers(true);
  graphicSlider->SetMaxValue(3);
  graphicSlider->SetMinValue(0);
  graphicSlider->SetValue(3);
}

void QualityManager::ResetStatics() {
  instance_ = nullptr;
  quality = Quality::Unknown;
  OnQualityChanged.clear();
  QualitySettings::resolutionScalingFixedDPIFactor = 1.f;
  QualitySettings::graphicsMemoryMB = {};
}

void LightManager::start() {
  eng::Ref<LightManager> self(this);
  QualityManager::OnQualityChanged.add(life(), [self](Quality q) {
    if (self) self->OnQualityChanged(q);
  });
}

void LightManager::OnQualityChanged(Quality q) {
  if (!directionLight) return;
  using S = DirectionalLight::Shadows;
  using R = DirectionalLight::Resolution;
  switch (q) {
    case Quality::High:
      directionLight->shadows = S::Soft;
      directionLight->shadowResolution = R::Medium;
      break;
    case Quality::Ultra:
      directionLight->shadows = S::Soft;
      directionLight->shadowResolution = R::VeryHigh;
      break;
    // The shadow resolution keeps its earlier value here, as shadows are off.
    case Quality::Normal: directionLight->shadows = S::None; break;
    default:
      directionLight->shadows = S::None;
      directionLight->shadowResolution = R::Low;
      break;
  }
}

void ParticleQuality::Emit(int count) {
  if (QualityManager::quality == Quality::Low || !particle) return;
  // A level of 0 makes the product 0 and nothing is emitted; a count of 10 at level 2 emits 20.
  int n = count * QualityManager::QualityInt();
  if (n > 0) particle->emit(n);
}
