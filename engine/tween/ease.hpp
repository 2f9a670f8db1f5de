#pragma once
// Easing functions and designer curves.
#include <vector>

namespace eng {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Eased progress for t in [0,1]; back and elastic overshoot outside [0,1].
float evaluate(Ease ease, float t);

// A curve of key points with tangents, evaluated by cubic Hermite segments, as designers draw them.
struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // Tangents taken from the neighbouring keys (a smooth curve through the points).
  static AnimationCurve smooth(std::vector<std::pair<float, float>> points);
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

  float evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  float duration() const { return keys_.empty() ? 0 : keys_.back().time - keys_.front().time; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace eng
