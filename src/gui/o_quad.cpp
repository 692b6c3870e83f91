/*
 * Fills the axis-aligned box between two corners of the object's screen quad with its colour,
 * using the blend mode read from the "mode" key.
 */
#include "gui/o_quad.h"

#include <cstdlib>

#include "engine/e_graph.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

bool s_quad::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  if (key != "mode") return false;
  i_mode = std::atoi(value.c_str());
  return true;
}

bool s_quad::draw() {
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  // Mode blend_modulate2x skips select_blend and keeps whatever blend state was set before.
  if (i_mode != e_engine::blend_modulate2x) select_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  const float* c = m_frame.corners;
  // Only corners 1 and 2 of the quad are used, so a turned quad is drawn as the box spanned by
  // those two points.
  const float rect[4] = {c[2], c[3], c[4], c[5]};
  graph->fill_rect(rect);
  return false;
}

void s_quad::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  stream.io_i32(i_mode);
}

s_obj* create_quad_object(const char* type_name, i_gui_env* env) {
  return create_named<s_quad>("quad", type_name, env);
}

}  // namespace e_gui
