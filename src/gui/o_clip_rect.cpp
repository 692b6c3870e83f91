/*
 * Switches the renderer's clip rectangle on or off at the point where the object tree draws these
 * objects.
 */
#include "gui/o_clip_rect.h"

#include <algorithm>

#include "engine/e_graph.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

bool s_clip_rect::draw() {
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  const float* c = m_frame.corners;
  // Left and right are the smallest and largest x of the three corners, top and bottom the same
  // for y; a rotated quad is clipped to this box.
  const float rect[4] = {std::min({c[0], c[2], c[4]}), std::min({c[1], c[3], c[5]}), std::max({c[0], c[2], c[4]}),
                         std::max({c[1], c[3], c[5]})};
  graph->set_clip_rect(rect);
  return false;
}

bool s_clear_clip_rect::draw() {
  if (e_engine::i_graph* graph = p_env->get_graph()) graph->clear_clip_rect();
  return false;
}

s_obj* create_clip_rect_object(const char* type_name, i_gui_env* env) {
  return create_named<s_clip_rect>("clip_rect", type_name, env);
}

s_obj* create_clear_clip_rect_object(const char* type_name, i_gui_env* env) {
  return create_named<s_clear_clip_rect>("clear_clip_rect", type_name, env);
}

}  // namespace e_gui
