// The dialogs that manage the players' profiles (the user manager's users):
//
//   s_menu_profile       "profile_menu"       the list of users; create, choose, delete
//   s_menu_name          "name_menu"          the name of a new user
//   s_menu_dublicate     "dublicate_menu"     notice: that name is taken
//   s_menu_maximum_user  "maximum_user_menu"  notice: no room for another user
//   s_menu_delete        "delete_menu"        asks before a user is deleted
//
// Each opens by loading its object file under the screen that opens it, so
// what it sends up (msg_user_changed a user was made or chosen,
// msg_user_deleted a deletion was confirmed) reaches that screen. Buttons are
// told apart by object name and every click a dialog handles plays the press
// sound, except where the name dialog says otherwise. Codes a dialog does not
// handle go up.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/menu_basic.h"
#include "game/base/script_handles.h"
#include "game/base/user_mgr.h"

namespace e_gui {
class s_edit;
class s_list;
}  // namespace e_gui

// At most this many users: the profile list opens the maximum-users notice
// instead of the name dialog when they are all there.
constexpr size_t max_users = max_profile_users;

class s_menu_profile : public s_dialog_basic {
 public:
  using s_dialog_basic::s_dialog_basic;

  // The dialog's init ("Cannot initiate menu profile '%s'" when it fails),
  // then the list is filled.
  bool init_object(bool flag) override;
  // Back from a sub-dialog: the list is filled again when its selection is
  // not the active user.
  bool on_focus_gained() override;
  // gui_msg_button_released from buttons, gui_msg_list_click a line chosen,
  // msg_user_changed a user made below, msg_user_deleted a deletion confirmed
  // below.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  // Every user's name, one line each; the active user's line is chosen and
  // scrolled into view.
  void fill_list();

  script_handles::weak_obj<e_gui::s_list> p_list_users;  // the child "list_users", held weakly

 private:
  // The chosen line's text, empty when none is chosen.
  std::u16string selected_name() const;
  void on_button(const e_gui::s_obj* sender);
  void delete_selected_user();
};

class s_menu_name : public s_dialog_basic {
 public:
  using s_dialog_basic::s_dialog_basic;

  bool init_object(bool flag) override;
  // Keys go to the edit box (Enter confirms) wherever the pointer is, as
  // the characters do; a notice open over the dialog gets them instead.
  bool on_key_down(int key) override;
  // Every character goes to the edit box, with the press sound.
  bool on_char(char c) override;
  // "btn_ok" confirms; the sound plays only when the dialog closes.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  // The typed name becomes a new user, made active; msg_user_changed goes up
  // and the dialog closes. A name in use opens the duplicate notice instead; an
  // empty (or too long) name does nothing. True when the dialog closes.
  bool confirm_name();

  script_handles::weak_obj<e_gui::s_edit> p_edit_name;  // the child "edit_name", held weakly
};

// A notice that "btn_ok" closes.
class s_menu_notice : public s_dialog_basic {
 public:
  using s_dialog_basic::s_dialog_basic;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
};

class s_menu_dublicate : public s_menu_notice {
 public:
  using s_menu_notice::s_menu_notice;
};

class s_menu_maximum_user : public s_menu_notice {
 public:
  using s_menu_notice::s_menu_notice;
};

// A message the system's box could not show, in a box of the game's own:
// its text goes into "txt_text"; "btn_ok" closes it.
class s_menu_message : public s_menu_notice {
 public:
  using s_menu_notice::s_menu_notice;
  void set_message(const std::u16string& text);
};

// "btn_delete" sends msg_user_deleted up and closes; "btn_cancel" only closes.
class s_menu_delete : public s_dialog_basic {
 public:
  using s_dialog_basic::s_dialog_basic;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
};

e_gui::s_obj* create_profile_menu_object(const char* type_name, e_gui::i_gui_env* env);
e_gui::s_obj* create_name_menu_object(const char* type_name, e_gui::i_gui_env* env);
e_gui::s_obj* create_dublicate_menu_object(const char* type_name, e_gui::i_gui_env* env);
e_gui::s_obj* create_maximum_user_menu_object(const char* type_name, e_gui::i_gui_env* env);
e_gui::s_obj* create_message_menu_object(const char* type_name, e_gui::i_gui_env* env);
e_gui::s_obj* create_delete_menu_object(const char* type_name, e_gui::i_gui_env* env);
