#pragma once
// Seeded randomness with the same results on every standard library: mt19937 is fully
// specified, the std:: distributions are not, so the range maths is ours.
#include <cstdint>
#include <random>

#include "engine/core/math.hpp"

namespace eng {

// One stream; subsystems that must not disturb the shared sequence keep their own.
class Rng {
 public:
  explicit Rng(uint32_t seed = 5489u) : engine_(seed) {}
  void seed(uint32_t s) { engine_.seed(s); }

  uint32_t next() { return static_cast<uint32_t>(engine_()); }
  // [0, 1), 24-bit steps.
  float value() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  // [minInclusive, maxExclusive), without modulo bias; minInclusive if the range is empty.
  int range(int minInclusive, int maxExclusive);
  // [min, maxInclusive], either order of the bounds.
  float range(float min, float maxInclusive);
  // Uniform over the open unit disc.
  Vec2 insideUnitCircle();

 private:
  std::mt19937 engine_;
};

// The shared stream; the headless runner seeds it from --seed.
struct Random {
  static Rng& shared() {
    static Rng rng;
    return rng;
  }
  static void seed(uint32_t s) { shared().seed(s); }
  static float value() { return shared().value(); }
  static int range(int minInclusive, int maxExclusive) { return shared().range(minInclusive, maxExclusive); }
  static float range(float min, float maxInclusive) { return shared().range(min, maxInclusive); }
  static Vec2 insideUnitCircle() { return shared().insideUnitCircle(); }
};

}  // namespace eng
