/*
 * Scrolls the inventory row one cell at a time, keeping first within the items and enabling each
 * arrow only when there is somewhere to go.
 */
#include "quest/quest_object_panel.h"

namespace quest_game {

s_game_object_panel::s_game_object_panel(e_gui::i_gui_env* env) : s_obj(env) { b_modal = 0; }

void s_game_object_panel::set_btn_left(e_gui::s_button* button) {
  btn_left = button;
  if (button) button->enable(false);
}

void s_game_object_panel::set_btn_right(e_gui::s_button* button) {
  btn_right = button;
  if (button) button->enable(false);
}

void s_game_object_panel::scroll_prev() {
  if (first <= 0) return;
  --first;
  refresh_cells();
}

void s_game_object_panel::scroll_next() {
  ++first;
  clamp_first();
  refresh_cells();
}

void s_game_object_panel::clamp_first() {
  // With 7 items first stops at 2, showing items 2 to 6; with fewer than five items it stays 0.
  if (shown_count < cell_count)
    first = 0;
  else if (first + cell_count > shown_count)
    first = shown_count - cell_count;
}

void s_game_object_panel::refresh_cells() {
  if (btn_left) btn_left->enable(first > 0);
  if (btn_right) btn_right->enable(shown_count - first > cell_count);
}

}  // namespace quest_game
