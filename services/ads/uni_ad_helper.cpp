#include "services/ads/uni_ad_helper.hpp"

#include <stdexcept>

#include "engine/core/scene.hpp"

// ---- the listener objects ----

UniAdObj& UniAdObj::Init(const std::string& placement, eng::Transform& parent) {
  auto& go = parent.scene().create(placement, &parent);
  auto& obj = go.addComponent<UniAdObj>();
  obj.placementId = placement;
  adsdk::PlacementAds* sdk = adsdk::Sdks::placementAds;
  if (!sdk) throw std::runtime_error("no placement SDK in this run");
  sdk->AddListener(&obj);
  return obj;
}

// The SDK is asked afresh each time: it may be gone before its listeners.
bool UniAdObj::IsReady() const {
  adsdk::PlacementAds* sdk = adsdk::Sdks::placementAds;
  return sdk && sdk->IsReady(placementId);
}

void UniAdObj::Load(const std::string& placement) {
  if (!placement.empty()) placementId = placement;
  if (adsdk::PlacementAds* sdk = adsdk::Sdks::placementAds) sdk->Load(placementId);
}

void UniAdObj::Show(const std::string& placement) {
  if (!placement.empty()) placementId = placement;
  if (adsdk::PlacementAds* sdk = adsdk::Sdks::placementAds) sdk->Show(placementId);
}

void UniAdObj::OnUnityAdsReady(const std::string& placement) {
  if (placement != placementId) return;
  eng::log::warning("OnUnityAdsReady " + placement);
  OnReady(placementId);
}

void UniAdObj::OnUnityAdsDidError(const std::string& message) {
  // Every listener hears every error, whatever its placement.
  eng::log::warning("OnUnityAdsDidError " + message);
  OnFailedToLoad(message);
}

void UniAdObj::OnUnityAdsDidStart(const std::string& placement) {
  if (placement != placementId) return;
  eng::log::warning("OnUnityAdsDidStart " + placement);
}

void UniAdObj::OnUnityAdsDidFinish(const std::string& placement, adsdk::ShowResult result) {
  if (placement != placementId) return;
  std::string name = adsdk::toString(result);
  switch (result) {
    case adsdk::ShowResult::Failed:
      OnFailedToShow(name);
      eng::log::warning("The ad did not finish due to an error");
      break;
    case adsdk::ShowResult::Skipped:
      OnClosed(name);
      eng::log::warning("Do not reward the user for skipping the ad.");
      break;
    case adsdk::ShowResult::Finished:
      OnSuccess(name);
      OnClosed(name);
      eng::log::warning("Reward the user for watching the ad to completion.");
      break;
  }
}

void UniAdObj::onDestroy() {
  if (adsdk::PlacementAds* sdk = adsdk::Sdks::placementAds) sdk->RemoveListener(this);
}

// ---- the adapter ----

void UniAdHelper::Init(bool isDebug) {
  TAG = "[UNITY] ";
  UniAdHelper* self = instance();
  if (!self) {
    eng::log::error(Tag() + "instance NULL");
    return;
  }
  try {
    adsdk::Sdks::RequestAdvertisingIdentifier([](const std::string& id, bool tracking, const std::string& error) {
      eng::log::info(Tag() + "advertisingId " + id + " " + boolText(tracking) + " " + error);
    });
    adsdk::PlacementAds* sdk = adsdk::Sdks::placementAds;
    if (!sdk) throw std::runtime_error("no placement SDK in this run");
    sdk->Initialize(AppKeyId, isDebug);
    eng::log::info(Tag() + "Init: " + AppKeyId + " - UserId: " + eng::Device::deviceUniqueIdentifier() + " " +
                   boolText(sdk->IsInitialized()));
    self->RewardInit();
    self->InterInit();
  } catch (const std::exception& e) {
    DebugMode::LogException(Tag() + "Init: " + e.what(), e);
  }
}

