// The process a system message box waits in. SDL's X11 box forks a copy of
// the game and waits for it; run that way, the copy ends with the game
// whatever ends the game (SIGKILL included), takes the default action on
// the signals the game watches, and ends when the game is asked to end.
#pragma once

#include <functional>

namespace platform {

// Runs `show`, a box that forks the process it waits in. One box at a time.
// False when `show` failed, or when a request to end came before or while
// it waited (nothing is shown then).
bool run_box_process(const std::function<bool()>& show);

// A request to end: the box that waits is ended and no box starts any more.
// Safe in a signal handler.
void end_boxes();
// A new game: boxes may show again.
void allow_boxes();

}  // namespace platform
