// A sprite button whose image is a strip of frames side by side: each click
// moves the shown frame one column on, smoothly over a set time, turning at
// both ends of the strip; while hovered an additive glow of the frame fades
// in. Each click reports the target frame up (gui_msg_scroll_step), and a
// listener may follow the progress of every step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/o_sprite.h"

namespace e_gui {

class s_scroll_button;

// Told the progress of each scroll step. A listener that goes away detaches
// itself from every button it listens to.
class s_listener_scroll_button {
 public:
  s_listener_scroll_button() = default;
  s_listener_scroll_button(const s_listener_scroll_button&) = delete;
  s_listener_scroll_button& operator=(const s_listener_scroll_button&) = delete;
  virtual ~s_listener_scroll_button();

  // Progress 0 to 1 of the running step.
  virtual void on_scroll(float progress) = 0;

 private:
  friend class s_scroll_button;
  std::vector<s_scroll_button*> m_buttons;
};

class s_scroll_button : public s_sprite {
 public:
  enum button_state : int32_t { state_disabled = 0, state_normal = 1, state_hover = 2 };

  explicit s_scroll_button(i_gui_env* env);
  ~s_scroll_button() override;

  // Replaces the listener (null for none).
  void set_listener(s_listener_scroll_button* listener);
  s_listener_scroll_button* get_listener() const { return p_listener; }
  // Hover is refused while the parent's animation plays.
  void set_state(int32_t state);
  // The target while a step runs, else the shown column.
  int32_t get_frame() const;
  bool is_scrolling() const { return f_remaining != 0.0f && f_scroll_time != 0.0f; }

  void serialise(gui_stream& stream) override;
  bool draw() override;
  // The running step, the hover look under a resting cursor, the glow.
  bool update(uint32_t step_ms) override;
  bool on_mouse_move(const e_engine::s_point* pos) override;
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_focus_lost() override;
  bool on_focus_gained() override;
  bool on_unfocus_event() override;
  bool set_param(const std::string& key, const std::string& value) override;
  bool reserved_query() override { return false; }

  int32_t i_button_state = state_normal;
  std::string m_tooltip_key;
  float f_scroll_time = 0.5f;  // seconds per step
  float f_remaining = 0.0f;    // seconds left of the running step
  uint8_t b_forward = 1;
  float f_target = 0.0f;  // column at the end of the running step
  float f_start = 0.0f;   // column at its start
  int32_t i_glow = 0;     // 0..255

 private:
  friend class s_listener_scroll_button;
  void start_step();

  s_listener_scroll_button* p_listener = nullptr;
};

// "scroll_button" -> a new scroll button; null for any other name.
s_obj* create_scroll_button(const char* type_name, i_gui_env* env);

}  // namespace e_gui
