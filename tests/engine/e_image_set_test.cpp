/*
 * Tests the image set: frame sizes from a column and row grid, the per-pixel hit test, how draw
 * calls map caller texture coordinates into each piece's texture and then batch or clip them, and
 * the greyscale and copy edits to bitmaps. Each test writes pictures or atlases into the env's
 * folder, loads them through the manager and uploads where textures are needed. It then calls the
 * image set against a recording graph and compares the recorded call names, arguments and
 * vertices. The last test draws on a software device instead and compares the resulting pixels.
 */
#include "engine/e_image_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "image_mgr_test_util.h"

using namespace e_engine;
using namespace image_mgr_test;

namespace {

// Position is the texture coordinate times 100, so x always equals 100 * u; the fan test relies on
// this to check that clipping interpolates positions along with u.
vertex_xyz_c_uv vtx(float u, float v) { return vertex_xyz_c_uv{u * 100, v * 100, 1, 0xFFFFFFFFu, u, v}; }

// A picture whose alpha is set where the rule says so.
picture with_alpha(int w, int h, bool (*opaque)(int x, int y)) {
  // Colours come from the pattern; only byte 3 of each pixel is overwritten, with 255 where the
  // rule holds and 0 elsewhere.
  picture p = pattern(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.at(x, y)[3] = opaque(x, y) ? 255 : 0;
  return p;
}

}  // namespace

// Integer frame sizes truncate: 100 / 4 = 25 and 50 / 3 = 16, while the float versions keep
// 16.666.
TEST(ImageSet, FrameGrid) {
  recorded_env env;
  i_image* img = env.mgr.create_image("grid", 100, 50, false);
  ASSERT_NE(img, nullptr);
  img->set_columns(4);
  img->set_rows(3);
  EXPECT_EQ(img->get_frame_width(), 25u);
  EXPECT_EQ(img->get_frame_height(), 16u);
  EXPECT_FLOAT_EQ(img->get_frame_width_f(), 25.0f);
  EXPECT_FLOAT_EQ(img->get_frame_height_f(), 50.0f / 3.0f);
  // A grid of no columns (from a broken description) counts as one.
  img->set_columns(0);
  // Rows of -2 likewise fall back to the whole height, so the frame becomes the full 100 x 50.
  img->set_rows(-2);
  EXPECT_EQ(img->get_frame_width(), 100u);
  EXPECT_EQ(img->get_frame_height(), 50u);
  img->set_name("renamed");
  EXPECT_STREQ(img->get_name(), "renamed");
}

TEST(ImageSet, PixelHitTest) {
  recorded_env env;
  // A 16-pixel texture limit makes the larger picture split into pieces; 6 x 4 fits in one, and 40
  // x 20 is expected in 6, which three across and two down of at most 16 pixels each would give.
  env.graph.max_texture = 16;
  // Both rules mix set and clear pixels on every row, so any piece seam at 16 is crossed by both
  // values.
  auto checker = [](int x, int y) { return (x + y) % 2 == 1; };
  auto sparse = [](int x, int y) { return (x * 3 + y) % 4 != 0; };
  struct hit_case {
    const char* name;
    int w, h;
    bool (*opaque)(int, int);
    size_t pieces;
  } cases[] = {{"single.tga", 6, 4, checker, 1}, {"tiled.tga", 40, 20, sparse, 6}};
  for (const hit_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = put_picture(env.dir, c.name, with_alpha(c.w, c.h, c.opaque));
    s_image* img = static_cast<s_image*>(env.mgr.load(path.c_str(), false));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->image_set.pieces.size(), c.pieces);
    // Every pixel is checked against its rule, so a wrong offset inside any piece stops the test
    // at the first bad coordinate.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) ASSERT_EQ(img->is_pixel_set(x, y), c.opaque(x, y)) << x << "," << y;
    // Points one past the right or bottom edge, and negative ones, must report clear instead of
    // reading outside the bitmap.
    for (auto p : {std::make_pair(c.w, 0), std::make_pair(0, c.h), std::make_pair(-1, 1), std::make_pair(1, -1)})
      EXPECT_FALSE(img->is_pixel_set(p.first, p.second)) << p.first << "," << p.second;
  }

