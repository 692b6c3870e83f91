/*
 * Drives the loading screen across two threads. The preload helper runs the section load and calls
 * on_preload_progress from the loader thread, which only appends to m_pending under the mutex.
 * update and on_mouse_down drain that queue through apply_pending, so apply_progress and every
 * touch of the children happen on the main thread. b_ready is set only by a report of exactly 1.0,
 * and only a press after it starts the fade whose end opens the main menu.
 */
#include "game/screens/menu_loading.h"

#include <algorithm>

#include "engine/e_log.h"
#include "game/screens/screen_common.h"
#include "gui/o_common.h"
#include "gui/o_progress.h"

namespace {

constexpr const char* loading_section = "loading_section";

}  // namespace

s_menu_loading::s_menu_loading(e_gui::i_gui_env* env) : s_menu_dark_basic(env, dark_menu_step) {}

s_menu_loading::~s_menu_loading() { m_preload.stop(p_env, "loading screen"); }

bool s_menu_loading::init_object(bool flag) {
  if (!s_menu_dark_basic::init_object(flag)) return false;
  if (e_gui::s_obj* bar = p_env->get_child(this, "spr_par_bar")) {
    bar->i_track = 0;
    p_env->play_anim(bar, 4.0f, "loading_bar", e_engine::anim_ping_pong, 100.0f);
    // The dynamic_cast yields null when "progressBar" is not a progress bar; apply_progress then
    // skips the bar.
    p_progress_bar = dynamic_cast<e_gui::s_progress*>(p_env->get_child(bar, "progressBar"));
  }
  p_obj_loading = p_env->get_child(this, "obj_loading");
  p_obj_click_any_key = p_env->get_child(this, "obj_click_any_key");
  if (e_gui::s_obj* notice = p_obj_click_any_key) notice->enable_draw(false);
  if (e_gui::s_obj* tooltip = p_env->get_child(this, "tooltips_mess")) p_env->set_modal_object(tooltip);
  return true;
}

bool s_menu_loading::update(uint32_t step_ms) {
  apply_pending();
  return s_menu_dark_basic::update(step_ms);
}

bool s_menu_loading::on_mouse_down(const e_engine::s_point* pos, int button) {
  // Draining first lets a press that follows the final report before any update step already find
  // b_ready set.
  apply_pending();
  if (b_ready) {
    // Cleared so later presses do not restart the hide; they still reach the base handler.
    b_ready = 0;
    i_show_state = show_state_hiding;
  }
  return s_menu_dark_basic::on_mouse_down(pos, button);
}

void s_menu_loading::on_shown() {
  s_menu_dark_basic::on_shown();
  // A result of 1 means a load is running and will report; 2 is logged as loaded already, any
  // other value as not loadable.
  const uint8_t started = m_preload.start(p_env, loading_section, this);
  if (started == 1) return;
  // Nothing will report: the screen must not wait for a load that never comes.
  write_log("> loading screen: section '%s' %s, ready at once\n", loading_section,
            started == 2 ? "is loaded already" : "cannot be loaded");
  // A final report is queued and drained at once, so in this same call the screen gets the music,
  // the swapped notices and a full bar, as after a real load.
  on_preload_progress(loading_section, "", 1.0f);
  apply_pending();
}

void s_menu_loading::on_hidden() {
  s_menu_dark_basic::on_hidden();
  // The main menu is loaded under the root, beside this screen, not as its child.
  p_env->load_object_file("data/menu/main_menu.xml", p_env->get_root());
}

void s_menu_loading::release() {
  // Stopped before the base release, while the screen is still whole.
  m_preload.stop(p_env, "loading screen");
  s_menu_dark_basic::release();
}

void s_menu_loading::on_preload_progress(const char*, const char*, float fraction) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The load is known complete before the main thread can see its end and
  // leave: a screen that goes after that keeps the loaded section. Releasing
  // the lock is the loader's last touch of the screen.
  if (fraction == 1.0f) m_preload.final_reported();
  // Every report is queued in arrival order, the final one included.
  m_pending.push_back(fraction);
}

void s_menu_loading::apply_progress(float fraction) {
  if (fraction == 1.0f) {
    if (e_engine::i_app* app = app_of(p_env)) app->fade_in_music(menu_music, 5.0f);
    b_ready = 1;
    if (e_gui::s_obj* notice = p_obj_loading) notice->enable_draw(false);
    if (e_gui::s_obj* notice = p_obj_click_any_key) notice->enable_draw(true);
  }
  // Clamped to the bar's range: a report of 1.2 sets the target to 1.0, one of -0.1 sets it to 0.
  if (e_gui::s_progress* bar = p_progress_bar) bar->f_target = std::min(1.0f, std::max(0.0f, fraction));
  p_env->set_dirty();
}

void s_menu_loading::apply_pending() {
  std::vector<float> reports;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The swap takes the whole queue out under the lock and leaves m_pending empty, so
    // apply_progress runs unlocked and reports queued meanwhile wait for the next drain.
    reports.swap(m_pending);
  }
  for (float fraction : reports) apply_progress(fraction);
}

e_gui::s_obj* create_loading_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_loading>("loading_menu", type_name, env);
}
