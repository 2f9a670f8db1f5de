#pragma once
// The ad service: the one entry point through which the screens ask for an interstitial or a
// rewarded video. It initialises the network the scene chose (and the placement-based network as
// the fall-back), hands each request to that network's adapter with its ready-wait, and owns the
// ad status: every step of every ad is recorded, logged and broadcast from here.
//
// A request is answered at most once and not always, so no caller may wait for an answer.
// Answers reach callers on the main thread; the status broadcast may come on an SDK thread.
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "screens/ad_types.hpp"

namespace eng {
class Toggle;
}

class AdsManager : public eng::Component {
 public:
  AdMobile adNetWork = AdMobile::ADMOD;
  bool initAtStart = true;
  // Also initialise the placement-based network, and let the ad network fall back to it.
  bool autoSwitchNetwork = true;
  eng::Ref<eng::Toggle> debugToggle;  // the ad test mode; optional

  using AdsDelegate = eng::Event<AdType, AdEvent, std::string, std::string>;
  static AdsManager* instance() { return instance_.load(); }
  static inline std::atomic<bool> isDebugMode{false};
  // (type, event, placement, item id), on the reporting thread.
  static AdsDelegate& OnStateChanged() { return onStateChanged_; }
  static AdType CurrentType() { return currentType_.load(); }
  static AdEvent CurrentEvent() { return currentEvent_.load(); }
  static std::string CurrentPlacement();

  // A test setting: behave as the engine's editor, where every show is answered Success at once.
  // This desktop is not the editor, so the game never sets it.
  static inline std::atomic<bool> runInEditor{false};

  static void Init();
  static void ShowInterstitial(AdCallback callback, const std::string& placementName, const std::string& itemId);
  static void ShowVideoReward(AdCallback callback, const std::string& placementName, const std::string& itemId);
  // Records, logs and broadcasts one step; any thread.
  static void SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName, const std::string& itemId);

  static AdMobile AdNetwork();
  static bool AutoSwitchNetwork();
  static bool IsConnected();
  static void ShowNoticeOnLoading();
  static void ShowNoticeOnFail(AdEvent e);

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void ResetStatics();

 private:
  void OnDebugToggle(bool on);
  static inline std::atomic<AdsManager*> instance_{nullptr};
  static inline AdsDelegate onStateChanged_;
  static inline std::atomic<AdType> currentType_{AdType::Interstitial};
  static inline std::atomic<AdEvent> currentEvent_{AdEvent::Load};
  static inline std::atomic<std::shared_ptr<const std::string>> currentPlacement_;
};
