/*
 * Adapts the ad-object network to the shared ad flow, with one rewarded and one interstitial
 * object at a time. `Init` starts the SDK, then builds both objects; each gets its handlers, is
 * stored and is asked to load. A show uses the object only if the SDK says it is loaded, and
 * otherwise turns to the placement network or answers that no ad is available. After a close the
 * object is replaced by a new one. SDK events may come on any thread, so the two pointers are read
 * and swapped under `adsMutex_`.
 */
#include "services/ads/admob_helper.hpp"

#include <stdexcept>

#include "engine/io/http.hpp"
#include "services/ads/uni_ad_helper.hpp"

namespace {
// Throws when no SDK is registered; `Init`, `RewardInit` and `InterInit` call it inside their try
// blocks, so this ends as a log entry.
adsdk::MobileAds& sdk() {
  if (!adsdk::Sdks::mobileAds) throw std::runtime_error("no ad-network SDK in this run");
  return *adsdk::Sdks::mobileAds;
}
// The SDK's rule: carrier data or a local area network.
bool online() {
  auto r = eng::http::reachability();
  return r == eng::http::Reachability::ReachableViaCarrierDataNetwork ||
         r == eng::http::Reachability::ReachableViaLocalAreaNetwork;
}
std::string describe(const std::string& kind, const std::string& unitId) { return kind + "(" + unitId + ")"; }
const char* loadName(AdKind k) { return k == AdKind::Rewarded ? "RewardLoad: " : "InterLoad: "; }
const char* readyName(AdKind k) { return k == AdKind::Rewarded ? "RewardOnReady " : "InterOnReady "; }
}  // namespace

void AdmobHelper::LogNull(AdKind k) {
  if (k == AdKind::Rewarded) DebugMode::LogError(Tag() + "instance NULL");
  else eng::log::error(Tag() + "instance NULL");
}

std::shared_ptr<adsdk::RewardedAd> AdmobHelper::rewardedAd() const {
  std::lock_guard l(adsMutex_);
  return rewardedAd_;
}

std::shared_ptr<adsdk::InterstitialAd> AdmobHelper::interstitial() const {
  std::lock_guard l(adsMutex_);
  return interstitial_;
}

// Returns a shared pointer copied under the lock, so the caller's ad stays alive even if `replace`
// swaps it out right after.
std::shared_ptr<adsdk::AdObject> AdmobHelper::adOf(AdKind k) const {
  std::lock_guard l(adsMutex_);
  if (k == AdKind::Rewarded) return rewardedAd_;
  return interstitial_;
}

// The caller must pass an ad of the kind `k` names, because the static casts do not check it.
void AdmobHelper::replace(AdKind k, std::shared_ptr<adsdk::AdObject> ad) {
  std::shared_ptr<adsdk::AdObject> old;
  {
    std::lock_guard l(adsMutex_);
    if (k == AdKind::Rewarded) old = std::exchange(rewardedAd_, std::static_pointer_cast<adsdk::RewardedAd>(ad));
    else old = std::exchange(interstitial_, std::static_pointer_cast<adsdk::InterstitialAd>(ad));
  }
  // Done after the lock is released: `clearHandlers` may have to wait for a handler that is still
  // running, and `OnReady` takes the same mutex through `adOf`.
  if (old) old->clearHandlers();
}

void AdmobHelper::Init(bool) {
  TAG = "[ADMOB] ";
  AdmobHelper* self = instance();
  if (!self) {
    eng::log::error(Tag() + "instance NULL");
    return;
  }
  try {
    LogAdvertisingId();
    sdk().SetiOSAppPauseOnBackground(true);
    sdk().Initialize(AppKeyId);
    eng::log::info(Tag() + "Init: " + AppKeyId + " - UserId: " + eng::Device::deviceUniqueIdentifier());
    // Each of these catches its own exceptions, so a failed rewarded setup does not keep the
    // interstitial from being built.
    self->RewardInit();
    self->InterInit();
  } catch (const std::exception& e) {
    eng::log::exception(Tag() + "Init: " + e.what());
  }
}

void AdmobHelper::RewardInit() {
  try {
    auto ad = sdk().CreateRewardedAd(RewardUnitId);
    std::string text = describe("RewardedAd", RewardUnitId);
    ad->OnAdLoaded = [this] { RewardOnReady(); };
    ad->OnAdFailedToLoad = [this, text](const std::string& m) { RewardOnLoadFailed(m, text); };
    // A failed show is handled as a failed load, with its retry.
    ad->OnAdFailedToShow = [this, text](const std::string& m) { RewardOnLoadFailed(m, text); };
    ad->OnUserEarnedReward = [this](const std::string& type) { RewardOnShowSuscess(type); };
    ad->OnAdClosed = [this] { RewardOnClose(); };
    // Stored only once its handlers are set, and before the load, because `LoadKind` finds the ad
    // through `adOf`.
    replace(AdKind::Rewarded, ad);
    eng::log::info(Tag() + "RewardInit: " + RewardUnitId);
    RewardLoad();
  } catch (const std::exception& e) {
    eng::log::exception(Tag() + "RewardInit: " + e.what());
  }
}

