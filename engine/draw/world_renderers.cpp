/*
 * Turns sprites, shapes, world text and trails into geometry in target pixels. Each draw() returns
 * early when there is nothing to show, before it adds a vertex. Sprites, shapes and text are built
 * in local units and mapped through localToPixels, while trail points are already in world space
 * and need worldToPixels alone. A trail also relies on advance() to record and expire its points,
 * which draw() only reads.
 */
#include "engine/draw/world_renderers.hpp"

#include "engine/core/time.hpp"
#include "engine/draw/text_layout.hpp"

namespace eng {

namespace {
Map2 localToPixels(const Component& c, const DrawContext& ctx) {
  return ctx.worldToPixels * Map2::fromAffine(c.transform().localToWorld());
}
}  // namespace

// ---------------------------------------------------------------- sprites

namespace {
// Whole tiles of `tile` over `s` from `lo`; the last row and column keep the part that fits.
void addTiles(Mesh& mesh, const Map2& m, Vec2 lo, Vec2 s, Vec2 tile, RectF uv, Color color) {
  // A zero or negative tile size must stop here: the loops below step by it and would never reach
  // their end.
  if (tile.x <= 0 || tile.y <= 0 || s.x <= 0 || s.y <= 0) return;
  // Enough for a big backdrop; beyond it the tiles stretch rather than flood the mesh.
  constexpr int kMaxTiles = 4096;
  if ((s.x / tile.x) * (s.y / tile.y) > kMaxTiles) {
    addRect(mesh, m, lo, lo + s, uv, color);
    return;
  }
  for (float y = 0; y < s.y; y += tile.y)
    for (float x = 0; x < s.x; x += tile.x) {
      float w = std::min(tile.x, s.x - x), h = std::min(tile.y, s.y - y);
      // A cut tile in the top row drops the start of the v range. With tile.y 1 and s.y 2.25 the
      // last row has h 0.25, so v starts at uv.y + 0.75 * uv.h and spans a quarter of uv.h.
      RectF part{uv.x, uv.y + uv.h * (1 - h / tile.y), uv.w * (w / tile.x), uv.h * (h / tile.y)};
      addRect(mesh, m, lo + Vec2{x, y}, lo + Vec2{x + w, y + h}, part, color);
    }
}
}  // namespace

Vec2 SpriteRenderer::localSize() const {
  if (drawMode != DrawMode::Simple) return size;
  return sprite ? sprite->worldSize() : Vec2{};
}

// Boxes the four transformed corners, so a rotated sprite gets a box larger than itself: 1 by 1
// turned 45 degrees about z gives about 1.41 by 1.41.
Bounds SpriteRenderer::bounds() const {
  if (!sprite) return {transform().position(), {}};
  Vec2 s = localSize();
  Vec2 lo{-sprite->pivot.x * s.x, -sprite->pivot.y * s.y};
  Affine m = transform().localToWorld();
  Vec3 mn = m.point({lo.x, lo.y, 0}), mx = mn;
  for (Vec2 c : {Vec2{lo.x + s.x, lo.y}, Vec2{lo.x, lo.y + s.y}, lo + s}) {
    Vec3 p = m.point({c.x, c.y, 0});
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
  }
  return {(mn + mx) / 2, mx - mn};
}

void SpriteRenderer::draw(DrawContext& ctx) {
  if (!sprite || color.a <= 0) return;
  const Texture* tex = sprite->texture(ctx.renderer);
  if (!tex) return;
  Vec2 s = localSize();
  // The pivot is a fraction of the size and lies on the local origin: pivot (0.5, 0) with size 2
  // by 3 puts this corner at (-1, 0).
  Vec2 lo{-sprite->pivot.x * s.x, -sprite->pivot.y * s.y};
  // Flipping mirrors the geometry about the pivot, so slicing needs no special case.
  Map2 m = localToPixels(*this, ctx) * Map2::scale(flipX ? -1.f : 1.f, flipY ? -1.f : 1.f);
  if (drawMode == DrawMode::Sliced && sprite->hasBorder()) {
    float border[4], borderUv[4];
    for (int i = 0; i < 4; ++i) border[i] = sprite->border[i] / sprite->pixelsPerUnit;
    sprite->borderUv(borderUv);
    addSliced(ctx.mesh, m, lo, lo + s, border, sprite->uv(), borderUv, color);
  } else if (drawMode == DrawMode::Tiled) {
    addTiles(ctx.mesh, m, lo, s, sprite->worldSize(), sprite->uv(), color);
  } else {
    addRect(ctx.mesh, m, lo, lo + s, sprite->uv(), color);
  }
  ctx.draw(tex);
}

// ---------------------------------------------------------------- shapes

void ShapeRenderer::setRect(Vec2 s) {
  setPolygon({{-s.x / 2, -s.y / 2}, {s.x / 2, -s.y / 2}, {s.x / 2, s.y / 2}, {-s.x / 2, s.y / 2}});
}

void ShapeRenderer::draw(DrawContext& ctx) {
  if (color.a <= 0) return;
  Map2 m = localToPixels(*this, ctx);
  Mesh& mesh = ctx.mesh;
  if (kind == Kind::Circle) {
    if (radius <= 0) return;
    int n = std::max(segments, 3);
    int centre = mesh.add(m({0, 0}), color);
    for (int i = 0; i < n; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
      mesh.add(m({radius * std::cos(a), radius * std::sin(a)}), color);
    }
    // The modulo closes the ring: with n = 48 the last triangle joins rim vertex 47 to rim vertex
    // 0.
    for (int i = 0; i < n; ++i) mesh.triangle(centre, centre + 1 + i, centre + 1 + (i + 1) % n);
  } else {
    if (points.size() < 3) return;
    int first = mesh.add(m(points[0]), color);
    for (size_t i = 1; i < points.size(); ++i) mesh.add(m(points[i]), color);
    // A fan from the first point fills the outline correctly only because it is convex; n points
    // give n - 2 triangles.
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) mesh.triangle(first, first + i, first + i + 1);
  }
  ctx.draw();
}

