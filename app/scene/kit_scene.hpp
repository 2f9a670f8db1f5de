#pragma once
// The interface kit in the scene: the confirm dialog, and the developer's frame-rate display.
namespace eng {
class Scene;
class Transform;
}
namespace art {
class GameArt;
}
class PopupMes;

namespace app {

// The confirm dialog over everything: a dimmed backdrop, the cream panel with title and message,
// and a row of one or two buttons that centres whichever are shown.
PopupMes& buildPopupMes(eng::Scene& s, eng::Transform& root, const art::GameArt& art);

}  // namespace app
