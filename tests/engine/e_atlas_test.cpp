/*
 * Tests the atlas loader and its helpers. It reads a nested XML of variants (atlas_set with w and
 * h), textures (atlas with bmp) and pieces (tex with img and atl rectangles and a name). It checks
 * the limits placed on declared counts, the parsing of rectangle text, and the choice of a variant
 * for a maximum texture size. It also splits a large image into tiles. Each XML text is written to
 * a temporary file and read back through load_atlas_set.
 */
#include "engine/e_atlas.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_support.h"

using namespace e_engine;

namespace {

// Every call writes the same file name, so each load replaces the previous text.
bool load_text(s_atlas& atlas, const std::string& xml) {
  std::string path = test_support::temp_dir() + "atlas.xml";
  test_support::write_file(path, xml);
  return load_atlas_set(atlas, path.c_str());
}

// Arguments are the image rectangle (left, top, right, bottom) followed by the atlas rectangle in
// the same order.
void expect_rect(const s_atlas_piece& p, int32_t il, int32_t it, int32_t ir, int32_t ib, int32_t al, int32_t at,
                 int32_t ar, int32_t ab) {
  EXPECT_EQ(p.img_left, il);
  EXPECT_EQ(p.img_top, it);
  EXPECT_EQ(p.img_right, ir);
  EXPECT_EQ(p.img_bottom, ib);
  EXPECT_EQ(p.atl_left, al);
  EXPECT_EQ(p.atl_top, at);
  EXPECT_EQ(p.atl_right, ar);
  EXPECT_EQ(p.atl_bottom, ab);
}

}  // namespace

