#include "platform/soft_device.h"
#include "soft_test_scene.h"
#include "soft_test_vertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

using platform::soft_blend;
using platform::soft_device;
using platform::soft_primitive;
using platform::soft_stage_op;
using platform::soft_vertex_layout;

namespace {

using soft_test::layout;
using soft_test::tv;

// A quad as a four-vertex strip: bottom-left, top-left, bottom-right, top-right.
std::vector<tv> quad(float l, float t, float r, float b, uint32_t c = 0xFFFFFFFFu, float u0 = 0, float v0 = 0,
                     float u1 = 1, float v1 = 1) {
  return {{l, b, 1, 1, c, u0, v1, u0, v1}, {l, t, 1, 1, c, u0, v0, u0, v0},
          {r, b, 1, 1, c, u1, v1, u1, v1}, {r, t, 1, 1, c, u1, v0, u1, v0}};
}

void draw(soft_device& d, soft_primitive p, const std::vector<tv>& v, bool pretransformed = true) {
  d.draw(p, layout(pretransformed), v.data(), int(v.size()));
}

uint32_t make_texture(soft_device& d, int w, int h, const std::vector<uint32_t>& texels) {
  uint32_t t = d.create_texture(w, h);
  int pitch = 0;
  uint32_t* p = d.lock_texture(t, &pitch);
  for (int y = 0; y < h; ++y) std::memcpy(reinterpret_cast<uint8_t*>(p) + y * pitch, &texels[size_t(y * w)], size_t(w) * 4);
  d.unlock_texture(t);
  return t;
}

// Distinct opaque texels.
std::vector<uint32_t> pattern(int w, int h) {
  std::vector<uint32_t> t;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.push_back(0xFF000000u | uint32_t(x * 29 + 3) << 16 | uint32_t(y * 37 + 5) << 8 | uint32_t((x * 7 + y * 11) & 255));
  return t;
}

// Orthographic projection of a w x h screen centred on the origin, y up.
void set_ortho(soft_device& d, int w, int h) {
  const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float proj[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  d.set_transform(id, id, proj);
}

}  // namespace

TEST(SoftDevice, SnappedQuadCopiesTexelsExactly) {
  // Pre-transformed at half-pixel corners, and through the orthographic
  // projection from screen corners shifted by the renderer's 0.5 offset.
  for (bool pre : {true, false}) {
    SCOPED_TRACE(pre ? "pre-transformed" : "transformed");
    soft_device d;
    ASSERT_TRUE(d.create_frame(16, 12));
    d.clear(0xFF102030u);
    set_ortho(d, 16, 12);
    auto texels = pattern(8, 6);
    d.set_texture(0, make_texture(d, 8, 6, texels));
    std::vector<tv> q = quad(2.5f, 3.5f, 10.5f, 9.5f);
    if (!pre)
      for (tv& v : q) {
        v.x = (v.x + 0.5f - 8.0f) - 0.5f;
        v.y = (6.0f - (v.y + 0.5f)) + 0.5f;
      }
    draw(d, soft_primitive::triangle_strip, q, pre);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        bool inside = x >= 3 && x < 11 && y >= 4 && y < 10;
        uint32_t want = inside ? texels[size_t((y - 4) * 8 + (x - 3))] : 0xFF102030u;
        ASSERT_EQ(d.pixel(x, y), want) << x << "," << y;
      }
  }
}

TEST(SoftDevice, BlendModesGiveExactValues) {
  struct blend_case {
    soft_blend mode;
    uint32_t dst, src, want;
  } cases[] = {
      {soft_blend::alpha, 0xFF0000FFu, 0x80FF0000u, 0xBF80007Fu},
      {soft_blend::alpha, 0xFF123456u, 0x00FFFFFFu, 0xFF123456u},
      {soft_blend::alpha, 0xFF123456u, 0xFFABCDEFu, 0xFFABCDEFu},
      {soft_blend::add, 0xFF102030u, 0x80FF4020u, 0xFF904040u},
      {soft_blend::add, 0xFFF0F0F0u, 0xFF404040u, 0xFFFFFFFFu},
      {soft_blend::multiply, 0xFF40C0FFu, 0xFF808080u, 0xFF206080u},
      {soft_blend::modulate2x, 0xFF808080u, 0xFF808080u, 0xFF808080u},
      {soft_blend::modulate2x, 0xFFFF4000u, 0xFFFF8040u, 0xFFFF4000u},
  };
  for (const blend_case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    soft_device d;
    ASSERT_TRUE(d.create_frame(4, 4));
    d.clear(c.dst);
    d.set_blend(c.mode);
    draw(d, soft_primitive::triangle_strip, quad(-0.5f, -0.5f, 3.5f, 3.5f, c.src));
    EXPECT_EQ(d.pixel(0, 0), c.want);
    EXPECT_EQ(d.pixel(3, 3), c.want);
  }
}

TEST(SoftDevice, VertexColourModulatesTexture) {
  soft_device d;
  ASSERT_TRUE(d.create_frame(2, 1));
  d.set_texture(0, make_texture(d, 2, 1, {0xFFFF8040u, 0xFF804020u}));
  draw(d, soft_primitive::triangle_strip, quad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFF808080u));
  EXPECT_EQ(d.pixel(0, 0), 0xFF804020u);
  EXPECT_EQ(d.pixel(1, 0), 0xFF402010u);
}

TEST(SoftDevice, BilinearMagnificationClampsAtEdges) {
  soft_device d;
  ASSERT_TRUE(d.create_frame(4, 1));
  d.set_texture(0, make_texture(d, 2, 1, {0xFF000000u, 0xFFFFFFFFu}));
  draw(d, soft_primitive::triangle_strip, quad(-0.5f, -0.5f, 3.5f, 0.5f));
  const uint32_t want[4] = {0xFF000000u, 0xFF404040u, 0xFFBFBFBFu, 0xFFFFFFFFu};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(d.pixel(x, 0), want[x]) << x;
}

