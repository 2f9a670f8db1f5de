#pragma once
// The adapters of two networks the scene may choose but that have no SDK here: they never load or
// show, so every show request waits out its ready-wait and is answered Fail. They never fall back.
#include "services/ads/ads_base.hpp"

template <class T>
class InactiveHelper : public AdsBase<T> {
 public:
  static void Init(bool) { AdsBase<T>::TAG = T::kTag; }
  // Neither kind is ever shown: answered Fail, without a status, a pause or a counter.
  static void ShowNow(AdKind, AdCallback callback, const std::string&, const std::string&) {
    if (!AdsBase<T>::instance()) eng::log::error(AdsBase<T>::Tag() + "instance NULL");
    answerAd(std::move(callback), AdEvent::Fail);
  }

 protected:
  void RewardInit() override {}
  void RewardLoad() override {}
  void RewardOnReady() override {}
  void InterInit() override {}
  void InterLoad() override {}
  void InterOnReady() override {}
};

class IronHelper : public InactiveHelper<IronHelper> {
 public:
  static constexpr const char* kTag = "[IRON] ";
};

class MaxHelper : public InactiveHelper<MaxHelper> {
 public:
  static constexpr const char* kTag = "[MAX] ";
};
