// The main menu, the hub of the front end. It greets the active user by
// name, keeps its four buttons and their shelf objects animated, and opens
// the other screens on its buttons: options, profiles and credits under
// itself, the exit menu under the root, and on Play either the difficulty
// dialog (a user who has not started yet) or, by fading out, the story
// slides. Without an active user it opens the name dialog by itself.
#pragma once

#include <string>

#include "game/base/menu_basic.h"
#include "game/base/script_handles.h"

namespace e_gui {
class s_text;
}

class s_menu_main : public s_menu_dark_basic {
 public:
  explicit s_menu_main(e_gui::i_gui_env* env);

  // The menu's init, then the welcome text and the eight animated objects;
  // the names of missing ones are shown in one "MSG" box.
  bool init_object(bool flag) override;
  // The welcome text is brought up to date, then the focused child hears it.
  bool on_focus_gained() override;
  // Button clicks (gui_msg_button_released) and a changed user
  // (msg_user_changed); other codes go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // Gone (only ever on the Play road): the story slides follow.
  void on_hidden() override;
  // Shown and holding the focus, with no dialog open: a message the
  // system's box could not show opens in a box of the game's own; once it
  // is read, the name dialog follows when there is no user.
  bool update(uint32_t step_ms) override;

  // The welcome prefix and the active user's name into "txt_welcome", set
  // only when it differs from what is shown; without a user the name dialog
  // opens under the menu, unless one is open already or a message waits.
  void update_welcome();

  std::u16string m_welcome;                  // the text "txt_welcome" held at init, then "\n"
  script_handles::weak_obj<e_gui::s_text> p_txt_name_user;  // the child "txt_welcome", held weakly
  bool b_message_open = false;               // a message box is open under the menu
};

e_gui::s_obj* create_main_menu_object(const char* type_name, e_gui::i_gui_env* env);
