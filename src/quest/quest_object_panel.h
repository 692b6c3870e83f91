// The inventory panel "panel_objects" ("quest_object_panel_game"): the row of
// five cells under the location that holds what the player has taken. This
// is its scrolling part, which the in-game interface drives with its
// buttons "btnLeft" and "btnRight"; the cells and the items held in them
// come with the scene.
#pragma once

#include <cstdint>

#include "gui/o_button.h"
#include "gui/o_obj.h"

namespace quest_game {

class s_game;
class s_game_object;

class s_game_object_panel : public e_gui::s_obj {
 public:
  static constexpr int32_t cell_count = 5;

  explicit s_game_object_panel(e_gui::i_gui_env* env);

  bool uses_focus() override { return true; }

  // Keeps the scroll button (or none) and disables it until there is
  // something to scroll to.
  void set_btn_left(e_gui::s_button* button);
  void set_btn_right(e_gui::s_button* button);
  // One cell back (nothing at the first) or forward (not past the last
  // five items).
  void scroll_prev();
  void scroll_next();

  s_game* scene = nullptr;
  int32_t first = 0;        // the item shown in the first cell
  int32_t shown_count = 0;  // items that stand in cells
  e_gui::s_button* btn_left = nullptr;
  e_gui::s_button* btn_right = nullptr;
  s_game_object* held = nullptr;  // the item carried on the mouse

 private:
  void clamp_first();
  // Each scroll button is enabled exactly when it has somewhere to go.
  void refresh_cells();
};

}  // namespace quest_game
