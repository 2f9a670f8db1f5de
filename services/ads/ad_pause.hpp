#pragma once
// The game's pause under ads, shared by every adapter and kind. Each shown ad holds it: the first
// hold saves the time scale and pauses the music if it plays; the last release puts the time scale
// back and resumes the music only if a hold paused it. So ads that overlap (a second request while
// one is on screen, the fall-back network's refusal) never resume the game under an ad, and a
// failed load without a hold of its own changes nothing. Main thread.
#include <set>

class AdPause {
 public:
  static void Hold(const void* holder);
  static void Release(const void* holder);  // a holder that holds nothing changes nothing
  static bool Holds(const void* holder) { return holders_.count(holder) > 0; }
  static bool Paused() { return !holders_.empty(); }
  // While paused, a time scale set by the game is kept for the end of the pause instead.
  static bool KeepTimeScale(float timeScale);
  static void ResetStatics();

 private:
  static inline std::set<const void*> holders_;
  static inline float savedTimeScale_ = 1;
  static inline bool musicPaused_ = false;
};
