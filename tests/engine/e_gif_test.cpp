/*
 * Checks the GIF decoder on files built by a test writer from chosen palettes, index streams and
 * options. Every decoded picture is compared with RGBA pixels computed from the same indices and
 * palette, across colour counts, code sizes, interlaced row order, local tables, transparency and
 * extension blocks. Further cases patch or cut the written bytes to test data that ends early or
 * runs past the last row, a code beyond the next free code, reuse of one codec for several files,
 * and broken headers that must be refused.
 */
#include <gtest/gtest.h>

#include "common/image_fixtures.h"
#include "engine/e_gif.h"
#include "image_test_util.h"

using namespace e_engine;
using image_test::decoded;
using test_support::gif_options;
using test_support::rgb;
using test_support::write_gif;

namespace {

// The green channel is 255 - i, so every one of up to 256 entries differs and a wrong index shows
// as a wrong colour; salt shifts red and blue so a second table differs from the first.
std::vector<rgb> make_palette(size_t n, uint8_t salt = 0) {
  std::vector<rgb> p(n);
  for (size_t i = 0; i < n; ++i) p[i] = {uint8_t(i * 7 + salt), uint8_t(255 - i), uint8_t(i * 13 + 1)};
  return p;
}

// Indices that defeat the dictionary often enough to fill it.
std::vector<uint8_t> noisy_indices(size_t count, unsigned colours) {
  std::vector<uint8_t> v(count);
  // A fixed seed for an xorshift generator, so each run builds the same pictures.
  uint32_t x = 2463534242u;
  for (auto& i : v) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    // Bits from the middle of the state are reduced to the colour count, so every index is a valid
    // palette entry.
    i = uint8_t((x >> 7) % colours);
  }
  return v;
}

// The decoder's output is four bytes per pixel with alpha 255, taken from the palette entry of
// each index.
std::vector<uint8_t> expected(const std::vector<uint8_t>& indices, const std::vector<rgb>& palette) {
  std::vector<uint8_t> out;
  for (uint8_t i : indices) out.insert(out.end(), {palette[i][0], palette[i][1], palette[i][2], 255});
  return out;
}

}  // namespace

TEST(GifCodec, DecodesPalettesAndCodeSizes) {
  struct row {
    int width, height;
    size_t colours;
    int min_code_size;
  };
  // The large noisy picture fills the 4096-entry table and clears it.
  const row rows[] = {{5, 3, 2, 0}, {8, 8, 4, 0}, {16, 9, 16, 0}, {13, 7, 2, 9}, {64, 64, 256, 0}, {300, 40, 32, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.width << "x" << r.height << " colours " << r.colours);
    gif_options o;
    o.global = make_palette(r.colours);
    o.min_code_size = r.min_code_size;
    auto indices = noisy_indices(size_t(r.width * r.height), unsigned(r.colours));
    decoded d(image_kind::gif, write_gif(r.width, r.height, indices, o));
    ASSERT_NE(d.data, nullptr);
    // Without a transparent colour the picture is reported as mapped 8-bit with no flags.
    EXPECT_EQ(d.info.format, bitmap_mapped8);
    EXPECT_EQ(d.info.flags, 0u);
    EXPECT_EQ(d.info.width, r.width);
    EXPECT_EQ(d.info.height, r.height);
    EXPECT_EQ(d.pixels(), expected(indices, o.global));
  }
}

TEST(GifCodec, InterlacedRowsLandInPassOrder) {
  struct row {
    int height;
    std::vector<int> order;
  };
  // Rows are written in the standard GIF interlace passes: every 8th row from 0, every 8th from 4,
  // every 4th from 2, then the odd rows. Short pictures simply skip the empty passes.
  const row rows[] = {{10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}}, {3, {0, 2, 1}}, {1, {0}}};
  for (const row& r : rows) {
    gif_options o;
    o.global = make_palette(16);
    o.row_order = r.order;
    std::vector<uint8_t> indices;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < 4; ++x) indices.push_back(uint8_t(y));
    decoded d(image_kind::gif, write_gif(4, r.height, indices, o));
    ASSERT_NE(d.data, nullptr) << r.height;
    EXPECT_EQ(d.pixels(), expected(indices, o.global)) << r.height;
  }
}

