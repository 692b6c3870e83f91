/*
 * Applies the options dialog's settings to the application at once and records them in the user
 * manager's profile header. init_object copies the header into the controls. Each checkbox or
 * slider event is applied and then passed to the dialog base, while a button release only closes
 * the dialog on btn_ok or btn_cancel. change_window_mode switches the draw mode, falls back to the
 * other mode when the first is refused, and then resets the renderer's three matrices.
 */
#include "game/screens/menu_options.h"

#include <algorithm>

#include "engine/e_graph.h"
#include "engine/e_log.h"
#include "engine/e_math.h"
#include "game/base/user_mgr.h"
#include "game/screens/screen_common.h"
#include "gui/o_common.h"
#include "gui/o_progress.h"

namespace {

s_profile_header* profile_header() { return g_user_mgr ? &g_user_mgr->m_header : nullptr; }

void show_check(e_gui::s_obj* obj, int32_t state) {
  if (auto* box = dynamic_cast<e_gui::s_checkbox*>(obj)) {
    box->i_check = state;
    box->show_state();
  }
}

int32_t check_of(const e_gui::s_obj* obj) {
  const auto* box = dynamic_cast<const e_gui::s_checkbox*>(obj);
  // A missing or non-checkbox control reads as 1, so it counts as windowed for chk_fullscreen and
  // as the system cursor for chk_cursors.
  return box ? box->i_check : 1;
}

void set_slider(e_gui::s_obj* obj, float value) {
  // Clamped to 0..1, so 1.3 sets 1 and -0.2 sets 0; only the target is written here, while the
  // event handler later reads f_value.
  if (auto* bar = dynamic_cast<e_gui::s_progress*>(obj)) bar->f_target = std::min(1.0f, std::max(0.0f, value));
}

}  // namespace

uint32_t change_window_mode(e_engine::i_app* app, uint32_t windowed) {
  // Without an app the request comes back unchanged and nothing is switched.
  if (!app) return windowed;
  uint32_t in_force = windowed;
  // If windowed=1 is refused, in_force becomes 0, full screen is asked for instead, and 0 is what
  // the caller gets back.
  if (!app->change_draw_mode(windowed != 0)) {
    in_force = windowed ? 0 : 1;
    app->change_draw_mode(in_force != 0);
  }
  if (e_engine::i_graph* graph = app->get_graph()) {
    mat16 identity;
    mat16_set(identity, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    mat16 projection = identity;
    mat16_ortho(projection, float(app->get_width()), float(app->get_height()), 0.0f, 1.0f);
    graph->set_matrix_0(identity.m);
    graph->set_matrix_1(identity.m);
    graph->set_matrix_2(projection.m);
  }
  return in_force;
}

s_menu_options::s_menu_options(e_gui::i_gui_env* env) : s_dialog_basic(env) { set_arrow_cursor(env); }

bool s_menu_options::init_object(bool flag) {
  if (!s_dialog_basic::init_object(flag)) {
    show_msg("Cannot initiate menu options '%s'", m_object_name.c_str());
    return false;
  }
  const s_profile_header* header = profile_header();
  if (!header) {
    write_log("> options '%s': no user manager, the controls keep their looks\n", m_object_name.c_str());
    return true;
  }
  show_check(p_env->get_child(this, "chk_fullscreen"), header->windowed ? 1 : 0);
  // chk_cursors is inverted against the header: custom_cursors 0 shows state 1, the system cursor.
  show_check(p_env->get_child(this, "chk_cursors"), header->custom_cursors == 0 ? 1 : 0);
  set_slider(p_env->get_child(this, "p_sound"), header->sound_volume);
  set_slider(p_env->get_child(this, "p_music"), header->music_volume);
  return true;
}

void s_menu_options::set_window_mode(e_gui::s_obj* box, uint32_t windowed) {
  const uint32_t in_force = change_window_mode(app_of(p_env), windowed);
  // The header and the box both get the mode in force, so a refused window leaves the box showing
  // 0.
  if (s_profile_header* header = profile_header()) header->windowed = in_force;
  show_check(box, int32_t(in_force));
}

bool s_menu_options::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  e_engine::i_app* app = app_of(p_env);
  s_profile_header* header = profile_header();
  if (code == gui_msg_button_released) {
    play_press_sound(p_env);
    if (is_named(sender, "btn_ok") || is_named(sender, "btn_cancel")) i_show_state = show_state_hiding;
    // Returns before the base call, so the base never sees button releases; checkbox and slider
    // events do reach it below.
    return true;
  }
  if (code == gui_msg_checkbox) {
    if (is_named(sender, "chk_fullscreen")) {
      set_window_mode(sender, check_of(sender) == 1 ? 1 : 0);
    } else if (is_named(sender, "chk_cursors")) {
      const bool image_cursors = check_of(sender) == 0;
      if (app) app->show_image_cursor(image_cursors);
      if (header) header->custom_cursors = image_cursors ? 1 : 0;
    }
    play_press_sound(p_env);
  } else if (code == gui_msg_progress) {
    const auto* bar = dynamic_cast<const e_gui::s_progress*>(sender);
    if (bar && is_named(sender, "p_sound")) {
      if (header) header->sound_volume = bar->f_value;
      if (app) app->set_sound_volume(bar->f_value);
      // Heard at the new volume.
      play_press_sound(p_env);
    } else if (bar && is_named(sender, "p_music")) {
      if (header) header->music_volume = bar->f_value;
      if (app) app->set_music_volume(bar->f_value);
    }
  }
  return s_dialog_basic::on_child_event(sender, code, param);
}

e_gui::s_obj* create_options_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_options>("options_menu", type_name, env);
}
