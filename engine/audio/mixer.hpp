#pragma once
// The program's mixer. The engine loop calls advance() once a frame on the main thread; there is
// no audio thread of ours. Headless it mixes exactly the simulated time, so output depends only on
// the calls made and the time advanced; in a window it keeps the device queue about 60 ms ahead.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/voice.hpp"
#include "engine/audio/wav.hpp"

namespace eng {

class Mixer {
 public:
  static constexpr int kRate = AudioClip::kRate;
  static constexpr int kQueueAheadFrames = kRate * 60 / 1000;

  Mixer() = default;
  ~Mixer() { close(); }
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Opens the default SDL output as F32 stereo 44100 (SDL converts if the device differs), fed by
  // SDL_QueueAudio. Logs and returns false if there is no device.
  bool openDevice();
  // No device: advance() mixes the simulated time and discards it (or records it).
  void openNull();
  // Closes the device and finishes any recording. Until opened, advance() does nothing.
  void close();
  bool isOpen() const { return mode_ != Mode::Closed; }
  bool hasDevice() const { return mode_ == Mode::Device; }

  // Also writes everything mixed from now on to a float WAV, completed by close().
  bool recordTo(const std::filesystem::path& path);

  // Headless: mixes `seconds` of audio. The fraction of a sample left over carries to the next
  // call on a 1/1024-sample grid, so 1/60 s (float or double) is exactly 735 samples every frame.
  // Window: ignores `seconds` and tops the device queue up to kQueueAheadFrames.
  void advance(double seconds);
  // Mixes out.size()/2 frames right now and moves the clock; advance() is built on it.
  void render(std::span<float> stereoOut);

  // Samples mixed so far, in seconds: the clock playScheduled counts in.
  double dspTime() const { return static_cast<double>(clock_) / kRate; }
  int64_t samplesMixed() const { return clock_; }

  float masterVolume = 1;  // applied after the voices are summed, before the limiter

  // The master limiter: the summed mix never goes above kLimit. Below it nothing changes, so a
  // single effect or the music alone plays as loud as it was made; above it the gain drops at once
  // to what keeps the peak at kLimit and comes back over kLimiterRelease seconds. No look-ahead, so
  // a scheduled start still lands on its exact sample.
  static constexpr float kLimit = 0.9f;
  static constexpr double kLimiterRelease = 0.08;
  float limiterGain() const { return limiterGain_; }

  std::shared_ptr<AudioVoice> createVoice();
  // Voices someone still holds; the mixer forgets the others.
  int voiceCount() const;

 private:
  enum class Mode { Closed, Null, Device };
  void mixFrames(int64_t frames);
  void limit(std::span<float> stereo);

  Mode mode_ = Mode::Closed;
  uint32_t device_ = 0;
  int64_t clock_ = 0;
  int64_t carry_ = 0;  // 1/1024ths of a sample not yet mixed
  float limiterGain_ = 1;
  std::vector<std::weak_ptr<AudioVoice>> voices_;
  std::vector<float> buffer_;
  WavWriter recording_;
};

}  // namespace eng
