/*
 * Measures how strong each frequency is in a block of 4096 samples: it applies a window, runs a
 * real FFT and scales the magnitudes to amplitudes. One static Fft holds the plan, the scratch
 * buffers and the windows built so far. Calls share that scratch space, so they must not overlap.
 */
#include "engine/audio/spectrum.hpp"

#include <kiss_fftr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/log.hpp"

namespace eng {

namespace {

constexpr int kN = Spectrum::kSamples;

std::vector<float> makeWindow(FFTWindow window) {
  std::vector<float> w(kN);
  for (int n = 0; n < kN; ++n) {
    // Dividing by kN - 1 makes the window symmetric: Hanning is 0 at both n = 0 and n = 4095.
    const double x = 2 * std::numbers::pi * n / (kN - 1);
    switch (window) {
      case FFTWindow::Rectangular: w[n] = 1; break;
      case FFTWindow::Triangle: w[n] = static_cast<float>(1 - std::abs(2.0 * n / (kN - 1) - 1)); break;
      case FFTWindow::Hamming: w[n] = static_cast<float>(0.54 - 0.46 * std::cos(x)); break;
      case FFTWindow::Hanning: w[n] = static_cast<float>(0.5 - 0.5 * std::cos(x)); break;
      case FFTWindow::Blackman: w[n] = static_cast<float>(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x)); break;
      case FFTWindow::BlackmanHarris:
        w[n] = static_cast<float>(0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                                  0.01168 * std::cos(3 * x));
        break;
    }
  }
  return w;
}

struct Fft {
  std::unique_ptr<void, decltype(&std::free)> cfg{kiss_fftr_alloc(kN, 0, nullptr, nullptr), &std::free};
  // Indexed by the FFTWindow value, one slot for each case in makeWindow; a further window type
  // needs larger arrays.
  std::array<std::vector<float>, 6> windows;
  std::array<float, 6> windowSums{};
  std::vector<float> in = std::vector<float>(kN);
  // A real FFT of 4096 samples yields 2049 bins; the topmost is not copied to the caller.
  std::vector<kiss_fft_cpx> out = std::vector<kiss_fft_cpx>(kN / 2 + 1);

  const std::vector<float>& window(FFTWindow which, float& sum) {
    const auto i = static_cast<size_t>(which);
    if (windows[i].empty()) {
      windows[i] = makeWindow(which);
      for (float v : windows[i]) windowSums[i] += v;
    }
    sum = windowSums[i];
    return windows[i];
  }
};

}  // namespace

void amplitudeSpectrum(std::span<const float> samples, std::span<float> out, FFTWindow window) {
  // Cleared before the size check, so a rejected call still leaves zeros.
  std::fill(out.begin(), out.end(), 0.0f);
  if (samples.size() != static_cast<size_t>(kN) || out.size() != static_cast<size_t>(Spectrum::kBins)) {
    log::error("amplitudeSpectrum: needs 4096 samples and 2048 bins, got " + std::to_string(samples.size()) +
               " and " + std::to_string(out.size()));
    return;
  }
  static Fft fft;
  float sum = 0;
  const std::vector<float>& w = fft.window(window, sum);
  for (int n = 0; n < kN; ++n) fft.in[n] = samples[n] * w[n];
  kiss_fftr(static_cast<kiss_fftr_cfg>(fft.cfg.get()), fft.in.data(), fft.out.data());
  // A sine's energy splits between the positive and negative bins, hence 2; DC has only one.
  for (int k = 0; k < Spectrum::kBins; ++k) {
    // Dividing by the window's sum undoes its gain. With the rectangular window the sum is 4096; a
    // sine of amplitude 1 centred on a bin has magnitude 2048 there, and 2048 * 2 / 4096 gives
    // back 1.
    const float scale = (k == 0 ? 1.0f : 2.0f) / sum;
    out[k] = std::hypot(fft.out[k].r, fft.out[k].i) * scale;
  }
}

}  // namespace eng
