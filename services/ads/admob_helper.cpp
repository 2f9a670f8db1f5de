#include "services/ads/admob_helper.hpp"

#include <stdexcept>

#include "engine/io/http.hpp"
#include "services/ads/uni_ad_helper.hpp"

namespace {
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
}  // namespace

void AdmobHelper::LogNull(bool rewarded) {
  if (rewarded) DebugMode::LogError(Tag() + "instance NULL");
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

void AdmobHelper::Init(bool) {
  TAG = "[ADMOB] ";
  AdmobHelper* self = instance();
  if (!self) {
    eng::log::error(Tag() + "instance NULL");
    return;
  }
  try {
    adsdk::Sdks::RequestAdvertisingIdentifier([](const std::string& id, bool tracking, const std::string& error) {
      eng::log::info(Tag() + "advertisingId " + id + " " + boolText(tracking) + " " + error);
    });
    sdk().SetiOSAppPauseOnBackground(true);
    sdk().Initialize(AppKeyId);
    eng::log::info(Tag() + "Init: " + AppKeyId + " - UserId: " + eng::Device::deviceUniqueIdentifier());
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
    std::shared_ptr<adsdk::RewardedAd> old;
    {
      std::lock_guard l(adsMutex_);
      old = std::exchange(rewardedAd_, ad);
    }
    if (old) old->clearHandlers();
    eng::log::info(Tag() + "RewardInit: " + RewardUnitId);
    RewardLoad();
  } catch (const std::exception& e) {
    eng::log::exception(Tag() + "RewardInit: " + e.what());
  }
}

void AdmobHelper::RewardLoad() {
  if (!online()) {
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::NotInternet, "", "");
    return;
  }
  AdsManager::SetStatus(AdType::VideoReward, AdEvent::Load, "", "");
  auto ad = rewardedAd();
  RewardIsReady = ad && ad->IsLoaded();
  if (RewardIsReady) {
    eng::log::info(Tag() + "RewardLoad: " + "True" + " -> Wait for Show");
  } else {
    eng::log::info(Tag() + "RewardLoad: " + "False" + " -> Loadad");
    if (ad) ad->LoadAd(adsdk::AdRequest{});
  }
}

void AdmobHelper::RewardOnReady() {
  auto ad = rewardedAd();
  RewardIsReady = ad && ad->IsLoaded();
  RewardCountTry = 0;
  eng::log::info(Tag() + "RewardOnReady " + boolText(RewardIsReady));
}

void AdmobHelper::RewardAfterClose() {
  RewardInit();
  AdsBase::RewardAfterClose();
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
    std::shared_ptr<adsdk::InterstitialAd> old;
    {
      std::lock_guard l(adsMutex_);
      old = std::exchange(interstitial_, ad);
    }
    if (old) old->clearHandlers();
    eng::log::info(Tag() + "InterInit: " + InterUnitId);
    InterLoad();
  } catch (const std::exception& e) {
    eng::log::exception(Tag() + "InterInit: " + e.what());
  }
}

void AdmobHelper::InterLoad() {
  if (!online()) {
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::NotInternet, "", "");
    return;
  }
  AdsManager::SetStatus(AdType::Interstitial, AdEvent::Load, "", "");
  auto ad = interstitial();
  InterIsReady = ad && ad->IsLoaded();
  if (InterIsReady) {
    eng::log::info(Tag() + "InterLoad: " + "True" + " -> Wait for Show");
  } else {
    eng::log::info(Tag() + "InterLoad: " + "False" + " -> Loadad");
    if (ad) ad->LoadAd(adsdk::AdRequest{});
  }
}

void AdmobHelper::InterOnReady() {
  auto ad = interstitial();
  InterIsReady = ad && ad->IsLoaded();
  InterCountTry = 0;
  eng::log::info(Tag() + "InterOnReady " + boolText(InterIsReady));
}

void AdmobHelper::InterAfterClose() {
  InterInit();
  AdsBase::InterAfterClose();
}

void AdmobHelper::ShowRewardedDoNotWait(AdCallback callback, const std::string& placementName,
                                        const std::string& itemId) {
  AdmobHelper* self = instance();
  if (!self) {
    DebugMode::LogError(Tag() + "instance NULL");
    answerAd(std::move(callback), AdEvent::Fail);
    return;
  }
  auto ad = self->rewardedAd();
  RewardIsReady = ad && ad->IsLoaded();
  if (RewardIsReady) {
    eng::log::info(Tag() + "ShowRewarded -> Ready");
    self->RewardShow(std::move(callback), placementName, itemId);
    ad->Show();
    return;
  }
  bool autoSwitch = AdsManager::AutoSwitchNetwork();
  eng::log::error(Tag() + "ShowRewarded -> Not Ready -> AutoSwitch " + boolText(autoSwitch));
  if (autoSwitch && UniAdHelper::RewardIsReady) {
    UniAdHelper::ShowRewardedDoNotWait(std::move(callback), placementName, itemId);
    return;
  }
  AdsManager::SetStatus(AdType::VideoReward, AdEvent::NotAvailable, placementName, itemId);
  answerAd(std::move(callback), AdEvent::NotAvailable);
  RewardCountTry = 0;
  self->RewardLoad();
}

void AdmobHelper::ShowInterstitialDoNotWait(AdCallback callback, const std::string& placementName,
                                            const std::string& itemId) {
  AdmobHelper* self = instance();
  if (!self) {
    DebugMode::LogError(Tag() + "instance NULL");
    answerAd(std::move(callback), AdEvent::Fail);
    return;
  }
  auto ad = self->interstitial();
  InterIsReady = ad && ad->IsLoaded();
  if (InterIsReady) {
    eng::log::info(Tag() + "ShowInterstitial -> Ready");
    self->InterShow(std::move(callback), placementName, itemId);
    ad->Show();
    return;
  }
  bool autoSwitch = AdsManager::AutoSwitchNetwork();
  eng::log::error(Tag() + "ShowInterstitial -> Not Ready -> AutoSwitch " + boolText(autoSwitch));
  if (autoSwitch && UniAdHelper::InterIsReady) {
    UniAdHelper::ShowInterstitialDoNotWait(std::move(callback), placementName, itemId);
    return;
  }
  AdsManager::SetStatus(AdType::Interstitial, AdEvent::NotAvailable, placementName, itemId);
  answerAd(std::move(callback), AdEvent::NotAvailable);
  InterCountTry = 0;
  self->InterLoad();
}

void AdmobHelper::onDestroy() {
  // No SDK event may reach this adapter once it is gone.
  if (auto ad = rewardedAd()) ad->clearHandlers();
  if (auto ad = interstitial()) ad->clearHandlers();
  AdsBase::onDestroy();
}
