#include "engine/audio/voice.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

namespace {

// Adds `frames` frames of `clip` from `pos` at `step` clip frames per output frame into `dst`,
// reading a streamed clip through `stream`. Returns false once a non-looping clip has run out
// (the rest of dst is left alone). An unloaded clip adds nothing but still takes its time, so the
// voice ends when it would have.
bool addClip(const AudioClip& clip, ClipStream* stream, double& pos, double step, bool loop, float gain, float* dst,
             int frames) {
  const int64_t length = clip.samples();
  if (length <= 0) return false;
  const std::span<const float> x = clip.data();
  const auto wrap = [&] {
    if (pos < static_cast<double>(length)) return true;
    if (!loop) return false;
    pos = std::fmod(pos, static_cast<double>(length));
    return true;
  };
  if (!wrap()) return false;
  for (int i = 0; i < frames; ++i) {
    const auto a = static_cast<int64_t>(pos);
    const int64_t b = a + 1 < length ? a + 1 : (loop ? 0 : a);
    const auto f = static_cast<float>(pos - static_cast<double>(a));
    if (!x.empty()) {
      dst[2 * i] += gain * (x[2 * a] + (x[2 * b] - x[2 * a]) * f);
      dst[2 * i + 1] += gain * (x[2 * a + 1] + (x[2 * b + 1] - x[2 * a + 1]) * f);
    } else if (stream) {
      float al, ar, bl, br;
      stream->frame(a, al, ar);
      // Exactly on a frame the next one is not needed: the stream then never reads ahead of the
      // clip's end, nor seeks back to the start at each loop for nothing.
      if (f > 0) stream->frame(b, bl, br);
      else bl = al, br = ar;
      dst[2 * i] += gain * (al + (bl - al) * f);
      dst[2 * i + 1] += gain * (ar + (br - ar) * f);
    }
    pos += step;
    if (!wrap()) return false;
  }
  return true;
}

// The reader for `clip` when it is streamed and still loaded, opened on first need and dropped
// when the clip changes or is unloaded.
ClipStream* streamFor(const std::shared_ptr<AudioClip>& clip, std::shared_ptr<AudioClip>& openedFor,
                      std::unique_ptr<ClipStream>& stream) {
  if (!clip || !clip->streamed()) {
    stream.reset();
    openedFor.reset();
    return nullptr;
  }
  if (openedFor != clip || !stream) {
    stream = clip->openStream();
    openedFor = clip;
  }
  return stream.get();
}

}  // namespace

void AudioVoice::play() {
  pos_ = startAt_.value_or(0);
  startAt_.reset();
  state_ = State::Playing;
}

void AudioVoice::playScheduled(double dspTime) {
  pos_ = startAt_.value_or(0);
  startAt_.reset();
  scheduledSample_ = std::llround(dspTime * AudioClip::kRate);
  state_ = State::Scheduled;
}

void AudioVoice::stop() {
  state_ = State::Stopped;
  pos_ = 0;
  startAt_.reset();
  oneShots_.clear();
}

void AudioVoice::pause() {
  if (state_ == State::Paused) return;
  resumeTo_ = state_;
  state_ = State::Paused;
}

void AudioVoice::unPause() {
  if (state_ == State::Paused) state_ = resumeTo_;
}

void AudioVoice::setTime(double seconds) {
  const double limit = clip ? static_cast<double>(clip->samples()) : 0.0;
  pos_ = std::clamp(seconds * AudioClip::kRate, 0.0, limit);
  if (state_ == State::Stopped) startAt_ = pos_;
}

void AudioVoice::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot || pitch <= 0) return;
  oneShots_.push_back({std::move(oneShot), 0.0, static_cast<double>(pitch), volumeScale, nullptr, nullptr});
}

void AudioVoice::render(std::span<float> mix, int64_t clock) {
  const int frames = static_cast<int>(mix.size() / 2);
  scratch_.assign(mix.size(), 0.0f);

  int from = 0;
  if (state_ == State::Scheduled && scheduledSample_ < clock + frames) {
    from = static_cast<int>(std::max<int64_t>(0, scheduledSample_ - clock));
    state_ = State::Playing;
  }
  if (state_ == State::Playing && pitch > 0) {
    ClipStream* stream = streamFor(clip, streamClip_, stream_);
    if (!clip || !addClip(*clip, stream, pos_, pitch, loop, 1.0f, scratch_.data() + 2 * from, frames - from)) {
      state_ = State::Stopped;
      pos_ = 0;
    }
  }
  if (state_ != State::Paused) {
    std::erase_if(oneShots_, [&](OneShot& s) {
      ClipStream* stream = streamFor(s.clip, s.streamClip, s.stream);
      return !addClip(*s.clip, stream, s.pos, s.step, false, s.gain, scratch_.data(), frames);
    });
  }

  const float gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      const float v = scratch_[2 * i + c] * gain;
      mix[2 * i + c] += v;
      history_[c][historyAt_] = v;
    }
    historyAt_ = (historyAt_ + 1) % Spectrum::kSamples;
  }
}

void AudioVoice::getSpectrumData(std::span<float> out, int channel, FFTWindow window) const {
  if (channel < 0 || channel > 1) {
    log::error("AudioVoice::getSpectrumData: channel " + std::to_string(channel) + " is not 0 or 1");
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  if (state_ != State::Playing && oneShots_.empty()) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  // Unroll the ring, oldest sample first.
  std::array<float, Spectrum::kSamples> ordered;
  const auto& ring = history_[channel];
  std::copy(ring.begin() + historyAt_, ring.end(), ordered.begin());
  std::copy(ring.begin(), ring.begin() + historyAt_, ordered.begin() + (Spectrum::kSamples - historyAt_));
  amplitudeSpectrum(ordered, out, window);
}

}  // namespace eng
