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
  msg_level_title = 11000,     // param: a mini-game's title, a wide text's address
  msg_show_help_text = 11006,  // param: a text key's address
  msg_level_hint = 11009,      // param: the address of a mini-game's help text key
  msg_user_changed = 11011,    // a user was created or chosen
  msg_user_deleted = 11012,    // the player confirmed a deletion
  msg_splash_sprite = 11016,   // a splash picture registers with its screen
  msg_save_game = 11202,       // save the game and the user profiles
  msg_find_hint = 20007,       // down to the scene; param: the hint request record's address
};
