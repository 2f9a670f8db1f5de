/*
 * Finds beats in the music's spectrum and lets sprites and transforms pulse to them.
 * SpectrumExtend samples the source once per frame, in update or lateUpdate as configured,
 * compares the strongest sampled bin with a slowly sinking peak and broadcasts the strength
 * through the static OnRhythmHandle. UIOnBeatColor and UIOnBeatScale subscribe while enabled and
 * test game state and quality for themselves on each beat, so one broadcast can move some of them
 * and leave others still.
 */
#include "audio/spectrum_extend.hpp"

#include <algorithm>

#include "audio/audio_hooks.hpp"
#include "data/util/color_extend.hpp"
#include "data/util/transform_extend.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"

namespace {
// A pulse runs only in its game state (None: any) and above its quality.
bool gatePasses(GameState onlyBeatOn, Quality onlyDoThan) {
  if (onlyBeatOn != GameState::None && onlyBeatOn != AudioHooks::CurrentState()) return false;
  return static_cast<int>(AudioHooks::CurrentQuality()) > static_cast<int>(onlyDoThan);
}
}  // namespace

void SpectrumExtend::awake() {
  instance_ = this;
  halfValue = spectrumQuantity / 2;
  // A negative channelValue becomes an empty buffer instead of a huge size.
  spectrumLeftData.assign(static_cast<size_t>(std::max(0, channelValue)), 0.f);
}

void SpectrumExtend::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void SpectrumExtend::update() {
  if (analysis == AnalysisIn::Update) UpdateAnalysis();
}

void SpectrumExtend::lateUpdate() {
  if (analysis == AnalysisIn::LateUpdate) UpdateAnalysis();
}

void SpectrumExtend::UpdateAnalysis() {
  eng::AudioSource* src = audioSource.get();
  // After a beat, measuring pauses until remainingTime has run down, so beats lie at least about
  // maxInterval apart.
  if (remainingTime <= 0) {
    float value = minValue;
    bool measured = src && src->clip && src->volume > 0;
    if (measured) {
      src->getSpectrumData(spectrumLeftData, 0, method);
      spectrumList.clear();
      float strongest = 0;
      for (int i = 0; i < halfValue; ++i) {
        // musicDataScale is the stride through the spectrum: with a scale of 2, step 3 reads bin
        // 6. The loop ends early once the stride leaves the buffer.
        size_t at = static_cast<size_t>(i * musicDataScale);
        if (at >= spectrumLeftData.size()) break;
        spectrumList.push_back(spectrumLeftData[at]);
        strongest = std::max(strongest, spectrumLeftData[at]);
      }
      value = strongest * sensibility;
    }
    lastValue = value;
    // The peak is raised before the test, so a new loudest value counts as a beat. With a peak of
    // 0.8 the threshold is 0.6: a strength of 0.65 is a beat, 0.5 is not.
    if (maxValue < value) maxValue = value;
    // Only a measured strength can be a beat: silence (music switched off, no clip) pulses nothing.
    if (measured && value > 0.75f * maxValue) rhythmSurpassed = true;
    // A beat in the first 0.125 seconds of the track is not broadcast, yet it still starts the
    // pause below.
    if (rhythmSurpassed && src && src->time() >= 0.125f) {
      m_RhythmEvent.invoke();
      OnRhythmHandle(lastValue);
    }
    if (!OnAudioTimeChanged.empty() && src && src->time() >= 1.f) OnAudioTimeChanged(src->time());
  }
  if (rhythmSurpassed) {
    rhythmSurpassed = false;
    remainingTime = maxInterval;
  } else {
    // The peak sinks by a fixed step per call, not per second, and never below minValue, so
    // quieter passages can produce beats again. With maxInterval 0.2 the step is 0.01.
    maxValue = std::max(minValue, maxValue - 0.05f * maxInterval);
    remainingTime -= eng::Time::deltaTime;
  }
}

