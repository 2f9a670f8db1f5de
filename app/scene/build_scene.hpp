#pragma once
// Assembles the game's one scene in code: objects, components and their references.
namespace eng {
class Engine;
}

namespace app {

void buildScene(eng::Engine& engine);

}  // namespace app
