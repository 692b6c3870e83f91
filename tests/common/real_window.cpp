/*
 * Supports tests that open real SDL windows on an X display. open_display starts video, and
 * run_with_watchdog runs an app's loop while a second thread feeds the window focus notices and,
 * past the deadline, pushes quits. The window's pixels are read back through Xlib when the window
 * is on X11, otherwise from its surface. display_turn holds an exclusive file lock per display, so
 * tests in different processes take turns on the screen. push_mouse queues synthetic input behind
 * whatever the loop has not yet taken.
 */
#include "common/real_window.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <string>
#include <mutex>
#include <thread>

#include "common/test_support.h"
#include "engine/e_app.h"

// The window-system headers define macros such as None: they come last.
#include <SDL.h>
#include <SDL_syswm.h>

#ifdef AMB_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace test_support {

namespace {

#ifdef AMB_HAVE_X11
// Counts X errors while it is installed. Having any handler installed keeps Xlib's default
// handler, which ends the process, from running.
int g_x_errors = 0;
int count_x_error(Display*, XErrorEvent*) {
  ++g_x_errors;
  return 0;
}
#endif

}  // namespace

bool open_display(std::string* why) {
  if (!getenv("DISPLAY")) {
    *why = "no display";
    return false;
  }
  // An inherited video driver choice is cleared so SDL picks one for the display, and audio is
  // forced to the dummy driver.
  unsetenv("SDL_VIDEODRIVER");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *why = std::string("no video driver: ") + SDL_GetError();
    return false;
  }
  return true;
}

void run_with_watchdog(e_engine::i_app& app, int timeout_ms, SDL_Window* keep_active) {
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  // An id of 0 means no window is kept active.
  const Uint32 id = keep_active ? SDL_GetWindowID(keep_active) : 0;
  // The watchdog waits on the same mutex that guards done, so setting done under the lock and then
  // notifying wakes it at once.
  std::thread watchdog([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::unique_lock<std::mutex> lock(mutex);
    while (!done && std::chrono::steady_clock::now() < deadline) {
      // One notice at a time: the loop takes one event per tick, and a
      // pile of notices would hold back the input a test queues behind them.
      if (id && !SDL_HasEvent(SDL_WINDOWEVENT)) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        e.window.windowID = id;
        SDL_PushEvent(&e);
      }
      // Every 20 ms, or at once when the loop has ended.
      wake.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
    }
    // Two requests to end from outside: the second ends the loop whatever
    // the game answers to the first.
    for (int i = 0; i < 2 && !done; ++i) {
      SDL_Event e{};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    }
  });
  // The loop runs on the calling thread until it returns, either on its own or after the
  // watchdog's quits.
  app.run();
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  wake.notify_all();
  watchdog.join();
}

bool wait_until_shown(SDL_Window* window, int timeout_ms) {
  const Uint32 id = SDL_GetWindowID(window);
  bool shown = false;
  return wait_until(
      [&] {
        SDL_Event e;
        // Each poll takes every queued event, not only this window's, until the shown notice has
        // been seen.
        while (SDL_PollEvent(&e))
          shown = shown || (e.type == SDL_WINDOWEVENT && e.window.windowID == id && e.window.event == SDL_WINDOWEVENT_SHOWN);
        return shown;
      },
      timeout_ms);
}

std::vector<uint32_t> read_window_pixels(SDL_Window* window, int w, int h) {
  std::vector<uint32_t> out;
#ifdef AMB_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    Display* d = info.info.x11.display;
    // Syncing first makes sure requested drawing has reached the server before the image is taken.
    // Syncing again afterwards makes XGetImage's errors arrive while the counting handler is still
    // installed.
    XSync(d, False);
    g_x_errors = 0;
    auto old = XSetErrorHandler(count_x_error);
    XImage* img = XGetImage(d, info.info.x11.window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    XSync(d, False);
    XSetErrorHandler(old);
    if (img && g_x_errors == 0) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(uint32_t(XGetPixel(img, x, y)) & 0xFFFFFFu);
    }
    if (img) XDestroyImage(img);
    // Once the window is on X11, the surface is not tried. A failed image therefore gives an empty
    // result.
    return out;
  }
#endif
  SDL_Surface* s = SDL_GetWindowSurface(window);
  // Only surfaces with 4-byte pixels are read, and SDL_GetRGB decodes each pixel by the surface's
  // own format.
  if (!s || s->format->BytesPerPixel != 4) return out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p;
      std::memcpy(&p, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
      Uint8 r, g, b;
      SDL_GetRGB(p, s->format, &r, &g, &b);
      out.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | b);
    }
  return out;
}

bool x_window_geometry(SDL_Window* window, SDL_Rect* out) {
#ifdef AMB_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* d = info.info.x11.display;
  XSync(d, False);
  XWindowAttributes a;
  Window child;
  // The window's origin is translated to root coordinates, which is where the window sits on the
  // display.
  if (!XGetWindowAttributes(d, info.info.x11.window, &a) ||
      !XTranslateCoordinates(d, info.info.x11.window, a.root, 0, 0, &out->x, &out->y, &child))
    return false;
  out->w = a.width;
  out->h = a.height;
  return true;
#else
  return false;
#endif
}

display_turn::display_turn() {
  // The lock file is named per display, with slashes replaced so the name is a valid file name:
  // ":0" gives /tmp/amb-display-:0.lock.
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "none";
  for (char& c : display)
    if (c == '/') c = '_';
  const std::string path = "/tmp/amb-display-" + display + ".lock";
  i_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // flock waits until no other descriptor, in any process, holds the lock on this file, and
  // closing the descriptor releases it. If open fails, there is no lock and nothing waits.
  if (i_fd >= 0) flock(i_fd, LOCK_EX);
}

display_turn::~display_turn() {
  if (i_fd >= 0) close(i_fd);
}

void push_mouse(SDL_Window* window, uint32_t type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  // Motion and button events keep their positions in different union members, so the event is
  // filled by type. Any type other than motion is filled as a left-button event.
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

}  // namespace test_support
