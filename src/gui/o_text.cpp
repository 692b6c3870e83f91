/*
 * Text objects that borrow a font and a text module from the application: set_param takes the font
 * by name, set_text creates the module on first use, hands it the pending font and lays the text
 * out in the local rectangle, and update_vertices carries it through the object's matrix.
 * serialise saves the laid-out text and font name and restores them through the same font path.
 */
#include "gui/o_text.h"

#include <cstdlib>

#include "engine/e_font.h"
#include "engine/e_text.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

// The new font is fetched before the old one is given back, and only a still pending reference is
// released: once handed to the module, the module owns it.
void s_font_ref::replace(e_engine::i_app* app, const std::string& name) {
  if (!app) return;
  e_engine::i_font* font = app->get_font(name.c_str());
  if (b_pending && p_font) app->release_font(p_font);
  p_font = font;
  b_pending = font != nullptr;
}

void give_font_to_module(e_engine::i_app* app, e_engine::i_text* module, e_engine::i_font* font) {
  if (!module) return;
  if (font && module->get_font() == font) {
    if (app) app->release_font(font);
  } else {
    module->set_font(font);
  }
}

// Clearing the flag makes the reference the module's, so a later replace or release does not give
// it back a second time.
void s_font_ref::hand_to(e_engine::i_app* app, e_engine::i_text* module) {
  if (!b_pending || !module) return;
  give_font_to_module(app, module, p_font);
  b_pending = false;
}

void s_font_ref::release(e_engine::i_app* app) {
  if (b_pending && p_font && app) app->release_font(p_font);
  p_font = nullptr;
  b_pending = false;
}

s_text::s_text(i_gui_env* env) : s_obj(env) {}

// The base object sees every key first and its answer is ignored; an empty key_text value leaves
// the text unchanged, and moved keeps the low byte of the number (256 becomes 0).
bool s_text::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  if (key == "font") {
    m_font.replace(p_env->get_app(), value);
    m_font_name = value;
  } else if (key == "mode") {
    i_mode = std::atoi(value.c_str());
  } else if (key == "key_text") {
    if (!value.empty()) {
      e_engine::i_app* app = p_env->get_app();
      const char16_t* text = app ? app->get_text(value.c_str()) : nullptr;
      // A key the language table lacks shows an empty text.
      m_text = text ? text : u"";
    }
  } else if (key == "align") {
    i_align = std::atoi(value.c_str());
  } else if (key == "valign") {
    i_valign = std::atoi(value.c_str());
  } else if (key == "moved") {
    b_moved = static_cast<uint8_t>(std::atoi(value.c_str()));
  } else {
    return false;
  }
  return true;
}

// Uses the left-top and right-top corners and the left-bottom y: corners left 10, top 20, right
// 110, bottom 60 give 10, 20, 100, 40.
void s_text::get_local_rect(float out[4]) const {
  out[0] = m_rect[2];
  out[1] = m_rect[3];
  out[2] = m_rect[6] - m_rect[2];
  out[3] = m_rect[1] - m_rect[3];
}

void s_text::set_text(const char16_t* text) {
  if (!text || !m_font.p_font) return;
  e_engine::i_app* app = p_env->get_app();
  if (!app) return;
  if (!p_module) p_module = app->create_text_module();
  if (!p_module) return;
  m_font.hand_to(app, p_module);
  float r[4];
  get_local_rect(r);
  p_module->set_text(text, r[0], r[1], r[2], r[3]);
  p_module->align_horizontal(i_align, r[0], r[2]);
  p_module->align_vertical(i_valign, r[1], r[3]);
  update_vertices();
}

void s_text::set_text_pos(float dx, float dy) {
  if (!p_module) return;
  p_module->move(dx, dy);
  update_vertices();
}

std::u16string s_text::get_text() {
  if (!p_module || !p_module->get_font()) return std::u16string();
  const char16_t* text = p_module->get_text();
  return text ? std::u16string(text) : std::u16string();
}

void s_text::update_layout() {
  s_obj::update_layout();
  if (!m_text.empty()) set_text(m_text.c_str());
}

void s_text::update_vertices() {
  s_obj::update_vertices();
  if (p_module) p_module->transform(m_matrix);
}

bool s_text::draw() {
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  select_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  if (p_module) p_module->draw(graph, i_state == e_engine::anim_playing || b_moved);
  return false;
}

// Fields go in a fixed order (base, mode, align, valign, text, font name) so reading matches
// writing; the written text is the module's laid-out text, not the text member.
void s_text::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  stream.io_i32(i_mode);
  stream.io_i32(i_align);
  stream.io_i32(i_valign);
  std::u16string text;
  if (!stream.is_reading()) {
    text = get_text();
    if (m_font_name.empty() && m_font.p_font) m_font_name = m_font.p_font->get_name();
  }
  stream.io_wtext(text);
  std::string font_name = m_font_name;
  stream.io_text(font_name);
  if (stream.is_reading() && stream.is_ok()) {
    m_text = text;
    set_param("font", font_name);
  }
}

void s_text::release() {
  e_engine::i_app* app = p_env->get_app();
  m_font.release(app);
  if (p_module && app) app->release_text_module(p_module);
  p_module = nullptr;
  s_obj::release();
}

s_obj* create_text(const char* type_name, i_gui_env* env) { return create_named<s_text>("text", type_name, env); }

}  // namespace e_gui
