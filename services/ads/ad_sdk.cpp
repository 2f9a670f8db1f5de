#include "services/ads/ad_sdk.hpp"

#include "engine/platform/dispatch.hpp"

namespace adsdk {

const char* toString(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "?";
}

void Sdks::RequestAdvertisingIdentifier(AdvertisingIdAnswer answer) {
  if (!answer) return;
  // A desktop has no advertising identifier; the answer still comes later, as on a phone.
  eng::dispatch::enqueue([answer = std::move(answer)] { answer("", false, "no advertising identifier on this platform"); });
}

}  // namespace adsdk
