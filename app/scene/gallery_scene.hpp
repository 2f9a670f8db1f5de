#pragma once
// The weapon and fruit galleries and the gift popup in the scene, opened by the main screen's
// buttons. The galleries leave the middle of the screen open, where the weapon stands for its
// preview; the gift popup flies out of the main screen's gift button.
namespace eng {
class Scene;
class Transform;
}  // namespace eng
namespace art {
class GameArt;
}
class GameUIManager;

namespace app {

void buildGalleries(eng::Scene& s, eng::Transform& root, const art::GameArt& art, GameUIManager& shell);

}  // namespace app
