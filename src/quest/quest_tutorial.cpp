/*
 * Judges a press against the tutorial's shown step: the task checks the focused object, the
 * cursor's area or nothing, and the overlay turns that into keep, pass or finish while starting
 * its fade.
 */
#include "quest/quest_tutorial.h"

#include "gui/i_gui_env.h"

int32_t s_tutorial_task::is_done() {
  switch (step_kind) {
    case kind_object: {
      e_gui::s_obj* under = p_env->get_focus_object();
      return under && under->m_object_name == s_focus_obj ? 1 : 0;
    }
    case kind_area: {
      e_engine::s_point pos;
      e_engine::i_app* app = p_env->get_app();
      if (!app) return 0;
      app->get_cursor_pos(&pos);
      if (pos.x < rc_area[0] || pos.x > rc_area[2] || pos.y < rc_area[1] || pos.y > rc_area[3]) return 0;
      return block ? 2 : 1;
    }
    case kind_any:
      return block ? 2 : 1;
    default:
      return 0;
  }
}

int32_t s_tutorial_object::check_task() {
  if (i_show_state != show_state_shown) return 0;
  if (step_index < 0 || step_index >= step_count || !steps[step_index]) return 0;
  const int32_t done = steps[step_index]->is_done();
  if (done == 0) return 0;
  i_show_state = show_state_hiding;
  if (step_index + 1 >= step_count) return 2;
  next_pending = 1;
  // A blocking step (2) is done, yet the press is still kept from the game.
  return done == 1 ? 1 : 0;
}
