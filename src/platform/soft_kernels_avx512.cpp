// The span kernels with AVX-512 (foundation and byte-word instructions):
// sixteen pixels per block, eight per register; the last pixels of a row go
// through masked loads and stores. Only the functions below are built for
// AVX-512, and only called when the processor and the system support it.
#include "platform/soft_raster.h"

#if defined(__x86_64__)
// GCC's AVX-512 header starts some results from a self-initialised
// "undefined" register, which its flow analysis takes for a read of an
// unset value once inlined.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif

namespace platform {
namespace raster {

namespace {

#define simd_inline inline __attribute__((always_inline))

#include "platform/soft_traits_avx2.inc"

struct avx512 {
  using w16 = __m512i;
  using i32 = __m512i;
  using mask = __mmask16;
  static constexpr int block = 16;
  // The last eight pixels of a row or fewer go through AVX2's block.
  using half = avx2;
  static simd_inline avx2::i32 low(i32 x) { return _mm512_castsi512_si256(x); }

  // A constant the compiler does not see through: built once where the loops
  // start and kept rather than rebuilt in every block.
  static simd_inline __m512i opaque_constant(__m512i x) {
    __asm__("" : "+v"(x));
    return x;
  }
  // The same 16 bytes in every 128-bit lane.
  static simd_inline __m512i per_lane(__m128i x) { return _mm512_broadcast_i32x4(x); }

  static simd_inline w16 splat(uint32_t argb) {
    return _mm512_unpacklo_epi8(_mm512_set1_epi32(int(argb)), _mm512_setzero_si512());
  }
  static simd_inline w16 add(w16 a, w16 b) { return _mm512_add_epi16(a, b); }
  static simd_inline w16 sub(w16 a, w16 b) { return _mm512_sub_epi16(a, b); }
  static simd_inline w16 min(w16 a, w16 b) { return _mm512_min_epi16(a, b); }
  // (a * b + 128) * 257 >> 16 is (t + (t >> 8)) >> 8 for t = a * b + 128.
  static simd_inline w16 mul255(w16 a, w16 b) {
    return _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(a, b), opaque_constant(_mm512_set1_epi16(128))),
                              opaque_constant(_mm512_set1_epi16(257)));
  }
  static simd_inline w16 alpha(w16 a) {
    return _mm512_shuffle_epi8(a, per_lane(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15)));
  }

  // Pixels 0 1 4 5 8 9 12 13 in the first register, 2 3 6 7 10 11 14 15 in
  // the second.
  static simd_inline w16 loadu(const uint32_t* p) { return _mm512_loadu_si512(p); }
  static simd_inline void storeu(uint32_t* p, w16 x) { _mm512_storeu_si512(p, x); }
  static simd_inline void widen(w16 x, w16& lo, w16& hi) {
    lo = widen_lo(x);
    hi = widen_hi(x);
  }
  static simd_inline void load(const uint32_t* p, w16& lo, w16& hi) { widen(loadu(p), lo, hi); }
  static simd_inline void store(uint32_t* p, w16 lo, w16 hi) { _mm512_storeu_si512(p, _mm512_packus_epi16(lo, hi)); }
  static simd_inline __mmask16 first_lanes(int count) { return __mmask16((1u << count) - 1u); }
  static simd_inline void load_part(const uint32_t* p, int count, w16& lo, w16& hi) {
    widen(_mm512_maskz_loadu_epi32(first_lanes(count), p), lo, hi);
  }
  static simd_inline void store_part(uint32_t* p, int count, w16 lo, w16 hi) {
    _mm512_mask_storeu_epi32(p, first_lanes(count), _mm512_packus_epi16(lo, hi));
  }
  static simd_inline __m512i alpha_bits() { return _mm512_set1_epi32(int(0xFF000000u)); }
  // Alpha 255 is a 32-bit pixel at or above 0xFF000000.
  static simd_inline bool all_opaque(w16 x) { return _mm512_cmplt_epu32_mask(x, alpha_bits()) == 0; }
  static simd_inline bool all_clear(w16 texels) { return _mm512_test_epi32_mask(texels, alpha_bits()) == 0; }

