#pragma once
// A scene component that plays audio through the engine's mixer. It holds one mixer voice, which
// stops when the component is disabled or destroyed.
#include <memory>
#include <span>

#include "engine/audio/mixer.hpp"
#include "engine/audio/voice.hpp"
#include "engine/core/object.hpp"

namespace eng {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  // The mixer new sources play through; the engine sets it.
  static void setMixer(Mixer* mixer);
  static Mixer* mixer();

  void play();
  // Starts when the mixer's clock reaches dspTime (see AudioSettings::dspTime).
  void playScheduled(double dspTime);
  void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  void stop();
  void pause();
  void unPause();
  // Sounding, or waiting for a scheduled start, as players of the audio clock expect.
  bool isPlaying() const;
  float time() const;
  void setTime(float seconds);
  // 2048 bins of the source's last output, for beat detection.
  void getSpectrumData(std::span<float> out, int channel, FFTWindow window) const;

  void awake() override;
  void onDisable() override;
  void onDestroy() override;
  // Hands every source's settings to its voice; the engine runs it just before mixing.
  static void syncAll();

 private:
  void sync() const;
  AudioVoice* voice() const;
  mutable std::shared_ptr<AudioVoice> voice_;
};

struct AudioSettings {
  // The audio clock in seconds: samples mixed so far / 44100.
  static double dspTime();
};

}  // namespace eng
