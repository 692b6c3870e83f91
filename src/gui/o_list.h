// A vertical list of single text lines in one bitmap font, one line under the
// other at a fixed line height, centred in the list's rectangle and clipped to
// it. The pointer hovers a line, a left click selects it and reports
// gui_msg_list_click to the parent; the list scrolls by whole pixels to keep
// the selected line inside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/o_obj.h"

namespace e_engine {
class i_font;
class i_text;
}  // namespace e_engine

namespace e_gui {

class s_sprite;

class s_list : public s_obj {
 public:
  static constexpr const char* selector_name = "__selector_list__";

  explicit s_list(i_gui_env* env);

  // Adds a line under the last one, selects it and scrolls it into view;
  // nothing for an empty text or without a font.
  void add_item(const std::u16string& text);
  // Removes the line; the lines below keep their places. Nothing for an
  // index outside the lines.
  void delete_item(int32_t index);
  // Removes every line; nothing is selected or hovered.
  void clear();

  bool init_object(bool resolve) override;
  void serialise(gui_stream& stream) override;
  bool draw() override;
  // Gives every line and the font back.
  void release() override;
  bool on_mouse_move(const e_engine::s_point* pos) override;
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_focus_lost() override;
  void update_vertices() override;
  bool set_param(const std::string& key, const std::string& value) override;
  bool reserved_query() override { return false; }
  // The selector leaving the list is forgotten.
  void on_child_removed(s_obj* child) override;

  // The hover index when it names a line, else -1.
  int32_t get_hover() const { return is_line(i_hover) ? i_hover : -1; }
  int32_t get_selected() const { return is_line(i_selected) ? i_selected : -1; }
  // The line's top in the list's own space.
  float line_top(size_t index) const;
  // How far the line sticks out of the list, in whole pixels: negative above
  // the top edge, positive below the bottom edge, 0 inside (and for an index
  // outside the lines).
  int32_t view_distance(int32_t index) const;
  // Moves every line down by dy (up for a negative dy).
  void scroll_lines(float dy);

  std::vector<e_engine::i_text*> m_lines;
  uint32_t i_color_selected = 0xFF00FFFFu;
  uint32_t i_color_hover = 0xFF0000FFu;
  e_engine::i_font* p_font = nullptr;
  s_sprite* p_selector = nullptr;
  int32_t i_line_height = 30;
  int16_t i_selected = -1;
  int16_t i_hover = -1;

 private:
  bool is_line(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < m_lines.size(); }
  void scroll_into_view();
  void set_selector_image(const std::string& name);
  // Draws the selector at the line's height in the frame, then the line in
  // the colour with its alpha scaled by the list's.
  void draw_marked(size_t index, float frame, uint32_t color, bool unrounded);
};

// "list" -> a new list; null for any other name.
s_obj* create_list(const char* type_name, i_gui_env* env);

}  // namespace e_gui
