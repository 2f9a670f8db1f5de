/*
 * Turns a level number into a list of speed factors, one per step, and hands out and turns the
 * shape that carries the fruits. shapeData advances through layouts and rotations while a level is
 * being built; Init later applies one such pair when its step is spawned, placing the fruits and
 * restarting the endless turn.
 */
#include "gameplay/playfield/level.hpp"

#include <cmath>

#include "data/data_manager.hpp"
#include "engine/platform/random.hpp"

using namespace eng;

std::vector<float> GameLevelManager::GetCurrentLevelDetail(int level) const {
  return GetCurrentLevelDetail(level, levelMax, levelDelta, difficultDeltaMin, difficultDeltaMax);
}

std::vector<float> GameLevelManager::GetCurrentLevelDetail(int level, int max, int delta, float diffMin, float diffMax) const {
  int n = GetStep(level, delta);
  float q = GetDifficult(level, max, diffMin, diffMax);
  std::vector<float> factors;
  // With the default settings level 4 has 4 steps and q = 4, which gives 1.04, 1.14, 1.24 and
  // 1.34.
  for (int i = 0; i < n; ++i) factors.push_back((scalePerStep * static_cast<float>(i) + 1) + q * scalePerLevel);
  return factors;
}

// For delta 3 the thresholds are 4, 13, 40 and so on: level 3 gives 3 steps, level 4 gives 4,
// level 13 gives 5. The limit of 64 rounds ends the loop when delta is 0 and the sum never grows.
int GameLevelManager::GetStep(int level, int delta) {
  // Thresholds 1 + d, 1 + d + d², …: each one passed adds a step.
  double a = 1;
  int j = 0;
  do {
    a += std::floor(std::pow(static_cast<double>(delta), j + 1));
    ++j;
  } while (a <= level && j < 64);
  return delta + j - 1;
}

float GameLevelManager::GetDifficult(int level, int max, float diffMin, float diffMax) const {
  float c = difficultCurve.evaluate(static_cast<float>(level) / static_cast<float>(max));
  return diffMin + (diffMax - diffMin) * clamp01(c);
}

// Pairs fruits and slots by index and ignores the surplus of either list. Local positions are
// copied, so fruits and slots need parents with the same frame.
ShapeTransform& ShapeTransform::SetChildPos(const std::vector<Transform*>* fruits) {
  if (!fruits) return *this;
  for (size_t i = 0; i < posList.size() && i < fruits->size(); ++i)
    if (Transform* f = (*fruits)[i]; f && posList[i]) f->localPosition = posList[i]->localPosition;
  return *this;
}

// Not a plain getter: each call moves on to the next layout. The index starts at -1, so the first
// call returns entry 0.
ShapeTransform* ShapeManager::shapeTransform() {
  if (shapeTransforms.empty()) return nullptr;
  indexShape = (indexShape + 1) % static_cast<int>(shapeTransforms.size());
  return shapeTransforms[static_cast<size_t>(indexShape)].get();
}

std::shared_ptr<RotationData> ShapeManager::rotationData() {
  if (rotationDatas.empty()) return nullptr;
  indexRotation = (indexRotation + 1) % static_cast<int>(rotationDatas.size());
  return rotationDatas[static_cast<size_t>(indexRotation)];
}

ShapeData ShapeManager::shapeData() {
  ShapeData d;
  d.shape = shapeTransform();
  d.rotation = rotationData();
  return d;
}

void ShapeManager::Init(const ShapeData& data, const std::vector<Transform*>& transforms, float scaleSpeed, float) {
  currentShape = data.shape;
  currentRotation = data.rotation;
  if (currentShape) currentShape->SetChildPos(&transforms);
  SetRotationType(scaleSpeed);
}

void ShapeManager::SetRotationType(float scaleSpeed) {
  if (!currentRotation) return;
  auto config = DataManager::GameConfig();
  float speed = 6.5f;
  if (config) {
    // Written back into the config, so later readers also see the replaced value.
    if (config->gameLevelSpeed <= 0) config->gameLevelSpeed = 6.5f;
    speed = config->gameLevelSpeed;
  }
  currentRotation->time = speed;
  // Despite its name this is the duration of one loop in seconds: 6.5 with factor 1.3 gives 5, so
  // a larger factor turns faster.
  currentRotationSpeed = currentRotation->time / scaleSpeed;
  if (currentRotationSpeed == 0) currentRotationSpeed = 6.5f;
  currentDirection = Random::range(0, 2) == 0 ? 1 : -1;
  // The old turn has to go first, or it would overwrite the zero angle that the new one starts
  // from.
  tween::killTarget(&transform());
  transform().setEulerAngles({0, 0, 0});
  Transform* t = &transform();
  float end = static_cast<float>(currentDirection) * currentRotation->edge;
  // The full turn, not the short way: the angle is tweened as a plain number.
  tween::to<float>([] { return 0.f; }, [t](float z) { t->setEulerAngles({0, 0, z}); }, end, currentRotationSpeed)
      .setTarget(t)
      .setEase(currentRotation->curve)
      .setLoops(-1, currentRotation->loopType);
}

void ShapeManager::Pause() {
  // The next step's rotation starts it again.
  tween::pauseTarget(&transform());
}
