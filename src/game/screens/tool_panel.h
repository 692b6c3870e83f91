// The in-game interface's tool panel "menu_hero" with the brush, hammer and
// spade buttons on it: it slides in from the bottom frame, stays while the
// cursor is on it or on its hover zone "menu_focus" and slides away a while
// after the cursor has left. The interface owns it; the children are the
// interface's, held weakly.
#pragma once

#include "game/base/script_handles.h"
#include "gui/i_gui_env.h"
#include "gui/o_button.h"

class s_tool_panel {
 public:
  // How long the panel stays in once the cursor has left it.
  static constexpr float hold_seconds = 1.5f;

  // The panel slides in for that many seconds, or out with 0.
  void slide(e_gui::i_gui_env* env, float seconds);
  // Held in while the cursor is near, else its time runs down.
  void update(e_gui::i_gui_env* env);
  // On the hover zone, or on the panel when it is not sliding.
  bool cursor_over(float x, float y);
  // The panel or its hover zone.
  bool is_panel(const e_gui::s_obj* obj) const;
  // One of the three tool buttons.
  bool is_tool(const e_gui::s_obj* obj) const;

  float f_panel_hold = hold_seconds;
  float f_panel_timer = 0.0f;
  script_handles::weak_obj<e_gui::s_obj> p_menu_hero;
  script_handles::weak_obj<e_gui::s_obj> p_menu_focus;
  script_handles::weak_obj<e_gui::s_button> p_brush_btn;
  script_handles::weak_obj<e_gui::s_button> p_hummer_btn;
  script_handles::weak_obj<e_gui::s_button> p_spade_btn;
};
