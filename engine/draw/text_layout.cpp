/*
 * Turns a string with optional style tags into placed, drawable pieces of text. parseRichText
 * splits it into runs of one style, buildLayout wraps those into lines and positions them on
 * shared baselines, and drawTextLayout emits one textured quad per piece. layoutText sits in front
 * of buildLayout as a cache keyed on the parameters and the text, and fittedTextSize relies on it
 * while it tries sizes. Fonts are cached too, by whole pixel size and weight. Layout positions are
 * in pixels with y growing downwards.
 */
#include "engine/draw/text_layout.hpp"

#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>

#include <charconv>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace eng {

namespace {

enum class Tag { Color, Size, Bold };

struct Token {
  enum class Kind { Text, Open, Close } kind = Kind::Text;
  Tag tag = Tag::Color;
  std::string raw;  // as typed, for text tokens and tags shown as text
  Color color;
  float size = 0;
  bool literal = false;
};

int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::optional<Color> parseColor(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    // Six digits leave alpha at 255: ff8000 becomes 255, 128, 0, 255. The length check above makes
    // v[i + 1] exist for each i.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < v.size(); i += 2) {
      int hi = hexDigit(v[i]), lo = hexDigit(v[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Color::rgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
  }
  static const std::map<std::string_view, uint32_t> kNamed = {
      {"aqua", 0x00ffff}, {"black", 0x000000}, {"blue", 0x0000ff}, {"brown", 0xa52a2a}, {"cyan", 0x00ffff},
      {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000}, {"grey", 0x808080}, {"gray", 0x808080},
      {"lightblue", 0xadd8e6}, {"lime", 0x00ff00}, {"magenta", 0xff00ff}, {"maroon", 0x800000},
      {"navy", 0x000080}, {"olive", 0x808000}, {"orange", 0xffa500}, {"purple", 0x800080}, {"red", 0xff0000},
      {"silver", 0xc0c0c0}, {"teal", 0x008080}, {"white", 0xffffff}, {"yellow", 0xffff00}};
  auto it = kNamed.find(v);
  if (it == kNamed.end()) return std::nullopt;
  uint32_t c = it->second;
  return Color::rgba8(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
}

std::optional<float> parseSize(std::string_view v) {
  float f = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
  // Rejects trailing characters, so 12px is no size, and !(f > 0) turns down NaN along with zero
  // and negatives.
  if (ec != std::errc() || end != v.data() + v.size() || !(f > 0)) return std::nullopt;
  return f;
}

// The tag inside <...>, or none when it is not one we know.
std::optional<Token> readTag(std::string_view inner) {
  Token t;
  // Names are matched exactly: a capital B or a space before the equals sign makes the tag
  // unknown, and tokenize keeps it as text.
  if (!inner.empty() && inner[0] == '/') {
    std::string_view name = inner.substr(1);
    t.kind = Token::Kind::Close;
    if (name == "color") t.tag = Tag::Color;
    else if (name == "size") t.tag = Tag::Size;
    else if (name == "b") t.tag = Tag::Bold;
    else return std::nullopt;
    return t;
  }
  t.kind = Token::Kind::Open;
  if (inner == "b") {
    t.tag = Tag::Bold;
    return t;
  }
  size_t eq = inner.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view name = inner.substr(0, eq), value = inner.substr(eq + 1);
  if (name == "color") {
    auto c = parseColor(value);
    if (!c) return std::nullopt;
    t.tag = Tag::Color;
    t.color = *c;
    return t;
  }
  if (name == "size") {
    auto s = parseSize(value);
    if (!s) return std::nullopt;
    t.tag = Tag::Size;
    t.size = *s;
    return t;
  }
  return std::nullopt;
}

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> out;
  auto literal = [&](std::string_view s) {
    if (out.empty() || out.back().kind != Token::Kind::Text) out.push_back({});
    out.back().raw += s;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        if (auto tag = readTag(text.substr(i + 1, close - i - 1))) {
          tag->raw = std::string(text.substr(i, close - i + 1));
          out.push_back(std::move(*tag));
          i = close + 1;
          continue;
        }
      }
    }
    // Searching from i + 1 takes a '<' that opened no known tag as text and guarantees progress; a
    // real tag further on still gets its turn at the next '<'.
    size_t next = text.find('<', i + 1);
    if (next == std::string_view::npos) next = text.size();
    literal(text.substr(i, next - i));
    i = next;
  }
  return out;
}

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, float baseSize, bool baseBold) {
  std::vector<Token> tokens = tokenize(text);

  // Pair each closing tag with the latest open one of its kind; the unpaired are shown as typed.
  std::vector<size_t> open[3];
  // Each kind has its own stack, so tags may overlap: b, size, /b, /size all pair up. Text tokens
  // carry the default tag but match neither branch.
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    auto& stack = open[static_cast<int>(t.tag)];
    if (t.kind == Token::Kind::Open) stack.push_back(i);
    if (t.kind == Token::Kind::Close) {
      if (stack.empty())
        t.literal = true;
      else
        stack.pop_back();
    }
  }
  for (auto& stack : open)
    for (size_t i : stack) tokens[i].literal = true;

  std::vector<TextRun> runs;
  std::vector<Color> colors;
  std::vector<float> sizes;
  int boldDepth = 0;
  auto append = [&](const std::string& s) {
    TextRun style{{}, colors.empty() ? std::nullopt : std::optional<Color>(colors.back()),
                  sizes.empty() ? baseSize : sizes.back(), baseBold || boldDepth > 0};
    if (!runs.empty()) {
      TextRun& last = runs.back();
      if (last.color == style.color && last.size == style.size && last.bold == style.bold) {
        last.text += s;
        return;
      }
    }
    style.text = s;
    runs.push_back(std::move(style));
  };
  for (const Token& t : tokens) {
    if (t.kind == Token::Kind::Text || t.literal) {
      append(t.raw);
      continue;
    }
    bool opening = t.kind == Token::Kind::Open;
    switch (t.tag) {
      case Tag::Color:
        // Popping is valid because unpaired closing tags became literal above, so each one
        // reaching here has its opening tag on the stack.
        if (opening) colors.push_back(t.color); else colors.pop_back();
        break;
      case Tag::Size:
        if (opening) sizes.push_back(t.size); else sizes.pop_back();
        break;
      case Tag::Bold: boldDepth += opening ? 1 : -1; break;
    }
  }
  return runs;
}

