#pragma once
// The ad service in the scene: the simulated network, the adapters, the facade and the
// coins-for-video offer's button.
#include "app/scene/build_scene.hpp"

namespace art {
class GameArt;
}
namespace eng {
class Scene;
class Transform;
}

namespace app {

void buildAds(eng::Scene& s, eng::Transform& root, const art::GameArt& art, const SceneOptions& options);
void resetAdsStatics();

}  // namespace app