  // A single piece placed right of the image's origin: its pixels start at
  // the texture's corner, so x past the bitmap's width must not wrap into
  // the next row.
  const std::string tex = put_picture(env.dir, "t.tga", with_alpha(10, 10, [](int x, int y) { return x == 5 && y == 1; }));
  const std::string atlas = put_atlas(env.dir, "off.xml", 16, 16, {{tex, {{"off", "10,0,20,10", "0,0,10,10"}}}});
  env.mgr.load(atlas.c_str(), false);
  i_image* off = env.mgr.get("off");
  ASSERT_NE(off, nullptr);
  EXPECT_TRUE(off->is_pixel_set(5, 1));
  // A wrapped read would take x 15 in a 10-wide row as offset 15 = 1 * 10 + 5, which is the opaque
  // pixel (5, 1).
  EXPECT_FALSE(off->is_pixel_set(15, 0));
}

TEST(ImageSet, OnePieceDrawsWithoutClipping) {
  recorded_env env;
  const std::string tex = put_picture(env.dir, "t.tga", pattern(16, 8));
  // The texture is 16 x 8 and the piece takes its right half, so a caller's u maps to 0.5 + u *
  // 0.5 while v stays.
  const std::string atlas = put_atlas(env.dir, "one.xml", 16, 8, {{tex, {{"p", "0,0,8,8", "8,0,16,8"}}}});
  env.mgr.load(atlas.c_str(), false);
  s_image* img = env.get("p");
  ASSERT_NE(img, nullptr);
  env.mgr.upload(img, false);
  // Recorded arguments are doubles, so the texture is read as one; it must be nonzero so the
  // argument checks below can tell it from nothing.
  const double texture = img->image_set.pieces[0].set->texture;
  ASSERT_NE(texture, 0.0);
  // Clearing drops the upload's calls so the draws below are recorded from index 0.
  env.graph.clear();

  // Two quads: two strips, u mapped into the right half of the texture.
  const vertex_xyz_c_uv quads[8] = {vtx(0, 1), vtx(0, 0), vtx(1, 1), vtx(1, 0),
                                    vtx(0.5f, 0.5f), vtx(0.5f, 0), vtx(1, 0.5f), vtx(1, 0)};
  img->image_set.draw(&env.graph, quads, 8);
  // With a single piece nothing is clipped: each group of four vertices goes out as one strip.
  ASSERT_EQ(env.graph.names(), (std::vector<std::string>{"draw_strip", "draw_strip"}));
  for (int q = 0; q < 2; ++q) {
    const test_support::graph_call& call = env.graph.calls[size_t(q)];
    EXPECT_EQ(call.args, (std::vector<double>{texture, 4}));
    for (int i = 0; i < 4; ++i) {
      // For example u 0.5 becomes 0.5 + 0.25 = 0.75 and u 1 stays 1.
      EXPECT_FLOAT_EQ(call.v[size_t(i)].u, 0.5f + quads[q * 4 + i].u * 0.5f);
      EXPECT_FLOAT_EQ(call.v[size_t(i)].v, quads[q * 4 + i].v);
      EXPECT_FLOAT_EQ(call.v[size_t(i)].x, quads[q * 4 + i].x) << "positions pass as given";
    }
  }
  // Draw maps a copy of the vertices, leaving the caller's array unchanged.
  EXPECT_FLOAT_EQ(quads[0].u, 0.0f) << "the caller's vertices stay as they are";

  // Lists go in batches of 300 vertices.
  std::vector<vertex_xyz_c_uv> list(306, vtx(0.25f, 0.75f));
  std::vector<vertex_xyzw_c_s_uv> list_rhw(306, vertex_xyzw_c_s_uv{1, 2, 3, 1, 0, 0, 0.25f, 0.75f});
  env.graph.clear();
  // The 306 vertices go out as 300 and then 6; the rhw list splits the same way, the rhw strip of
  // 4 is one call, and the counts of 0 and -4 record nothing.
  img->image_set.draw_list(&env.graph, list.data(), 306);
  img->image_set.draw_list_rhw(&env.graph, list_rhw.data(), 306);
  img->image_set.draw_rhw(&env.graph, list_rhw.data(), 4);
  img->image_set.draw_list(&env.graph, list.data(), 0);
  img->image_set.draw(&env.graph, quads, -4);
  ASSERT_EQ(env.graph.names(), (std::vector<std::string>{"draw_list", "draw_list", "draw_list_rhw", "draw_list_rhw",
                                                         "draw_strip_rhw"}));
  EXPECT_EQ(env.graph.calls[0].args[1], 300);
  EXPECT_EQ(env.graph.calls[1].args[1], 6);
  // u 0.25 maps to 0.5 + 0.125 = 0.625.
  EXPECT_FLOAT_EQ(env.graph.calls[1].v[5].u, 0.625f);
  EXPECT_EQ(env.graph.calls[3].args[1], 6);
  EXPECT_FLOAT_EQ(env.graph.calls[4].v_rhw[0].u, 0.625f);

  // A mask binds its first piece's texture on the second stage; the second
  // coordinate pair passes as given.
  const vertex_xyz_c_s_uv2 tri[3] = {{0, 0, 1, 0, 0, 0, 0, 0.3f, 0.4f}, {0, 0, 1, 0, 0, 1, 0, 0.5f, 0.6f},
                                     {0, 0, 1, 0, 0, 0, 1, 0.7f, 0.8f}};
  env.graph.clear();
  // The image's own set serves as the mask here, so the mask texture is the same one.
  img->image_set.draw_masked(&env.graph, tri, 3, &img->image_set, 1);
  ASSERT_EQ(env.graph.names(), (std::vector<std::string>{"begin_second_texture", "draw_list_2tex", "end_second_texture"}));
  // The second argument equals the 1 passed last to draw_masked.
  EXPECT_EQ(env.graph.calls[0].args, (std::vector<double>{texture, 1}));
  // Vertex 1 has u0 = 1, which maps to 0.5 + 0.5 = 1, while its second pair keeps u1 = 0.5.
  EXPECT_FLOAT_EQ(env.graph.calls[1].v2[1].u0, 1.0f);
  EXPECT_FLOAT_EQ(env.graph.calls[1].v2[1].u1, 0.5f);
}

