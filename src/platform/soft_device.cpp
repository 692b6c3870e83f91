#include "platform/soft_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/placement.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define SOFT_DEVICE_SSE2 1
#endif

namespace platform {

struct soft_device::texture {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> texels;
};

// A vertex in device pixels with its colour and texture coordinates.
struct soft_device::vertex {
  float x, y;
  uint32_t diffuse;
  float u0, v0, u1, v1;
};

namespace {

// Sub-pixel precision of triangle edges.
constexpr int sub_bits = 8;
constexpr int64_t sub_one = int64_t(1) << sub_bits;
// Device coordinates beyond this many pixels are not rasterised.
constexpr float coord_limit = 1 << 20;
// Pixels shaded in one pass of a span.
constexpr int chunk = 256;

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

#if SOFT_DEVICE_SSE2
// The same arithmetic as the scalar helpers, eight 16-bit channels at a time.
inline __m128i mul255_epi16(__m128i a, __m128i b) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Bilinear filter of texels laid out p00 p10 p01 p11: rows first, then columns,
// rounded as lerp_px rounds.
inline uint32_t bilinear_epi32(__m128i x, uint32_t fx, uint32_t fy) {
  const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
  __m128i left = _mm_unpacklo_epi8(x, zero);   // p00 | p10
  __m128i right = _mm_unpackhi_epi8(x, zero);  // p01 | p11
  __m128i h = _mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(short(256 - fx))),
                            _mm_mullo_epi16(right, _mm_set1_epi16(short(fx))));
  h = _mm_srli_epi16(_mm_add_epi16(h, round), 8);  // top row | bottom row
  const short gy = short(256 - fy), wy = short(fy);
  __m128i v = _mm_mullo_epi16(h, _mm_set_epi16(wy, wy, wy, wy, gy, gy, gy, gy));
  v = _mm_add_epi16(v, _mm_srli_si128(v, 8));
  v = _mm_srli_epi16(_mm_add_epi16(v, round), 8);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}
#endif

// Bilinear texel: p00 p01 on the upper row, p10 p11 on the lower, weights
// fx and fy out of 256.
inline uint32_t bilinear4(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
#if SOFT_DEVICE_SSE2
  return bilinear_epi32(_mm_set_epi32(int(p11), int(p01), int(p10), int(p00)), fx, fy);
#else
  return lerp_px(lerp_px(p00, p01, fx), lerp_px(p10, p11, fx), fy);
#endif
}

// The same from the adjacent pairs r0[0], r0[1] and r1[0], r1[1].
inline uint32_t bilinear_rows(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy) {
#if SOFT_DEVICE_SSE2
  __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0));
  __m128i bot = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1));
  return bilinear_epi32(_mm_unpacklo_epi32(top, bot), fx, fy);
#else
  return bilinear4(r0[0], r0[1], r1[0], r1[1], fx, fy);
#endif
}