TEST(SoftDevice, RotatedQuadSamplesLikeUnrotated) {
  // A quad turned by 90 degrees shows the texture turned, texel for texel.
  soft_device d;
  ASSERT_TRUE(d.create_frame(8, 8));
  auto texels = pattern(4, 2);
  d.set_texture(0, make_texture(d, 4, 2, texels));
  // Screen corners of a 2 x 4 area; the texture's top edge runs down its right side.
  std::vector<tv> q = {{1.5f, 1.5f, 1, 1, 0xFFFFFFFFu, 0, 1, 0, 0},
                       {3.5f, 1.5f, 1, 1, 0xFFFFFFFFu, 0, 0, 0, 0},
                       {1.5f, 5.5f, 1, 1, 0xFFFFFFFFu, 1, 1, 0, 0},
                       {3.5f, 5.5f, 1, 1, 0xFFFFFFFFu, 1, 0, 0, 0}};
  draw(d, soft_primitive::triangle_strip, q);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 4; ++x) EXPECT_EQ(d.pixel(x, y), texels[size_t((3 - x) * 4 + (y - 2))]) << x << "," << y;
}

TEST(SoftDevice, TexturesHaveSizeLimitsAndRectangleLocks) {
  soft_device d;
  EXPECT_EQ(d.create_texture(0, 4), 0u);
  EXPECT_EQ(d.create_texture(2049, 4), 0u);
  EXPECT_NE(d.create_texture(2048, 2048), 0u);
  uint32_t t = d.create_texture(6, 4);
  ASSERT_NE(t, 0u);

  const int32_t rect[4] = {2, 1, 5, 3};
  int pitch = 0;
  uint32_t* p = d.lock_texture_rect(t, rect, &pitch);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pitch, 24);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(p) + y * pitch)[x] = 0xA0000000u | uint32_t(y * 16 + x);
  d.unlock_texture(t);

  uint32_t* all = d.lock_texture(t, &pitch);
  ASSERT_NE(all, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(all[y * 6 + x], in ? 0xA0000000u | uint32_t((y - 1) * 16 + (x - 2)) : 0u) << x << "," << y;
    }
  d.unlock_texture(t);

  const int32_t outside[4] = {4, 0, 7, 2};
  EXPECT_EQ(d.lock_texture_rect(t, outside, &pitch), nullptr);
  EXPECT_EQ(pitch, 0);
  d.delete_texture(t);
  EXPECT_EQ(d.lock_texture(t, &pitch), nullptr);
}

// Counts how often each pixel is drawn: additive 1 per cover over black.
std::vector<int> coverage(soft_primitive p, const std::vector<tv>& verts, int w, int h) {
  soft_device d;
  d.create_frame(w, h);
  d.clear(0xFF000000u);
  d.set_blend(soft_blend::add);
  std::vector<tv> v = verts;
  for (tv& x : v) x.diffuse = 0xFF010101u;
  draw(d, p, v);
  std::vector<int> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(int(d.pixel(x, y) & 255u));
  return out;
}

TEST(SoftDevice, StripsAndFansCoverEachPixelOnce) {
  auto v = [](float x, float y) { return tv{x, y, 1, 1, 0, 0, 0, 0, 0}; };
  struct shape {
    const char* name;
    soft_primitive p;
    std::vector<tv> verts;
    int l, t, r, b;  // pixels whose centres are covered: [l, r) x [t, b)
  } shapes[] = {
      // Corners on pixel centres: the top and left edges take their pixels.
      {"strip on centres", soft_primitive::triangle_strip, {v(0, 8), v(0, 0), v(8, 8), v(8, 0)}, 0, 0, 8, 8},
      {"strip of two quads", soft_primitive::triangle_strip,
       {v(1.5f, 6.5f), v(1.5f, 2.5f), v(4.5f, 6.5f), v(4.5f, 2.5f), v(9.5f, 6.5f), v(9.5f, 2.5f)}, 2, 3, 10, 7},
      {"fan around a centre", soft_primitive::triangle_fan,
       {v(5, 5), v(1, 1), v(5, 1), v(9, 1), v(9, 5), v(9, 9), v(5, 9), v(1, 9), v(1, 5), v(1, 1)}, 1, 1, 9, 9},
      {"list", soft_primitive::triangle_list, {v(2, 2), v(7, 2), v(2, 7), v(7, 2), v(7, 7), v(2, 7)}, 2, 2, 7, 7},
  };
  for (const shape& s : shapes) {
    SCOPED_TRACE(s.name);
    auto cov = coverage(s.p, s.verts, 12, 12);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        bool in = x >= s.l && x < s.r && y >= s.t && y < s.b;
        ASSERT_EQ(cov[size_t(y * 12 + x)], in ? 1 : 0) << x << "," << y;
      }
  }
}

TEST(SoftDevice, SlantedEdgesShareTheirPixels) {
  // A triangle fan of awkward slopes: no pixel is drawn twice, none is lost
  // between neighbouring triangles.
  auto v = [](float x, float y) { return tv{x, y, 1, 1, 0, 0, 0, 0, 0}; };
  std::vector<tv> fan = {v(10.3f, 9.7f), v(2.1f, 3.3f), v(11.7f, 0.9f), v(18.2f, 6.6f), v(17.4f, 17.9f),
                         v(6.6f, 18.1f), v(0.7f, 12.2f), v(2.1f, 3.3f)};
  auto cov = coverage(soft_primitive::triangle_fan, fan, 20, 20);
  auto inside = [&](double px, double py) {
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
      const tv &a = fan[i], &b = fan[i + 1];
      double e = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
      if (e <= 0) return false;
    }
    return true;
  };
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(cov[size_t(y * 20 + x)], inside(x, y) ? 1 : 0) << x << "," << y;
}

