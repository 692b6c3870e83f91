// Shared helpers for every test executable.
#pragma once

#include <functional>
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
// From now on, message boxes are recorded instead of shown.
void record_messages();

// A fresh empty folder for this test, removed at exit; ends with '/'.
std::string temp_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// How often `what` occurs in `text` (overlapping occurrences count).
size_t occurrences(const std::string& text, const std::string& what);

// Runs the body with a fresh log file and returns what it wrote.
std::string logged(const std::function<void()>& body);

// Polls the condition until it holds, for another thread's work to show;
// false when it still does not hold after `timeout_ms`, a bound that only
// keeps a broken test from hanging.
bool wait_until(const std::function<bool()>& condition, int timeout_ms = 10000);

}  // namespace test_support
