#pragma once
// Amplitude spectrum of a block of samples, as the beat detector reads it.
#include <span>

namespace eng {

enum class FFTWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

struct Spectrum {
  static constexpr int kSamples = 4096;
  static constexpr int kBins = kSamples / 2;
};

// `samples` holds Spectrum::kSamples values, oldest first; `out` gets Spectrum::kBins magnitudes,
// bin k at k * 44100 / 4096 Hz. Scaled by the window's gain, so a sine of amplitude A centred on
// a bin reads A. Wrong sizes log an error and give zeros. Main thread only (shared FFT state).
void amplitudeSpectrum(std::span<const float> samples, std::span<float> out, FFTWindow window);

}  // namespace eng
