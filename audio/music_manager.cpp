/*
 * Plays one background track on a single audio source, through static calls that reach the manager
 * registered in awake. A change of music runs as a chain: changeMusic fades out the old track,
 * DoPlay loads the file, Init puts the clip on the source, Play schedules it, and WaitAudioPlay
 * reports once playback has really moved. Volume and pitch tweens carry the source as their
 * target, so one kill reaches them together. A running stop is also kept in stopFade_, because its
 * completion does the actual stopping and must not be lost when another fade begins.
 */
#include "audio/music_manager.hpp"

#include <chrono>
#include <future>

#include "engine/core/log.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/runtime/resource_loaders.hpp"

namespace {
// Lead in seconds between the call to Play and the scheduled start on the audio clock.
constexpr float kScheduleAhead = 0.25f;
constexpr float kChangeFade = 0.25f;
}  // namespace

eng::AudioSource* MusicManager::AudioSourceReal() { return instance_ ? instance_->audioSourceReal.get() : nullptr; }
float MusicManager::MaxVolume() { return instance_ ? instance_->maxVolume : 1.f; }
bool MusicManager::IsPlaying() {
  auto* src = AudioSourceReal();
  return src && src->isPlaying();
}
bool MusicManager::IsOn() { return !instance_ || !instance_->musicToggle || instance_->musicToggle->isOn(); }
// Differs from IsOn when the manager or the switch is missing: IsOn then says true, this says
// false. The fade-ins and the update callback of SetPitch go by this one.
bool MusicManager::switchedOn() { return instance_ && instance_->musicToggle && instance_->musicToggle->isOn(); }

void MusicManager::awake() {
  instance_ = this;
  if (!audioSourceReal) audioSourceReal = getComponent<eng::AudioSource>();
}

void MusicManager::onDestroy() {
  // A manager that has already been replaced must not clear its successor's registration.
  if (instance_ == this) instance_ = nullptr;
}

void MusicManager::start() {
  if (musicToggle) {
    // The switch only moves the volume. The track keeps running in silence, so switching on again
    // fades in at the position it has reached.
    musicToggle->OnChangedAction([](bool on) {
      if (on)
        FadeIn({}, MaxVolume(), 0.125f);
      else
        FadeOut({}, 0.5f);
    });
    if (musicToggle->isOn() && playAudioOnStart && !audioFileDefaultOnMain.empty()) PlayAudioOnMain(true);
  } else {
    eng::log::warning("[MusicManager] musicToggle NOT FOUND!");
    if (playAudioOnStart && !audioFileDefaultOnMain.empty()) PlayAudioOnMain(true);
  }
  if (!latencySlider) {
    eng::log::warning("[MusicManager] latencySlider NOT FOUND!");
    return;
  }
  // The preference holds the bare slider value, while the static latency also includes
  // latencyExtend: a stored 0.125 with an extension of 0.125 gives 0.25. The listener below keeps
  // the same order, saving first and adding afterwards; saving the sum would make the value grow
  // with each load.
  latency = eng::Prefs::getFloat("latency", 0.125f);
  latencySlider->SetScaleValue(latency);
  latency += latencyExtend;
  eng::Ref<MusicManager> self(this);
  latencySlider->OnChangedAction([self](float) {
    if (!self || !self->latencySlider) return;
    latency = self->latencySlider->ScaleValue();
    eng::Prefs::setFloat("latency", latency);
    eng::Prefs::save();
    latency += self->latencyExtend;
  });
}

void MusicManager::PlayAudioOnMain(bool autoPlay) {
  changeMusic(instance_ ? instance_->audioFileDefaultOnMain : std::string(), autoPlay, {});
}

void MusicManager::PlayAudioInGame(bool autoPlay, std::function<void(bool)> onDone) {
  changeMusic(instance_ ? instance_->audioFileDefaultInGame : std::string(), autoPlay, std::move(onDone));
}

void MusicManager::changeMusic(const std::string& path, bool autoPlay, std::function<void(bool)> onDone) {
  Stop(
      [path, autoPlay, onDone] {
        // The manager is looked up again here because the fade may outlast it; without one, no
        // load starts.
        if (instance_) instance_->startTask(instance_->DoPlay(path, autoPlay, onDone));
      },
      false, kChangeFade);
}

