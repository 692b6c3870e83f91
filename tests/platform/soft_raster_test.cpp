#include "platform/soft_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace raster = platform::raster;

TEST(SoftRaster, FixedPlanesStartPiecesWhereTheDoublePlanesDo) {
  // Texel positions over a part's box, stepped in fixed point from its corner,
  // against the plane evaluated in doubles at each pixel: the same 16.16
  // value, up to the last unit where the double lands on a rounding tie.
  struct plane_case {
    const char* name;
    double v0, dx, dy;  // value at the anchor (3.25, -1.75) and gradients
    int box[4];         // left, top, right, bottom
  } cases[] = {
      {"turned 1:1 quad", 15.5, 0.8660254037844386, -0.5, {0, 0, 44, 44}},
      {"magnified", -0.5, 0.0625, 0.03125, {100, 200, 611, 455}},
      {"minified", 3.0, 255.7, -31.3, {5, 7, 30, 40}},
      {"far from the texture's origin", -8000.0, 0.37, 0.21, {900, 700, 1000, 760}},
      {"one row with a steep gradient", 10.0 - 8000.0 * 31.75, 0.5, 8000.0, {20, 30, 300, 30}},
      {"negative gradients", 4000.0, -1.3333333333333333, -7.1, {0, 0, 300, 300}},
  };
  for (const plane_case& c : cases) {
    SCOPED_TRACE(c.name);
    const raster::plane p{c.v0, c.dx, c.dy};
    const double ox = 3.25, oy = -1.75;
    const raster::fixed_plane f = raster::to_fixed(p, c.box[0], c.box[1], ox, oy);
    int checked = 0;
    for (int y = c.box[1]; y <= c.box[3]; y += 3)
      for (int x = c.box[0]; x <= c.box[2]; x += 2) {
        const double v = p.at(x, y, ox, oy) * 65536.0;
        const int64_t want = raster::to_fix16(p.at(x, y, ox, oy));
        const int64_t got = f.at16(x - c.box[0], y - c.box[1]);
        const bool near_tie = std::fabs(std::fabs(v - std::trunc(v)) - 0.5) < 1e-4;
        if (near_tie) ASSERT_LE(std::llabs(got - want), 1) << x << "," << y;
        else ASSERT_EQ(got, want) << x << "," << y;
        ++checked;
      }
    EXPECT_GT(checked, 0);
  }
}

TEST(SoftRaster, PiecesAlongATexelRowFilterAsPlainCppDoes) {
  // Pieces stepping one texel a pixel along a row, as a picture shifted by a
  // fraction of a pixel gives them, through every instruction set: the same
  // pixels as plain C++, where the taps lie inside the texture and where
  // they clamp at each of its sides, beside pieces of other steps in one row.
  const int w = 40, h = 6;
  std::vector<uint32_t> texels(size_t(w * h) + 1, 0);
  uint32_t seed = 12345u;
  for (size_t i = 0; i < size_t(w * h); ++i) {
    seed = seed * 1103515245u + 12345u;
    // Some clear texels, where blocks may skip.
    texels[i] = (i % 7 == 0 || (i / size_t(w)) == 2) ? seed & 0x00FFFFFFu : seed;
  }
  const raster::texture_view tex{texels.data(), w, h};
  struct row_case {
    const char* name;
    std::vector<raster::bilinear_piece> pieces;
  };
  const int32_t one = 65536;
  auto at = [](double v) { return int32_t(std::lround(v * 65536.0)); };
  const row_case cases[] = {
      {"inside", {{at(3.3), at(1.6), one, 0, 33}}},
      {"past the left side", {{at(-9.7), at(0.25), one, 0, 45}}},
      {"past the right side", {{at(20.9), at(3.5), one, 0, 37}}},
      {"above the top row", {{at(1.2), at(-0.6), one, 0, 35}}},
      {"on the bottom row", {{at(1.2), at(5.4), one, 0, 35}}},
      {"below the texture", {{at(0.5), at(7.0), one, 0, 20}}},
      {"a whole texture row and more", {{at(-3.1), at(2.9), one, 0, 60}}},
      {"after a scaled piece", {{at(0.5), at(1.5), one / 2, 100, 13}, {at(6.75), at(1.5), one, 0, 30}}},
      {"before a turned piece", {{at(6.75), at(0.5), one, 0, 29}, {at(30.0), at(4.0), -one / 3, one / 5, 17}}},
      {"shorter than a block", {{at(10.4), at(2.2), one, 0, 5}}},
  };
  const uint32_t colours[] = {0xFFFFFFFFu, 0x80C06020u};
  const platform::soft_blend blends[] = {platform::soft_blend::alpha, platform::soft_blend::add,
                                         platform::soft_blend::multiply, platform::soft_blend::modulate2x};
  const raster::kernel_set* sets[] = {raster::sse2_kernels(), raster::avx2_kernels(), raster::avx512_kernels()};
  for (const row_case& c : cases)
    for (uint32_t colour : colours)
      for (platform::soft_blend blend : blends) {
        SCOPED_TRACE(testing::Message() << c.name << ", colour " << std::hex << colour << ", blend " << int(blend));
        int n = 0;
        for (const raster::bilinear_piece& p : c.pieces) n += p.n;
        std::vector<uint32_t> want(size_t(n) + 8, 0x806040A0u);
        std::vector<uint32_t> got = want;
        const raster::bilinear_row row_want{want.data() + 4, 0, int(c.pieces.size())};
        raster::scalar_kernels.bilinear(tex, c.pieces.data(), &row_want, 1, colour, blend);
        for (const raster::kernel_set* k : sets) {
          if (!k) continue;
          std::fill(got.begin(), got.end(), 0x806040A0u);
          const raster::bilinear_row row_got{got.data() + 4, 0, int(c.pieces.size())};
          k->bilinear(tex, c.pieces.data(), &row_got, 1, colour, blend);
          ASSERT_EQ(got, want) << (k == sets[0] ? "SSE2" : k == sets[1] ? "AVX2" : "AVX-512");
        }
      }
}