inline int64_t floor_div(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline int64_t ceil_div(int64_t a, int64_t b) {  // b > 0
  return -floor_div(-a, b);
}

// 16.16 fixed point; far-out values are held at a billion texels, where
// clamping to the texture edge gives the same texel anyway.
inline int64_t to_fix16(double v) {
  if (!(v < 1e9)) v = 1e9;
  if (!(v > -1e9)) v = -1e9;
  return std::llround(v * 65536.0);
}

inline int64_t clamp_index(int64_t i, int last) { return std::clamp<int64_t>(i, 0, last); }

// Linear interpolation plane of one attribute over a triangle.
struct plane {
  double v0 = 0, dx = 0, dy = 0;  // value at (x0, y0) and its gradients
  double at(double x, double y, double x0, double y0) const { return v0 + dx * (x - x0) + dy * (y - y0); }
};

// How stage 0 fetches its texels over a triangle.
enum class fetch_kind { none, exact, axis, general };
enum class color_kind { white, constant, gouraud };

struct span_state {
  const uint32_t* tex0 = nullptr;
  int tw0 = 0, th0 = 0;
  const uint32_t* tex1 = nullptr;
  int tw1 = 0, th1 = 0;
  fetch_kind fetch = fetch_kind::none;
  color_kind color = color_kind::white;
  uint32_t constant = 0xFFFFFFFFu;
  soft_stage_op stage1 = soft_stage_op::disable;
  soft_blend blend = soft_blend::alpha;
  plane s0, t0, s1, t1, ca, cr, cg, cb;
  double ox = 0, oy = 0;  // where the planes are anchored
};

// Stage 0 texels of n pixels starting at device pixel (x, y).
void fetch_stage0(const span_state& st, int x, int y, int n, uint32_t* out) {
  const double px = x, py = y;
  switch (st.fetch) {
    case fetch_kind::none:
      std::fill(out, out + n, 0xFFFFFFFFu);
      return;
    case fetch_kind::exact: {
      const int64_t sx = to_fix16(st.s0.at(px, py, st.ox, st.oy) + 0.5) >> 16;
      const int64_t ty = to_fix16(st.t0.at(px, py, st.ox, st.oy) + 0.5) >> 16;
      const uint32_t* row = st.tex0 + size_t(clamp_index(ty, st.th0 - 1)) * size_t(st.tw0);
      if (sx >= 0 && sx + n <= st.tw0) {
        std::memcpy(out, row + sx, size_t(n) * 4);
      } else {
        for (int i = 0; i < n; ++i) out[i] = row[clamp_index(sx + i, st.tw0 - 1)];
      }
      return;
    }
    case fetch_kind::axis: {
      // v is constant along the row: the two source rows and their weight once.
      const int64_t t = to_fix16(st.t0.at(px, py, st.ox, st.oy));
      const int64_t ty = t >> 16;
      const uint32_t fy = uint32_t(t >> 8) & 255u;
      const uint32_t* r0 = st.tex0 + size_t(clamp_index(ty, st.th0 - 1)) * size_t(st.tw0);
      const uint32_t* r1 = st.tex0 + size_t(clamp_index(ty + 1, st.th0 - 1)) * size_t(st.tw0);
      int64_t s = to_fix16(st.s0.at(px, py, st.ox, st.oy));
      const int64_t ds = to_fix16(st.s0.dx);
      const int64_t s_end = s + ds * (n - 1);
      const int last = st.tw0 - 1;
      if (std::min(s, s_end) >= 0 && (std::max(s, s_end) >> 16) < last) {
        for (int i = 0; i < n; ++i, s += ds) {
          const int64_t ix = s >> 16;
          out[i] = bilinear_rows(r0 + ix, r1 + ix, uint32_t(s >> 8) & 255u, fy);
        }
      } else {
        for (int i = 0; i < n; ++i, s += ds) {
          const int64_t ix = s >> 16;
          const int64_t a = clamp_index(ix, last), b = clamp_index(ix + 1, last);
          out[i] = bilinear4(r0[a], r0[b], r1[a], r1[b], uint32_t(s >> 8) & 255u, fy);
        }
      }
      return;
    }
    case fetch_kind::general: {
      int64_t s = to_fix16(st.s0.at(px, py, st.ox, st.oy));
      int64_t t = to_fix16(st.t0.at(px, py, st.ox, st.oy));
      const int64_t ds = to_fix16(st.s0.dx), dt = to_fix16(st.t0.dx);
      const int64_t s_end = s + ds * (n - 1), t_end = t + dt * (n - 1);
      const int lastx = st.tw0 - 1, lasty = st.th0 - 1;
      const uint32_t* tex = st.tex0;
      const size_t pitch = size_t(st.tw0);
      if (std::min(s, s_end) >= 0 && (std::max(s, s_end) >> 16) < lastx && std::min(t, t_end) >= 0 &&
          (std::max(t, t_end) >> 16) < lasty) {
        for (int i = 0; i < n; ++i, s += ds, t += dt) {
          const uint32_t* p = tex + size_t(t >> 16) * pitch + size_t(s >> 16);
          out[i] = bilinear_rows(p, p + pitch, uint32_t(s >> 8) & 255u, uint32_t(t >> 8) & 255u);
        }
      } else {
        for (int i = 0; i < n; ++i, s += ds, t += dt) {
          const int64_t ix = s >> 16, iy = t >> 16;
          const int64_t x0 = clamp_index(ix, lastx), x1 = clamp_index(ix + 1, lastx);
          const uint32_t* r0 = tex + size_t(clamp_index(iy, lasty)) * pitch;
          const uint32_t* r1 = tex + size_t(clamp_index(iy + 1, lasty)) * pitch;
          out[i] = bilinear4(r0[x0], r0[x1], r1[x0], r1[x1], uint32_t(s >> 8) & 255u, uint32_t(t >> 8) & 255u);
        }
      }
      return;
    }
  }
}

// Stage 0 colour operation: texture times vertex colour.
void apply_color(const span_state& st, int x, int y, int n, uint32_t* io) {
  if (st.color == color_kind::white) return;
  if (st.color == color_kind::constant) {
    const uint32_t c = st.constant;
    int i = 0;
#if SOFT_DEVICE_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(c)), zero);
    for (; i + 4 <= n; i += 4) {
      __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(io + i));
      __m128i lo = mul255_epi16(_mm_unpacklo_epi8(p, zero), c16);
      __m128i hi = mul255_epi16(_mm_unpackhi_epi8(p, zero), c16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(io + i), _mm_packus_epi16(lo, hi));
    }
#endif
    const uint32_t ca = c >> 24, cr = (c >> 16) & 255, cg = (c >> 8) & 255, cb = c & 255;
    for (; i < n; ++i) {
      uint32_t p = io[i];
      io[i] = mul255(p >> 24, ca) << 24 | mul255((p >> 16) & 255, cr) << 16 | mul255((p >> 8) & 255, cg) << 8 |
              mul255(p & 255, cb);
    }
    return;
  }
  const double px = x, py = y;
  const plane* pl[4] = {&st.ca, &st.cr, &st.cg, &st.cb};
  int64_t v[4], d[4];
  for (int k = 0; k < 4; ++k) {
    v[k] = to_fix16(pl[k]->at(px, py, st.ox, st.oy) + 0.5);
    d[k] = to_fix16(pl[k]->dx);
  }
  for (int i = 0; i < n; ++i) {
    uint32_t c = 0;
    for (int k = 0; k < 4; ++k) {
      const int64_t ch = std::clamp<int64_t>(v[k] >> 16, 0, 255);
      v[k] += d[k];
      c = c << 8 | uint32_t(ch);
    }
    io[i] = modulate(io[i], c);
  }
}

