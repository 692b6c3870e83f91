// The two kinds of front-end screen.
//
// t_s_menu_basic<W>: a full-screen menu over a fade wrapper W. It covers its
// parent's rectangle and fades in; the sibling screen that had the focus
// stops updating and loses the focus, which the menu takes once shown. When
// the menu has faded out it gives updating and focus back to that screen and
// deletes itself. Closing the window while it is the active screen quits,
// after saving the game when the menu stands over a location.
//
// s_dialog_basic: a dialog box over a menu. It covers its parent's
// rectangle, fades in, takes the focus when shown and deletes itself when
// faded out; closing the window while it is the active screen quits without
// saving.
//
// A screen starts hiding by setting its state to 2 (show_state_hiding).
#pragma once

#include <string>

#include "game/base/wraper_controller.h"
#include "gui/o_obj.h"

// Fade steps of the screens on the 0..255 scale: 85 update steps for the
// dark menus, 26 for the alpha menus and the dialogs.
constexpr float dark_menu_step = 3.0f;
constexpr float alpha_menu_step = 10.0f;

template <class W>
class t_s_menu_basic : public W {
 public:
  // The alpha menus fade with step 10.
  explicit t_s_menu_basic(e_gui::i_gui_env* env) : W(env, alpha_menu_step) {}
  t_s_menu_basic(e_gui::i_gui_env* env, float step) : W(env, step) {}

  // Takes the parent's rectangle, initialises the children (the box
  // "Cannot initiate menu basic '%s'" and false when one fails), starts
  // showing and pauses the screen that had the focus.
  bool init_object(bool flag) override;
  // Only a shown menu takes the focus.
  bool uses_focus() override { return this->i_show_state == show_state_shown; }
  // The close event (16) runs exit_game; every other event goes the usual way.
  bool dispatch_event(int code, intptr_t param) override;
  void on_shown() override;
  // restore_focus, then the menu is queued for deletion.
  void on_hidden() override;

  // The answer to the close event: when the menu saves on close it starts
  // hiding, gives the screen below its updating back, saves the game and
  // writes the profiles; then the application quits. True.
  virtual bool exit_game();
  // The paused screen gets its updating and the focus back.
  virtual void restore_focus();
  // The save routine with the save-enabled flag.
  virtual void save_game();
  // Whether closing the window from this menu saves the game first: true
  // for the menus that stand over a location (the pause menu, the diary).
  virtual bool saves_on_close() { return false; }

  // The sibling screen that held the focus when the menu started; empty
  // when there was none or it was given back. Not saved.
  std::string m_prev_focus_name;
};

using s_menu_dark_basic = t_s_menu_basic<t_s_wraper_controller_show_dark<e_gui::s_obj> >;
using s_menu_alpha_basic = t_s_menu_basic<t_s_wraper_controller_show_alpha<e_gui::s_obj> >;
extern template class t_s_menu_basic<t_s_wraper_controller_show_dark<e_gui::s_obj> >;
extern template class t_s_menu_basic<t_s_wraper_controller_show_alpha<e_gui::s_obj> >;

class s_dialog_basic : public t_s_wraper_controller_show_alpha<e_gui::s_obj> {
 public:
  explicit s_dialog_basic(e_gui::i_gui_env* env);

  // Takes the parent's rectangle, initialises the children (the box
  // "Cannot initiate dialog basic '%s'" and false when one fails), asks for
  // the focus and starts showing.
  bool init_object(bool flag) override;
  bool uses_focus() override { return i_show_state == show_state_shown; }
  // The close event runs exit_game while no child of the dialog holds the
  // focus; everything else goes the usual way.
  bool dispatch_event(int code, intptr_t param) override;
  void on_shown() override;
  void on_hidden() override;

  // Logs "EXIT wo save" and quits. True.
  virtual bool exit_game();
};
