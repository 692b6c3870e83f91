// Small pieces the GUI library's widgets share.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "gui/gui_parse.h"
#include "gui/gui_stream.h"
#include "gui/o_obj.h"

namespace e_engine {
class i_app;
class i_font;
}  // namespace e_engine

namespace e_gui {

class i_gui_env;

// Selects the renderer's blend state for a blend mode (0 alpha, 1 additive,
// 2 multiply, 3 modulate 2x); any other value leaves the state as it was.
inline void select_blend(e_engine::i_graph* graph, int32_t mode) {
  using e_engine::i_graph;
  static void (i_graph::*const select[4])() = {&i_graph::set_blend_alpha, &i_graph::set_blend_add,
                                               &i_graph::set_blend_multiply, &i_graph::set_blend_modulate2x};
  if (mode >= 0 && mode < 4) (graph->*select[mode])();
}

// Lowers a per-object timer by one update step (0.01), stopping at 0.
inline void count_down(float& timer) {
  const float left = timer - 0.01f;
  timer = left > 0.0f ? left : 0.0f;
}

// Replaces the image in the slot by the named one (null when it does not
// load). The new image is got before the old goes back, so the same name is
// not freed and read from disk again. Nothing without an application.
void replace_image(e_engine::i_app* app, e_engine::i_image*& slot, const std::string& name);
// Gives the image in the slot back and empties the slot.
void give_back_image(e_engine::i_app* app, e_engine::i_image*& slot);

// An optional image through the stream: a presence flag, then the image's
// name. Reading hands a name that may load (one inside the data folder) to
// load(name).
template <class F>
void io_image_name(gui_stream& stream, e_engine::i_image* img, const s_obj& owner, F load) {
  uint8_t present = img ? 1 : 0;
  stream.io_flag(present);
  if (!present) return;
  std::string name = img ? img->get_name() : "";
  stream.io_text(name);
  if (stream.is_reading() && stream.is_ok() && saved_image_name_loads(owner.m_type_name, owner.m_object_name, name))
    load(name);
}

// An optional font through the stream: a presence flag, then the font's name.
// Reading hands the name to the owner's "font" key.
void io_font_name(gui_stream& stream, e_engine::i_font* font, s_obj& owner);

// Whether the hover walk left the object where the cursor is: it holds the
// focus all the way from the root and the cursor is over it. A widget that
// could not take its hover look when it gained the focus (its parent was
// animating) or that was set back to normal under a resting cursor takes it
// from this, so a press without a move still finds it hovered.
bool rests_under_cursor(s_obj& obj);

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