TEST(GifCodec, LocalTableTransparencyAndExtensions) {
  gif_options o;
  o.global = make_palette(4);
  o.local = make_palette(2, 100);
  o.transparency = true;
  o.extensions = true;
  const std::vector<uint8_t> indices{0, 1, 2, 3, 3, 2, 1, 0};
  decoded d(image_kind::gif, write_gif(4, 2, indices, o));
  ASSERT_NE(d.data, nullptr);
  // Entries past the local table keep the global colours.
  std::vector<rgb> palette = o.global;
  palette[0] = o.local[0], palette[1] = o.local[1];
  EXPECT_EQ(d.pixels(), expected(indices, palette));
  EXPECT_EQ(d.info.format, bitmap_rgba);
  // Transparency switches the result to RGBA with the alpha flag, both in the returned info and in
  // the data's own info.
  EXPECT_EQ(d.info.flags, bitmap_has_alpha);
  EXPECT_EQ(d.data->info.flags, bitmap_has_alpha);
}

TEST(GifCodec, DataShortOfOrPastTheLastRow) {
  gif_options o;
  o.global = make_palette(4);
  auto indices = noisy_indices(300, 4);
  // 100 x 3 pixels of opaque black.
  std::vector<uint8_t> black;  // what rows the data never reaches hold
  for (int i = 0; i < 100 * 3; ++i) black.insert(black.end(), {0, 0, 0, 255});

  // 140 indices for 100 x 3: the 40 start the second row, the rest stay black.
  std::vector<uint8_t> partial(indices.begin(), indices.begin() + 140);
  decoded short_data(image_kind::gif, write_gif(100, 3, partial, o));
  ASSERT_NE(short_data.data, nullptr);
  std::vector<uint8_t> want = expected(partial, o.global);
  // The tail of the black picture is appended from where the decoded indices end, so the unreached
  // pixels must be black.
  want.insert(want.end(), black.begin() + ptrdiff_t(want.size()), black.end());
  EXPECT_EQ(short_data.pixels(), want);

  // Three rows of data for a picture of two: the picture is complete.
  std::string longer = write_gif(100, 3, indices, o);
  // Offset 32 is the low byte of the image height: a 13-byte header, a 12-byte table for four
  // colours, then the descriptor's separator, position and width. The value is little-endian.
  longer[13 + 12 + 1 + 6] = 2;  // the image descriptor's height
  decoded long_data(image_kind::gif, longer);
  ASSERT_NE(long_data.data, nullptr);
  // Only the first 200 indices, two rows of 100, are expected; the extra row of data is dropped.
  EXPECT_EQ(long_data.pixels(), expected(std::vector<uint8_t>(indices.begin(), indices.begin() + 200), o.global));

  // A zero-length sub-block ends the picture where it stands.
  std::string file = write_gif(100, 3, indices, o);
  // Offset 36 is the length byte of the first data sub-block.
  const size_t block = 13 + 12 + 10 + 1;  // header, table, descriptor, code size
  // The first sub-block must be longer than 20 bytes, or the cut below would change nothing.
  ASSERT_GT(uint8_t(file[block]), 20);
  // A zero length byte is put after 20 bytes of data and the first block is shortened to 20, so
  // the data ends early.
  file.insert(block + 1 + 20, std::string("\0", 1));
  file[block] = 20;
  decoded ended(image_kind::gif, file);
  ASSERT_NE(ended.data, nullptr);
  std::vector<uint8_t> pixels = ended.pixels();
  // Only the third row, from byte 800 on, is checked; 20 bytes of codes cannot reach it, so it
  // stays black.
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 400 * 2, pixels.end()), std::vector<uint8_t>(black.begin(), black.begin() + 400));
}

