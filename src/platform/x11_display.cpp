#include "platform/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>

// The window-system headers define macros such as None: they come last.
#ifdef AMB_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

#ifdef AMB_HAVE_X11

namespace {

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The window named by the property "_NET_SUPPORTING_WM_CHECK" of w; None
// when w has none (or w is gone).
Window wm_check_window(Display* display, Window w, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = Window(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return named;
}

// A running window manager names a window of its own on the root window,
// and that window names itself; a manager that has gone leaves a name of a
// window that no longer exists.
bool has_window_manager(Display* display, Window root) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  XSync(display, False);
  auto* old = XSetErrorHandler(ignore_x_error);
  const Window named = wm_check_window(display, root, check);
  const bool running = named != None && wm_check_window(display, named, check) == named;
  XSync(display, False);
  XSetErrorHandler(old);
  return running;
}

}  // namespace

bool cover_without_window_manager(SDL_Window* window, int x, int y, int w, int h) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || w <= 0 || h <= 0 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  if (has_window_manager(display, DefaultRootWindow(display))) return false;
  XMoveResizeWindow(display, xwindow, x, y, unsigned(w), unsigned(h));
  XRaiseWindow(display, xwindow);
  // Done before anything is presented at the new size.
  XSync(display, False);
  return true;
}

#else

bool cover_without_window_manager(SDL_Window*, int, int, int, int) { return false; }

#endif

}  // namespace platform
