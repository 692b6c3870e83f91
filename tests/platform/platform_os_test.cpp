#include <gtest/gtest.h>

#include "platform/platform_os.h"

TEST(PlatformOs, ClocksAdvanceAndSleepWaits) {
  uint32_t t0 = platform::time_ms();
  uint64_t c0 = platform::hires_counter();
  platform::sleep_ms(20);
  uint32_t dt = platform::time_ms() - t0;  // wrapping difference
  EXPECT_GE(dt, 19u);
  EXPECT_LT(dt, 2000u);
  EXPECT_GE(double(platform::hires_counter() - c0) / double(platform::hires_frequency()), 0.019);
}

TEST(PlatformOs, NativePath) {
  EXPECT_EQ(platform::native_path("data\\img\\a.jpg"), "data/img/a.jpg");
  EXPECT_EQ(platform::native_path("/abs/x"), "/abs/x");
}

TEST(PlatformOs, ShellOpenRefusesOptionsAndEmpty) {
  EXPECT_FALSE(platform::shell_open("-h"));
  EXPECT_FALSE(platform::shell_open("--version"));
  EXPECT_FALSE(platform::shell_open(""));
}
