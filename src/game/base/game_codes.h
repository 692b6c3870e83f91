// Codes of the game shell: the show states of the fade wrappers and the
// message codes screens send up the tree with s_obj::on_child_event. The
// GUI library's own codes are in gui/gui_codes.h, the scenes' in
// game/quest/quest_codes.h, and each mini-game keeps its own in its header.
// Each screen adds its codes here, inside shell_code_ranges, so that no two
// screens use one number for two meanings; game/quest/code_ranges.cpp checks
// that no other owner's block overlaps the shell's.
#pragma once

#include "game/base/code_range.h"

// i_show_state of the fade wrappers.
enum show_state : int {
  show_state_shown = 0,
  show_state_hidden = 1,
  show_state_hiding = 2,
  show_state_showing = 3,
};

// The story slides and the diary: parts register with their screen by
// sending these up the tree from their init_object (sender: the part,
// parameter 0). A bookmark's page report, msg_diary_page_showed, is with the
// interface's codes.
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
  msg_level_finished = 10100,             // level to itself: the after-pass delay ran out
  msg_level_first_shown = 10104,          // level to itself: the first time it was shown
  msg_level_first_hidden = 10105,         // level to itself: the first time it was hidden
  msg_level_first_hidden_passed = 10106,  // level to itself: the first hiding after its pass
  msg_level_shown = 10108,                // level to itself: every later showing
  msg_level_title = 11000,                // param: a level's title, a wide text's address
  msg_show_help_text = 11006,             // param: a text key's address
  msg_level_hint = 11009,                 // param: the address of a level's help text key
  msg_user_changed = 11011,               // a user was created or chosen
  msg_user_deleted = 11012,               // the player confirmed a deletion
  msg_splash_sprite = 11016,              // a splash picture registers with its screen
  msg_level_passed = 11017,               // lock the menu button (a pass, a tab or sub-level change starts)
  msg_level_unlock = 11018,               // unlock the menu button
  msg_save_game = 11202,                  // save the game and the user profiles
  msg_find_hint = 20007,                  // down to the scene; param: the hint request record's address
};

// The in-game interface, its guide character and the location scene under it.
enum game_interface_code : int {
  msg_drop_tool = 10011,          // interface -> scene: put the active tool back
  msg_hero_mouth = 10050,         // mouth -> body: registers
  msg_hero_eyes = 10051,          // eyes -> body: registers
  msg_hero_body = 10052,          // body -> character: registers (param: restored flag)
  msg_hero_baloon = 10053,        // balloon -> character: registers, then goes on up
  msg_hero_registers = 10054,     // character -> its parent (param: restored flag)
  msg_interface_shown = 10101,    // interface -> scene: the opening slide of the frames ended
  msg_interface_hide = 10102,     // to the interface: fade out
  msg_location_won = 10103,       // scene -> interface: the location is won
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

// The blocks of the shell's codes above (the show states aside).
inline constexpr code_range shell_code_ranges[] = {
    {10001, 10001}, {10011, 10011}, {10050, 10054}, {10100, 10106},
    {10108, 10108}, {11000, 11023}, {11200, 11202}, {20007, 20007},
};
static_assert(codes_in(shell_code_ranges, msg_slide_scene_registers, msg_diary_item_registers,
                       msg_diary_page_registers, msg_diary_bookmark_registers, msg_level_close,
                       msg_level_finished, msg_level_first_shown, msg_level_first_hidden,
                       msg_level_first_hidden_passed, msg_level_shown, msg_level_title,
                       msg_show_help_text, msg_level_hint, msg_user_changed, msg_user_deleted,
                       msg_splash_sprite, msg_level_passed, msg_level_unlock, msg_save_game,
                       msg_find_hint, msg_drop_tool, msg_hero_mouth, msg_hero_eyes, msg_hero_body,
                       msg_hero_baloon, msg_hero_registers, msg_interface_shown, msg_interface_hide,
                       msg_location_won, msg_title_restore, msg_scene_pressed, msg_take_brush,
                       msg_take_hummer, msg_take_spade, msg_show_tool_panel, msg_diary_updated,
                       msg_diary_page_showed, msg_frames_out, msg_frames_in),
              "a shell code lies outside shell_code_ranges");
