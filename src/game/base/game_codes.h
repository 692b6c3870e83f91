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

// The story slides and the diary: parts register with their screen by
// sending these up the tree from their init_object (sender: the part,
// parameter 0). A bookmark's page report, 11023, is with the interface's codes.
enum story_code : int {
  msg_slide_scene_registers = 11015,     // slide scene -> story-slide screen
  msg_diary_item_registers = 11019,      // item -> its page
  msg_diary_page_registers = 11020,      // page -> its bookmark
  msg_diary_bookmark_registers = 11021,  // bookmark -> the diary
};

enum message_code : int {
  // The level protocol between a level (a sub-level or a mini-game) and the
  // scene above it; "to itself" codes go through the level's own
  // on_child_event, so a game can catch them on the way up.
  msg_level_close = 10001,                // level -> scene: close my tab
  // Mini-game elements and their levels (param 0 unless noted).
  msg_connect_kind_register = 10002,      // a cell kind of the connect game
  msg_connect_search = 10003,             // a connect cell landed or turned, or cells were removed: search the paths
  msg_connect_lamp_register = 10004,      // the connect game's lamp picture
  msg_connect_field_register = 10005,     // the connect game's board drawer
  msg_triangle_field_register = 10020,    // the triangle game's board
  msg_triangle_figure_register = 10021,   // a figure template of the triangle game
  msg_triangle_conveer_register = 10022,  // the triangle game's conveyor
  msg_triangle_conveer_wants = 10023,     // the conveyor asks for one more figure
  msg_ident_press = 10080,                // an identical-pairs element was pressed; param: the button
  msg_ident_tile_opened = 10081,          // a pairs tile has finished its opening flip
  msg_ident_bug_opened = 10082,           // a pairs bug has been open for its delay
  msg_ident_gone = 10083,                 // a pairs element has left the screen
  msg_ident_selector_register = 10084,    // a selector frame of the pairs game
  msg_chain_elem_register = 10090,        // a chain element; param: its restored flag
  msg_chain_ring_register = 10091,        // a ring of the chain game
  msg_chain_ring_pressed = 10092,         // a press on a chain ring, either button
  msg_tab_closed = 10099,                 // navigation -> scene: a tab has closed (sender: the tab)
  msg_level_finished = 10100,             // level to itself: the after-pass delay ran out
  msg_level_first_shown = 10104,          // level to itself: the first time it was shown
  msg_level_first_hidden = 10105,         // level to itself: the first time it was hidden
  msg_level_first_hidden_passed = 10106,  // level to itself: the first hiding after its pass
  msg_level_shown = 10108,                // level to itself: every later showing
  msg_totem_elem_register = 10140,        // a totem piece; param: its restored flag
  msg_totem_ceil_register = 10141,        // a totem post
  msg_totem_ceil_pressed = 10142,         // a press on a totem post, either button
  msg_miner_elem_register = 10160,        // an element of the miner game
  msg_miner_mech_register = 10161,        // the miner game's arm
  msg_miner_chupa_register = 10162,       // the arm's grabber, to the arm
  msg_miner_pulled_home = 10163,          // the arm is home with what it caught
  msg_miner_collected = 10164,            // a good element was collected (sender: the element), up to the scene
  msg_gears_gear_register = 10170,        // a gear of the gears game
  msg_gears_axle_register = 10171,        // an axle of the gears game
  msg_gears_panel_register = 10172,       // the gears game's tray
  msg_level_title = 11000,                // param: a level's title, a wide text's address
  msg_show_help_text = 11006,             // param: a text key's address
  msg_level_hint = 11009,                 // param: the address of a level's help text key
  msg_user_changed = 11011,               // a user was created or chosen
  msg_user_deleted = 11012,               // the player confirmed a deletion
  msg_splash_sprite = 11016,              // a splash picture registers with its screen
  msg_level_passed = 11017,               // lock the menu button (a pass, a tab or sub-level change starts)
  msg_level_unlock = 11018,               // unlock the menu button
  msg_spider_register = 11111,            // a spider asks its area to pick where it drops (param 0)
  msg_save_game = 11202,                  // save the game and the user profiles
  msg_find_hint = 20007,                  // down to the scene; param: the hint request record's address
};