TEST(SoftDevice, SecondStageAddsOrModulatesWithWrapping) {
  struct stage_case {
    soft_stage_op op;
    bool bind;
    uint32_t want0, want1;
  } cases[] = {
      {soft_stage_op::modulate, true, 0x80402010u, 0x40201008u},
      {soft_stage_op::add, true, 0x80FFC0A0u, 0x40C08060u},
      {soft_stage_op::modulate, false, 0xFF804020u, 0xFF804020u},  // no texture: stage off
      {soft_stage_op::disable, true, 0xFF804020u, 0xFF804020u},
  };
  for (const stage_case& c : cases) {
    SCOPED_TRACE(int(c.op));
    soft_device d;
    ASSERT_TRUE(d.create_frame(4, 1));
    uint32_t t1 = make_texture(d, 2, 1, {0x80808080u, 0x40404040u});
    d.set_texture(1, c.bind ? t1 : 0);
    d.set_stage1_op(c.op);
    // Stage 1 runs over the texture twice: texels A B A B.
    std::vector<tv> q = quad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFF804020u, 0, 0, 1, 1);
    q[0].u1 = q[1].u1 = 0.0f;
    q[2].u1 = q[3].u1 = 2.0f;
    // Multiplied over white, the frame shows the stages' output as it is.
    d.set_blend(soft_blend::multiply);
    d.clear(0xFFFFFFFFu);
    draw(d, soft_primitive::triangle_strip, q);
    EXPECT_EQ(d.pixel(0, 0), c.want0);
    EXPECT_EQ(d.pixel(1, 0), c.want1);
    EXPECT_EQ(d.pixel(2, 0), c.want0);
    EXPECT_EQ(d.pixel(3, 0), c.want1);
  }
}

TEST(SoftDevice, LineStripOutlinesARectangle) {
  soft_device d;
  ASSERT_TRUE(d.create_frame(10, 10));
  d.clear(0xFF000000u);
  auto v = [](float x, float y) { return tv{x, y, 1, 1, 0xFFFFFFFFu, 0, 0, 0, 0}; };
  draw(d, soft_primitive::line_strip, {v(1.5f, 7.5f), v(1.5f, 2.5f), v(6.5f, 2.5f), v(6.5f, 7.5f), v(1.5f, 7.5f)});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bool edge = (x == 2 || x == 7) ? (y >= 3 && y <= 8) : (y == 3 || y == 8) ? (x >= 2 && x <= 7) : false;
      EXPECT_EQ(d.pixel(x, y), edge ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
}

TEST(SoftDevice, GouraudColourAcrossAQuad) {
  soft_device d;
  ASSERT_TRUE(d.create_frame(4, 1));
  std::vector<tv> q = quad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFF000000u);
  q[2].diffuse = q[3].diffuse = 0xFFFFFFFFu;
  draw(d, soft_primitive::triangle_strip, q);
  // 255 * (x + 0.5) / 4 rounded at each pixel centre.
  const uint32_t want[4] = {0xFF202020u, 0xFF606060u, 0xFF9F9F9Fu, 0xFFDFDFDFu};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(d.pixel(x, 0), want[x]) << x;
}

TEST(SoftDevice, UnusableGeometryIsSkippedAndHugeQuadsFill) {
  struct odd_case {
    const char* name;
    float l, t, r, b, u;
    bool fills;
  } cases[] = {
      {"covers the frame", -5000, -5000, 5000, 5000, 1, true},
      {"beyond the coordinate range", -1e9f, -1e9f, 1e9f, 1e9f, 1, false},
      {"not a number", std::nanf(""), 0, 4, 4, 1, false},
      {"texture coordinate not a number", 0, 0, 4, 4, std::nanf(""), false},
      {"far texture coordinates", -0.5f, -0.5f, 7.5f, 7.5f, 1e12f, true},
  };
  for (const odd_case& c : cases) {
    SCOPED_TRACE(c.name);
    soft_device d;
    ASSERT_TRUE(d.create_frame(8, 8));
    d.clear(0xFF000000u);
    d.set_texture(0, make_texture(d, 2, 2, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
    draw(d, soft_primitive::triangle_strip, quad(c.l, c.t, c.r, c.b, 0xFFFFFFFFu, 0, 0, c.u, 1));
    EXPECT_EQ(d.pixel(7, 7), c.fills ? 0xFFFFFFFFu : 0xFF000000u);
  }
}

TEST(SoftDevice, WideSpansStayExact) {
  // Rows longer than one shading pass, copied 1:1 and through the filter at
  // exact texel centres (a quad turned by 180 degrees).
  soft_device d;
  ASSERT_TRUE(d.create_frame(600, 6));
  auto texels = pattern(600, 3);
  d.set_texture(0, make_texture(d, 600, 3, texels));
  draw(d, soft_primitive::triangle_strip, quad(-0.5f, -0.5f, 599.5f, 2.5f));
  draw(d, soft_primitive::triangle_strip, quad(-0.5f, 2.5f, 599.5f, 5.5f, 0xFFFFFFFFu, 1, 1, 0, 0));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 600; ++x) {
      ASSERT_EQ(d.pixel(x, y), texels[size_t(y * 600 + x)]) << x << "," << y;
      ASSERT_EQ(d.pixel(x, y + 3), texels[size_t((2 - y) * 600 + (599 - x))]) << x << "," << y + 3;
    }
}

TEST(SoftDevice, DrawingUsesTheTexelsOfItsDrawCall) {
  // Drawing is recorded and done later: changing or deleting the texture
  // afterwards must not change what was drawn.
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "deleted" : "overwritten");
    soft_device d;
    ASSERT_TRUE(d.create_frame(4, 4));
    auto texels = pattern(4, 4);
    uint32_t t = make_texture(d, 4, 4, texels);
    d.set_texture(0, t);
    draw(d, soft_primitive::triangle_strip, quad(-0.5f, -0.5f, 3.5f, 3.5f));
    if (remove) {
      d.delete_texture(t);
    } else {
      int pitch = 0;
      uint32_t* p = d.lock_texture(t, &pitch);
      std::fill(p, p + 16, 0xFF00FF00u);
      d.unlock_texture(t);
    }
    for (int i = 0; i < 16; ++i) ASSERT_EQ(d.pixel(i % 4, i / 4), texels[size_t(i)]) << i;
  }
}

