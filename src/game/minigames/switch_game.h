// The switch game: a grid of switches, all off at the start. Pressing one
// flips it and every other switch of its row and of its column; each flip
// plays the turning animation "switch_rotate" and a lamp on the switch shows
// its state once the turn ends. Solved when every switch is on.
//
//   <switch_game col="3" row="3" h_g="..." v_g="..." x_off="..." y_off="...">board ...frame...
//     <switch_elem img="..." rect="...">switches            (the switches' template and parent)
//       <switch_lamp_elem img="..." cols="2">lamps</switch_lamp_elem>
//     </switch_elem>
//   </switch_game>
//
// A fresh level makes the switches ("switch", named "__switch__") under the
// switch type and a lamp ("sprite", "__switch_lamp__", frame column 1 off, 2
// on) on each; a restored level reads them back from the save.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// The switch game's elements report to their game (sender: the element).
enum switch_code : int {
  msg_switch_type_register = 10006,       // switch type -> game
  msg_switch_lamp_type_register = 10007,  // lamp type -> switch type, then on up
  msg_switch_pressed = 10008,             // switch -> switch type
};
inline constexpr code_range switch_code_range{10006, 10008};
static_assert(codes_in(switch_code_range, msg_switch_type_register, msg_switch_lamp_type_register,
                       msg_switch_pressed),
              "a switch code lies outside switch_code_range");

namespace switch_game {

// How the generated switches or lamps look: "img", "mode", "cols", "rows".
struct s_look {
  std::string img;
  int32_t mode = 0;
  int32_t cols = 1;
  int32_t rows = 1;

  // True for the four keys.
  bool set(const std::string& key, const std::string& value);
  // Mode, columns and rows (the image name is not saved).
  void io(gui_stream& stream);
  // The image, blend mode and frame grid given to a new sprite, laid out and
  // centred on (x, y).
  void apply(e_gui::s_sprite* sprite, float x, float y) const;
};

// "switch_lamp_elem": what the lamps are made of.
class s_switch_lamp_type : public e_gui::s_obj {
 public:
  explicit s_switch_lamp_type(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // Registers with the switch type (msg_switch_lamp_type_register).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;

  s_look look;
};

// "switch": one switch of the grid.
class s_switch : public e_gui::s_sprite {
 public:
  explicit s_switch(e_gui::i_gui_env* env);

  // A restored switch finds its lamp again.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  void on_child_removed(e_gui::s_obj* child) override;
  // Either button: the sound and msg_switch_pressed, unless its own turn still
  // runs.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool uses_focus() override { return true; }

  // Finishes a running turn, flips the state and starts the turn again.
  // False when the turning animation could not start.
  bool toggle();

  int32_t i_col = -1;
  int32_t i_row = -1;
  int32_t is_on = 0;
  e_gui::s_sprite* p_lamp = nullptr;
};

// "switch_elem": the switches' template and their parent.
class s_switch_type : public e_gui::s_obj {
 public:
  explicit s_switch_type(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // Registers with the game (msg_switch_type_register).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  bool uses_focus() override { return true; }
  // msg_switch_lamp_type_register from the lamp type, msg_switch_pressed and
  // the end of "switch_rotate" from a switch.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  void on_child_removed(e_gui::s_obj* child) override;

  s_look look;
  s_switch_lamp_type* p_lamp_type = nullptr;

 private:
  void flip(s_switch* pressed);
  // A switch's turn has ended: its lamp, then the win check.
  void turned(s_switch* sw);
  bool b_told_missing_anim = false;
};

// "switch_game": the level.
class s_game : public s_base_level {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The base level's start; a fresh level then makes its grid.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  void on_child_removed(e_gui::s_obj* child) override;

  s_switch_type* p_switch_type = nullptr;
  float v_g = 0.0f;
  float h_g = 0.0f;
  float x_off = 0.0f;
  float y_off = 0.0f;
  int32_t col = 1;
  int32_t row = 1;

 private:
  void make_grid();
};

// The four type names above; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace switch_game
