// The changer game: picture pieces start in a mixed order; the player presses
// one (it lights up), then another, and the two exchange their horizontal
// places with a glow, fade-out, jump and fade-in. Solved when every piece is
// back where the level's description puts it.
//
//   <changer_game>shelf ...frame...
//     <changer_elem img="..." rect="...">jar_1</changer_elem> ...   (direct children, in home order)
//   </changer_game>
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// The changer game's pieces report to their game (sender: the piece).
enum changer_code : int {
  msg_changer_register = 10150,  // param: the restored flag
  msg_changer_pressed = 10151,
  msg_changer_swapped = 10152,   // its swap animation ended
};
inline constexpr code_range changer_code_range{10150, 10152};
static_assert(codes_in(changer_code_range, msg_changer_register, msg_changer_pressed, msg_changer_swapped),
              "a changer code lies outside changer_code_range");

namespace changer_game {

// "changer_elem": one piece.
class s_elem : public e_gui::s_sprite {
 public:
  // Steps of the swap animation; each ends when glow and alpha reach its targets.
  enum phase_kind : int32_t { phase_light = 0, phase_fade_out = 1, phase_fade_in = 2, phase_end = 3 };
  static constexpr float fade_step = 15.0f;

  explicit s_elem(e_gui::i_gui_env* env);

  // Registers with the game (msg_changer_register, param the restored flag).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The piece faded by its alpha while swapping, then its glow added on top.
  bool draw() override;
  bool update(uint32_t step_ms) override;
  // Either button reports msg_changer_pressed.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;

  // Starts the swap toward the target centre: no longer selected, and no
  // presses until it ends.
  void start_swap(float x, float y);

  float swap_target[2] = {0.0f, 0.0f};
  int32_t i_place = 0;
  float f_glow = 0.0f;
  float f_alpha = 255.0f;
  float f_timer = 0.0f;
  uint8_t b_selected = 0;
  uint8_t b_swapping = 0;
  int32_t i_phase = phase_light;

 private:
  void end_phase();
};

// Told by the pieces; the game's operation does nothing.
class s_game_listener {
 public:
  virtual ~s_game_listener() = default;
  virtual void on_piece_event() = 0;
};

// "changer_game": the level.
class s_game : public s_base_level, public s_game_listener {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  // The base level's start; then a fresh level mixes its pieces and a
  // restored one finds its selected piece again.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  void on_child_removed(e_gui::s_obj* child) override;
  // No piece takes presses after the win.
  void on_pass() override;
  void on_piece_event() override {}

  // Whether every piece stands in its home place.
  bool is_solved() const;

  std::vector<s_elem*> m_pieces;  // in registration order: the index is the home place
  s_elem* p_selected = nullptr;
  std::string m_saved_selected;

 private:
  void mix();
  // Pieces a and b exchange the x of their centres and their places.
  void exchange(s_elem* a, s_elem* b);
  void on_press(s_elem* piece);
  void lock(s_elem* piece);
};

// "changer_game" and "changer_elem"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace changer_game
