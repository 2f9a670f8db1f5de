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
//
// A request whose ad is on screen belongs to that ad until its show ends: an error about a load of
// its kind meanwhile (on the placement network every failed load reaches both kinds this way) is
// reported and retried, but neither answers the request nor resumes the game under the ad.
#include <atomic>
#include <mutex>
#include <string>

#include "data/util/debug_mode.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/dispatch.hpp"
#include "services/ads/ad_pause.hpp"
#include "services/ads/ad_sdk.hpp"
#include "services/ads/ads_manager.hpp"

// Answers a request on the main thread; an empty callback is simply not called.
inline void answerAd(AdCallback callback, AdEvent e) {
  if (!callback) return;
  eng::dispatch::onMain([callback = std::move(callback), e] { callback(e); });
}

// The two kinds every adapter serves; most steps are the same for both.
enum class AdKind { Interstitial, Rewarded };
inline AdType typeOf(AdKind k) { return k == AdKind::Rewarded ? AdType::VideoReward : AdType::Interstitial; }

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
  static std::atomic<bool>& IsReady(AdKind k) { return k == AdKind::Rewarded ? RewardIsReady : InterIsReady; }
  static std::atomic<int>& CountTry(AdKind k) { return k == AdKind::Rewarded ? RewardCountTry : InterCountTry; }

  // ---- scene values ----
  std::string appIdANDROID, interIdANDROID, rewardIdANDROID;
  std::string appIdIPHONE, interIdIPHONE, rewardIdIPHONE;
  // The simulated network stands behind the SDKs on this desktop; its ids are scene values too.
  // Windows and macOS keep "UnSupport" and empty unit ids.
  std::string appIdLINUX, interIdLINUX, rewardIdLINUX;
  int interCountMax = 3;
  int rewardCountMax = 3;

  // The request in progress of one kind; the defaults stand before the first show.
  struct Request {
    std::string placementName = "Default";
    std::string itemId = "Default";
    AdCallback callback;
    bool onScreen = false;  // from the start of its show to the show's end
  };
  Request request(AdKind k) const {
    std::lock_guard l(requestMutex_);
    return k == AdKind::Rewarded ? reward_ : inter_;
  }

  // ---- the show protocol (static, main thread) ----
  static void ShowRewarded(AdCallback callback, const std::string& placementName, const std::string& itemId,
                           float waitAvaibale) {
    Show(AdKind::Rewarded, std::move(callback), placementName, itemId, waitAvaibale);
  }
  static void ShowInterstitial(AdCallback callback, const std::string& placementName, const std::string& itemId,
                               float waitAvaibale) {
    Show(AdKind::Interstitial, std::move(callback), placementName, itemId, waitAvaibale);
  }
  // The immediate shows, run by the ready-wait (and, for the placement adapter, by the fall-back).
  static void ShowRewardedDoNotWait(AdCallback callback, const std::string& placementName, const std::string& itemId) {
    T::ShowNow(AdKind::Rewarded, std::move(callback), placementName, itemId);
  }
  static void ShowInterstitialDoNotWait(AdCallback callback, const std::string& placementName,
                                        const std::string& itemId) {
    T::ShowNow(AdKind::Interstitial, std::move(callback), placementName, itemId);
  }
  // The "instance NULL" line of the show operations; adapters may send it elsewhere.
  static void LogNull(AdKind) { eng::log::error(Tag() + "instance NULL"); }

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

  // ---- start of a show (main thread, just before the SDK is told to show) ----
  // A new request replaces the recorded one of its kind, which then stays unanswered.
  void RewardShow(AdCallback callback, const std::string& placementName, const std::string& itemId) {
    BeginShow(AdKind::Rewarded, std::move(callback), placementName, itemId);
  }
  void InterShow(AdCallback callback, const std::string& placementName, const std::string& itemId) {
    BeginShow(AdKind::Interstitial, std::move(callback), placementName, itemId);
  }
  void BeginShow(AdKind k, AdCallback callback, const std::string& placementName, const std::string& itemId) {
    {
      std::lock_guard l(requestMutex_);
      (k == AdKind::Rewarded ? reward_ : inter_) = Request{placementName, itemId, std::move(callback), true};
    }
    if (k == AdKind::Rewarded) InterCountTry = 0;  // the interstitial's, not the rewarded one's
    AdsManager::SetStatus(typeOf(k), AdEvent::Show, placementName, itemId);
    PauseOnShowAd(k, true);
  }

  // Main thread: the hold of one kind on the game's pause (see AdPause).
  void PauseOnShowAd(AdKind k, bool pause) {
    if (pause) AdPause::Hold(holder(k));
    else AdPause::Release(holder(k));
  }
  bool pausedGame(AdKind k) const { return AdPause::Holds(holder(k)); }

  void awake() override {
    switch (eng::Device::platform()) {
      case eng::Platform::Android: setIds(appIdANDROID, interIdANDROID, rewardIdANDROID); break;
      case eng::Platform::IOS: setIds(appIdIPHONE, interIdIPHONE, rewardIdIPHONE); break;
      // Only an adapter the scene gave simulated ids to takes them; the others stay unsupported.
      case eng::Platform::Linux:
        if (!appIdLINUX.empty()) setIds(appIdLINUX, interIdLINUX, rewardIdLINUX);
        break;
      default: break;
    }
    instance_ = static_cast<T*>(this);
  }
  void onDestroy() override {
    // An ad that outlives its adapter must not leave the game frozen.
    PauseOnShowAd(AdKind::Rewarded, false);
    PauseOnShowAd(AdKind::Interstitial, false);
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
  void Load(AdKind k) {
    if (k == AdKind::Rewarded) RewardLoad();
    else InterLoad();
  }
  // Both networks ask the engine once for the advertising identifier and log the answer.
  static void LogAdvertisingId() {
    adsdk::Sdks::RequestAdvertisingIdentifier([](const std::string& id, bool tracking, const std::string& error) {
      eng::log::info(Tag() + "advertisingId " + id + " " + boolText(tracking) + " " + error);
    });
  }
  // The not-ready end of an immediate show without fall-back: reported and answered NotAvailable,
  // tries back to 0, and a load.
  void NotAvailable(AdKind k, AdCallback callback, const std::string& placementName, const std::string& itemId) {
    AdsManager::SetStatus(typeOf(k), AdEvent::NotAvailable, placementName, itemId);
    answerAd(std::move(callback), AdEvent::NotAvailable);
    CountTry(k) = 0;
    Load(k);
  }
  static const char* ShowName(AdKind k) { return k == AdKind::Rewarded ? "ShowRewarded" : "ShowInterstitial"; }

  // ---- SDK events, on the reporting thread ----
  // A failed load, and a failed show, which the adapters report as one: it ends a show of its kind.
  virtual void RewardOnLoadFailed(const std::string& error, const std::string& objText) {
    RewardFailed(error, objText, false);
  }
  virtual void InterOnLoadFailed(const std::string& objText) { InterFailed(objText, false); }
  // An error about a load that may come while an ad of the kind is on screen (the placement
  // network tells every failed load to both kinds): the same, but the ad on screen keeps its
  // request and the pause until its show ends.
  void RewardOnLoadError(const std::string& error, const std::string& objText) { RewardFailed(error, objText, true); }
  void InterOnLoadError(const std::string& objText) { InterFailed(objText, true); }
  virtual void RewardOnShowFailed(const std::string& error, const std::string& objText) {
    OnShowFailed(AdKind::Rewarded);
  }
  // Followed by the next interstitial's load at once.
  virtual void InterOnShowFailed(const std::string& objText) { OnShowFailed(AdKind::Interstitial); }
  // The reward was earned: the callback is taken now, so nothing that happens before the next
  // frame (a close, a failed reload, a newer request) can change whom the reward reaches.
  virtual void RewardOnShowSuscess(const std::string& objText) {
    AdCallback callback = take(AdKind::Rewarded);
    report(AdKind::Rewarded, AdEvent::Success);
    if (callback) eng::dispatch::enqueue([callback = std::move(callback)] { callback(AdEvent::Success); });
  }
  virtual void InterOnShowSuscess() {
    AdCallback callback = take(AdKind::Interstitial);
    report(AdKind::Interstitial, AdEvent::Success);
    answerAd(std::move(callback), AdEvent::Success);
  }
  virtual void RewardOnClick(const std::string& objText) { report(AdKind::Rewarded, AdEvent::Click); }
  virtual void InterOnClick() { report(AdKind::Interstitial, AdEvent::Click); }
  // Closed. A video closed before its reward and a skipped ad are not answered, and their callback
  // is dropped so no later failure can answer it; an interstitial that played was answered already.
  void RewardOnClose() { OnClose(AdKind::Rewarded); }
  void InterOnClose() { OnClose(AdKind::Interstitial); }
  // The main-thread halves of a close. An adapter that builds a new ad object at a close does so
  // before these, so its load comes before the interstitial's Close.
  virtual void RewardAfterClose() {
    PauseOnShowAd(AdKind::Rewarded, false);
    RewardLoad();
  }
  virtual void InterAfterClose() {
    report(AdKind::Interstitial, AdEvent::Close);
    InterLoad();
    PauseOnShowAd(AdKind::Interstitial, false);
  }

  void report(AdKind k, AdEvent e) {
    Request r = request(k);
    AdsManager::SetStatus(typeOf(k), e, r.placementName, r.itemId);
  }
  AdCallback take(AdKind k) {
    std::lock_guard l(requestMutex_);
    return std::exchange(k == AdKind::Rewarded ? reward_.callback : inter_.callback, nullptr);
  }
  // The show of a kind has ended: its callback, if still recorded, is taken out.
  AdCallback endShow(AdKind k) {
    std::lock_guard l(requestMutex_);
    Request& r = k == AdKind::Rewarded ? reward_ : inter_;
    r.onScreen = false;
    return std::exchange(r.callback, nullptr);
  }
  bool onScreen(AdKind k) const {
    std::lock_guard l(requestMutex_);
    return (k == AdKind::Rewarded ? reward_ : inter_).onScreen;
  }
  static std::string textOr(const std::string& text) { return text.empty() ? "unknown" : text; }

 private:
  static void Show(AdKind k, AdCallback callback, const std::string& placementName, const std::string& itemId,
                   float waitAvaibale) {
    if (AdsManager::runInEditor) {
      if (callback) callback(AdEvent::Success);
      return;
    }
    T* self = instance();
    if (!self) {
      T::LogNull(k);
      return;
    }
    AdsBase* base = self;
    base->startTask(WaitToShow(k, std::move(callback), placementName, itemId, waitAvaibale));
  }
  // The ready-wait: checks the kind's flag every 0.25 s of game time, then shows whether it came up
  // or not. Game time stands still while the time scale is 0.
  static eng::Task WaitToShow(AdKind k, AdCallback callback, std::string placementName, std::string itemId,
                              float waitAvaibale) {
    float remaining = waitAvaibale;
    while (!IsReady(k) && remaining > 0) {
      remaining -= 0.25f;
      co_await eng::waitSeconds(0.25f);
    }
    T::ShowNow(k, std::move(callback), placementName, itemId);
  }
  // The retry after a failed load: 3 s of game time, then the kind's load.
  static eng::Task ReloadLater(AdsBase* self, AdKind k) {
    co_await eng::waitSeconds(3);
    self->Load(k);
  }

  void RewardFailed(const std::string& error, const std::string& objText, bool sparesShown) {
    OnLoadFailed(AdKind::Rewarded, sparesShown, [&] {
      return "RewardOnLoadFailed " + error + " rewardIsReady: " + boolText(RewardIsReady) + " " + textOr(objText) +
             " re-trying in 3 seconds count ";
    });
  }
  void InterFailed(const std::string& objText, bool sparesShown) {
    OnLoadFailed(AdKind::Interstitial, sparesShown,
                 [&] { return "InterOnLoadFailed " + textOr(objText) + " re-trying in 3 seconds "; });
  }

  // A failed load: reported, not ready, resumed, answered Fail; retried after 3 s while tries
  // remain, with the line `retryLine` gives (the count shown is the one before this retry). With
  // `sparesShown`, an ad of the kind on screen is neither resumed nor answered.
  template <class Line>
  void OnLoadFailed(AdKind k, bool sparesShown, Line retryLine) {
    report(k, AdEvent::Fail);
    IsReady(k) = false;
    bool spared = sparesShown && onScreen(k);
    AdCallback callback = spared ? nullptr : endShow(k);
    int max = k == AdKind::Rewarded ? rewardCountMax : interCountMax;
    std::atomic<int>& tries = CountTry(k);
    bool retry = tries < max;
    if (retry) {
      eng::log::error(Tag() + retryLine() + std::to_string(tries.load()) + "/" + std::to_string(max));
      ++tries;
    }
    eng::Ref<AdsBase> self(this);
    eng::dispatch::onMain([self, callback = std::move(callback), retry, k, spared] {
      if (AdsBase* s = self.get(); s && !spared) s->PauseOnShowAd(k, false);
      if (callback) callback(AdEvent::Fail);
      if (AdsBase* s = self.get(); s && retry) s->startTask(ReloadLater(s, k));
    });
  }
  void OnShowFailed(AdKind k) {
    report(k, AdEvent::Fail);
    IsReady(k) = false;
    AdCallback callback = endShow(k);
    eng::Ref<AdsBase> self(this);
    eng::dispatch::onMain([self, callback = std::move(callback), k] {
      if (AdsBase* s = self.get()) s->PauseOnShowAd(k, false);
      if (callback) callback(AdEvent::Fail);
      if (AdsBase* s = self.get(); s && k == AdKind::Interstitial) s->InterLoad();
    });
  }
  void OnClose(AdKind k) {
    endShow(k);
    eng::Ref<AdsBase> self(this);
    eng::dispatch::onMain([self, k] {
      AdsBase* s = self.get();
      if (!s) return;
      if (k == AdKind::Rewarded) s->RewardAfterClose();
      else s->InterAfterClose();
    });
  }

  const void* holder(AdKind k) const { return k == AdKind::Rewarded ? static_cast<const void*>(&reward_) : &inter_; }

  void setIds(const std::string& app, const std::string& inter, const std::string& reward) {
    AppKeyId = app;
    InterUnitId = inter;
    RewardUnitId = reward;
  }

  static inline std::atomic<T*> instance_{nullptr};
  mutable std::mutex requestMutex_;
  Request reward_;
  Request inter_;
};
