// The spot-the-differences game. Two copies of one picture stand `hor` and
// `vert` apart: the parts both copies show are drawn twice by one object
// (s_copy_sprite), and each difference is an object drawn in one copy only
// (s_difference), which answers presses at its own place and at the same
// place in the other copy. A found difference flies to the counter bar with a
// trail of dust; the counter ("2/5 found") and the bar advance, and the last
// landing passes the level. The level also answers the hint search with the
// first difference not yet pressed.
//
// Children of the level: "bar_cnt_diff" (progress), "cnt_object" (text) and
// the decoration "obj_cnt_diff", found by name; the differences and shared
// parts register themselves.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/code_range.h"
#include "game/base/wraper_controller.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

namespace e_gui {
class s_progress;
class s_text;
}  // namespace e_gui

// A difference and a shared picture part register with their level, and a
// difference reports its press (sender: the element).
enum difference_code : int {
  msg_difference_registers = 10030,  // param: 1 when restored from a save
  msg_difference_pressed = 10031,
  msg_copy_sprite_registers = 10032,
};
inline constexpr code_range difference_code_range{10030, 10032};
static_assert(codes_in(difference_code_range, msg_difference_registers, msg_difference_pressed,
                       msg_copy_sprite_registers),
              "a difference code lies outside difference_code_range");

namespace difference_game {

class s_difference;

// Told when a difference has finished its flight to the counter.
class s_listener_difference {
 public:
  virtual ~s_listener_difference() {}
  virtual void on_difference_found(s_difference* difference) = 0;
};

// One difference: drawn in one copy, pressed in either.
class s_difference : public t_s_wraper_controller_quad_fly<e_gui::s_sprite> {
 public:
  explicit s_difference(e_gui::i_gui_env* env);

  // The object's initialisation, then the registration with the level.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // Reports the press and takes no further one.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // Its own quad, or the same place in the other copy.
  bool hit_test(float x, float y) override;
  void on_fly_end() override;
  void on_fly_step() override;

  float m_other_offset[2] = {0.0f, 0.0f};
  s_listener_difference* p_listener = nullptr;  // the level; not saved
};

// A part of the picture that both copies show.
class s_copy_sprite : public e_gui::s_sprite {
 public:
  explicit s_copy_sprite(e_gui::i_gui_env* env) : s_sprite(env) {}

  // Registers with the level (which sets the offset), then the object's
  // initialisation.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The sprite, then the sprite again moved by the copy offset.
  bool draw() override;

  float m_copy_offset[2] = {0.0f, 0.0f};
};

class s_game : public s_base_level, public s_listener_difference {
 public:
  static constexpr size_t counter_capacity = 64;

  // Loads the press sound and looks up the word of the counter.
  explicit s_game(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The base level's steps (the differences register), then the counter and
  // its bar.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The hint search (msg_find_hint) stops here; other events as for any object.
  bool dispatch_event(int code, intptr_t param) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // Hides the counter, its bar and decoration.
  void on_pass() override;
  // The bar or counter a script deletes is no longer updated.
  void on_child_removed(e_gui::s_obj* child) override;
  void on_difference_found(s_difference* difference) override;

  // "%d/%d %s" of found, total and the counter's word, cut at 64 characters.
  static std::u16string format_counter(int32_t found, int32_t total, const std::u16string& word);
  // found / total held to 0..1; 0 without differences.
  float progress() const;

  e_gui::s_progress* p_bar = nullptr;
  e_gui::s_text* p_cnt_progress = nullptr;
  float f_hor = 0.0f;
  float f_vert = 0.0f;
  int32_t i_remaining = 0;
  int32_t i_total = 0;
  std::u16string m_counter_text;
  std::u16string m_complete_text;

 private:
  void show_counter();
  void on_registered(s_difference* difference, bool restored);
  void on_pressed(s_difference* difference);
  bool find_hint(intptr_t record);
};

// "differ_game", "diff_obj", "diff_spr" -> a new object; null for other names.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace difference_game
