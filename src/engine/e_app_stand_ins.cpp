/*
 * Polls the cursor through a reader callback, flags whether it lies inside the game area, and
 * guards the stored position with a mutex.
 */
#include "engine/e_app_stand_ins.h"

#include <SDL.h>

#include "platform/window.h"

namespace e_engine {

void s_cursor_stand_in::poll() {
  s_point p;
  if (!p_reader || !p_reader(p_reader_context, &p)) return;
  int w = p_app->get_width(), h = p_app->get_height();
  b_inside = p.x >= 0 && p.y >= 0 && p.x < float(w) && p.y < float(h);
  std::lock_guard<std::mutex> lock(pos_mutex);
  pos = p;
}

void s_cursor_stand_in::get_pos(s_point* out) {
  std::lock_guard<std::mutex> lock(pos_mutex);
  *out = pos;
}

}  // namespace e_engine
