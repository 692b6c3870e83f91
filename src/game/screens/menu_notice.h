// s_menu_player_notice ("notice_menu"): a message for the player on the way
// into a location, in the game's own message box (the look of
// data/menu/message_menu.xml, which the main menu's messages use too) as a
// screen of its own beside the active screen under the root. The screen
// below (the story slides) stands still while the message is read and goes
// on once "btn_ok" has closed it. Closing the window while it is up quits
// without saving, as the story slides do.
#pragma once

#include <string>

#include "game/base/menu_basic.h"

class s_menu_player_notice : public s_menu_alpha_basic {
 public:
  explicit s_menu_player_notice(e_gui::i_gui_env* env);

  // "btn_ok" closes it; other codes go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
};

// Opens the message (windows-1251 text) over the root's active screen. When
// the box's file does not load, false: the message then waits among the
// player notices for the main menu.
bool open_notice(e_gui::i_gui_env* env, const std::string& text);

e_gui::s_obj* create_notice_menu_object(const char* type_name, e_gui::i_gui_env* env);
