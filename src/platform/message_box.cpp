#include "platform/message_box.h"

#include "platform/code_page.h"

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

// The system's texts are windows-1251; SDL and the terminal take UTF-8.
void default_box(const std::string& caption, const std::string& text) {
  const std::string c = utf8_from_cp1251(caption.c_str());
  const std::string t = utf8_from_cp1251(text.c_str());
  if (has_display() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, c.c_str(), t.c_str(), nullptr) == 0)
    return;
  message_fallback(caption, text);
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

void message_box(const char* caption, const char* text) {
  message_handler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    handler = g_handler;
  }
  std::string c = caption ? caption : "";
  std::string t = text ? text : "";
  if (handler)
    handler(c, t);
  else
    default_box(c, t);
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
