#pragma once
// The adapter of the ad-network SDK (the scene's default network): one rewarded and one
// interstitial ad object, rebuilt after every close, loaded with plain requests, and the fall-back
// to the placement-based adapter when a show finds its own ad not loaded.
#include <memory>
#include <mutex>

#include "services/ads/ad_sdk.hpp"
#include "services/ads/ads_base.hpp"

class AdmobHelper : public AdsBase<AdmobHelper> {
 public:
  static void Init(bool isDebug);
  // The immediate show of either kind (ShowRewardedDoNotWait, ShowInterstitialDoNotWait).
  static void ShowNow(AdKind k, AdCallback callback, const std::string& placementName, const std::string& itemId);
  // Its rewarded lines also reach the in-app log panel.
  static void LogNull(AdKind k);

  std::shared_ptr<adsdk::RewardedAd> rewardedAd() const;
  std::shared_ptr<adsdk::InterstitialAd> interstitial() const;

  void onDestroy() override;

 protected:
  void RewardInit() override;
  void RewardLoad() override { LoadKind(AdKind::Rewarded); }
  void RewardOnReady() override { OnReady(AdKind::Rewarded); }
  void RewardAfterClose() override;
  void InterInit() override;
  void InterLoad() override { LoadKind(AdKind::Interstitial); }
  void InterOnReady() override { OnReady(AdKind::Interstitial); }
  void InterAfterClose() override;

 private:
  std::shared_ptr<adsdk::AdObject> adOf(AdKind k) const;
  void LoadKind(AdKind k);
  void OnReady(AdKind k);
  // Puts in the new object of its kind; the one it replaces hears nothing more.
  void replace(AdKind k, std::shared_ptr<adsdk::AdObject> ad);

  mutable std::mutex adsMutex_;
  std::shared_ptr<adsdk::RewardedAd> rewardedAd_;
  std::shared_ptr<adsdk::InterstitialAd> interstitial_;
};
