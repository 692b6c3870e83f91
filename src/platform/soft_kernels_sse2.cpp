// The span kernels with SSE2 (every x86-64 processor has it): four pixels
// per block, two per register.
#include "platform/soft_raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace platform {
namespace raster {

namespace {

#define simd_inline inline __attribute__((always_inline))

struct sse2 {
  using w16 = __m128i;
  using i32 = __m128i;
  static constexpr int block = 4;

  static simd_inline w16 splat(uint32_t argb) { return _mm_unpacklo_epi8(_mm_set1_epi32(int(argb)), _mm_setzero_si128()); }
  static simd_inline w16 add(w16 a, w16 b) { return _mm_add_epi16(a, b); }
  static simd_inline w16 sub(w16 a, w16 b) { return _mm_sub_epi16(a, b); }
  static simd_inline w16 min(w16 a, w16 b) { return _mm_min_epi16(a, b); }
  // (a * b + 128) * 257 >> 16 is (t + (t >> 8)) >> 8 for t = a * b + 128.
  static simd_inline w16 mul255(w16 a, w16 b) {
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128)), _mm_set1_epi16(257));
  }
  static simd_inline w16 alpha(w16 a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }

  static simd_inline w16 loadu(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static simd_inline void storeu(uint32_t* p, w16 x) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x); }
  static simd_inline void widen(w16 x, w16& lo, w16& hi) {
    lo = widen_lo(x);
    hi = widen_hi(x);
  }
  static simd_inline void load(const uint32_t* p, w16& lo, w16& hi) { widen(loadu(p), lo, hi); }
  static simd_inline void store(uint32_t* p, w16 lo, w16 hi) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
  }
  static simd_inline void load_part(const uint32_t* p, int count, w16& lo, w16& hi) {
    alignas(16) uint32_t x[4] = {};
    for (int k = 0; k < count; ++k) x[k] = p[k];
    load(x, lo, hi);
  }
  static simd_inline void store_part(uint32_t* p, int count, w16 lo, w16 hi) {
    alignas(16) uint32_t x[4];
    store(x, lo, hi);
    for (int k = 0; k < count; ++k) p[k] = x[k];
  }
  static simd_inline bool all_opaque(w16 x) {
    const __m128i mask = _mm_set1_epi32(int(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(x, mask), mask)) == 0xFFFF;
  }

  static simd_inline i32 set1(int32_t v) { return _mm_set1_epi32(v); }
  static simd_inline i32 ramp() { return _mm_setr_epi32(0, 1, 2, 3); }
  static simd_inline i32 lanes(int32_t base, int32_t step) { return _mm_add_epi32(_mm_set1_epi32(base), mul_ramp(step)); }
  static simd_inline i32 mul_ramp(int32_t step) { return _mm_setr_epi32(0, step, 2 * step, 3 * step); }
  static simd_inline i32 add32(i32 a, i32 b) { return _mm_add_epi32(a, b); }
  static simd_inline w16 or16(w16 a, w16 b) { return _mm_or_si128(a, b); }
  static simd_inline bool all_clear(w16 texels) {
    const __m128i a = _mm_and_si128(texels, _mm_set1_epi32(int(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF;
  }
  static simd_inline i32 srai32(i32 a, int n) { return _mm_srai_epi32(a, n); }
  static simd_inline i32 gt32(i32 a, i32 b) { return _mm_cmpgt_epi32(a, b); }
  // x where 0 <= v < hi, else 0: unsigned v < hi, compared as signed after
  // flipping the sign bits.
  static simd_inline i32 where_below(i32 v, i32 hi, i32 x) {
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    return _mm_and_si128(_mm_cmpgt_epi32(_mm_xor_si128(hi, sign), _mm_xor_si128(v, sign)), x);
  }
  static simd_inline i32 select32(i32 mask, i32 a, i32 b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
  // v held to [0, hi].
  static simd_inline i32 clamp32(i32 v, i32 hi) {
    v = select32(_mm_cmpgt_epi32(v, hi), hi, v);
    return _mm_andnot_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), v), v);
  }
  // col + row * pitch from the 16-bit halves (col | row << 16); both below 2^15.
  static simd_inline i32 index_factor(int pitch) { return _mm_set1_epi32((pitch << 16) | 1); }
  static simd_inline i32 index(i32 col, i32 row, i32 factor) {
    return _mm_madd_epi16(_mm_or_si128(col, _mm_slli_epi32(row, 16)), factor);
  }

  // (a * (256 - f) + b * f + 128) >> 8 per channel, as raster::lerp_px.
  static simd_inline w16 lerp(w16 a, w16 b, w16 f) {
    const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
  }

  static simd_inline void weights(i32 s, i32 t, w16& x0, w16& x1, w16& y0, w16& y1) {
    spread(s, x0, x1);
    spread(t, y0, y1);
  }
  // Bits 8 to 15 of each position spread over its pixel's channels.
  static simd_inline void spread(i32 p, w16& h0, w16& h1) {
    const __m128i f = _mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(255));
    const __m128i q = _mm_unpacklo_epi16(_mm_packs_epi32(f, f), _mm_packs_epi32(f, f));
    h0 = _mm_unpacklo_epi32(q, q);
    h1 = _mm_unpackhi_epi32(q, q);
  }

  // The low and high 8 bytes (per 16-byte lane) as 16-bit channels, and the
  // low and high 64-bit halves of two registers together.
  static simd_inline w16 widen_lo(w16 a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
  static simd_inline w16 widen_hi(w16 a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }
  // Two pairs (left, right texel) as their left and their right texels.
  static simd_inline void split(w16 pairs, w16& left, w16& right) {
    const __m128i lo = widen_lo(pairs), hi = widen_hi(pairs);
    left = _mm_unpacklo_epi64(lo, hi);
    right = _mm_unpackhi_epi64(lo, hi);
  }


  // Texel pairs (p[i], p[i + 1]) of a block's pixels side by side, in the
  // order pairs gives them.
  static simd_inline void pairs_along(const uint32_t* p, __m128i& first, __m128i& second) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    first = _mm_unpacklo_epi32(a, b);
    second = _mm_unpackhi_epi32(a, b);
  }

  // Texel pairs at upper and upper + 1, lower and lower + 1.
  static simd_inline void pairs(const uint32_t* tex, i32 upper, i32 lower, __m128i& u0, __m128i& u1, __m128i& l0,
                                __m128i& l1) {
    alignas(16) int32_t u[4], l[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(u), upper);
    _mm_store_si128(reinterpret_cast<__m128i*>(l), lower);
    auto pair = [&](int32_t at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(tex + at)); };
    u0 = _mm_unpacklo_epi64(pair(u[0]), pair(u[1]));
    u1 = _mm_unpacklo_epi64(pair(u[2]), pair(u[3]));
    l0 = _mm_unpacklo_epi64(pair(l[0]), pair(l[1]));
    l1 = _mm_unpacklo_epi64(pair(l[2]), pair(l[3]));
  }
};

#include "platform/soft_simd_kernels.inc"

const kernel_set sse2_set = {copy_entry<sse2>, bilinear_entry<sse2>};

}  // namespace

const kernel_set* sse2_kernels() { return &sse2_set; }

}  // namespace raster
}  // namespace platform

#else

namespace platform {
namespace raster {
const kernel_set* sse2_kernels() { return nullptr; }
}  // namespace raster
}  // namespace platform

#endif
