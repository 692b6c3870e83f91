/*
 * Runs the swap puzzle's press logic on the fifteen game's picture grid. A fresh grid is mixed by
 * random swaps, and a restored one has its highlights cleared. Presses pair up into swaps through
 * i_selected. The two sound names live at namespace scope, so every level instance plays the last
 * values set.
 */
#include "game/minigames/picmove_game.h"

#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace picmove_game {

namespace {

std::string g_select_sound;
std::string g_move_sound;

}  // namespace

// The base level always sees the key first; the result says only whether this level took the key.
bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  if (key == "snd_chelk") {
    game_parts::replace_shared_sound(p_env, g_select_sound, value);
  } else if (key == "snd_move") {
    game_parts::replace_shared_sound(p_env, g_move_sound, value);
  } else {
    return false;
  }
  return true;
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  // A passed level leaves the picture alone.
  if (is_passed()) return s_base_level::on_child_event(sender, code, param);
  return s_grid_level::on_child_event(sender, code, param);
}

void s_game::on_grid_registered(fiftheen_game::s_elem* grid, bool restored) {
  if (!grid) return;
  if (restored) {
    for (fiftheen_game::s_piece& piece : grid->m_pieces) piece.hover = 0;
  } else {
    // The swap count comes from rnd_range(15, 20).
    grid->shuffle_by_swaps(rnd_range(15, 20));
  }
}

void s_game::on_press(int32_t slot) {
  fiftheen_game::s_piece* piece = p_map->piece_at_slot(slot);
  if (!piece) return;
  if (i_selected < 0) {
    i_selected = slot;
    piece->hover = 1;
    game_parts::play_once(p_env, g_select_sound);
    return;
  }
  // While swap_pieces runs, kept_lit(1) reports this slot, so both ends of the swap stay lit.
  i_swapping = slot;
  p_map->swap_pieces(i_selected, slot);
  if (fiftheen_game::s_piece* selected = p_map->piece_at_slot(i_selected)) selected->hover = 0;
  i_swapping = i_selected = -1;
  game_parts::play_once(p_env, g_move_sound);
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_game>("picmove_game", type_name, env);
}

}  // namespace picmove_game
