#include "platform/soft_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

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
