// Small pieces the GUI library's widgets share.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/e_graph.h"

namespace e_gui {

class i_gui_env;
class s_obj;

// Selects the renderer's blend state for a blend mode (0 alpha, 1 additive,
// 2 multiply, 3 modulate 2x); any other value leaves the state as it was.
inline void select_blend(e_engine::i_graph* graph, int32_t mode) {
  using e_engine::i_graph;
  static void (i_graph::*const select[4])() = {&i_graph::set_blend_alpha, &i_graph::set_blend_add,
                                               &i_graph::set_blend_multiply, &i_graph::set_blend_modulate2x};
  if (mode >= 0 && mode < 4) (graph->*select[mode])();
}

// The creator of one widget class: a new T with the type name set when the
// name is exactly `wanted`, else null.
template <class T>
s_obj* create_named(const char* wanted, const char* type_name, i_gui_env* env) {
  if (!type_name || std::strcmp(type_name, wanted) != 0) return nullptr;
  T* obj = new T(env);
  obj->m_type_name = wanted;
  return obj;
}

}  // namespace e_gui
