// The modal message box (one OK button). Tests replace the handler to record
// messages instead of blocking. Where the system's box cannot show (no
// display, or a desktop with no way to show one) the message goes to
// stderr and to the fallback, where the game shows a box of its own.
//
// The system's box waits in a process of its own (SDL's X11 box forks one).
// That process ends with the game, whatever ends it, and takes the default
// action on SIGTERM and SIGINT; a request to end the game from outside ends
// the box that waits. From the first such request on, the game is on its
// way out: no box is shown any more, messages go to stderr and the fallback.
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

// Runs `show`, a box that forks the process it waits in, as the system's box
// runs: that process ends with this one (SIGKILL included) and takes the
// default action on SIGTERM and SIGINT, and a request to end from outside
// ends it. One box at a time. False when `show` failed, or when a request to
// end came before or while it waited (nothing is shown then).
bool run_box_process(const std::function<bool()>& show);

// Requests to end the game from outside: SIGTERM and SIGINT, and the quit
// event they become (or that the session sends).
//
// Puts a handler of ours on top of whatever handler SIGTERM and SIGINT have
// (SDL's, which turns them into its quit event, and is still called): it
// notes the request and ends the box that waits. Signals that have no
// handler (default action, ignored) are left as they are. Called once the
// window's video system has put its handlers in place; again is harmless.
void watch_outside_quits();
// Notes a request to end from outside that did not come as a signal (the
// quit event's road), with the same effect.
void note_outside_quit();
// Whether the game has been asked to end from outside since it started.
bool outside_quit_requested();
// A new game starts in this process (tests run several): no request yet.
void forget_outside_quits();

}  // namespace platform
