/*
 * Keeps a set of holders, where only the first hold and the last release touch the clock and the
 * music.
 */
#include "services/ads/ad_pause.hpp"

#include "audio/music_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"

void AdPause::Hold(const void* holder) {
  // Must be tested before the insert: a second hold would otherwise save the time scale of 0 set
  // below.
  if (holders_.empty()) {
    savedTimeScale_ = eng::Time::timeScale;
    eng::AudioSource* music = MusicManager::AudioSourceReal();
    musicPaused_ = music && music->isPlaying();
    if (musicPaused_) music->pause();
  }
  holders_.insert(holder);
  eng::Time::timeScale = 0;
}

void AdPause::Release(const void* holder) {
  if (!holders_.erase(holder) || !holders_.empty()) return;
  eng::Time::timeScale = savedTimeScale_;
  if (musicPaused_) {
    if (eng::AudioSource* music = MusicManager::AudioSourceReal()) music->unPause();
    musicPaused_ = false;
  }
}

bool AdPause::KeepTimeScale(float timeScale) {
  if (holders_.empty()) return false;
  // Replaces the saved value, so the last release applies the newest one.
  savedTimeScale_ = timeScale;
  return true;
}

void AdPause::ResetStatics() {
  holders_.clear();
  savedTimeScale_ = 1;
  musicPaused_ = false;
}
