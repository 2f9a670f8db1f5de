/*
 * Sums the live voices into a stereo float buffer, limits the result and passes it to the SDL
 * queue, a recording, or neither. advance works out how many frames are due, mixFrames splits them
 * into chunks, and render mixes each chunk and then moves the clock. The mixer holds voices
 * weakly, so one that nobody else owns drops out of the mix.
 */
#include "engine/audio/mixer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"

namespace eng {

namespace {
constexpr int64_t kSubsamples = 1024;
constexpr int64_t kChunkFrames = 4096;  // bounds the buffer when a long step is mixed at once
}  // namespace

bool Mixer::openDevice() {
  // Closing first also ends any recording, so recordTo has to come after the open call.
  close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::error(std::string("Mixer: no audio: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    log::error(std::string("Mixer: cannot open audio device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens devices paused; queued audio would not play without this.
  SDL_PauseAudioDevice(device_, 0);
  mode_ = Mode::Device;
  return true;
}

void Mixer::openNull() {
  close();
  mode_ = Mode::Null;
}

void Mixer::close() {
  if (mode_ == Mode::Device) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
  }
  mode_ = Mode::Closed;
  carry_ = 0;
  recording_.close();
}

bool Mixer::recordTo(const std::filesystem::path& path) { return recording_.open(path); }

void Mixer::advance(double seconds) {
  if (mode_ == Mode::Null) {
    // Written as a negation so that NaN is rejected along with zero and negative times.
    if (!(seconds > 0)) return;
    // For example, 0.0001 s is 4.41 samples, or 4516 units after rounding: 4 frames are mixed and
    // 420 units carried.
    carry_ += std::llround(seconds * kRate * kSubsamples);
    const int64_t frames = carry_ / kSubsamples;
    carry_ -= frames * kSubsamples;
    mixFrames(frames);
  } else if (mode_ == Mode::Device) {
    // A stereo float frame takes 8 bytes, so 8000 queued bytes are 1000 frames, and 1646 more
    // reach the target of 2646.
    const int64_t queued = SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float));
    if (queued < kQueueAheadFrames) mixFrames(kQueueAheadFrames - queued);
  }
}

void Mixer::mixFrames(int64_t frames) {
  while (frames > 0) {
    const int64_t n = std::min(frames, kChunkFrames);
    buffer_.resize(static_cast<size_t>(2 * n));
    render(buffer_);
    if (mode_ == Mode::Device) {
      if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float))) != 0) {
        log::error(std::string("Mixer: SDL_QueueAudio failed: ") + SDL_GetError());
      }
    }
    frames -= n;
  }
}

void Mixer::render(std::span<float> stereoOut) {
  std::fill(stereoOut.begin(), stereoOut.end(), 0.0f);
  const std::span<float> whole = stereoOut.first(stereoOut.size() / 2 * 2);
  std::erase_if(voices_, [](const std::weak_ptr<AudioVoice>& v) { return v.expired(); });
  // Every voice gets the same clock_, the position of this block's first frame, so it may move
  // only after the loop.
  for (const auto& weak : voices_) {
    if (auto voice = weak.lock()) voice->render(whole, clock_);
  }
  limit(whole);
  recording_.append(whole);
  clock_ += static_cast<int64_t>(whole.size() / 2);
}

void Mixer::limit(std::span<float> stereo) {
  // Per sample: the release factor for kLimiterRelease seconds to fall by 1/e.
  static const float release = static_cast<float>(std::exp(-1.0 / (kLimiterRelease * kRate)));
  float g = limiterGain_;
  for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
    const float l = stereo[i] * masterVolume, r = stereo[i + 1] * masterVolume;
    // Both sides share one gain, so the stereo image holds while limiting.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    const float wanted = peak > kLimit ? kLimit / peak : 1.0f;
    // A peak of 1.8 wants a gain of 0.5 and gets it on that very frame. If quiet follows, the gap
    // to 1 shrinks by 1/e in 0.08 s, bringing the gain to about 0.82. Keeping g in limiterGain_
    // carries the release across blocks.
    g = wanted < g ? wanted : wanted + (g - wanted) * release;
    // The clamp only guards against a NaN or an infinity from a broken clip.
    stereo[i] = std::clamp(l * g, -kLimit, kLimit);
    stereo[i + 1] = std::clamp(r * g, -kLimit, kLimit);
  }
  limiterGain_ = g;
}

std::shared_ptr<AudioVoice> Mixer::createVoice() {
  // Pruning here too keeps the list from growing while voices come and go without a render.
  std::erase_if(voices_, [](const std::weak_ptr<AudioVoice>& v) { return v.expired(); });
  std::shared_ptr<AudioVoice> voice(new AudioVoice);
  voices_.push_back(voice);
  return voice;
}

int Mixer::voiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return !v.expired(); }));
}

}  // namespace eng
