// Pick the right variant. Every press on an element shows its next variant;
// the level is passed when every element shows its right one. A scroll
// element's variants are the frame columns of its image (the strip scrolls
// 1, 2, ..., n, n - 1, ..., 1, 2, ...; `right_col` is right). A colour
// element's variants are the right colours of all colour elements of the
// level; its own is the colour its description gives it, and it starts on
// another one when there is another. A glow lights up while the cursor rests
// on it (put it inside an element, so the element still takes the presses).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// An element registers, and reports when it comes to rest on its right
// variant (sender: the element, param 0).
enum choice_code : int {
  msg_choice_elem_registers = 10060,
  msg_choice_elem_right = 10061,
};
inline constexpr code_range choice_code_range{10060, 10061};
static_assert(codes_in(choice_code_range, msg_choice_elem_registers, msg_choice_elem_right),
              "a choice code lies outside choice_code_range");

namespace choice_game {

class s_elem : public e_gui::s_sprite {
 public:
  explicit s_elem(e_gui::i_gui_env* env);

  // Any button: the next variant.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;

  virtual void next_variant() = 0;
  virtual bool is_right() const = 0;
  // Once, on a fresh start, with the level's elements.
  virtual void set_choices(const std::vector<s_elem*>& elements) = 0;

 protected:
  // Restarts every effect object among the element's children.
  void restart_effects();
  // Reports to the level.
  void report(int code) { on_child_event(this, code, 0); }
};

class s_scroll_elem : public s_elem {
 public:
  explicit s_scroll_elem(e_gui::i_gui_env* env) : s_elem(env) {}

  // A fresh element starts on a random column; a right column its image does
  // not have is a content error. Then it registers.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  bool draw() override;
  // The running scroll; at its end the check and the effects.
  bool update(uint32_t step_ms) override;
  // "right_col".
  bool set_param(const std::string& key, const std::string& value) override;

  void next_variant() override;
  bool is_right() const override { return m_frame.col == static_cast<float>(i_right_col); }
  void set_choices(const std::vector<s_elem*>&) override {}
  bool is_scrolling() const { return f_scroll_left != 0.0f && f_scroll_time != 0.0f; }

  int32_t i_right_col = 0;
  float f_scroll_time = 0.5f;
  float f_scroll_left = 0.0f;
  uint8_t b_forward = 1;
  float f_target_col = 0.0f;
  float f_start_col = 0.0f;
};

class s_color_elem : public s_elem {
 public:
  static constexpr int32_t max_colors = 15;

  explicit s_color_elem(e_gui::i_gui_env* env);

  // Registers, then the object's initialisation; a fresh element takes its
  // colour as its right colour.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The wait after a press; at its end the check.
  bool update(uint32_t step_ms) override;
  // Its opaque pixels (the quad while an animation plays).
  bool hit_test(float x, float y) override;
  // The object's colour times the colour shown.
  void update_vertices() override;

  void next_variant() override;
  bool is_right() const override { return m_colors[i_color_index] == i_right_color; }
  // The right colours of the colour elements among them, then a random
  // start that is not its own right colour when another exists.
  void set_choices(const std::vector<s_elem*>& elements) override;
  uint32_t shown_color() const { return m_colors[i_color_index]; }

  uint32_t m_colors[max_colors];
  int32_t i_color_count = 0;
  uint32_t i_right_color = 0xFFFFFFFFu;
  float f_cycle_time = 1.0f;
  float f_cycle_left = 0.0f;
  int32_t i_color_index = 0;
};

class s_glow : public e_gui::s_sprite {
 public:
  explicit s_glow(e_gui::i_gui_env* env);

  // Fades in while it has the focus, out otherwise.
  bool update(uint32_t step_ms) override;
};

class s_game : public s_base_level {
 public:
  explicit s_game(e_gui::i_gui_env* env) : s_base_level(env) {}

  // The base level's steps (the elements register); a fresh level then
  // gives every element its choices.
  bool init_object(bool restored) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // "snd_chelk": the click of every element of every choice level.
  bool set_param(const std::string& key, const std::string& value) override;
  // No element takes presses any more.
  void on_pass() override;
  void on_child_removed(e_gui::s_obj* child) override;

  std::vector<s_elem*> m_elements;
};

// The click every element plays; set by "snd_chelk".
const std::string& click_sound();

// "choice_game", "choice_scroll_elem", "choice_color_elem", "choice_glow" ->
// a new object; null for other names.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace choice_game
