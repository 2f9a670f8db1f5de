#pragma once
// Checks of what is on the screen, read from the scene: where rects lie in window pixels, whether
// texts fit their boxes, whether shown buttons overlap, the floating texts of the playfield.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/draw/scene_draw.hpp"
#include "engine/draw/text_layout.hpp"
#include "engine/gui/canvas.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/input/input.hpp"
#include "gameplay/game_statistics.hpp"
#include "tests/screens/shell_support.hpp"

namespace test {

// The screen-pixel box around a rect, as drawn (scale and rotation included).
inline eng::Rect screenRect(const eng::RectTransform& rt) {
  eng::Vec3 c[4];
  rt.worldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

inline bool insideWindow(const eng::Rect& r, float slack = 0.5f) {
  return r.x >= -slack && r.y >= -slack && r.x + r.width <= static_cast<float>(eng::Screen::width) + slack &&
         r.y + r.height <= static_cast<float>(eng::Screen::height) + slack;
}

inline bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

inline eng::Canvas* rootCanvas() {
  for (eng::Canvas* c : eng::EventSystem::canvases(eng::Engine::instance()->scene())) return c;
  return nullptr;
}

// Screen pixels per canvas unit.
inline float canvasScale() {
  eng::Canvas* c = rootCanvas();
  return c ? c->scaleFactor() : 1;
}

// Whether a text is drawn inside its box: at the size it shrank to, or (ownSize) at its own.
inline bool textFits(const eng::Text& t, bool ownSize = false) {
  eng::TextLayoutParams p = eng::drawnTextParams(t, canvasScale());
  if (ownSize) p.size = static_cast<float>(t.fontSize);
  return eng::layoutFits(eng::layoutText(p), p);
}

// The shown floating text of the playfield with this content, or none.
inline eng::Text* floatingText(const std::string& content) {
  eng::GameObject* effects = eng::Engine::instance()->scene().find("TextEffects");
  if (!effects) return nullptr;
  for (eng::Text* t : effects->getComponentsInChildren<eng::Text>(false))
    if (t->text == content && t->gameObject().activeInHierarchy()) return t;
  return nullptr;
}

}  // namespace test
