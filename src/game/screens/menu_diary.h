// The diary "diary_menu": a full-screen menu over the location that the
// in-game interface opens from its diary button, handing it the scene as the
// listener of the pages it shows (code 11023 from a bookmark).
#pragma once

#include "game/base/diary_listener.h"
#include "game/base/menu_basic.h"

class s_menu_diary : public s_menu_alpha_basic {
 public:
  explicit s_menu_diary(e_gui::i_gui_env* env) : s_menu_alpha_basic(env) {}

  // 11023 goes to the listener (and no further); other codes go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  s_diary_listener* p_listener = nullptr;
};
