/*
 * Implements the menu and dialog screens: both copy their parent's corners, fade in, take the
 * focus once fully shown, and delete themselves once faded out. A menu also pauses the sibling
 * that held the focus and remembers it by name; restore_focus finds it again by that name when the
 * menu hides or when it exits with a save. The close event quits the app through exit_game; a menu
 * may save first, while a dialog only logs.
 */
#include "game/base/menu_basic.h"

#include <algorithm>

#include "engine/e_app.h"
#include "engine/e_log.h"
#include "game/base/save_interface.h"
#include "game/base/user_mgr.h"

namespace {

// The parent's four corners become the screen's rectangle.
void cover_parent(e_gui::s_obj& screen) {
  const e_gui::s_obj* parent = screen.get_parent();
  if (!parent) return;
  // Eight floats, the four corners as x,y pairs; a screen without a parent keeps its own rectangle
  // and layout.
  std::copy(parent->m_rect, parent->m_rect + 8, screen.m_rect);
  screen.update_layout();
}

void quit_app(e_gui::i_gui_env* env) {
  // With no environment or app nothing quits, and the caller still reports the event as handled.
  if (e_engine::i_app* app = env ? env->get_app() : nullptr) app->quit();
}

}  // namespace

// ---------------------------------------------------------------------------
// Menus

template <class W>
bool t_s_menu_basic<W>::init_object(bool flag) {
  cover_parent(*this);
  if (!W::init_object(flag)) {
    show_msg("Cannot initiate menu basic '%s'", this->m_object_name.c_str());
    return false;
  }
  start_showing(*this);
  // Refused until the menu is shown: on_shown asks again.
  e_gui::i_gui_env* env = this->p_env;
  // The parent's focused child is the screen being covered; its name is kept rather than a
  // pointer, so a screen deleted in the meantime is simply not found again.
  e_gui::s_obj* active = this->p_parent ? this->p_parent->p_focus : nullptr;
  if (active && active != this) {
    m_prev_focus_name = active->m_object_name;
    active->enable_update(false);
    env->clear_focus(active);
    env->force_focus_object(this);
  } else {
    env->set_focus_object(this);
    m_prev_focus_name.clear();
  }
  return true;
}

template <class W>
bool t_s_menu_basic<W>::dispatch_event(int code, intptr_t param) {
  // Close is answered here and never reaches W.
  if (code == gui_event_close) return exit_game();
  return W::dispatch_event(code, param);
}

template <class W>
void t_s_menu_basic<W>::on_shown() {
  this->p_env->set_focus_object(this);
}

template <class W>
void t_s_menu_basic<W>::on_hidden() {
  // The focus goes back before the menu queues its own deletion.
  restore_focus();
  this->p_env->delete_object(this);
}

template <class W>
bool t_s_menu_basic<W>::exit_game() {
  if (saves_on_close()) {
    this->i_show_state = show_state_hiding;
    // restore_focus clears the saved name, so a later on_hidden does not give the focus back a
    // second time.
    restore_focus();
    save_game();
    save_user_profiles();
  }
  // Quits whether or not a save ran; with the default saves_on_close the menu quits without
  // saving.
  quit_app(this->p_env);
  return true;
}

template <class W>
void t_s_menu_basic<W>::restore_focus() {
  if (m_prev_focus_name.empty()) return;
  e_gui::i_gui_env* env = this->p_env;
  env->clear_focus(this);
  // The screen is looked up among the parent's children by name; when it is gone nothing is
  // re-enabled, but the name is still cleared.
  if (e_gui::s_obj* screen = env->get_child(this->p_parent, m_prev_focus_name.c_str())) {
    screen->enable_update(true);
    env->force_focus_object(screen);
  }
  m_prev_focus_name.clear();
}

// Calls the global save routine with g_save_enabled; the leading :: skips this member's own name.
template <class W>
void t_s_menu_basic<W>::save_game() {
  ::save_game(&g_save_enabled, this->p_env);
}

// Only these two wrappers get member definitions; the header's extern templates send every user of
// them here.
template class t_s_menu_basic<t_s_wraper_controller_show_dark<e_gui::s_obj> >;
template class t_s_menu_basic<t_s_wraper_controller_show_alpha<e_gui::s_obj> >;

// ---------------------------------------------------------------------------
// Dialogs

s_dialog_basic::s_dialog_basic(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, alpha_menu_step) {}

bool s_dialog_basic::init_object(bool flag) {
  cover_parent(*this);
  if (!t_s_wraper_controller_show_alpha::init_object(flag)) {
    show_msg("Cannot initiate dialog basic '%s'", m_object_name.c_str());
    return false;
  }
  // Refused until the dialog is shown: on_shown asks again.
  p_env->set_focus_object(this);
  // The fade step is set back to alpha_menu_step after the base init, whatever that init left in
  // it.
  f_step = alpha_menu_step;
  start_showing(*this);
  return true;
}

bool s_dialog_basic::dispatch_event(int code, intptr_t param) {
  // While a child of the dialog holds the focus, close goes to the base dispatch instead of
  // quitting.
  if (code == gui_event_close && !p_focus) return exit_game();
  return t_s_wraper_controller_show_alpha::dispatch_event(code, param);
}

void s_dialog_basic::on_shown() { p_env->set_focus_object(this); }

void s_dialog_basic::on_hidden() { p_env->delete_object(this); }

bool s_dialog_basic::exit_game() {
  // No save runs here, unlike a menu whose saves_on_close is true.
  write_log("EXIT wo save - '%s'\n", m_object_name.c_str());
  quit_app(p_env);
  return true;
}
