// The rotate game: pictures that turn about their centres, one step of a
// full turn per press. After every turn the game reports to the scene the sum
// of mul x turn position over its elements (msg_rotate_turned); the location's
// script decides whether that is the wanted picture. The game never passes by
// itself.
//
//   <rotate_game>dial ...frame...
//     <rotate_elem img="..." rect="..." cnt_rot="4" mul="1">ring_outer</rotate_elem> ...
//   </rotate_game>
//
// An effect object under an element fires at each of its turns.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// The rotate game's one code.
enum rotate_code : int {
  msg_rotate_turned = 10120,  // element -> game when a turn ends; game -> scene with the weighted sum
};
inline constexpr code_range rotate_code_range{10120, 10120};
static_assert(codes_in(rotate_code_range, msg_rotate_turned), "a rotate code lies outside rotate_code_range");

namespace rotate_game {

// "rotate_elem": one turning picture.
class s_elem : public e_gui::s_sprite {
 public:
  enum turn_state : uint8_t { turn_idle = 0, turn_backward = 1, turn_forward = 2 };

  explicit s_elem(e_gui::i_gui_env* env);

  // "cnt_rot" (at least 1), "dir", "mul".
  bool set_param(const std::string& key, const std::string& value) override;
  // The step angle from cnt_rot, then the object's start.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The running turn, 0.01 of it a step.
  bool update(uint32_t step_ms) override;
  // A left press on an idle element starts a turn.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // The opaque pixels of the image in the unturned rectangle.
  bool hit_test(float x, float y) override;
  bool uses_focus() override { return true; }

  void start_turn();

  uint8_t turning = turn_idle;
  float f_step = 3.14159274f;
  float f_angle = 0.0f;
  float f_target = 0.0f;
  float f_start = 0.0f;
  float f_progress = 0.0f;
  int32_t i_pos = 0;
  int32_t cnt_rot = 2;
  int32_t mul = 1;
  uint8_t dir = 0;

 private:
  void end_turn();
};

// "rotate_game": the level.
class s_game : public s_base_level {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  // msg_rotate_turned from an element goes on to the scene with the weighted
  // sum.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  // Sum of mul x turn position over the elements.
  intptr_t position_sum() const;
};

// "rotate_game" and "rotate_elem"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace rotate_game