const std::shared_ptr<Font>& fontFor(int pixelSize, bool bold) {
  // Fonts stay loaded for the life of the program, and map entries don't move, so returned
  // references remain valid.
  static std::map<std::pair<int, bool>, std::shared_ptr<Font>> fonts;
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto& slot = fonts[{pixelSize, bold}];
  if (!slot) slot = Font::load(defaultFontPath(bold), pixelSize);
  return slot;
}

namespace {

// A stretch of one kind inside one run; a word that changes style halfway becomes consecutive Word
// atoms.
struct Atom {
  enum class Kind { Word, Space, Newline } kind;
  int run;
  std::string text;
};

struct Fragment {
  int run;
  std::string text;
};

std::vector<Atom> splitAtoms(const std::vector<TextRun>& runs) {
  std::vector<Atom> atoms;
  for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
    const std::string& s = runs[static_cast<size_t>(r)].text;
    size_t i = 0;
    while (i < s.size()) {
      char ch = s[i];
      if (ch == '\n') {
        atoms.push_back({Atom::Kind::Newline, r, {}});
        ++i;
        continue;
      }
      bool space = ch == ' ' || ch == '\t';
      size_t j = i;
      while (j < s.size() && s[j] != '\n' && ((s[j] == ' ' || s[j] == '\t') == space)) ++j;
      atoms.push_back({space ? Atom::Kind::Space : Atom::Kind::Word, r, s.substr(i, j - i)});
      i = j;
    }
  }
  return atoms;
}

