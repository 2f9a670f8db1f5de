#pragma once
// The adapter of the placement-based SDK: the main network when the scene chooses UNITY, and the
// fall-back of the ad-network adapter. The SDK has named placements and calls every listener for
// every callback; each of the two ads gets a listener object of its own (UniAdObj) that keeps only
// its placement's callbacks (and every error) and turns them into simple events.
#include <string>

#include "engine/core/event.hpp"
#include "services/ads/ad_sdk.hpp"
#include "services/ads/ads_base.hpp"

class UniAdObj : public eng::Component, public adsdk::PlacementListener {
 public:
  std::string placementId;
  eng::Event<std::string> OnReady;
  eng::Event<std::string> OnFailedToLoad;
  eng::Event<std::string> OnFailedToShow;
  eng::Event<std::string> OnSuccess;
  eng::Event<std::string> OnClosed;
  eng::Event<std::string> OnClick;  // never raised

  // A new scene object named after the placement, under parent, registered with the SDK.
  static UniAdObj& Init(const std::string& placement, eng::Transform& parent);
  bool IsReady() const;
  void Load(const std::string& placement);
  void Show(const std::string& placement);

  void OnUnityAdsReady(const std::string& placement) override;
  void OnUnityAdsDidError(const std::string& message) override;
  void OnUnityAdsDidStart(const std::string& placement) override;
  void OnUnityAdsDidFinish(const std::string& placement, adsdk::ShowResult result) override;

  void onDestroy() override;
};

class UniAdHelper : public AdsBase<UniAdHelper> {
 public:
  static void Init(bool isDebug);
  // The immediate show of either kind (ShowRewardedDoNotWait, ShowInterstitialDoNotWait).
  static void ShowNow(AdKind k, AdCallback callback, const std::string& placementName, const std::string& itemId);

  UniAdObj* rewardedAd = nullptr;
  UniAdObj* interstitial = nullptr;

 protected:
  void RewardInit() override;
  void RewardLoad() override { LoadKind(AdKind::Rewarded); }
  void RewardOnReady() override { OnReady(AdKind::Rewarded); }
  void InterInit() override;
  void InterLoad() override { LoadKind(AdKind::Interstitial); }
  void InterOnReady() override { OnReady(AdKind::Interstitial); }

 private:
  UniAdObj* objOf(AdKind k) const { return k == AdKind::Rewarded ? rewardedAd : interstitial; }
  // The listener of one kind, created once; its events go to that kind's handlers.
  void Connect(AdKind k);
  void LoadKind(AdKind k);
  void OnReady(AdKind k);
};
