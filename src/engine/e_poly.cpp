/*
 * Supplies the accessor and interpolation functions that t_s_poly_clip calls for each vertex
 * record, plus per-channel colour blending. The clipper copies p into the new vertex, lets
 * interpolate fill the remaining fields, then writes the two clipping coordinates itself, so each
 * interpolate function skips exactly the pair it clips on.
 */
#include "engine/e_poly.h"

namespace e_engine {

uint32_t interpolate_color(uint32_t p, uint32_t q, float t) {
  if (p == q) return p;
  uint32_t out = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    int a = int((p >> shift) & 255u), b = int((q >> shift) & 255u);
    // For one channel, 16 to 32 at t = 0.5 gives 24; 32 to 16 at t = 0.3 gives 32 + int(-4.8) =
    // 28, truncating toward zero.
    int c = a + int(float(b - a) * t);
    // The mask keeps a channel pushed outside 0 to 255 by a t beyond [0, 1] from spilling into its
    // neighbour.
    out |= (uint32_t(c) & 255u) << shift;
  }
  return out;
}

namespace {
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Position and diffuse colour, shared by every record clipped on texture coordinates.
template <class V>
void lerp_position_color(V& out, const V& p, const V& q, float t) {
  out.x = lerp(p.x, q.x, t);
  out.y = lerp(p.y, q.y, t);
  out.z = lerp(p.z, q.z, t);
  out.diffuse = interpolate_color(p.diffuse, q.diffuse, t);
}
}  // namespace

float pos_read_x(const vertex_xyz_c_uv& v) { return v.x; }
float pos_read_y(const vertex_xyz_c_uv& v) { return v.y; }
void pos_write_x(vertex_xyz_c_uv& v, float x) { v.x = x; }
void pos_write_y(vertex_xyz_c_uv& v, float y) { v.y = y; }
// x and y are omitted because the clipper sets them itself.
void pos_interpolate(vertex_xyz_c_uv& out, const vertex_xyz_c_uv& p, const vertex_xyz_c_uv& q, float t) {
  out.z = lerp(p.z, q.z, t);
  out.diffuse = interpolate_color(p.diffuse, q.diffuse, t);
  out.u = lerp(p.u, q.u, t);
  out.v = lerp(p.v, q.v, t);
}

float tex_read_u(const vertex_xyz_c_uv& v) { return v.u; }
float tex_read_v(const vertex_xyz_c_uv& v) { return v.v; }
void tex_write_u(vertex_xyz_c_uv& v, float u) { v.u = u; }
void tex_write_v(vertex_xyz_c_uv& v, float t) { v.v = t; }
void tex_interpolate(vertex_xyz_c_uv& out, const vertex_xyz_c_uv& p, const vertex_xyz_c_uv& q, float t) {
  lerp_position_color(out, p, q, t);
}

float tex_read_u(const vertex_xyzw_c_s_uv& v) { return v.u; }
float tex_read_v(const vertex_xyzw_c_s_uv& v) { return v.v; }
void tex_write_u(vertex_xyzw_c_s_uv& v, float u) { v.u = u; }
void tex_write_v(vertex_xyzw_c_s_uv& v, float t) { v.v = t; }
void tex_interpolate(vertex_xyzw_c_s_uv& out, const vertex_xyzw_c_s_uv& p, const vertex_xyzw_c_s_uv& q, float t) {
  lerp_position_color(out, p, q, t);
  out.rhw = 1.0f;
  out.specular = interpolate_color(p.specular, q.specular, t);
}

float tex_read_u(const vertex_xyz_c_s_uv2& v) { return v.u0; }
float tex_read_v(const vertex_xyz_c_s_uv2& v) { return v.v0; }
void tex_write_u(vertex_xyz_c_s_uv2& v, float u) { v.u0 = u; }
void tex_write_v(vertex_xyz_c_s_uv2& v, float t) { v.v0 = t; }
void tex_interpolate(vertex_xyz_c_s_uv2& out, const vertex_xyz_c_s_uv2& p, const vertex_xyz_c_s_uv2& q, float t) {
  lerp_position_color(out, p, q, t);
  // The second coordinate pair is not clipped, only carried along.
  out.u1 = lerp(p.u1, q.u1, t);
  out.v1 = lerp(p.v1, q.v1, t);
  out.specular = interpolate_color(p.specular, q.specular, t);
}

}  // namespace e_engine