TEST(SoftDevice, OnlyAnOpaqueCopyOverTheWholeFrameHidesWhatWasDrawnBefore) {
  // A 1:1 copy of an 8 x 6 picture over a frame drawn in one of two ways: a
  // whole, opaque copy gives the same frame over both; anything less leaves
  // the probed pixel showing what lay under it.
  struct hide_case {
    const char* name;
    bool hole;        // texel (1, 1) clear
    uint32_t colour;  // of the copy
    soft_blend blend;
    float right;      // the copy's right edge
    int viewport_w;
    int px, py;  // probed pixel
    bool hides;
  } cases[] = {
      {"opaque copy", false, 0xFFFFFFFFu, soft_blend::alpha, 7.5f, 8, 1, 1, true},
      {"opaque tinted copy", false, 0xFF8080FFu, soft_blend::alpha, 7.5f, 8, 1, 1, true},
      {"one clear texel", true, 0xFFFFFFFFu, soft_blend::alpha, 7.5f, 8, 1, 1, false},
      {"translucent colour", false, 0xF0FFFFFFu, soft_blend::alpha, 7.5f, 8, 1, 1, false},
      {"adding", false, 0xFFFFFFFFu, soft_blend::add, 7.5f, 8, 1, 1, false},
      {"a column short", false, 0xFFFFFFFFu, soft_blend::alpha, 6.5f, 8, 7, 5, false},
      {"narrow viewport", false, 0xFFFFFFFFu, soft_blend::alpha, 7.5f, 4, 6, 2, false},
  };
  for (const hide_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> texels = pattern(8, 6);
    if (c.hole) texels[9] &= 0x00FFFFFFu;
    std::vector<uint32_t> frames[2];
    for (int under = 0; under < 2; ++under) {
      soft_device d;
      ASSERT_TRUE(d.create_frame(8, 6));
      const uint32_t t = make_texture(d, 8, 6, texels);
      d.clear(under ? 0xFF204080u : 0xFF802010u);
      if (under) draw(d, soft_primitive::triangle_strip, quad(-0.5f, -0.5f, 2.5f, 2.5f, 0xFF00FF00u));
      d.set_viewport(0, 0, c.viewport_w, 6);
      d.set_blend(c.blend);
      d.set_texture(0, t);
      draw(d, soft_primitive::triangle_strip, quad(-0.5f, -0.5f, c.right, 5.5f, c.colour, 0, 0, (c.right + 0.5f) / 8));
      frames[under].assign(d.frame(), d.frame() + 48);
    }
    if (c.hides) {
      EXPECT_EQ(frames[0], frames[1]);
      if (c.colour == 0xFFFFFFFFu) {
        EXPECT_EQ(frames[0], texels);
      }
    } else {
      EXPECT_NE(frames[0][size_t(c.py * 8 + c.px)], frames[1][size_t(c.py * 8 + c.px)]);
    }
  }
}

TEST(SoftDevice, ACopyOverTheWholeFrameSeesTheTexelsOfTheLastLock) {
  // The texture is opaque when first drawn over the frame; a lock then clears
  // a texel, and the next copy lets the frame under it show through.
  soft_device d;
  ASSERT_TRUE(d.create_frame(4, 4));
  const uint32_t t = make_texture(d, 4, 4, pattern(4, 4));
  d.set_texture(0, t);
  for (int round = 0; round < 2; ++round) {
    d.clear(0xFF0000FFu);
    draw(d, soft_primitive::triangle_strip, quad(-0.5f, -0.5f, 3.5f, 3.5f));
    EXPECT_EQ(d.pixel(2, 1), round == 0 ? pattern(4, 4)[6] : 0xFF0000FFu) << "round " << round;
    int pitch = 0;
    uint32_t* p = d.lock_texture(t, &pitch);
    p[6] = 0;
    d.unlock_texture(t);
  }
}

