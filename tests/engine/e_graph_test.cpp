/*
 * Tests s_graph_dx7 by drawing into a 64 x 48 memory device and then either reading pixels back or
 * inspecting the vertices each draw hands to a fake image's texture set. Before each test the
 * fixture initialises the renderer, loads a projection of 2/64 by 2/48 and opens a scene. An
 * unsnapped screen point (x, y) therefore reaches the image set as renderer coordinates (x - 32 -
 * 0.5, 24 - y + 0.5). Texture limits and the clipped vertex path are reached through a subclass
 * that opens protected members. Tests that redraw begin the scene and set up the frame again, so
 * each case starts from opaque black, 0xFF000000, as the pixel checks expect.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/fake_image.h"
#include "common/test_support.h"
#include "engine/e_graph_dx7.h"
#include "engine/e_log.h"

using namespace e_engine;
using test_support::fake_app;
using test_support::fake_image;

namespace {

// The back end with its protected state opened for tests.
class open_graph : public s_graph_dx7 {
 public:
  using s_graph_dx7::s_graph_dx7;
  using s_graph::draw_clipped;
  // Overwrites the protected texture limits so size rounding and validity can be checked against
  // chosen bounds; width and height always get the same limits.
  void set_limits(bool pow2, uint32_t min_size, uint32_t max_size) {
    power_of_two = pow2;
    tex_min_width = tex_min_height = min_size;
    tex_max_width = tex_max_height = max_size;
  }
};

// Builds a scale-only projection: with w 64 the renderer x range -32..32 maps to -1..1, and with
// no translation the renderer origin is the screen centre.
void ortho(float w, float h, float m[16]) {
  const float o[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(m, o, sizeof o);
}

// A 64 x 48 game drawn to memory with the projection the application loads.
struct graph_fixture : ::testing::Test {
  fake_app app;
  // Declared after app, so the renderer is built with a pointer to an application that is already
  // constructed.
  open_graph graph{&app};
  // A 16 x 8 image; the pixel tests place it at (10, 5), so it covers pixels 10..25 by 5..12.
  fake_image image{16, 8};

  void SetUp() override {
    app.width = 64;
    app.height = 48;
    // An ASSERT in SetUp stops the test before any drawing when init or begin_scene fails.
    ASSERT_TRUE(graph.init());
    float m[16];
    ortho(64, 48, m);
    graph.set_matrix_2(m);
    ASSERT_TRUE(graph.begin_scene());
    graph.setup_frame();
  }

  uint32_t pixel(int x, int y) { return graph.device().pixel(x, y); }

  // Gives the image a texture of distinct opaque texels.
  std::vector<uint32_t> give_texture() {
    texture_handle t = graph.create_texture(int16_t(image.width), int16_t(image.height), format_a8r8g8b8);
    void* p = nullptr;
    // The returned pitch is the row stride in bytes, which can exceed width * 4, so rows are
    // addressed through the byte pointer rather than as one packed array.
    int pitch = graph.lock_texture(&p, t, int(image.width), int(image.height));
    std::vector<uint32_t> texels;
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x) {
        // Red is 13x + 7, green 31y + 1 and blue 5(x + y). For 16 x 8 these stay under 256 (at
        // most 202, 218 and 110). Red separates columns and green separates rows, so every texel
        // differs and a misplaced copy shows.
        uint32_t c = 0xFF000000u | (x * 13 + 7) << 16 | (y * 31 + 1) << 8 | ((x + y) * 5);
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(p) + y * size_t(pitch))[x] = c;
        texels.push_back(c);
      }
    // The image is pointed at the texture only after it is filled and unlocked.
    graph.unlock_texture(t);
    image.set.texture = t;
    return texels;
  }
};

// Lays a quad out as (x, y) pairs ordered bottom-left, top-left, bottom-right, top-right, the
// vertex order the tests expect back from the image set.
void quad_at(float l, float t, float r, float b, float out[8]) {
  const float q[8] = {l, b, l, t, r, b, r, t};
  std::memcpy(out, q, sizeof q);
}

}  // namespace

// At the whole-pixel position (10, 5) the image must land texel for texel on pixels 10..25 by
// 5..12. With clip (12, 7, 20, 12) it must land only on 12..19 by 7..11, so the clip's right and
// bottom are exclusive.
TEST_F(graph_fixture, SnappedImageCopiesItsTexelsAndClipsExactly) {
  auto texels = give_texture();
  struct golden_case {
    const char* name;
    bool clip;
    float clip_rect[4];
  } cases[] = {{"no clip", false, {0, 0, 0, 0}}, {"clip", true, {12, 7, 20, 12}}};
  for (const golden_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts a fresh scene so the previous case's drawing does not remain in the frame.
    graph.begin_scene();
    graph.setup_frame();
    if (c.clip) {
      graph.set_clip_rect(c.clip_rect);
    } else {
      graph.clear_clip_rect();
    }
    const float pos[3] = {10, 5, 1};
    graph.draw_image(&image, pos);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        bool in_image = x >= 10 && x < 26 && y >= 5 && y < 13;
        bool in_clip = !c.clip || (x >= 12 && x < 20 && y >= 7 && y < 12);
        // The texel index is row (y - 5) times the width 16 plus column (x - 10); everywhere else
        // only the black clear remains.
        uint32_t want = in_image && in_clip ? texels[size_t((y - 5) * 16 + (x - 10))] : 0xFF000000u;
        ASSERT_EQ(pixel(x, y), want) << x << "," << y;
      }
  }
  // Drawing asks the application to upload the image, without forcing it.
  EXPECT_FALSE(app.uploads.empty());
  EXPECT_EQ(app.uploads.back().image, &image);
  EXPECT_FALSE(app.uploads.back().force);
}

// Checks the triangles the clipped path hands over. Their summed area must equal the part of the
// quad inside the clip, and each vertex must lie inside the clip in renderer units.
TEST_F(graph_fixture, ClippedPathHandsOverTheInsideOnly) {
  const float clip[4] = {10, 10, 30, 30};
  struct clip_case {
    const char* name;
    float l, t, r, b;
    int triangles;      // handed over in one list
    double inside_area;  // in renderer units
  } cases[] = {
      {"inside", 12, 12, 20, 20, 2, 64},
      {"outside", 40, 35, 50, 45, 0, 0},
      // The clip edges lie half a pixel off the shifted corners: 10.5 x 14.5.
      {"across the right edge", 20, 5, 40, 25, -1, 152.25},
  };
  for (const clip_case& c : cases) {
    SCOPED_TRACE(c.name);
    image.set.calls.clear();
    graph.set_clip_rect(clip);
    float q[8];
    quad_at(c.l, c.t, c.r, c.b, q);
    graph.draw_image_frame_unsnapped(&image, q, 1, 1);
    // An area of 0 marks a quad wholly outside. Across the right edge, the quad spans renderer x
    // -12.5..7.5 and y -0.5..19.5, while the clip spans -22..-2 and -6..14, which leaves 10.5 x
    // 14.5.
    if (c.inside_area == 0) {
      EXPECT_TRUE(image.set.calls.empty());
      continue;
    }
    ASSERT_EQ(image.set.calls.size(), 1u);
    const auto& call = image.set.calls[0];
    EXPECT_EQ(call.name, "draw_list");
    // A count of -1 leaves the number of triangles from cutting the quad unchecked.
    if (c.triangles > 0) {
      EXPECT_EQ(int(call.v.size()), 3 * c.triangles);
    }
    double area = 0;
    for (size_t i = 0; i + 2 < call.v.size(); i += 3) {
      const auto &a = call.v[i], &b = call.v[i + 1], &d = call.v[i + 2];
      // Half the absolute cross product of two edges gives each triangle's area.
      area += std::fabs((double(b.x) - a.x) * (double(d.y) - a.y) - (double(d.x) - a.x) * (double(b.y) - a.y)) / 2;
      for (const auto* v : {&a, &b, &d}) {
        // The clip maps to renderer x 10 - 32..30 - 32 and y 24 - 30..24 - 10, without the
        // half-pixel shift the quad gets.
        EXPECT_GE(v->x, 10 - 32.0f);
        EXPECT_LE(v->x, 30 - 32.0f);
        EXPECT_GE(v->y, 24 - 30.0f);
        EXPECT_LE(v->y, 24 - 10.0f);
      }
    }
    EXPECT_NEAR(area, c.inside_area, 1e-3);
  }
  // With clipping off the quad reaches the image set unchanged.
  graph.clear_clip_rect();
  image.set.calls.clear();
  float q[8];
  quad_at(12, 12, 20, 20, q);
  // With no clip the unsnapped draw sends one four-vertex quad: corner (12, 12) becomes (12 - 32 -
  // 0.5, 24 - 12 + 0.5) = (-20.5, 12.5).
  graph.draw_image_frame_unsnapped(&image, q, 1, 1);
  ASSERT_EQ(image.set.calls.size(), 1u);
  EXPECT_EQ(image.set.calls[0].name, "draw");
  ASSERT_EQ(image.set.calls[0].v.size(), 4u);
  EXPECT_FLOAT_EQ(image.set.calls[0].v[1].x, 12 - 32 - 0.5f);
  EXPECT_FLOAT_EQ(image.set.calls[0].v[1].y, 24 - 12 + 0.5f);
}

// 400 vertices make 100 quads of two triangles each, 200 triangles in all; sent at most 99 at a
// time they arrive as 297, 297 and 6 vertices.
TEST_F(graph_fixture, ClippedPathBatchesOf99Triangles) {
  const float clip[4] = {0, 0, 64, 48};
  graph.set_clip_rect(clip);
  std::vector<vertex_xyz_c_uv> v;
  for (int i = 0; i < 100; ++i) {
    // Ten x positions repeat, -20..-11. With side 5, every quad lies inside the whole-screen clip,
    // renderer x -32..32 and y -24..24, so none is cut.
    const float x = -20.0f + float(i % 10), y = 0.0f;
    v.push_back({x, y, 1, 0xFFFFFFFFu, 0, 1});
    v.push_back({x, y + 5, 1, 0xFFFFFFFFu, 0, 0});
    v.push_back({x + 5, y, 1, 0xFFFFFFFFu, 1, 1});
    v.push_back({x + 5, y + 5, 1, 0xFFFFFFFFu, 1, 0});
  }
  graph.draw_clipped(&image, v.data(), int(v.size()));
  std::vector<size_t> sizes;
  for (const auto& c : image.set.calls) sizes.push_back(c.v.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{297, 297, 6}));
}

// Glyph quads go out 24 at a time, 96 vertices per batch. 25 quads make 96 + 4, 100 make four full
// batches and 16, and zero or negative counts draw nothing. The plain and rounded calls each
// repeat the same batches.
TEST_F(graph_fixture, QuadListsGoInBatchesOf24) {
  struct batch_case {
    int n;
    std::vector<size_t> sizes;
  } cases[] = {{24, {96}}, {25, {96, 4}}, {0, {}}, {-3, {}}, {100, {96, 96, 96, 96, 16}}};
  for (const batch_case& c : cases) {
    SCOPED_TRACE(c.n);
    image.set.calls.clear();
    // At least one quad is allocated so data() points at storage even for counts of zero or below.
    std::vector<s_glyph_quad> quads(size_t(std::max(c.n, 1)));
    // The corners are (1.7, 9), (1.7, 1), (9, 9) and (9, 1), and the last texture pair is (1, 0);
    // the fractional x shows whether a corner was snapped.
    for (size_t i = 0; i < quads.size(); ++i) quads[i] = {1.7f, 9, 1.7f, 1, 9, 9, 9, 1, 0, 0, 1, 1, 1, 0, 1, 0};
    graph.draw_image_polygon(&image, quads.data(), int16_t(c.n));
    graph.draw_image_polygon_rounded(&image, quads.data(), int16_t(c.n));
    std::vector<size_t> sizes;
    for (const auto& call : image.set.calls) sizes.push_back(call.v.size());
    std::vector<size_t> want = c.sizes;
    want.insert(want.end(), c.sizes.begin(), c.sizes.end());
    EXPECT_EQ(sizes, want);
    if (c.n > 0) {
      // The first corner, unsnapped and snapped.
      EXPECT_FLOAT_EQ(image.set.calls.front().v[0].x, 1.7f - 32 - 0.5f);
      // back() comes from the rounded call: floor(-30.3) = -31, and subtracting 0.5 gives -31.5.
      EXPECT_FLOAT_EQ(image.set.calls.back().v[0].x, std::floor(1.7f - 32) - 0.5f);
      EXPECT_FLOAT_EQ(image.set.calls.back().v[3].u, 1.0f);
      EXPECT_FLOAT_EQ(image.set.calls.back().v[3].v, 0.0f);
    }
  }
}

TEST_F(graph_fixture, FrameCoordinates) {
  struct frame_case {
    int cols, rows;
    float col, row;
    float u0, u1, v0, v1;  // left, right, top, bottom
  } cases[] = {
      {4, 4, 2, 3, 0.25f, 0.5f, 0.5f, 0.75f},
      {1, 1, 1, 1, 0, 1, 0, 1},
      {3, 2, 3, 1, 2.0f / 3, 1, 0, 0.5f},
  };
  float q[8];
  quad_at(10.7f, 20.2f, 30.2f, 40.9f, q);
  for (const frame_case& c : cases) {
    image.columns = c.cols;
    image.rows = c.rows;
    image.set.calls.clear();
    // Both draws must give the same texture coordinates; they differ only in where the corners
    // land.
    graph.draw_image_frame(&image, q, c.col, c.row);
    graph.draw_image_frame_unsnapped(&image, q, c.col, c.row);
    ASSERT_EQ(image.set.calls.size(), 2u);
    for (const auto& call : image.set.calls) {
      const auto& v = call.v;
      EXPECT_FLOAT_EQ(v[0].u, c.u0);
      EXPECT_FLOAT_EQ(v[1].u, c.u0);
      EXPECT_FLOAT_EQ(v[2].u, c.u1);
      EXPECT_FLOAT_EQ(v[3].u, c.u1);
      // Following quad_at's order, bottom vertices take the bottom v (v1) and top vertices v0.
      EXPECT_FLOAT_EQ(v[0].v, c.v1);
      EXPECT_FLOAT_EQ(v[1].v, c.v0);
      EXPECT_FLOAT_EQ(v[2].v, c.v1);
      EXPECT_FLOAT_EQ(v[3].v, c.v0);
    }
    // Top-left corner: snapped to whole pixels, or exact.
    EXPECT_FLOAT_EQ(image.set.calls[0].v[1].x, -22.5f);
    EXPECT_FLOAT_EQ(image.set.calls[0].v[1].y, 4.5f);
    EXPECT_FLOAT_EQ(image.set.calls[1].v[1].x, 10.7f - 32 - 0.5f);
    EXPECT_FLOAT_EQ(image.set.calls[1].v[1].y, 24 - 20.2f + 0.5f);
  }
}

// Cut a keeps the left fraction f of the quad and of u. Cut b places the last fraction of u at the
// left. Cut c keeps the bottom fraction, moving the top corners and their v.
TEST_F(graph_fixture, CutScrolledAndMaskedCoordinates) {
  float q[8];
  quad_at(0, 0, 8, 4, q);  // renderer x -32.5 .. -24.5, y 24.5 .. 20.5
  struct uv {
    float x, y, u, v;
  };
  struct cut_case {
    const char* name;
    int kind;
    float f;
    uv want[4];
  } cases[] = {
      {"a, nothing", 0, 0, {{-32.5f, 20.5f, 0, 1}, {-32.5f, 24.5f, 0, 0}, {-32.5f, 20.5f, 0, 1}, {-32.5f, 24.5f, 0, 0}}},
      {"a, whole", 0, 1, {{-32.5f, 20.5f, 0, 1}, {-32.5f, 24.5f, 0, 0}, {-24.5f, 20.5f, 1, 1}, {-24.5f, 24.5f, 1, 0}}},
      {"a, quarter", 0, 0.25f, {{-32.5f, 20.5f, 0, 1}, {-32.5f, 24.5f, 0, 0}, {-30.5f, 20.5f, 0.25f, 1}, {-30.5f, 24.5f, 0.25f, 0}}},
      {"b, quarter", 1, 0.25f, {{-32.5f, 20.5f, 0.75f, 1}, {-32.5f, 24.5f, 0.75f, 0}, {-30.5f, 20.5f, 1, 1}, {-30.5f, 24.5f, 1, 0}}},
      {"c, half", 2, 0.5f, {{-32.5f, 20.5f, 0, 1}, {-32.5f, 22.5f, 0, 0.5f}, {-24.5f, 20.5f, 1, 1}, {-24.5f, 22.5f, 1, 0.5f}}},
  };
  for (const cut_case& c : cases) {
    SCOPED_TRACE(c.name);
    image.set.calls.clear();
    // For a quarter, the right x is -32.5 + 0.25 * 8 = -30.5 with u 0.25. For c at a half, the top
    // y is 20.5 + 0.5 * 4 = 22.5 with v 0.5.
    if (c.kind == 0) graph.draw_image_cut_a(&image, q, c.f);
    if (c.kind == 1) graph.draw_image_cut_b(&image, q, c.f);
    if (c.kind == 2) graph.draw_image_cut_c(&image, q, c.f);
    ASSERT_EQ(image.set.calls.size(), 1u);
    for (int i = 0; i < 4; ++i) {
      const auto& v = image.set.calls[0].v[size_t(i)];
      EXPECT_FLOAT_EQ(v.x, c.want[i].x) << i;
      EXPECT_FLOAT_EQ(v.y, c.want[i].y) << i;
      EXPECT_FLOAT_EQ(v.u, c.want[i].u) << i;
      EXPECT_FLOAT_EQ(v.v, c.want[i].v) << i;
    }
  }

  // Scrolled: whole steps show the image once; a quarter step splits it.
  image.set.calls.clear();
  // A scroll of 2 and -1 is whole steps, so u runs 0..1 over the full quad out to x -24.5.
  graph.draw_image_scrolled(&image, q, 2, -1);
  ASSERT_EQ(image.set.calls.size(), 1u);
  EXPECT_FLOAT_EQ(image.set.calls[0].v[0].u, 0);
  EXPECT_FLOAT_EQ(image.set.calls[0].v[3].u, 1);
  EXPECT_FLOAT_EQ(image.set.calls[0].v[2].x, -24.5f);
  image.set.calls.clear();
  // With an offset of 0.25, the first quad shows u 0.25..1 up to -32.5 + 0.75 * 8 = -26.5, and the
  // second shows u 0..0.25 over the rest, to -24.5.
  graph.draw_image_scrolled(&image, q, 0.25f, 0);
  ASSERT_EQ(image.set.calls.size(), 2u);
  const auto& left = image.set.calls[0].v;
  const auto& right = image.set.calls[1].v;
  EXPECT_FLOAT_EQ(left[0].u, 0.25f);
  EXPECT_FLOAT_EQ(left[2].u, 1.0f);
  EXPECT_FLOAT_EQ(left[2].x, -32.5f + 6);
  EXPECT_FLOAT_EQ(right[0].u, 0.0f);
  EXPECT_FLOAT_EQ(right[2].u, 0.25f);
  EXPECT_FLOAT_EQ(right[2].x, -24.5f);

  // Masked: two triangles, the mask rectangle on the second coordinates.
  fake_image mask(8, 8);
  image.set.calls.clear();
  // The asserts place the mask rectangle 0.1, 0.2, 0.3, 0.4 as left, top, right, bottom:
  // bottom-left takes (0.1, 0.4), top-left takes v 0.2 and bottom-right takes u 0.3.
  graph.draw_image_masked(&image, &mask, q, 0.1f, 0.2f, 0.3f, 0.4f, 1);
  ASSERT_EQ(image.set.calls.size(), 2u);
  const auto& t0 = image.set.calls[0];
  const auto& t1 = image.set.calls[1];
  EXPECT_EQ(t0.mask, &mask.set);
  EXPECT_EQ(t0.mode, 1);
  EXPECT_FLOAT_EQ(t0.v2[0].u1, 0.1f);
  EXPECT_FLOAT_EQ(t0.v2[0].v1, 0.4f);
  EXPECT_FLOAT_EQ(t0.v2[1].v1, 0.2f);
  EXPECT_FLOAT_EQ(t0.v2[2].u1, 0.3f);
  // The second triangle's middle vertex is the top-right corner: image (1, 0), mask (0.3, 0.2).
  EXPECT_FLOAT_EQ(t1.v2[1].u0, 1.0f);
  EXPECT_FLOAT_EQ(t1.v2[1].v0, 0.0f);
  EXPECT_FLOAT_EQ(t1.v2[1].u1, 0.3f);
  EXPECT_FLOAT_EQ(t1.v2[1].v1, 0.2f);
  // The image is uploaded before its mask, so they are the last two uploads.
  ASSERT_GE(app.uploads.size(), 2u);
  EXPECT_EQ(app.uploads[app.uploads.size() - 2].image, &image);
  EXPECT_EQ(app.uploads.back().image, &mask);
}

// Every drawing call with a null image, and the masked draw with either image null, must return
// before uploading or handing vertices to any set.
TEST_F(graph_fixture, NullImagesDrawNothing) {
  float q[8];
  quad_at(0, 0, 8, 8, q);
  const float pos[3] = {0, 0, 1};
  const float uv[4] = {0, 0, 1, 1};
  s_glyph_quad g{};
  graph.draw_image(nullptr, pos);
  graph.draw_image_frame(nullptr, q, 1, 1);
  graph.draw_image_cut_b(nullptr, q, 0.5f);
  graph.draw_image_part(nullptr, q, uv, uv);
  graph.draw_image_polygon(nullptr, &g, 1);
  graph.draw_image_scrolled(nullptr, q, 0.5f, 0.5f);
  graph.draw_image_masked(&image, nullptr, q, 0, 0, 1, 1, 0);
  graph.draw_image_masked(nullptr, &image, q, 0, 0, 1, 1, 0);
  EXPECT_TRUE(app.uploads.empty());
  EXPECT_TRUE(image.set.calls.empty());
}

// Fill rectangles are cut to the clip, whose right and bottom are exclusive: (5, 6, 30, 28) in
// clip (10, 10, 30, 20) fills pixels 10..29 by 10..19. A rectangle left of the clip must not spill
// into it.
TEST_F(graph_fixture, FillRectStaysInsideTheClip) {
  struct fill_case {
    const char* name;
    bool clip;
    float rect[4];
    int l, t, r, b;  // pixels drawn, empty when l == r
  } cases[] = {
      {"no clip", false, {5, 6, 9, 8}, 5, 6, 9, 8},
      {"partly inside", true, {5, 6, 30, 28}, 10, 10, 30, 20},
      {"wholly outside", true, {40, 30, 50, 40}, 0, 0, 0, 0},
      {"left of the clip", true, {1, 12, 6, 14}, 0, 0, 0, 0},
  };
  const float clip[4] = {10, 10, 30, 20};
  for (const fill_case& c : cases) {
    SCOPED_TRACE(c.name);
    graph.begin_scene();
    graph.setup_frame();
    if (c.clip) {
      graph.set_clip_rect(clip);
    } else {
      graph.clear_clip_rect();
    }
    // The arguments are alpha, red, green and blue, so the fill reads back as 0xFF00C800.
    graph.set_color(255, 0, 200, 0);
    graph.fill_rect(c.rect);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        bool in = x >= c.l && x < c.r && y >= c.t && y < c.b;
        ASSERT_EQ(pixel(x, y), in ? 0xFF00C800u : 0xFF000000u) << x << "," << y;
      }
  }
}

// The alpha of 300 reaches the vertex as its low byte, 300 - 256 = 44 = 0x2C.
TEST_F(graph_fixture, ColourAndOutline) {
  graph.set_color(300, 1, 2, 3);
  const float pos[3] = {0, 0, 1};
  graph.draw_image(&image, pos);
  ASSERT_EQ(image.set.calls.size(), 1u);
  EXPECT_EQ(image.set.calls[0].v[0].diffuse, 0x2C010203u);

  graph.set_color_argb(0xFFFFFFFFu);
  float q[8];
  quad_at(2, 3, 6.6f, 7.2f, q);
  // draw_quad outlines one pixel wide. Corners 6.6 and 7.2 land on column 6 and row 7, and both
  // ends of each edge are lit.
  graph.draw_quad(q);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool edge = ((x == 2 || x == 6) && y >= 3 && y <= 7) || ((y == 3 || y == 7) && x >= 2 && x <= 6);
      EXPECT_EQ(pixel(x, y), edge ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
}

// Sizes are rounded up to a power of two when that is set, then held within the limits. 300 gives
// 512, while 3000 and 0xFFFFFFFF give 2048 without wrapping. 0 rises to the minimum 1. With
// maximum 1000, the 1024 for 600 is cut to 1000, which is not a power of two.
TEST_F(graph_fixture, TextureSizes) {
  struct size_case {
    bool pow2;
    uint32_t max, asked, want;
  } cases[] = {
      {true, 2048, 300, 512}, {true, 2048, 3000, 2048}, {false, 2048, 300, 300}, {true, 2048, 0, 1},
      {true, 2048, 1, 1},     {true, 2048, 2048, 2048}, {false, 2048, 2049, 2048}, {true, 1000, 600, 1000},
      {true, 2048, 0xFFFFFFFFu, 2048},
  };
  for (const size_case& c : cases) {
    graph.set_limits(c.pow2, 1, c.max);
    EXPECT_EQ(graph.get_texture_width(c.asked), c.want) << c.asked;
    EXPECT_EQ(graph.get_texture_height(c.asked), c.want) << c.asked;
  }
  // With limits 1..2048, a side of exactly 1 or 2048, or a negative one, is rejected, while 2 and
  // 2047 pass.
  graph.set_limits(false, 1, 2048);
  struct valid_case {
    int16_t w, h;
    bool valid;
  } valid[] = {{2, 2, true}, {1, 10, false}, {10, 1, false}, {2048, 10, false}, {10, 2048, false},
               {2047, 2047, true}, {-1, 10, false}};
  for (const valid_case& c : valid) EXPECT_EQ(graph.is_texture_size_valid(c.w, c.h), c.valid) << c.w << "x" << c.h;
}

TEST_F(graph_fixture, SecondStageThroughTheMaskedDraw) {
  // A white image masked by a texture of half grey: modulate halves it, add saturates.
  image.width = image.height = 4;
  texture_handle t = graph.create_texture(4, 4, format_a8r8g8b8);
  texture_handle m = graph.create_texture(4, 4, format_a8r8g8b8);
  for (texture_handle h : {t, m}) {
    void* p = nullptr;
    int pitch = graph.lock_texture(&p, h, 4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(p) + y * pitch)[x] = h == t ? 0xFFFFFFFFu : 0xFF808080u;
    graph.unlock_texture(h);
  }
  image.set.texture = t;
  fake_image mask(4, 4);
  mask.set.texture = m;
  float q[8];
  quad_at(0, 0, 4, 4, q);
  graph.set_color_argb(0xFF404040u);
  // In mode 0, a white texel times the diffuse 0x40 is 0x40, and times the mask 0x80 it is 0x20
  // per channel.
  graph.draw_image_masked(&image, &mask, q, 0, 0, 1, 1, 0);
  EXPECT_EQ(pixel(1, 1), 0xFF202020u);
  // Mode 1 adds the mask instead: 0x40 + 0x80 = 0xC0.
  graph.draw_image_masked(&image, &mask, q, 0, 0, 1, 1, 1);
  EXPECT_EQ(pixel(1, 1), 0xFFC0C0C0u);
  // A later one-texture draw turns the second stage off again.
  graph.draw_image(&image, std::array<float, 3>{0, 0, 1}.data());
  EXPECT_EQ(pixel(1, 1), 0xFF404040u);
}

// The world matrix moves x by +3 and the view moves renderer y by -2, which is screen down, so the
// image drawn at (10, 5) lands on pixels 13..28 by 7..14.
TEST_F(graph_fixture, WorldAndViewMatricesMoveTheDrawing) {
  auto texels = give_texture();
  // Row-major for column vectors: the translation sits in elements 3 and 7.
  const float world[16] = {1, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float view[16] = {1, 0, 0, 0, 0, 1, 0, -2, 0, 0, 1, 0, 0, 0, 0, 1};
  graph.set_matrix_0(world);
  graph.set_matrix_1(view);
  // The frame is set up again after the matrices change, as SetUp does after loading the
  // projection.
  graph.setup_frame();
  const float pos[3] = {10, 5, 1};
  graph.draw_image(&image, pos);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      bool in = x >= 13 && x < 29 && y >= 7 && y < 15;
      ASSERT_EQ(pixel(x, y), in ? texels[size_t((y - 7) * 16 + (x - 13))] : 0xFF000000u) << x << "," << y;
    }
}