// Stage 1: a second texture, wrapped, added to or multiplied with the colour.
void apply_stage1(const span_state& st, int x, int y, int n, uint32_t* io) {
  if (st.stage1 == soft_stage_op::disable || !st.tex1) return;
  const double px = x, py = y;
  const int64_t wrap_s = int64_t(st.tw1) << 16, wrap_t = int64_t(st.th1) << 16;
  double s0 = st.s1.at(px, py, st.ox, st.oy), t0 = st.t1.at(px, py, st.ox, st.oy);
  s0 -= std::floor(s0 / st.tw1) * st.tw1;
  t0 -= std::floor(t0 / st.th1) * st.th1;
  int64_t s = to_fix16(s0), t = to_fix16(t0);
  const int64_t ds = to_fix16(st.s1.dx), dt = to_fix16(st.t1.dx);
  const size_t pitch = size_t(st.tw1);
  for (int i = 0; i < n; ++i, s += ds, t += dt) {
    int64_t ws = s % wrap_s, wt = t % wrap_t;
    if (ws < 0) ws += wrap_s;
    if (wt < 0) wt += wrap_t;
    int ix = int(ws >> 16), iy = int(wt >> 16);
    int ix1 = ix + 1 == st.tw1 ? 0 : ix + 1, iy1 = iy + 1 == st.th1 ? 0 : iy + 1;
    const uint32_t* r0 = st.tex1 + size_t(iy) * pitch;
    const uint32_t* r1 = st.tex1 + size_t(iy1) * pitch;
    uint32_t t1 = bilinear4(r0[ix], r0[ix1], r1[ix], r1[ix1], uint32_t(ws >> 8) & 255u, uint32_t(wt >> 8) & 255u);
    uint32_t c = io[i];
    uint32_t alpha = mul255(c >> 24, t1 >> 24) << 24;
    uint32_t rgb = st.stage1 == soft_stage_op::add ? add_sat(c, t1) : modulate(c, t1);
    io[i] = alpha | (rgb & 0x00FFFFFFu);
  }
}