TEST(SoftDevice, QuadsDrawExactlyAsTheirTwoTrianglesApart) {
  // A draw call joins two triangles sharing an edge into one quad; drawn in
  // separate calls they stay apart. Both must give the same pixels, with
  // filtering, clamping, Gouraud colour and the second stage alike, and
  // without the second stage (then a parallelogram is shaded as one plane).
  auto v = [](float x, float y, float u, float w, uint32_t c) { return tv{x, y, 1, 1, c, u, w, u * 3, w * 3}; };
  struct shape {
    const char* name;
    soft_primitive p;
    std::vector<tv> verts;
  } shapes[] = {
      {"turned strip", soft_primitive::triangle_strip,
       {v(3.3f, 17.1f, -0.2f, 1.1f, 0xC0FF8040u), v(6.2f, 2.7f, -0.2f, -0.1f, 0xC0FF8040u),
        v(20.9f, 20.6f, 1.2f, 1.1f, 0xC0FF8040u), v(23.8f, 6.2f, 1.2f, -0.1f, 0xC0FF8040u)}},
      {"list of two", soft_primitive::triangle_list,
       {v(2.5f, 20.5f, 0, 1, 0xFF0000FFu), v(4.5f, 1.5f, 0, 0, 0x80FF0000u), v(22.5f, 21.5f, 1, 1, 0xFF00FF00u),
        v(4.5f, 1.5f, 0, 0, 0x80FF0000u), v(24.5f, 2.5f, 1, 0, 0x40FFFFFFu), v(22.5f, 21.5f, 1, 1, 0xFF00FF00u)}},
      {"fan of a near square", soft_primitive::triangle_fan,
       {v(1.7f, 1.3f, 0, 0, 0xFFFFFFFFu), v(23.1f, 1.9f, 1, 0, 0xFFFFFFFFu), v(22.6f, 22.4f, 1, 1, 0xFFFFFFFFu),
        v(1.2f, 21.8f, 0, 1, 0xFFFFFFFFu)}},
      {"shared corner on a pixel centre", soft_primitive::triangle_strip,
       {v(2, 18, 0, 1, 0xFFFFFFFFu), v(6, 3, 0, 0, 0xFFFFFFFFu), v(19, 22, 1, 1, 0xFFFFFFFFu),
        v(23, 7, 1, 0, 0xFFFFFFFFu)}},
      {"turned and scaled parallelogram", soft_primitive::triangle_strip,
       {v(3.25f, 17.5f, -0.2f, 1.1f, 0xC0FF8040u), v(6.5f, 2.75f, -0.2f, -0.1f, 0xC0FF8040u),
        v(20.75f, 21.0f, 1.2f, 1.1f, 0xC0FF8040u), v(24.0f, 6.25f, 1.2f, -0.1f, 0xC0FF8040u)}},
      {"not convex", soft_primitive::triangle_strip,
       {v(2.5f, 12.5f, 0, 0.5f, 0xFFFFFFFFu), v(12.5f, 2.5f, 0.5f, 0, 0xFFFFFFFFu),
        v(9.5f, 12.5f, 0.5f, 0.5f, 0xFFFFFFFFu), v(22.5f, 22.5f, 1, 1, 0xFFFFFFFFu)}},
      {"not convex, the other way round", soft_primitive::triangle_strip,
       {v(22.5f, 22.5f, 1, 1, 0xFFFFFFFFu), v(9.5f, 12.5f, 0.5f, 0.5f, 0xFFFFFFFFu),
        v(12.5f, 2.5f, 0.5f, 0, 0xFFFFFFFFu), v(2.5f, 12.5f, 0, 0.5f, 0xFFFFFFFFu)}},
  };
  for (const bool second_stage : {true, false}) {
    for (const shape& s : shapes) {
      SCOPED_TRACE(testing::Message() << s.name << (second_stage ? ", second stage" : ""));
      std::vector<uint32_t> frames[2];
      for (int apart = 0; apart < 2; ++apart) {
        soft_device d;
        ASSERT_TRUE(d.create_frame(26, 24));
        d.clear(0xFF101010u);
        d.set_texture(0, make_texture(d, 5, 4, pattern(5, 4)));
        d.set_texture(1, make_texture(d, 2, 2, {0xFF808080u, 0x80FFFFFFu, 0xFF404040u, 0xC0C0C0C0u}));
        d.set_stage1_op(second_stage ? soft_stage_op::modulate : soft_stage_op::disable);
        d.set_blend(soft_blend::add);
        if (!apart) {
          draw(d, s.p, s.verts);
        } else {
          // The same triangles one call each.
          std::vector<std::vector<tv>> tris;
          const auto& w = s.verts;
          for (size_t i = 0; i + 2 < w.size(); i += s.p == soft_primitive::triangle_list ? 3 : 1) {
            if (s.p == soft_primitive::triangle_fan) tris.push_back({w[0], w[i + 1], w[i + 2]});
            else tris.push_back({w[i], w[i + 1], w[i + 2]});
            if (s.p == soft_primitive::triangle_fan && i + 3 >= w.size()) break;
          }
          for (const auto& t : tris) draw(d, soft_primitive::triangle_list, t);
        }
        frames[apart].assign(d.frame(), d.frame() + 26 * 24);
      }
      for (size_t i = 0; i < frames[0].size(); ++i)
        ASSERT_EQ(frames[0][i], frames[1][i]) << "pixel " << i % 26 << "," << i / 26;
    }
  }
}

