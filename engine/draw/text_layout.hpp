#pragma once
// Text layout shared by interface text and world text: rich-text runs, word wrap and alignment.
// Layout works in pixels of the font raster; callers map those pixels onto their own plane.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/draw_context.hpp"
#include "engine/render/font.hpp"

namespace eng {

struct TextRun {
  std::string text;
  std::optional<Color> color;  // from a colour tag; none keeps the text's own colour
  float size = 0;              // in the caller's size units
  bool bold = false;
};

// Splits <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, <size=N> and <b> (each closed by its
// </…>) into runs. Tags that are unknown or never matched stay in the text as typed.
std::vector<TextRun> parseRichText(std::string_view text, float baseSize, bool baseBold);

// The DejaVu face at this pixel size, loaded once.
const std::shared_ptr<Font>& fontFor(int pixelSize, bool bold);

struct TextLayoutParams {
  std::string_view text;
  bool rich = true;
  float size = 36;          // caller's units; size tags use the same units
  float pixelsPerUnit = 1;  // raster pixels per caller size unit
  bool bold = false;
  Vec2 box{};               // pixels; with wrap, lines break at box.x
  bool wrap = false;
  float lineSpacing = 1;
  Vec2 align{0.5f, 0.5f};   // 0 left / top, 1 right / bottom
};

struct PlacedText {
  std::shared_ptr<Font> font;
  std::string text;
  std::optional<Color> color;
  Vec2 pos;   // top-left in pixels from the box's top-left, y down
  Vec2 size;  // the glyph texture's size
};

struct TextLayout {
  std::vector<PlacedText> pieces;
  Vec2 size;  // the block of lines, pixels
};

// Recent layouts are kept, so unchanged text costs no measuring. The reference lasts until the
// next call.
const TextLayout& layoutText(const TextLayoutParams& params);

// Whether a layout fits the box of its parameters: never wider, and never taller unless it is one
// line (a single line may reach past a low box by its descent and spacing and still be read).
bool layoutFits(const TextLayout& layout, const TextLayoutParams& params);

// The size (in the caller's units) at which the text fits its box: its own size when it fits
// already, else the largest whole raster pixel size that does, down to minScale of its own (at
// which it is laid out whether it fits or not).
float fittedTextSize(TextLayoutParams params, float minScale);

// Draws laid-out text, one quad per piece. toPixels maps layout pixels (y down from the box's
// top-left) to the target; each piece takes its tag colour or `base`, times `multiply`.
void drawTextLayout(Renderer& renderer, Mesh& scratch, const TextLayout& layout, const Map2& toPixels, Color base,
                    Color multiply);

}  // namespace eng
