#pragma once
// What a renderer component needs while drawing: the map from its plane to target pixels and a
// scratch mesh. Everything is built as triangles and handed to Renderer::drawTriangles.
#include <vector>

#include "engine/core/affine.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

// A 2-D affine map: x' = a*x + b*y + tx, y' = c*x + d*y + ty.
struct Map2 {
  float a = 1, b = 0, tx = 0;
  float c = 0, d = 1, ty = 0;

  Vec2 operator()(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  // This map applied after o.
  Map2 operator*(const Map2& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, a * o.tx + b * o.ty + tx,
            c * o.a + d * o.c, c * o.b + d * o.d, c * o.tx + d * o.ty + ty};
  }
  // The x-y plane of a local space (z = 0) seen straight down the z axis, so turns about x or y
  // show as the orthographic squash they are.
  static Map2 fromAffine(const Affine& m) {
    return {m.m[0][0], m.m[0][1], m.m[0][3], m.m[1][0], m.m[1][1], m.m[1][3]};
  }
  static Map2 translate(Vec2 t) { return {1, 0, t.x, 0, 1, t.y}; }
  static Map2 scale(float sx, float sy) { return {sx, 0, 0, 0, sy, 0}; }
};

struct Mesh {
  std::vector<Vertex> verts;
  std::vector<int> indices;

  void clear() {
    verts.clear();
    indices.clear();
  }
  bool empty() const { return indices.empty(); }
  int add(Vec2 px, Color colour, Vec2 uv = {}) {
    verts.push_back({px, colour, uv});
    return static_cast<int>(verts.size()) - 1;
  }
  void triangle(int i, int j, int k) { indices.insert(indices.end(), {i, j, k}); }
  // Corners in order around the quad.
  void quad(int i, int j, int k, int l) { indices.insert(indices.end(), {i, j, k, i, k, l}); }
};

struct DrawContext {
  Renderer& renderer;
  Map2 worldToPixels;        // world x-y to target pixels (y down)
  float pixelsPerUnit = 1;   // target pixels per world unit
  Mesh mesh;                 // scratch; draw() empties it

  void draw(const Texture* texture = nullptr) {
    if (!mesh.empty()) renderer.drawTriangles(mesh.verts, mesh.indices, texture);
    mesh.clear();
  }
};

// Appends a grid of quads: xs and ys are local edges (ys upwards), us and vs the matching texture
// coordinates (v downwards). Nine-slicing is the 4x4 case, a plain quad the 2x2 one. Empty cells
// are skipped.
void addGrid(Mesh& mesh, const Map2& toPixels, const float* xs, const float* ys, const float* us, const float* vs,
             int n, Color colour);
inline void addRect(Mesh& mesh, const Map2& toPixels, Vec2 min, Vec2 max, RectF uv, Color colour) {
  const float xs[2] = {min.x, max.x}, ys[2] = {min.y, max.y};
  const float us[2] = {uv.x, uv.x + uv.w}, vs[2] = {uv.y + uv.h, uv.y};
  addGrid(mesh, toPixels, xs, ys, us, vs, 2, colour);
}

// Nine-slicing: the corners keep their size (border: left, bottom, right, top in local units),
// edges stretch one way and the middle both. Borders wider than the rect shrink in proportion.
// borderUv is the same border as fractions of the texture.
void addSliced(Mesh& mesh, const Map2& toPixels, Vec2 min, Vec2 max, const float border[4], RectF uv,
               const float borderUv[4], Color colour);

}  // namespace eng
