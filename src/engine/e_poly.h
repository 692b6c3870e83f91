// Cutting a triangle to an axis-aligned rectangle (Sutherland-Hodgman), over
// any vertex record: five accessor functions name the two clipping
// coordinates and interpolate the remaining fields.
#pragma once

#include <cstdint>

#include "engine/e_graph.h"

namespace e_engine {

template <class V>
struct t_s_poly_clip {
  using read_fn = float (*)(const V&);
  using write_fn = void (*)(V&, float);
  using interpolate_fn = void (*)(V& out, const V& p, const V& q, float t);

  static constexpr int max_vertices = 9;

  read_fn read_first;
  read_fn read_second;
  write_fn write_first;
  write_fn write_second;
  interpolate_fn interpolate;
  // First minimum, second minimum, first maximum, second maximum.
  float rect[4] = {0, 0, 0, 0};
  V poly_a[max_vertices];
  V poly_b[max_vertices];

  t_s_poly_clip(read_fn r1, read_fn r2, write_fn w1, write_fn w2, interpolate_fn in)
      : read_first(r1), read_second(r2), write_first(w1), write_second(w2), interpolate(in) {}

  // Cuts the triangle to rect; the polygon is the first m vertices of poly_a.
  int clip(const V& p0, const V& p1, const V& p2) {
    const V tri[3] = {p0, p1, p2};
    int n = pass(tri, 3, poly_b, rect[0], true, true);
    n = pass(poly_b, n, poly_a, rect[2], true, false);
    n = pass(poly_a, n, poly_b, rect[1], false, true);
    return pass(poly_b, n, poly_a, rect[3], false, false);
  }

  // The same after storing the rectangle (x min, y min, x max, y max).
  int clip(const V& p0, const V& p1, const V& p2, const float r[4]) {
    for (int i = 0; i < 4; ++i) rect[i] = r[i];
    return clip(p0, p1, p2);
  }

 private:
  bool inside(const V& v, float c, bool first, bool minimum) const {
    float x = first ? read_first(v) : read_second(v);
    return minimum ? x >= c : x <= c;
  }

  V cut(const V& p, const V& q, float c, bool first) const {
    read_fn along = first ? read_first : read_second;
    read_fn across = first ? read_second : read_first;
    float t = (c - along(p)) / (along(q) - along(p));
    V out = p;
    interpolate(out, p, q, t);
    float other = across(p) + (across(q) - across(p)) * t;
    (first ? write_first : write_second)(out, c);
    (first ? write_second : write_first)(out, other);
    return out;
  }

  // One boundary; a polygon never grows past the buffers, whatever the floats.
  int pass(const V* in, int n, V* out, float c, bool first, bool minimum) const {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const V& p = in[i];
      const V& q = in[i + 1 == n ? 0 : i + 1];
      bool pin = inside(p, c, first, minimum), qin = inside(q, c, first, minimum);
      if (pin != qin && m < max_vertices) out[m++] = cut(p, q, c, first);
      if (qin && m < max_vertices) out[m++] = q;
    }
    return m;
  }
};

// Field-wise interpolation of a packed ARGB colour: each channel moves by the
// truncated product of its signed difference and t; equal colours stay as they are.
uint32_t interpolate_color(uint32_t p, uint32_t q, float t);

// Accessors: vertex_xyz_c_uv clipped on position (the renderer).
float pos_read_x(const vertex_xyz_c_uv& v);
float pos_read_y(const vertex_xyz_c_uv& v);
void pos_write_x(vertex_xyz_c_uv& v, float x);
void pos_write_y(vertex_xyz_c_uv& v, float y);
void pos_interpolate(vertex_xyz_c_uv& out, const vertex_xyz_c_uv& p, const vertex_xyz_c_uv& q, float t);

// Accessors clipping on (the first pair of) texture coordinates (image sets).
float tex_read_u(const vertex_xyz_c_uv& v);
float tex_read_v(const vertex_xyz_c_uv& v);
void tex_write_u(vertex_xyz_c_uv& v, float u);
void tex_write_v(vertex_xyz_c_uv& v, float t);
void tex_interpolate(vertex_xyz_c_uv& out, const vertex_xyz_c_uv& p, const vertex_xyz_c_uv& q, float t);

float tex_read_u(const vertex_xyzw_c_s_uv& v);
float tex_read_v(const vertex_xyzw_c_s_uv& v);
void tex_write_u(vertex_xyzw_c_s_uv& v, float u);
void tex_write_v(vertex_xyzw_c_s_uv& v, float t);
// rhw of a new vertex is 1.0, not interpolated.
void tex_interpolate(vertex_xyzw_c_s_uv& out, const vertex_xyzw_c_s_uv& p, const vertex_xyzw_c_s_uv& q, float t);

float tex_read_u(const vertex_xyz_c_s_uv2& v);
float tex_read_v(const vertex_xyz_c_s_uv2& v);
void tex_write_u(vertex_xyz_c_s_uv2& v, float u);
void tex_write_v(vertex_xyz_c_s_uv2& v, float t);
void tex_interpolate(vertex_xyz_c_s_uv2& out, const vertex_xyz_c_s_uv2& p, const vertex_xyz_c_s_uv2& q, float t);

// Contexts ready for use.
using s_clip_position = t_s_poly_clip<vertex_xyz_c_uv>;
inline s_clip_position make_position_clip() {
  return s_clip_position(pos_read_x, pos_read_y, pos_write_x, pos_write_y, pos_interpolate);
}
template <class V>
t_s_poly_clip<V> make_texture_clip() {
  return t_s_poly_clip<V>(tex_read_u, tex_read_v, tex_write_u, tex_write_v, tex_interpolate);
}

}  // namespace e_engine
