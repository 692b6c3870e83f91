// The span kernels with AVX2: eight pixels per block, four per register.
// Only the functions below are built for AVX2 (a target switched on for this
// part of the file alone), and only called when the processor reports it.
#include "platform/soft_raster.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace platform {
namespace raster {

namespace {

#define simd_inline inline __attribute__((always_inline))

struct avx2 {
  using w16 = __m256i;
  using i32 = __m256i;
  static constexpr int block = 8;

  // A constant the compiler does not see through: built once where the loops
  // start and kept (or reloaded) rather than rebuilt in every block.
  static simd_inline __m256i opaque_constant(__m256i x) {
    __asm__("" : "+x"(x));
    return x;
  }
  static simd_inline w16 splat(uint32_t argb) {
    return _mm256_unpacklo_epi8(_mm256_set1_epi32(int(argb)), _mm256_setzero_si256());
  }
  static simd_inline w16 add(w16 a, w16 b) { return _mm256_add_epi16(a, b); }
  static simd_inline w16 sub(w16 a, w16 b) { return _mm256_sub_epi16(a, b); }
  static simd_inline w16 min(w16 a, w16 b) { return _mm256_min_epi16(a, b); }
  // (a * b + 128) * 257 >> 16 is (t + (t >> 8)) >> 8 for t = a * b + 128.
  static simd_inline w16 mul255(w16 a, w16 b) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), opaque_constant(_mm256_set1_epi16(128))),
                              opaque_constant(_mm256_set1_epi16(257)));
  }
  static simd_inline w16 alpha(w16 a) {
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                                            7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(a, spread);
  }

  // Pixels 0 1 4 5 in the first register, 2 3 6 7 in the second.
  static simd_inline w16 loadu(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static simd_inline void storeu(uint32_t* p, w16 x) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), x); }
  static simd_inline void widen(w16 x, w16& lo, w16& hi) {
    lo = widen_lo(x);
    hi = widen_hi(x);
  }
  static simd_inline void load(const uint32_t* p, w16& lo, w16& hi) { widen(loadu(p), lo, hi); }
  static simd_inline void store(uint32_t* p, w16 lo, w16 hi) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(lo, hi));
  }
  static simd_inline __m256i first_lanes(int count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static simd_inline void load_part(const uint32_t* p, int count, w16& lo, w16& hi) {
    const __m256i x = _mm256_maskload_epi32(reinterpret_cast<const int*>(p), first_lanes(count));
    lo = widen_lo(x);
    hi = widen_hi(x);
  }
  static simd_inline void store_part(uint32_t* p, int count, w16 lo, w16 hi) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), first_lanes(count), _mm256_packus_epi16(lo, hi));
  }
  static simd_inline __m256i alpha_bits() { return opaque_constant(_mm256_set1_epi32(int(0xFF000000u))); }
  static simd_inline bool all_opaque(w16 x) { return _mm256_testc_si256(x, alpha_bits()); }

  static simd_inline i32 set1(int32_t v) { return _mm256_set1_epi32(v); }
  static simd_inline i32 ramp() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
  static simd_inline i32 lanes(int32_t base, int32_t step) {
    return _mm256_add_epi32(_mm256_set1_epi32(base), _mm256_mullo_epi32(ramp(), _mm256_set1_epi32(step)));
  }
  static simd_inline i32 add32(i32 a, i32 b) { return _mm256_add_epi32(a, b); }
  static simd_inline i32 and32(i32 a, i32 b) { return _mm256_and_si256(a, b); }
  static simd_inline w16 or16(w16 a, w16 b) { return _mm256_or_si256(a, b); }
  static simd_inline bool all_clear(w16 texels) {
    return _mm256_testz_si256(texels, alpha_bits());
  }
  static simd_inline i32 srai32(i32 a, int n) { return _mm256_srai_epi32(a, n); }
  static simd_inline i32 gt32(i32 a, i32 b) { return _mm256_cmpgt_epi32(a, b); }
  // x where 0 <= v < hi, else 0: v >= hi unsigned is max(v, hi) == v.
  static simd_inline i32 where_below(i32 v, i32 hi, i32 x) {
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(v, hi), v), x);
  }
  static simd_inline i32 select32(i32 mask, i32 a, i32 b) { return _mm256_blendv_epi8(b, a, mask); }
  // v held to [0, hi].
  static simd_inline i32 clamp32(i32 v, i32 hi) { return _mm256_max_epi32(_mm256_min_epi32(v, hi), _mm256_setzero_si256()); }
  // col + row * pitch from the 16-bit halves (col | row << 16); both below 2^15.
  static simd_inline i32 index_factor(int pitch) { return _mm256_set1_epi32((pitch << 16) | 1); }
  static simd_inline i32 index(i32 col, i32 row, i32 factor) {
    return _mm256_madd_epi16(_mm256_or_si256(col, _mm256_slli_epi32(row, 16)), factor);
  }

  // a + ((b - a) * f + 128 >> 8), with w = f << 7: the same as
  // (a * (256 - f) + b * f + 128) >> 8, since 256 * a drops out exactly.
  static simd_inline w16 lerp(w16 a, w16 b, w16 w) { return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w)); }

  // Bits 8 to 15 of each position, shifted up by 7 for lerp, spread over the
  // channels of pixels 0 1 4 5 and 2 3 6 7: s's in the low and t's in the
  // high half of each lane, then one byte shuffle for each register.
  static simd_inline void weights(i32 s, i32 t, w16& x0, w16& x1, w16& y0, w16& y1) {
    const __m256i st = _mm256_blend_epi16(s, _mm256_slli_epi32(t, 16), 0xAA);
    const __m256i w = _mm256_slli_epi16(_mm256_srli_epi16(st, 8), 7);
    auto spread = [&](char a, char b) {
      return _mm256_shuffle_epi8(w, _mm256_setr_epi8(a, a + 1, a, a + 1, a, a + 1, a, a + 1, b, b + 1, b, b + 1, b,
                                                     b + 1, b, b + 1, a, a + 1, a, a + 1, a, a + 1, a, a + 1, b, b + 1,
                                                     b, b + 1, b, b + 1, b, b + 1));
    };
    x0 = spread(0, 4);
    x1 = spread(8, 12);
    y0 = spread(2, 6);
    y1 = spread(10, 14);
  }

  // The low and high 8 bytes (per 16-byte lane) as 16-bit channels.
  static simd_inline w16 widen_lo(w16 a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
  static simd_inline w16 widen_hi(w16 a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }
  // Each lane holds two pairs (left, right texel): one byte shuffle each
  // gathers and widens the left and the right texels.
  static simd_inline void split(w16 pairs, w16& left, w16& right) {
    const __m256i l = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1, 0, -1, 1, -1, 2, -1,
                                       3, -1, 8, -1, 9, -1, 10, -1, 11, -1);
    const __m256i r = _mm256_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1, 4, -1, 5, -1, 6,
                                       -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1);
    left = _mm256_shuffle_epi8(pairs, l);
    right = _mm256_shuffle_epi8(pairs, r);
  }

  // Texel pairs at upper and upper + 1, lower and lower + 1, of pixels
  // 0 1 4 5 and 2 3 6 7.
  static simd_inline void pairs(const uint32_t* tex, i32 upper, i32 lower, __m256i& u0, __m256i& u1, __m256i& l0,
                                __m256i& l1) {
    const long long* base = reinterpret_cast<const long long*>(tex);
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const __m256i u = _mm256_permutevar8x32_epi32(upper, order), l = _mm256_permutevar8x32_epi32(lower, order);
    u0 = _mm256_i32gather_epi64(base, _mm256_castsi256_si128(u), 4);
    u1 = _mm256_i32gather_epi64(base, _mm256_extracti128_si256(u, 1), 4);
    l0 = _mm256_i32gather_epi64(base, _mm256_castsi256_si128(l), 4);
    l1 = _mm256_i32gather_epi64(base, _mm256_extracti128_si256(l, 1), 4);
  }
};

#include "platform/soft_simd_kernels.inc"

const kernel_set avx2_set = {copy_entry<avx2>, bilinear_entry<avx2>};

}  // namespace

}  // namespace raster
}  // namespace platform

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace platform {
namespace raster {

const kernel_set* avx2_kernels() { return __builtin_cpu_supports("avx2") ? &avx2_set : nullptr; }

}  // namespace raster
}  // namespace platform

#else

namespace platform {
namespace raster {
const kernel_set* avx2_kernels() { return nullptr; }
}  // namespace raster
}  // namespace platform

#endif
