#pragma once
// The runner's command line.
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/engine.hpp"

namespace app {

struct Options {
  eng::EngineOptions engine;
  bool help = false;
  bool autoplay = false;
  float missChance = 0;
  std::string adsConfig;  // the simulated ad network's settings; empty: ads.json in the data folder
  std::string remoteConfigUrl;  // the remote values' document; "" for the packaged one
  std::string referrer;         // an install referrer as the store hands it over; "" for none
};

// Parses argv; nullopt with the reason in `error` for an unknown option or a bad value.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);
std::string usage();

}  // namespace app
