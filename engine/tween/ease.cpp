/*
 * Turns normalised progress into eased progress by closed formulas, and evaluates keyframe curves
 * as piecewise cubics. The easing half keeps no state. A curve is built either from explicit keys
 * or through factories that work out tangents first, and each route ends in the constructor that
 * sorts the keys by time. Evaluation depends on that order, because it finds the segment around a
 * time by binary search.
 */
#include "engine/tween/ease.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"

namespace eng {

namespace {
// Four parabolas with the same steepness, meeting at height 1. Since n is d squared, the first
// reaches 1 at t = 1/d. The next are centred on 1.5/d, 2.25/d and 2.625/d, with low points 0.75,
// 0.9375 and 0.984375, so each rebound is a quarter as deep as the one before.
float outBounce(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
constexpr float kBack = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
}  // namespace

float evaluate(Ease e, float t) {
  // Exact ends matter because some formulas miss them: InExpo would give 2^-10 at t = 0, so a
  // tween would start slightly off its start value.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = t - 1; return 1 - u * u * u * u; }
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5.f);
    case Ease::InOutQuint: return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2;
    case Ease::InExpo: return std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: { float u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
    case Ease::InOutBack: {
      // The larger overshoot is for the halved time scale. Both halves give 0.5 at t = 0.5, so the
      // join has no jump.
      float s = kBack * 1.525f;
      if (t < 0.5f) return (std::pow(2 * t, 2.f) * ((s + 1) * 2 * t - s)) / 2;
      return (std::pow(2 * t - 2, 2.f) * ((s + 1) * (t * 2 - 2) + s) + 2) / 2;
    }
    case Ease::InElastic: {
      // A quarter-period shift puts the sine at -1 when u is 0, so the curve arrives at exactly 1
      // there.
      float s = kElasticPeriod / 4;
      float u = t - 1;
      return -(std::pow(2.f, 10 * u) * std::sin((u - s) * (2 * kPi) / kElasticPeriod));
    }
    case Ease::OutElastic: {
      float s = kElasticPeriod / 4;
      return std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / kElasticPeriod) + 1;
    }
    case Ease::InOutElastic: {
      float p = kElasticPeriod * 1.5f, s = p / 4;
      float u = t * 2 - 1;
      if (u < 0) return -0.5f * std::pow(2.f, 10 * u) * std::sin((u - s) * (2 * kPi) / p);
      return std::pow(2.f, -10 * u) * std::sin((u - s) * (2 * kPi) / p) * 0.5f + 1;
    }
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enumerators, which then behaves as Linear.
  return t;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::smooth(std::vector<std::pair<float, float>> points) {
  std::vector<Keyframe> keys;
  for (auto [t, v] : points) keys.push_back({t, v, 0, 0});
  // Sorted before the tangents are computed, since each slope is read from the neighbours in time.
  std::sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  for (size_t i = 0; i < keys.size(); ++i) {
    float slope = 0;
    if (keys.size() > 1) {
      // The slope runs from the previous key to the next; an end key stands in for its missing
      // neighbour. Points (0,0), (1,1), (2,4) get slopes 1, 2 and 3.
      size_t a = i == 0 ? 0 : i - 1, b = i + 1 < keys.size() ? i + 1 : i;
      float dt = keys[b].time - keys[a].time;
      slope = dt > 0 ? (keys[b].value - keys[a].value) / dt : 0;
    }
    keys[i].inTangent = keys[i].outTangent = slope;
  }
  return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  // Flat tangents reduce the cubic to 3s^2 - 2s^3: a quarter of the way through the time, the
  // value has covered 0.15625 of the distance.
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The checks above leave a time strictly between the first and last key, so the search finds
  // neither begin() nor end() and the key before it exists.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Hermite weights for s in 0..1. Tangents are in value per unit of time, so they are multiplied
  // by dt to fit that range.
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace eng
