#pragma once
#include "gameplay/art/game_art.hpp"

namespace eng {
class Engine;
class Transform;
}  // namespace eng
class BlenderManager;
class CocktailManager;
class DataManager;
class FruitManager;
class WeaponManager;

namespace app {

// The playfield's parts, for the controller's references.
struct Playfield {
  DataManager* data = nullptr;
  FruitManager* fruits = nullptr;
  BlenderManager* blender = nullptr;
  CocktailManager* cocktails = nullptr;
  WeaponManager* weapons = nullptr;
  eng::Transform* missPos = nullptr;
};

// Builds the playfield into the engine's scene; the art must outlive the scene.
Playfield buildPlayfield(eng::Engine& engine, const art::GameArt& art);

}  // namespace app
