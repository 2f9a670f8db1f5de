#pragma once
// Lays the active children of an interface rect out in a row, left to right, as a horizontal
// layout group does: texts take the width of their text on one line, other children keep theirs.
// Only the horizontal placement is set, so children keep their own heights and vertical offsets.
#include "engine/gui/widgets.hpp"

class HorizontalLayoutGroup : public eng::Component {
 public:
  float paddingLeft = 0;
  float paddingRight = 0;
  float spacing = 0;
  // Where the row sits in the rect when it is narrower: left, centre or right of the anchor.
  eng::TextAnchor childAlignment = eng::TextAnchor::MiddleCenter;

  // Recomputes the row now; it is also kept up to date late in each frame while enabled.
  void SetLayoutHorizontal();
  void lateUpdate() override { SetLayoutHorizontal(); }

  // The width a child asks for: a text's laid-out width, else its rect's width.
  static float PreferredWidth(eng::RectTransform& child);
};

// Lays the active children out in a column, top to bottom, each keeping its own height; only the
// vertical placement is set. The column starts at the top of the rect (after paddingTop).
class VerticalLayoutGroup : public eng::Component {
 public:
  float paddingTop = 0;
  float spacing = 0;

  void SetLayoutVertical();
  void lateUpdate() override { SetLayoutVertical(); }
};