TEST(Atlas, ReadsVariantsTexturesAndPieces) {
  s_atlas atlas;
  ASSERT_TRUE(load_text(atlas,
                        "<a cnt=\"2\">"
                        " <atlas_set w=\"1024\" h=\"512\" cnt=\"1\">"
                        "  <atlas bmp=\"data\\t0.tga\" cnt=\"2\">"
                        "   <tex img=\"0,0,10,20\" atl=\"5,6,15,26\" name=\"one\"/>"
                        "   <tex img=\" 1.9 , -2.7 ,x3,4\" atl=\"0,0,4,4\" name=\"two\"/>"
                        "  </atlas>"
                        " </atlas_set>"
                        " <atlas_set w=\"2048\" h=\"2048\" cnt=\"1\"><atlas bmp=\"b\" cnt=\"1\"><tex name=\"z\"/></atlas>"
                        " </atlas_set>"
                        "</a>"));
  // The atlas keeps the path it was loaded from.
  EXPECT_NE(atlas.name.find("atlas.xml"), std::string::npos);
  ASSERT_EQ(atlas.get_count(), 2u);
  EXPECT_EQ(atlas[0].w, 1024u);
  EXPECT_EQ(atlas[0].h, 512u);
  ASSERT_EQ(atlas[0].get_count(), 1u);
  EXPECT_EQ(atlas[0][0].bitmap, "data\\t0.tga");
  ASSERT_EQ(atlas[0][0].get_count(), 2u);
  EXPECT_EQ(atlas[0][0][0].name, "one");
  expect_rect(atlas[0][0][0], 0, 0, 10, 20, 5, 6, 15, 26);
  // atof of the gathered characters, truncated toward zero.
  expect_rect(atlas[0][0][1], 1, -2, 3, 4, 0, 0, 4, 4);
  // A piece without rectangles has every coordinate 0.
  expect_rect(atlas[1][0][0], 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST(Atlas, CountsAreBoundedByTheChildrenPresent) {
  // Expected counts are checked only as deep as the level above is non-empty.
  struct count_case {
    const char* xml;
    bool result;
    uint32_t variants;  // of the atlas
    uint32_t textures;  // of variant 0, when there is one
    uint32_t pieces;    // of texture 0, when there is one
  } cases[] = {
      // A count far larger than the file allocates nothing beyond the children.
      {"<a cnt=\"2000000000\"><atlas_set w=\"1\" h=\"1\" cnt=\"99999999\">"
       "<atlas cnt=\"-5\"><tex/></atlas><atlas cnt=\"7\"><tex/></atlas></atlas_set></a>",
       true, 1, 2, 0},
      // Extra children are ignored; another tag still takes an index.
      {"<a cnt=\"1\"><atlas_set w=\"1\" h=\"1\" cnt=\"1\"><atlas cnt=\"2\"><b/><tex name=\"x\"/><tex/></atlas>"
       "<atlas cnt=\"1\"><tex/></atlas></atlas_set><atlas_set/></a>",
       true, 1, 1, 2},
      {"<a cnt=\"0\"><atlas_set/></a>", false, 0, 0, 0},
      {"<a><atlas_set/></a>", false, 0, 0, 0},
      {"<a cnt=\"-1\"><atlas_set/></a>", false, 0, 0, 0},
      {"<b cnt=\"1\"><atlas_set/></b>", false, 0, 0, 0},
      // A variant without its count stays empty, the file still loads.
      {"<a cnt=\"1\"><atlas_set w=\"4\" h=\"4\"><atlas cnt=\"1\"><tex/></atlas></atlas_set></a>", true, 1, 0, 0},
      {"<a cnt=\"3\"></a>", true, 0, 0, 0},
  };
  for (const count_case& c : cases) {
    SCOPED_TRACE(c.xml);
    s_atlas atlas;
    // In the first case the root's count of 2000000000 still yields one variant, and a texture
    // count of -5 gives no pieces. Loading fails when the root count is zero, missing or negative,
    // or when the root tag is not a. A positive count with no children still loads, with no
    // variants.
    EXPECT_EQ(load_text(atlas, c.xml), c.result);
    ASSERT_EQ(atlas.get_count(), c.variants);
    // Deeper levels of an empty atlas are not indexed.
    if (!c.variants) continue;
    ASSERT_EQ(atlas[0].get_count(), c.textures);
    if (!c.textures) continue;
    EXPECT_EQ(atlas[0][0].get_count(), c.pieces);
  }
  s_atlas missing;
  // A missing file fails and leaves the atlas empty.
  EXPECT_FALSE(load_atlas_set(missing, (test_support::temp_dir() + "none.xml").c_str()));
  EXPECT_EQ(missing.get_count(), 0u);
}

TEST(Atlas, RectangleText) {
  struct rect_case {
    const char* text;
    // Expected values for left, top, right, bottom.
    int32_t r[4];
  } cases[] = {
      {"1,2,3,4", {1, 2, 3, 4}},
      {"1,2", {1, 0, 0, 0}},  // a number counts when a comma ends it
      {"1,2,3", {1, 2, 0, 0}},
      {"", {0, 0, 0, 0}},
      // A fourth comma stores nothing, and bottom is left 0.
      {"1,2,3,4,5", {1, 2, 3, 0}},
      {"-0.9,7.99,1e3,9", {0, 7, 13, 9}},
      {"99999999999999,-99999999999999,0,0", {INT32_MAX, INT32_MIN, 0, 0}},
  };
  for (const rect_case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting every slot at -7 shows that slots with no stored number are set to 0, not left
    // alone.
    int32_t r[4] = {-7, -7, -7, -7};
    // "1e3" gives 13, not 1000: the e is not among the gathered characters. Values beyond int32
    // clamp to INT32_MAX or INT32_MIN.
    parse_atlas_rect(c.text, r);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], c.r[i]) << i;
  }
}