TEST(SoftDevice, ARepeatedFrameKeepsItsPixelsAndAnyChangeDrawsItAgain) {
  // Two devices see the same calls, one leaving repeated frames as they are,
  // one drawing every frame: after each frame their pixels agree. A frame is
  // drawn (not repeated) after each change and repeated when nothing changed.
  struct change_case {
    const char* name;
    // Applied before the second frame; `t` and `t2` are the two textures.
    void (*change)(soft_device& d, uint32_t& t, uint32_t& t2);
    bool repeats;
  } cases[] = {
      {"nothing", [](soft_device&, uint32_t&, uint32_t&) {}, true},
      {"the texture drawn rewritten",
       [](soft_device& d, uint32_t& t, uint32_t&) {
         int pitch = 0;
         uint32_t* p = d.lock_texture(t, &pitch);
         p[5] = 0xFF00FF00u;
         d.unlock_texture(t);
       },
       false},
      {"part of the texture drawn rewritten",
       [](soft_device& d, uint32_t& t, uint32_t&) {
         const int32_t r[4] = {1, 1, 2, 2};
         int pitch = 0;
         *d.lock_texture_rect(t, r, &pitch) = 0x80FF0000u;
         d.unlock_texture(t);
       },
       false},
      {"a texture not drawn rewritten",
       [](soft_device& d, uint32_t&, uint32_t& t2) {
         int pitch = 0;
         d.lock_texture(t2, &pitch)[0] = 0xFF123456u;
         d.unlock_texture(t2);
       },
       true},
      {"the texture replaced by a new one in its slot",
       [](soft_device& d, uint32_t& t, uint32_t&) {
         d.delete_texture(t);
         t = make_texture(d, 4, 4, std::vector<uint32_t>(16, 0xFF0000FFu));
       },
       false},
      {"the frame written", [](soft_device& d, uint32_t&, uint32_t&) { d.frame()[0] = 0xFFABCDEFu; }, false},
      {"the frame made anew",
       [](soft_device& d, uint32_t&, uint32_t&) {
         d.release_frame();
         d.create_frame(8, 6);
       },
       false},
  };
  struct frame_calls {
    uint32_t clear = 0xFF102030u;
    uint32_t colour = 0xC0FFFFFFu;
    soft_blend blend = soft_blend::alpha;
    int viewport_w = 8;
    float left = 0.5f;
    bool second_stage = false;
    bool transformed = false;
  };
  // Changes of the calls themselves.
  struct call_case {
    const char* name;
    void (*change)(frame_calls& f);
  } call_cases[] = {
      {"clear colour", [](frame_calls& f) { f.clear = 0xFF102031u; }},
      {"vertex colour", [](frame_calls& f) { f.colour = 0xC0FFFFFEu; }},
      {"blend", [](frame_calls& f) { f.blend = soft_blend::add; }},
      {"viewport", [](frame_calls& f) { f.viewport_w = 7; }},
      {"position", [](frame_calls& f) { f.left = 0.25f; }},
      {"second stage", [](frame_calls& f) { f.second_stage = true; }},
      {"matrices", [](frame_calls& f) { f.transformed = true; }},
  };
  auto draw_frame = [](soft_device& d, uint32_t t, uint32_t t2, const frame_calls& f) {
    d.clear(f.clear);
    d.set_viewport(0, 0, f.viewport_w, 6);
    d.set_blend(f.blend);
    d.set_texture(0, t);
    d.set_texture(1, t2);
    d.set_stage1_op(f.second_stage ? soft_stage_op::modulate : soft_stage_op::disable);
    // An orthographic 8 x 6 screen centred on the origin, moved a pixel right
    // when transformed.
    const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float proj[16] = {2.0f / 8, 0, 0, f.transformed ? 0.25f : 0.0f, 0, 2.0f / 6, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    d.set_transform(id, id, proj);
    draw(d, soft_primitive::triangle_strip, quad(f.left - 4, -2.5f, 2.5f, 1.5f, f.colour), false);
    d.set_texture(1, 0);
    d.set_stage1_op(soft_stage_op::disable);
    d.set_blend(soft_blend::alpha);
    draw(d, soft_primitive::line_strip, quad(1.5f, 1.5f, 5.5f, 3.5f, 0xFF00FF00u));
  };
  auto run = [&](const char* name, void (*change)(soft_device&, uint32_t&, uint32_t&),
                 void (*change_calls)(frame_calls&), bool repeats) {
    SCOPED_TRACE(name);
    soft_device kept, drawn;
    drawn.set_skip_repeated_frames(false);
    uint32_t t[2], t2[2];
    soft_device* devices[2] = {&kept, &drawn};
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(devices[i]->create_frame(8, 6));
      t[i] = make_texture(*devices[i], 4, 4, pattern(4, 4));
      t2[i] = make_texture(*devices[i], 2, 2, pattern(2, 2));
    }
    frame_calls calls;
    for (int frame = 0; frame < 3; ++frame) {
      if (frame == 1) {
        for (int i = 0; i < 2; ++i)
          if (change) change(*devices[i], t[i], t2[i]);
        if (change_calls) change_calls(calls);
      }
      const uint64_t repeated = kept.frames_repeated();
      for (int i = 0; i < 2; ++i) {
        draw_frame(*devices[i], t[i], t2[i], calls);
        devices[i]->flush();
      }
      // The first frame is drawn; the third repeats the second.
      EXPECT_EQ(kept.frames_repeated() - repeated, frame == 2 || (frame == 1 && repeats) ? 1u : 0u) << frame;
      const soft_device &k = kept, &dr = drawn;
      EXPECT_EQ(std::vector<uint32_t>(k.frame(), k.frame() + 48), std::vector<uint32_t>(dr.frame(), dr.frame() + 48))
          << frame;
    }
    EXPECT_EQ(drawn.frames_repeated(), 0u);
  };
  for (const change_case& c : cases) run(c.name, c.change, nullptr, c.repeats);
  for (const call_case& c : call_cases) run(c.name, nullptr, c.change, false);
}

TEST(SoftDevice, AFrameDrawnInPiecesIsNeverTakenForARepeat) {
  // A lock in the middle of a frame draws its first part at once; the frame
  // then holds more than its clear and first part, so the next frame with
  // the same first part draws again.
  soft_device d;
  ASSERT_TRUE(d.create_frame(8, 6));
  const uint32_t t = make_texture(d, 4, 4, pattern(4, 4)), other = make_texture(d, 2, 2, pattern(2, 2));
  auto first_part = [&] {
    d.clear(0xFF000000u);
    d.set_texture(0, t);
    draw(d, soft_primitive::triangle_strip, quad(-0.5f, -0.5f, 3.5f, 3.5f));
    int pitch = 0;
    d.lock_texture(other, &pitch);
    d.unlock_texture(other);
  };
  first_part();
  d.set_texture(0, 0);
  draw(d, soft_primitive::triangle_strip, quad(3.5f, -0.5f, 7.5f, 5.5f, 0xFFFF0000u));
  EXPECT_EQ(d.pixel(5, 2), 0xFFFF0000u);
  first_part();
  d.flush();
  EXPECT_EQ(d.frames_repeated(), 0u);
  EXPECT_EQ(d.pixel(5, 2), 0xFF000000u) << "the second frame has no red";
}

// A device that keeps what it can beside one that draws every frame whole,
// both given the same calls: their pixels must agree frame by frame.
struct kept_and_drawn {
  soft_device kept, drawn;
  int w, h;
  kept_and_drawn(int width, int height) : w(width), h(height) {
    drawn.set_skip_repeated_frames(false);
    for (soft_device* d : {&kept, &drawn}) {
      d->set_threads(1);
      EXPECT_TRUE(d->create_frame(w, h));
    }
  }
  // Clears both, gives both the calls and flushes.
  template <class Calls>
  void frame(Calls calls) {
    for (soft_device* d : {&kept, &drawn}) {
      d->clear(0xFF000000u);
      calls(*d);
      d->flush();
    }
  }
  std::vector<uint32_t> pixels(const soft_device& d) const { return {d.frame(), d.frame() + w * h}; }
};

