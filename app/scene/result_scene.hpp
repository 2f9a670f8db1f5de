#pragma once
// The result screen in the scene (its continue panel and result panel) and the rating prompt.
namespace eng {
class Scene;
class Transform;
}  // namespace eng
namespace art {
class GameArt;
}
class UIGameOver;
class PopupRating;

namespace app {

UIGameOver& buildResultScreen(eng::Scene& s, eng::Transform& root, const art::GameArt& art);
PopupRating& buildPopupRating(eng::Scene& s, eng::Transform& root, const art::GameArt& art);

}  // namespace app
