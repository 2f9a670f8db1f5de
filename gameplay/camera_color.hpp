#pragma once
// The playfield's colour theme: the camera background, a backdrop sprite and a particle system
// take the colours of one theme of a `Colors` asset. The game shell picks the theme from the
// player's level; a green-screen switch replaces the colours with flat green for recording.
#include <memory>
#include <vector>

#include "data/util/colors.hpp"
#include "engine/core/scene.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/world_renderers.hpp"

class CameraColor : public eng::Component {
 public:
  eng::Ref<eng::Camera> targetCamera;
  eng::Ref<eng::SpriteRenderer> targetSprite;
  eng::Ref<eng::ParticleSystem> targetParticle;
  eng::ParticleSystem::MainModule particleMain;  // kept at creation
  int startAlpha = 65;
  int endAlpha = 255;
  std::shared_ptr<Colors> colorStyle;
  ColorData curColorData;
  eng::Color greenScreenColor = eng::Color::rgba8(0, 100, 0, 255);
  std::vector<eng::Ref<eng::GameObject>> greenScreenHide;

  static inline float timeAnimation = 0.5f;
  static inline int stepCount = 5;
  static inline int stepColorChange = 5;
  static inline int nextColorIndex = 4;
  static inline bool isGreenScreen = false;
  static CameraColor* instance() { return instance_; }

  static void Init(std::shared_ptr<Colors> colors, int cAlpha, int stepChange);
  static void DoColor(int index, float timeAni);
  // The theme of index modulo the theme count: the shell passes the player's level - 1.
  static void Set(int index, float timeAnim);
  static void CheckToChange(bool force, float timeAnimation);
  void CheckToChange(float timeAnimation) { CheckToChange(false, timeAnimation); }
  void SetGreenScreen();

  void awake() override;
  void onDestroy() override;

  static void ResetStatics();

 private:
  static int themeCount();
  static inline CameraColor* instance_ = nullptr;
};
