// Reads what a real window shows, for real-window tests.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace test_support {

// The window's pixels as 0xRRGGBB, row by row: from the display when it can
// be asked (X11), else from the window surface; empty when neither works.
std::vector<uint32_t> read_window_pixels(SDL_Window* window, int w, int h);

}  // namespace test_support
