/*
 * Places the children of a rect in a row or a column by writing their anchors and positions. The
 * row first measures every active child, then shrinks the widest text if the total is too wide,
 * and finally walks a cursor from left to right. The column needs no measuring pass and walks down
 * from the top edge. Both recompute from scratch on each call, so nothing is cached between
 * frames.
 */
#include "ui/layout_group.hpp"

#include <algorithm>
#include <cmath>

#include "engine/draw/text_layout.hpp"

using namespace eng;

float HorizontalLayoutGroup::PreferredWidth(RectTransform& child) {
  if (auto* text = child.gameObject().getComponent<Text>(); text && text->isActiveAndEnabled()) {
    if (text->text.empty()) return 0;
    TextLayoutParams p;
    p.text = text->text;
    p.rich = text->richText;
    p.size = static_cast<float>(text->fontSize);
    p.bold = text->bold;
    p.lineSpacing = text->lineSpacing;
    // Rounded up so a fractional width is not cut short, which could push the last word onto a
    // second line.
    return std::ceil(layoutText(p).size.x);
  }
  return child.rect().width;
}

void HorizontalLayoutGroup::SetLayoutHorizontal() {
  auto* self = rectOf(*this);
  if (!self) return;
  std::vector<RectTransform*> row;
  for (Transform* t : transform().children())
    if (t->isRectTransform() && t->gameObject().activeSelf()) row.push_back(static_cast<RectTransform*>(t));
  std::vector<float> widths;
  float total = 0;
  for (RectTransform* c : row) {
    widths.push_back(PreferredWidth(*c));
    total += widths.back();
  }
  // The size check also guards the unsigned subtraction, which would wrap around for an empty row.
  if (row.size() > 1) total += spacing * static_cast<float>(row.size() - 1);
  Rect r = self->rect();
  float inner = r.width - paddingLeft - paddingRight;
  // A text too long for the row gives up the overflow and wraps, rather than running off it.
  if (total > inner) {
    // The row size stands for "no text found"; in that case nothing shrinks and the row overflows.
    size_t widest = row.size();
    for (size_t i = 0; i < row.size(); ++i)
      if (row[i]->gameObject().getComponent<Text>() && (widest == row.size() || widths[i] > widths[widest])) widest = i;
    if (widest < row.size()) {
      // Capped at the text's own width so it never goes negative. With total 250, inner 200 and a
      // widest text of 120, the text drops to 70.
      float cut = std::min(total - inner, widths[widest]);
      widths[widest] -= cut;
      total -= cut;
    }
  }
  // Relies on the alignment values running left, centre, right in groups of three. Columns 0, 1
  // and 2 put none, half or all of the spare width before the row.
  int column = static_cast<int>(childAlignment) % 3;
  float x = r.x + paddingLeft + (inner - total) * (column * 0.5f);
  float centre = r.x + r.width * 0.5f;
  for (size_t i = 0; i < row.size(); ++i) {
    RectTransform* c = row[i];
    float w = widths[i];
    // Both anchors go to the middle, so sizeDelta.x is the actual width and the position counts
    // from the rect's centre.
    c->anchorMin.x = c->anchorMax.x = 0.5f;
    if (c->gameObject().getComponent<Text>()) c->sizeDelta.x = w;
    // The cursor marks the child's left edge, and the pivot term moves from there to its pivot.
    // With x -100, w 40, pivot 0.5 and centre 0, the position is -80.
    c->anchoredPosition.x = x + w * c->pivot.x - centre;
    x += w + spacing;
  }
}

void VerticalLayoutGroup::SetLayoutVertical() {
  auto* self = rectOf(*this);
  if (!self) return;
  Rect r = self->rect();
  float y = r.y + r.height - paddingTop;
  float centre = r.y + r.height * 0.5f;
  for (Transform* t : transform().children()) {
    if (!t->isRectTransform() || !t->gameObject().activeSelf()) continue;
    auto* c = static_cast<RectTransform*>(t);
    float h = c->rect().height;
    c->anchorMin.y = c->anchorMax.y = 0.5f;
    // Here y is the child's top edge, with y growing upwards, so the pivot lies h * (1 - pivot)
    // below it. With y 50, h 20, pivot 0.5 and centre 0, the position is 40.
    c->anchoredPosition.y = y - h * (1 - c->pivot.y) - centre;
    y -= h + spacing;
  }
}