// The parameters are taken by value because the coroutine suspends while loading, and references
// to the caller's arguments could dangle by then.
eng::Task MusicManager::DoPlay(std::string fileName, bool autoPlay, std::function<void(bool)> onDone) {
  // The music streams: loading reads the file and opens the decoder once. It still runs off the
  // main thread, since the file may be slow to read, and the task polls it.
  auto pending = std::make_shared<std::future<std::shared_ptr<eng::AudioClip>>>(std::async(
      std::launch::async, [fileName] { return eng::resources::loadAudioClip(fileName, eng::AudioLoadType::Streaming); }));
  while (pending->wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await eng::nextFrame();
  std::shared_ptr<eng::AudioClip> clip = pending->get();
  if (!clip) {
    // The loader has said why; the caller hears that nothing will play.
    if (onDone) onDone(false);
    co_return;
  }
  Init(onDone, clip, autoPlay);
}

// Clips are compared by name. If the held clip has the same name it stays on the source and the
// new one is dropped; otherwise the source is stopped before the swap.
void MusicManager::Init(std::function<void(bool)> actionOnDone, std::shared_ptr<eng::AudioClip> clip, bool autoPlay) {
  // With autoPlay the callback is handed on to Play and fires once the track is running; without
  // it, success is reported as soon as the clip is in place.
  auto finish = [actionOnDone, autoPlay] {
    if (autoPlay)
      Play(actionOnDone, 0, true, 0.5f, 0.125f, 0);
    else if (actionOnDone)
      actionOnDone(true);
  };
  if (!clip) return;
  auto* src = AudioSourceReal();
  if (!audioClip) {
    audioClip = clip;
    if (src) src->clip = clip;
    finish();
    return;
  }
  if (audioClip->name() == clip->name()) {
    finish();
    return;
  }
  Stop(
      [clip, finish] {
        // The old clip's data is released inside the stop callback, after the source has stopped
        // using it. After changeMusic the source is already stopped, so this second Stop calls
        // back at once and adds no second fade.
        if (audioClip) audioClip->unloadAudioData();
        audioClip = clip;
        if (auto* s = AudioSourceReal()) s->clip = clip;
        finish();
      },
      false, kChangeFade);
}

void MusicManager::Play(std::function<void(bool)> actionOnDone, float time, bool loop, float fadeTime, float lat,
                        float audioSourceRealDelay) {
  auto* src = AudioSourceReal();
  if (!src) return;
  // A stop fade still running from before would silence this start when it ends.
  eng::tween::killTarget(src);
  // Forget the killed fade too, so that settleTweens has no old stop to complete during the new
  // track.
  stopFade_ = {};
  src->volume = 0;
  src->loop = loop;
  src->pitch = 1;
  src->stop();
  src->setTime(time);
  eng::Ref<eng::AudioSource> ref(src);
  auto fadeIn = [ref, fadeTime] {
    // When switched off, the source still plays at volume 0, and the switch can bring it up later
    // through FadeIn.
    if (!ref || !switchedOn()) return;
    eng::tween::to([ref] { return ref ? ref->volume : 0.f; }, [ref](float v) { if (ref) ref->volume = v; },
                   MaxVolume(), fadeTime)
        .setTarget(ref.get());
  };
  if (audioSourceRealDelay <= 0) {
    src->playScheduled(eng::AudioSettings::dspTime() + kScheduleAhead);
    fadeIn();
  } else {
    // The delayed start is targeted at the source, so a later killTarget on that source also
    // cancels a start still pending.
    eng::tween::delayedCall(audioSourceRealDelay, [ref, fadeIn] {
      if (!ref) return;
      ref->play();
      fadeIn();
    }).setTarget(src);
  }
  if (instance_) instance_->startTask(instance_->WaitAudioPlay(std::move(actionOnDone), time, lat));
}

// Waits for real playback, since a scheduled source does not sound at once. First the source must
// report playing, then its position must pass the start time, then lat seconds go by. With the
// defaults of Play the callback comes roughly 0.25 + 0.125 = 0.375 seconds after the call. If the
// source is destroyed while waiting, the task ends without calling back.
eng::Task MusicManager::WaitAudioPlay(std::function<void(bool)> actionOnDone, float time, float lat) {
  eng::Ref<eng::AudioSource> src(AudioSourceReal());
  while (src && !src->isPlaying()) co_await eng::nextFrame();
  while (src && src->time() <= time) co_await eng::nextFrame();
  if (!src) co_return;
  if (lat <= 0) {
    if (actionOnDone) actionOnDone(true);
  } else if (actionOnDone) {
    eng::tween::delayedCall(lat, [actionOnDone] { actionOnDone(true); });
  }
}

// Calls back immediately when there is no source, nothing is playing, the fade time is zero or the
// volume is already 0; otherwise the callback waits for the fade to end.
void MusicManager::Stop(std::function<void()> actionOnDone, bool pitch, float fadeTime) {
  auto* src = AudioSourceReal();
  if (!src) {
    if (actionOnDone) actionOnDone();
    return;
  }
  if (fadeTime == 0 || src->volume == 0) {
    src->stop();
    if (actionOnDone) actionOnDone();
    return;
  }
  if (!src->isPlaying()) {
    if (actionOnDone) actionOnDone();
    return;
  }
  eng::Ref<eng::AudioSource> ref(src);
  auto fade = eng::tween::to([ref] { return ref ? ref->volume : 0.f; }, [ref](float v) { if (ref) ref->volume = v; },
                             0.f, fadeTime)
                  .setTarget(src);
  if (pitch)
    fade.onUpdate([ref] {
      // The pitch takes the volume's own value, so at volume 0.4 the track runs at pitch 0.4.
      if (ref) ref->pitch = ref->volume;
    });
  fade.onComplete([ref, actionOnDone] {
    if (ref) {
      // Pitch and volume are restored and the source stopped before the callback runs, because the
      // callback may start the next track on this same source.
      ref->pitch = 1;
      ref->volume = MaxVolume();
      ref->stop();
    }
    if (actionOnDone) actionOnDone();
  });
  stopFade_ = fade;
}

void MusicManager::settleTweens(eng::AudioSource& src) {
  // The switch changes only the volume: a stop under way still stops, restores the pitch and
  // reports, instead of leaving a slowed track playing for ever.
  if (stopFade_.isActive()) {
    eng::Tween fade = stopFade_;
    // Cleared before completing, because the completion runs the stop's callback, which may set
    // stopFade_ again through a new Stop or Play.
    stopFade_ = {};
    fade.complete(true);
  }
  eng::tween::killTarget(&src);
}

void MusicManager::Pause() {
  if (auto* src = AudioSourceReal()) src->pause();
}

void MusicManager::UnPause() {
  if (auto* src = AudioSourceReal()) src->unPause();
}

void MusicManager::FadeIn(std::function<void()> actionOnDone, float volume, float fadeTime) {
  auto* src = AudioSourceReal();
  if (!src) return;
  // Comes before the switch test, so a stop under way is finished even when the switch is off and
  // no fade-in follows.
  settleTweens(*src);
  if (!switchedOn()) return;
  eng::Ref<eng::AudioSource> ref(src);
  auto t = eng::tween::to([ref] { return ref ? ref->volume : 0.f; }, [ref](float v) { if (ref) ref->volume = v; },
                          volume, fadeTime)
               .setTarget(src);
  if (actionOnDone) t.onComplete(std::move(actionOnDone));
}

void MusicManager::FadeOut(std::function<void()> actionOnDone, float fadeTime) {
  auto* src = AudioSourceReal();
  if (!src) return;
  settleTweens(*src);
  eng::Ref<eng::AudioSource> ref(src);
  auto t = eng::tween::to([ref] { return ref ? ref->volume : 0.f; }, [ref](float v) { if (ref) ref->volume = v; }, 0.f,
                          fadeTime)
               .setTarget(src);
  if (actionOnDone) t.onComplete(std::move(actionOnDone));
}

void MusicManager::SetPitch(float pitch, float timeAnim, std::function<void()> actionOnDone,
                            std::function<void(float)> onUpdate) {
  auto* src = AudioSourceReal();
  if (!src) return;
  if (timeAnim <= 0) {
    src->pitch = pitch;
    return;
  }
  settleTweens(*src);
  eng::Ref<eng::AudioSource> ref(src);
  auto t = eng::tween::to([ref] { return ref ? ref->pitch : 1.f; }, [ref](float v) { if (ref) ref->pitch = v; }, pitch,
                          timeAnim)
               .setTarget(src)
               .setIgnoreTimeScale();
  // The callback receives the source's volume, not its pitch, and is skipped while the music
  // switch is off.
  t.onUpdate([ref, onUpdate] {
    if (ref && onUpdate && switchedOn()) onUpdate(ref->volume);
  });
  if (actionOnDone) t.onComplete(std::move(actionOnDone));
}

void MusicManager::ResetStatics() {
  instance_ = nullptr;
  latency = 0;
  audioClip.reset();
  stopFade_ = {};
}