// The in-game interface, its guide character and the location scene under it.
enum game_interface_code : int {
  msg_object_register = 10009,    // scene object -> scene: file me into my group
  msg_drop_tool = 10011,          // interface -> scene: put the active tool back
  msg_hero_mouth = 10050,         // mouth -> body: registers
  msg_hero_eyes = 10051,          // eyes -> body: registers
  msg_hero_body = 10052,          // body -> character: registers (param: restored flag)
  msg_hero_baloon = 10053,        // balloon -> character: registers, then goes on up
  msg_hero_registers = 10054,     // character -> its parent (param: restored flag)
  msg_interface_shown = 10101,    // interface -> scene: the opening slide of the frames ended
  msg_interface_hide = 10102,     // to the interface: fade out
  msg_location_won = 10103,       // scene -> interface: the location is won
  msg_heroes_dialog_end = 10107,  // scene to itself: a heroes' dialogue has ended
  msg_object_brushed = 10110,     // scene object -> scene: its last brush stroke is made
  msg_title_restore = 11001,      // show the title shown before the last title change
  msg_scene_pressed = 11002,      // scene -> interface: every press on the scene
  msg_take_brush = 11003,         // interface -> scene
  msg_take_hummer = 11004,        // interface -> scene
  msg_take_spade = 11005,         // interface -> scene
  msg_show_tool_panel = 11007,    // scene -> interface; param: seconds the tool panel stays in
  msg_diary_updated = 11022,      // scene -> interface: a diary item opened
  msg_diary_page_showed = 11023,  // bookmark -> diary; param: the page shown
  msg_frames_out = 11200,         // scene -> interface: the frames slide out
  msg_frames_in = 11201,          // scene -> interface: the frames slide back in
};

// The difference game: a difference and a shared picture part register with
// their level, and a difference reports its press (sender: the element).
enum difference_code : int {
  msg_difference_registers = 10030,  // param: 1 when restored from a save
  msg_difference_pressed = 10031,
  msg_copy_sprite_registers = 10032,
};

// The choice game: an element registers, and reports when it comes to rest
// on its right variant (sender: the element, param 0).
enum choice_code : int {
  msg_choice_elem_registers = 10060,
  msg_choice_elem_right = 10061,
};

// The picture grid of the fifteen and picture-move games (sender: the grid).
enum picture_grid_code : int {
  msg_grid_registers = 10070,    // param: 1 when restored from a save
  msg_grid_piece_pressed = 10071,  // param: the slot of the pressed resting piece
  msg_grid_piece_hovered = 10072,  // param: the slot of the resting piece under the cursor, or -1
  msg_grid_slide_ended = 10073,
};

// The colour game: a picture registers, a layer's slide ends (sender: the
// picture), and the level reports a completed picture to the scene (sender:
// the level, param: the picture's index).
enum color_code : int {
  msg_color_picture_registers = 10130,  // param: 1 when restored from a save
  msg_color_layer_arrived = 10131,
  msg_color_picture_done = 10132,
};

// Mini-game elements report to their game with these (sender: the element).
enum minigame_code : int {
  // Switch game
  msg_switch_type_register = 10006,       // switch type -> game
  msg_switch_lamp_type_register = 10007,  // lamp type -> switch type, then on up
  msg_switch_pressed = 10008,             // switch -> switch type
  // Find-path game
  msg_findpath_pointer_register = 10040,  // pointer -> game
  msg_findpath_block_register = 10041,    // block -> game
  msg_findpath_exit_register = 10042,     // exit -> game
  msg_findpath_pointer_out = 10043,       // the pointer has left the screen
  msg_findpath_pointer_step = 10044,      // the pointer has moved one step
  msg_findpath_pointer_stopped = 10045,   // param: the directions to offer (1 up, 2 down, 4 right, 8 left)
  msg_findpath_pointer_started = 10046,   // the pointer has started moving
  // Rotate game
  msg_rotate_turned = 10120,  // element -> game when a turn ends; game -> scene with the weighted sum
  // Changer game
  msg_changer_register = 10150,  // piece -> game (param: restored flag)
  msg_changer_pressed = 10151,   // piece -> game
  msg_changer_swapped = 10152,   // piece -> game: its swap animation ended
  // Action game
  msg_action_register = 10180,  // object -> game
  msg_action_pressed = 10181,   // object -> game: a left press
  msg_action_used = 10182,      // an object was used; goes on to the scene's script
};
