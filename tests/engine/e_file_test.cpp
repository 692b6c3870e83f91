/*
 * Exercises s_file and the free path helpers against real files in a fresh temporary folder for
 * each test. Whole-file loads, streamed opens in several modes, the null file system's reader,
 * extension splitting and directory creation are each checked on their own, including the failure
 * paths and both '/' and '\' separators.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "common/test_support.h"
#include "engine/e_file.h"

using namespace e_engine;

namespace {
// Asks the operating system directly, so the checks below do not depend on the engine's own file
// helpers.
bool is_dir(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

TEST(File, LoadReadsWholeFileAndKeepsPath) {
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "a.bin", "hello");
  s_file f;
  ASSERT_TRUE(f.load((dir + "a.bin").c_str()));
  EXPECT_EQ(f.size(), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.get_buffer()), 5), "hello");
  EXPECT_EQ(std::string(f.get_path()), dir + "a.bin");
  // A load reads the whole file and closes its stream, so only the buffer stays.
  EXPECT_FALSE(f.is_open());
  f.free_buffer();
  EXPECT_EQ(f.get_buffer(), nullptr);
  EXPECT_EQ(f.size(), 0u);
}

TEST(File, LoadFailures) {
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "empty", "");
  s_file f;
  EXPECT_FALSE(f.load((dir + "empty").c_str()));
  EXPECT_FALSE(f.load((dir + "missing").c_str()));
  EXPECT_EQ(f.size(), 0u);
  // After a failed load the stored path is empty, not the name that was tried.
  EXPECT_EQ(std::string(f.get_path()), "");
  // A folder is not a file to load.
  EXPECT_FALSE(f.load(dir.c_str()));
}

TEST(File, BackslashPathsOpenAndSizeRewinds) {
  std::string dir = test_support::temp_dir();
  // The folders are made with '\' but the file is written through '/', so the open below only
  // works if backslashes are read as separators.
  make_dirs((dir + "x\\y\\").c_str());
  test_support::write_file(dir + "x/y/f.txt", "abcdef");
  s_file f;
  ASSERT_TRUE(f.open((dir + "x\\y\\f.txt").c_str(), file_read));
  // Size is asked before any read, and the read that follows still starts at byte 0.
  EXPECT_EQ(f.size(), 6u);
  char buf[3] = {};
  EXPECT_EQ(f.read(buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "ab");
  // Reading 3 bytes from offset 4 of a 6-byte file returns only the 2 bytes left.
  EXPECT_EQ(f.read_at(buf, 3, 4), 2u);  // stops at the end
  EXPECT_EQ(f.read_at(buf, 0, 0), 0u);
}

TEST(File, OpenModes) {
  std::string dir = test_support::temp_dir();
  std::string p = dir + "m.bin";
  s_file f;
  EXPECT_FALSE(f.open(p.c_str(), file_update));  // update needs an existing file
  // A mode of 0 names no access, and the open is refused.
  EXPECT_FALSE(f.open(p.c_str(), 0));
  ASSERT_TRUE(f.open(p.c_str(), file_write));
  EXPECT_EQ(f.write("xyz", 3), 3u);
  f.close();
  ASSERT_TRUE(f.load(p.c_str()));
  // Opening again frees the loaded buffer first.
  ASSERT_TRUE(f.open(p.c_str(), file_update));
  EXPECT_EQ(f.get_buffer(), nullptr);
  EXPECT_TRUE(f.seek_end(0));
  EXPECT_EQ(f.write("!", 1), 1u);
  f.close();
  EXPECT_EQ(test_support::read_file(p), "xyz!");
  // Without a stream the stream operations do nothing.
  EXPECT_EQ(f.write("q", 1), 0u);
  EXPECT_FALSE(f.seek_set(0));
  EXPECT_EQ(f.flush(), EOF);
}

TEST(File, NullFileSystem) {
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "a", "1");
  s_null_file_system fs;
  EXPECT_EQ(fs.open((dir + "none").c_str()), nullptr);
  // The reader is owned by the caller, so the unique_ptr deletes it.
  std::unique_ptr<i_file_reader> r(fs.open((dir + "a").c_str()));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->size(), 1u);
}

TEST(File, Extension) {
  struct row {
    const char* path;
    const char* ext;
  } rows[] = {{"data\\img\\a.b\\pic", "b\\pic"}, {"pic", "pic"}, {"pic.", ""}, {"a.tga", "tga"}, {"x.tar.gz", "gz"}};
  for (auto& r : rows) {
    std::string out;
    file_extension(r.path, out);
    EXPECT_EQ(out, r.ext) << r.path;
  }
}

TEST(File, MakeDirsRelativeAndAbsolute) {
  std::string dir = test_support::temp_dir();
  // Absolute path with mixed separators: every level ending at a separator.
  make_dirs((dir + "a/b\\c\\tail").c_str());
  EXPECT_TRUE(is_dir(dir + "a"));
  EXPECT_TRUE(is_dir(dir + "a/b"));
  EXPECT_TRUE(is_dir(dir + "a/b/c"));
  // The last part has no separator after it and is not created.
  EXPECT_FALSE(is_dir(dir + "a/b/c/tail"));
  make_dirs((dir + "logs\\").c_str());
  EXPECT_TRUE(is_dir(dir + "logs"));
  EXPECT_FALSE(file_exists((dir + "nothing").c_str()));
}