// A 32 x 32 picture under a 16-pixel limit gives four pieces; a triangle in whole-image
// coordinates must come back as one clipped fan per piece it touches.
TEST(ImageSet, SeveralPiecesDrawClippedFans) {
  recorded_env env;
  env.graph.max_texture = 16;
  const std::string path = put_picture(env.dir, "quad.tga", pattern(32, 32));
  s_image* img = static_cast<s_image*>(env.mgr.load(path.c_str(), false));
  ASSERT_NE(img, nullptr);
  ASSERT_EQ(img->image_set.pieces.size(), 4u);
  env.mgr.upload(img, false);

  struct fan_case {
    const char* what;
    vertex_xyz_c_uv tri[3];
    size_t fans;
  } cases[] = {
      {"inside the top-left piece", {vtx(0.1f, 0.1f), vtx(0.4f, 0.1f), vtx(0.1f, 0.4f)}, 1},
      {"across the middle of the top row", {vtx(0.25f, 0.1f), vtx(0.75f, 0.1f), vtx(0.25f, 0.4f)}, 2},
      {"outside the image", {vtx(1.5f, 1.5f), vtx(1.7f, 1.5f), vtx(1.5f, 1.7f)}, 0},
  };
  for (const fan_case& c : cases) {
    SCOPED_TRACE(c.what);
    env.graph.clear();
    img->image_set.draw_list(&env.graph, c.tri, 3);
    ASSERT_EQ(env.graph.count("draw_fan"), c.fans);
    for (const test_support::graph_call& call : env.graph.calls) {
      // Each fan lies in its own piece's texture, wholly inside it.
      const s_image_piece* owner = nullptr;
      // The owning piece is found by matching the texture the fan was drawn with.
      for (const s_image_piece& p : img->image_set.pieces)
        if (double(p.set->texture) == call.args[0]) owner = &p;
      ASSERT_NE(owner, nullptr);
      EXPECT_EQ(size_t(call.args[1]), call.v.size());
      for (const vertex_xyz_c_uv& v : call.v) {
        // Clipped coordinates stay within the piece's own texture range of 0 to 1, with a small
        // tolerance for float error.
        EXPECT_GE(v.u, -1e-6f);
        EXPECT_LE(v.u, 1.0f + 1e-6f);
        // Back in image coordinates, the vertex lies in the piece.
        const float image_u = (float(owner->piece->src.left) + v.u * 16.0f) / 32.0f;
        EXPECT_NEAR(image_u * 100.0f, v.x, 1e-3f) << "position interpolated with u";
      }
    }
  }
}

