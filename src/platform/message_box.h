// The modal message box (one OK button). Tests replace the handler to record
// messages instead of blocking. Where the system's box cannot show (no
// display, or a desktop with no way to show one) the message goes to
// stderr and to the fallback, where the game shows a box of its own.
//
// The system's box waits in a process of its own (box_process.h). From the
// first request to end the game from outside (outside_quit.h) the game is on
// its way out: no box is shown any more, messages go to stderr and the
// fallback, and a box that waits then is ended.
#pragma once

#include <functional>
#include <string>

namespace platform {

using message_handler = std::function<void(const std::string& caption, const std::string& text)>;

enum class box_result {
  answered,           // the box (or the handler) took it
  fallen_back,        // not shown: stderr and the fallback have it
  ended_by_request,   // shown, then ended by a request to end; stderr and the fallback have it
};

// Shows the box through the current handler.
box_result message_box(const char* caption, const char* text);

// Replaces the handler; an empty function restores the default one.
void set_message_handler(message_handler handler);

// Replaces the fallback; an empty function leaves stderr alone.
void set_message_fallback(message_handler fallback);
// What the default handler does with a message the system's box could not
// show: stderr, then the fallback.
void message_fallback(const std::string& caption, const std::string& text);

}  // namespace platform