// Wraps atoms into lines, then measures each line's pieces, then aligns them. The box is compared
// with font measurements, so it is in pixels, while p.size is in units and multiplied by
// pixelsPerUnit.
TextLayout buildLayout(const TextLayoutParams& p) {
  std::vector<TextRun> runs = p.rich ? parseRichText(p.text, p.size, p.bold)
                                     : std::vector<TextRun>{{std::string(p.text), std::nullopt, p.size, p.bold}};
  std::vector<std::shared_ptr<Font>> fonts;
  for (const TextRun& r : runs) fonts.push_back(fontFor(static_cast<int>(std::lround(r.size * p.pixelsPerUnit)), r.bold));
  const Font& baseFont = *fontFor(static_cast<int>(std::lround(p.size * p.pixelsPerUnit)), p.bold);

  // Greedy wrap; a word may span runs, and only spaces and newlines break lines.
  std::vector<Atom> atoms = splitAtoms(runs);
  auto width = [&](const Atom& a) { return fonts[static_cast<size_t>(a.run)]->measure(a.text).x; };
  std::vector<std::vector<Fragment>> lines(1);
  float x = 0;
  // Spaces wait here until a word follows on the same line, so those at a wrap, before a newline
  // or at the end of the text take no width. Leading spaces are kept.
  std::vector<const Atom*> spaces;
  float spaceWidth = 0;
  for (size_t i = 0; i < atoms.size();) {
    const Atom& a = atoms[i];
    if (a.kind == Atom::Kind::Newline) {
      lines.emplace_back();
      x = 0;
      spaces.clear();
      spaceWidth = 0;
      ++i;
      continue;
    }
    if (a.kind == Atom::Kind::Space) {
      spaces.push_back(&a);
      spaceWidth += width(a);
      ++i;
      continue;
    }
    size_t j = i;
    float wordWidth = 0;
    for (; j < atoms.size() && atoms[j].kind == Atom::Kind::Word; ++j) wordWidth += width(atoms[j]);
    // With x = 80, a space of 5 and a word of 30, a box of 100 sends the word to a new line
    // without the space. A word wider than the box stays whole and overflows, since an empty line
    // never wraps.
    if (p.wrap && !lines.back().empty() && x + spaceWidth + wordWidth > p.box.x) {
      lines.emplace_back();
      x = 0;
    } else {
      for (const Atom* s : spaces) lines.back().push_back({s->run, s->text});
      x += spaceWidth;
    }
    spaces.clear();
    spaceWidth = 0;
    for (; i < j; ++i) lines.back().push_back({atoms[i].run, atoms[i].text});
    x += wordWidth;
  }

  TextLayout out;
  struct LineBox {
    size_t first, count;
    float width, top, ascent;
  };
  std::vector<LineBox> boxes;
  float top = 0;
  for (auto& line : lines) {
    // One texture per stretch of the same style keeps the glyph cache small.
    std::vector<Fragment> merged;
    for (Fragment& f : line) {
      if (!merged.empty() && merged.back().run == f.run)
        merged.back().text += f.text;
      else
        merged.push_back(std::move(f));
    }
    // A blank line takes its height from the base font; a line with text is measured from zero, so
    // small text isn't held to the base height.
    float skip = baseFont.lineHeight(), ascent = baseFont.valid() ? static_cast<float>(TTF_FontAscent(baseFont.ttf())) : 0;
    if (!merged.empty()) skip = ascent = 0;
    LineBox box{out.pieces.size(), merged.size(), 0, top, 0};
    for (Fragment& f : merged) {
      const auto& font = fonts[static_cast<size_t>(f.run)];
      Vec2 size = font->measure(f.text);
      // pos holds just the x offset within the line until the alignment pass. The size is measured
      // first because the text is moved out here.
      out.pieces.push_back({font, std::move(f.text), runs[static_cast<size_t>(f.run)].color, {box.width, 0}, size});
      box.width += size.x;
      skip = std::max(skip, font->lineHeight());
      if (font->valid()) ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(font->ttf())));
    }
    box.ascent = ascent;
    boxes.push_back(box);
    out.size.x = std::max(out.size.x, box.width);
    top += skip * p.lineSpacing;
  }
  out.size.y = top;

  // A box side of 0 or less is replaced by the text's own extent, so shorter lines still align
  // against the longest.
  Vec2 area{p.box.x > 0 ? p.box.x : out.size.x, p.box.y > 0 ? p.box.y : out.size.y};
  float y0 = (area.y - out.size.y) * p.align.y;
  for (const LineBox& b : boxes) {
    // 0 is left, 0.5 centre, 1 right. A line of 140 in a box of 100 gives -20 at 0.5, so it
    // overflows evenly on both sides.
    float x0 = (area.x - b.width) * p.align.x;
    for (size_t k = b.first; k < b.first + b.count; ++k) {
      PlacedText& piece = out.pieces[k];
      float ascent = piece.font->valid() ? static_cast<float>(TTF_FontAscent(piece.font->ttf())) : 0;
      // Lines up baselines: with a line ascent of 30, a piece with ascent 20 starts 10 lower.
      piece.pos = {x0 + piece.pos.x, y0 + b.top + b.ascent - ascent};
    }
  }
  // Has to wait until here, because the boxes refer to pieces by index.
  std::erase_if(out.pieces, [](const PlacedText& t) { return t.size.x <= 0 || t.size.y <= 0; });
  return out;
}

}  // namespace

