// The one-line text entry field: a line of text in a bitmap font with a
// caret. Letters and digits typed on the keyboard (windows-1251 bytes) go in
// at the caret; the arrow keys, Home, End and the mouse move the caret;
// Backspace and Delete remove characters. The owner reads the text from the
// edit box's text module.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_obj.h"

namespace e_engine {
class i_text;
}

namespace e_gui {

// Windows virtual-key codes of the editing keys.
enum edit_key : int {
  edit_key_backspace = 8,
  edit_key_end = 35,
  edit_key_home = 36,
  edit_key_left = 37,
  edit_key_right = 39,
  edit_key_delete = 46,
};

class s_edit : public s_obj {
 public:
  explicit s_edit(i_gui_env* env);
  ~s_edit() override;

  // The caret stands at the left edge over the full height; the cursor
  // index is not changed.
  void update_layout() override;
  // The object's data, cnt_chars, the cursor, the caret and the font name.
  // Reading puts the cursor before the first character: the text is not
  // stored, so a restored box starts empty.
  void serialise(gui_stream& stream) override;
  bool draw() override;
  // Gives the text module (and with it the font) back.
  void release() override;
  bool on_mouse_move(const e_engine::s_point* pos) override;
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_mouse_up(const e_engine::s_point* pos, int button) override;
  // True for the editing keys, whether or not they changed anything.
  bool on_key_down(int key) override;
  bool on_char(char c) override;
  bool can_lose_focus() override { return i_dragging == 0; }
  void update_vertices() override;
  // "font" and "cnt_chars" answer true; the object's keys are applied first.
  bool set_param(const std::string& key, const std::string& value) override;
  bool reserved_query() override { return false; }

  // The entered text; empty without a text module.
  std::u16string get_text() const;

  int32_t i_cnt_chars = 12;
  // The character the caret stands after; -1 before the first.
  int32_t i_cursor = -1;
  int32_t i_dragging = 0;
  // Left, top, right, bottom in the rectangle's coordinates.
  float m_caret[4] = {0, 0, 3, 10};
  e_engine::i_text* p_text = nullptr;

 private:
  float left() const { return m_rect[2]; }
  float top() const { return m_rect[3]; }
  float bottom() const { return m_rect[1]; }
  int32_t length() const { return static_cast<int32_t>(get_text().size()); }
  // Moves the caret's left side to x, keeping its width.
  void caret_to(float x);
  // The caret after glyph quad index, or at the left edge for -1.
  void caret_after(int32_t index);
  void place_caret(float x);
  // Lays the text out again at the left-top corner of the box.
  void set_text(const std::u16string& text);
  // The cursor within -1 .. length - 1.
  void clamp_cursor();
};

s_obj* create_edit_object(const char* type_name, i_gui_env* env);

}  // namespace e_gui
