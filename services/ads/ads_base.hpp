#pragma once
// The base of every ad-network adapter. Each adapter type T derives from AdsBase<T> and so gets
// class-wide state of its own (tag, ids, ready flags, retry counters, the instance), and the work
// that is the same on every network: the bookkeeping of a show request, the status of each step,
// the pause while an ad is on screen, the retries after a failed load and the hand-over of the
// reward to the main thread. The show protocol is fixed here too: a ready-wait task in game time,
// then the adapter's immediate show.
//
// Threads: SDK events may arrive on any thread. Status, ready flags and counters change on the
// reporting thread (the flags and counters are atomic); the game's pause, reloads and every answer
// go to the main thread, at once when already there, else through the dispatch queue. A callback
// is taken out of its record before it is answered, so it is answered at most once.
#include <atomic>
#include <mutex>
#include <string>

#include "audio/music_manager.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/dispatch.hpp"
#include "services/ads/ads_manager.hpp"

// Answers a request on the main thread; an empty callback is simply not called.
inline void answerAd(AdCallback callback, AdEvent e) {
  if (!callback) return;
  eng::dispatch::onMain([callback = std::move(callback), e] { callback(e); });
}

template <class T>
class AdsBase : public eng::Component {
 public:
  // ---- class-wide, one set per adapter type ----
  static inline std::atomic<const char*> TAG{"[ADS] "};
  static inline std::string AppKeyId = "UnSupport";
  static inline std::string InterUnitId;
  static inline std::string RewardUnitId;
  static inline std::atomic<int> InterCountTry{0};
  static inline std::atomic<bool> InterIsReady{false};
  static inline std::atomic<int> RewardCountTry{0};
  static inline std::atomic<bool> RewardIsReady{false};
  static T* instance() { return instance_.load(); }
  static std::string Tag() { return TAG.load(); }

  // ---- scene values ----
  std::string appIdANDROID, interIdANDROID, rewardIdANDROID;
  std::string appIdIPHONE, interIdIPHONE, rewardIdIPHONE;
  // The simulated network stands behind the SDKs on this desktop; its ids are scene values too.
  std::string appIdLINUX, interIdLINUX, rewardIdLINUX;
  int interCountMax = 3;
  int rewardCountMax = 3;

  // The request in progress of one kind; the defaults stand before the first show.
  struct Request {
    std::string placementName = "Default";
    std::string itemId = "Default";
    AdCallback callback;
  };
  Request rewardRequest() const { std::lock_guard l(requestMutex_); return reward_; }
  Request interRequest() const { std::lock_guard l(requestMutex_); return inter_; }

  // ---- the show protocol (static, main thread) ----
  static void ShowRewarded(AdCallback callback, const std::string& placementName, const std::string& itemId,
                           float waitAvaibale) {
    if (AdsManager::runInEditor) {
      if (callback) callback(AdEvent::Success);
      return;
    }
    T* self = instance();
    if (!self) {
      T::LogNull(true);
      return;
    }
    self->startTask(self->WaitToShowRewarded(std::move(callback), placementName, itemId, waitAvaibale));
  }
  static void ShowInterstitial(AdCallback callback, const std::string& placementName, const std::string& itemId,
                               float waitAvaibale) {
    if (AdsManager::runInEditor) {
      if (callback) callback(AdEvent::Success);
      return;
    }
    T* self = instance();
    if (!self) {
      T::LogNull(false);
      return;
    }
    self->startTask(self->WaitToShowInterstitial(std::move(callback), placementName, itemId, waitAvaibale));
  }
  // The "instance NULL" line of the show operations; adapters may send it elsewhere.
  static void LogNull(bool rewarded) { eng::log::error(Tag() + "instance NULL"); }

  static void ResetStatics() {
    TAG = "[ADS] ";
    AppKeyId = "UnSupport";
    InterUnitId.clear();
    RewardUnitId.clear();
    InterCountTry = 0;
    InterIsReady = false;
    RewardCountTry = 0;
    RewardIsReady = false;
    instance_ = nullptr;
  }

  // True while this adapter holds the game paused under an ad.
  bool pausedGame() const { return paused_; }

