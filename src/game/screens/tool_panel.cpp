/*
 * Drives the tool panel's slides from the cursor. update is called repeatedly: while the cursor is
 * over the panel it renews the hold, and otherwise it counts the hold down by 0.01 per call,
 * sliding the panel out at zero.
 */
#include "game/screens/tool_panel.h"

#include <algorithm>

#include "game/screens/interface_anim.h"

namespace {
// The panel slides in or out in half a second.
constexpr float panel_slide_seconds = 0.5f;
}  // namespace

bool s_tool_panel::cursor_over(float x, float y) {
  if (b_hidden) return false;
  if (p_menu_focus && p_menu_focus->hit_test(x, y)) return true;
  // A panel that is sliding does not count as under the cursor, so only the hover zone can hold it
  // in then.
  return p_menu_hero && p_menu_hero->i_state != e_engine::anim_playing && p_menu_hero->hit_test(x, y);
}

void s_tool_panel::show(bool flag) {
  b_hidden = flag ? 0 : 1;
  if (p_menu_hero) p_menu_hero->enable_draw(flag);
}

void s_tool_panel::on_slide_end(e_gui::i_gui_env* env) {
  e_gui::s_obj* focused = p_menu_hero ? p_menu_hero->p_focus : nullptr;
  if (focused && is_tool(focused)) env->clear_focus(focused);
}

bool s_tool_panel::is_panel(const e_gui::s_obj* obj) const { return obj == p_menu_hero || obj == p_menu_focus; }

bool s_tool_panel::is_tool(const e_gui::s_obj* obj) const {
  return obj == p_brush_btn || obj == p_hummer_btn || obj == p_spade_btn;
}

void s_tool_panel::update(e_gui::i_gui_env* env) {
  // Without an app the cursor stays far off-screen, so the panel counts down.
  e_engine::s_point cursor{-1.0e9f, -1.0e9f};
  if (e_engine::i_app* app = env->get_app()) app->get_cursor_pos(&cursor);
  if (cursor_over(cursor.x, cursor.y)) {
    slide(env, hold_seconds);
  } else if (f_panel_timer != 0.0f && f_panel_hold != 0.0f) {
    // From the 1.5-second hold this takes about 150 calls before the slide out.
    f_panel_timer = std::max(f_panel_timer - 0.01f, 0.0f);
    if (f_panel_timer == 0.0f) slide(env, 0.0f);
  }
}

void s_tool_panel::slide(e_gui::i_gui_env* env, float seconds) {
  if (!p_menu_hero) return;
  // A reversal goes on from the mirrored point.
  const float from = p_menu_hero->i_state == e_engine::anim_playing ? 1.0f - env->get_anim_pos(p_menu_hero) : 0.0f;
  if (seconds == 0.0f) {
    f_panel_timer = 0.0f;
    play_interface_anim(env, p_menu_hero, 0, panel_slide_seconds, sequence, from);
    return;
  }
  // A panel already held in is not played in again, and only its time is renewed; two calls of
  // slide(env, 1.5) play the in-slide once.
  const bool counting = f_panel_timer != 0.0f && f_panel_hold != 0.0f;
  f_panel_hold = f_panel_timer = seconds;
  if (!counting) play_interface_anim(env, p_menu_hero, 1, panel_slide_seconds, sequence, from);
}