TEST(SoftDevice, AFrameThatDiffersInSomeCallsIsDrawnAgainInTheirBandsOnly) {
  // A 16 x 128 frame drawn in four bands of 32 rows on one thread: a quad
  // that moves or changes is drawn again in the bands it left and those it
  // reaches; the other bands keep their pixels, which a device drawing every
  // frame whole gets too.
  struct part_case {
    const char* name;
    float top[2], colour_change;  // the moving quad's top in each frame; a change of its colour
    uint64_t kept;                // bands kept in the second frame
  } cases[] = {
      {"the same", {2.5f, 2.5f}, 0, 4},
      {"new colour in band 0", {2.5f, 2.5f}, 1, 3},
      {"moved from band 0 to band 3", {2.5f, 100.5f}, 0, 2},
      {"moved within band 1", {40.5f, 41.5f}, 0, 3},
  };
  for (const part_case& c : cases) {
    SCOPED_TRACE(c.name);
    kept_and_drawn two(16, 128);
    for (int frame = 0; frame < 2; ++frame) {
      two.frame([&](soft_device& d) {
        // A quad over bands 1 and 2 that never changes, and the moving one.
        draw(d, soft_primitive::triangle_strip, quad(0.5f, 45.5f, 12.5f, 70.5f, 0xFF808080u));
        const float top = c.top[frame];
        draw(d, soft_primitive::triangle_strip,
             quad(2.5f, top, 9.5f, top + 20, frame && c.colour_change ? 0xC000FF00u : 0xC0FF0000u));
      });
      ASSERT_EQ(two.pixels(two.kept), two.pixels(two.drawn)) << frame;
    }
    EXPECT_EQ(two.kept.bands_kept(), c.kept);
    EXPECT_EQ(two.kept.frames_repeated(), c.kept == 4 ? 1u : 0u);
  }
}

TEST(SoftDevice, AFrameThatGainsOrLosesCallsIsDrawnAgainInTheirBandsOnly) {
  // Four bands of 32 rows on one thread. The frames are matched call by call
  // in order: calls gained, lost or changed in either frame draw again in
  // their bands, even with calls kept between them; the other bands keep
  // their pixels, as a device drawing every frame whole gets.
  struct count_case {
    const char* name;
    std::vector<float> tops[2];  // the extra quads' tops in each frame, drawn between two fixed quads
    uint64_t kept;               // bands kept in the second frame
  } cases[] = {
      {"one more in band 3", {{}, {100.5f}}, 3},
      {"one fewer in band 0", {{2.5f}, {}}, 3},
      {"one more in band 0, one moved to band 3", {{2.5f}, {2.5f, 100.5f}}, 3},
      {"two became one elsewhere", {{2.5f, 100.5f}, {40.5f}}, 1},
      {"one changed in band 0 and one more in band 3, with two kept between",
       {{2.5f, 40.5f, 100.5f}, {8.5f, 40.5f, 100.5f, 104.5f}},
       2},
  };
  for (const count_case& c : cases) {
    SCOPED_TRACE(c.name);
    kept_and_drawn two(16, 128);
    for (int frame = 0; frame < 2; ++frame) {
      two.frame([&](soft_device& d) {
        draw(d, soft_primitive::triangle_strip, quad(0.5f, 45.5f, 12.5f, 70.5f, 0xFF808080u));
        for (float top : c.tops[frame])
          draw(d, soft_primitive::triangle_strip, quad(2.5f, top, 9.5f, top + 20, 0xC0FF0000u));
        // Over the extra quads where they reach band 2.
        draw(d, soft_primitive::triangle_strip, quad(4.5f, 60.5f, 14.5f, 90.5f, 0x8000FF00u));
      });
      ASSERT_EQ(two.pixels(two.kept), two.pixels(two.drawn)) << frame;
    }
    EXPECT_EQ(two.kept.bands_kept(), c.kept);
  }
}

TEST(SoftDevice, AFrameChangedInPlacesIsDrawnAgainInTheirTilesOnly) {
  // A busy picture wider than a row's pieces, under small quads that move,
  // turn and change from frame to frame, and one more call now and then:
  // each frame is drawn again only in the tiles the changes touch, and its
  // pixels are those of a device drawing every frame whole.
  const int w = 600, h = 100;
  kept_and_drawn two(w, h);
  const soft_test::scene_textures kept_textures(two.kept), drawn_textures(two.drawn);
  uint64_t tiles_kept = 0;
  for (int frame = 0; frame < 12; ++frame) {
    two.frame([&](soft_device& d) {
      const soft_test::scene_textures& tx = &d == &two.kept ? kept_textures : drawn_textures;
      soft_test::draw_scene(d, tx, w, h, frame % 4 == 3 ? 41 : 40);
      d.set_stage1_op(soft_stage_op::disable);
      d.set_blend(soft_blend::alpha);
      // A picture shifted by a fraction of a pixel, one turned and one
      // coloured quad, each somewhere else in every frame.
      d.set_texture(0, tx.pictures[0]);
      const float x = 30.25f + 41.5f * float(frame), y = 10.0f + 2.75f * float(frame % 5);
      draw(d, soft_primitive::triangle_strip, quad(x, y, x + 32, y + 32));
      const float a = 0.3f * float(frame), c = 12 * std::cos(a), s = 12 * std::sin(a);
      const float cx = 500.0f - 17.0f * float(frame), cy = 60.0f;
      const std::vector<tv> turned = {{cx - c + s, cy - s - c, 1, 1, 0xC0FFFFFFu, 0, 1, 0, 1},
                                      {cx - c - s, cy - s + c, 1, 1, 0xC0FFFFFFu, 0, 0, 0, 0},
                                      {cx + c + s, cy + s - c, 1, 1, 0xC0FFFFFFu, 1, 1, 1, 1},
                                      {cx + c - s, cy + s + c, 1, 1, 0xC0FFFFFFu, 1, 0, 1, 0}};
      draw(d, soft_primitive::triangle_strip, turned);
      d.set_texture(0, 0);
      draw(d, soft_primitive::triangle_strip, quad(250.5f, 70.5f, 290.5f, 95.5f, 0x80000000u | uint32_t(frame * 20)));
    });
    ASSERT_EQ(two.pixels(two.kept), two.pixels(two.drawn)) << frame;
    if (frame > 0 && frame % 4 != 3 && frame % 4 != 0) {
      // Frames with as many calls as the one before keep most of their tiles.
      EXPECT_GT(two.kept.tiles_kept() - tiles_kept, 40u) << frame;
    }
    tiles_kept = two.kept.tiles_kept();
  }
}

