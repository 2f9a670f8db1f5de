#pragma once
// The ad service's vocabulary, which the screens share: the kinds of ad, the status of every step
// (also the answer a show request gets, when it gets one) and the networks the scene may choose.
#include <functional>
#include <string>

enum class AdType { Interstitial = 0, VideoReward = 1, Banner = 2 };

enum class AdEvent {
  Fail = -1,
  Load = 0,
  Offer = 1,
  Show = 2,
  Success = 3,
  Click = 4,
  Close = 5,
  Cancel = 6,
  NotInternet = 7,
  NotAvailable = 8,
  NotTimeToShow = 9,
};

enum class AdMobile { ADMOD = 0, IRONSOURCE = 1, MAX = 2, UNITY = 3, TIKTOK = 4 };

// The answer to one show request; may be empty. Called at most once, on the main thread.
using AdCallback = std::function<void(AdEvent)>;

const char* toString(AdType t);
const char* toString(AdEvent e);
const char* toString(AdMobile m);
inline const char* boolText(bool b) { return b ? "True" : "False"; }
