/*
 * Converts screen positions (origin top-left, y down) into renderer coordinates centred on the
 * viewport with y up. It builds four-vertex quads, ordered bottom-left, top-left, bottom-right,
 * top-right, in the current colour. Most image calls take one path: check the image set, call
 * prepare_image, build vertices with quad_vertices under a snap mode, then call draw_vertices.
 * Without a clip rectangle the quads go straight to the image set. Once set_clip_rect has switched
 * clipping on, each quad is split into two triangles, clipped and re-emitted as triangle lists in
 * batches.
 */
#include "engine/e_graph_common.h"

#include <cmath>
#include <cstring>

#include "engine/e_image.h"

namespace e_engine {

namespace {

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Null for a null image; draw_vertices and draw_clipped dereference the result, so the public
// calls return on null before reaching them.
i_image_set* image_set_of(i_image* img) { return img ? img->get_image_set() : nullptr; }

inline vertex_xyz_c_uv make_vertex(float x, float y, float z, uint32_t c, float u, float v) {
  vertex_xyz_c_uv out;
  out.x = x;
  out.y = y;
  out.z = z;
  out.diffuse = c;
  out.u = u;
  out.v = v;
  return out;
}

// Default texture coordinates of the corners bottom-left, top-left,
// bottom-right, top-right.
const float corner_u[4] = {0, 0, 1, 1};
const float corner_v[4] = {1, 0, 1, 0};

}  // namespace

s_graph::s_graph() : clip_context(make_position_clip()) {
  std::memcpy(matrix_world, identity, sizeof identity);
  std::memcpy(matrix_view, identity, sizeof identity);
  std::memcpy(matrix_projection, identity, sizeof identity);
}

void s_graph::done() { release_device(); }

uint32_t s_graph::get_pixel_formats() { return pixel_formats; }

// The int16 sizes are sign-extended, so a negative size becomes a value near 2^32 and fails the
// upper bound; a size equal to either limit also fails, since both tests are strict.
bool s_graph::is_texture_size_valid(int16_t w, int16_t h) {
  uint32_t uw = uint32_t(int32_t(w)), uh = uint32_t(int32_t(h));
  return tex_min_width < uw && uw < tex_max_width && tex_min_height < uh && uh < tex_max_height;
}

namespace {
// Doubling runs in 64 bits so it cannot wrap past 2^31, and the result is clamped to max. Example:
// 300 with power_of_two gives 512, or 256 when max is 256; 0 gives 1.
uint32_t texture_size(uint32_t size, bool power_of_two, uint32_t max) {
  uint64_t r = size;
  if (power_of_two) {
    r = 1;
    while (r < size) r <<= 1;
  }
  return r <= max ? uint32_t(r) : max;
}
}  // namespace

uint32_t s_graph::get_texture_width(uint32_t w) { return texture_size(w, power_of_two, tex_max_width); }
uint32_t s_graph::get_texture_height(uint32_t h) { return texture_size(h, power_of_two, tex_max_height); }
uint32_t s_graph::get_max_texture_width() { return tex_max_width; }
uint32_t s_graph::get_max_texture_height() { return tex_max_height; }

// r, g and b keep their low 8 bits; a does too, since its higher bits shift out of the 32-bit
// word. Example: (255, 300, 0, 0) gives 0xFF2C0000.
void s_graph::set_color(int a, int r, int g, int b) {
  color = uint32_t(a) << 24 | (uint32_t(r) & 255u) << 16 | (uint32_t(g) & 255u) << 8 | (uint32_t(b) & 255u);
}

void s_graph::set_color_argb(uint32_t argb) { color = argb; }

// The origin moves to the viewport centre, y turns upward, then the pixel offset o applies.
// Example: at 800 by 600, (0, 0) becomes (-400 - o, 300 + o); an odd width of 801 also halves to
// 400.
void s_graph::to_renderer(float x, float y, float* rx, float* ry) {
  const float hw = float(width >> 1), hh = float(height >> 1), o = get_pixel_offset();
  *rx = (x - hw) - o;
  *ry = (hh - y) + o;
}

void s_graph::to_renderer_floorf(float x, float y, float* rx, float* ry) {
  const float hw = float(width >> 1), hh = float(height >> 1), o = get_pixel_offset();
  *rx = std::floor(x - hw) - o;
  *ry = o - std::floor(y - hh);
}

void s_graph::to_renderer_floor(float x, float y, float* rx, float* ry) {
  const double hw = double(width >> 1), hh = double(height >> 1), o = get_pixel_offset();
  *rx = float(std::floor(double(x) - hw) - o);
  *ry = float(o - std::floor(double(y) - hh));
}

void s_graph::to_renderer(float x, float y, snap mode, float* rx, float* ry) {
  switch (mode) {
    case snap::none:
      to_renderer(x, y, rx, ry);
      return;
    case snap::single:
      to_renderer_floorf(x, y, rx, ry);
      return;
    case snap::twice:
      to_renderer_floor(x, y, rx, ry);
      return;
  }
}

void s_graph::quad_vertices(const float quad[8], snap mode, const float u[4], const float v[4], float z,
                            vertex_xyz_c_uv out[4]) {
  for (int i = 0; i < 4; ++i) {
    float rx = 0, ry = 0;
    to_renderer(quad[2 * i], quad[2 * i + 1], mode, &rx, &ry);
    out[i] = make_vertex(rx, ry, z, color, u[i], v[i]);
  }
}

void s_graph::draw_vertices(i_image* img, const vertex_xyz_c_uv* v, int count) {
  if (clip_flag == 0) {
    image_set_of(img)->draw(this, v, int16_t(count));
  } else {
    draw_clipped(img, v, count);
  }
}

void s_graph::draw_clipped(i_image* img, const vertex_xyz_c_uv* v, int count) {
  i_image_set* set = image_set_of(img);
  vertex_xyz_c_uv list[clip_batch];
  int k = 0;
  const float rect[4] = {clip_x_min, clip_y_min, clip_x_max, clip_y_max};
  // Each group of four vertices becomes triangles 0-1-2 and 1-3-2, which cover the quad in the
  // corner order bottom-left, top-left, bottom-right, top-right; vertices left over after the last
  // full group are skipped.
  for (int q = 0; q + 3 < count; q += 4) {
    const vertex_xyz_c_uv* p = v + q;
    const vertex_xyz_c_uv* tris[2][3] = {{&p[0], &p[1], &p[2]}, {&p[1], &p[3], &p[2]}};
    for (auto& tri : tris) {
      int m = clip_context.clip(*tri[0], *tri[1], *tri[2], rect);
      if (m < 3) continue;
      const vertex_xyz_c_uv* poly = clip_context.poly_a;
      // The polygon in poly_a is fanned from poly[0] into m - 2 triangles, last first: m 5 gives
      // 0-3-4, 0-2-3, 0-1-2.
      for (int j = m - 2; j >= 1; --j) {
        // The batch is flushed before a triangle would push the count past clip_batch - 1, so k
        // never exceeds that.
        if (k + 3 > clip_batch - 1) {
          set->draw_list(this, list, int16_t(k));
          k = 0;
        }
        list[k++] = poly[0];
        list[k++] = poly[j];
        list[k++] = poly[j + 1];
      }
    }
  }
  if (k > 2) set->draw_list(this, list, int16_t(k));
}

void s_graph::draw_image(i_image* img, const float pos[3]) {
  if (!image_set_of(img)) return;
  prepare_image(img);
  const float x = pos[0], y = pos[1], iw = float(img->get_width()), ih = float(img->get_height());
  // Screen y grows downward, so the bottom corners sit at y + ih.
  const float quad[8] = {x, y + ih, x, y, x + iw, y + ih, x + iw, y};
  vertex_xyz_c_uv v[4];
  quad_vertices(quad, snap::none, corner_u, corner_v, pos[2], v);
  draw_vertices(img, v, 4);
}

void s_graph::draw_frame(i_image* img, const float quad[8], float col, float row, bool snapped) {
  if (!image_set_of(img)) return;
  prepare_image(img);
  const float cols = float(img->get_columns()), rows = float(img->get_rows());
  // col and row count from 1: with 4 columns, col 1 spans u 0 to 0.25 and col 4 spans 0.75 to 1;
  // rows work the same way for v.
  const float u_right = (1.0f / cols) * col, u_left = u_right - 1.0f / cols;
  const float v_bottom = row * (1.0f / rows), v_top = v_bottom - 1.0f / rows;
  const float us[4] = {u_left, u_left, u_right, u_right}, vs[4] = {v_bottom, v_top, v_bottom, v_top};
  vertex_xyz_c_uv v[4];
  quad_vertices(quad, snapped ? snap::twice : snap::none, us, vs, 1.0f, v);
  draw_vertices(img, v, 4);
}

void s_graph::draw_image_frame(i_image* img, const float quad[8], float col, float row) {
  draw_frame(img, quad, col, row, true);
}

void s_graph::draw_image_frame_unsnapped(i_image* img, const float quad[8], float col, float row) {
  draw_frame(img, quad, col, row, false);
}

void s_graph::fill_rect(const float rect[4]) {
  float l = rect[0], t = rect[1], r = rect[2], b = rect[3];
  if (clip_flag) {
    // Screen-space clip edges, as set_clip_rect received them.
    const float hw = float(width >> 1), hh = float(height >> 1);
    // set_clip_rect stored the edges centred with y up, so they are turned back into screen pixels
    // before intersecting.
    l = std::fmax(l, clip_x_min + hw);
    r = std::fmin(r, clip_x_max + hw);
    t = std::fmax(t, hh - clip_y_max);
    b = std::fmin(b, hh - clip_y_min);
    // Wholly outside the clip: nothing to draw (not an inverted rectangle).
    if (!(l < r && t < b)) return;
  }
  const float quad[8] = {l, b, l, t, r, b, r, t};
  vertex_xyz_c_uv v[4];
  quad_vertices(quad, snap::single, corner_u, corner_v, 1.0f, v);
  draw_strip(0, v, 4);
}

void s_graph::draw_quad(const float quad[8]) {
  // Corners 0, 1, 3, 2 and back to 0.
  const float loop[8] = {quad[0], quad[1], quad[2], quad[3], quad[6], quad[7], quad[4], quad[5]};
  static const float us[4] = {0, 0, 1, 1}, vs[4] = {1, 0, 0, 1};
  vertex_xyz_c_uv v[5];
  quad_vertices(loop, snap::single, us, vs, 1.0f, v);
  v[4] = v[0];
  draw_line_strip(v, 5);
}

// kind 0: left part shows the left part; 1: left part shows the right part;
// 2: bottom part shows the bottom part.
void s_graph::draw_cut(i_image* img, const float quad[8], float f, int kind) {
  if (!image_set_of(img)) return;
  prepare_image(img);
  float c[8];
  std::memcpy(c, quad, sizeof c);
  // Kind 2 pulls the top corners toward the bottom ones by f; kinds 0 and 1 pull the right corners
  // toward the left ones. f is not clamped.
  if (kind == 2) {
    for (int k = 0; k < 2; ++k) {
      c[2 + k] = c[0 + k] + (c[2 + k] - c[0 + k]) * f;
      c[6 + k] = c[4 + k] + (c[6 + k] - c[4 + k]) * f;
    }
  } else {
    for (int k = 0; k < 2; ++k) {
      c[4 + k] = c[0 + k] + (c[4 + k] - c[0 + k]) * f;
      c[6 + k] = c[2 + k] + (c[6 + k] - c[2 + k]) * f;
    }
  }
  const float g = 1.0f - f;
  // Example, f 0.25 (g 0.75): kind 0 shows u 0 to 0.25, kind 1 shows u 0.75 to 1, and kind 2 shows
  // v 0.75 to 1, with v 1 at the bottom.
  const float uvs[3][2][4] = {{{0, 0, f, f}, {1, 0, 1, 0}}, {{g, g, 1, 1}, {1, 0, 1, 0}}, {{0, 0, 1, 1}, {1, g, 1, g}}};
  vertex_xyz_c_uv v[4];
  quad_vertices(c, snap::none, uvs[kind][0], uvs[kind][1], 1.0f, v);
  draw_vertices(img, v, 4);
}

void s_graph::draw_image_cut_a(i_image* img, const float quad[8], float f) { draw_cut(img, quad, f, 0); }
void s_graph::draw_image_cut_b(i_image* img, const float quad[8], float f) { draw_cut(img, quad, f, 1); }
void s_graph::draw_image_cut_c(i_image* img, const float quad[8], float f) { draw_cut(img, quad, f, 2); }

void s_graph::draw_image_part(i_image* img, const float quad[8], const float u[4], const float v[4]) {
  if (!image_set_of(img)) return;
  prepare_image(img);
  vertex_xyz_c_uv out[4];
  quad_vertices(quad, snap::single, u, v, 1.0f, out);
  draw_vertices(img, out, 4);
}

void s_graph::draw_quads(i_image* img, const s_glyph_quad* quads, int16_t n, bool snapped) {
  if (!image_set_of(img) || !quads || n <= 0) return;
  prepare_image(img);
  vertex_xyz_c_uv buf[quad_batch];
  int c = 0;
  for (int q = 0; q < n; ++q) {
    const s_glyph_quad& g = quads[q];
    const float quad[8] = {g.x0, g.y0, g.x1, g.y1, g.x2, g.y2, g.x3, g.y3};
    const float us[4] = {g.tu0, g.tu1, g.tu2, g.tu3}, vs[4] = {g.tv0, g.tv1, g.tv2, g.tv3};
    quad_vertices(quad, snapped ? snap::single : snap::none, us, vs, 1.0f, buf + c);
    c += 4;
    if (c + 4 > quad_batch - 1) {
      draw_vertices(img, buf, c);
      c = 0;
    }
  }
  if (c > 3) draw_vertices(img, buf, c);
}

void s_graph::draw_image_polygon_rounded(i_image* img, const s_glyph_quad* quads, int16_t n) {
  draw_quads(img, quads, n, true);
}

void s_graph::draw_image_polygon(i_image* img, const s_glyph_quad* quads, int16_t n) {
  draw_quads(img, quads, n, false);
}

void s_graph::draw_image_scrolled(i_image* img, const float quad[8], float a, float b) {
  if (!image_set_of(img)) return;
  prepare_image(img);
  // Only the fractional parts count, also for negatives: a of -0.25 gives fa 0.75.
  const float fa = a - std::floor(a), fb = b - std::floor(b);
  const float ga = 1.0f - fa, gb = 1.0f - fb;
  struct pt {
    float x, y;
  } P[4];
  for (int i = 0; i < 4; ++i) to_renderer(quad[2 * i], quad[2 * i + 1], snap::twice, &P[i].x, &P[i].y);
  auto along = [](pt p, pt q, float t) { return pt{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t}; };
  // L, T, R and B lie on the left, top, right and bottom edges, and M is the corner all pieces
  // share; the top-left piece spans fraction ga of the width and gb of the height.
  const pt L = along(P[1], P[0], gb), T = along(P[1], P[3], ga), R = along(P[3], P[2], gb), B = along(P[0], P[2], ga);
  const pt M = {L.x + (R.x - L.x) * ga, T.y + (B.y - T.y) * gb};
  auto piece = [&](pt p0, float u0, float v0, pt p1, float u1, float v1, pt p2, float u2, float v2, pt p3, float u3,
                   float v3) {
    vertex_xyz_c_uv v[4] = {make_vertex(p0.x, p0.y, 1.0f, color, u0, v0), make_vertex(p1.x, p1.y, 1.0f, color, u1, v1),
                            make_vertex(p2.x, p2.y, 1.0f, color, u2, v2), make_vertex(p3.x, p3.y, 1.0f, color, u3, v3)};
    draw_vertices(img, v, 4);
  };
  // The top-left piece shows u fa to 1 and v fb to 1. The others add u 0 to fa on the right and v
  // 0 to fb at the bottom, and each is skipped when its fraction is 0. Example: a 2.25 gives the
  // first piece three quarters of the width.
  piece(L, fa, 1, P[1], fa, fb, M, 1, 1, T, 1, fb);
  if (fa != 0.0f) piece(M, 0, 1, T, 0, fb, R, fa, 1, P[3], fa, fb);
  if (fb != 0.0f) piece(P[0], fa, fb, L, fa, 0, B, 1, fb, M, 1, 0);
  if (fa != 0.0f && fb != 0.0f) piece(B, 0, fb, M, 0, 0, P[2], fa, fb, R, fa, 0);
}

void s_graph::draw_image_masked(i_image* img, i_image* mask, const float quad[8], float mu0, float mv0, float mu1,
                                float mv1, int16_t mode) {
  if (!image_set_of(img) || !image_set_of(mask)) return;
  prepare_image(img);
  prepare_image(mask);
  const float u0[4] = {0, 0, 1, 1}, v0[4] = {1, 0, 1, 0};
  const float u1[4] = {mu0, mu0, mu1, mu1}, v1[4] = {mv1, mv0, mv1, mv0};
  vertex_xyz_c_s_uv2 c[4];
  for (int i = 0; i < 4; ++i) {
    to_renderer(quad[2 * i], quad[2 * i + 1], &c[i].x, &c[i].y);
    c[i].z = 1.0f;
    c[i].diffuse = color;
    c[i].specular = 0;
    c[i].u0 = u0[i];
    c[i].v0 = v0[i];
    c[i].u1 = u1[i];
    c[i].v1 = v1[i];
  }
  i_image_set* set = img->get_image_set();
  i_image_set* mask_set = mask->get_image_set();
  // These are the same two triangles as the clip path, sent to the image's set together with the
  // mask's set; these corners are not snapped.
  const vertex_xyz_c_s_uv2 first[3] = {c[0], c[1], c[2]};
  set->draw_masked(this, first, 3, mask_set, mode);
  const vertex_xyz_c_s_uv2 second[3] = {c[1], c[3], c[2]};
  set->draw_masked(this, second, 3, mask_set, mode);
}

void s_graph::set_matrix_1(const float m[16]) { std::memcpy(matrix_view, m, sizeof matrix_view); }
void s_graph::set_matrix_0(const float m[16]) { std::memcpy(matrix_world, m, sizeof matrix_world); }
void s_graph::set_matrix_2(const float m[16]) { std::memcpy(matrix_projection, m, sizeof matrix_projection); }

void s_graph::set_clip_rect(const float rect[4]) {
  const float hw = float(width >> 1), hh = float(height >> 1);
  // The edges are stored centred with y up, without the pixel offset. Example: 800 by 600 with
  // {100, 50, 300, 250} gives x -300 to -100 and y 50 to 250.
  clip_x_min = rect[0] - hw;
  clip_x_max = rect[2] - hw;
  clip_y_min = hh - rect[3];
  clip_y_max = hh - rect[1];
  clip_flag = 1;
}

void s_graph::clear_clip_rect() { clip_flag = 0; }

bool s_graph::is_ready() { return ready; }

}  // namespace e_engine
