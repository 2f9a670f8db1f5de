/*
 * Times two jobs of the mixer: reading one voice's spectrum and mixing ten voices for a second.
 * Both play generated sine clips made before the timed loop, so only the mixer's work counts. The
 * first renders once and then rereads the spectrum, while the second keeps advancing the mixer in
 * small frames.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/mixer.hpp"

namespace {

std::shared_ptr<eng::AudioClip> tone(double hz, int frames) {
  std::vector<float> s;
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * hz * i / eng::Mixer::kRate));
    s.push_back(v);
    s.push_back(v);
  }
  return eng::AudioClip::fromSamples("tone", std::move(s));
}

void BM_Spectrum2048Bins(benchmark::State& state) {
  eng::Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = tone(110, eng::Mixer::kRate);
  voice->loop = true;
  voice->play();
  std::vector<float> out(4096 * 2);
  mixer.render(out);
  std::vector<float> bins(eng::Spectrum::kBins);
  for (auto _ : state) {
    voice->getSpectrumData(bins, 0, eng::FFTWindow::Blackman);
    benchmark::DoNotOptimize(bins.data());
  }
}
BENCHMARK(BM_Spectrum2048Bins);

// One second of game audio at 60 fps: ten looping voices at assorted pitches.
void BM_MixOneSecondTenVoices(benchmark::State& state) {
  eng::Mixer mixer;
  mixer.openNull();
  std::vector<std::shared_ptr<eng::AudioVoice>> voices;
  for (int i = 0; i < 10; ++i) {
    auto v = mixer.createVoice();
    // Half a second of sound lasts 0.67 s at pitch 0.75 and 0.30 s at 1.65, so each voice wraps
    // within the measured second.
    v->clip = tone(100.0 * (i + 1), eng::Mixer::kRate / 2);
    v->loop = true;
    v->pitch = 0.75f + 0.1f * i;
    v->volume = 0.5f;
    v->play();
    voices.push_back(v);
  }
  for (auto _ : state) {
    for (int frame = 0; frame < 60; ++frame) mixer.advance(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * eng::Mixer::kRate);
}
BENCHMARK(BM_MixOneSecondTenVoices)->Unit(benchmark::kMillisecond);

}  // namespace
