/*
 * Draws integers, floats and points from an Rng stream, redrawing values that would skew the
 * result.
 */
#include "engine/platform/random.hpp"

#include <algorithm>

namespace eng {

int Rng::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint32_t span = static_cast<uint32_t>(int64_t{maxExclusive} - minInclusive);
  // Draws below 2^32 mod span would make the low results more likely; skip them.
  const uint32_t threshold = (0u - span) % span;
  // For a span of 10 the threshold is 2^32 mod 10 = 6, so draws 0 to 5 are repeated.
  uint32_t x = next();
  while (x < threshold) x = next();
  return static_cast<int>(int64_t{minInclusive} + x % span);
}

float Rng::range(float min, float maxInclusive) {
  // Dividing by 2^24 - 1 lets the result reach maxInclusive.
  const float u = static_cast<float>(next() >> 8) * (1.0f / 16777215.0f);
  const float v = min + (maxInclusive - min) * u;
  return std::clamp(v, std::min(min, maxInclusive), std::max(min, maxInclusive));
}

Vec2 Rng::insideUnitCircle() {
  for (;;) {
    const float x = value() * 2.f - 1.f;
    const float y = value() * 2.f - 1.f;
    if (x * x + y * y < 1.f) return {x, y};
  }
}

}  // namespace eng
