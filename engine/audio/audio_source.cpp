/*
 * Forwards a component's playback calls to a voice made on first use, copying the public fields
 * into it before each start. Components join a shared list in awake and leave it in onDestroy, and
 * syncAll walks that list so that field changes also reach voices already playing. Until setMixer
 * has supplied a mixer no voice can be made, and play calls do nothing.
 */
#include "engine/audio/audio_source.hpp"

#include <vector>

namespace eng {

namespace {
Mixer* gMixer = nullptr;
std::vector<AudioSource*>& sources() {
  static std::vector<AudioSource*> list;
  return list;
}
}  // namespace

void AudioSource::syncAll() {
  for (AudioSource* s : sources()) s->sync();
}

void AudioSource::setMixer(Mixer* mixer) { gMixer = mixer; }
Mixer* AudioSource::mixer() { return gMixer; }

double AudioSettings::dspTime() { return gMixer ? gMixer->dspTime() : 0; }

// Without a mixer this returns null and tries again on the next call. Once made, the voice stays
// with the mixer that made it, even after another setMixer.
AudioVoice* AudioSource::voice() const {
  if (!voice_ && gMixer) voice_ = gMixer->createVoice();
  return voice_.get();
}

// The voice reads its settings when it mixes; copy ours over before each use.
void AudioSource::sync() const {
  AudioVoice* v = voice_.get();
  if (!v) return;
  if (v->clip != clip) v->clip = clip;
  v->volume = volume;
  v->pitch = pitch;
  v->loop = loop;
  v->mute = mute;
}

void AudioSource::awake() {
  sources().push_back(this);
  if (playOnAwake && clip) play();
}

void AudioSource::play() {
  if (AudioVoice* v = voice()) {
    sync();
    v->play();
  }
}
void AudioSource::playScheduled(double dspTime) {
  if (AudioVoice* v = voice()) {
    sync();
    v->playScheduled(dspTime);
  }
}
void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  if (AudioVoice* v = voice()) {
    sync();
    v->playOneShot(std::move(oneShot), volumeScale);
  }
}
void AudioSource::stop() {
  if (voice_) voice_->stop();
}
void AudioSource::pause() {
  if (voice_) voice_->pause();
}
void AudioSource::unPause() {
  if (voice_) {
    sync();
    voice_->unPause();
  }
}
bool AudioSource::isPlaying() const { return voice_ && (voice_->isPlaying() || voice_->isScheduled()); }
float AudioSource::time() const { return voice_ ? static_cast<float>(voice_->time()) : 0.f; }
void AudioSource::setTime(float seconds) {
  if (AudioVoice* v = voice()) {
    sync();
    v->setTime(seconds);
  }
}
// Reads voice_ directly, so asking for a spectrum creates no voice; a source that never played
// gives zeros.
void AudioSource::getSpectrumData(std::span<float> out, int channel, FFTWindow window) const {
  if (voice_) {
    voice_->getSpectrumData(out, channel, window);
    return;
  }
  for (float& f : out) f = 0;
}
void AudioSource::onDisable() {
  if (voice_) voice_->stop();
}
void AudioSource::onDestroy() {
  // The list holds raw pointers, so syncAll would follow a dangling one if this entry stayed.
  std::erase(sources(), this);
  voice_.reset();
}

}  // namespace eng
