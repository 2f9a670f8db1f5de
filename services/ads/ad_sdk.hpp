#pragma once
// The two roles an ad SDK plays for the adapters: a network of ad objects (one object per unit id,
// loaded with a plain request, rebuilt after each show) and a placement-based network (named
// placements, one listener interface for all of them). The adapters see only these interfaces;
// on this platform the simulated network in sim/ stands behind both.
//
// Events may come on any thread. An SDK must not call a handler after `clearHandlers` (or
// `removeListener`) has returned, so an adapter can be destroyed safely.
#include <functional>
#include <memory>
#include <string>

namespace adsdk {

// A plain ad request: no targeting, no extras.
struct AdRequest {};

// One ad of the ad-object network, for one unit id.
class AdObject {
 public:
  virtual ~AdObject() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual const std::string& unitId() const = 0;
  // Handlers are set once, before the first load, on the main thread.
  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;
  virtual void clearHandlers() = 0;
};

class RewardedAd : public AdObject {
 public:
  std::function<void(const std::string& message)> OnAdFailedToShow;
  std::function<void(const std::string& rewardType)> OnUserEarnedReward;
};

class InterstitialAd : public AdObject {
 public:
  std::function<void()> OnAdLeavingApplication;
};

class MobileAds {
 public:
  virtual ~MobileAds() = default;
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  virtual void Initialize(const std::string& appId) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
};

enum class ShowResult { Failed, Skipped, Finished };
const char* toString(ShowResult r);

class PlacementListener {
 public:
  virtual ~PlacementListener() = default;
  virtual void OnUnityAdsReady(const std::string& placementId) = 0;
  virtual void OnUnityAdsDidError(const std::string& message) = 0;
  virtual void OnUnityAdsDidStart(const std::string& placementId) = 0;
  virtual void OnUnityAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class PlacementAds {
 public:
  virtual ~PlacementAds() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void AddListener(PlacementListener* listener) = 0;
  virtual void RemoveListener(PlacementListener* listener) = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  virtual void Load(const std::string& placementId) = 0;
  virtual void Show(const std::string& placementId) = 0;
};

// The SDKs of this run; none until a network registers itself. Asked on the main thread.
struct Sdks {
  static inline MobileAds* mobileAds = nullptr;
  static inline PlacementAds* placementAds = nullptr;
  // The engine's asynchronous request for the advertising identifier and its tracking flag.
  using AdvertisingIdAnswer = std::function<void(const std::string& id, bool tracking, const std::string& error)>;
  static void RequestAdvertisingIdentifier(AdvertisingIdAnswer answer);
};

}  // namespace adsdk
