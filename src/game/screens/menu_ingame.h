// Two small menus that fade their alpha over the screen they cover, opened
// beside it under the root:
//
// s_menu_ingame ("ingame_menu"), the pause menu over a location: back to
// the game, the options dialog, leaving the location for the main menu after
// saving, or saving and quitting. Closing the window while it is up saves too.
//
// s_menu_exit ("exit_menu"), over the main menu: "btn_exit" quits the game
// once the menu has faded out; any other button only closes it.
#pragma once

#include <cstdint>

#include "game/base/menu_basic.h"

class s_menu_ingame : public s_menu_alpha_basic {
 public:
  explicit s_menu_ingame(e_gui::i_gui_env* env);

  // Button clicks (gui_msg_button_released) by the sender's name; other codes
  // go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  bool saves_on_close() override { return true; }

 private:
  // The game and the profiles are written, then the menu starts hiding.
  void save_and_hide();
};

class s_menu_exit : public s_menu_alpha_basic {
 public:
  explicit s_menu_exit(e_gui::i_gui_env* env);

  // Any button (gui_msg_button_released) closes the menu; "btn_exit" also
  // marks the quit. Other codes go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // Just before deletion: the application quits when "btn_exit" was pressed.
  void release() override;

  uint32_t b_exit = 0;
};

e_gui::s_obj* create_ingame_menu_object(const char* type_name, e_gui::i_gui_env* env);
e_gui::s_obj* create_exit_menu_object(const char* type_name, e_gui::i_gui_env* env);