#if SOFT_DEVICE_SSE2
// Four pixels at a time; returns how many were done, the rest go on scalar.
int blend_alpha_sse2(const uint32_t* src, uint32_t* dst, int n) {
  const __m128i zero = _mm_setzero_si128(), amask = _mm_set1_epi32(int(0xFF000000u));
  const __m128i c255 = _mm_set1_epi16(255);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i sa = _mm_and_si128(s, amask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, amask)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
    __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
    __m128i lo = _mm_add_epi16(mul255_epi16(slo, alo),
                               mul255_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c255, alo)));
    __m128i hi = _mm_add_epi16(mul255_epi16(shi, ahi),
                               mul255_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c255, ahi)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}

int blend_add_sse2(const uint32_t* src, uint32_t* dst, int n) {
  const __m128i zero = _mm_setzero_si128(), amask = _mm_set1_epi32(int(0xFF000000u));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, amask), zero)) == 0xFFFF) continue;
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
    __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
    __m128i scaled = _mm_packus_epi16(mul255_epi16(slo, alo), mul255_epi16(shi, ahi));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(d, scaled));
  }
  return i;
}
#endif

void blend_span(soft_blend mode, const uint32_t* src, uint32_t* dst, int n) {
  int done = 0;
#if SOFT_DEVICE_SSE2
  if (mode == soft_blend::alpha) done = blend_alpha_sse2(src, dst, n);
  if (mode == soft_blend::add) done = blend_add_sse2(src, dst, n);
#endif
  src += done;
  dst += done;
  n -= done;
  switch (mode) {
    case soft_blend::alpha:
      for (int i = 0; i < n; ++i) {
        uint32_t s = src[i], a = s >> 24;
        if (a == 255) {
          dst[i] = s;
        } else if (a != 0) {
          uint32_t d = dst[i], ia = 255 - a;
          uint32_t rb = mul255_pair(s & 0x00FF00FFu, a) + mul255_pair(d & 0x00FF00FFu, ia);
          uint32_t ag = mul255_pair((s >> 8) & 0x00FF00FFu, a) + mul255_pair((d >> 8) & 0x00FF00FFu, ia);
          dst[i] = rb | ag << 8;
        }
      }
      return;
    case soft_blend::add:
      for (int i = 0; i < n; ++i) {
        uint32_t s = src[i], a = s >> 24;
        if (a == 0) continue;
        uint32_t scaled = mul255_pair(s & 0x00FF00FFu, a) | mul255_pair((s >> 8) & 0x00FF00FFu, a) << 8;
        dst[i] = add_sat(dst[i], scaled);
      }
      return;
    case soft_blend::multiply:
      for (int i = 0; i < n; ++i) dst[i] = modulate(dst[i], src[i]);
      return;
    case soft_blend::modulate2x:
      for (int i = 0; i < n; ++i) {
        uint32_t m = modulate(dst[i], src[i]);
        dst[i] = add_sat(m, m);
      }
      return;
  }
}

void mat_mul(const double a[16], const double b[16], double out[16]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
      out[r * 4 + c] = s;
    }
}

}  // namespace

