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
  static void ShowRewardedDoNotWait(AdCallback callback, const std::string& placementName, const std::string& itemId);
  static void ShowInterstitialDoNotWait(AdCallback callback, const std::string& placementName,
                                        const std::string& itemId);
  // Its rewarded lines also reach the in-app log panel.
  static void LogNull(bool rewarded);

  std::shared_ptr<adsdk::RewardedAd> rewardedAd() const;
  std::shared_ptr<adsdk::InterstitialAd> interstitial() const;

  void onDestroy() override;

 protected:
  void RewardInit() override;
  void RewardLoad() override;
  void RewardOnReady() override;
  void RewardAfterClose() override;
  void InterInit() override;
  void InterLoad() override;
  void InterOnReady() override;
  void InterAfterClose() override;

 private:
  mutable std::mutex adsMutex_;
  std::shared_ptr<adsdk::RewardedAd> rewardedAd_;
  std::shared_ptr<adsdk::InterstitialAd> interstitial_;
};
