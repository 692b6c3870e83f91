// The credits dialog: one object, "credits_block", animated in a loop by a
// sequence, with an OK and a Cancel button that both close the dialog. The
// main menu opens it from "data/menu/credits_menu.xml" under itself.
//
// Object-file keys: "name_animation" (the sequence, "credits_play" unless
// given) and "durationm_animation" (its duration in seconds, 220 unless given).
#pragma once

#include <string>

#include "game/base/menu_basic.h"
#include "game/base/script_handles.h"

class s_menu_credits : public s_dialog_basic {
 public:
  explicit s_menu_credits(e_gui::i_gui_env* env);

  // The dialog's init, then the block's animation starts (no block: nothing moves).
  bool init_object(bool flag) override;
  // "btn_ok" and "btn_cancel" close the dialog; every click plays the press
  // sound; everything else goes up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  bool set_param(const std::string& key, const std::string& value) override;

  script_handles::weak_obj<e_gui::s_obj> p_credits_block;  // held weakly: a script may delete it
  std::string m_name_animation = "credits_play";
  float f_duration_animation = 220.0f;
};

e_gui::s_obj* create_credits_menu_object(const char* type_name, e_gui::i_gui_env* env);
