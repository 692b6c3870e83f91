// What SDL leaves undone on an X server without a window manager (bare
// Xvfb, a kiosk session): a desktop full-screen request is answered by
// nobody there, so SDL takes the window for the desktop's size while the X
// window keeps its size and place, and the picture scaled for the desktop
// is shown cropped.
#pragma once

struct SDL_Window;

namespace platform {

// On an X server where no window manager runs, moves and sizes the window
// to the rectangle (the display's bounds, in root coordinates) and raises
// it; true when it did. False and nothing done with a window manager, under
// another video driver, or in a build without X11.
bool cover_without_window_manager(SDL_Window* window, int x, int y, int w, int h);

}  // namespace platform