  static simd_inline i32 set1(int32_t v) { return _mm512_set1_epi32(v); }
  static simd_inline i32 ramp() { return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
  static simd_inline i32 lanes(int32_t base, int32_t step) {
    return _mm512_add_epi32(_mm512_set1_epi32(base), _mm512_mullo_epi32(ramp(), _mm512_set1_epi32(step)));
  }
  static simd_inline i32 add32(i32 a, i32 b) { return _mm512_add_epi32(a, b); }
  static simd_inline w16 or16(w16 a, w16 b) { return _mm512_or_si512(a, b); }
  static simd_inline i32 srai32(i32 a, int n) { return _mm512_srai_epi32(a, n); }
  static simd_inline mask gt32(i32 a, i32 b) { return _mm512_cmpgt_epi32_mask(a, b); }
  // x where 0 <= v < hi, else 0: one unsigned comparison.
  static simd_inline i32 where_below(i32 v, i32 hi, i32 x) {
    return _mm512_maskz_mov_epi32(_mm512_cmplt_epu32_mask(v, hi), x);
  }
  static simd_inline i32 select32(mask m, i32 a, i32 b) { return _mm512_mask_blend_epi32(m, b, a); }
  // v held to [0, hi].
  static simd_inline i32 clamp32(i32 v, i32 hi) {
    return _mm512_max_epi32(_mm512_min_epi32(v, hi), _mm512_setzero_si512());
  }
  // col + row * pitch from the 16-bit halves (col | row << 16); both below 2^15.
  static simd_inline i32 index_factor(int pitch) { return _mm512_set1_epi32((pitch << 16) | 1); }
  static simd_inline i32 index(i32 col, i32 row, i32 factor) {
    return _mm512_madd_epi16(_mm512_or_si512(col, _mm512_slli_epi32(row, 16)), factor);
  }

  // a + ((b - a) * f + 128 >> 8), with w = f << 7: the same as
  // (a * (256 - f) + b * f + 128) >> 8, since 256 * a drops out exactly.
  static simd_inline w16 lerp(w16 a, w16 b, w16 w) {
    return _mm512_add_epi16(a, _mm512_mulhrs_epi16(_mm512_sub_epi16(b, a), w));
  }

  // Bits 8 to 15 of each position, shifted up by 7 for lerp, spread over the
  // channels of the pixels of each register: s's in the low and t's in the
  // high half of each lane, then one byte shuffle for each register.
  static simd_inline void weights(i32 s, i32 t, w16& x0, w16& x1, w16& y0, w16& y1) {
    const __m512i st = _mm512_mask_blend_epi16(0xAAAAAAAAu, s, _mm512_slli_epi32(t, 16));
    const __m512i w = _mm512_slli_epi16(_mm512_srli_epi16(st, 8), 7);
    auto spread = [&](char a, char b) {
      return _mm512_shuffle_epi8(
          w, per_lane(_mm_setr_epi8(a, a + 1, a, a + 1, a, a + 1, a, a + 1, b, b + 1, b, b + 1, b, b + 1, b, b + 1)));
    };
    x0 = spread(0, 4);
    x1 = spread(8, 12);
    y0 = spread(2, 6);
    y1 = spread(10, 14);
  }

  // The low and high 8 bytes (per 16-byte lane) as 16-bit channels.
  static simd_inline w16 widen_lo(w16 a) { return _mm512_unpacklo_epi8(a, _mm512_setzero_si512()); }
  static simd_inline w16 widen_hi(w16 a) { return _mm512_unpackhi_epi8(a, _mm512_setzero_si512()); }
  // Each lane holds two pairs (left, right texel): one byte shuffle each
  // gathers and widens the left and the right texels.
  static simd_inline void split(w16 pairs, w16& left, w16& right) {
    left = _mm512_shuffle_epi8(pairs, per_lane(_mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1)));
    right =
        _mm512_shuffle_epi8(pairs, per_lane(_mm_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1)));
  }

  // Texel pairs (p[i], p[i + 1]) of a block's pixels side by side, in the
  // order pairs gives them.
  static simd_inline void pairs_along(const uint32_t* p, __m512i& first, __m512i& second) {
    const __m512i a = loadu(p), b = loadu(p + 1);
    first = _mm512_unpacklo_epi32(a, b);
    second = _mm512_unpackhi_epi32(a, b);
  }

  // Texel pairs at upper and upper + 1, lower and lower + 1, of the pixels
  // of the first and of the second register.
  static simd_inline void pairs(const uint32_t* tex, i32 upper, i32 lower, __m512i& u0, __m512i& u1, __m512i& l0,
                                __m512i& l1) {
    const __m512i order = _mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
    const __m512i u = _mm512_permutexvar_epi32(order, upper), l = _mm512_permutexvar_epi32(order, lower);
    u0 = _mm512_i32gather_epi64(_mm512_castsi512_si256(u), tex, 4);
    u1 = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(u, 1), tex, 4);
    l0 = _mm512_i32gather_epi64(_mm512_castsi512_si256(l), tex, 4);
    l1 = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(l, 1), tex, 4);
  }
};

#include "platform/soft_simd_kernels.inc"

const kernel_set avx512_set = {copy_entry<avx512>, bilinear_entry<avx512>};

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

const kernel_set* avx512_kernels() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") ? &avx512_set : nullptr;
}

}  // namespace raster
}  // namespace platform

#else

namespace platform {
namespace raster {
const kernel_set* avx512_kernels() { return nullptr; }
}  // namespace raster
}  // namespace platform

#endif
