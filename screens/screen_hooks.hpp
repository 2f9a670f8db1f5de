#pragma once
// What the screens need of the platform services. The app fills the slots (app/hooks_wiring.cpp);
// each slot says in its line who fills it and what it does while empty.
#include <string>

#include "engine/core/hook.hpp"
#include "screens/ad_types.hpp"

struct ScreenHooks {
  // (callback, placement name, item id); answered at most once and not always, on the main thread.
  using ShowAd = void(AdCallback, const std::string&, const std::string&);
  static void NoAds(AdCallback callback, const std::string&, const std::string&) { if (callback) callback(AdEvent::NotAvailable); }

  static inline eng::Hook<ShowAd> ShowInterstitial{NoAds};  // ad service; empty: answers NotAvailable at once
  static inline eng::Hook<ShowAd> ShowVideoReward{NoAds};   // ad service; empty: answers NotAvailable at once
};