TEST(GifCodec, CodeAboveTheNextFreeCodeRepeatsThePreviousString) {
  // Code size 2: clear, 1, 7 (next free is 6), end, in 3-bit codes.
  std::string f("GIF87a\3\0\1\0\x81\0\0", 13);
  f += std::string("\0\0\0\x0A\x14\x1E\0\0\0\0\0\0", 12);
  f += std::string("\x2C\0\0\0\0\3\0\1\0\0", 10);
  f += std::string("\x02\x02\xCC\x0B\x00\x3B", 6);
  s_gif_codec codec;
  s_bitmap_info info;
  s_bitmap_data* data = codec.decode(image_test::bytes_of(f), f.size(), info);
  ASSERT_NE(data, nullptr);
  // The code past the next free one is counted once as a bad code, and decoding still returns a
  // picture.
  EXPECT_EQ(codec.bad_codes(), 1u);
  // All three pixels of the 3 x 1 picture have the same colour.
  EXPECT_EQ(std::vector<uint8_t>(data->pixels, data->pixels + 12), 
            (std::vector<uint8_t>{10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255}));
  free_bitmap_data(data);
}

TEST(GifCodec, PaletteStartsBlackForEveryFile) {
  // One codec decodes both files, so anything left over from the first would show in the second.
  s_gif_codec codec;
  gif_options bright;
  bright.global = std::vector<rgb>(256, rgb{200, 100, 50});
  std::string first = write_gif(2, 1, {9, 9}, bright);
  gif_options small;
  small.global = {rgb{1, 2, 3}, rgb{4, 5, 6}};
  small.min_code_size = 4;  // lets the data name index 9, past the table
  std::string second = write_gif(2, 1, {1, 9}, small);
  s_bitmap_info info;
  s_bitmap_data* a = codec.decode(image_test::bytes_of(first), first.size(), info);
  s_bitmap_data* b = codec.decode(image_test::bytes_of(second), second.size(), info);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Index 9 lies past the second file's two-entry table and decodes as black, not as the first
  // file's colour.
  EXPECT_EQ(std::vector<uint8_t>(b->pixels, b->pixels + 8), (std::vector<uint8_t>{4, 5, 6, 255, 0, 0, 0, 255}));
  free_bitmap_data(a);
  free_bitmap_data(b);
}

TEST(GifCodec, RefusesBrokenFiles) {
  gif_options o;
  o.global = make_palette(4);
  const std::vector<uint8_t> indices(12, 1);
  const std::string good = write_gif(4, 3, indices, o);
  // Overwrites bytes of a copy at an offset, so each case changes one field of an otherwise valid
  // file.
  auto with = [&](size_t at, std::string bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
  // Position 26 is just past the descriptor's separator byte, so +4 is the width and +6 the
  // height.
  const size_t descriptor = 13 + 12 + 1;
  // The byte that gives the minimum code size.
  const size_t code_size = descriptor + 9;
  const std::pair<const char*, std::string> files[] = {
      {"signature", with(0, "GIF88a")},
      {"short header", good.substr(0, 12)},
      {"short colour table", good.substr(0, 20)},
      {"trailer first", good.substr(0, 25) + ";"},
      {"graphic control of size 5", good.substr(0, 25) + std::string("\x21\xF9\x05\1\0\0\0\0\0", 9) + good.substr(25)},
      {"width 0", with(descriptor + 4, std::string("\0\0", 2))},
      {"height 0", with(descriptor + 6, std::string("\0\0", 2))},
      {"width 40000", with(descriptor + 4, "\x40\x9C")},
      {"height 32768", with(descriptor + 6, std::string("\x00\x80", 2))},
      {"code size 1", with(code_size, "\x01")},
      {"code size 10", with(code_size, "\x0A")},
      {"cut inside the image data", good.substr(0, code_size + 3)},
  };
  for (auto& f : files) {
    decoded d(image_kind::gif, f.second);
    EXPECT_EQ(d.data, nullptr) << f.first;
  }
}

// The plain file and the rich one, with a local table, transparency, extensions and interlacing,
// give cuts through each of those parts of the file.
TEST(GifCodec, EveryTruncationIsRefusedOrAPicture) {
  gif_options plain;
  plain.global = make_palette(16);
  gif_options rich;
  rich.global = make_palette(4);
  rich.local = make_palette(16);
  rich.transparency = rich.extensions = true;
  rich.row_order = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  image_test::expect_truncations_safe(image_kind::gif, write_gif(12, 10, noisy_indices(120, 16), plain));
  image_test::expect_truncations_safe(image_kind::gif, write_gif(12, 10, noisy_indices(120, 16), rich));
}
