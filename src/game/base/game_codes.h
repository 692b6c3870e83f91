// Codes of the game shell: the show states of the fade wrappers and the
// message codes screens send up the tree with s_obj::on_child_event. The
// GUI library's own codes are in gui/gui_codes.h; each screen adds its codes
// here so that no two screens use one number for two meanings.
#pragma once

// i_show_state of the fade wrappers.
enum show_state : int {
  show_state_shown = 0,
  show_state_hidden = 1,
  show_state_hiding = 2,
  show_state_showing = 3,
};

enum message_code : int {
  // The level protocol between a level (a sub-level or a mini-game) and the
  // scene above it; "to itself" codes go through the level's own
  // on_child_event, so a game can catch them on the way up.
  msg_level_close = 10001,                // level -> scene: close my tab
  // Mini-game elements register with their level (param 0 unless noted).
  msg_triangle_field_register = 10020,    // the triangle game's board
  msg_triangle_figure_register = 10021,   // a figure template of the triangle game
  msg_triangle_conveer_register = 10022,  // the triangle game's conveyor
  msg_triangle_conveer_wants = 10023,     // the conveyor asks for one more figure
  msg_tab_closed = 10099,                 // navigation -> scene: a tab has closed (sender: the tab)
  msg_level_finished = 10100,             // level to itself: the after-pass delay ran out
  msg_level_first_shown = 10104,          // level to itself: the first time it was shown
  msg_level_first_hidden = 10105,         // level to itself: the first time it was hidden
  msg_level_first_hidden_passed = 10106,  // level to itself: the first hiding after its pass
  msg_level_shown = 10108,                // level to itself: every later showing
  msg_totem_elem_register = 10140,        // a totem piece; param: its restored flag
  msg_totem_ceil_register = 10141,        // a totem post
  msg_totem_ceil_pressed = 10142,         // a press on a totem post, either button
  msg_gears_gear_register = 10170,        // a gear of the gears game
  msg_gears_axle_register = 10171,        // an axle of the gears game
  msg_gears_panel_register = 10172,       // the gears game's tray
  msg_level_title = 11000,                // param: a level's title, a wide text's address
  msg_show_help_text = 11006,             // param: a text key's address
  msg_level_hint = 11009,                 // param: the address of a level's help text key
  msg_user_changed = 11011,               // a user was created or chosen
  msg_user_deleted = 11012,               // the player confirmed a deletion
  msg_level_passed = 11017,               // lock the menu button (a pass, a tab or sub-level change starts)
  msg_level_unlock = 11018,               // unlock the menu button
  msg_spider_register = 11111,            // a spider asks its area to pick where it drops (param 0)
  msg_save_game = 11202,                  // save the game and the user profiles
  msg_find_hint = 20007,                  // down to the scene; param: the hint request record's address
};
