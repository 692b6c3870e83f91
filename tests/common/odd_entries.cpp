/*
 * Creates each odd entry kind with the POSIX call for it, then checks with lstat, which does not
 * follow links, that nothing is left at the path, that a link's target was never made, and that a
 * folder was moved to "<path>.aside" with its file still in it.
 */
#include "common/odd_entries.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/test_support.h"

namespace test_support {

// The three kinds, each with a short phrase describing it.
const odd_entry_case odd_entries[3] = {
    {odd_entry::pipe, "a pipe"},
    {odd_entry::folder, "a folder"},
    {odd_entry::dangling_link, "a link to nothing"},
};

namespace {
const char kept_file[] = "/kept.txt";
}

// s_target lies in temp_dir() and is never created here, so the link dangles. When a creation
// fails, EXPECT_TRUE marks the test failed, but the object is still built.
odd_entry_at::odd_entry_at(const std::string& path, odd_entry kind)
    : s_path(path), s_target(temp_dir() + "outside.dat"), m_kind(kind) {
  bool made = false;
  switch (kind) {
    case odd_entry::pipe:
      made = mkfifo(path.c_str(), 0644) == 0;
      break;
    case odd_entry::folder:
      made = mkdir(path.c_str(), 0755) == 0;
      // This file's content is what cleared() looks for once the folder has been moved aside.
      if (made) write_file(path + kept_file, "someone's");
      break;
    case odd_entry::dangling_link:
      made = symlink(s_target.c_str(), path.c_str()) == 0;
      break;
  }
  EXPECT_TRUE(made) << path;
}

testing::AssertionResult odd_entry_at::cleared() const {
  struct stat st;
  // This uses lstat, not stat: stat follows a dangling link, fails, and the path would look
  // cleared.
  if (lstat(s_path.c_str(), &st) == 0) return testing::AssertionFailure() << s_path << " is still there";
  if (m_kind == odd_entry::dangling_link && lstat(s_target.c_str(), &st) == 0)
    return testing::AssertionFailure() << "the link was followed: " << s_target << " made";
  if (m_kind == odd_entry::folder && read_file(s_path + ".aside" + kept_file) != "someone's")
    return testing::AssertionFailure() << "the folder's file is not kept in " << s_path << ".aside";
  return testing::AssertionSuccess();
}

}  // namespace test_support
