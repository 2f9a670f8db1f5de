#pragma once
// The game shell in the scene: the splash, the main screen, the HUD, the loading overlay and the
// unlock banner, and the shell component that routes between them.
namespace eng {
class Scene;
class Transform;
}  // namespace eng
namespace art {
class GameArt;
}
class GameUIManager;

namespace app {

GameUIManager& buildShell(eng::Scene& s, eng::Transform& root, const art::GameArt& art);

}  // namespace app
