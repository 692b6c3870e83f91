// Start-up shared by the GUI's real-window tests: the application's window
// with a GUI manager as its listener, and the game's projection mapping
// renderer space one to one onto the frame.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/e_app.h"
#include "engine/e_graph.h"
#include "engine/e_math.h"
#include "gui/gui_manager.h"

namespace gui_test {

// The manager, or null when the application, the manager or the window
// does not start.
inline std::unique_ptr<e_gui::s_gui_manager> start_gui_window(e_engine::i_app& app, int w, int h, const char* title,
                                                              SDL_Window** window) {
  std::unique_ptr<e_gui::s_gui_manager> mgr(e_gui::create_gui_manager(&app));
  *window = nullptr;
  if (!mgr || !app.init(w, h, 32, 0, title) || !mgr->init()) return nullptr;
  *window = static_cast<SDL_Window*>(app.get_hwnd());
  if (!*window) return nullptr;
  mat16 projection;
  mat16_set(projection, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  mat16_ortho(projection, float(w), float(h), 0.0f, 1.0f);
  app.get_graph()->set_matrix_2(projection.m);
  return mgr;
}

}  // namespace gui_test
