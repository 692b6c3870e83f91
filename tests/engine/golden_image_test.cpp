// The tests' golden pictures (tests/common/golden_image.h): a run that asks
// for new ones writes them beside the old and never passes.
#include "common/golden_image.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "common/png_image.h"
#include "common/test_support.h"

namespace {

// got_path inserts "_got" before the file name's extension. A dot that appears only in a directory
// name ("/a.b/menu") is not treated as an extension, so the suffix goes at the end.
TEST(GoldenImage, NewPicturesGoBesideTheOldOnesAndTheRunFails) {
  EXPECT_EQ(test_support::got_path("/a/menu.tga"), "/a/menu_got.tga");
  EXPECT_EQ(test_support::got_path("/a.b/menu"), "/a.b/menu_got");

  const std::string golden = test_support::temp_dir() + "menu.tga";
  const std::vector<uint32_t> old_frame = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
  const std::vector<uint32_t> new_frame = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFFFFFFFu};
  test_support::write_argb(golden, old_frame.data(), 2, 2);
  ASSERT_TRUE(test_support::matches_golden(golden, old_frame.data(), 2, 2));
  // One changed pixel out of four is enough for the match to fail.
  EXPECT_FALSE(test_support::matches_golden(golden, new_frame.data(), 2, 2));

  // While AMB_WRITE_GOLDEN is set, matches_golden writes the frame beside the golden picture and
  // fails even when the frames are equal. Its message names the written file.
  setenv("AMB_WRITE_GOLDEN", "1", 1);
  const testing::AssertionResult changed = test_support::matches_golden(golden, new_frame.data(), 2, 2);
  const testing::AssertionResult same = test_support::matches_golden(golden, old_frame.data(), 2, 2);
  // The variable is unset straight away so that later tests do not write pictures.
  unsetenv("AMB_WRITE_GOLDEN");
  EXPECT_FALSE(changed);
  EXPECT_NE(std::string(changed.message()).find("menu_got.tga"), std::string::npos) << changed.message();
  EXPECT_FALSE(same) << "a run that writes golden pictures passes";

  // The old picture stays; the last frame written is beside it.
  int w = 0, h = 0;
  EXPECT_EQ(test_support::read_argb(golden, w, h), old_frame);
  // The _got file holds old_frame because `same` was the last call made while writing was on, and
  // it overwrote the earlier frame.
  EXPECT_EQ(test_support::read_argb(test_support::got_path(golden), w, h), old_frame);
}

// The tolerance applies to each channel separately. Red 0x13 against 0x10 differs by 3 and passes
// at tolerance 3, while 0x14 differs by 4 and fails. When the alpha flag is false, the alpha byte
// is ignored entirely (0x00 against 0x80 passes), but the other channels are still compared.
TEST(GoldenImage, PixelsMatchWithinTheToleranceOnEachChannel) {
  const uint32_t want[2] = {0xFF102030u, 0x80405060u};
  const struct row {
    const char* what;
    uint32_t got[2];
    int tolerance;
    bool alpha;
    bool same;
  } rows[] = {
      {"the same", {0xFF102030u, 0x80405060u}, 0, true, true},
      {"blue off by one, to the bit", {0xFF102031u, 0x80405060u}, 0, true, false},
      {"red and blue off by the tolerance", {0xFF132030u, 0x80405063u}, 3, true, true},
      {"red off by one more", {0xFF142030u, 0x80405060u}, 3, true, false},
      {"alpha off", {0xFF102030u, 0x81405060u}, 0, true, false},
      {"alpha off, left out", {0xFF102030u, 0x00405060u}, 0, false, true},
      {"green off, alpha left out", {0xFF102030u, 0x80415060u}, 0, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(bool(test_support::same_pixels(want, r.got, 2, 1, r.tolerance, r.alpha)), r.same);
  }
  // Here the two pixels are laid out as 1 wide and 2 high with tolerance 3. Only the first pixel
  // is off (red by 4), so the message reports 1 of 2 pixels and the first difference at 0,0.
  const testing::AssertionResult off = test_support::same_pixels(want, rows[3].got, 1, 2, 3);
  EXPECT_NE(std::string(off.message()).find("1 of 2 pixels differ (first at 0,0"), std::string::npos)
      << off.message();
}

// End-to-end golden pictures are RGB PNGs: read, compared and written anew as
// PNGs, within their tolerance.
TEST(GoldenImage, APngGoldenPictureIsComparedAndWrittenAsAPng) {
  const std::string golden = test_support::temp_dir() + "menu.png";
  const std::vector<uint32_t> old_frame = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
  const std::vector<uint32_t> near_frame = {0xFF122030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C2u};
  test_support::write_golden(golden, old_frame.data(), 2, 2);
  // Red and blue are each off by 2, so the frame matches at tolerance 2 but not at 1.
  EXPECT_TRUE(test_support::matches_golden(golden, near_frame.data(), 2, 2, 2));
  EXPECT_FALSE(test_support::matches_golden(golden, near_frame.data(), 2, 2, 1));
  EXPECT_FALSE(test_support::matches_golden(golden, old_frame.data(), 2, 1, 2)) << "another size";

  setenv("AMB_WRITE_GOLDEN", "1", 1);
  const testing::AssertionResult written = test_support::matches_golden(golden, near_frame.data(), 2, 2, 2);
  unsetenv("AMB_WRITE_GOLDEN");
  EXPECT_FALSE(written);
  int w = 0, h = 0;
  // The written PNG holds near_frame, and the golden PNG keeps old_frame.
  EXPECT_EQ(test_support::read_png(test_support::got_path(golden), w, h), near_frame);
  EXPECT_EQ(test_support::read_png(golden, w, h), old_frame);
}

}  // namespace
