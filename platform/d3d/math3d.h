// Vectors and 4x4 matrices of the Retained Mode stand-in, in the platform's convention: left-handed
// coordinates, row vectors (p' = p * M), so a transform applied after another multiplies on the right.
#pragma once

#include <cmath>

namespace platform::d3d {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The x axis crossed with the y axis gives +z; swapping the operands flips the sign.
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back as zero instead of dividing by zero, so the result is not guaranteed to
// have length 1.
inline Vec3 normalize(Vec3 a) {
  const float l = length(a);
  return l > 0 ? a * (1.0f / l) : Vec3{};
}

// Starts as the identity, so the factories below set only the entries that differ. Row 3 holds the
// translation, as row vectors require.
struct Matrix4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4 identity() { return {}; }
  static Matrix4 translation(float x, float y, float z) {
    Matrix4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
  }
  static Matrix4 scaling(float x, float y, float z) {
    Matrix4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
  }
  // Rotation by theta radians about an axis through the origin, for row vectors in left-handed space
  // (about z, x turns towards y).
  static Matrix4 rotation(Vec3 axis, float theta) {
    // The axis may have any non-zero length.
    const Vec3 a = normalize(axis);
    // About z by a quarter turn, c is 0 and s is 1, so m[0][1] is 1 and (1, 0, 0) becomes (0, 1,
    // 0).
    const float c = std::cos(theta), s = std::sin(theta), t = 1 - c;
    Matrix4 r;
    r.m[0][0] = t * a.x * a.x + c;
    r.m[0][1] = t * a.x * a.y + s * a.z;
    r.m[0][2] = t * a.x * a.z - s * a.y;
    r.m[1][0] = t * a.x * a.y - s * a.z;
    r.m[1][1] = t * a.y * a.y + c;
    r.m[1][2] = t * a.y * a.z + s * a.x;
    r.m[2][0] = t * a.x * a.z + s * a.y;
    r.m[2][1] = t * a.y * a.z - s * a.x;
    r.m[2][2] = t * a.z * a.z + c;
    return r;
  }

  // The left operand acts first: translation(1, 0, 0) * scaling(2, 2, 2) takes the origin to (2,
  // 0, 0), the reverse order to (1, 0, 0).
  friend Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
  }

  // Takes w as 1 and ignores the last column, with no perspective division, so it suits affine
  // matrices only.
  Vec3 transform_point(Vec3 p) const {
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
  }
  // For directions: the translation row is left out.
  Vec3 transform_vector(Vec3 p) const {
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0], p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2]};
  }

  // Inverse of an affine matrix (last column 0, 0, 0, 1).
  Matrix4 affine_inverse() const {
    const float a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0], h = m[2][1],
                i = m[2][2];
    // Cofactors of the first row, used for the determinant and again as the first column of the
    // inverse.
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    Matrix4 r;
    // A singular matrix yields the identity, which a caller cannot tell from a real inverse. Only
    // an exact zero is caught.
    if (det == 0) return r;
    const float k = 1.0f / det;
    r.m[0][0] = A * k;
    r.m[0][1] = -(b * i - c * h) * k;
    r.m[0][2] = (b * f - c * e) * k;
    r.m[1][0] = B * k;
    r.m[1][1] = (a * i - c * g) * k;
    r.m[1][2] = -(a * f - c * d) * k;
    r.m[2][0] = C * k;
    r.m[2][1] = -(a * h - b * g) * k;
    r.m[2][2] = (a * e - b * d) * k;
    // Undoing p * R + t needs -t times the inverse of R. Scaling by 2 with translation 4 along x
    // gives scale 0.5 and translation -2: 1 goes to 6 and back to 1.
    const Vec3 t = r.transform_vector(Vec3{m[3][0], m[3][1], m[3][2]});
    r.m[3][0] = -t.x;
    r.m[3][1] = -t.y;
    r.m[3][2] = -t.z;
    return r;
  }
};

}  // namespace platform::d3d
