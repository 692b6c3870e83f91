#include "platform/message_box.h"

#include "platform/box_process.h"
#include "platform/code_page.h"
#include "platform/outside_quit.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
message_handler g_handler;
message_handler g_fallback;

bool has_display() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// The system's box; false when it could not show or was ended. The system's
// texts are windows-1251; SDL and the terminal take UTF-8.
bool system_box(const std::string& caption, const std::string& text) {
  if (!has_display()) return false;
  const std::string c = utf8_from_cp1251(caption.c_str());
  const std::string t = utf8_from_cp1251(text.c_str());
  return run_box_process(
      [&] { return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, c.c_str(), t.c_str(), nullptr) == 0; });
}
}  // namespace

void message_fallback(const std::string& caption, const std::string& text) {
  message_handler fallback;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    fallback = g_fallback;
  }
  std::fprintf(stderr, "[%s] %s\n", utf8_from_cp1251(caption.c_str()).c_str(), utf8_from_cp1251(text.c_str()).c_str());
  if (fallback) fallback(caption, text);
}

box_result message_box(const char* caption, const char* text) {
  message_handler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    handler = g_handler;
  }
  std::string c = caption ? caption : "";
  std::string t = text ? text : "";
  // On the way out after a request from outside nobody waits for a box.
  if (outside_quit_requested()) {
    message_fallback(c, t);
    return box_result::fallen_back;
  }
  bool shown = true;
  if (handler)
    handler(c, t);
  else
    shown = system_box(c, t);
  // A request that came while the box waited ended it: the text is kept.
  if (outside_quit_requested()) {
    message_fallback(c, t);
    return box_result::ended_by_request;
  }
  if (shown) return box_result::answered;
  message_fallback(c, t);
  return box_result::fallen_back;
}

void set_message_handler(message_handler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handler = std::move(handler);
}

void set_message_fallback(message_handler fallback) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_fallback = std::move(fallback);
}

}  // namespace platform
