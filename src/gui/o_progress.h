// Two small input widgets over the image object: the bar, whose fill image is
// cut at a value that glides toward its target and which the user can press
// and drag like a slider (report gui_msg_progress), and the check box, a
// two-state image that a left press toggles (report gui_msg_checkbox) and that
// shows a tooltip.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_sprite.h"

namespace e_gui {

class s_progress : public s_sprite {
 public:
  explicit s_progress(i_gui_env* env);

  // "img_progress", "img_center", "speed", "is_lr" answer true; the
  // sprite's keys are applied first.
  bool set_param(const std::string& key, const std::string& value) override;
  // The sprite's layout, then the axis from the rectangle.
  void update_layout() override;
  // Finds the knob again among the children when names are resolved.
  bool init_object(bool resolve) override;
  void serialise(gui_stream& stream) override;
  bool draw() override;
  // Glides the shown value toward the target and rides the knob along.
  bool update(uint32_t step_ms) override;
  // The sprite's release, then the fill image goes back.
  void release() override;
  bool on_mouse_move(const e_engine::s_point* pos) override;
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_mouse_up(const e_engine::s_point* pos, int button) override;
  bool can_lose_focus() override { return b_dragging == 0; }
  // The bar's quad, or the knob.
  bool hit_test(float x, float y) override;
  bool uses_focus() override { return b_uses_focus != 0; }
  bool reserved_query() override { return false; }
  // The knob leaving the bar is forgotten.
  void on_child_removed(s_obj* child) override;

  // The value 0 .. 1 of a screen point projected onto the bar's axis.
  float project(float x, float y) const;

  // Middles of the left and right edges, in the rectangle's coordinates.
  float m_axis_start[2] = {0, 0};
  float m_axis_end[2] = {0, 0};
  e_engine::i_image* p_fill = nullptr;
  s_sprite* p_knob = nullptr;  // the child "__center_progress__"
  float f_target = 0.0f;
  float f_value = 0.0f;
  float f_speed = 0.1f;
  uint8_t b_uses_focus = 1;
  uint8_t b_dragging = 0;
  uint8_t b_lr = 1;

 private:
  void compute_axis();
  void set_knob_image(const std::string& name);
  void set_fill_image(const std::string& name);
  void take_point(const e_engine::s_point* pos);
};

class s_checkbox : public s_sprite {
 public:
  explicit s_checkbox(i_gui_env* env);

  // "key_text_tooltips" answers true; the sprite's keys are applied first.
  bool set_param(const std::string& key, const std::string& value) override;
  // Frames 2 and 1 for a 2-column image, 3 and 2 for 3 columns; then the
  // column of the current state is shown.
  void update_layout() override;
  // A state read is kept to 0 or 1.
  void serialise(gui_stream& stream) override;
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_focus_lost() override;
  // Shows the tooltip; the focus is not handed on to a child.
  bool on_focus_gained() override;
  bool on_unfocus_event() override;
  bool reserved_query() override { return false; }

  // The key frame's column := the frame of the current state.
  void show_state();

  std::string m_tooltip_key;
  int32_t i_check = 1;           // 0 or 1
  int32_t i_frames[2] = {1, 1};  // the frame column shown in each state
};

s_obj* create_progress_object(const char* type_name, i_gui_env* env);
s_obj* create_checkbox_object(const char* type_name, i_gui_env* env);

}  // namespace e_gui
