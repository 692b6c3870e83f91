/*
 * Tests the JPEG codec: grey, colour and four-component files, baseline or progressive, decode to
 * the expected format with opaque alpha. It also checks the largest accepted side, refusal of
 * inputs that are not JPEGs, and that truncated files are either refused or give a picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/image_fixtures.h"
#include "engine/e_jpeg.h"
#include "image_test_util.h"

using namespace e_engine;
using image_test::decoded;
using test_support::picture;
using test_support::write_jpeg;

namespace {

// Smooth gradients, which survive the transform closely at quality 100.
picture gradient(int w, int h) {
  picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.set(x, y, uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t(128 + (x - y)), uint8_t(255 - x * 4));
  return p;
}

// A size mismatch returns 1000 so that it always fails the tolerance of 4.
int max_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 1000;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

}  // namespace

TEST(JpegCodec, DecodesGreyColourAndCmyk) {
  const picture pic = gradient(24, 16);
  struct row {
    int components;
    bool progressive;
    int32_t format;
  };
  // One component decodes as grey8, three as rgb either way, four as rgba.
  const row rows[] = {{1, false, bitmap_grey8}, {3, false, bitmap_rgb}, {3, true, bitmap_rgb}, {4, false, bitmap_rgba}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.components << " components, progressive " << r.progressive);
    picture want = pic;
    for (size_t i = 0; i < want.rgba.size(); i += 4) {
      uint8_t* p = &want.rgba[i];
      // The expected grey is the red byte repeated in all three colour channels.
      if (r.components == 1) p[1] = p[2] = p[0];
      // Inverted CMYK: each colour is its value scaled by K (the fourth byte).
      if (r.components == 4)
        for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * p[3] + 127) / 255);
      p[3] = 255;
    }
    s_bitmap_info info;
    // has_alpha is preset so the test can see decode clear the flags to 0.
    info.flags = bitmap_has_alpha;
    std::string file = write_jpeg(pic, r.components, 100, r.progressive);
    s_bitmap_data* data = s_jpeg_codec().decode(image_test::bytes_of(file), file.size(), info);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(info.format, r.format);
    EXPECT_EQ(info.width, 24);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.pixel_aspect, 1.0f);
    std::vector<uint8_t> got(data->pixels, data->pixels + want.rgba.size());
    // At quality 100 each channel may still differ from the source by up to 4.
    EXPECT_LE(max_difference(got, want.rgba), 4);
    for (size_t i = 3; i < got.size(); i += 4) ASSERT_EQ(got[i], 255);
    free_bitmap_data(data);
  }
}

// A side of 32767 is accepted; one of 32768 across or 40000 down is refused.
TEST(JpegCodec, WidestAcceptedSideIs32767) {
  decoded widest(image_kind::jpg, write_jpeg(picture(32767, 1), 1, 50));
  ASSERT_NE(widest.data, nullptr);
  EXPECT_EQ(widest.info.width, 32767);
  decoded wider(image_kind::jpg, write_jpeg(picture(32768, 1), 1, 50));
  EXPECT_EQ(wider.data, nullptr);
  decoded taller(image_kind::jpg, write_jpeg(picture(1, 40000), 1, 50));
  EXPECT_EQ(taller.data, nullptr);
}

TEST(JpegCodec, RefusesWhatIsNotAJpeg) {
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 29);
  const std::string files[] = {"", png, std::string("\xFF\xD8\xFF\xD9", 4), std::string(64, '\xFF')};
  for (const std::string& f : files) {
    decoded d(image_kind::jpg, f);
    EXPECT_EQ(d.data, nullptr) << f.size();
  }
}

TEST(JpegCodec, EveryTruncationIsRefusedOrAPicture) {
  const picture pic = gradient(16, 16);
  // Baseline, progressive and four-component files are each checked.
  image_test::expect_truncations_safe(image_kind::jpg, write_jpeg(pic, 3, 90));
  image_test::expect_truncations_safe(image_kind::jpg, write_jpeg(pic, 3, 90, true));
  image_test::expect_truncations_safe(image_kind::jpg, write_jpeg(pic, 4, 90));
}
