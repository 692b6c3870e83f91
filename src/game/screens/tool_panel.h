// The in-game interface's tool panel "menu_hero" with the brush, hammer and
// spade buttons on it: it slides in from the right edge, stays while the
// cursor is on it or on its hover zone "menu_focus" and slides away a while
// after the cursor has left. While the frames are out (a mini-game or a
// close-up over the whole screen) it is hidden, handle and all, and does not
// slide in. The interface owns it; the children are the interface's, held
// weakly.
#pragma once

#include "game/base/script_handles.h"
#include "gui/i_gui_env.h"
#include "gui/o_button.h"

class s_tool_panel {
 public:
  // How long the panel stays in once the cursor has left it.
  static constexpr float hold_seconds = 1.5f;
  // The sequence of its slides: track 0 out, 1 in.
  static constexpr const char* sequence = "quest_menu_hero";

  // The panel slides in for that many seconds, or out with 0.
  void slide(e_gui::i_gui_env* env, float seconds);
  // Held in while the cursor is near, else its time runs down.
  void update(e_gui::i_gui_env* env);
  // On the hover zone, or on the panel when it is not sliding; never while
  // the panel is hidden.
  bool cursor_over(float x, float y);
  // Shown with the frames' contents, or hidden with them.
  void show(bool flag);
  // A slide has ended: a tool button that came under the cursor while the
  // panel moved has the focus without lighting up, and a press would pass it
  // by; it is given the focus again, lit, as if the cursor had just come.
  void on_slide_end(e_gui::i_gui_env* env);
  // The panel or its hover zone.
  bool is_panel(const e_gui::s_obj* obj) const;
  // One of the three tool buttons.
  bool is_tool(const e_gui::s_obj* obj) const;

  float f_panel_hold = hold_seconds;
  float f_panel_timer = 0.0f;
  uint8_t b_hidden = 0;  // follows the frames; not saved
  script_handles::weak_obj<e_gui::s_obj> p_menu_hero;
  script_handles::weak_obj<e_gui::s_obj> p_menu_focus;
  script_handles::weak_obj<e_gui::s_button> p_brush_btn;
  script_handles::weak_obj<e_gui::s_button> p_hummer_btn;
  script_handles::weak_obj<e_gui::s_button> p_spade_btn;
};
