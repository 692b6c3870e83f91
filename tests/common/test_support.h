// Shared helpers for every test executable.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct recorded_message {
  std::string caption;
  std::string text;
};

// Message boxes shown since the last clear (tests never block on a box).
std::vector<recorded_message> messages();
void clear_messages();

// A fresh empty folder for this test, removed at exit; ends with '/'.
std::string temp_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace test_support
