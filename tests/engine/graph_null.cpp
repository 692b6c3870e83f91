/*
 * Defines the do-nothing renderer's non-inline members. init marks it ready, and present clears
 * the application's SDL window surface to black and shows it. The display switches are delegated
 * to the application. Texture locks return no pixels and 0, and the scan line is reported as
 * unsupported.
 */
#include "graph_null.h"

#include <SDL.h>

#include "engine/e_app.h"

namespace e_engine {

bool s_graph_null::init() {
  b_ready = true;
  return true;
}

void s_graph_null::present() {
  // get_hwnd's result is treated as an SDL_Window. With no application, window or surface, present
  // does nothing.
  SDL_Window* window = p_app ? static_cast<SDL_Window*>(p_app->get_hwnd()) : nullptr;
  if (!window) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
}

int s_graph_null::get_scan_line(int* unsupported) {
  if (unsupported) *unsupported = 1;
  return 0;
}

bool s_graph_null::switch_to_fullscreen() { return p_app && p_app->switch_fullscreen(); }

bool s_graph_null::switch_to_windowed() { return p_app && p_app->restore_display(); }

int s_graph_null::lock_texture(void** pixels, texture_handle t, int w, int h) {
  if (pixels) *pixels = nullptr;
  return 0;
}

int s_graph_null::lock_texture_rect(void** pixels, texture_handle t, int w, int h, const int32_t rect[4]) {
  if (pixels) *pixels = nullptr;
  return 0;
}

}  // namespace e_engine
