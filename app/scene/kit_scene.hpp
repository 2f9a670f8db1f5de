#pragma once
// The interface kit in the scene: the confirm dialog, the fruit cell, and the developer's
// frame-rate display.
#include "engine/core/object_pool.hpp"

namespace eng {
class GameObject;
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

// The fruit gallery's cell: a small cream card with the fruit (or the padlock) and its number,
// the whole card a button; 220 x 250 units.
eng::Prefab skinCellPrefab(const art::GameArt& art);

// The frame-rate display in the playfield's upper left (highest, average, lowest and current
// rates), hidden until the developer's toggle, made here under `debugControls`, turns it on.
eng::GameObject& buildFpsDisplay(eng::Scene& s, eng::Transform& debugControls);

}  // namespace app