soft_device::soft_device() {
  for (int i = 0; i < 16; ++i) transform_[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

soft_device::~soft_device() = default;

bool soft_device::create_frame(int w, int h) {
  release_frame();
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  frame_.assign(size_t(w) * size_t(h), 0xFF000000u);
  width_ = w;
  height_ = h;
  set_viewport(0, 0, w, h);
  return true;
}

void soft_device::release_frame() {
  frame_.clear();
  frame_.shrink_to_fit();
  width_ = height_ = 0;
}

void soft_device::clear(uint32_t argb) { std::fill(frame_.begin(), frame_.end(), argb); }

soft_device::texture* soft_device::find(uint32_t t) const {
  if (t == 0 || t > textures_.size()) return nullptr;
  return textures_[t - 1].get();
}

uint32_t soft_device::create_texture(int w, int h) {
  if (w < 1 || h < 1 || w > max_texture_ || h > max_texture_) return 0;
  auto tex = std::make_unique<texture>();
  tex->w = w;
  tex->h = h;
  tex->texels.assign(size_t(w) * size_t(h), 0u);
  if (!free_slots_.empty()) {
    uint32_t slot = free_slots_.back();
    free_slots_.pop_back();
    textures_[slot] = std::move(tex);
    return slot + 1;
  }
  textures_.push_back(std::move(tex));
  return uint32_t(textures_.size());
}

void soft_device::delete_texture(uint32_t t) {
  if (!find(t)) return;
  textures_[t - 1].reset();
  free_slots_.push_back(t - 1);
  for (uint32_t& s : stage_texture_)
    if (s == t) s = 0;
}

uint32_t* soft_device::lock_texture(uint32_t t, int* pitch_bytes) {
  texture* tex = find(t);
  *pitch_bytes = tex ? tex->w * 4 : 0;
  return tex ? tex->texels.data() : nullptr;
}

uint32_t* soft_device::lock_texture_rect(uint32_t t, const int32_t rect[4], int* pitch_bytes) {
  texture* tex = find(t);
  *pitch_bytes = 0;
  if (!tex || rect[0] < 0 || rect[1] < 0 || rect[0] >= rect[2] || rect[1] >= rect[3] || rect[2] > tex->w ||
      rect[3] > tex->h)
    return nullptr;
  *pitch_bytes = tex->w * 4;
  return tex->texels.data() + size_t(rect[1]) * size_t(tex->w) + size_t(rect[0]);
}

void soft_device::unlock_texture(uint32_t) {}

void soft_device::set_texture(int stage, uint32_t t) {
  if (stage == 0 || stage == 1) stage_texture_[stage] = find(t) ? t : 0;
}

void soft_device::set_transform(const float world[16], const float view[16], const float projection[16]) {
  double w[16], v[16], p[16], vw[16];
  for (int i = 0; i < 16; ++i) {
    w[i] = world[i];
    v[i] = view[i];
    p[i] = projection[i];
  }
  mat_mul(v, w, vw);
  mat_mul(p, vw, transform_);
}

void soft_device::set_viewport(int x, int y, int w, int h) {
  vp_x_ = x;
  vp_y_ = y;
  vp_w_ = w;
  vp_h_ = h;
}

bool soft_device::to_device(const uint8_t* src, const soft_vertex_layout& layout, vertex* out) const {
  float pos[3];
  std::memcpy(pos, src, sizeof pos);
  if (layout.pretransformed) {
    out->x = pos[0];
    out->y = pos[1];
  } else {
    const double* m = transform_;
    double cx = m[0] * pos[0] + m[1] * pos[1] + m[2] * pos[2] + m[3];
    double cy = m[4] * pos[0] + m[5] * pos[1] + m[6] * pos[2] + m[7];
    double cw = m[12] * pos[0] + m[13] * pos[1] + m[14] * pos[2] + m[15];
    if (!(cw > 1e-9)) return false;
    out->x = float(vp_x_ + (cx / cw + 1.0) * 0.5 * vp_w_);
    out->y = float(vp_y_ + (1.0 - cy / cw) * 0.5 * vp_h_);
  }
  if (!(std::fabs(out->x) < coord_limit && std::fabs(out->y) < coord_limit)) return false;
  out->diffuse = 0xFFFFFFFFu;
  if (layout.diffuse >= 0) std::memcpy(&out->diffuse, src + layout.diffuse, 4);
  out->u0 = out->v0 = out->u1 = out->v1 = 0.0f;
  if (layout.uv0 >= 0) {
    std::memcpy(&out->u0, src + layout.uv0, 4);
    std::memcpy(&out->v0, src + layout.uv0 + 4, 4);
  }
  if (layout.uv1 >= 0) {
    std::memcpy(&out->u1, src + layout.uv1, 4);
    std::memcpy(&out->v1, src + layout.uv1 + 4, 4);
  }
  return std::isfinite(out->u0) && std::isfinite(out->v0) && std::isfinite(out->u1) && std::isfinite(out->v1);
}

void soft_device::draw(soft_primitive p, const soft_vertex_layout& layout, const void* vertices, int n) {
  if (!has_frame() || !vertices || n <= 0 || layout.stride <= 0) return;
  const uint8_t* base = static_cast<const uint8_t*>(vertices);
  auto fetch = [&](int i, vertex* v) { return to_device(base + size_t(i) * size_t(layout.stride), layout, v); };
  vertex a, b, c;
  switch (p) {
    case soft_primitive::triangle_list:
      for (int i = 0; i + 2 < n; i += 3)
        if (fetch(i, &a) && fetch(i + 1, &b) && fetch(i + 2, &c)) triangle(a, b, c);
      break;
    case soft_primitive::triangle_strip:
      for (int i = 0; i + 2 < n; ++i)
        if (fetch(i, &a) && fetch(i + 1, &b) && fetch(i + 2, &c)) triangle(a, b, c);
      break;
    case soft_primitive::triangle_fan:
      if (n >= 3 && fetch(0, &a))
        for (int i = 1; i + 1 < n; ++i)
          if (fetch(i, &b) && fetch(i + 1, &c)) triangle(a, b, c);
      break;
    case soft_primitive::line_strip:
      for (int i = 0; i + 1 < n; ++i)
        if (fetch(i, &a) && fetch(i + 1, &b)) line(a, b);
      break;
  }
}

void soft_device::triangle(const vertex& a, const vertex& b, const vertex& c) {
  // Fixed-point corners; orient so that every edge function is positive inside.
  const vertex* v[3] = {&a, &b, &c};
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    X[i] = std::llround(double(v[i]->x) * double(sub_one));
    Y[i] = std::llround(double(v[i]->y) * double(sub_one));
  }
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(v[1], v[2]);
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
  }

  // Pixels whose centre may lie inside, within the viewport and the frame.
  int64_t minx = std::min({X[0], X[1], X[2]}), maxx = std::max({X[0], X[1], X[2]});
  int64_t miny = std::min({Y[0], Y[1], Y[2]}), maxy = std::max({Y[0], Y[1], Y[2]});
  const int clip_x0 = std::max(0, vp_x_), clip_y0 = std::max(0, vp_y_);
  const int clip_x1 = std::min(width_, vp_x_ + vp_w_) - 1, clip_y1 = std::min(height_, vp_y_ + vp_h_) - 1;
  int px0 = int(std::max<int64_t>(ceil_div(minx, sub_one), clip_x0));
  int px1 = int(std::min<int64_t>(floor_div(maxx, sub_one), clip_x1));
  int py0 = int(std::max<int64_t>(ceil_div(miny, sub_one), clip_y0));
  int py1 = int(std::min<int64_t>(floor_div(maxy, sub_one), clip_y1));
  if (px0 > px1 || py0 > py1) return;

  // Edge i runs from corner i to corner i+1; pixels on a top or left edge
  // belong to the triangle, those on other edges do not.
  struct edge {
    int64_t a, dx, dy, ay, ax, bias;
  } e[3];
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
    bool top_left = dy < 0 || (dy == 0 && dx > 0);
    e[i] = {-dy * sub_one, dx, dy, Y[i], X[i], top_left ? 0 : -1};
  }

  // Attribute planes over the snapped corners.
  span_state st;
  st.blend = blend_;
  const double x0 = double(X[0]) / sub_one, y0 = double(Y[0]) / sub_one;
  const double x1 = double(X[1]) / sub_one - x0, y1 = double(Y[1]) / sub_one - y0;
  const double x2 = double(X[2]) / sub_one - x0, y2 = double(Y[2]) / sub_one - y0;
  const double det = x1 * y2 - x2 * y1;
  st.ox = x0;
  st.oy = y0;
  auto make_plane = [&](double f0, double f1, double f2) {
    plane p;
    p.v0 = f0;
    p.dx = ((f1 - f0) * y2 - (f2 - f0) * y1) / det;
    p.dy = ((f2 - f0) * x1 - (f1 - f0) * x2) / det;
    return p;
  };
  texture* t0 = find(stage_texture_[0]);
  if (t0) {
    st.tex0 = t0->texels.data();
    st.tw0 = t0->w;
    st.th0 = t0->h;
    st.s0 = make_plane(double(v[0]->u0) * t0->w - 0.5, double(v[1]->u0) * t0->w - 0.5, double(v[2]->u0) * t0->w - 0.5);
    st.t0 = make_plane(double(v[0]->v0) * t0->h - 0.5, double(v[1]->v0) * t0->h - 0.5, double(v[2]->v0) * t0->h - 0.5);
    const double eps = 1e-6;
    bool axis = std::fabs(st.s0.dy) < 1e-9 && std::fabs(st.t0.dx) < 1e-9;
    st.fetch = axis ? fetch_kind::axis : fetch_kind::general;
    if (axis && std::fabs(st.s0.dx - 1.0) < eps && std::fabs(st.t0.dy - 1.0) < eps) {
      // One texel per pixel: exact when the pixel centres fall on texel centres.
      double s = st.s0.at(px0, py0, x0, y0), t = st.t0.at(px0, py0, x0, y0);
      if (std::fabs(s - std::round(s)) < 1e-3 && std::fabs(t - std::round(t)) < 1e-3) st.fetch = fetch_kind::exact;
    }
  }
  texture* t1 = stage1_op_ != soft_stage_op::disable ? find(stage_texture_[1]) : nullptr;
  if (t1) {
    st.tex1 = t1->texels.data();
    st.tw1 = t1->w;
    st.th1 = t1->h;
    st.stage1 = stage1_op_;
    st.s1 = make_plane(double(v[0]->u1) * t1->w - 0.5, double(v[1]->u1) * t1->w - 0.5, double(v[2]->u1) * t1->w - 0.5);
    st.t1 = make_plane(double(v[0]->v1) * t1->h - 0.5, double(v[1]->v1) * t1->h - 0.5, double(v[2]->v1) * t1->h - 0.5);
  }
  if (v[0]->diffuse == v[1]->diffuse && v[0]->diffuse == v[2]->diffuse) {
    st.constant = v[0]->diffuse;
    st.color = st.constant == 0xFFFFFFFFu ? color_kind::white : color_kind::constant;
  } else {
    st.color = color_kind::gouraud;
    auto ch = [&](int k, int shift) { return double((v[k]->diffuse >> shift) & 255u); };
    st.ca = make_plane(ch(0, 24), ch(1, 24), ch(2, 24));
    st.cr = make_plane(ch(0, 16), ch(1, 16), ch(2, 16));
    st.cg = make_plane(ch(0, 8), ch(1, 8), ch(2, 8));
    st.cb = make_plane(ch(0, 0), ch(1, 0), ch(2, 0));
  }

  // Each edge bounds the span of a row from one side: pixel centres with
  // E = a * px + k >= 0, where k grows by dk from row to row. The bound is a
  // quotient kept exact from row to row by its remainder (no division per row).
  struct walker {
    int kind = 0;        // 1 lower bound, -1 upper bound, 0 horizontal edge
    int64_t bound = 0;   // first (or last) pixel inside
    int64_t rem = 0;     // remainder of the bound's division, 0 <= rem < div
    int64_t div = 1;     // |a|
    int64_t q = 0, r = 0;  // the row step divided by div: quotient and remainder
    int64_t k = 0, dk = 0;
  } w[3];
  for (int i = 0; i < 3; ++i) {
    const edge& ed = e[i];
    walker& wk = w[i];
    wk.dk = ed.dx * sub_one;
    wk.k = ed.dx * (int64_t(py0) * sub_one - ed.ay) + ed.dy * ed.ax + ed.bias;
    if (ed.a > 0) {
      // bound = ceil(-k / a): -k = bound * a - rem; the row step of -k is -dk.
      wk.kind = 1;
      wk.div = ed.a;
      wk.bound = ceil_div(-wk.k, ed.a);
      wk.rem = wk.bound * ed.a + wk.k;
      wk.q = floor_div(-wk.dk, ed.a);
      wk.r = -wk.dk - wk.q * ed.a;
    } else if (ed.a < 0) {
      // bound = floor(k / -a): k = bound * div + rem; the row step of k is dk.
      wk.kind = -1;
      wk.div = -ed.a;
      wk.bound = floor_div(wk.k, wk.div);
      wk.rem = wk.k - wk.bound * wk.div;
      wk.q = floor_div(wk.dk, wk.div);
      wk.r = wk.dk - wk.q * wk.div;
    }
  }

  uint32_t buf[chunk];
  for (int py = py0; py <= py1; ++py) {
    // The span of pixel centres inside all three edges on this row.
    int64_t lo = px0, hi = px1;
    for (walker& wk : w) {
      if (wk.kind > 0) {
        lo = std::max(lo, wk.bound);
        // -k' = -k + step: bound * div - rem + q * div + r
        wk.bound += wk.q;
        wk.rem -= wk.r;
        if (wk.rem < 0) {
          wk.rem += wk.div;
          wk.bound += 1;
        }
      } else if (wk.kind < 0) {
        hi = std::min(hi, wk.bound);
        wk.bound += wk.q;
        wk.rem += wk.r;
        if (wk.rem >= wk.div) {
          wk.rem -= wk.div;
          wk.bound += 1;
        }
      } else {
        if (wk.k < 0) lo = hi + 1;
        wk.k += wk.dk;
      }
    }
    if (lo > hi) continue;
    uint32_t* row = frame_.data() + size_t(py) * size_t(width_);
    for (int x = int(lo); x <= int(hi); x += chunk) {
      int n = std::min(chunk, int(hi) - x + 1);
      fetch_stage0(st, x, py, n, buf);
      apply_color(st, x, py, n, buf);
      apply_stage1(st, x, py, n, buf);
      blend_span(st.blend, buf, row + x, n);
    }
  }
}

