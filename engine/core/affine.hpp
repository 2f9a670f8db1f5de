/*
 * Builds, chains, inverts and takes apart 3x4 matrices that act on column vectors. A transform
 * starts as position, angles and scale, is combined by multiplication with the parent on the left,
 * and can be read back into those three parts. Reading back expects the upper 3x3 to be a rotation
 * with scaled columns; a product that shears fits that form only approximately.
 */
#pragma once
// 3-D affine transforms (rotation, scale, translation) for the scene hierarchy.
// Euler angles are degrees applied z first, then x, then y, as carousels and the playfield expect.
#include "engine/core/math.hpp"

namespace eng {

struct Affine {
  // Row-major 3x4: the upper 3x3 is rotation*scale, column 3 is the translation.
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  static Affine trs(Vec3 t, Vec3 eulerDeg, Vec3 s) {
    Affine a;
    float r[3][3];
    rotation(eulerDeg, r);
    for (int i = 0; i < 3; ++i) {
      // Scale multiplies whole columns, so it acts along the object's own axes, before the
      // rotation.
      a.m[i][0] = r[i][0] * s.x;
      a.m[i][1] = r[i][1] * s.y;
      a.m[i][2] = r[i][2] * s.z;
    }
    a.m[0][3] = t.x;
    a.m[1][3] = t.y;
    a.m[2][3] = t.z;
    return a;
  }

  static void rotation(Vec3 e, float r[3][3]) {
    // This is Ry * Rx * Rz written out. euler() reads angles back from particular entries, such as
    // r[1][2] = -sin x, so the two must change together.
    float cx = std::cos(e.x * kDeg2Rad), sx = std::sin(e.x * kDeg2Rad);
    float cy = std::cos(e.y * kDeg2Rad), sy = std::sin(e.y * kDeg2Rad);
    float cz = std::cos(e.z * kDeg2Rad), sz = std::sin(e.z * kDeg2Rad);
    r[0][0] = cy * cz + sy * sx * sz; r[0][1] = -cy * sz + sy * sx * cz; r[0][2] = sy * cx;
    r[1][0] = cx * sz;                r[1][1] = cx * cz;                 r[1][2] = -sx;
    r[2][0] = -sy * cz + cy * sx * sz; r[2][1] = sy * sz + cy * sx * cz; r[2][2] = cy * cx;
  }

  Affine operator*(const Affine& b) const {
    Affine r;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        float v = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        // The implied fourth row is 0, 0, 0, 1, so this translation joins the last column only.
        if (j == 3) v += m[i][3];
        r.m[i][j] = v;
      }
    }
    return r;
  }

  Vec3 point(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  Vec3 vector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Vec3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
  Vec3 scale() const {
    // Lengths of the columns, hence never negative: a mirrored axis reads as positive.
    return {Vec3{m[0][0], m[1][0], m[2][0]}.length(), Vec3{m[0][1], m[1][1], m[2][1]}.length(),
            Vec3{m[0][2], m[1][2], m[2][2]}.length()};
  }

  // Euler angles (degrees, 0..360) of the rotation part, scale removed.
  Vec3 euler() const {
    Vec3 s = scale();
    auto r = [&](int i, int j) {
      float d = j == 0 ? s.x : (j == 1 ? s.y : s.z);
      return d == 0 ? 0.f : m[i][j] / d;
    };
    float sx = -r(1, 2);
    // Rounding can push the sine just past 1, where asin would give NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
      y = std::atan2(r(0, 2), r(2, 2));
      z = std::atan2(r(1, 0), r(1, 1));
    } else {
      // With x close to 90 or -90 degrees, y and z turn about the same axis, so z is fixed at 0
      // and y carries the whole turn.
      y = std::atan2(-r(2, 0), r(0, 0));
      z = 0;
    }
    auto wrap = [](float rad) {
      float d = rad * kRad2Deg;
      d = std::fmod(d, 360.f);
      // fmod keeps the sign, so -30 arrives here negative and becomes 330.
      return d < 0 ? d + 360.f : d;
    };
    return {wrap(x), wrap(y), wrap(z)};
  }

  Affine inverse() const {
    // General 3x3 inverse; scale may be non-uniform.
    float a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
          h = m[2][1], k = m[2][2];
    float A = e * k - f * h, B = -(d * k - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Affine r;
    // A flattened transform, such as one with a zero scale on one axis, has no inverse; the result
    // is then the identity.
    if (std::abs(det) < 1e-12f) return r;
    float inv = 1.f / det;
    r.m[0][0] = A * inv; r.m[0][1] = -(b * k - c * h) * inv; r.m[0][2] = (b * f - c * e) * inv;
    r.m[1][0] = B * inv; r.m[1][1] = (a * k - c * g) * inv;  r.m[1][2] = -(a * f - c * d) * inv;
    r.m[2][0] = C * inv; r.m[2][1] = -(a * h - b * g) * inv; r.m[2][2] = (a * e - b * d) * inv;
    // Undoing M * p + t takes -(M^-1 * t), so the inverted 3x3 must be filled in first.
    Vec3 t = r.vector(translation());
    r.m[0][3] = -t.x;
    r.m[1][3] = -t.y;
    r.m[2][3] = -t.z;
    return r;
  }
};

}  // namespace eng
