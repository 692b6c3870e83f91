// Requests to end the game from outside: SIGTERM (a service manager, a
// desktop's log-out), SIGINT (Ctrl+C in the terminal), SIGHUP (the terminal
// or the session closes), and SDL's quit event.
//
// The game owns these signals from its first moment: SDL's own handlers are
// off. The handler only counts the request and ends a message box's process
// that waits; the main loop takes the count and turns it into the road the
// window's close takes. From the first request on, no box is shown.
#pragma once

namespace platform {

// Puts the game's handler on SIGTERM, SIGINT and SIGHUP and turns SDL's
// signal handlers off; call before SDL starts anything. A signal the process
// ignores (nohup) stays ignored. Again while in place: nothing changes.
void watch_outside_quits();
// Gives the signals back what they had before the watch (the default
// action, for a game). A fork of the game gets that too, at once.
void unwatch_outside_quits();

// The signals caught since the last take; the main loop takes them.
int take_outside_quit_signals();
// Whether a caught signal waits to be taken (read only).
bool outside_quit_signal_waiting();

// Notes a request to end that did not come as a signal (SDL's quit event),
// with the same effect on boxes.
void note_outside_quit();
// Whether the game has been asked to end from outside since it started.
bool outside_quit_requested();
// A new game starts in this process (tests run several): no request yet.
void forget_outside_quits();

// The game's run: a new game with the watch in place, given back at the end.
class outside_quit_watch {
 public:
  outside_quit_watch() {
    forget_outside_quits();
    watch_outside_quits();
  }
  ~outside_quit_watch() { unwatch_outside_quits(); }
  outside_quit_watch(const outside_quit_watch&) = delete;
  outside_quit_watch& operator=(const outside_quit_watch&) = delete;
};

}  // namespace platform
