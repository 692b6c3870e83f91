// The modal message box (one OK button). Tests replace the handler to record
// messages instead of blocking; with no display the text goes to stderr.
#pragma once

#include <functional>
#include <string>

namespace platform {

using message_handler = std::function<void(const std::string& caption, const std::string& text)>;

// Shows the box through the current handler.
void message_box(const char* caption, const char* text);

// Replaces the handler; an empty function restores the default one.
void set_message_handler(message_handler handler);

}  // namespace platform