TEST(ImageSet, GreyingAndCopyingChangeTheBitmaps) {
  recorded_env env;
  picture red(2, 1);
  red.set(0, 0, 255, 0, 0);
  red.set(1, 0, 10, 20, 30, 7);
  const std::string src_path = put_picture(env.dir, "red.tga", red);
  s_image* grey = static_cast<s_image*>(env.mgr.load(src_path.c_str(), false));
  ASSERT_NE(grey, nullptr);
  // Two pixels with expected values 76 and 18 are consistent with luminance weights 0.299, 0.587
  // and 0.114 truncated; alpha (255 and 7) is kept.
  grey->image_set.make_grayscale();
  // The edit lands in the loaded bitmap that the sets hold, read back here by path.
  const uint8_t* px = env.sets().find_bitmap(src_path)->data->pixels;
  EXPECT_EQ(std::vector<uint8_t>(px, px + 8), (std::vector<uint8_t>{76, 76, 76, 255, 18, 18, 18, 7}));

  picture small = pattern(2, 2);
  const std::string from_path = put_picture(env.dir, "small.tga", small);
  s_image* from = static_cast<s_image*>(env.mgr.load(from_path.c_str(), false));
  s_image* into = static_cast<s_image*>(env.mgr.create_image("target", 16, 4, false));
  ASSERT_TRUE(from && into);
  // The 2 x 2 copy at (10, 1) fills x 10 to 11 and y 1 to 2 of the 16 x 4 target.
  from->image_set.blit_to(10, 1, &into->image_set);
  // Copied past the target's edge too: only the part inside is written.
  from->image_set.blit_to(15, 3, &into->image_set);
  // An x of 0xFFFFFFFF lies past the target, so this copy writes nothing.
  from->image_set.blit_to(0xFFFFFFFFu, 0, &into->image_set);
  const s_bitmap_data* target = env.sets().find_bitmap("target")->data;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t* p = target->pixels + (size_t(y) * 16 + size_t(x)) * 4;
      const uint8_t* want = nullptr;
      if (x >= 10 && x < 12 && y >= 1 && y < 3) want = small.at(x - 10, y - 1);
      if (x == 15 && y == 3) want = small.at(0, 0);
      // Pixels that no copy reaches keep the zero contents of the newly created image.
      const uint8_t zero[4] = {0, 0, 0, 0};
      EXPECT_EQ(std::memcmp(p, want ? want : zero, 4), 0) << x << "," << y;
    }
}

// The tiled picture drawn 1:1 on the software device gives back its pixels.
TEST(ImageSet, TiledPictureDrawsPixelExact) {
  device_env env(600, 300, 256);
  picture pic = pattern(600, 300);
  const std::string path = put_picture(env.dir, "wide.tga", pic);
  // Also an atlas image lying off the corner of its texture.
  picture tex = pattern(64, 32);
  const std::string tex_path = put_picture(env.dir, "tex.tga", tex);
  // The atlas maps image rectangle 0,0,20,10 onto texture rectangle 30,12,50,22.
  const std::string atlas = put_atlas(env.dir, "a.xml", 64, 32, {{tex_path, {{"inset", "0,0,20,10", "30,12,50,22"}}}});
  i_image* img = env.mgr.load(path.c_str(), false);
  ASSERT_NE(img, nullptr);
  // The wide picture is expected in 6 pieces, so drawing it 1:1 crosses piece seams, and every
  // pixel must still match.
  ASSERT_EQ(static_cast<s_image*>(img)->image_set.pieces.size(), 6u);
  env.begin_frame();
  const float origin[3] = {0, 0, 1};
  env.graph.draw_image(img, origin);
  const platform::soft_device& device = env.graph.device();
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 600; ++x) ASSERT_EQ(device.pixel(x, y), argb(pic, x, y)) << x << "," << y;

  env.mgr.load(atlas.c_str(), false);
  i_image* inset = env.mgr.get("inset");
  ASSERT_NE(inset, nullptr);
  env.begin_frame();
  const float at[3] = {100, 50, 1};
  env.graph.draw_image(inset, at);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(device.pixel(100 + x, 50 + y), argb(tex, 30 + x, 12 + y)) << x << "," << y;
  // The columns just left and right of the 20-wide inset keep the device's opaque black.
  EXPECT_EQ(device.pixel(99, 50), 0xFF000000u);
  EXPECT_EQ(device.pixel(120, 50), 0xFF000000u);
}
