/*
 * Keeps a mutex-guarded first-in, first-out queue of windows-1251 texts. While catching is on, the
 * platform's message fallback posts each text it could not show into the queue. A reader polls
 * has_player_notice and takes the oldest text, converted to UTF-16. Turning catching on or off
 * empties the queue first.
 */
#include "game/base/player_notices.h"

#include <deque>
#include <mutex>

#include "platform/code_page.h"
#include "platform/message_box.h"

namespace {
std::mutex g_notice_mutex;
std::deque<std::string> g_notices;
}  // namespace

void catch_player_notices(bool on) {
  {
    std::lock_guard<std::mutex> lock(g_notice_mutex);
    g_notices.clear();
  }
  if (on)
    platform::set_message_fallback([](const std::string&, const std::string& text) { post_player_notice(text); });
  else
    platform::set_message_fallback(nullptr);
}

void post_player_notice(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_notice_mutex);
  g_notices.push_back(text);
}

bool has_player_notice() {
  std::lock_guard<std::mutex> lock(g_notice_mutex);
  return !g_notices.empty();
}

std::u16string take_player_notice() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(g_notice_mutex);
    if (g_notices.empty()) return std::u16string();
    // The text is moved out under the lock and converted after it is released, so posters wait
    // only for the pop.
    text = std::move(g_notices.front());
    g_notices.pop_front();
  }
  return notice_text(text);
}

std::u16string notice_text(const std::string& text) {
  std::u16string out;
  // Each byte becomes exactly one UTF-16 unit, so the result has text.size() units.
  for (unsigned char c : text) out.push_back(char16_t(platform::unicode_from_cp1251(c)));
  return out;
}
