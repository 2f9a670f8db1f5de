#pragma once
// Live beat detection from the music's spectrum, and the sprite pulses that follow the beats.
// Each analysis reduces the spectrum to one strength, the largest of a few low bins; a strength
// above three quarters of a slowly falling maximum is a beat, followed by a short cool-down.
#include <vector>

#include "data/game_enums.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "engine/draw/world_renderers.hpp"

class SpectrumExtend : public eng::Component {
 public:
  enum class AnalysisIn { None = 0, Update = 1, LateUpdate = 2 };
  using RhythmEvent = eng::SceneEvent<>;

  eng::Ref<eng::AudioSource> audioSource;
  AnalysisIn analysis = AnalysisIn::LateUpdate;
  float lastValue = 0;
  float maxValue = 0;
  float remainingTime = 0;
  bool rhythmSurpassed = false;
  eng::FFTWindow method = eng::FFTWindow::Blackman;
  int channelValue = 2048;
  int spectrumQuantity = 128;
  int halfValue = 64;
  float maxInterval = 0.05f;
  float sensibility = 5;
  int musicDataScale = 5;
  float minValue = 1.5f;
  RhythmEvent m_RhythmEvent;
  std::vector<float> spectrumLeftData;
  std::vector<float> spectrumList;

  // Each beat's strength.
  static inline eng::Event<float> OnRhythmHandle;
  // The playback position, once it is past 1 s.
  static inline eng::Event<float> OnAudioTimeChanged;
  static SpectrumExtend* instance() { return instance_; }

  RhythmEvent& OnRhythm() { return m_RhythmEvent; }
  void UpdateAnalysis();

  void awake() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

  static void ResetStatics();

 private:
  static inline SpectrumExtend* instance_ = nullptr;
};

// Pulses a sprite's alpha (by the beat's strength) or whole colour on each beat.
class UIOnBeatColor : public eng::Component {
 public:
  bool useBeatDataToAlpha = true;
  float scaleBeatDataToAlpha = 0.5f;
  eng::Ref<eng::SpriteRenderer> spriteOnBeat;
  eng::Color startColor = eng::Color::white();
  eng::Color endColor = eng::Color::white();
  GameState onlyBeatOn = GameState::None;
  Quality onlyDoThan = Quality::Low;

  void OnRhythmHandle(float data);

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  eng::EventToken token_ = 0;
};

// Pulses the scale of a transform on every beat, and of a list of transforms one per beat in turn.
class UIOnBeatScale : public eng::Component {
 public:
  eng::Ref<eng::Transform> transformOnBeat;
  std::vector<eng::Ref<eng::Transform>> transformsOnBeat;
  float scaleTo = 1.05f;
  float timeAnimation = 0.35f;
  GameState onlyBeatOn = GameState::None;
  Quality onlyDoThan = Quality::Low;
  int indexOnBeat = 0;

  // A pop to scaleTo and back to 1 over timeAnimation.
  void OnRhythmHandle(float data);

  void onEnable() override;
  void onDisable() override;

 private:
  eng::EventToken token_ = 0;
};
