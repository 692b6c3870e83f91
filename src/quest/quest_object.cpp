/*
 * Builds the tool sprite, which stays hidden and idle until its flight starts, hides itself again
 * on landing and then tells its listener; also sets up the scene objects' fade.
 */
#include "quest/quest_object.h"

#include "gui/i_gui_env.h"

namespace quest_game {

s_unical_gobj::s_unical_gobj(e_gui::i_gui_env* env) : t_s_wraper_controller_quad_fly(env) {
  pt_control[0] = 512.0f;
  pt_control[1] = 300.0f;
  f_fly_step = 0.02f;
  enable_draw(false);
  enable_update(false);
}

void s_unical_gobj::on_fly_end() {
  enable_draw(false);
  enable_update(false);
  // With no listener the sprite only hides.
  if (listener) listener->on_unical_flight_end(this);
}

void s_unical_gobj::on_fly_step() { p_env->start_emmiter(&m_center, "shelf_item"); }

s_game_object::s_game_object(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, 10.0f) { b_modal = 0; }

}  // namespace quest_game
