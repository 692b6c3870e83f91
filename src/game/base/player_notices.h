// Messages for the player that the system's message box could not show (an
// X server without a window manager, a desktop with no way to show one):
// they wait here until a screen shows them in a box of the game's own (the
// main menu does). Any thread may post; the main thread takes.
#pragma once

#include <string>

// Sends the messages the system's box cannot show here, from now on (true)
// or no longer (false); either way what waits is dropped.
void catch_player_notices(bool on);
// Queues a message (windows-1251 text).
void post_player_notice(const std::string& text);
bool has_player_notice();
// The oldest message as UTF-16, taken from the queue; empty when none waits.
std::u16string take_player_notice();
// A message (windows-1251 text) as UTF-16.
std::u16string notice_text(const std::string& text);
