/*
 * Tests the image sprite. It loads a named image by reference and splits it into a cols x rows
 * grid. It picks a frame from fractional column and row values, drawing one snapped frame when
 * standing. When moved or animating, it draws unsnapped and cross-fades toward the next row. The
 * fixture adds a 64 x 32 image, and draw() sets the frame position and returns a summary of the
 * renderer calls. Further tests cover grids on shared images, image reference order, pixel hit
 * tests, opaque point sampling, centring, serialisation and the paths a saved image name may take.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/e_random.h"
#include "gui/o_sprite.h"
#include "widget_env.h"

using e_gui::s_sprite;
using widget_test::draw_summary;
using widget_test::image_app;
using widget_test::pixel_image;
using widget_test::widget_env;

namespace {

struct SpriteObject : ::testing::Test {
  SpriteObject() : sprite(&env) {
    env.app = &app;
    img = app.add_image("data\\img\\grid.tga", 64, 32);
  }
  // A 4 x 2 grid on the 64 x 32 image, corners of a 16 x 16 frame at (10, 20).
  void load_grid() {
    // 64 / 4 and 32 / 2 give 16 x 16 frames, and the rect puts one at (10, 20) to (26, 36).
    sprite.apply_params({{"img", "data\\img\\grid.tga"}, {"cols", "4"}, {"rows", "2"}, {"rect", "10,36,10,20,26,36,26,20"}});
  }
  std::vector<std::string> draw(float col, float row) {
    env.graph.clear();
    sprite.m_frame.col = col;
    sprite.m_frame.row = row;
    sprite.draw();
    return draw_summary(env.graph);
  }

  image_app app;
  widget_env env;
  s_sprite sprite;
  pixel_image* img = nullptr;
};

TEST(SpriteFrames, ColumnsRowsAndNextRowOfTheGrid) {
  struct row {
    float value;
    int32_t count, frame, next;
  };
  // fmodf keeps the sign: 0 gives frame 0; the next row is one past the row
  // whenever the value is fractional.
  const row rows[] = {{1, 4, 1, 1}, {4, 4, 4, 4}, {5, 4, 1, 1}, {6, 4, 2, 2}, {0, 4, 0, 0},
                      {2.5f, 4, 2, 3}, {4.5f, 4, 4, 5}, {2, 2, 2, 2}, {3, 2, 1, 1}, {1.25f, 1, 1, 2},
                      // Values of a corrupt record.
                      {std::nanf(""), 4, 1, 1}, {INFINITY, 4, 1, 1}, {1e30f, 4, 1, 1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.value);
    // Exact multiples of the count map to the count (4 of 4 is 4, 2 of 2 is 2), and other values
    // wrap (5 of 4 is 1, 6 of 4 is 2, 3 of 2 is 1). NaN, infinity and 1e30 all give 1.
    EXPECT_EQ(s_sprite::frame_column(r.value, r.count), r.frame);
    EXPECT_EQ(s_sprite::frame_row(r.value, r.count), r.frame);
    EXPECT_EQ(s_sprite::frame_next_row(r.value, r.count), r.next);
  }
}

TEST_F(SpriteObject, StandingSpriteDrawsOneSnappedFrameOfItsGrid) {
  load_grid();
  EXPECT_EQ(img->columns, 4);
  EXPECT_EQ(img->rows, 2);
  // Column 6 on a 4-column grid wraps to 2.
  EXPECT_EQ(draw(6, 2), (std::vector<std::string>{"blend_alpha", "color ffffffff", "frame 2,2"}));
  EXPECT_EQ(draw(0, 1), (std::vector<std::string>{"blend_alpha", "color ffffffff", "frame 0,1"}));
  // A fractional row of a standing sprite never cross-fades.
  EXPECT_EQ(draw(1, 1.5f), (std::vector<std::string>{"blend_alpha", "color ffffffff", "frame 1,1"}));
  const auto* call = env.graph.last("draw_image_frame");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->image, img);
  // The first 8 arguments are the frame's corners, straight from the rect.
  EXPECT_EQ(std::vector<double>(call->args.begin(), call->args.begin() + 8),
            (std::vector<double>{10, 36, 10, 20, 26, 36, 26, 20}));
}

TEST_F(SpriteObject, BlendModeSelectsTheRendererState) {
  load_grid();
  const std::pair<const char*, const char*> modes[] = {
      {"0", "blend_alpha"}, {"1", "blend_add"}, {"2", "blend_multiply"}, {"3", "blend_modulate2x"}, {"7", "color ffffffff"}};
  for (const auto& m : modes) {
    sprite.set_param("mode", m.first);
    EXPECT_EQ(draw(1, 1).front(), m.second) << m.first;
  }
}

TEST_F(SpriteObject, MovingSpriteCrossFadesFromOneRowToTheNext) {
  img->rows = 4;
  sprite.apply_params({{"img", "data\\img\\grid.tga"}, {"rows", "4"}, {"color", "200,255,255,255"}});
  struct row {
    float value;
    std::vector<std::string> calls;
  };
  // Alpha 200: 127 x 200 / 255 = 99 (0x63); 255 x 200 / 255 = 200 (0xc8).
  const row rows[] = {
      {2.0f, {"blend_alpha", "color c8ffffff", "unsnapped 1,2"}},
      {2.125f, {"blend_alpha", "color c8ffffff", "unsnapped 1,2"}},
      {2.4375f, {"blend_alpha", "color c8ffffff", "color 63ffffff", "unsnapped 1,3", "color c8ffffff", "unsnapped 1,2"}},
      {2.625f,
       {"blend_alpha", "color c8ffffff", "color c8ffffff", "unsnapped 1,3", "color c8ffffff", "color c8ffffff",
        "unsnapped 1,2"}},
      {2.8125f, {"blend_alpha", "color c8ffffff", "unsnapped 1,3", "color 63ffffff", "unsnapped 1,2"}},
      // No fade from the last row back to the first.
      {4.5f, {"blend_alpha", "color c8ffffff", "unsnapped 1,4"}},
  };
  // Each row case runs twice, once moved and once animating. Fraction 0.125 draws only the row
  // itself. At 0.4375 the next row goes under it at alpha 99. At 0.625 both rows are drawn at full
  // alpha. At 0.8125 the current row drops to 99. Row 4.5 is the last of 4, so nothing is faded
  // in.
  for (int how = 0; how < 2; ++how) {
    // Either "moved" or a playing animation draws unsnapped.
    if (how == 0) sprite.set_param("moved", "1");
    sprite.i_state = how == 0 ? e_engine::anim_stopped : e_engine::anim_playing;
    if (how == 1) sprite.set_param("moved", "0");
    for (const row& r : rows) {
      SCOPED_TRACE(testing::Message() << "row " << r.value << " how " << how);
      EXPECT_EQ(draw(1, r.value), r.calls);
    }
  }
  // Without the frame blend only the row itself is drawn.
  sprite.b_frame_blend = 0;
  // Turning the frame blend off leaves only the row itself, even at a fraction that would fade.
  EXPECT_EQ(draw(1, 2.4375f), (std::vector<std::string>{"blend_alpha", "color c8ffffff", "unsnapped 1,2"}));
}

TEST_F(SpriteObject, GridOfZeroColumnsOrRowsCountsAsOne) {
  // Zero, negative or non-numeric counts all become 1.
  const std::pair<const char*, int32_t> values[] = {{"0", 1}, {"-3", 1}, {"x", 1}, {"3", 3}};
  for (const auto& v : values) {
    sprite.set_param("cols", v.first);
    sprite.set_param("rows", v.first);
    EXPECT_EQ(sprite.i_cols, v.second) << v.first;
    EXPECT_EQ(sprite.i_rows, v.second) << v.first;
  }
}

TEST_F(SpriteObject, EachSpriteDrawsWithItsOwnGridOfASharedImage) {
  // The strip of four looks is shared with an object of another file that
  // names no grid: laid out after this one, it leaves the image one column wide.
  load_grid();
  s_sprite other(&env);
  other.apply_params({{"img", "data\\img\\grid.tga"}, {"rect", "0,32,0,0,64,32,64,0"}});
  ASSERT_EQ(img->columns, 1);
  // The other sprite left the shared image one column wide. Drawing this one sets the image's grid
  // back to its own 4 x 2 first, so column 6 still wraps to 2.
  EXPECT_EQ(draw(6, 2), (std::vector<std::string>{"blend_alpha", "color ffffffff", "frame 2,2"}));
  EXPECT_EQ(img->columns, 4);
  EXPECT_EQ(img->rows, 2);
  env.graph.clear();
  other.draw();
  EXPECT_EQ(img->columns, 1);
  // A sprite that was handed the image without naming it keeps off its grid.
  s_sprite handed(&env);
  handed.p_img = img;
  handed.draw();
  // A sprite given the pointer directly, with no image name, leaves the shared grid as it is.
  EXPECT_EQ(img->columns, 1);
  handed.p_img = nullptr;
  other.release();
}

TEST_F(SpriteObject, NewImageLoadsBeforeTheOldGoesBack) {
  app.add_image("other", 8, 8);
  sprite.set_param("img", "data\\img\\grid.tga");
  sprite.set_param("img", "data\\img\\grid.tga");
  EXPECT_EQ(img->refs, 1);
  sprite.set_param("img", "other");
  sprite.set_param("img", "missing");
  EXPECT_EQ(sprite.p_img, nullptr);
  EXPECT_EQ(img->refs, 0);
  // Naming the same image again loads it once more and then releases the old reference, so refs
  // stay at 1. The new image always loads before the old is released, even when the new one is
  // missing.
  EXPECT_EQ(app.log, (std::vector<std::string>{"load:data\\img\\grid.tga", "load:data\\img\\grid.tga",
                                                "release:data\\img\\grid.tga", "load:other", "release:data\\img\\grid.tga",
                                                "load:missing", "release:other"}));
  sprite.release();
  // With no image held, release logs nothing more.
  EXPECT_EQ(app.log.size(), 7u);
}

TEST_F(SpriteObject, ReleaseGivesTheImageBackOnce) {
  load_grid();
  float x, y;
  img->opaque.insert({0, 0});
  ASSERT_TRUE(sprite.get_random_opaque_point(&x, &y));
  sprite.release();
  // A second release does not give the image back twice: refs stay at 0, and the sampled points
  // are cleared.
  sprite.release();
  EXPECT_EQ(img->refs, 0);
  EXPECT_EQ(sprite.p_img, nullptr);
  EXPECT_TRUE(sprite.m_points.empty());
}

TEST_F(SpriteObject, PixelHitTestCountsFromTheTopLeftCorner) {
  EXPECT_FALSE(sprite.hit_test_pixel(0, 0));  // no image
  load_grid();
  img->opaque = {{5, 7}, {40, 30}};
  // The point minus the corner (10, 20), truncated, gives pixel (5, 7), which is opaque. (16, 27)
  // gives (6, 7), which is not.
  EXPECT_TRUE(sprite.hit_test_pixel(15.9f, 27.2f));
  EXPECT_FALSE(sprite.hit_test_pixel(16, 27));
  // The image's own pixel, whatever frame is shown.
  EXPECT_TRUE(sprite.hit_test_pixel(50, 50));
  // (9, 19) lies left of and above the corner. NaN and 1e20 are refused too.
  EXPECT_FALSE(sprite.hit_test_pixel(9, 19));
  EXPECT_FALSE(sprite.hit_test_pixel(std::nanf(""), 27));
  EXPECT_FALSE(sprite.hit_test_pixel(15, 1e20f));
}

TEST_F(SpriteObject, OpaquePointsOfASmallImageHoldTheFirstOpaquePixel) {
  pixel_image* small = app.add_image("small", 10, 10);
  sprite.apply_params({{"img", "small"}, {"rect", "100,210,100,200,110,210,110,200"}});
  float x = 0, y = 0;
  // An image with no opaque pixel yields no point.
  EXPECT_FALSE(sprite.get_random_opaque_point(&x, &y));
  for (int seed = 0; seed < 8; ++seed) {
    // Transparent pixels are skipped 6 to 25 at a time: an opaque run of 25
    // from index 30 is always met, at its first pixel the skip lands on.
    small->opaque.clear();
    // Pixels 30 to 54 in row-major order, stored as (x = i % 10, y = i / 10).
    for (int i = 30; i < 55; ++i) small->opaque.insert({i % 10, i / 10});
    sprite.m_points.clear();
    // Moves the random sequence on, so each seed tries different skip lengths.
    for (int i = 0; i < seed; ++i) rnd_next();
    ASSERT_TRUE(sprite.get_random_opaque_point(&x, &y));
    ASSERT_EQ(sprite.m_points.size(), 1u);
    const uint32_t p = sprite.m_points[0];
    EXPECT_TRUE(small->opaque.count({int32_t(p >> 16), int32_t(p & 0xFFFF)}));
    // A point packs x << 16 | y, and the returned position adds the rect's corner (100, 200).
    EXPECT_EQ(x, float(p >> 16) + 100);
    EXPECT_EQ(y, float(p & 0xFFFF) + 200);
  }
}

TEST_F(SpriteObject, OpaquePointsOfALargeFrameSpreadOverIt) {
  pixel_image* big = app.add_image("big", 100, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) big->opaque.insert({x, y});
  sprite.set_param("img", "big");
  sprite.build_opaque_points();
  // Every 50th pixel of the 10000: 200 points, the last at index 9950.
  ASSERT_EQ(sprite.m_points.size(), 200u);
  // Index 9950 in a 100-wide image is x 50, y 99.
  EXPECT_EQ(sprite.m_points.back(), uint32_t(50 << 16 | 99));
}

TEST_F(SpriteObject, CentrePlacesOneFrame) {
  const e_engine::s_point centre{100, 50};
  sprite.set_center(&centre);
  EXPECT_EQ(sprite.m_center.x, 100);
  // Without an image only the centre is stored, and the rect stays zero.
  EXPECT_EQ(sprite.m_rect[0], 0);  // no image: only the centre is stored
  load_grid();
  sprite.set_center(&centre);
  // A 16 x 16 frame centred on (100, 50) spans 92 to 108 in x and 42 to 58 in y.
  const float expected[8] = {92, 58, 92, 42, 108, 58, 108, 42};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(sprite.m_rect[i], expected[i]) << i;
    EXPECT_EQ(sprite.m_frame.corners[i], expected[i]) << i;
  }
}

TEST_F(SpriteObject, SerialisedSpriteComesBackWithItsImage) {
  load_grid();
  sprite.apply_params({{"mode", "3"}, {"moved", "1"}});
  sprite.b_frame_blend = 0;
  const std::vector<uint8_t> bytes = widget_test::write_bytes(sprite);
  ASSERT_FALSE(bytes.empty());

  s_sprite copy(&env);
  ASSERT_TRUE(widget_test::read_bytes(copy, bytes));
  // Reading reloads the image by its saved name, so it now has two references.
  EXPECT_EQ(copy.p_img, img);
  EXPECT_EQ(img->refs, 2);
  EXPECT_EQ(copy.i_cols, 4);
  EXPECT_EQ(copy.i_rows, 2);
  EXPECT_EQ(copy.i_mode, 3);
  EXPECT_EQ(copy.b_moved, 1);
  EXPECT_EQ(copy.b_frame_blend, 0);
  EXPECT_EQ(widget_test::write_bytes(copy), bytes);
  copy.release();
  sprite.release();
}

TEST_F(SpriteObject, SpriteWithoutImageWritesFifteenBytesAfterTheObject) {
  e_gui::s_obj base(&env);
  // Even with no image, the sprite adds 15 bytes to the base object's record.
  EXPECT_EQ(widget_test::write_bytes(sprite).size(), widget_test::write_bytes(base).size() + 15);
}

// The sprite's block of a saved record with the given image name and grid.
std::vector<uint8_t> sprite_record(widget_env& env, const std::string& name, int32_t cols, int32_t rows) {
  e_gui::s_obj base(&env);
  std::vector<uint8_t> bytes = widget_test::write_bytes(base);
  // After the base object come: a byte 1, the name's length as 4 little-endian bytes, the name, a
  // zero byte, cols, rows and a zero as 4-byte little-endian ints, and then the bytes 0 and 1.
  bytes.push_back(1);
  const uint32_t n = uint32_t(name.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(n >> (8 * i)));
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.push_back(0);
  for (int32_t v : {cols, rows, 0})
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  bytes.push_back(0);
  bytes.push_back(1);
  return bytes;
}

TEST_F(SpriteObject, SavedImageNamesLoadOnlyInsideTheDataFolder) {
  app.add_image("data\\img\\..name.tga", 4, 4);
  const std::pair<const char*, bool> names[] = {
      {"data\\img\\grid.tga", true}, {"data\\img\\..name.tga", true},  {"/etc/passwd", false},
      {"\\share\\x.tga", false},      {"C:\\x.tga", false},             {"..\\x.tga", false},
      {"data/../../x.tga", false},    {"data\\img\\..", false},         {"", false}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.first);
    app.log.clear();
    s_sprite copy(&env);
    ASSERT_TRUE(widget_test::read_bytes(copy, sprite_record(env, n.first, 0, 2)));
    EXPECT_EQ(!app.log.empty(), n.second);
    EXPECT_EQ(copy.p_img != nullptr, n.second);
    // The rest of the record still reads; a grid of 0 counts as 1.
    EXPECT_EQ(copy.i_cols, 1);
    EXPECT_EQ(copy.i_rows, 2);
    copy.release();
  }
}

}  // namespace