void soft_device::line(const vertex& a, const vertex& b) {
  // Steps along the major axis one pixel at a time, the last pixel left out,
  // so joined segments of a strip touch every pixel once. Ends are snapped to
  // the sub-pixel grid first, so rounding noise cannot move a line by a pixel.
  auto snap = [](float v) { return double(std::llround(double(v) * double(sub_one))) / double(sub_one); };
  const double ax = snap(a.x), ay = snap(a.y), bx = snap(b.x), by = snap(b.y);
  const double dx = bx - ax, dy = by - ay;
  const bool major_x = std::fabs(dx) >= std::fabs(dy);
  const double from = major_x ? ax : ay, to = major_x ? bx : by;
  const int i0 = int(std::floor(from + 0.5)), i1 = int(std::floor(to + 0.5));
  if (i0 == i1) return;
  const int step = i1 > i0 ? 1 : -1;
  const double len = to - from;
  const int clip_x0 = std::max(0, vp_x_), clip_y0 = std::max(0, vp_y_);
  const int clip_x1 = std::min(width_, vp_x_ + vp_w_) - 1, clip_y1 = std::min(height_, vp_y_ + vp_h_) - 1;
  for (int i = i0; i != i1; i += step) {
    double t = std::clamp((double(i) - from) / len, 0.0, 1.0);
    double other = major_x ? ay + dy * t : ax + dx * t;
    int o = int(std::floor(other + 0.5));
    int px = major_x ? i : o, py = major_x ? o : i;
    if (px < clip_x0 || px > clip_x1 || py < clip_y0 || py > clip_y1) continue;
    uint32_t c = a.diffuse;
    if (a.diffuse != b.diffuse) {
      c = 0;
      for (int shift = 24; shift >= 0; shift -= 8) {
        double ca = (a.diffuse >> shift) & 255u, cb = (b.diffuse >> shift) & 255u;
        c |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
      }
    }
    blend_span(blend_, &c, frame_.data() + size_t(py) * size_t(width_) + size_t(px), 1);
  }
}

bool soft_device::present(SDL_Window* window, bool windowed) {
  if (!window || !has_frame()) return false;
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target) return false;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), width_, height_, 32, width_ * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
  if (!src) return false;
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  bool ok = true;
  if (windowed) {
    SDL_Rect dst{0, 0, width_, height_};
    ok = SDL_BlitSurface(src, nullptr, target, &dst) == 0;
  } else {
    placement pl = compute_placement(width_, height_, target->w, target->h);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_Rect dst{int(std::lround(pl.x)), int(std::lround(pl.y)), int(std::lround(pl.w)), int(std::lround(pl.h))};
    ok = SDL_BlitScaled(src, nullptr, target, &dst) == 0;
  }
  SDL_FreeSurface(src);
  return SDL_UpdateWindowSurface(window) == 0 && ok;
}

}  // namespace platform
