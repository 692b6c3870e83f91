/*
 * Runs the difficulty dialog. Init looks up the two boxes and marks light as chosen before the
 * base init. Box flips keep the pair opposite and write the active user's difficulty. "btn_diff"
 * marks the profile started and loads the tutorial choice below this dialog, and the tutorial's
 * button releases then close it.
 */
#include "game/screens/menu_difficult.h"

#include "engine/e_log.h"
#include "game/base/user_mgr.h"
#include "game/screens/screen_common.h"
#include "gui/o_common.h"
#include "gui/o_progress.h"

namespace {

// Null when there is no user manager or no active user.
s_user_struct* active_user() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

void flip(e_gui::s_checkbox* box) {
  if (!box) return;
  // States 0 and 1 swap; any other value becomes 1.
  box->i_check = box->i_check == 0 ? 1 : 0;
  box->show_state();
}

}  // namespace

bool s_menu_difficult::init_object(bool flag) {
  p_btn_hard = dynamic_cast<e_gui::s_checkbox*>(p_env->get_child(this, "btn_hard"));
  p_btn_light = dynamic_cast<e_gui::s_checkbox*>(p_env->get_child(this, "btn_light"));
  // A new user's difficulty is light already: only the box shows it.
  if (e_gui::s_checkbox* light = p_btn_light) {
    // State 0 is the chosen state, so light shows as chosen. Hard keeps whatever state the file
    // gave it.
    light->i_check = 0;
    light->show_state();
  }
  return s_dialog_basic::init_object(flag);
}

bool s_menu_difficult::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  s_user_struct* user = active_user();
  if (code == gui_msg_button_released) {
    play_press_sound(p_env);
    // Any other released button, those of the tutorial dialog included, hides this dialog and goes
    // up.
    if (!is_named(sender, "btn_diff")) {
      // The tutorial dialog's answer: on to the main menu.
      i_show_state = show_state_hiding;
      return s_dialog_basic::on_child_event(sender, code, param);
    }
    if (!user) {
      write_log("> difficulty '%s': no active user, the game is not started\n", m_object_name.c_str());
      return true;
    }
    // With no active user, neither this flag nor the tutorial file is touched.
    user->profile_initialised = 1;
    p_env->load_object_file("data/menu/tutorial_menu.xml", this);
    return true;
  }
  if (code == gui_msg_checkbox) {
    e_gui::s_checkbox* light = p_btn_light;
    e_gui::s_checkbox* hard = p_btn_hard;
    // The clicked box has already flipped itself; flipping its partner keeps the two opposite.
    if (sender && sender == hard)
      flip(light);
    else if (sender && sender == light)
      flip(hard);
    // After a click on hard, hard reads 0 and light reads 1, so the difficulty becomes 1. With no
    // light box or no user, nothing is written.
    if (light && user) user->difficulty = light->i_check == 1 ? 1 : 0;
    play_press_sound(p_env);
    return true;
  }
  return s_dialog_basic::on_child_event(sender, code, param);
}

e_gui::s_obj* create_difficulty_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_difficult>("difficulty_menu", type_name, env);
}
