/*
 * Turns colours into hex text and rich-text tags, and runs a two-step colour tween on a graphic.
 * ConvertStringColor builds its tag from ConverterColor, which relies on channel to keep each
 * component within two hex digits.
 */
#include "data/util/color_extend.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/tween/tween.hpp"

namespace {
// Rounds, then clamps: 0.5 becomes 127.5 and so 128, while 1.2 becomes 306 and is held at 255.
int channel(float v) { return std::clamp(static_cast<int>(std::lround(v * 255.f)), 0, 255); }
}  // namespace

std::string ColorExtend::ConverterColor(eng::Color c, int alpha) {
  c.a = static_cast<float>(alpha) / 255.f;
  char buf[9];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b), channel(c.a));
  return buf;
}

std::string ColorExtend::ConvertStringColor(std::string_view str, eng::Color c) {
  return "<color=#" + ConverterColor(c, 255) + ">" + std::string(str) + "</color>";
}

void ColorExtend::DoColor(eng::Graphic* obj, eng::Color start, eng::Color end, float animationTime, float delayTime,
                          std::function<void()> onStart, std::function<void()> onDone) {
  // The tween callbacks share this handle instead of the raw pointer, so a step that runs after
  // the graphic is destroyed does nothing.
  eng::Ref<eng::Graphic> g(obj);
  auto get = [g] { return g ? g->color : eng::Color{}; };
  auto set = [g](eng::Color c) {
    if (g) g->color = c;
  };
  auto first = eng::tween::to<eng::Color>(get, set, start, animationTime).setTarget(obj).setDelay(delayTime);
  if (onStart) first.onStart(std::move(onStart));
  // Creating the second tween only on completion keeps the two from writing the colour at once,
  // and the delay applies just to the first.
  first.onComplete([=] {
    auto second = eng::tween::to<eng::Color>(get, set, end, animationTime).setTarget(g.get());
    if (onDone) second.onComplete(onDone);
  });
}
