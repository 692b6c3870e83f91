// Things that stand where the game writes a temporary file, and what must
// become of them: a pipe (opening it for writing waits for a reader for
// good), a folder holding a file of someone's, and a link to a file outside
// the folder that does not exist (a write following it makes that file).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

enum class odd_entry { pipe, folder, dangling_link };

struct odd_entry_case {
  odd_entry kind;
  const char* what;
};
extern const odd_entry_case odd_entries[3];

class odd_entry_at {
 public:
  // Puts the entry at the path; the link points into a folder of its own.
  odd_entry_at(const std::string& path, odd_entry kind);
  // Nothing is left at the path, the link's target was not made, and a
  // folder stands, with its file, at "<path>.aside".
  testing::AssertionResult cleared() const;

 private:
  std::string s_path;
  std::string s_target;
  odd_entry m_kind;
};

}  // namespace test_support