// The returned reference lasts until a later call finds the cache full and clears it; copy the
// layout to keep it longer.
const TextLayout& layoutText(const TextLayoutParams& p) {
  static std::unordered_map<std::string, TextLayout> cache;
  static constexpr size_t kCapacity = 512;
  char head[160];
  std::snprintf(head, sizeof head, "%d%d%d|%g|%g|%g,%g|%g|%g,%g|", p.rich, p.bold, p.wrap, p.size, p.pixelsPerUnit,
                p.box.x, p.box.y, p.lineSpacing, p.align.x, p.align.y);
  std::string key = head;
  // The text comes last, after a fixed number of fields, so separators inside it cannot be taken
  // for fields.
  key += p.text;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Text that changes every frame (a counting score) would grow this without bound.
  if (cache.size() >= kCapacity) cache.clear();
  return cache.emplace(std::move(key), buildLayout(p)).first->second;
}

void drawTextLayout(Renderer& renderer, Mesh& mesh, const TextLayout& layout, const Map2& toPixels, Color base,
                    Color multiply) {
  // Glyphs drawn 1:1 land on whole pixels, or filtering would blur them.
  bool unit = std::abs(toPixels.a - 1) < 1e-3f && std::abs(toPixels.d - 1) < 1e-3f && std::abs(toPixels.b) < 1e-3f &&
              std::abs(toPixels.c) < 1e-3f;
  for (const PlacedText& piece : layout.pieces) {
    auto texture = renderer.textTexture(*piece.font, piece.text);
    if (!texture) continue;
    Color c = piece.color.value_or(base) * multiply;
    float x0 = piece.pos.x, y0 = piece.pos.y;
    if (unit) {
      Vec2 at = toPixels({x0, y0});
      // At a scale of 1 a pixel offset is also a layout offset: 10.3 moves by -0.3 to 10.
      x0 += std::round(at.x) - at.x;
      y0 += std::round(at.y) - at.y;
    }
    float x1 = x0 + static_cast<float>(texture->width()), y1 = y0 + static_cast<float>(texture->height());
    // Each piece has its own texture and so its own draw call; whatever the caller left in mesh is
    // discarded.
    mesh.clear();
    mesh.quad(mesh.add(toPixels({x0, y0}), c, {0, 0}), mesh.add(toPixels({x1, y0}), c, {1, 0}),
              mesh.add(toPixels({x1, y1}), c, {1, 1}), mesh.add(toPixels({x0, y1}), c, {0, 1}));
    renderer.drawTriangles(mesh.verts, mesh.indices, texture.get());
  }
  mesh.clear();
}

bool layoutFits(const TextLayout& layout, const TextLayoutParams& p) {
  constexpr float kSlack = 0.5f;  // pixels
  bool oneLine = layout.pieces.empty() || std::all_of(layout.pieces.begin(), layout.pieces.end(), [&](const PlacedText& t) {
    return t.pos.y == layout.pieces.front().pos.y;
  });
  // A side of 0 or less sets no limit. Pieces sharing one top pass the height test however tall
  // they are, leaving width as their only limit.
  return (p.box.x <= 0 || layout.size.x <= p.box.x + kSlack) && (p.box.y <= 0 || oneLine || layout.size.y <= p.box.y + kSlack);
}

float fittedTextSize(TextLayoutParams p, float minScale) {
  const float own = p.size;
  if (layoutFits(layoutText(p), p) || !(p.pixelsPerUnit > 0)) return own;
  // Fonts come in whole pixel sizes: search those between the smallest allowed and the own one.
  int lo = std::max(1, static_cast<int>(std::ceil(own * minScale * p.pixelsPerUnit)));
  int hi = static_cast<int>(std::lround(own * p.pixelsPerUnit)) - 1;
  // Returned when nothing in the range fits, so the text may then still overflow its box.
  int best = lo;
  // Binary search, relying on smaller sizes fitting whenever a larger one does. From 20 to 39 the
  // first try is 29; if it fits, 30 to 39 remain.
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    p.size = static_cast<float>(mid) / p.pixelsPerUnit;
    if (layoutFits(layoutText(p), p)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return static_cast<float>(best) / p.pixelsPerUnit;
}

}  // namespace eng
