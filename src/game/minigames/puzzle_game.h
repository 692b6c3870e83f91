// The puzzle: picture pieces lie scattered; a left press picks one up, the
// mouse carries it and the next left press drops it. Dropped close enough to
// its place it snaps in for good; elsewhere it stays, pulled back inside the
// play area (the screen above its bottom 130 pixels). Solved when every
// piece is in place.
//
//   <puzzle_game snd_take="..." snd_right="..." snd_drop="...">map ...frame...
//     <puzzle_piece img="..." rect="..." rect_must="x0,y0,x1,y1,x2,y2,x3,y3">piece_1</puzzle_piece> ...
//   </puzzle_game>
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

namespace puzzle_game {

// "puzzle_piece": one piece and its place.
class s_piece : public e_gui::s_sprite {
 public:
  explicit s_piece(e_gui::i_gui_env* env);

  // "rect_must": the four target corners, in the rectangle's corner order.
  bool set_param(const std::string& key, const std::string& value) override;
  // A piece is never carried after a load: its highlight is cleared.
  void serialise(gui_stream& stream) override;
  // A carried piece glows: drawn again additively.
  bool draw() override;
  // Only a free, drawn piece, on an opaque pixel.
  bool hit_test(float x, float y) override;

  // Every corner within a squared distance below 200 of its target.
  bool is_in_place() const;

  float rect_must[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int32_t highlight = 0;
  int32_t is_free = 1;
};

// "puzzle_game": the level.
class s_game : public s_base_level {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  // "snd_take", "snd_right", "snd_drop": sounds every puzzle shares.
  bool set_param(const std::string& key, const std::string& value) override;
  // The carried piece follows the cursor.
  bool on_mouse_move(const e_engine::s_point* pos) override;
  // Pick up, snap or drop with the left button.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  void on_child_removed(e_gui::s_obj* child) override;
  // A piece carried when the level is passed (by the pass button) is dropped.
  void on_pass() override;

  // The topmost free piece under the point, or null.
  s_piece* piece_at(float x, float y);
  bool all_placed() const;
  // The free pieces moved above the placed ones, in their order.
  void raise_free_pieces();

  s_piece* held_piece = nullptr;
  float grab_offset[2] = {0.0f, 0.0f};

  static const std::string& sound_take();
  static const std::string& sound_right();
  static const std::string& sound_drop();

 private:
  void snap(s_piece* piece);
  // Pulls the piece back inside the play area.
  void drop(s_piece* piece);
  void play(const std::string& sound);
};

// "puzzle_game" and "puzzle_piece"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace puzzle_game
