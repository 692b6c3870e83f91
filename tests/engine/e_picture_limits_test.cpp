// Picture files that declare sizes their bytes cannot hold are refused before
// the picture (or libjpeg's buffers for it) is allocated. Each check runs in
// a child process whose allocations are counted: it exits 0 when the header
// read and the decode both refuse the file, 1 when either accepts it, and 3
// the moment the allocations pass the budget.
#include <gtest/gtest.h>

#include <string>

#include "common/alloc_budget.h"
#include "common/image_fixtures.h"
#include "common/test_support.h"
#include "engine/e_bitmap.h"
#include "engine/e_gif.h"
#include "engine/e_jpeg.h"

namespace {

constexpr size_t budget = size_t(4) << 20;

// 1 when the codec decodes the bytes to a picture, else 0.
template <class codec>
int decodes(const std::string& bytes) {
  e_engine::s_bitmap_info info;
  e_engine::s_bitmap_data* picture =
      codec().decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info);
  if (!picture) return 0;
  e_engine::free_bitmap_data(picture);
  return 1;
}

// 0 when the codec refuses the bytes both ways.
template <class codec>
int refused(const std::string& bytes) {
  const int decoded = decodes<codec>(bytes);
  e_engine::s_bitmap_info info;
  return codec().read_info(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info) ? 1 : decoded;
}

struct PictureLimits : ::testing::Test {
  void SetUp() override {
    if (!test_support::can_count_allocations()) GTEST_SKIP() << "allocations are counted only in sanitizer builds";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

}  // namespace

TEST_F(PictureLimits, TinyFilesDeclaringHugePicturesAreRefusedInAFewMegabytes) {
  const std::string corpus = std::string(AMB_SOURCE_DIR) + "/fuzz/corpus/";
  const char* const jpegs[] = {
      "jpeg/tiny_progressive_32767x32767x3.jpg",       // progressive, 129 bytes
      "jpeg/progressive_241_bytes_fuzzed.jpg",         // progressive, 32000 x 32000
      "jpeg/jpeg_137_bytes_baseline_32767x32767.jpg",  // baseline
  };
  for (const char* name : jpegs) {
    const std::string bytes = test_support::read_file(corpus + name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EXIT(test_support::run_within_budget(budget, [&] { return refused<e_engine::s_jpeg_codec>(bytes); }),
                ::testing::ExitedWithCode(0), "")
        << name;
  }
  const std::string gif = test_support::read_file(corpus + "gif/gif_35_bytes_32767x32767.gif");
  ASSERT_FALSE(gif.empty());
  EXPECT_EXIT(test_support::run_within_budget(budget, [&] { return refused<e_engine::s_gif_codec>(gif); }),
              ::testing::ExitedWithCode(0), "");
}

// A progressive picture whose data is all there but whose coefficients (6
// bytes a pixel, 78 MB here) pass libjpeg's cap fails with libjpeg's error
// before anything big is allocated.
TEST_F(PictureLimits, ProgressivePictureBeyondLibjpegsMemoryCapFails) {
  const std::string bytes = test_support::write_jpeg(test_support::picture(3600, 3600), 3, 75, true);
  e_engine::s_bitmap_info info;
  ASSERT_TRUE(e_engine::s_jpeg_codec().read_info(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info))
      << "the header and the data size pass";
  EXPECT_EXIT(test_support::run_within_budget(budget, [&] { return decodes<e_engine::s_jpeg_codec>(bytes); }),
              ::testing::ExitedWithCode(0), "");
}
