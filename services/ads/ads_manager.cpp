/*
 * Routes ad requests to the network the scene chose and publishes what becomes of them. start()
 * reads the debug toggle and then runs Init(), which sets up the chosen adapter and, where wanted,
 * the placement-based one. A show goes through dispatchShow() to the adapter's static show with a
 * ready-wait; adapters report back through SetStatus(), which may run on an SDK thread, hence the
 * atomics. The static calls find the scene's component through instance_, so they need an answer
 * of their own for the time before awake() and after onDestroy().
 */
#include "services/ads/ads_manager.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/io/http.hpp"
#include "services/ads/ad_pause.hpp"
#include "services/ads/admob_helper.hpp"
#include "services/ads/inactive_helpers.hpp"
#include "services/ads/uni_ad_helper.hpp"
#include "ui/ui_toast.hpp"

namespace {
void logNull() { eng::log::error("[AdsManager] NULL"); }
}  // namespace

void AdsManager::awake() { instance_ = this; }

void AdsManager::start() {
  if (eng::Toggle* t = debugToggle.get()) {
    // Read before Init(), which hands isDebugMode to the adapters; the listener only reports later
    // changes.
    isDebugMode = t->isOn();
    // The toggle may outlive this component, so the listener holds a Ref and tests it.
    eng::Ref<AdsManager> self(this);
    t->onValueChanged.addListener([self](bool on) {
      if (self) self->OnDebugToggle(on);
    });
  }
  if (initAtStart) Init();
}

void AdsManager::onDestroy() {
  AdsManager* self = this;
  // Clears the pointer only while it still names this object, so a manager that awoke later stays
  // registered. The local copy is needed because a failed exchange overwrites it.
  instance_.compare_exchange_strong(self, nullptr);
}

void AdsManager::OnDebugToggle(bool on) {
  isDebugMode = on;
  if (on) ShowInterstitial([](AdEvent) {}, gameObject().name, "test");
}

std::string AdsManager::CurrentPlacement() {
  // Loads a snapshot that stays alive while SetStatus() swaps in a newer one on another thread;
  // null, before the first status, reads as an empty text.
  auto p = currentPlacement_.load();
  return p ? *p : std::string();
}

void AdsManager::Init() {
  AdsManager* self = instance();
  if (!self) {
    logNull();
    return;
  }
  switch (self->adNetWork) {
    case AdMobile::ADMOD: AdmobHelper::Init(false); break;
    case AdMobile::IRONSOURCE: IronHelper::Init(isDebugMode); break;
    case AdMobile::MAX: MaxHelper::Init(isDebugMode); break;
    case AdMobile::UNITY:
    case AdMobile::TIKTOK: break;
  }
  // Covers UNITY, which the switch leaves alone, and the fall-back; a scene with both conditions
  // still initialises it once.
  if (self->adNetWork == AdMobile::UNITY || self->autoSwitchNetwork) UniAdHelper::Init(isDebugMode);
}

namespace {
template <class Helper>
void showOn(bool rewarded, AdCallback callback, const std::string& placementName, const std::string& itemId,
            float interWait, float rewardWait) {
  // Only the wait of the requested kind is used. AdsBase spends it in steps of 0.25 s: with 1 it
  // pauses at most four times before the show, with 0.25 once.
  if (rewarded) Helper::ShowRewarded(std::move(callback), placementName, itemId, rewardWait);
  else Helper::ShowInterstitial(std::move(callback), placementName, itemId, interWait);
}

// The two shows differ only in the adapter operation and the wait.
void dispatchShow(bool rewarded, AdCallback callback, const std::string& placementName, const std::string& itemId) {
  AdsManager* self = AdsManager::instance();
  if (!self) {
    logNull();
    // Answered on the caller's stack, so a caller must be ready for its callback before this
    // returns.
    if (callback) callback(AdEvent::NotAvailable);
    return;
  }
  // The ready-wait of each network and kind, in seconds.
  switch (self->adNetWork) {
    case AdMobile::ADMOD: return showOn<AdmobHelper>(rewarded, std::move(callback), placementName, itemId, 0.25f, 1);
    case AdMobile::IRONSOURCE: return showOn<IronHelper>(rewarded, std::move(callback), placementName, itemId, 1, 3);
    case AdMobile::MAX: return showOn<MaxHelper>(rewarded, std::move(callback), placementName, itemId, 1, 3);
    case AdMobile::UNITY: return showOn<UniAdHelper>(rewarded, std::move(callback), placementName, itemId, 1, 3);
    case AdMobile::TIKTOK:
      eng::log::error("[TIKTOK] Not Implement");
      return;
  }
  // Reached only by a value outside the named networks, since each case above returns.
  if (callback) callback(AdEvent::NotAvailable);
}
}  // namespace

void AdsManager::ShowInterstitial(AdCallback callback, const std::string& placementName, const std::string& itemId) {
  dispatchShow(false, std::move(callback), placementName, itemId);
}

void AdsManager::ShowVideoReward(AdCallback callback, const std::string& placementName, const std::string& itemId) {
  dispatchShow(true, std::move(callback), placementName, itemId);
}

void AdsManager::SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName, const std::string& itemId) {
  // Without a manager a step is dropped whole: not recorded, logged or broadcast.
  if (!instance()) return;
  currentType_ = adType;
  currentEvent_ = adEvent;
  currentPlacement_ = std::make_shared<const std::string>(placementName);
  eng::log::info(std::string(toString(adType)) + " - " + toString(adEvent) + " - " + placementName + " - " + itemId);
  if (!onStateChanged_.empty()) onStateChanged_(adType, adEvent, placementName, itemId);
}

AdMobile AdsManager::AdNetwork() {
  AdsManager* self = instance();
  return self ? self->adNetWork : AdMobile::ADMOD;
}

bool AdsManager::AutoSwitchNetwork() {
  AdsManager* self = instance();
  return self && self->autoSwitchNetwork;
}

bool AdsManager::IsConnected() { return eng::http::reachability() != eng::http::Reachability::NotReachable; }

void AdsManager::ShowNoticeOnLoading() {
  // A toast that throws is logged here, so a failed notice does not stop the caller from going on.
  try {
    UIToast::ShowLoading("Checking video... please wait!", 3);
  } catch (const std::exception& e) {
    eng::log::exception(std::string("[AdsManager] ShowNoticeOnLoading: ") + e.what());
  }
}

void AdsManager::ShowNoticeOnFail(AdEvent e) {
  try {
    switch (e) {
      case AdEvent::Fail: UIToast::ShowError("Something wrong, please try again...!"); break;
      case AdEvent::NotAvailable: UIToast::ShowError("Video not ready, please try again...!"); break;
      case AdEvent::NotInternet: UIToast::ShowError("Please check your internet connection...!"); break;
      default: break;
    }
  } catch (const std::exception& ex) {
    eng::log::exception(std::string("[AdsManager] ShowNoticeOnFail: ") + ex.what());
  }
}

void AdsManager::ResetStatics() {
  instance_ = nullptr;
  isDebugMode = false;
  runInEditor = false;
  onStateChanged_.clear();
  currentType_ = AdType::Interstitial;
  currentEvent_ = AdEvent::Load;
  currentPlacement_.store(nullptr);
  // Each adapter type has its own set of statics through AdsBase<T>, so a new adapter needs its
  // own line here, or its flags and counters carry over.
  AdPause::ResetStatics();
  AdmobHelper::ResetStatics();
  UniAdHelper::ResetStatics();
  IronHelper::ResetStatics();
  MaxHelper::ResetStatics();
}