  // ---- start of a show (main thread, just before the SDK is told to show) ----
  void RewardShow(AdCallback callback, const std::string& placementName, const std::string& itemId) {
    {
      std::lock_guard l(requestMutex_);
      reward_ = Request{placementName, itemId, std::move(callback)};
    }
    InterCountTry = 0;
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Show, placementName, itemId);
    PauseOnShowAd(true);
  }
  void InterShow(AdCallback callback, const std::string& placementName, const std::string& itemId) {
    {
      std::lock_guard l(requestMutex_);
      inter_ = Request{placementName, itemId, std::move(callback)};
    }
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Show, placementName, itemId);
    PauseOnShowAd(true);
  }

  void awake() override {
    switch (eng::Device::platform()) {
      case eng::Platform::Android: setIds(appIdANDROID, interIdANDROID, rewardIdANDROID); break;
      case eng::Platform::IOS: setIds(appIdIPHONE, interIdIPHONE, rewardIdIPHONE); break;
      case eng::Platform::Linux: setIds(appIdLINUX, interIdLINUX, rewardIdLINUX); break;
      default: break;
    }
    instance_ = static_cast<T*>(this);
  }
  void onDestroy() override {
    // An ad that outlives its adapter must not leave the game frozen.
    PauseOnShowAd(false);
    T* self = static_cast<T*>(this);
    instance_.compare_exchange_strong(self, nullptr);
  }

 protected:
  // ---- the adapter's own part ----
  virtual void RewardInit() = 0;
  virtual void RewardLoad() = 0;
  virtual void RewardOnReady() = 0;
  virtual void InterInit() = 0;
  virtual void InterLoad() = 0;
  virtual void InterOnReady() = 0;

  // ---- SDK events, on the reporting thread ----
  virtual void RewardOnLoadFailed(const std::string& error, const std::string& objText) {
    Request r = rewardRequest();
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Fail, r.placementName, r.itemId);
    RewardIsReady = false;
    AdCallback callback = takeReward();
    bool retry = RewardCountTry < rewardCountMax;
    if (retry) {
      eng::log::error(Tag() + "RewardOnLoadFailed " + error + " rewardIsReady: " + boolText(RewardIsReady) + " " +
                      textOr(objText) + " re-trying in 3 seconds count " + std::to_string(RewardCountTry.load()) + "/" +
                      std::to_string(rewardCountMax));
      ++RewardCountTry;
    }
    eng::Ref<AdsBase> self(this);
    eng::dispatch::onMain([self, callback = std::move(callback), retry] {
      if (AdsBase* s = self.get()) s->PauseOnShowAd(false);
      if (callback) callback(AdEvent::Fail);
      if (AdsBase* s = self.get(); s && retry) s->startTask(ReloadLater(s, true));
    });
  }
  virtual void RewardOnShowFailed(const std::string& error, const std::string& objText) {
    Request r = rewardRequest();
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Fail, r.placementName, r.itemId);
    RewardIsReady = false;
    AdCallback callback = takeReward();
    eng::Ref<AdsBase> self(this);
    eng::dispatch::onMain([self, callback = std::move(callback)] {
      if (AdsBase* s = self.get()) s->PauseOnShowAd(false);
      if (callback) callback(AdEvent::Fail);
    });
  }
  // The reward was earned: the callback is taken now, so nothing that happens before the next
  // frame (a close, a failed reload, a newer request) can change whom the reward reaches.
  virtual void RewardOnShowSuscess(const std::string& objText) {
    AdCallback callback = takeReward();
    Request r = rewardRequest();
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Success, r.placementName, r.itemId);
    if (callback) eng::dispatch::enqueue([callback = std::move(callback)] { callback(AdEvent::Success); });
  }
  virtual void RewardOnClick(const std::string& objText) {
    Request r = rewardRequest();
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Click, r.placementName, r.itemId);
  }
  // Closed: a video closed before its reward is not answered, and its callback is dropped so no
  // later failure can answer it.
  void RewardOnClose() {
    takeReward();
    eng::Ref<AdsBase> self(this);
    eng::dispatch::onMain([self] {
      if (AdsBase* s = self.get()) s->RewardAfterClose();
    });
  }
  // The main-thread half of a close.
  virtual void RewardAfterClose() {
    PauseOnShowAd(false);
    RewardLoad();
  }

  virtual void InterOnLoadFailed(const std::string& objText) {
    Request r = interRequest();
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Fail, r.placementName, r.itemId);
    InterIsReady = false;
    AdCallback callback = takeInter();
    bool retry = InterCountTry < interCountMax;
    if (retry) {
      eng::log::error(Tag() + "InterOnLoadFailed " + textOr(objText) + " re-trying in 3 seconds " +
                      std::to_string(InterCountTry.load()) + "/" + std::to_string(interCountMax));
      ++InterCountTry;
    }
    eng::Ref<AdsBase> self(this);
    eng::dispatch::onMain([self, callback = std::move(callback), retry] {
      if (AdsBase* s = self.get()) s->PauseOnShowAd(false);
      if (callback) callback(AdEvent::Fail);
      if (AdsBase* s = self.get(); s && retry) s->startTask(ReloadLater(s, false));
    });
  }
  virtual void InterOnShowFailed(const std::string& objText) {
    Request r = interRequest();
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Fail, r.placementName, r.itemId);
    InterIsReady = false;
    AdCallback callback = takeInter();
    eng::Ref<AdsBase> self(this);
    eng::dispatch::onMain([self, callback = std::move(callback)] {
      if (AdsBase* s = self.get()) s->PauseOnShowAd(false);
      if (callback) callback(AdEvent::Fail);
      if (AdsBase* s = self.get()) s->InterLoad();
    });
  }
  virtual void InterOnShowSuscess() {
    Request r = interRequest();
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Success, r.placementName, r.itemId);
    answerAd(takeInter(), AdEvent::Success);
  }
  virtual void InterOnClick() {
    Request r = interRequest();
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Click, r.placementName, r.itemId);
  }
  // Closed: answered already when it opened or finished; a skipped one is dropped unanswered.
  void InterOnClose() {
    Request r = interRequest();
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Close, r.placementName, r.itemId);
    takeInter();
    eng::Ref<AdsBase> self(this);
    eng::dispatch::onMain([self] {
      if (AdsBase* s = self.get()) s->InterAfterClose();
    });
  }
  virtual void InterAfterClose() {
    InterLoad();
    PauseOnShowAd(false);
  }

 public:
  // Main thread. The end of an ad puts back the time scale of its start and resumes the music only
  // when this adapter paused it; with nothing paused here, resuming changes nothing, so a failed
  // load during the game's own pause or a slow motion leaves both alone.
  void PauseOnShowAd(bool pause) {
    eng::AudioSource* music = MusicManager::AudioSourceReal();
    if (pause) {
      if (!paused_) {
        savedTimeScale_ = eng::Time::timeScale;
        paused_ = true;
      }
      eng::Time::timeScale = 0;
      if (music && music->isPlaying() && !musicPaused_) {
        music->pause();
        musicPaused_ = true;
      }
      return;
    }
    if (paused_) {
      eng::Time::timeScale = savedTimeScale_;
      paused_ = false;
    }
    if (musicPaused_) {
      if (music) music->unPause();
      musicPaused_ = false;
    }
  }

 protected:
  AdCallback takeReward() {
    std::lock_guard l(requestMutex_);
    return std::exchange(reward_.callback, nullptr);
  }
  AdCallback takeInter() {
    std::lock_guard l(requestMutex_);
    return std::exchange(inter_.callback, nullptr);
  }
  static std::string textOr(const std::string& text) { return text.empty() ? "unknown" : text; }

 private:
  void setIds(const std::string& app, const std::string& inter, const std::string& reward) {
    AppKeyId = app;
    InterUnitId = inter;
    RewardUnitId = reward;
  }

  eng::Task WaitToShowRewarded(AdCallback callback, std::string placementName, std::string itemId, float waitAvaibale) {
    float remaining = waitAvaibale;
    while (!RewardIsReady && remaining > 0) {
      remaining -= 0.25f;
      co_await eng::waitSeconds(0.25f);
    }
    T::ShowRewardedDoNotWait(std::move(callback), placementName, itemId);
  }
  eng::Task WaitToShowInterstitial(AdCallback callback, std::string placementName, std::string itemId,
                                   float waitAvaibale) {
    float remaining = waitAvaibale;
    while (!InterIsReady && remaining > 0) {
      remaining -= 0.25f;
      co_await eng::waitSeconds(0.25f);
    }
    T::ShowInterstitialDoNotWait(std::move(callback), placementName, itemId);
  }
  // The retry after a failed load: 3 s of game time, then the kind's load.
  static eng::Task ReloadLater(AdsBase* self, bool rewarded) {
    co_await eng::waitSeconds(3);
    if (rewarded) self->RewardLoad();
    else self->InterLoad();
  }

  static inline std::atomic<T*> instance_{nullptr};
  mutable std::mutex requestMutex_;
  Request reward_;
  Request inter_;
  bool paused_ = false;
  bool musicPaused_ = false;
  float savedTimeScale_ = 1;
};
