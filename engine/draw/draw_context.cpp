/*
 * Builds textured quads into a Mesh that the caller later draws: addSliced works out four edges
 * per axis with matching texture coordinates, and addGrid turns such edges into vertices and
 * triangles.
 */
#include "engine/draw/draw_context.hpp"

namespace eng {

void addGrid(Mesh& mesh, const Map2& toPixels, const float* xs, const float* ys, const float* us, const float* vs,
             int n, Color colour) {
  // The mesh may already hold vertices, so this grid's indices start after them.
  int base = static_cast<int>(mesh.verts.size());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) mesh.add(toPixels({xs[i], ys[j]}), colour, {us[i], vs[j]});
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      int k = base + j * n + i;
      mesh.quad(k, k + 1, k + n + 1, k + n);
    }
}

void addSliced(Mesh& mesh, const Map2& toPixels, Vec2 min, Vec2 max, const float border[4], RectF uv,
               const float borderUv[4], Color colour) {
  float w = max.x - min.x, h = max.y - min.y;
  float l = border[0], b = border[1], r = border[2], t = border[3];
  // Borders of 30 and 10 on a width of 20 give k = 0.5, so 15 and 5 meet with no middle left.
  if (l + r > w && l + r > 0) {
    float k = w / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > h && b + t > 0) {
    float k = h / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {min.x, min.x + l, max.x - r, max.x};
  const float ys[4] = {min.y, min.y + b, max.y - t, max.y};
  float u0 = uv.x, u1 = uv.x + uv.w, vTop = uv.y, vBottom = uv.y + uv.h;
  const float us[4] = {u0, u0 + borderUv[0], u1 - borderUv[2], u1};
  const float vs[4] = {vBottom, vBottom - borderUv[1], vTop + borderUv[3], vTop};
  addGrid(mesh, toPixels, xs, ys, us, vs, 4, colour);
}

}  // namespace eng
