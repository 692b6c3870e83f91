// The modal message box (one OK button). Tests replace the handler to record
// messages instead of blocking. Where the system's box cannot show (no
// display, or a desktop with no way to show one) the message goes to
// stderr and to the fallback, where the game shows a box of its own.
#pragma once

#include <functional>
#include <string>

namespace platform {

using message_handler = std::function<void(const std::string& caption, const std::string& text)>;

// Shows the box through the current handler.
void message_box(const char* caption, const char* text);

// Replaces the handler; an empty function restores the default one.
void set_message_handler(message_handler handler);

// Replaces the fallback; an empty function leaves stderr alone.
void set_message_fallback(message_handler fallback);
// What the default handler does with a message the system's box could not
// show: stderr, then the fallback.
void message_fallback(const std::string& caption, const std::string& text);

}  // namespace platform
