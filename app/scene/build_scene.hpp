#pragma once
// Assembles the game's one scene in code: objects, components and their references.
#include <cstdint>
#include <string>

namespace eng {
class Engine;
}

namespace app {

struct SceneOptions {
  bool autoplay = false;  // the game plays itself
  float missChance = 0;   // chance per throw that self-play misses on purpose
  uint32_t seed = 0;
  std::string adsConfig;  // empty: ads.json in the data folder
  std::string remoteConfigUrl;  // "" : the packaged remote values
  std::string referrer;         // the install referrer the local helper answers; "" : none
};

void buildScene(eng::Engine& engine, const SceneOptions& options = {});
// Clears every static the scene's components keep, for several scenes in one process (tests).
void resetStatics();

}  // namespace app
