/*
 * Records the active user's tutorial choice when a button is released and closes the dialog.
 */
#include "game/screens/menu_tutorial.h"

#include "engine/e_log.h"
#include "game/base/user_mgr.h"
#include "game/screens/screen_common.h"
#include "gui/o_common.h"

s_menu_tutorial::s_menu_tutorial(e_gui::i_gui_env* env) : s_dialog_basic(env) {}

bool s_menu_tutorial::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == gui_msg_button_released) {
    s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
    // This return is the only path that stops the click going up to s_dialog_basic.
    if (!user) {
      write_log("> tutorial choice without an active user is ignored\n");
      return true;
    }
    play_press_sound(p_env);
    if (is_named(sender, "btn_yes"))
      user->tutorial = 1;
    else if (is_named(sender, "btn_no"))
      user->tutorial = 2;
    // Any released button closes the dialog, including one that is neither "btn_yes" nor "btn_no",
    // which leaves the choice unchanged.
    i_show_state = show_state_hiding;
  }
  return s_dialog_basic::on_child_event(sender, code, param);
}

e_gui::s_obj* create_tutorial_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_tutorial>("tutorial_menu", type_name, env);
}
