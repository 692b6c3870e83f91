// The push button: a sprite whose image holds one frame per look side by
// side, with four states (disabled, normal, hover, pressed), a short
// cross-fade from the old state's frame to the new one, an optional caption
// from a language-text key centred in the button, and an optional tooltip
// key. A completed left click reports gui_msg_button_released to the parent.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_sprite.h"
#include "gui/o_text.h"

namespace e_gui {

class s_button : public s_sprite {
 public:
  enum button_state : int32_t { state_disabled = 0, state_normal = 1, state_hover = 2, state_pressed = 3 };
  // The fade gained per update step.
  static constexpr int32_t fade_step = 15;

  explicit s_button(i_gui_env* env);

  // "key_text", "font" and "key_text_tooltips" answer true; the sprite's and
  // the object's keys are applied first and answer false here.
  bool set_param(const std::string& key, const std::string& value) override;
  // Sprite layout, frames from the image's columns, the caption laid out
  // centred in the local rectangle; no fade pending afterwards.
  void update_layout() override;
  void serialise(gui_stream& stream) override;
  bool draw() override;
  // Advances the fade while the button is drawn; a normal button that the
  // hover walk left under the cursor takes the hover look.
  bool update(uint32_t step_ms) override;
  void release() override;
  bool on_mouse_move(const e_engine::s_point* pos) override;
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_mouse_up(const e_engine::s_point* pos, int button) override;
  bool on_focus_lost() override;
  bool on_focus_gained() override;
  bool on_unfocus_event() override;
  bool can_lose_focus() override { return true; }
  void update_vertices() override;
  bool reserved_query() override { return false; }

  // true: normal and focusable, except that a button hovered or pressed
  // under the resting cursor keeps its look, so the next press there still
  // counts. false: disabled, unfocusable and without the focus.
  void enable(bool flag);
  // The new state's frame fades in over the old one; the pressed caption
  // moves back on every way out of the pressed state.
  void change_state(int32_t state);
  int32_t get_state() const { return i_button_state; }

  int32_t i_button_state = state_normal;
  std::string m_tooltip_key;
  std::string m_text_key;
  int32_t i_frames[4] = {1, 1, 1, 1};
  e_engine::i_text* p_caption = nullptr;
  int32_t i_prev_frame = 1;
  int32_t i_fade = 0;
  uint8_t b_reserved = 0;
  s_font_ref m_font;

 private:
  bool is_parent_animating() const;
  void show_tooltip();
  void hide_tooltip();
};

// A new button for the type name "button", null for any other name.
s_obj* create_button(const char* type_name, i_gui_env* env);

}  // namespace e_gui