void AdmobHelper::InterInit() {
  try {
    auto ad = sdk().CreateInterstitialAd(InterUnitId);
    std::string text = describe("InterstitialAd", InterUnitId);
    ad->OnAdLoaded = [this] { InterOnReady(); };
    ad->OnAdFailedToLoad = [this, text](const std::string&) { InterOnLoadFailed(text); };
    // Answered as soon as it opens, while it is still on screen.
    ad->OnAdOpening = [this] { InterOnShowSuscess(); };
    ad->OnAdLeavingApplication = [this] { InterOnClick(); };
    ad->OnAdClosed = [this] { InterOnClose(); };
    replace(AdKind::Interstitial, ad);
    eng::log::info(Tag() + "InterInit: " + InterUnitId);
    InterLoad();
  } catch (const std::exception& e) {
    eng::log::exception(Tag() + "InterInit: " + e.what());
  }
}

void AdmobHelper::LoadKind(AdKind k) {
  // Offline, the call reports the state and leaves the ready flag and the ad as they were.
  if (!online()) {
    AdsManager::SetStatus(typeOf(k), AdEvent::NotInternet, "", "");
    return;
  }
  // Reported even when the ad is already loaded and no new request goes out.
  AdsManager::SetStatus(typeOf(k), AdEvent::Load, "", "");
  auto ad = adOf(k);
  IsReady(k) = ad && ad->IsLoaded();
  if (IsReady(k)) {
    eng::log::info(Tag() + loadName(k) + "True" + " -> Wait for Show");
  } else {
    eng::log::info(Tag() + loadName(k) + "False" + " -> Loadad");
    if (ad) ad->LoadAd(adsdk::AdRequest{});
  }
}

void AdmobHelper::OnReady(AdKind k) {
  auto ad = adOf(k);
  // The flag is taken from the stored object, not from the event itself, so it stays false if that
  // object is not loaded.
  IsReady(k) = ad && ad->IsLoaded();
  CountTry(k) = 0;
  eng::log::info(Tag() + readyName(k) + boolText(IsReady(k)));
}

// A close asks for the next ad twice: the new object's own load, then the base's close (for the
// interstitial: Close, the second load, the resume).
void AdmobHelper::RewardAfterClose() {
  RewardInit();
  AdsBase::RewardAfterClose();
}

void AdmobHelper::InterAfterClose() {
  InterInit();
  AdsBase::InterAfterClose();
}

// Each path moves the callback on once and returns: to `answerAd` without an instance, to
// `BeginShow` for a loaded ad, to the placement adapter on a switch, or to `NotAvailable`.
void AdmobHelper::ShowNow(AdKind k, AdCallback callback, const std::string& placementName, const std::string& itemId) {
  AdmobHelper* self = instance();
  if (!self) {
    DebugMode::LogError(Tag() + "instance NULL");
    answerAd(std::move(callback), AdEvent::Fail);
    return;
  }
  auto ad = self->adOf(k);
  IsReady(k) = ad && ad->IsLoaded();
  if (IsReady(k)) {
    eng::log::info(Tag() + ShowName(k) + " -> Ready");
    // Comes before `Show`, since the SDK may send its events at once and the callback must already
    // be handed over by then.
    self->BeginShow(k, std::move(callback), placementName, itemId);
    ad->Show();
    return;
  }
  bool autoSwitch = AdsManager::AutoSwitchNetwork();
  eng::log::error(Tag() + ShowName(k) + " -> Not Ready -> AutoSwitch " + boolText(autoSwitch));
  if (autoSwitch && UniAdHelper::IsReady(k)) {
    // The placement adapter checks its SDK again and shows or answers NotAvailable.
    UniAdHelper::ShowNow(k, std::move(callback), placementName, itemId);
    return;
  }
  self->NotAvailable(k, std::move(callback), placementName, itemId);
}

void AdmobHelper::onDestroy() {
  // No SDK event may reach this adapter once it is gone.
  if (auto ad = adOf(AdKind::Rewarded)) ad->clearHandlers();
  if (auto ad = adOf(AdKind::Interstitial)) ad->clearHandlers();
  // The base teardown runs last, when the handlers that captured `this` have been cleared.
  AdsBase::onDestroy();
}
