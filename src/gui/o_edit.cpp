/*
 * Keeps a cursor index and a caret rectangle in step with the text module's glyph layout. Each
 * edit rebuilds the whole string through set_text; the caret is then moved from a glyph's quad
 * (caret_after) or from summed glyph advances (place_caret). Keys and typed characters clamp the
 * cursor first, since the text may have changed length since it was set.
 */
#include "gui/o_edit.h"

#include <cstdlib>

#include "engine/e_app.h"
#include "engine/e_font.h"
#include "engine/e_graph.h"
#include "engine/e_text.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "gui/o_text.h"
#include "platform/code_page.h"

namespace e_gui {

namespace {

// Digits, Latin letters and the windows-1251 letters 0xC0 to 0xFF.
bool is_accepted(uint8_t b) {
  // Every byte from 0xC0 up passes; spaces, punctuation and control bytes are refused.
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0xC0;
}

}  // namespace

s_edit::s_edit(i_gui_env* env) : s_obj(env) {
  b_modal = 0;
  b_use_focus = 1;
  e_engine::i_app* app = env ? env->get_app() : nullptr;
  if (app) p_text = app->create_text_module();
}

// release sets p_text to null, so a later call gives no text module back twice.
s_edit::~s_edit() { release(); }

void s_edit::release() {
  s_obj::release();
  if (!p_text) return;
  e_engine::i_app* app = p_env ? p_env->get_app() : nullptr;
  if (app) app->release_text_module(p_text);
  p_text = nullptr;
}

std::u16string s_edit::get_text() const {
  const char16_t* text = p_text ? p_text->get_text() : nullptr;
  return text ? std::u16string(text) : std::u16string();
}

void s_edit::update_layout() {
  s_obj::update_layout();
  m_caret[0] = left();
  m_caret[1] = top();
  // The caret is 3 wide and spans the box from top to bottom.
  m_caret[2] = left() + 3.0f;
  m_caret[3] = bottom();
}

bool s_edit::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  if (key == "font") {
    e_engine::i_app* app = p_env ? p_env->get_app() : nullptr;
    e_engine::i_font* font = app ? app->get_font(value.c_str()) : nullptr;
    // Without a text module the font just fetched is given back at once.
    if (p_text)
      give_font_to_module(app, p_text, font);
    else if (font)
      app->release_font(font);
    return true;
  }
  if (key == "cnt_chars") {
    // A value that is not a number gives 0, and then on_char accepts no character.
    i_cnt_chars = std::atoi(value.c_str());
    return true;
  }
  return false;
}

void s_edit::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  stream.io_i32(i_cnt_chars);
  stream.io_i32(i_cursor);
  stream.io_f32s(m_caret, 4);
  io_font_name(stream, p_text ? p_text->get_font() : nullptr, *this);
  if (!stream.is_reading() || !stream.is_ok()) return;
  // The text is not stored: the caret goes back before the first character.
  i_cursor = -1;
  caret_to(left());
}

void s_edit::update_vertices() {
  s_obj::update_vertices();
  if (p_text) p_text->transform(m_matrix);
}

bool s_edit::draw() {
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  graph->set_blend_alpha();
  graph->set_color_argb(i_color);
  if (p_text) p_text->draw(graph, i_state == e_engine::anim_playing);
  // The caret: black in the object's alpha.
  graph->set_color_argb(i_color & 0xFF000000u);
  graph->fill_rect(m_caret);
  return false;
}

void s_edit::caret_to(float x) {
  const float width = m_caret[2] - m_caret[0];
  m_caret[0] = x;
  m_caret[2] = x + width;
}

void s_edit::caret_after(int32_t index) {
  float corners[8];
  if (index < 0)
    caret_to(left());
  else if (p_text && index < p_text->get_symbol_count() && p_text->get_symbol(corners, index))
    caret_to(corners[6]);
}

