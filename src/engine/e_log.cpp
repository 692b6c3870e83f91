#include "engine/e_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/message_box.h"
#include "platform/outside_quit.h"

e_engine::s_log_file* g_p_log = nullptr;

namespace {
// Guards the log object: loader threads and the main thread write at once.
std::mutex g_log_mutex;
}  // namespace

namespace e_engine {

s_log_file::s_log_file(const char* path, bool create) {
  if (!open(path, create ? file_write : file_update))
    platform::message_box(path, create ? "Cannot create log file" : "Cannot open log file");
}

void s_log_file::append(const char* text, size_t length) {
  if (!is_open()) return;  // the file could not be opened: the line is dropped
  seek_end(0);
  write(text, length);
  flush();
}

}  // namespace e_engine

void write_log(const char* format, ...) {
  if (!g_p_log) return;
  // Each call formats into its own buffer so concurrent lines never mix.
  char buffer[log_buffer_size];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0 || n >= log_buffer_size) return;
  std::lock_guard<std::mutex> lock(g_log_mutex);
  if (g_p_log) g_p_log->append(buffer, size_t(n));
}

int show_msg(const char* format, ...) {
  char buffer[log_buffer_size];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) buffer[0] = 0;
  // After a request to end from outside the message is not shown in a box,
  // or its box is ended: it goes to stderr, and here into the log.
  switch (platform::message_box("MSG", buffer)) {
    case platform::box_result::fallen_back:
      if (platform::outside_quit_requested()) write_log("> on the way out, not shown in a box: %.1900s\n", buffer);
      break;
    case platform::box_result::ended_by_request:
      write_log("> on the way out, the box was closed unanswered: %.1900s\n", buffer);
      break;
    case platform::box_result::answered:
      break;
  }
  return 1;
}

void create_log(const char* path, bool create) {
  auto* log = new e_engine::s_log_file(path, create);
  std::lock_guard<std::mutex> lock(g_log_mutex);
  delete g_p_log;
  g_p_log = log;
}

void close_log() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  delete g_p_log;
  g_p_log = nullptr;
}
