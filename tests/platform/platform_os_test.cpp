#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/odd_entries.h"
#include "common/test_support.h"
#include "platform/message_box.h"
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

// Whatever stands at the temporary name is replaced without being followed
// or waited on, and the new bytes land; a folder there is kept under the
// first free name beside it.
TEST(PlatformOs, ReplaceFileClearsWhatStandsAtTheTemporaryName) {
  const std::string dir = test_support::temp_dir();
  const std::string path = dir + "profile.dat";
  for (const auto& entry : test_support::odd_entries) {
    SCOPED_TRACE(entry.what);
    test_support::write_file(path, "old");
    const test_support::odd_entry_at odd(path + ".tmp", entry.kind);
    std::string aside;
    ASSERT_TRUE(platform::replace_file(path, "new", 3, &aside));
    EXPECT_EQ(test_support::read_file(path), "new");
    EXPECT_TRUE(odd.cleared());
    EXPECT_EQ(aside, entry.kind == test_support::odd_entry::folder ? path + ".tmp.aside" : "");
  }
  // The folder's first free name is taken now: the next one goes beside it.
  ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
  std::string aside;
  ASSERT_TRUE(platform::replace_file(path, "newer", 5, &aside));
  EXPECT_EQ(aside, path + ".tmp.aside.1");
  EXPECT_EQ(test_support::read_file(path), "newer");
}

// A message the system's box cannot show (here: no display at all) goes to
// the fallback, whose game shows it in a box of its own; none set, to stderr
// alone.
TEST(MessageBox, WhatTheSystemCannotShowGoesToTheFallback) {
  std::string display, wayland;
  const bool had_display = getenv("DISPLAY"), had_wayland = getenv("WAYLAND_DISPLAY");
  if (had_display) display = getenv("DISPLAY");
  if (had_wayland) wayland = getenv("WAYLAND_DISPLAY");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::vector<std::string> caught;
  platform::set_message_handler(nullptr);
  platform::set_message_fallback(
      [&](const std::string& caption, const std::string& text) { caught.push_back(caption + ": " + text); });
  platform::message_box("MSG", "profile.dat was corrupted.");
  platform::set_message_fallback(nullptr);
  platform::message_box("MSG", "only on stderr");
  test_support::record_messages();
  if (had_display) setenv("DISPLAY", display.c_str(), 1);
  if (had_wayland) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_EQ(caught, std::vector<std::string>{"MSG: profile.dat was corrupted."});
}
