/*
 * Links the game's ad flow to a placement SDK that reports to all its listeners at once. Each
 * listener object keeps one placement id, drops start, ready and finish callbacks for other ids,
 * and raises its own events from the rest. The adapter creates one listener for rewarded ads and
 * one for interstitials, and routes their events to the matching reward or interstitial handlers.
 * Initialization must come first, since it starts the SDK, connects both listeners and requests
 * the first loads; later shows go through a fresh readiness check.
 */
#include "services/ads/uni_ad_helper.hpp"

#include <stdexcept>

#include "engine/core/scene.hpp"

// ---- the listener objects ----

UniAdObj& UniAdObj::Init(const std::string& placement, eng::Transform& parent) {
  auto& go = parent.scene().create(placement, &parent);
  auto& obj = go.addComponent<UniAdObj>();
  // The id is set before registration because the callbacks compare against it.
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
  // A non-empty argument replaces the stored id for good, so later callbacks are matched against
  // the new one.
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
  // The message carries no placement, so a single SDK error raises this event on both the rewarded
  // and the interstitial listener.
  OnFailedToLoad(message);
}

void UniAdObj::OnUnityAdsDidStart(const std::string& placement) {
  if (placement != placementId) return;
  eng::log::warning("OnUnityAdsDidStart " + placement);
}

void UniAdObj::OnUnityAdsDidFinish(const std::string& placement, adsdk::ShowResult result) {
  if (placement != placementId) return;
  std::string name = adsdk::toString(result);
  // One result can raise several events. Finished raises OnSuccess and then OnClosed, so success
  // handlers run before close handlers; Skipped raises only OnClosed, and Failed only
  // OnFailedToShow.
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
  // The SDK was given a raw pointer to this component, so it must be withdrawn before the
  // component goes away.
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
    LogAdvertisingId();
    adsdk::PlacementAds* sdk = adsdk::Sdks::placementAds;
    if (!sdk) throw std::runtime_error("no placement SDK in this run");
    sdk->Initialize(AppKeyId, isDebug);
    eng::log::info(Tag() + "Init: " + AppKeyId + " - UserId: " + eng::Device::deviceUniqueIdentifier() + " " +
                   boolText(sdk->IsInitialized()));
    // RewardInit catches its own exceptions, so a rewarded setup that throws still lets the
    // interstitial one run.
    self->RewardInit();
    self->InterInit();
  } catch (const std::exception& e) {
    DebugMode::LogException(Tag() + "Init: " + e.what(), e);
  }
}

void UniAdHelper::Connect(AdKind k) {
  bool rewarded = k == AdKind::Rewarded;
  const std::string& id = rewarded ? RewardUnitId : InterUnitId;
  UniAdObj& obj = UniAdObj::Init(id, transform());
  (rewarded ? rewardedAd : interstitial) = &obj;
  auto life = this->life();
  obj.OnReady.add(life, [this, k](std::string) { OnReady(k); });
  // An SDK error and a failed show both end as a failed load; only the failed show, which names
  // its placement, ends an ad on screen.
  obj.OnFailedToLoad.add(life, [this, rewarded](std::string m) {
    if (rewarded) RewardOnLoadError(m, "");
    else InterOnLoadError(m);
  });
  obj.OnFailedToShow.add(life, [this, rewarded](std::string m) {
    if (rewarded) RewardOnLoadFailed(m, "");
    else InterOnLoadFailed(m);
  });
  obj.OnSuccess.add(life, [this, rewarded](std::string m) {
    if (rewarded) RewardOnShowSuscess(m);
    else InterOnShowSuscess();
  });
  obj.OnClosed.add(life, [this, rewarded](std::string) {
    if (rewarded) RewardOnClose();
    else InterOnClose();
  });
  eng::log::info(Tag() + (rewarded ? "RewardInit: " : "InterInit: ") + id);
  // Loading comes last so that the handlers are already attached if the SDK answers at once.
  LoadKind(k);
}

void UniAdHelper::RewardInit() {
  try {
    Connect(AdKind::Rewarded);
  } catch (const std::exception& e) {
    eng::log::info(Tag() + "RewardInit: " + e.what());
  }
}

// No guard of its own: its exceptions reach Init's.
void UniAdHelper::InterInit() { Connect(AdKind::Interstitial); }

void UniAdHelper::LoadKind(AdKind k) {
  if (!AdsManager::IsConnected()) {
    // Offline, only the status is reported: the ready flag keeps its earlier value and no load is
    // requested.
    AdsManager::SetStatus(typeOf(k), AdEvent::NotInternet, "", "");
    return;
  }
  AdsManager::SetStatus(typeOf(k), AdEvent::Load, "", "");
  UniAdObj* obj = objOf(k);
  // A placement the SDK already holds ready sets the flag here and skips the request.
  IsReady(k) = obj && obj->IsReady();
  // An empty placement loads the listener's own.
  if (!IsReady(k) && obj) obj->Load("");
}

void UniAdHelper::OnReady(AdKind k) {
  UniAdObj* obj = objOf(k);
  // The flag comes from asking the SDK again, while the try count returns to 0 whatever the
  // answer.
  IsReady(k) = obj && obj->IsReady();
  CountTry(k) = 0;
  eng::log::info(Tag() + (k == AdKind::Rewarded ? "RewardOnReady " : "InterOnReady ") + boolText(IsReady(k)));
}

void UniAdHelper::ShowNow(AdKind k, AdCallback callback, const std::string& placementName, const std::string& itemId) {
  UniAdHelper* self = instance();
  UniAdObj* obj = self ? self->objOf(k) : nullptr;
  if (!obj) {
    eng::log::error(Tag() + "instance NULL");
    answerAd(std::move(callback), AdEvent::Fail);
    return;
  }
  // The stored flag may be out of date by now, so it is refreshed before choosing a path. The
  // callback is moved exactly once, into the failure answer, BeginShow or NotAvailable.
  IsReady(k) = obj->IsReady();
  if (IsReady(k)) {
    eng::log::info(Tag() + ShowName(k) + " -> Ready");
    // BeginShow takes the callback before the SDK is told to show, so it is in place if start or
    // finish is reported immediately.
    self->BeginShow(k, std::move(callback), placementName, itemId);
    obj->Show("");  // the placement name of the request is only reported
    return;
  }
  eng::log::error(Tag() + ShowName(k) + " -> Not Ready");
  self->NotAvailable(k, std::move(callback), placementName, itemId);
}
