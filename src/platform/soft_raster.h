// Inside the software device: the pixel arithmetic every path shares, the
// records that draw calls leave for the rasteriser, and the table of span
// kernels (plain C++, SSE2, AVX2 or AVX-512, chosen at run time).
//
// Draw calls are set up on the caller's thread and recorded; the frame is then
// drawn band by band (horizontal strips of rows), possibly on several threads.
// Every pixel's value depends only on its command and its position, never on
// the band it falls in, so any split gives the same picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/soft_device.h"

namespace platform {
namespace raster {

// Sub-pixel precision of triangle edges.
constexpr int sub_bits = 8;
constexpr int64_t sub_one = int64_t(1) << sub_bits;
// Pixels shaded from one start value: longer runs start again from the
// attribute planes, so stepping errors never build up over a row.
constexpr int chunk = 256;

// ---- 8-bit channel arithmetic: every path computes exactly this ----

// a * b / 255 rounded to nearest, for 0..255 inputs.
inline uint32_t mul255(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// mul255 on the two 8-bit lanes of 0x00XX00YY at once.
inline uint32_t mul255_pair(uint32_t lanes, uint32_t f) {
  uint32_t t = lanes * f + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Per-channel product of two ARGB colours.
inline uint32_t modulate(uint32_t a, uint32_t b) {
  return mul255(a >> 24, b >> 24) << 24 | mul255((a >> 16) & 255, (b >> 16) & 255) << 16 |
         mul255((a >> 8) & 255, (b >> 8) & 255) << 8 | mul255(a & 255, b & 255);
}

// Per-channel sum saturated at 255.
inline uint32_t add_sat(uint32_t a, uint32_t b) {
  uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
  uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
  uint32_t orb = rb & 0x01000100u, oag = ag & 0x01000100u;
  rb = (rb | (orb - (orb >> 8))) & 0x00FF00FFu;
  ag = (ag | (oag - (oag >> 8))) & 0x00FF00FFu;
  return rb | ag << 8;
}

// a * (256 - f) + b * f over 256, rounded; f is 0..256.
inline uint32_t lerp_px(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t g = 256 - f;
  uint32_t rb = ((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8;
  uint32_t ag = ((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u;
  return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// Bilinear texel: p00 p01 on the upper row, p10 p11 on the lower, weights fx
// and fy out of 256; along the rows first, then between them.
inline uint32_t bilinear4(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
  return lerp_px(lerp_px(p00, p01, fx), lerp_px(p10, p11, fx), fy);
}

// One source pixel blended into one frame pixel.
inline uint32_t blend_px(soft_blend mode, uint32_t s, uint32_t d) {
  switch (mode) {
    case soft_blend::alpha: {
      const uint32_t a = s >> 24;
      if (a == 255) return s;
      if (a == 0) return d;
      const uint32_t ia = 255 - a;
      const uint32_t rb = mul255_pair(s & 0x00FF00FFu, a) + mul255_pair(d & 0x00FF00FFu, ia);
      const uint32_t ag = mul255_pair((s >> 8) & 0x00FF00FFu, a) + mul255_pair((d >> 8) & 0x00FF00FFu, ia);
      return rb | ag << 8;
    }
    case soft_blend::add: {
      const uint32_t a = s >> 24;
      if (a == 0) return d;
      return add_sat(d, mul255_pair(s & 0x00FF00FFu, a) | mul255_pair((s >> 8) & 0x00FF00FFu, a) << 8);
    }
    case soft_blend::multiply:
      return modulate(d, s);
    case soft_blend::modulate2x: {
      const uint32_t m = modulate(d, s);
      return add_sat(m, m);
    }
  }
  return d;
}

// llround for |v| < 2^53, without the library call.
inline int64_t round_half_away(double v) {
  const int64_t i = int64_t(v);
  const double f = v - double(i);
  return i + int64_t(f >= 0.5) - int64_t(f <= -0.5);
}

// 16.16 fixed point; far-out values are held at a billion texels, where
// clamping to the texture edge gives the same texel anyway (NaN too).
inline int64_t to_fix16(double v) {
  v = v < 1e9 ? v : 1e9;
  v = v > -1e9 ? v : -1e9;
  return round_half_away(v * 65536.0);
}

inline int64_t floor_div(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline int64_t ceil_div(int64_t a, int64_t b) {  // b > 0
  return -floor_div(-a, b);
}

// ---- set-up records ----

// Linear interpolation plane of one attribute over a triangle.
struct plane {
  double v0 = 0, dx = 0, dy = 0;  // value at the anchor and its gradients
  double at(double x, double y, double x0, double y0) const { return v0 + dx * (x - x0) + dy * (y - y0); }
};

// A plane in fixed point, 2^-48 units, over a box of pixels from its top-left
// corner: rows and pieces start from it with two integer products instead of
// a double evaluation and a rounding each.
constexpr int plane_bits = 48;
struct fixed_plane {
  int64_t base = 0, dx = 0, dy = 0;
  // 16.16 at pixel (x, y) given relative to the box's corner, rounded.
  int64_t at16(int64_t x, int64_t y) const {
    return (base + x * dx + y * dy + (int64_t(1) << (plane_bits - 17))) >> (plane_bits - 16);
  }
};

// The plane p in fixed point from pixel (x, y) on. The caller keeps values
// within 2^13 texels over the box and gradients within 2^13 texels a pixel,
// so that no sum of at16 leaves 64 bits.
inline fixed_plane to_fixed(const plane& p, int x, int y, double ox, double oy) {
  const double unit = double(int64_t(1) << plane_bits);
  fixed_plane f;
  f.base = round_half_away(p.at(x, y, ox, oy) * unit);
  f.dx = round_half_away(p.dx * unit);
  f.dy = round_half_away(p.dy * unit);
  return f;
}

// How stage 0 fetches its texels: not at all (white), one texel per pixel
// on texel centres, or filtered.
enum class fetch_kind : uint8_t { none, exact, bilinear };
enum class color_kind : uint8_t { white, constant, gouraud };

// One triangle's attributes.
struct part_state {
  const uint32_t* tex0 = nullptr;
  int tw0 = 0, th0 = 0;
  const uint32_t* tex1 = nullptr;
  int tw1 = 0, th1 = 0;
  fetch_kind fetch = fetch_kind::none;
  color_kind color = color_kind::white;
  soft_stage_op stage1 = soft_stage_op::disable;
  soft_blend blend = soft_blend::alpha;
  // Texture, colour and blend only, in one pass per span.
  bool fused = false;
  // Stage 0 positions and steps over all the part's pixels are within what
  // a kernel takes (else each piece is checked).
  bool in_limits = false;
  uint32_t constant = 0xFFFFFFFFu;
  // Stage 0 steps per pixel along a row, 16.16.
  int64_t ds = 0, dt = 0;
  // Stage 0 positions in fixed point over the part's box (x0 y0 x1 y1),
  // when in_limits.
  fixed_plane fs0, ft0;
  int box[4] = {0, 0, -1, -1};
  double ox = 0, oy = 0;  // where the planes are anchored
  plane s0, t0, s1, t1, ca, cr, cg, cb;
};

// Whether two parts are filtered in one pass alike: texture, colour and blend
// only, from one texture with one colour and blend.
inline bool filtered_alike(const part_state& a, const part_state& b) {
  return a.fused && b.fused && a.fetch == fetch_kind::bilinear && b.fetch == fetch_kind::bilinear &&
         a.tex0 == b.tex0 && a.constant == b.constant && a.blend == b.blend;
}

// A half-plane bounding a polygon: pixel centres (px, py) with
// a * px + dx * (py * sub_one - ay) + dy * ax + bias >= 0 are inside.
struct edge_fn {
  int64_t a = 0, dx = 0, dy = 0, ay = 0, ax = 0, bias = 0;
};

// Walks one edge down the rows: the first (or last) pixel inside on each row.
// The bound is a quotient kept exact from row to row by its remainder (no
// division per row); it can start at any row.
struct edge_walker {
  int kind = 0;          // 1 lower bound, -1 upper bound, 0 horizontal edge
  int64_t bound = 0;     // first (or last) pixel inside
  int64_t rem = 0;       // remainder of the bound's division, 0 <= rem < div
  int64_t div = 1;       // |a|
  int64_t q = 0, r = 0;  // the row step divided by div: quotient and remainder
  int64_t k = 0, dk = 0;

  void start(const edge_fn& e, int py) {
    dk = e.dx * sub_one;
    k = e.dx * (int64_t(py) * sub_one - e.ay) + e.dy * e.ax + e.bias;
    if (e.a > 0) {
      // bound = ceil(-k / a): -k = bound * a - rem; the row step of -k is -dk.
      kind = 1;
      div = e.a;
      bound = ceil_div(-k, e.a);
      rem = bound * e.a + k;
      q = floor_div(-dk, e.a);
      r = -dk - q * e.a;
    } else if (e.a < 0) {
      // bound = floor(k / -a): k = bound * div + rem; the row step of k is dk.
      kind = -1;
      div = -e.a;
      bound = floor_div(k, div);
      rem = k - bound * div;
      q = floor_div(dk, div);
      r = dk - q * div;
    } else {
      kind = 0;
    }
  }

  // Narrows [lo, hi] to this row's inside and moves on to the next row.
  void clip_and_step(int64_t& lo, int64_t& hi) {
    // The remainder's carry without a branch: slanted edges carry at no
    // pattern a predictor learns.
    if (kind > 0) {
      lo = std::max(lo, bound);
      rem -= r;
      const int64_t carry = -(rem >> 63);  // 1 when rem < 0
      rem += div & -carry;
      bound += q + carry;
    } else if (kind < 0) {
      hi = std::min(hi, bound);
      rem += r;
      const int64_t carry = int64_t(rem >= div);
      rem -= div & -carry;
      bound += q + carry;
    } else {
      if (k < 0) lo = hi + 1;
      k += dk;
    }
  }
};

// A vertex in device pixels with its colour and texture coordinates.
struct dev_vertex {
  float x, y;
  uint32_t diffuse;
  float u0, v0, u1, v1;
};

// What a band draws: commands in the order they were given.
struct command {
  enum class kind_t : uint8_t { clear, polygon, line } kind = kind_t::polygon;
  // Rows (and columns) the command can touch, inclusive.
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  uint32_t color = 0;  // clear
  // polygon: a triangle (3 edges, one part) or a convex quad made of two
  // triangles (4 outer edges; the split edge's inside is part 0, the rest part 1).
  int edges = 0;
  int parts = 0;
  // One texel per pixel at the same offset over the whole quad: no split.
  bool direct = false;
  int dx = 0, dy = 0;  // texel = pixel + offset when direct
  edge_fn edge[4];
  edge_fn split;
  part_state part[2];
  // line
  dev_vertex a, b;
  soft_blend blend = soft_blend::alpha;
};

// ---- span kernels ----

// A texture's texels (one spare texel follows the last) and size.
struct texture_view {
  const uint32_t* texels;
  int w, h;  // the pitch is w
};

// Consecutive pixels of a row filtered from one start value: 16.16 texel
// positions of the first pixel and the steps per pixel. A kernel takes every
// pixel's position with its taps clamped to the texture, exactly as
// raster::bilinear4 of the clamped taps.
struct bilinear_piece {
  int32_t s, t, ds, dt;
  int n;
};
// Positions and steps a kernel takes: every pixel within +-2^30, steps within
// +-2^24 (then no lane of a block leaves 32 bits).
constexpr int64_t piece_position_limit = int64_t(1) << 30;
constexpr int64_t piece_step_limit = int64_t(1) << 24;

// One row of filtered pieces: where it starts in the frame, and its pieces
// in the pieces array.
struct bilinear_row {
  uint32_t* dst;
  int first, count;
};

// Texels or colours into the frame, one table per instruction set.
struct kernel_set {
  // src[0..n) times `color` (skipped when white), blended into dst.
  void (*copy)(const uint32_t* src, uint32_t* dst, int n, uint32_t color, soft_blend blend);
  // Each row's pieces' bilinear texels times `color`, blended into the frame
  // (a row's pieces follow each other from its dst).
  void (*bilinear)(const texture_view& tex, const bilinear_piece* pieces, const bilinear_row* rows, int row_count,
                   uint32_t color, soft_blend blend);
};

extern const kernel_set scalar_kernels;
// Null where the build or the processor lacks the instructions.
const kernel_set* sse2_kernels();
const kernel_set* avx2_kernels();
const kernel_set* avx512_kernels();

// Draws the rows [y0, y1) of the commands listed by index into the frame.
struct frame_view {
  uint32_t* pixels;
  int width, height;
};
// Columns x0 to x1 of a band, inclusive.
struct column_range {
  int x0, x1;
};
// A band to draw (by index) and its ranges of columns: `count` of them from
// `first` on in a list of ranges, apart from each other.
struct band_task {
  int band, first, count;
};
// Only the pixels within the ranges are written, and they come out exactly
// as drawing the whole band gives them.
void draw_band(const frame_view& frame, const std::vector<command>& commands, const std::vector<int>& list, int y0,
               int y1, const column_range* ranges, int range_count, const kernel_set& kernels);

}  // namespace raster
}  // namespace platform
