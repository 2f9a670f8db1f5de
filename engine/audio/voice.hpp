#pragma once
// One playing sound: a main clip with position, pitch, loop, pause and scheduled start, plus
// fire-and-forget one-shots on top. Made by Mixer::createVoice; mixed while someone holds it.
// Main thread only: the mixer runs inside Mixer::advance, never on a thread of its own.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/clip.hpp"
#include "engine/audio/spectrum.hpp"

namespace eng {

class Mixer;

class AudioVoice {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;  // 0..1, also scales one-shots
  // Playback rate, by linear interpolation. Zero or below plays silence and holds the position.
  // Read once per mixed block, like volume.
  float pitch = 1;
  bool loop = false;
  bool mute = false;  // silent (spectrum too) but time keeps running

  // Starts the main clip where setTime put it while stopped, else at the start.
  // Playing again while playing restarts.
  void play();
  // Starts on the exact sample where the mixer's dspTime reaches `dspTime`; a past time starts at
  // the next mixed sample.
  void playScheduled(double dspTime);
  // Stops the main clip and the one-shots; the position goes back to the start.
  void stop();
  // Holds the main clip (playing or still waiting for its scheduled time) and the one-shots.
  void pause();
  void unPause();

  // True while the main clip is sounding: not while waiting for a scheduled start, nor paused,
  // stopped or finished. `isPlaying() || isScheduled()` is "will be heard without another call".
  bool isPlaying() const { return state_ == State::Playing; }
  bool isScheduled() const { return state_ == State::Scheduled; }
  bool isPaused() const { return state_ == State::Paused; }

  // Position in the main clip, in seconds or in 44100 Hz frames, clamped to the clip (so set the
  // clip first). Set while stopped, it is where the next play starts; otherwise it seeks.
  double time() const { return pos_ / AudioClip::kRate; }
  void setTime(double seconds);
  int64_t timeSamples() const { return static_cast<int64_t>(pos_); }
  void setTimeSamples(int64_t frames) { setTime(static_cast<double>(frames) / AudioClip::kRate); }

  // Overlays `oneShot` from its start at the next mixed sample, scaled by volumeScale and by the
  // voice's volume as it changes. Its rate is the voice's pitch at this call; later pitch changes
  // leave it alone. A pitch of zero or below at this call drops it.
  void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

  // Spectrum of this voice's last 4096 output samples of `channel` (0 left, 1 right), after
  // volume and mute, into 2048 bins. Zeros when neither the main clip nor a one-shot is sounding.
  void getSpectrumData(std::span<float> out, int channel, FFTWindow window) const;

 private:
  friend class Mixer;
  AudioVoice() = default;
  // Adds this voice's next frames into `mix` (stereo interleaved); `clock` is the mixer's sample
  // count at the first of them.
  void render(std::span<float> mix, int64_t clock);

  enum class State { Stopped, Scheduled, Playing, Paused };
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    double pos;
    double step;
    float gain;
    std::shared_ptr<AudioClip> streamClip;
    std::unique_ptr<ClipStream> stream;
  };

  State state_ = State::Stopped;
  State resumeTo_ = State::Playing;
  double pos_ = 0;                 // frames, fractional under pitch
  std::optional<double> startAt_;  // from setTime while stopped
  int64_t scheduledSample_ = 0;
  std::vector<OneShot> oneShots_;
  std::shared_ptr<AudioClip> streamClip_;  // the clip stream_ reads
  std::unique_ptr<ClipStream> stream_;
  std::vector<float> scratch_;
  std::array<std::array<float, Spectrum::kSamples>, 2> history_{};  // ring per channel
  int historyAt_ = 0;
};

}  // namespace eng