void SpectrumExtend::ResetStatics() {
  instance_ = nullptr;
  OnRhythmHandle.clear();
  OnAudioTimeChanged.clear();
}

// ---- UIOnBeatColor

void UIOnBeatColor::awake() {
  if (!spriteOnBeat) spriteOnBeat = getComponent<eng::SpriteRenderer>();
  if (spriteOnBeat) ColorExtend::SetColor(*spriteOnBeat, startColor);
}

void UIOnBeatColor::onEnable() {
  eng::Ref<UIOnBeatColor> self(this);
  token_ = SpectrumExtend::OnRhythmHandle.add(life(), [self](float d) {
    if (self) self->OnRhythmHandle(d);
  });
}

void UIOnBeatColor::onDisable() { SpectrumExtend::OnRhythmHandle.remove(token_); }

void UIOnBeatColor::OnRhythmHandle(float data) {
  if (!gatePasses(onlyBeatOn, onlyDoThan) || !spriteOnBeat) return;
  eng::SpriteRenderer* sprite = spriteOnBeat.get();
  // Finishing the rise starts the fall back; finish that too, so each pulse starts at rest.
  for (int i = 0; i < 4 && eng::tween::isTweeningTarget(sprite); ++i) eng::tween::completeTarget(sprite, true);
  eng::tween::killTarget(sprite);
  eng::Ref<eng::SpriteRenderer> ref(sprite);
  const eng::Color rest = startColor;
  if (useBeatDataToAlpha) {
    // The beat's strength sets the height of the pulse, capped by endColor: scale 2 and strength
    // 0.3 give 0.6, which an end alpha of 0.5 cuts to 0.5.
    float peak = std::min(scaleBeatDataToAlpha * data, endColor.a);
    auto get = [ref] { return ref ? ref->color.a : 0.f; };
    auto set = [ref](float a) {
      if (ref) ColorExtend::SetAlpha(*ref, a);
    };
    eng::tween::to(get, set, peak, 0.125f).setTarget(sprite).onComplete([ref, get, set, rest] {
      // The fall carries the same target as the rise, so the next beat can find it and finish it.
      if (ref) eng::tween::to(get, set, rest.a, 0.5f).setTarget(ref.get());
    });
  } else {
    auto get = [ref] { return ref ? ref->color : eng::Color{}; };
    auto set = [ref](eng::Color c) {
      if (ref) ColorExtend::SetColor(*ref, c);
    };
    eng::tween::to<eng::Color>(get, set, endColor, 0.125f).setTarget(sprite).onComplete([ref, get, set, rest] {
      if (ref) eng::tween::to<eng::Color>(get, set, rest, 0.5f).setTarget(ref.get());
    });
  }
}

// ---- UIOnBeatScale

void UIOnBeatScale::onEnable() {
  eng::Ref<UIOnBeatScale> self(this);
  token_ = SpectrumExtend::OnRhythmHandle.add(life(), [self](float d) {
    if (self) self->OnRhythmHandle(d);
  });
}

void UIOnBeatScale::onDisable() { SpectrumExtend::OnRhythmHandle.remove(token_); }

void UIOnBeatScale::OnRhythmHandle(float) {
  if (!gatePasses(onlyBeatOn, onlyDoThan)) return;
  if (transformOnBeat) TransformExtend::DoScale(transformOnBeat.get(), scaleTo, timeAnimation, 0.01f, true);
  // The list is pulsed in turn, one entry per beat: with three entries the index goes 0, 1, 2 and
  // then 3 % 3 = 0. An empty entry still uses up its beat.
  if (!transformsOnBeat.empty()) {
    int n = static_cast<int>(transformsOnBeat.size());
    int i = indexOnBeat % n;
    if (auto& t = transformsOnBeat[static_cast<size_t>(i)]) TransformExtend::DoScale(t.get(), scaleTo, timeAnimation, 0.01f, true);
    indexOnBeat = i + 1;
  }
}
