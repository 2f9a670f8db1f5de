#pragma once
// Colour helpers: read and set the colour or only the alpha of interface graphics, sprites, flat
// shapes and world text; change the alpha of a colour; write colours as hex text and rich-text tags.
// The flat shape renderer stands in for a material: it is the playfield's one coloured mesh.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/draw/world_renderers.hpp"
#include "engine/gui/canvas.hpp"

struct ColorExtend {
  static eng::Color GetColor(const eng::Graphic& g) { return g.color; }
  static eng::Color GetColor(const eng::SpriteRenderer& s) { return s.color; }
  static eng::Color GetColor(const eng::ShapeRenderer& m) { return m.color; }
  static eng::Color GetColor(const eng::TextMesh& t) { return t.color; }

  static eng::Color SetColor(eng::Graphic& g, eng::Color c) { return g.color = c; }
  static eng::Color SetColor(eng::SpriteRenderer& s, eng::Color c) { return s.color = c; }
  static eng::Color SetColor(eng::ShapeRenderer& m, eng::Color c) { return m.color = c; }
  static eng::Color SetColor(eng::TextMesh& t, eng::Color c) { return t.color = c; }

  static eng::Color SetAlpha(eng::Graphic& g, float alpha) { return g.color = g.color.withAlpha(alpha); }
  static eng::Color SetAlpha(eng::SpriteRenderer& s, float alpha) { return s.color = s.color.withAlpha(alpha); }
  static eng::Color SetAlpha(eng::ShapeRenderer& m, float alpha) { return m.color = m.color.withAlpha(alpha); }
  static eng::Color SetAlpha(eng::TextMesh& t, float alpha) { return t.color = t.color.withAlpha(alpha); }

  // Alpha in 0..255; a negative one means opaque.
  static eng::Color SetAlpha(eng::Color c, int alpha) { return c.withAlpha(alpha < 0 ? 1.f : static_cast<float>(alpha) / 255.f); }
  // Alpha in 0..1; a negative one means opaque.
  static eng::Color SetAlpha(eng::Color c, float alpha) { return c.withAlpha(alpha < 0 ? 1.f : alpha); }
  static eng::Color SetAlpha(eng::Color c, double alpha) { return SetAlpha(c, static_cast<float>(alpha)); }

  // RRGGBBAA in upper-case hex, without "#", the colour's alpha replaced by alpha / 255.
  static std::string ConverterColor(eng::Color c, int alpha);
  // The text inside an opaque rich-text colour tag.
  static std::string ConvertStringColor(std::string_view str, eng::Color c);

  // After delayTime: to `start` over animationTime (onStart as it begins), then to `end` over
  // another animationTime, then onDone.
  static void DoColor(eng::Graphic* obj, eng::Color start, eng::Color end, float animationTime, float delayTime,
                      std::function<void()> onStart = {}, std::function<void()> onDone = {});
};
