#pragma once
// How hard a level is (steps and their speed factors), and the rotating shape that carries a
// step's fruits: layouts and rotations handed out in turn, the fruits placed on the slots, and an
// endless turn at the configured game speed divided by the step's factor.
#include <memory>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/tween/tween.hpp"

class GameLevelManager : public eng::Component {
 public:
  float scalePerStep = 0.1f;
  float scalePerLevel = 0.01f;
  int levelMax = 49;
  int levelDelta = 3;
  eng::AnimationCurve difficultCurve = eng::AnimationCurve::linear(0, 0, 1, 1);
  float difficultDeltaMin = 0;
  float difficultDeltaMax = 49;

  static GameLevelManager* instance() { return instance_; }
  void awake() override { instance_ = this; }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

  std::vector<float> GetCurrentLevelDetail(int level) const;
  std::vector<float> GetCurrentLevelDetail(int level, int levelMax, int levelDelta, float diffMin, float diffMax) const;
  static int GetStep(int level, int levelDelta);
  float GetDifficult(int level, int levelMax, float diffMin, float diffMax) const;

 private:
  static inline GameLevelManager* instance_ = nullptr;
};

// One loop of the shape's turn; shared by the steps that use it.
struct RotationData {
  eng::AnimationCurve curve = eng::AnimationCurve::linear(0, 0, 1, 1);
  float edge = 360;
  eng::LoopType loopType = eng::LoopType::Incremental;
  float time = 5;
};

// A layout: fruits per ring and the slots, ring by ring.
class ShapeTransform : public eng::Component {
 public:
  std::vector<int> steps;
  std::vector<eng::Ref<eng::Transform>> posList;
  int totalPos() const { return static_cast<int>(posList.size()); }
  ShapeTransform& SetChildPos(const std::vector<eng::Transform*>* fruits);
};

struct ShapeData {
  ShapeTransform* shape = nullptr;
  std::shared_ptr<RotationData> rotation;
};

class ShapeManager : public eng::Component {
 public:
  ShapeTransform* currentShape = nullptr;
  std::vector<eng::Ref<ShapeTransform>> shapeTransforms;
  std::shared_ptr<RotationData> currentRotation;
  float currentRotationSpeed = 7.5f;
  int currentDirection = 1;
  std::vector<std::shared_ptr<RotationData>> rotationDatas;
  int indexShape = -1;
  int indexRotation = -1;

  ShapeTransform* shapeTransform();
  std::shared_ptr<RotationData> rotationData();
  ShapeData shapeData();

  void Init(const ShapeData& data, const std::vector<eng::Transform*>& transforms, float scaleSpeed, float timeAnimation);
  void SetRotationType(float scaleSpeed);
  void Pause();
};
