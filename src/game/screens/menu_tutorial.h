// The tutorial choice dialog on a new player's first Play: "btn_yes" stores
// 1 and "btn_no" 2 as the active user's tutorial choice; any button closes
// the dialog and the click travels on up (through the difficulty dialog to
// the main menu, which starts the story). Without an active user a click
// does nothing.
#pragma once

#include "game/base/menu_basic.h"

class s_menu_tutorial : public s_dialog_basic {
 public:
  explicit s_menu_tutorial(e_gui::i_gui_env* env);

  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
};

e_gui::s_obj* create_tutorial_menu_object(const char* type_name, e_gui::i_gui_env* env);
