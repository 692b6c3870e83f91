// Small float math: the renderer's 4x4 matrices, the 3x3 matrices of the 2D
// object transforms, 2D points and a fast approximate 1/sqrt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// 4x4 matrix, row by row (index = row * 4 + column), applied to column
// vectors: the translation is in elements 3, 7 and 11. Default construction
// leaves the elements unset.
struct mat16 {
  float m[16];
  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
};

// 3x3 matrix, row by row (index = row * 3 + column), applied to column vectors
// (x, y, 1): the linear part in 0, 1, 3, 4, the translation in 2 and 5.
// Default construction leaves the elements unset.
struct mat3 {
  float m[9];
  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
};

struct s_point2 {
  float x;
  float y;
};

mat16& mat16_set(mat16& out, float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
                 float m9, float m10, float m11, float m12, float m13, float m14, float m15);
// Writes the orthographic terms into a matrix the caller has set to the
// identity: x in [-w/2, w/2] and y in [-h/2, h/2] map to [-1, 1], z in
// [near, far] to [0, 1]. The other elements stay as they are.
mat16& mat16_ortho(mat16& out, float width, float height, float z_near, float z_far);

// Every operation computes its whole result before writing, so an operand may
// also be the destination.
mat3& mat3_set(mat3& out, float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8);
mat3& mat3_identity(mat3& out);
mat3& mat3_mul(mat3& out, const mat3& a, const mat3& b);
// scale, translate and rotate multiply their factor on the left: each applies
// after what the matrix already does.
mat3& mat3_scale(mat3& m, float sx, float sy);
mat3& mat3_translate(mat3& m, float tx, float ty);
// A positive angle takes (1, 0) to (cos, -sin): counter-clockwise on a y-down screen.
mat3& mat3_rotate(mat3& m, float angle);
// Overwrites the linear part with the opposite sense: (1, 0) goes to (cos, sin).
mat3& mat3_rotation(mat3& m, float angle);
mat3& mat3_set_translation(mat3& m, float x, float y);
// The last row is not used; in and out are distinct points.
void mat3_transform_point(const s_point2& in, const mat3& m, s_point2& out);
void transform_points(const mat3& m, s_point2* points, size_t count);

// Approximate 1 / sqrt(x) for positive x: between 0.61 % below and 0.07 %
// above the exact value, exact for powers of 4.
// Inline: the particle step calls it for every particle.
inline float fast_inv_sqrt(float x) {
  // A first estimate straight from the float's bits, then one Newton-style step.
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof(bits));
  bits = (0xBE800000u - bits) >> 1;
  float y;
  std::memcpy(&y, &bits, sizeof(y));
  return y * (1.47f - 0.47f * x * y * y);
}

namespace e_engine {

// The pointer to the largest value; on ties the later argument wins.
const float* max_of_three(const float* a, const float* b, const float* c);

}  // namespace e_engine
