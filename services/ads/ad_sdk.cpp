#include "services/ads/ad_sdk.hpp"

#include "engine/platform/dispatch.hpp"

namespace adsdk {

void Sdks::RequestAdvertisingIdentifier(AdvertisingIdAnswer answer) {
  if (!answer) return;
  // A desktop has no advertising identifier; the answer still comes later, as on a phone.
  eng::dispatch::enqueue([answer = std::move(answer)] { answer("", false, "no advertising identifier on this platform"); });
}

}  // namespace adsdk
