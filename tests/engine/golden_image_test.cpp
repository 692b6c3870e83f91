// The tests' golden pictures (tests/common/golden_image.h): a run that asks
// for new ones writes them beside the old and never passes.
#include "common/golden_image.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "common/test_support.h"

namespace {

TEST(GoldenImage, NewPicturesGoBesideTheOldOnesAndTheRunFails) {
  EXPECT_EQ(test_support::got_path("/a/menu.tga"), "/a/menu_got.tga");
  EXPECT_EQ(test_support::got_path("/a.b/menu"), "/a.b/menu_got");

  const std::string golden = test_support::temp_dir() + "menu.tga";
  const std::vector<uint32_t> old_frame = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
  const std::vector<uint32_t> new_frame = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFFFFFFFu};
  test_support::write_argb(golden, old_frame.data(), 2, 2);
  ASSERT_TRUE(test_support::matches_golden(golden, old_frame.data(), 2, 2));
  EXPECT_FALSE(test_support::matches_golden(golden, new_frame.data(), 2, 2));

  setenv("AMB_WRITE_GOLDEN", "1", 1);
  const testing::AssertionResult changed = test_support::matches_golden(golden, new_frame.data(), 2, 2);
  const testing::AssertionResult same = test_support::matches_golden(golden, old_frame.data(), 2, 2);
  unsetenv("AMB_WRITE_GOLDEN");
  EXPECT_FALSE(changed);
  EXPECT_NE(std::string(changed.message()).find("menu_got.tga"), std::string::npos) << changed.message();
  EXPECT_FALSE(same) << "a run that writes golden pictures passes";

  // The old picture stays; the last frame written is beside it.
  int w = 0, h = 0;
  EXPECT_EQ(test_support::read_argb(golden, w, h), old_frame);
  EXPECT_EQ(test_support::read_argb(test_support::got_path(golden), w, h), old_frame);
}

}  // namespace