TEST(Atlas, ChoosesTheLastVariantThatFits) {
  s_atlas atlas;
  ASSERT_TRUE(load_text(atlas,
                        "<a cnt=\"2\"><atlas_set w=\"1024\" h=\"1024\" cnt=\"1\"><atlas bmp=\"s\" cnt=\"1\"><tex/></atlas>"
                        "</atlas_set><atlas_set w=\"2048\" h=\"2048\" cnt=\"1\"><atlas bmp=\"l\" cnt=\"1\"><tex/></atlas>"
                        "</atlas_set></a>"));
  struct choice {
    uint32_t max;
    const char* bitmap;  // null: none fits
  } cases[] = {{4096, "l"}, {2048, "l"}, {1024, "s"}, {2047, "s"}, {512, nullptr}};
  for (const choice& c : cases) {
    SCOPED_TRACE(c.max);
    // out starts non-null so that the 512 case shows it is set to null when nothing fits.
    s_atlas_set* out = &atlas[0];
    choose_atlas_size(atlas, out, c.max, c.max);
    if (!c.bitmap) {
      EXPECT_EQ(out, nullptr);
    } else {
      ASSERT_NE(out, nullptr);
      EXPECT_EQ((*out)[0].bitmap, c.bitmap);
    }
  }
}

TEST(Atlas, TilesCoverTheImage) {
  struct tile_case {
    uint32_t w, h, opt_w, opt_h;
    uint32_t columns, rows, tile_w, tile_h;
  } cases[] = {
      {300, 200, 512, 256, 1, 1, 512, 256},  // one texture of the optimal size
      {5000, 300, 2048, 512, 3, 1, 2048, 300},
      {600, 300, 256, 256, 3, 2, 256, 256},
      {512, 512, 512, 512, 1, 1, 512, 512},
  };
  for (const tile_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    s_atlas atlas;
    split_into_tiles(atlas, c.w, c.h, "img.tga", c.opt_w, c.opt_h);
    ASSERT_EQ(atlas.get_count(), 1u);
    const s_atlas_set& v = atlas[0];
    EXPECT_EQ(v.w, c.tile_w);
    EXPECT_EQ(v.h, c.tile_h);
    ASSERT_EQ(v.get_count(), c.columns * c.rows);
    const bool single = c.columns * c.rows == 1;
    uint64_t area = 0;
    for (uint32_t row = 0; row < c.rows; ++row) {
      for (uint32_t col = 0; col < c.columns; ++col) {
        const s_atlas_texture& t = v[row * c.columns + col];
        // With more than one tile, each bitmap name gets "xx" appended; a single tile keeps the
        // image's own name.
        EXPECT_EQ(t.bitmap, single ? "img.tga" : "img.tgaxx");
        ASSERT_EQ(t.get_count(), 1u);
        const s_atlas_piece& p = t[0];
        EXPECT_EQ(p.name, "img.tga");
        const int32_t l = int32_t(col * c.tile_w), top = int32_t(row * c.tile_h);
        // The last column or row ends at the image's edge, e.g. column 2 of the 5000-wide case
        // spans 4096 to 5000.
        const int32_t r = col + 1 == c.columns ? int32_t(c.w) : l + int32_t(c.tile_w);
        const int32_t b = row + 1 == c.rows ? int32_t(c.h) : top + int32_t(c.tile_h);
        if (single)
          expect_rect(p, 0, 0, int32_t(c.w), int32_t(c.h), 0, 0, int32_t(c.w), int32_t(c.h));
        else
          expect_rect(p, l, top, r, b, 0, 0, int32_t(c.tile_w), int32_t(c.tile_h));
        area += uint64_t(p.img_right - p.img_left) * uint64_t(p.img_bottom - p.img_top);
      }
    }
    // The pieces' image areas must add up to the image's area.
    EXPECT_EQ(area, uint64_t(c.w) * c.h);
  }
  // No texture at all: nothing can hold the image.
  s_atlas none;
  // An optimal size of 0x0 yields no variant at all.
  split_into_tiles(none, 10, 10, "x", 0, 0);
  EXPECT_EQ(none.get_count(), 0u);
}
