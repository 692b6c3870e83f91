/*
 * Tests the log file and message boxes: lines are appended as given, overlong lines dropped, the
 * file truncated on create and silent once closed, and an unopenable path reported once. Writes
 * from several threads must not interleave within a line. The last test covers the user folder
 * built from the XDG data or home directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/test_support.h"
#include "engine/e_log.h"
#include "engine/e_os_common.h"

namespace {
// Each test gets a freshly created log at a temporary path, with the second argument true
// truncating it, and the log is closed afterwards.
struct LogFixture : ::testing::Test {
  std::string path;
  void SetUp() override {
    path = test_support::temp_dir() + "log.txt";
    create_log(path.c_str(), true);
  }
  void TearDown() override { close_log(); }
};
using Log = LogFixture;
using LogThreads = LogFixture;
}  // namespace

TEST_F(Log, LinesAreAppendedAsGiven) {
  write_log("> begin %s\n", "s_app");
  // write_log adds no line end, so these two calls join into one line.
  write_log("no line end");
  write_log(" continued\n");
  EXPECT_EQ(test_support::read_file(path), "> begin s_app\nno line end continued\n");
}

TEST_F(Log, LineOf2048OrMoreIsDroppedWhole) {
  // 2047 characters are kept, while 2048 drop the whole line rather than cutting it.
  write_log("%s", std::string(2047, 'a').c_str());
  write_log("%s", std::string(2048, 'b').c_str());
  std::string text = test_support::read_file(path);
  EXPECT_EQ(text.size(), 2047u);
  EXPECT_EQ(text.find('b'), std::string::npos);
}

TEST_F(Log, NewLogTruncatesAndClosedLogWritesNothing) {
  write_log("first run\n");
  close_log();
  write_log("after close\n");
  // Reopening with true truncates, so "first run" is gone and the write made while closed never
  // appeared.
  create_log(path.c_str(), true);
  write_log("second run\n");
  EXPECT_EQ(test_support::read_file(path), "second run\n");
}

TEST(LogNone, WriteWithNoLogOpenWritesNothing) {
  const std::string path = test_support::temp_dir() + "closed.txt";
  create_log(path.c_str(), true);
  write_log("kept\n");
  close_log();
  write_log("nothing %d\n", 1);
  EXPECT_EQ(test_support::read_file(path), "kept\n");
}

TEST(LogNone, UnopenableLogShowsBoxAndDropsLines) {
  test_support::clear_messages();
  std::string bad = test_support::temp_dir() + "missing/dir/log.txt";
  // A path whose folder is missing raises one box captioned with the path; the true and false
  // modes report different texts.
  create_log(bad.c_str(), true);
  auto msgs = test_support::messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].caption, bad);
  EXPECT_EQ(msgs[0].text, "Cannot create log file");
  write_log("dropped\n");
  close_log();
  create_log(bad.c_str(), false);
  EXPECT_EQ(test_support::messages().back().text, "Cannot open log file");
  close_log();
}

TEST(MessageBox, CaptionIsMsgAndTextIsCut) {
  test_support::clear_messages();
  show_msg("Cannot initiate menu basic '%s'", "main");
  // 3000 characters are cut to 2047 in the box text, and every caption is "MSG".
  show_msg("%s", std::string(3000, 'x').c_str());
  auto msgs = test_support::messages();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].caption, "MSG");
  EXPECT_EQ(msgs[0].text, "Cannot initiate menu basic 'main'");
  EXPECT_EQ(msgs[1].text, std::string(2047, 'x'));
}

TEST_F(LogThreads, ConcurrentLinesNeverMix) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      // Four threads writing 200 lines each must leave exactly 800 line ends, and each thread's
      // last line intact.
      for (int i = 0; i < 200; ++i) write_log("thread %d line %03d %s\n", t, i, std::string(40, char('a' + t)).c_str());
    });
  for (auto& th : threads) th.join();
  std::string text = test_support::read_file(path);
  size_t lines = 0, pos = 0;
  while ((pos = text.find('\n', pos)) != std::string::npos) {
    ++lines;
    ++pos;
  }
  EXPECT_EQ(lines, 800u);
  for (int t = 0; t < 4; ++t)
    EXPECT_NE(text.find("thread " + std::to_string(t) + " line 199 " + std::string(40, char('a' + t)) + "\n"),
              std::string::npos);
}

TEST(OsCommon, UserFolderFromXdg) {
  std::string base = test_support::temp_dir();
  setenv("XDG_DATA_HOME", base.c_str(), 1);
  e_engine::s_os_common os;
  // Before any folder is set, the getter returns an empty string.
  EXPECT_STREQ(os.get_user_folder(), "");
  // The backslash in the second part becomes a folder separator, and the result ends in one.
  os.set_user_folder("Quillmoor", "Tarnwick\\Ambervale");
  EXPECT_EQ(std::string(os.get_user_folder()), base + "Quillmoor/Tarnwick/Ambervale/");
  // A second call replaces the folder.
  os.set_user_folder("M", "P");
  EXPECT_EQ(std::string(os.get_user_folder()), base + "M/P/");
  // Without XDG_DATA_HOME the folder falls back to HOME plus .local/share.
  unsetenv("XDG_DATA_HOME");
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  if (!home.empty()) {
    os.set_user_folder("Quillmoor", "Tarnwick\\Ambervale");
    EXPECT_EQ(std::string(os.get_user_folder()), home + "/.local/share/Quillmoor/Tarnwick/Ambervale/");
  }
}
