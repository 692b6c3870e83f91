/*
 * Runs the credits dialog. Object-file keys set the animation name and duration, and at init the
 * dialog finds "credits_block" and loops that sequence on track 0. Every button release plays the
 * press sound, and OK or Cancel set the dialog hiding.
 */
#include "game/screens/menu_credits.h"

#include <cstdlib>

#include "game/screens/screen_common.h"
#include "gui/o_common.h"

s_menu_credits::s_menu_credits(e_gui::i_gui_env* env) : s_dialog_basic(env) { set_arrow_cursor(env); }

bool s_menu_credits::set_param(const std::string& key, const std::string& value) {
  // The base always sees the key as well, but its answer is dropped. A false return means only
  // that the key is neither of these two.
  s_dialog_basic::set_param(key, value);
  if (key == "name_animation") {
    m_name_animation = value;
    return true;
  }
  if (key == "durationm_animation") {
    // Text that is not a number gives a duration of 0.
    f_duration_animation = std::strtof(value.c_str(), nullptr);
    return true;
  }
  return false;
}

bool s_menu_credits::init_object(bool flag) {
  if (!s_dialog_basic::init_object(flag)) return false;
  e_gui::s_obj* block = p_env->get_child(this, "credits_block");
  p_credits_block = block;
  if (block) {
    // As in play_interface_anim, the track is set on the object before the sequence starts.
    block->i_track = 0;
    p_env->play_anim(block, f_duration_animation, m_name_animation.c_str(), e_engine::anim_loop, 100.0f);
  }
  return true;
}

bool s_menu_credits::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == gui_msg_button_released) {
    play_press_sound(p_env);
    if (is_named(sender, "btn_ok") || is_named(sender, "btn_cancel")) {
      // The close is taken here, and the event is not passed up to the base.
      i_show_state = show_state_hiding;
      return true;
    }
  }
  return s_dialog_basic::on_child_event(sender, code, param);
}

e_gui::s_obj* create_credits_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_credits>("credits_menu", type_name, env);
}
