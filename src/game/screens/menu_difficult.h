// The difficulty dialog ("difficulty_menu") on a new player's first Play.
// Two check boxes that act as a pair, "btn_light" and "btn_hard" (state 0 is
// the chosen one), write the active user's difficulty (0 light, 1 hard) at
// each flip; "btn_diff" marks the user's profile as started and opens the
// tutorial choice under the dialog. The tutorial dialog's click comes up
// through here: the dialog closes and passes it on to the main menu.
#pragma once

#include "game/base/menu_basic.h"
#include "game/base/script_handles.h"

namespace e_gui {
class s_checkbox;
}

class s_menu_difficult : public s_dialog_basic {
 public:
  using s_dialog_basic::s_dialog_basic;

  // Light is chosen, then the dialog's init.
  bool init_object(bool flag) override;
  // gui_msg_button_released from buttons (also those of the tutorial dialog
  // above), gui_msg_checkbox a box flipped; other codes go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  // The two boxes, held weakly: a script may delete either.
  script_handles::weak_obj<e_gui::s_checkbox> p_btn_light;  // the child "btn_light"
  script_handles::weak_obj<e_gui::s_checkbox> p_btn_hard;   // the child "btn_hard"
};

e_gui::s_obj* create_difficulty_menu_object(const char* type_name, e_gui::i_gui_env* env);
