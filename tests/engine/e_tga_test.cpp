/*
 * Checks the TGA reader, through image_test::decoded, against pictures written by write_tga and
 * against hand-written byte files. A seven-by-four sample picture is written with each image type,
 * depth, colour-map depth and origin. expected() predicts what the reader should return once each
 * format's losses are applied. Separate cases cover exact pixels, run packets that cross rows, map
 * indices out of range, the extension area's aspect and gamma, broken headers and truncated files.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/image_fixtures.h"
#include "engine/e_tga.h"
#include "image_test_util.h"

using namespace e_engine;
using image_test::decoded;
using test_support::picture;
using test_support::tga_options;
using test_support::write_tga;

namespace {

// 7 x 4 with runs of three equal pixels that cross row ends, five colours
// whose channels are multiples of 8 (exact in 16-bit files).
picture sample_picture() {
  static const uint8_t colours[5][4] = {
      {248, 0, 8, 255}, {16, 240, 32, 128}, {40, 48, 232, 0}, {128, 128, 128, 64}, {0, 0, 0, 255}};
  picture p(7, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) {
      // The colour index is (y * 7 + x) / 3 mod 5. Because 7 is not a multiple of 3, runs cross
      // row ends: pixel 6 of row 0 and pixels 0 and 1 of row 1 all take colour 2.
      const uint8_t* c = colours[((y * 7 + x) / 3) % 5];
      p.set(x, y, c[0], c[1], c[2], c[3]);
    }
  return p;
}

// What the reader must give for the picture written with these options.
picture expected(const picture& in, const tga_options& o) {
  picture out = in;
  for (size_t i = 0; i < out.rgba.size(); i += 4) {
    uint8_t* p = &out.rgba[i];
    bool mapped = o.type == 1 || o.type == 9;
    // Colour-mapped types 1 and 9 lose precision to the size of the map entries, and the other
    // types lose it to the pixel depth.
    unsigned bits = mapped ? o.map_bits : o.bits;
    // Grey types keep only the red channel, which is copied into green and blue.
    if (o.type == 3 || o.type == 11) p[1] = p[2] = p[0];
    // A 15- or 16-bit value keeps five bits per channel, so the low three bits are lost and 255
    // would read back as 248. The sample's multiples of 8 come through unchanged.
    if (bits == 15 || bits == 16)
      for (int c = 0; c < 3; ++c) p[c] &= 0xF8;
    // Only 32-bit true-colour pixels carry alpha; a mapped picture reads as opaque even with a
    // 32-bit map.
    if (mapped || o.bits != 32) p[3] = 255;
  }
  return out;
}

// Written with default options; the header cases below patch bytes of this file.
std::string valid_24() { return write_tga(sample_picture(), tga_options{}); }

}  // namespace

TEST(TgaCodec, DecodesEveryTypeDepthAndOrigin) {
  struct kind {
    uint8_t type, bits, map_bits;
    int32_t format;
  };
  const kind kinds[] = {
      {1, 8, 24, bitmap_mapped8}, {1, 8, 32, bitmap_mapped8}, {1, 8, 16, bitmap_mapped8}, {1, 8, 15, bitmap_mapped8},
      {9, 8, 24, bitmap_mapped8}, {9, 8, 16, bitmap_mapped8}, {3, 8, 0, bitmap_grey8},    {11, 8, 0, bitmap_grey8},
      {2, 16, 0, bitmap_rgb16},   {10, 16, 0, bitmap_rgb16},  {2, 24, 0, bitmap_rgba},    {10, 24, 0, bitmap_rgba},
      {2, 32, 0, bitmap_rgba},    {10, 32, 0, bitmap_rgba},
  };
  const picture pic = sample_picture();
  for (const kind& k : kinds)
    for (int origin = 0; origin < 4; ++origin) {
      tga_options o;
      o.type = k.type;
      o.bits = k.bits;
      o.map_bits = k.map_bits;
      // Bit 0 of origin flips the row order and bit 1 flips the column order; origin 3 also adds
      // an ID field that the reader must skip.
      o.top_down = origin & 1;
      o.right_to_left = origin & 2;
      o.id = origin == 3 ? "an id field" : "";
      SCOPED_TRACE(testing::Message() << "type " << int(k.type) << " bits " << int(k.bits) << " map "
                                      << int(k.map_bits) << " origin " << origin);
      decoded d(image_kind::tga, write_tga(pic, o));
      ASSERT_NE(d.data, nullptr);
      EXPECT_EQ(d.info.format, k.format);
      EXPECT_EQ(d.data->info.format, k.format);
      EXPECT_EQ(d.info.width, 7);
      EXPECT_EQ(d.info.height, 4);
      // Only a pixel depth of 32 sets bitmap_has_alpha, even when a 32-bit colour map holds alpha.
      EXPECT_EQ(d.info.flags, k.bits == 32 ? bitmap_has_alpha : 0u);
      EXPECT_EQ(d.info.pixel_aspect, 1.0f);
      EXPECT_EQ(d.pixels(), expected(pic, o).rgba);
    }
}

TEST(TgaCodec, ExactPixelsFromHandWrittenBytes) {
  // 16-bit 0x7FFF and a true-colour file whose colour map is skipped.
  std::string header16("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x10\0", 18);
  // 0x7FFF has each five-bit channel at 31, which widens to 31 << 3 = 248. The 26 zero bytes fill
  // the footer space the reader needs, as the refusal of "1x1 without footer" shows.
  std::string file16 = header16 + "\xFF\x7F" + std::string(26, '\0');
  decoded d16(image_kind::tga, file16);
  ASSERT_NE(d16.data, nullptr);
  EXPECT_EQ(d16.pixels(), (std::vector<uint8_t>{248, 248, 248, 255}));

  std::string mapped_skip("\0\1\2\0\0\2\0\x18\0\0\0\0\1\0\1\0\x18\x20", 18);
  // The six 0x55 bytes sit where the skipped colour map goes. The pixel is stored blue, green,
  // red, so 01 02 03 reads back as 3, 2, 1.
  std::string file24 = mapped_skip + std::string(6, '\x55') + "\x01\x02\x03" + std::string(26, '\0');
  decoded d24(image_kind::tga, file24);
  ASSERT_NE(d24.data, nullptr);
  EXPECT_EQ(d24.pixels(), (std::vector<uint8_t>{3, 2, 1, 255}));

  // Width 130, height 2, run-length 24-bit, bottom-left origin: a raw packet
  // of 120, then a run of 128 that starts 10 pixels before the row end, then
  // a raw packet of 12.
  std::string rle("\0\0\x0A\0\0\0\0\0\0\0\0\0\x82\0\2\0\x18\0", 18);
  // A packet's count byte holds the pixel count minus one: 119 for the raw packet of 120.
  rle += char(119);
  for (int i = 0; i < 120; ++i) rle += "\x0A\x0B\x0C";
  // 0xFF sets the run bit with a count of 127, so one pixel repeats 128 times; in total 120 + 128
  // + 12 = 260 = 130 * 2.
  rle += "\xFF\x1A\x1B\x1C";
  rle += char(11);
  for (int i = 0; i < 12; ++i) rle += "\x2A\x2B\x2C";
  rle += std::string(26, '\0');
  decoded d(image_kind::tga, rle);
  ASSERT_NE(d.data, nullptr);
  auto px = [&](int x, int y) {
    const uint8_t* p = d.data->pixels + (size_t(y) * 130 + size_t(x)) * 4;
    return std::vector<uint8_t>(p, p + 4);
  };
  const std::vector<uint8_t> a{0x0C, 0x0B, 0x0A, 255}, b{0x1C, 0x1B, 0x1A, 255}, c{0x2C, 0x2B, 0x2A, 255};
  for (int x = 0; x < 130; ++x) {
    // The file's first row is the bottom one, so y 1 holds the 120 raw pixels plus the run's first
    // 10. The run's other 118 pixels open y 0, followed by the 12 of the last packet.
    EXPECT_EQ(px(x, 1), x < 120 ? a : b) << x;
    EXPECT_EQ(px(x, 0), x < 118 ? b : c) << x;
  }
}

TEST(TgaCodec, ColourMapIndicesOutsideTheMapAreBlack) {
  // A map of two 24-bit entries; pixels 0, 1, 2 (the map's length) and 200.
  std::string f("\0\1\1\0\0\2\0\x18\0\0\0\0\4\0\1\0\x08\x20", 18);
  f += "\x10\x20\x30\x40\x50\x60";
  // Index bytes 0 and 1 fall inside the map, 2 is one past its end, and 0xC8 is far beyond it.
  f += std::string("\x00\x01\x02\xC8", 4);
  f += std::string(26, '\0');
  decoded d(image_kind::tga, f);
  ASSERT_NE(d.data, nullptr);
  // Map entries read as blue, green, red; indices outside the map give opaque black.
  EXPECT_EQ(d.pixels(), (std::vector<uint8_t>{0x30, 0x20, 0x10, 255, 0x60, 0x50, 0x40, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

TEST(TgaCodec, ExtensionAreaGivesAspectAndGamma) {
  struct row {
    bool extension;
    int16_t aspect_num, aspect_den, gamma_num, gamma_den;
    float aspect, gamma;  // gamma -1: left as the caller set it
  };
  // Aspect is numerator over denominator, or 1 when both are 0. Gamma is only set when its
  // denominator isn't 0, so 0/0 and 5/0 leave the caller's -1. A numerator of -1 over 4 gives an
  // aspect of -0.25.
  const row rows[] = {
      {false, 0, 0, 0, 0, 1.0f, -1.0f},  {true, 0, 0, 0, 0, 1.0f, -1.0f},  {true, 3, 2, 1, 10, 1.5f, 0.2f},
      {true, 1, 1, 22, 10, 1.0f, 2.2f},  {true, 0, 0, 100, 10, 1.0f, 5.0f}, {true, -1, 4, 5, 0, -0.25f, -1.0f},
  };
  for (const row& r : rows) {
    tga_options o;
    o.extension = r.extension;
    o.aspect[0] = r.aspect_num, o.aspect[1] = r.aspect_den;
    o.gamma[0] = r.gamma_num, o.gamma[1] = r.gamma_den;
    std::string file = write_tga(sample_picture(), o);
    s_bitmap_info info;
    // Preset so that a gamma the reader leaves untouched shows up as -1.
    info.gamma = -1.0f;
    s_bitmap_data* data = s_tga_codec().decode(image_test::bytes_of(file), file.size(), info);
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(info.pixel_aspect, r.aspect);
    EXPECT_FLOAT_EQ(info.gamma, r.gamma);
    EXPECT_FLOAT_EQ(data->info.gamma, r.gamma);
    // The caller owns the decoded data and must free it.
    free_bitmap_data(data);
  }
}

TEST(TgaCodec, RefusesBrokenHeaders) {
  const std::string good = valid_24();
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    std::string f = good;
    for (uint8_t b : bytes) f[at++] = char(b);
    return f;
  };
  // Byte 16 gets the depth and byte 2 gets the image type.
  auto with_type_bits = [&](uint8_t type, uint8_t bits) { return with(16, {bits}).replace(2, 1, 1, char(type)); };
  std::string signed_past_end = good;
  // The first four of the last 26 bytes are overwritten so that the extension area's offset points
  // past the end of the file.
  signed_past_end.replace(good.size() - 26, 4, "\xF0\xFF\x00\x00", 4);
  const std::pair<const char*, std::string> files[] = {
      {"width 0", with(12, {0, 0})},
      {"height negative", with(14, {0xFF, 0xFF})},
      {"depth 12", with(16, {12})},
      {"16-bit colour-mapped type", with_type_bits(1, 16)},
      {"24-bit grey type", with_type_bits(3, 24)},
      {"32-bit run-length grey type", with_type_bits(11, 32)},
      {"8-bit true-colour type", with_type_bits(2, 8)},
      {"8-bit descriptor 2", with_type_bits(3, 8).replace(17, 1, 1, '\2')},
      {"16-bit descriptor 2", with_type_bits(2, 16).replace(17, 1, 1, '\2')},
      {"colour-map entries of 8 bits", with_type_bits(1, 8).replace(5, 3, "\2\0\x08", 3)},
      {"extension area past the end", signed_past_end},
      {"shorter than a footer", good.substr(0, 25)},
      {"1x1 without footer", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\0\1\2\3", 21)},
      {"empty", ""},
  };
  for (auto& f : files) {
    decoded d(image_kind::tga, f.second);
    // Every case must yield no data; the streamed name tells which case failed.
    EXPECT_EQ(d.data, nullptr) << f.first;
  }
}

TEST(TgaCodec, EveryTruncationIsRefusedOrAPicture) {
  // Each row gives the type, pixel depth and map depth, covering raw, run-length, mapped and grey
  // files.
  const uint8_t types[][3] = {{2, 24, 0}, {10, 32, 0}, {9, 8, 16}, {11, 8, 0}, {10, 16, 0}};
  for (auto& t : types) {
    tga_options o;
    o.type = t[0], o.bits = t[1], o.map_bits = t[2];
    o.id = "id";
    o.extension = true;
    // Every file also carries an ID and an extension area, so truncation points fall inside those
    // as well.
    image_test::expect_truncations_safe(image_kind::tga, write_tga(sample_picture(), o));
  }
}
