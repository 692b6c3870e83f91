// The options dialog ("options_menu"): full screen or a window, the game's
// image cursors or the system cursor, and the effect and music volumes.
// Every change takes effect at once and goes into the profile header of the
// user manager, which writes it with the profiles; "btn_ok" and
// "btn_cancel" both close the dialog and undo nothing.
//
// Children by name: "chk_fullscreen" (state 0 full screen, 1 windowed),
// "chk_cursors" (state 0 image cursors, 1 system cursor), the sliders
// "p_sound" and "p_music" (0..1), the buttons "btn_ok" and "btn_cancel".
#pragma once

#include <cstdint>

#include "game/base/menu_basic.h"

namespace e_engine {
class i_app;
}

class s_menu_options : public s_dialog_basic {
 public:
  // The arrow cursor without an icon.
  explicit s_menu_options(e_gui::i_gui_env* env);

  // The dialog's init ("Cannot initiate menu options '%s'" when it fails),
  // then the controls show the header's settings.
  bool init_object(bool flag) override;
  // gui_msg_button_released from buttons; gui_msg_checkbox a check box
  // flipped and gui_msg_progress a slider moved are applied, then passed up;
  // other codes go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

 private:
  // The window mode asked for (1 windowed, 0 full screen); when the
  // application refuses it, the other one. The header and the box follow
  // the mode in force.
  void set_window_mode(e_gui::s_obj* box, uint32_t windowed);
};

// The window mode asked for (1 windowed, 0 full screen), or the other one
// when the application refuses it (a window larger than the desktop); then
// the renderer's matrices as the game sets them: world and view the
// identity, the projection orthographic over the game's width and height.
// Answers the mode in force. The game's start-up and the options dialog
// switch through it.
uint32_t change_window_mode(e_engine::i_app* app, uint32_t windowed);

e_gui::s_obj* create_options_menu_object(const char* type_name, e_gui::i_gui_env* env);