void UniAdHelper::RewardInit() {
  try {
    rewardedAd = &UniAdObj::Init(RewardUnitId, transform());
    auto life = this->life();
    rewardedAd->OnReady.add(life, [this](std::string) { RewardOnReady(); });
    rewardedAd->OnFailedToLoad.add(life, [this](std::string m) { RewardOnLoadFailed(m, ""); });
    rewardedAd->OnFailedToShow.add(life, [this](std::string m) { RewardOnLoadFailed(m, ""); });
    rewardedAd->OnSuccess.add(life, [this](std::string m) { RewardOnShowSuscess(m); });
    rewardedAd->OnClosed.add(life, [this](std::string) { RewardOnClose(); });
    eng::log::info(Tag() + "RewardInit: " + RewardUnitId);
    RewardLoad();
  } catch (const std::exception& e) {
    eng::log::info(Tag() + "RewardInit: " + e.what());
  }
}

void UniAdHelper::RewardLoad() {
  if (!AdsManager::IsConnected()) {
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::NotInternet, "", "");
    return;
  }
  AdsManager::SetStatus(AdType::VideoReward, AdEvent::Load, "", "");
  RewardIsReady = rewardedAd && rewardedAd->IsReady();
  if (!RewardIsReady && rewardedAd) rewardedAd->Load("");
}

void UniAdHelper::RewardOnReady() {
  RewardIsReady = rewardedAd && rewardedAd->IsReady();
  RewardCountTry = 0;
  eng::log::info(Tag() + "RewardOnReady " + boolText(RewardIsReady));
}

void UniAdHelper::InterInit() {
  interstitial = &UniAdObj::Init(InterUnitId, transform());
  auto life = this->life();
  interstitial->OnReady.add(life, [this](std::string) { InterOnReady(); });
  interstitial->OnFailedToLoad.add(life, [this](std::string m) { InterOnLoadFailed(m); });
  interstitial->OnFailedToShow.add(life, [this](std::string m) { InterOnLoadFailed(m); });
  interstitial->OnSuccess.add(life, [this](std::string) { InterOnShowSuscess(); });
  interstitial->OnClosed.add(life, [this](std::string) { InterOnClose(); });
  eng::log::info(Tag() + "InterInit: " + InterUnitId);
  InterLoad();
}

void UniAdHelper::InterLoad() {
  if (!AdsManager::IsConnected()) {
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::NotInternet, "", "");
    return;
  }
  AdsManager::SetStatus(AdType::Interstitial, AdEvent::Load, "", "");
  InterIsReady = interstitial && interstitial->IsReady();
  if (!InterIsReady && interstitial) interstitial->Load("");
}

void UniAdHelper::InterOnReady() {
  InterIsReady = interstitial && interstitial->IsReady();
  InterCountTry = 0;
  eng::log::info(Tag() + "InterOnReady " + boolText(InterIsReady));
}

void UniAdHelper::ShowRewardedDoNotWait(AdCallback callback, const std::string& placementName,
                                        const std::string& itemId) {
  UniAdHelper* self = instance();
  if (!self || !self->rewardedAd) {
    eng::log::error(Tag() + "instance NULL");
    answerAd(std::move(callback), AdEvent::Fail);
    return;
  }
  RewardIsReady = self->rewardedAd->IsReady();
  if (RewardIsReady) {
    eng::log::info(Tag() + "ShowRewarded -> Ready");
    self->RewardShow(std::move(callback), placementName, itemId);
    self->rewardedAd->Show("");
    return;
  }
  eng::log::error(Tag() + "ShowRewarded -> Not Ready");
  AdsManager::SetStatus(AdType::VideoReward, AdEvent::NotAvailable, placementName, itemId);
  answerAd(std::move(callback), AdEvent::NotAvailable);
  RewardCountTry = 0;
  self->RewardLoad();
}

void UniAdHelper::ShowInterstitialDoNotWait(AdCallback callback, const std::string& placementName,
                                            const std::string& itemId) {
  UniAdHelper* self = instance();
  if (!self || !self->interstitial) {
    eng::log::error(Tag() + "instance NULL");
    answerAd(std::move(callback), AdEvent::Fail);
    return;
  }
  InterIsReady = self->interstitial->IsReady();
  if (InterIsReady) {
    eng::log::info(Tag() + "ShowInterstitial -> Ready");
    self->InterShow(std::move(callback), placementName, itemId);
    self->interstitial->Show("");
    return;
  }
  eng::log::error(Tag() + "ShowInterstitial -> Not Ready");
  AdsManager::SetStatus(AdType::Interstitial, AdEvent::NotAvailable, placementName, itemId);
  answerAd(std::move(callback), AdEvent::NotAvailable);
  InterCountTry = 0;
  self->InterLoad();
}
