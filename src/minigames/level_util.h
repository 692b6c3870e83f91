// Small pieces several mini-games share: moving elements in the level's
// layout space (the four rectangle corners and the centre, before the
// key-frame transform; the caller rebuilds the transform, event 6, when the
// move should show) and the sound names one game shares between its levels.
#pragma once

#include <string>

#include "engine/e_app.h"
#include "gui/o_obj.h"

namespace level_util {

// The rectangle and the centre moved by (dx, dy).
inline void shift(e_gui::s_obj* obj, float dx, float dy) {
  for (int i = 0; i < 8; i += 2) {
    obj->m_rect[i] += dx;
    obj->m_rect[i + 1] += dy;
  }
  obj->m_center.x += dx;
  obj->m_center.y += dy;
}

// The rectangle moved so that its centre lies on (x, y).
inline void move_centre_to(e_gui::s_obj* obj, float x, float y) {
  shift(obj, x - obj->m_center.x, y - obj->m_center.y);
}

// The centre put back in the middle of the four corners.
inline void recentre(e_gui::s_obj* obj) { obj->e_gui::s_obj::update_layout(); }

// Corner accessors in the rectangle's corner order (left-bottom, left-top,
// right-bottom, right-top).
inline float left(const e_gui::s_obj* obj) { return obj->m_rect[2]; }
inline float top(const e_gui::s_obj* obj) { return obj->m_rect[3]; }
inline float right(const e_gui::s_obj* obj) { return obj->m_rect[4]; }
inline float bottom(const e_gui::s_obj* obj) { return obj->m_rect[5]; }

// A sound name that every level of one game shares: the sound of the old
// name is unloaded, the new name kept and its sound loaded.
inline void replace_shared_sound(e_engine::i_app* app, std::string& shared, const std::string& name) {
  if (app) app->unload_sound(shared.c_str());
  shared = name;
  if (app) app->load_sound(shared.c_str());
}

}  // namespace level_util
