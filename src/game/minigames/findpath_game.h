// The find-path game: a pointer on a board of blocks. Four direction buttons
// round it send it sliding 3 pixels a step, trailing dust, until it runs
// into a block (it stops flush against it and the buttons come back, all but
// the way it came) or leaves the screen (it drifts off with the whoosh
// "fp_fly" and comes back to its start in a ring of dust round a flaring
// star, fading in). Its
// centre coming within reach of the exit's passes the level.
//
//   <findpath_game>path ...frame...
//     <findpath_block img="..." rect="...">b1</findpath_block> ...
//     <findpath_exit img="..." rect="...">exit</findpath_exit>
//     <findpath_pointer img="..." rect="...">pointer</findpath_pointer>
//     <button img="...">btn_to_left</button> <button>btn_to_top</button>
//     <button>btn_to_right</button> <button>btn_to_bottom</button>
//   </findpath_game>
#pragma once

#include <cstdint>
#include <vector>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

namespace e_gui {
class s_button;
}

// The find-path game's elements report to their game (sender: the element).
enum findpath_code : int {
  msg_findpath_pointer_register = 10040,  // pointer -> game
  msg_findpath_block_register = 10041,    // block -> game
  msg_findpath_exit_register = 10042,     // exit -> game
  msg_findpath_pointer_out = 10043,       // the pointer has left the screen
  msg_findpath_pointer_step = 10044,      // the pointer has moved one step
  msg_findpath_pointer_stopped = 10045,   // param: the directions to offer (1 up, 2 down, 4 right, 8 left)
  msg_findpath_pointer_started = 10046,   // the pointer has started moving
};
inline constexpr code_range findpath_code_range{10040, 10046};
static_assert(codes_in(findpath_code_range, msg_findpath_pointer_register, msg_findpath_block_register,
                       msg_findpath_exit_register, msg_findpath_pointer_out, msg_findpath_pointer_step,
                       msg_findpath_pointer_stopped, msg_findpath_pointer_started),
              "a find-path code lies outside findpath_code_range");

namespace findpath_game {

// Direction bits of the stop code's mask.
enum direction_bit : int { dir_bit_up = 1, dir_bit_down = 2, dir_bit_right = 4, dir_bit_left = 8 };

// "findpath_block": an obstacle.
class s_block_object : public e_gui::s_sprite {
 public:
  explicit s_block_object(e_gui::i_gui_env* env);
  // Registers with the level (msg_findpath_block_register).
  bool init_object(bool restored) override;
};

// "findpath_exit": where the pointer must get.
class s_exit_object : public e_gui::s_sprite {
 public:
  explicit s_exit_object(e_gui::i_gui_env* env);
  // Registers with the level (msg_findpath_exit_register).
  bool init_object(bool restored) override;
};

// "findpath_pointer": the sliding pointer.
class s_pointer_object : public e_gui::s_sprite {
 public:
  enum direction : int32_t { stopped = -1, to_left = 0, to_right = 1, to_up = 2, to_down = 3 };
  static constexpr float step = 3.0f;

  explicit s_pointer_object(e_gui::i_gui_env* env);

  // Registers with the level (msg_findpath_pointer_register).
  bool init_object(bool restored) override;
  // One slide step while moving; the fade-in after a reset.
  bool update(uint32_t step_ms) override;

  // Turns the pointer that way and starts it (msg_findpath_pointer_started).
  void set_direction(int32_t d);
  // Stops; against a block, flush with its near side, offering every way
  // but the one it came (msg_findpath_pointer_stopped).
  void stop_at(const s_block_object* block);

  int32_t direction = stopped;
};

// "findpath_game": the level.
class s_game : public s_base_level {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  // The base level's start; then the exit, the pointer and the four direction
  // buttons must be there (a box names what is missing).
  bool init_object(bool restored) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  void on_child_removed(e_gui::s_obj* child) override;

  // The direction buttons against the middles of the pointer's edges.
  void place_buttons();

  s_exit_object* p_exit = nullptr;
  s_pointer_object* p_pointer = nullptr;
  std::vector<s_block_object*> m_blocks;
  e_gui::s_button* p_btn_left = nullptr;
  e_gui::s_button* p_btn_right = nullptr;
  e_gui::s_button* p_btn_top = nullptr;
  e_gui::s_button* p_btn_bottom = nullptr;
  float start_rect[8] = {0, 0, 0, 0, 0, 0, 0, 0};

 private:
  void on_step();
  void on_out();
  void offer(int mask);
  void hide_buttons();
};

// The four type names above; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace findpath_game
