#pragma once
// The background music: one looped clip on one audio source, started on the audio clock with a
// fade-in, stopped with a fade (on a miss the pitch falls with the volume), paused and resumed,
// faded by the music switch, with the latency setting kept in the preferences.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/scene.hpp"
#include "engine/tween/tween.hpp"
#include "ui/controls.hpp"

class MusicManager : public eng::Component {
 public:
  eng::Ref<eng::AudioSource> audioSourceReal;
  std::string audioFileDefaultOnMain = "Musics/Default";
  std::string audioFileDefaultInGame = "Musics/Default";
  bool playAudioOnStart = true;
  eng::Ref<UIToggle> musicToggle;
  eng::Ref<UISlider> latencySlider;
  float maxVolume = 0.75f;
  float latencyExtend = 0.125f;

  // The stored latency plus latencyExtend, in seconds.
  static inline float latency = 0;
  // The one clip held for the music source.
  static inline std::shared_ptr<eng::AudioClip> audioClip;

  static MusicManager* instance() { return instance_; }
  static eng::AudioSource* AudioSourceReal();
  static float MaxVolume();
  static bool IsPlaying();
  // The music switch; true without a manager or a switch.
  static bool IsOn();

  static void PlayAudioOnMain(bool autoPlay);
  static void PlayAudioInGame(bool autoPlay, std::function<void(bool)> onDone);
  static void Init(std::function<void(bool)> actionOnDone, std::shared_ptr<eng::AudioClip> clip, bool autoPlay);
  static void Play(std::function<void(bool)> actionOnDone, float time = 0, bool loop = true, float fadeTime = 0.5f,
                   float latency = 0.125f, float audioSourceRealDelay = 0);
  static void Stop(std::function<void()> actionOnDone, bool pitch, float fadeTime);
  static void Pause();
  static void UnPause();
  static void FadeIn(std::function<void()> actionOnDone, float volume, float fadeTime);
  static void FadeOut(std::function<void()> actionOnDone, float fadeTime);
  static void SetPitch(float pitch, float timeAnim, std::function<void()> actionOnDone = {},
                       std::function<void(float)> onUpdate = {});

  // Background load of a packaged clip, then Init.
  eng::Task DoPlay(std::string fileName, bool autoPlay, std::function<void(bool)> onDone);
  eng::Task WaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float latency);

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void ResetStatics();

 private:
  static bool switchedOn();
  // Ends a stop fade at once, as if it had run out; then kills the source's other tweens.
  static void settleTweens(eng::AudioSource& src);
  static void changeMusic(const std::string& path, bool autoPlay, std::function<void(bool)> onDone);

  static inline MusicManager* instance_ = nullptr;
  static inline eng::Tween stopFade_;
};
