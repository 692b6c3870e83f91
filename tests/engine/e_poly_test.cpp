/*
 * Tests clipping a triangle to an axis-aligned rectangle, either by position or by texture
 * coordinates, for each vertex record. clip returns the vertex count and leaves the polygon in
 * poly_a. Areas check the shape, and the vertices created on a cut must carry interpolated colour,
 * depth and texture coordinates. interpolate_color is checked on its own with worked channels.
 */
#include "engine/e_poly.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace e_engine;

namespace {

// Defaults are opaque black, u and v 0 and z 1.
vertex_xyz_c_uv pv(float x, float y, uint32_t c = 0xFF000000u, float u = 0, float v = 0, float z = 1) {
  return vertex_xyz_c_uv{x, y, z, c, u, v};
}

// Twice the signed area of a polygon.
double area2(const vertex_xyz_c_uv* p, int n) {
  // Shoelace sum: positive for counter-clockwise order, and zero for a degenerate polygon.
  double a = 0;
  for (int i = 0; i < n; ++i) {
    const vertex_xyz_c_uv &s = p[i], &t = p[(i + 1) % n];
    a += double(s.x) * t.y - double(t.x) * s.y;
  }
  return a;
}

const float unit_rect[4] = {0, 0, 10, 10};  // x min, y min, x max, y max

}  // namespace

TEST(PolyClip, InsideTriangleComesBackRotatedOnce) {
  s_clip_position clip = make_position_clip();
  vertex_xyz_c_uv p0 = pv(1, 1, 0xFF0000FFu), p1 = pv(8, 2, 0xFF00FF00u), p2 = pv(3, 9, 0xFFFF0000u);
  // A wholly inside triangle keeps its three vertices, but it comes back starting from the second
  // one.
  ASSERT_EQ(clip.clip(p0, p1, p2, unit_rect), 3);
  const vertex_xyz_c_uv want[3] = {p1, p2, p0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(clip.poly_a[i].x, want[i].x);
    EXPECT_EQ(clip.poly_a[i].y, want[i].y);
    EXPECT_EQ(clip.poly_a[i].diffuse, want[i].diffuse);
  }
}

// Cases with area2 0 skip the area check; only the covering triangle has one, 200, twice the 10 x
// 10 rectangle.
TEST(PolyClip, VertexCountsAndAreas) {
  struct clip_case {
    const char* name;
    vertex_xyz_c_uv a, b, c;
    int count;
    double area2;  // of the clipped polygon, unsigned
  } cases[] = {
      {"left of x min", pv(-5, 1), pv(-1, 5), pv(-3, 9), 0, 0},
      {"right of x max", pv(11, 1), pv(15, 5), pv(12, 9), 0, 0},
      {"below y min", pv(1, -5), pv(9, -1), pv(5, -3), 0, 0},
      {"above y max", pv(1, 11), pv(9, 15), pv(5, 12), 0, 0},
      {"one corner out", pv(-2, 2), pv(6, 2), pv(6, 8), 4, 0},
      {"two corners out", pv(5, 2), pv(15, 2), pv(15, 8), 3, 0},
      {"cut by all four", pv(5, -3), pv(34, 26), pv(-14.0f / 3, 20.0f / 3), 7, 0},
      {"touches an edge only", pv(10, 2), pv(14, 2), pv(12, 6), 3, 0},
      {"covers the rectangle", pv(-50, -50), pv(100, -50), pv(-50, 100), 4, 200},
  };
  s_clip_position clip = make_position_clip();
  for (const clip_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clipper is reused across cases, so each result comes from this case's own call.
    int m = clip.clip(c.a, c.b, c.c, unit_rect);
    EXPECT_EQ(m, c.count);
    for (int i = 0; i < m; ++i) {
      // Every vertex that is kept or created lies on or inside the rectangle.
      EXPECT_GE(clip.poly_a[i].x, 0.0f);
      EXPECT_LE(clip.poly_a[i].x, 10.0f);
      EXPECT_GE(clip.poly_a[i].y, 0.0f);
      EXPECT_LE(clip.poly_a[i].y, 10.0f);
    }
    if (c.area2 > 0) {
      EXPECT_NEAR(std::fabs(area2(clip.poly_a, m)), c.area2, 1e-3);
    }
    if (std::string(c.name) == "touches an edge only") {
      // The triangle meets the rectangle only at (10, 2), so its three vertices enclose no area.
      EXPECT_NEAR(area2(clip.poly_a, m), 0.0, 1e-6);
    }
  }
}

TEST(PolyClip, OneEdgeCutKeepsTheInsideArea) {
  // Half of a right triangle below x = 5 stays: a trapezoid of area 37.5.
  s_clip_position clip = make_position_clip();
  const float rect[4] = {0, 0, 5, 10};
  int m = clip.clip(pv(0, 0), pv(10, 0), pv(0, 10), rect);
  ASSERT_EQ(m, 4);
  // The triangle's area is 50 and the part past x = 5, the triangle (5, 0), (10, 0), (5, 5), has
  // area 12.5, leaving 37.5.
  EXPECT_NEAR(std::fabs(area2(clip.poly_a, m)) / 2, 37.5, 1e-4);
}

