// The process-wide log file ("log.txt") and the "MSG" message box.
#pragma once

#include "engine/e_file.h"

namespace e_engine {

// The log object: a file that appends whole lines and flushes each one.
class s_log_file : public s_file {
 public:
  s_log_file(const char* path, bool create);
  void append(const char* text, size_t length);
};

}  // namespace e_engine

// Longest formatted text, terminating NUL included.
constexpr int log_buffer_size = 2048;

extern e_engine::s_log_file* g_p_log;

// Appends one printf-style line; a line of 2048 characters or more is dropped whole.
void write_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows a modal box titled "MSG"; the text is cut at 2047 characters.
int show_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));

void create_log(const char* path, bool create);
void close_log();
