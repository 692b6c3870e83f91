/*
 * Builds 4x4 and 3x3 row-major float matrices and applies the 3x3 ones to 2D points. Each mat3
 * operation finishes a temporary before writing, so scale, translate and rotate pass one matrix as
 * both operand and result, left-multiplying a freshly set factor matrix.
 */
#include "engine/e_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>

mat16& mat16_set(mat16& out, float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
                 float m9, float m10, float m11, float m12, float m13, float m14, float m15) {
  out = mat16{{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15}};
  return out;
}

mat16& mat16_ortho(mat16& out, float width, float height, float z_near, float z_far) {
  out[0] = 2 / width;
  out[5] = 2 / height;
  // With near 0 and far 10, z = 5 gives 5 * 0.1 + 0 = 0.5, and z = near always gives 0.
  out[10] = 1 / (z_far - z_near);
  out[11] = -z_near / (z_far - z_near);
  out[15] = 1;
  return out;
}

mat3& mat3_set(mat3& out, float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8) {
  out = mat3{{m0, m1, m2, m3, m4, m5, m6, m7, m8}};
  return out;
}

mat3& mat3_identity(mat3& out) { return mat3_set(out, 1, 0, 0, 0, 1, 0, 0, 0, 1); }

mat3& mat3_mul(mat3& out, const mat3& a, const mat3& b) {
  mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
  out = r;
  return out;
}

mat3& mat3_scale(mat3& m, float sx, float sy) {
  mat3 s;
  return mat3_mul(m, mat3_set(s, sx, 0, 0, 0, sy, 0, 0, 0, 1), m);
}

mat3& mat3_translate(mat3& m, float tx, float ty) {
  mat3 t;
  return mat3_mul(m, mat3_set(t, 1, 0, tx, 0, 1, ty, 0, 0, 1), m);
}

mat3& mat3_rotate(mat3& m, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  mat3 r;
  return mat3_mul(m, mat3_set(r, c, s, 0, -s, c, 0, 0, 0, 1), m);
}

// The translation in elements 2 and 5 and the last row are left as they were.
mat3& mat3_rotation(mat3& m, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  m[0] = c;
  m[1] = -s;
  m[3] = s;
  m[4] = c;
  return m;
}

mat3& mat3_set_translation(mat3& m, float x, float y) {
  m[2] = x;
  m[5] = y;
  return m;
}

void mat3_transform_point(const s_point2& in, const mat3& m, s_point2& out) {
  out.x = m[0] * in.x + m[1] * in.y + m[2];
  out.y = m[3] * in.x + m[4] * in.y + m[5];
}

void transform_points(const mat3& m, s_point2* points, size_t count) {
  for (size_t i = count; i-- > 0;) {
    s_point2 p;
    mat3_transform_point(points[i], m, p);
    points[i] = p;
  }
}

namespace e_engine {

const float* max_of_three(const float* a, const float* b, const float* c) {
  // a wins only when strictly above b, so a equal to b falls through to the b-versus-c test.
  if (*a > *b) return *a > *c ? a : c;
  return *b > *c ? b : c;
}

}  // namespace e_engine