TEST(PolyClip, NewVerticesInterpolateTheOtherFields) {
  s_clip_position clip = make_position_clip();
  const float rect[4] = {0, -10, 5, 10};
  // The edge from x 0 to x 10 is cut at its middle.
  int m = clip.clip(pv(0, 0, 0xFF0000FFu, 0.0f, 0.0f, 0.0f), pv(10, 0, 0xFF000000u, 1.0f, 0.5f, 1.0f),
                    pv(0, 1, 0xFF0000FFu, 0.0f, 0.0f, 0.0f), rect);
  ASSERT_GE(m, 3);
  bool found = false;
  for (int i = 0; i < m; ++i) {
    const vertex_xyz_c_uv& v = clip.poly_a[i];
    if (v.x == 5.0f && v.y == 0.0f) {
      found = true;
      EXPECT_FLOAT_EQ(v.u, 0.5f);
      EXPECT_FLOAT_EQ(v.v, 0.25f);
      EXPECT_FLOAT_EQ(v.z, 0.5f);
      EXPECT_EQ(v.diffuse, 0xFF000080u);  // 255 + trunc(-127.5)
    }
  }
  EXPECT_TRUE(found);
}

TEST(PolyClip, ColourInterpolation) {
  struct color_case {
    uint32_t p, q;
    float t;
    uint32_t want;
  } cases[] = {
      {0x80112233u, 0x80112233u, 0.37f, 0x80112233u},
      {0xFF000000u, 0xFF0000FFu, 0.5f, 0xFF00007Fu},
      {0xFF0000FFu, 0xFF000000u, 0.5f, 0xFF000080u},
      {0x00FF00FFu, 0xFF00FF00u, 0.25f, 0x3FC03FC0u},
      {0x10203040u, 0x50607080u, 1.0f, 0x50607080u},
  };
  // Each channel is p + trunc(t * (q - p)): 0 to 255 at 0.5 gives 127, 255 to 0 gives 128, and at
  // 0.25 alpha 0 to 255 gives 63 while red 255 to 0 gives 192.
  for (const color_case& c : cases) EXPECT_EQ(interpolate_color(c.p, c.q, c.t), c.want) << std::hex << c.p << " " << c.q;
}

TEST(PolyClip, TextureAccessorsForEachRecord) {
  const float rect[4] = {0, 0, 0.5f, 1};  // u min, v min, u max, v max

  auto c1 = make_texture_clip<vertex_xyz_c_uv>();
  // The edge from u 0 to u 1 is cut at u 0.5, its midpoint: x 4, z 1 and blue trunc(0.5 * 254) =
  // 127.
  int m = c1.clip({0, 0, 0, 0xFF000000u, 0, 0}, {8, 0, 2, 0xFF0000FEu, 1, 0}, {0, 4, 0, 0xFF000000u, 0, 1}, rect);
  ASSERT_GE(m, 3);
  for (int i = 0; i < m; ++i) {
    const auto& v = c1.poly_a[i];
    EXPECT_LE(v.u, 0.5f);
    if (v.u == 0.5f && v.v == 0.0f) {
      EXPECT_FLOAT_EQ(v.x, 4.0f);
      EXPECT_FLOAT_EQ(v.z, 1.0f);
      EXPECT_EQ(v.diffuse, 0xFF00007Fu);
    }
  }

  auto c2 = make_texture_clip<vertex_xyzw_c_s_uv>();
  // Only the two vertices created on the u 0.5 cut take the new rhw; the three kept corners inside
  // keep 7.
  m = c2.clip({0, 0, 0, 7, 1, 0xFF000000u, 0, 0}, {8, 0, 0, 7, 1, 0xFF0000FEu, 1, 0}, {0, 4, 0, 7, 1, 1, 0, 1}, rect);
  ASSERT_GE(m, 3);
  int created = 0;
  for (int i = 0; i < m; ++i) {
    const auto& v = c2.poly_a[i];
    if (v.u == 0.5f) {
      ++created;
      EXPECT_EQ(v.rhw, 1.0f);  // new vertices get 1.0, not 7 interpolated
    } else {
      EXPECT_EQ(v.rhw, 7.0f);
    }
    if (v.u == 0.5f && v.v == 0.0f) {
      EXPECT_EQ(v.specular, 0xFF00007Fu);
    }
  }
  EXPECT_EQ(created, 2);

  auto c3 = make_texture_clip<vertex_xyz_c_s_uv2>();
  // The clip uses the first coordinate pair, and the second is interpolated: at the midpoint,
  // (0.2, 0.4) and (0.6, 0.8) give (0.4, 0.6), and y 0 to 2 gives 1.
  m = c3.clip({0, 0, 0, 0, 0, 0, 0, 0.2f, 0.4f}, {8, 2, 0, 0, 0, 1, 0, 0.6f, 0.8f}, {0, 4, 0, 0, 0, 0, 1, 0.2f, 0.4f},
              rect);
  ASSERT_GE(m, 3);
  bool found = false;
  for (int i = 0; i < m; ++i) {
    const auto& v = c3.poly_a[i];
    if (v.u0 == 0.5f && v.v0 == 0.0f) {
      found = true;
      EXPECT_FLOAT_EQ(v.x, 4.0f);
      EXPECT_FLOAT_EQ(v.y, 1.0f);
      EXPECT_FLOAT_EQ(v.u1, 0.4f);
      EXPECT_FLOAT_EQ(v.v1, 0.6f);
    }
  }
  EXPECT_TRUE(found);
}
