// Helpers of the real-window tests (Xvfb in CI): opening the display,
// running a message loop that cannot stall, reading what a window shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Rect;

namespace e_engine {
class i_app;
}

namespace test_support {

// Starts SDL video on the display, with the dummy audio driver; false, with
// the reason, when there is no display. Video stays up to the end of the
// process, so the display libraries stay loaded for the leak check.
bool open_display(std::string* why);

// The application's message loop; should it stall, two system quits pushed
// after `timeout_ms` end it. With `keep_active`, that window is told every
// 20 ms that it has the focus (unless a window notice still waits in the
// queue), so windows of tests running beside it cannot stop its ticks.
void run_with_watchdog(e_engine::i_app& app, int timeout_ms = 10000, SDL_Window* keep_active = nullptr);

// Handles the window's events until it reports being shown (on X11, once it
// is mapped); false when that has not happened after `timeout_ms`.
bool wait_until_shown(SDL_Window* window, int timeout_ms = 5000);

// The window's pixels as 0xRRGGBB, row by row: from the display when it can
// be asked (X11), else from the window surface; empty when neither works.
std::vector<uint32_t> read_window_pixels(SDL_Window* window, int w, int h);

// Where the window really is on the X display (root coordinates) and how
// large it is, which SDL's own figures need not match; false off X11.
bool x_window_geometry(SDL_Window* window, SDL_Rect* out);

// Held while a test shows on the display what another test's window could
// cover or be covered by (a window whose pixels are read back, a full-screen
// window): such tests take turns, across processes, per display.
class display_turn {
 public:
  display_turn();
  ~display_turn();
  display_turn(const display_turn&) = delete;
  display_turn& operator=(const display_turn&) = delete;

 private:
  int i_fd = -1;
};

// Queues a mouse event for the window: SDL_MOUSEMOTION, or a left-button
// SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP, at (x, y).
void push_mouse(SDL_Window* window, uint32_t type, int x, int y);

}  // namespace test_support
