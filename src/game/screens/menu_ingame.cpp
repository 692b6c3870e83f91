/*
 * Answers the button clicks of the two alpha-fading menus by the sender's name and registers their
 * factories. Both of the pause menu's leaving buttons pass through save_and_hide first, so the
 * game and the profiles are written before the interface is told to leave or the application
 * quits. The exit menu only records its choice on the click and quits from release, once its own
 * fade has ended.
 */
#include "game/screens/menu_ingame.h"

#include "engine/e_log.h"
#include "game/base/user_mgr.h"
#include "game/screens/screen_common.h"
#include "gui/o_common.h"

// ---------------------------------------------------------------------------
// The pause menu

s_menu_ingame::s_menu_ingame(e_gui::i_gui_env* env) : s_menu_alpha_basic(env) {}

void s_menu_ingame::save_and_hide() {
  // Saved while the interface below still stands still.
  save_game();
  save_user_profiles();
  i_show_state = show_state_hiding;
}

bool s_menu_ingame::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != gui_msg_button_released) return s_menu_alpha_basic::on_child_event(sender, code, param);
  if (is_named(sender, "btn_exit")) {
    // The save runs before the interface hears of the click, so what is written is the location
    // still in play.
    save_and_hide();
    // The in-game interface leaves the location for the main menu.
    if (e_gui::s_obj* game = p_env->get_child(p_env->get_root(), "game_menu"))
      game->on_child_event(sender, code, param);
    else
      write_log("> pause menu: no 'game_menu' under the root to leave\n");
    return true;
  }
  if (is_named(sender, "btn_shutdown")) {
    save_and_hide();
    // Without an application the save has still happened and the menu hides, but nothing quits.
    if (e_engine::i_app* app = app_of(p_env)) app->quit();
    return true;
  }
  // Any other name, known or not, ends at the press sound: only "btn_ok" hides the menu, and
  // "btn_options" opens the options dialog as this menu's child; the two leaving buttons return
  // before the sound.
  if (is_named(sender, "btn_ok"))
    i_show_state = show_state_hiding;
  else if (is_named(sender, "btn_options"))
    p_env->load_object_file("data/menu/options_menu.xml", this);
  play_press_sound(p_env);
  return true;
}

// ---------------------------------------------------------------------------
// The exit menu

s_menu_exit::s_menu_exit(e_gui::i_gui_env* env) : s_menu_alpha_basic(env) {}

bool s_menu_exit::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != gui_msg_button_released) return s_menu_alpha_basic::on_child_event(sender, code, param);
  if (is_named(sender, "btn_exit")) b_exit = 1;
  i_show_state = show_state_hiding;
  play_press_sound(p_env);
  return true;
}

void s_menu_exit::release() {
  s_menu_alpha_basic::release();
  // The quit waits until the base release has run, so a menu closed by any other button just goes
  // away.
  if (!b_exit) return;
  if (e_engine::i_app* app = app_of(p_env)) app->quit();
}

// ---------------------------------------------------------------------------

e_gui::s_obj* create_ingame_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_ingame>("ingame_menu", type_name, env);
}

e_gui::s_obj* create_exit_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_exit>("exit_menu", type_name, env);
}
