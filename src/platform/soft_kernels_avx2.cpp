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

#include "platform/soft_traits_avx2.inc"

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