// ---------------------------------------------------------------- world text

void TextMesh::draw(DrawContext& ctx) {
  if (text.empty() || color.a <= 0 || characterSize <= 0) return;
  // Rasterised for the camera's zoom; a scaled object stretches that raster.
  float px = std::clamp(std::round(characterSize * ctx.pixelsPerUnit), 4.f, 256.f);
  TextLayoutParams p;
  p.text = text;
  p.rich = richText;
  // A base of 100 makes size tags percentages: at px 40, pixelsPerUnit is 0.4 and a tag of 50
  // comes out at 20 pixels.
  p.size = 100;
  p.pixelsPerUnit = px / 100;
  p.bold = bold;
  p.lineSpacing = lineSpacing;
  p.align = {static_cast<int>(alignment) * 0.5f, 0};
  const TextLayout& layout = layoutText(p);
  // Dividing by the rounded, clamped px keeps the text's world size steady whatever raster was
  // picked.
  float unit = characterSize / px;  // local units per layout pixel
  Vec2 a = anchorFractions(anchor);
  // Local y points up, layout y down. A 200 by 40 pixel block at unit 0.01, anchored in the
  // middle, starts at (-1, 0.2); the negative y scale below then runs its lines downward.
  Vec2 topLeft{-a.x * layout.size.x * unit, a.y * layout.size.y * unit};
  Map2 m = localToPixels(*this, ctx) * Map2::translate(topLeft) * Map2::scale(unit, -unit);
  drawTextLayout(ctx.renderer, ctx.mesh, layout, m, color, Color::white());
}

// ---------------------------------------------------------------- trails

void TrailRenderer::advance(double now) {
  while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
  // Expiry comes first, so a trail that stopped emitting still shrinks away.
  if (!emitting) return;
  Vec3 p = transform().position();
  if (points_.empty() || (p - points_.back().position).length() >= minVertexDistance) points_.push_back({p, now});
}

void TrailRenderer::draw(DrawContext& ctx) {
  // Ages are taken against this clock, so advance() must be given times from the same one.
  double now = Time::time;
  std::vector<Point> pts(points_.begin(), points_.end());
  if (emitting) {
    Vec3 head = transform().position();
    if (pts.empty() || (head - pts.back().position).length() > 1e-5f) pts.push_back({head, now});
  }
  if (pts.size() < 2 || time <= 0) return;

  Mesh& mesh = ctx.mesh;
  int base = static_cast<int>(mesh.verts.size());
  Vec2 normal{0, 1};
  int n = static_cast<int>(pts.size());
  for (int i = 0; i < n; ++i) {
    Vec2 along = pts[static_cast<size_t>(std::min(i + 1, n - 1))].position.xy() -
                 pts[static_cast<size_t>(std::max(i - 1, 0))].position.xy();
    // Where the neighbouring points coincide there is no direction, so the previous normal is kept
    // rather than dividing by zero.
    if (float len = along.length(); len > 1e-6f) normal = Vec2{-along.y, along.x} / len;
    float t = clamp01(static_cast<float>((now - pts[static_cast<size_t>(i)].time) / time));
    float half = lerpUnclamped(startWidth, endWidth, t) / 2;
    Color c = lerpUnclamped(startColor, endColor, t);
    Vec2 p = pts[static_cast<size_t>(i)].position.xy();
    mesh.add(ctx.worldToPixels(p + normal * half), c);
    mesh.add(ctx.worldToPixels(p - normal * half), c);
    // Joins this point's two vertices to the previous pair; for i = 1 that is base + 0, 2, 3, 1,
    // in order around the quad.
    if (i > 0) mesh.quad(base + 2 * i - 2, base + 2 * i, base + 2 * i + 1, base + 2 * i - 1);
  }
  ctx.draw();
}

}  // namespace eng
