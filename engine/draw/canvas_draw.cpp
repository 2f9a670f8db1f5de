// The interface pass: images and text of every canvas, in screen pixels. Canvas space is screen
// space with y up, so one flip takes it to the renderer's pixels. Rects are drawn through their
// full transform, so tweened scale and rotation show.
#include <unordered_map>

#include "engine/draw/scene_draw.hpp"
#include "engine/draw/text_layout.hpp"
#include "engine/draw/world_renderers.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/input/input.hpp"

namespace eng {

namespace {

// Interface sprites measure their borders in canvas units at 100 pixels per unit.
constexpr float kReferencePixelsPerUnit = 100;

// A point on the rect's edge seen from its centre in direction `deg`, in 0..1 rect coordinates.
Vec2 edgePoint(float deg) {
  float dx = std::cos(deg * kDeg2Rad), dy = std::sin(deg * kDeg2Rad);
  // Stretches the direction until its larger part reaches half the rect: 0 degrees gives (1, 0.5),
  // the middle of the right edge, and 45 degrees gives the corner (1, 1).
  float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
  return {0.5f + dx * t, 0.5f + dy * t};
}

// The part of the rect swept from the origin side by fill * 360 degrees, as a fan from the centre.
// Angles are taken in 0..1 rect coordinates, so a quarter always ends at a corner.
void addRadial(Mesh& mesh, const Map2& m, Vec2 lo, Vec2 hi, RectF uv, const UIImage& img, Color c, float fill) {
  static constexpr float kOriginDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  float start = kOriginDeg[std::clamp(img.fillOrigin, 0, 3)];
  float sweep = fill * 360;
  float dir = img.fillClockwise ? -1.f : 1.f;
  std::vector<float> steps = {0};
  for (float corner : {45.f, 135.f, 225.f, 315.f}) {
    // How far the sweep travels before it meets this corner, wrapped into 0..360; the 720 keeps
    // fmod's input positive. From the bottom going clockwise, the corner at 225 gives (225 + 90) *
    // -1 + 720 = 405, so 45. A fill of 0.25 sweeps 90 degrees and thus yields steps 0, 45 and 90:
    // bottom middle, bottom-left corner, left middle.
    float d = std::fmod((corner - start) * dir + 720.f, 360.f);
    // Corners passed on the way need their own vertex, or the fan would cut straight across them.
    // One lying exactly at the end is left out, since the last step adds that point.
    if (d > 0 && d < sweep) steps.push_back(d);
  }
  std::sort(steps.begin(), steps.end());
  steps.push_back(sweep);
  auto vertex = [&](Vec2 n) {
    Vec2 local{lo.x + (hi.x - lo.x) * n.x, lo.y + (hi.y - lo.y) * n.y};
    // n.y runs upward while v runs down the texture, hence 1 - n.y.
    return mesh.add(m(local), c, {uv.x + uv.w * n.x, uv.y + uv.h * (1 - n.y)});
  };
  int centre = vertex({0.5f, 0.5f});
  int prev = vertex(edgePoint(start));
  for (size_t i = 1; i < steps.size(); ++i) {
    int next = vertex(edgePoint(start + dir * steps[i]));
    mesh.triangle(centre, prev, next);
    prev = next;
  }
}

void addFilled(Mesh& mesh, const Map2& m, Vec2 lo, Vec2 hi, RectF uv, const UIImage& img, Color c) {
  float f = clamp01(img.fillAmount);
  if (f <= 0) return;
  switch (img.fillMethod) {
    case UIImage::FillMethod::Horizontal: {
      // Rect and texture are cropped by the same share, so the image is cut off rather than
      // squeezed. A 200 wide rect at fill 0.25 loses 150 and keeps 50, with a quarter of uv.w;
      // origin 1 keeps the right end, other values the left.
      float cut = (hi.x - lo.x) * (1 - f), uvCut = uv.w * (1 - f);
      if (img.fillOrigin == 1) {
        lo.x += cut;
        uv.x += uvCut;
      } else {
        hi.x -= cut;
      }
      uv.w -= uvCut;
      break;
    }
    case UIImage::FillMethod::Vertical: {
      float cut = (hi.y - lo.y) * (1 - f), uvCut = uv.h * (1 - f);
      if (img.fillOrigin == 1) {
        lo.y += cut;  // keeps the top, which is the start of v
      } else {
        hi.y -= cut;
        // Keeping the bottom means skipping the top of the texture, where v starts.
        uv.y += uvCut;
      }
      uv.h -= uvCut;
      break;
    }
    case UIImage::FillMethod::Radial360:
      // A full circle covers the whole rect, so it falls through to the plain quad below.
      if (f < 1) {
        addRadial(mesh, m, lo, hi, uv, img, c, f);
        return;
      }
      break;
  }
  addRect(mesh, m, lo, hi, uv, c);
}

// The mesh effects of a graphic, in component order.
std::vector<IMeshModifier*> meshModifiers(const Graphic& g) {
  std::vector<IMeshModifier*> out;
  for (const auto& c : g.gameObject().components())
    if (auto* mod = dynamic_cast<IMeshModifier*>(c.get()); mod && c->isActiveAndEnabled()) out.push_back(mod);
  return out;
}

// Hands the vertices from `first` on to the effects in rect space, then applies the tint.
void modifyVertices(Mesh& mesh, size_t first, const Map2& m, const std::vector<IMeshModifier*>& mods, Color multiply) {
  float det = m.a * m.d - m.b * m.c;
  // With a zero determinant, as from a zero scale, the map has no inverse and the vertices are
  // left as they are.
  if (det == 0 || first >= mesh.verts.size()) return;
  std::vector<UIVertex> verts;
  verts.reserve(mesh.verts.size() - first);
  for (size_t i = first; i < mesh.verts.size(); ++i) {
    // Undoes m, translation first and then the 2x2 part, so effects see positions in the rect's
    // own space whatever its scale or rotation.
    Vec2 p = mesh.verts[i].pos - Vec2{m.tx, m.ty};
    verts.push_back({{(m.d * p.x - m.b * p.y) / det, (m.a * p.y - m.c * p.x) / det}, mesh.verts[i].color});
  }
  for (IMeshModifier* mod : mods) mod->ModifyMesh(verts);
  // Only colours are read back; positions in the mesh stay as built. The second bound covers an
  // effect that returns fewer vertices than it was given.
  for (size_t i = first; i < mesh.verts.size() && i - first < verts.size(); ++i)
    mesh.verts[i].color = verts[i - first].color * multiply;
}

void drawImage(DrawContext& ctx, const UIImage& img, const RectTransform& rt, const Map2& m, Color c,
               const std::vector<IMeshModifier*>& mods = {}, Color multiply = Color::white()) {
  // Marks where this image's vertices begin, so the effects leave earlier ones in the mesh alone.
  const size_t first = ctx.mesh.verts.size();
  Rect r = rt.rect();
  Vec2 lo = r.min(), hi = r.max();
  const Texture* tex = nullptr;
  RectF uv{0, 0, 1, 1};
  const Sprite* sprite = img.sprite.get();
  if (sprite) {
    tex = sprite->texture(ctx.renderer);
    // A sprite without a texture draws nothing, whereas an image with no sprite goes on and is
    // drawn as a plain coloured rect.
    if (!tex) return;
    uv = sprite->uv();
  }
  if (sprite && img.preserveAspect && img.type != UIImage::Type::Sliced) {
    Vec2 px = sprite->pixelSize();
    if (px.x > 0 && px.y > 0 && r.width > 0 && r.height > 0) {
      // Shrinks the side that is too long and shares out the spare room by the pivot. A square
      // sprite in a 200 by 100 rect gets width 100, and with pivot.x 0.5 starts 50 in from the
      // left.
      float want = px.x / px.y;
      if (r.width / r.height > want) {
        float w = r.height * want;
        lo.x += (r.width - w) * rt.pivot.x;
        hi.x = lo.x + w;
      } else {
        float h = r.width / want;
        lo.y += (r.height - h) * rt.pivot.y;
        hi.y = lo.y + h;
      }
    }
  }
  switch (img.type) {
    case UIImage::Type::Simple: addRect(ctx.mesh, m, lo, hi, uv, c); break;
    case UIImage::Type::Sliced:
      if (sprite && sprite->hasBorder()) {
        float border[4], borderUv[4];
        // Turns border pixels into canvas units: at 200 pixels per unit the factor is 0.5, so a
        // border of 20 pixels becomes 10 units wide.
        float unit = kReferencePixelsPerUnit / sprite->pixelsPerUnit;
        for (int i = 0; i < 4; ++i) border[i] = sprite->border[i] * unit;
        sprite->borderUv(borderUv);
        addSliced(ctx.mesh, m, lo, hi, border, uv, borderUv, c);
      } else {
        addRect(ctx.mesh, m, lo, hi, uv, c);
      }
      break;
    case UIImage::Type::Filled: addFilled(ctx.mesh, m, lo, hi, uv, img, c); break;
  }
  // Must come after the mesh is filled and before the draw call below, which submits it.
  if (!mods.empty()) modifyVertices(ctx.mesh, first, m, mods, multiply);
  ctx.draw(tex);
}

void drawText(DrawContext& ctx, const Text& text, const RectTransform& rt, const Map2& m, float scale, Color multiply) {
  if (text.text.empty()) return;
  Rect r = rt.rect();
  const TextLayout& layout = layoutText(drawnTextParams(text, scale));
  // The layout is made in scaled pixels with y down from the top-left corner of the box, so this
  // moves to that corner, divides by the scale and flips y. At scale 2 the layout point (40, 20)
  // lies 20 units right of the corner and 10 below it.
  Map2 toPixels = m * Map2::translate({r.x, r.y + r.height}) * Map2::scale(1 / scale, -1 / scale);
  drawTextLayout(ctx.renderer, ctx.mesh, layout, toPixels, text.color, multiply);
}

}  // namespace

TextLayoutParams drawnTextParams(const Text& text, float scale) {
  Rect r = text.rectTransform().rect();
  TextLayoutParams p;
  p.text = text.text;
  p.rich = text.richText;
  p.size = static_cast<float>(text.fontSize);
  p.pixelsPerUnit = scale;
  p.bold = text.bold;
  p.box = {r.width * scale, r.height * scale};
  p.wrap = text.wrap;
  p.lineSpacing = text.lineSpacing;
  p.align = anchorFractions(text.alignment);
  // Comes last because the fitting works from the box, wrapping and spacing set above.
  if (text.fitToBox) p.size = fittedTextSize(p, text.minFitScale);
  return p;
}

void drawCanvases(Renderer& renderer, Scene& scene) {
  // Maps each graphic to the control that tints it. emplace keeps the first entry, so when two
  // controls share a target the one registered earlier wins.
  std::unordered_map<const Graphic*, const Selectable*> tinted;
  for (Selectable* s : scene.findObjectsOfType<Selectable>())
    if (s->isActiveAndEnabled())
      if (Graphic* g = s->targetGraphic.get()) tinted.emplace(g, s);

  const Map2 flip{1, 0, 0, 0, -1, static_cast<float>(Screen::height)};
  DrawContext ctx{renderer, flip, 1, {}};
  std::optional<Rect> clip;
  // Passes a clip to the renderer only when it differs from the current one. Areas have y up from
  // the bottom, the renderer has y down: on a 1080 high screen an area at y 100 with height 200
  // starts at 1080 - 100 - 200 = 780.
  auto clipTo = [&](std::optional<Rect> area) {
    if (area.has_value() == clip.has_value() && (!area || (area->x == clip->x && area->y == clip->y &&
                                                           area->width == clip->width && area->height == clip->height)))
      return;
    clip = area;
    if (area)
      renderer.setClip(RectF{area->x, static_cast<float>(Screen::height) - area->y - area->height, area->width, area->height});
    else
      renderer.setClip(std::nullopt);
  };
  for (Canvas* canvas : EventSystem::canvases(scene)) {
    float scale = canvas->scaleFactor();
    // Written as a negation so that NaN is caught as well as zero and negatives; drawText divides
    // by this value.
    if (!(scale > 0)) scale = 1;
    for (Graphic* g : EventSystem::graphicsOf(*canvas)) {
      if (!g->isActiveAndEnabled() || !g->transform().isRectTransform()) continue;
      Color multiply = Color::white();
      if (auto it = tinted.find(g); it != tinted.end()) multiply = it->second->tint();
      multiply.a *= g->groupAlpha();
      if (multiply.a <= 0) continue;
      const RectTransform& rt = g->rectTransform();
      clipTo(maskedArea(*g));
      Map2 m = flip * Map2::fromAffine(rt.localToWorld());
      if (auto* img = dynamic_cast<const UIImage*>(g)) {
        if (auto mods = meshModifiers(*img); !mods.empty()) {
          // The effects get the image's own colour, and the tint is multiplied in after they have
          // run. Without effects the two are combined up front.
          drawImage(ctx, *img, rt, m, img->color, mods, multiply);
          continue;
        }
        Color c = img->color * multiply;
        if (c.a > 0) drawImage(ctx, *img, rt, m, c);
      } else if (auto* text = dynamic_cast<const Text*>(g)) {
        drawText(ctx, *text, rt, m, scale, multiply);
      }
    }
  }
  // Lifts the last mask, so whatever is drawn next is not clipped by it.
  clipTo(std::nullopt);
}

}  // namespace eng