TEST(SoftDevice, AChangedCallRedrawsOnlyTheTilesItsPolygonAndVisibleTexelsReachUnhidden) {
  // A 160 x 128 frame of 4 bands of 32 rows and 5 tiles a band (20 tiles),
  // under a picture turned about the middle by another angle in the second
  // frame. Tiles its box holds but its polygon misses, and, blended by
  // alpha or added, tiles where every texel it reads is wholly transparent,
  // keep their pixels; multiplied, clear texels darken, so they draw again.
  // So do tiles that a picture copied after it, the same in both frames,
  // covers with opaque texels. Every frame equals a device drawing every
  // frame whole.
  const int w = 160, h = 128, side = 48, cover_side = 64;
  std::vector<uint32_t> opaque = pattern(side, side), dot(size_t(side) * side, 0x00FFFFFFu);
  for (int y = 22; y < 26; ++y)
    for (int x = 22; x < 26; ++x) dot[size_t(y) * side + size_t(x)] = 0xFFFF8000u;
  const std::vector<uint32_t> cover = pattern(cover_side, cover_side);
  std::vector<uint32_t> cover_with_hole = cover;
  cover_with_hole[40 * cover_side + 50] &= 0x00FFFFFFu;  // in its lower right tile
  struct turn_case {
    const char* name;
    const std::vector<uint32_t>* first;   // the picture in the first frame
    const std::vector<uint32_t>* second;  // and in the second (locked again in between when it differs)
    soft_blend blend;
    const std::vector<uint32_t>* cover;   // copied over tiles 2 and 3 of bands 1 and 2, or none
    float cover_shift;                    // in the second frame
    uint64_t kept;                        // tiles kept in the second frame
  } cases[] = {
      // The turned square's boxes hold 3 x 4 tiles; it misses the corner
      // tiles of the top and bottom bands.
      {"opaque picture", &opaque, &opaque, soft_blend::alpha, nullptr, 0, 12},
      // The dot lies on tile 2 of bands 1 and 2.
      {"clear picture with a dot, alpha", &dot, &dot, soft_blend::alpha, nullptr, 0, 18},
      {"clear picture with a dot, added", &dot, &dot, soft_blend::add, nullptr, 0, 18},
      {"clear picture with a dot, multiplied", &dot, &dot, soft_blend::multiply, nullptr, 0, 12},
      // The first frame read opaque texels, which are gone: it drew there.
      {"picture made clear after the first frame", &opaque, &dot, soft_blend::alpha, nullptr, 0, 12},
      // The cover hides four of its eight tiles, three with a clear texel.
      {"under an opaque cover", &opaque, &opaque, soft_blend::alpha, &cover, 0, 16},
      {"under a cover with a clear texel", &opaque, &opaque, soft_blend::alpha, &cover_with_hole, 0, 15},
      // A cover that moved hides nothing, and draws again itself, a tile further.
      {"under a cover that moved", &opaque, &opaque, soft_blend::alpha, &cover, 1, 10},
  };
  for (const turn_case& c : cases) {
    SCOPED_TRACE(c.name);
    kept_and_drawn two(w, h);
    const std::vector<uint32_t> back = pattern(w, h);
    uint32_t textures[2][3];
    for (int i = 0; i < 2; ++i) {
      soft_device& d = i ? two.drawn : two.kept;
      textures[i][0] = make_texture(d, w, h, back);
      textures[i][1] = make_texture(d, side, side, *c.first);
      textures[i][2] = c.cover ? make_texture(d, cover_side, cover_side, *c.cover) : 0;
    }
    for (int frame = 0; frame < 2; ++frame) {
      if (frame == 1 && c.second != c.first)
        for (int i = 0; i < 2; ++i) {
          soft_device& d = i ? two.drawn : two.kept;
          int pitch = 0;
          uint32_t* texels = d.lock_texture(textures[i][1], &pitch);
          std::copy(c.second->begin(), c.second->end(), texels);
          d.unlock_texture(textures[i][1]);
        }
      two.frame([&](soft_device& d) {
        const uint32_t* t = textures[&d == &two.kept ? 0 : 1];
        d.set_blend(soft_blend::alpha);
        d.set_texture(0, t[0]);
        draw(d, soft_primitive::triangle_strip, quad(-0.5f, -0.5f, w - 0.5f, h - 0.5f));
        d.set_blend(c.blend);
        d.set_texture(0, t[1]);
        const float a = frame ? 0.785f : 0.6f, r = side * 0.5f, co = r * std::cos(a), si = r * std::sin(a);
        const float cx = 80.0f, cy = 64.0f;
        draw(d, soft_primitive::triangle_strip,
             std::vector<tv>{{cx - co + si, cy - si - co, 1, 1, 0xFFFFFFFFu, 0, 1, 0, 1},
                             {cx - co - si, cy - si + co, 1, 1, 0xFFFFFFFFu, 0, 0, 0, 0},
                             {cx + co + si, cy + si - co, 1, 1, 0xFFFFFFFFu, 1, 1, 1, 1},
                             {cx + co - si, cy + si + co, 1, 1, 0xFFFFFFFFu, 1, 0, 1, 0}});
        if (t[2]) {
          d.set_blend(soft_blend::alpha);
          d.set_texture(0, t[2]);
          const float l = 63.5f + (frame ? c.cover_shift : 0.0f);
          draw(d, soft_primitive::triangle_strip, quad(l, 31.5f, l + cover_side, 31.5f + cover_side));
        }
      });
      ASSERT_EQ(two.pixels(two.kept), two.pixels(two.drawn)) << frame;
    }
    EXPECT_EQ(two.kept.tiles_kept(), c.kept);
  }
}
