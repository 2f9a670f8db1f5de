#pragma once
// A simulated ad network that really runs, standing behind both SDK roles the adapters know (ad
// objects, and placements with listeners). No real network is reached and none is posed as: every
// line it logs begins "[SIM] ".
//
// It is configured by "ads.json" in the data folder (written with the defaults on first use) or
// the file given with --ads: fill rate, load latency, how shows end (watched, skipped, closed
// before the reward, failed to show), show duration, the thread callbacks come from (main or a
// worker), offline. A scripted queue of outcomes ("fill", "fail:No fill", "watch", "skip",
// "close", "fail:Reason") is used before chance; chance draws from a stream seeded with the game's
// seed, so headless runs repeat.
//
// Time is counted in unscaled seconds, so loads go on and a shown ad runs while the game is paused
// under it. A shown ad covers the screen ("Simulated ad", its unit id, a countdown, a close
// button) until its end or the close button.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "services/ads/ad_sdk.hpp"

namespace eng {
class Sprite;
class Text;
}

struct SimAdsConfig {
  float fillRate = 0.9f;
  float loadLatency = 1.5f;  // seconds
  // Weights of how a shown ad ends.
  float watched = 0.85f;
  float skipped = 0.05f;
  float closedBeforeReward = 0.05f;
  float failedToShow = 0.05f;
  float showDuration = 5;     // seconds
  bool workerThread = false;  // "callbackThread": "main" or "worker"
  bool offline = false;
  std::vector<std::string> script;

  std::string toJson() const;
  // Unknown keys are ignored; a value of the wrong type or out of range keeps its default and
  // adds a line to `warnings`. Nothing when the text is not a JSON object.
  static std::optional<SimAdsConfig> parse(const std::string& text, std::string* error,
                                           std::vector<std::string>* warnings = nullptr);
  // Reads the file, writing it with the defaults when it does not exist. A file that does not
  // read is left as it is for the player to mend, and the defaults are used.
  static SimAdsConfig loadOrCreate(const std::filesystem::path& file);
};

class SimAdNetwork : public eng::Component {
 public:
  std::filesystem::path configFile;  // empty: "ads.json" in the data folder
  uint32_t seed = 0;
  // Set by tests instead of a file.
  std::optional<SimAdsConfig> configOverride;
  std::shared_ptr<eng::Sprite> panelSprite;
  std::shared_ptr<eng::Sprite> buttonSprite;

  SimAdNetwork();
  ~SimAdNetwork() override;

  static SimAdNetwork* instance() { return instance_; }

  SimAdsConfig config() const;
  // Appends outcomes to the scripted queue.
  void script(const std::vector<std::string>& outcomes);
  size_t scriptLeft() const;
  void setOffline(bool offline);
  // A placement-network error, which every placement listener hears (the network reports a failed
  // placement load this way too).
  void reportError(const std::string& message);

  // What was asked of the network, one line per request ("load rewarded <unit>", "show
  // placement <id>", ...), for tests.
  std::vector<std::string> journal() const;
  int count(const std::string& line) const;

  bool showing() const;
  std::string showingUnit() const;
  float showRemaining() const;
  // The overlay's close button.
  void closeAd();

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  struct Core;

 private:
  void buildOverlay();
  void refreshOverlay();

  std::shared_ptr<Core> core_;
  std::unique_ptr<adsdk::MobileAds> mobile_;
  std::unique_ptr<adsdk::PlacementAds> placement_;
  eng::Ref<eng::GameObject> overlay_;
  eng::Ref<eng::Text> unitText_;
  eng::Ref<eng::Text> countdownText_;
  static inline SimAdNetwork* instance_ = nullptr;
};