void s_edit::place_caret(float x) {
  float r = x - left();
  // A click at or left of the box's left edge puts the caret before the first character.
  if (r <= 0.0f) {
    i_cursor = -1;
    caret_to(left());
    return;
  }
  if (!p_text) return;
  if (r > p_text->get_text_width()) {
    const int32_t quads = p_text->get_symbol_count();
    if (quads == 0) return;
    caret_after(quads - 1);
    i_cursor = length() - 1;
    return;
  }
  float pos = 0.0f;
  const int32_t n = length();
  for (int32_t i = 0; i < n; ++i) {
    const float w = p_text->get_symbol_advance(i);
    // Whole characters left of the click are skipped, their advances summed into pos. With
    // advances 10 and 10, r = 14 leaves r = 4 in the second: 10 - 4 > 5, so the caret goes to left
    // + 10 with cursor 0; r = 17 leaves 7 and gives left + 20 with cursor 1.
    if (r > w) {
      r -= w;
      pos += w;
      continue;
    }
    // The left half of a character puts the caret before it.
    if (w - r > w / 2) {
      caret_to(left() + pos);
      i_cursor = i - 1;
    } else {
      caret_to(left() + pos + w);
      i_cursor = i;
    }
    return;
  }
}

bool s_edit::on_mouse_down(const e_engine::s_point* pos, int button) {
  if (button >= 0 || !pos || !hit_test(pos->x, pos->y)) return false;
  i_dragging = 1;
  place_caret(pos->x);
  return true;
}

bool s_edit::on_mouse_move(const e_engine::s_point* pos) {
  // A move outside the box ends the drag, so coming back over it moves nothing until the next
  // press.
  if (!pos || !hit_test(pos->x, pos->y)) {
    i_dragging = 0;
    return false;
  }
  if (i_dragging) place_caret(pos->x);
  return true;
}

bool s_edit::on_mouse_up(const e_engine::s_point*, int button) {
  if (button >= 0) return false;
  i_dragging = 0;
  return true;
}

void s_edit::set_text(const std::u16string& text) {
  if (!p_text) return;
  // Laid out in the box's local rectangle, then put through the matrix as update_vertices does.
  p_text->set_text(text.c_str(), left(), top(), m_rect[6] - left(), bottom() - top());
  p_text->transform(m_matrix);
}

void s_edit::clamp_cursor() {
  const int32_t last = length() - 1;
  if (i_cursor > last) i_cursor = last;
  if (i_cursor < -1) i_cursor = -1;
}

bool s_edit::on_key_down(int key) {
  clamp_cursor();
  const int32_t last = length() - 1;
  switch (key) {
    case edit_key_left:
      if (i_cursor >= 0) caret_after(--i_cursor);
      return true;
    case edit_key_right:
      if (i_cursor < last) caret_after(++i_cursor);
      return true;
    case edit_key_home:
      i_cursor = -1;
      caret_to(left());
      return true;
    case edit_key_end:
      if (p_text && p_text->get_symbol_count() > 0) {
        caret_after(p_text->get_symbol_count() - 1);
        i_cursor = last;
      }
      return true;
    case edit_key_backspace:
      if (i_cursor >= 0) {
        std::u16string text = get_text();
        const int32_t removed = i_cursor;
        // The character the caret stands after is removed; the caret moves after the one before
        // it, or to the left edge for the first.
        caret_after(--i_cursor);
        text.erase(static_cast<size_t>(removed), 1);
        set_text(text);
      }
      return true;
    case edit_key_delete:
      if (i_cursor < last) {
        std::u16string text = get_text();
        // Removes the character just after the caret; cursor and caret stay.
        text.erase(static_cast<size_t>(i_cursor + 1), 1);
        set_text(text);
      }
      return true;
    default:
      return false;
  }
}

bool s_edit::on_char(char c) {
  // A full box answers true for every character, accepted or not.
  if (length() >= i_cnt_chars) return true;
  const uint8_t b = static_cast<uint8_t>(c);
  if (!is_accepted(b)) return false;
  clamp_cursor();
  std::u16string text = get_text();
  // Inserted after the cursor: with "ab" and cursor 0, typing x gives "axb" and the cursor moves
  // to 1, after x.
  text.insert(text.begin() + (i_cursor + 1), static_cast<char16_t>(platform::unicode_from_cp1251(b)));
  set_text(text);
  if (i_cursor < length() - 1) caret_after(++i_cursor);
  return true;
}

s_obj* create_edit_object(const char* type_name, i_gui_env* env) {
  return create_named<s_edit>("edit", type_name, env);
}

}  // namespace e_gui
