// The balloon: a text object whose laid-out text is framed by nine images (a
// centre under the text box, four corners outside it and four edges between
// them), rebuilt whenever the text is set or laid out. The tooltip is a
// balloon that shows a language text beside the cursor, fading in and out.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_text.h"

namespace e_engine {
class i_image;
}

namespace e_gui {

class s_baloon : public s_text {
 public:
  enum piece : int {
    piece_centre,
    piece_left_upper,
    piece_right_upper,
    piece_right_lower,
    piece_left_lower,
    piece_left,
    piece_top,
    piece_right,
    piece_bottom,
    piece_count
  };

  explicit s_baloon(i_gui_env* env);

  // The piece images, "aling_baloon", "valing_baloon", "vertex_transform"
  // answer true; the text object's keys are applied first.
  bool set_param(const std::string& key, const std::string& value) override;
  // The text object's layout, then the text pushed against the new bounds
  // and the frame built around it.
  void update_layout() override;
  void serialise(gui_stream& stream) override;
  // The frame's pieces, then the text over them.
  bool draw() override;
  // Gives the nine images back, then the text object's release.
  void release() override;
  // Without "vertex_transform" the parent's matrix is left out, so the
  // balloon keeps its place on screen when its parent moves.
  bool rebuild_transform() override;
  void update_vertices() override;
  bool reserved_query() override { return false; }
  void set_text(const char16_t* text) override;

  // The centre piece as drawn: the text box on screen.
  float get_left() const { return m_screen[piece_centre][2]; }
  float get_right() const { return m_screen[piece_centre][6]; }
  float get_top() const { return m_screen[piece_centre][3]; }
  float get_bottom() const { return m_screen[piece_centre][1]; }
  float get_width() const { return get_right() - get_left(); }
  float get_height() const { return get_bottom() - get_top(); }
  // The nine local quads around the text box.
  void layout_frame();

  e_engine::i_image* p_pieces[piece_count] = {};
  float m_screen[piece_count][8] = {};
  float m_local[piece_count][8] = {};
  int32_t i_align_h = 0;  // 1 right edges flush, -1 left edges flush
  int32_t i_align_v = 0;  // 1 bottom edges flush, -1 top edges flush
  float f_top = 0, f_bottom = 0, f_right = 0, f_left = 0;
  uint8_t b_vertex_transform = 1;

 private:
  void set_piece(int index, const std::string& name);
  // Moves the text flush with the stored bounds; `always` moves it even by 0.
  void align_text(bool always);
};

class s_tooltips : public s_baloon {
 public:
  explicit s_tooltips(i_gui_env* env);

  void serialise(gui_stream& stream) override;
  // The balloon drawn at most as opaque as the fade.
  bool draw() override;
  // Fades in or out and follows the cursor.
  bool update(uint32_t step_ms) override;
  // Event 100 shows the text key it carries (or hides for none) and goes no
  // further; every other event as any object.
  bool dispatch_event(int code, intptr_t param) override;
  bool reserved_query() override { return false; }

  // Shows the language text of the key beside the cursor; null or "" hides.
  void show_text_key(const char* key);
  // Keeps the tooltip out of sight for this update step and the next: what
  // a speech balloon asks on every step it shows, so its text stays
  // readable. The key stays shown; once nothing keeps it hidden it fades in
  // again beside the cursor.
  void keep_hidden();
  // Beside the cursor: to the right and above, or to the left and below when
  // the text would pass x 800. Where that puts a part of it past an edge of
  // the screen it turns to the cursor's other side (left of it past the
  // right edge, above it past the bottom, and so on), so it does not lie
  // over what it explains; what still does not fit is moved back in.
  void place_near_cursor(float x, float y);
  // The smallest rectangle round the frame as drawn: the text box and every
  // piece with an image, in screen pixels.
  void get_bounds(float& left, float& top, float& right, float& bottom) const;

  std::string m_key;
  float f_fade = 0.0f;   // 0 .. 255
  int32_t i_show = 1;    // 0 showing, 1 hiding
  int32_t i_kept_hidden = 0;  // update steps it stays out of sight

 private:
  void turn_from_edges(float x, float y);
  void keep_on_screen();
};

s_obj* create_baloon_object(const char* type_name, i_gui_env* env);
s_obj* create_tooltip_object(const char* type_name, i_gui_env* env);

}  // namespace e_gui
