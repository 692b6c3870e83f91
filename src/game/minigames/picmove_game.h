// The swap-two-pieces picture puzzle on the picture grid of the fifteen game
// ("pic_elem", fiftheen_game::s_elem): the pieces are mixed by random swaps,
// there is no hole; the first press lights a piece, the second swaps the two,
// sliding. The level is passed when every piece is home, and after the pass
// the picture no longer answers presses or the cursor.
#pragma once

#include <cstdint>
#include <string>

#include "game/minigames/base_level.h"
#include "game/minigames/fiftheen_game.h"

namespace picmove_game {

class s_game : public fiftheen_game::s_grid_level {
 public:
  explicit s_game(e_gui::i_gui_env* env) : s_grid_level(env) {}

  // "snd_chelk" (a piece selected) and "snd_move" (a swap), shared by every
  // picture-move level.
  bool set_param(const std::string& key, const std::string& value) override;
  // A passed level hands every report on to the scene.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  // Slots of the grid, -1 for none; not saved.
  int32_t i_selected = -1;
  int32_t i_swapping = -1;

 protected:
  // A fresh grid is mixed by random swaps; a restored one is unlit.
  void on_grid_registered(fiftheen_game::s_elem* grid, bool restored) override;
  // The first press selects, the second swaps.
  void on_press(int32_t slot) override;
  int32_t kept_lit(int which) const override { return which == 0 ? i_selected : i_swapping; }
  void forget() override { i_hovered = i_selected = i_swapping = -1; }
};

// "picmove_game" -> a new level; null for other names (the grid is the
// fifteen game's "pic_elem").
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace picmove_game
