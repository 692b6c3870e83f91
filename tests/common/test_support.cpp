/*
 * Keeps two shared lists behind one mutex: the message boxes that the recording handler catches,
 * and the temporary folders that temp_dir makes. A static object's destructor removes those
 * folders when the program exits. The file, log and polling helpers are thin wrappers over the
 * standard library and the engine's log, and logged builds on temp_dir and read_file.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/e_log.h"
#include "platform/message_box.h"

namespace test_support {

namespace {
// One lock guards both vectors, because the recording handler, the readers and temp_dir all reach
// them through it.
std::mutex g_mutex;
std::vector<recorded_message> g_messages;
std::vector<std::string> g_dirs;

// A static object whose destructor removes every folder temp_dir made, at program exit; the
// error_code overload keeps a folder that is already gone from throwing during exit.
struct cleanup {
  ~cleanup() {
    for (auto& d : g_dirs) {
      std::error_code ec;
      std::filesystem::remove_all(d, ec);
    }
  }
} g_cleanup;
}  // namespace

std::vector<recorded_message> messages() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Returns a copy, so the caller reads it after the lock is released.
  return g_messages;
}

void clear_messages() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_messages.clear();
}

void record_messages() {
  platform::set_message_handler([](const std::string& caption, const std::string& text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messages.push_back({caption, text});
  });
}

std::string temp_dir() {
  // mkdtemp rewrites the six X's in place, so the template must be a writable array and not a
  // string literal.
  char tmpl[] = "/tmp/amb_test_XXXXXX";
  char* d = mkdtemp(tmpl);
  // On failure this falls back to /tmp/ itself, which is not recorded and so is never removed.
  if (!d) return "/tmp/";
  std::lock_guard<std::mutex> lock(g_mutex);
  g_dirs.push_back(d);
  return std::string(d) + "/";
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Each search restarts one past the last match, so overlapping matches count: "aa" in "aaa"
  // gives 2.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string logged(const std::function<void()>& body) {
  // Each call makes a folder of its own, so a log from an earlier call never mixes into this one.
  std::string path = temp_dir() + "log.txt";
  create_log(path.c_str(), true);
  body();
  close_log();
  return read_file(path);
}

bool wait_until(const std::function<bool()>& condition, int timeout_ms) {
  // The deadline is taken on the steady clock, so a change of wall time cannot cut the wait short
  // or stretch it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace test_support

#if defined(__SANITIZE_ADDRESS__)
// With a display, SDL opens the session bus library, which keeps a buffer it
// never frees; the embedded interpreter keeps the types it readied after it
// is finalised. Neither is a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:PyType_Ready\n"; }
#endif
