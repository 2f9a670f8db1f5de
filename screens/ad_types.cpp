/*
 * Turns the ad enums into fixed names through one switch per enum, falling back to "?" for a value
 * outside the enumerators.
 */
#include "screens/ad_types.hpp"

const char* toString(AdType t) {
  switch (t) {
    case AdType::Interstitial: return "Interstitial";
    case AdType::VideoReward: return "VideoReward";
    case AdType::Banner: return "Banner";
  }
  return "?";
}

// AdEvent starts at -1, so an array indexed by the raw value would not fit; the switch has no
// default, which lets a compiler warn when a new enumerator lacks a name.
const char* toString(AdEvent e) {
  switch (e) {
    case AdEvent::Fail: return "Fail";
    case AdEvent::Load: return "Load";
    case AdEvent::Offer: return "Offer";
    case AdEvent::Show: return "Show";
    case AdEvent::Success: return "Success";
    case AdEvent::Click: return "Click";
    case AdEvent::Close: return "Close";
    case AdEvent::Cancel: return "Cancel";
    case AdEvent::NotInternet: return "NotInternet";
    case AdEvent::NotAvailable: return "NotAvailable";
    case AdEvent::NotTimeToShow: return "NotTimeToShow";
  }
  return "?";
}

const char* toString(AdMobile m) {
  switch (m) {
    case AdMobile::ADMOD: return "ADMOD";
    case AdMobile::IRONSOURCE: return "IRONSOURCE";
    case AdMobile::MAX: return "MAX";
    case AdMobile::UNITY: return "UNITY";
    case AdMobile::TIKTOK: return "TIKTOK";
  }
  return "?";
}
