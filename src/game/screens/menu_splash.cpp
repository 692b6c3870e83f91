/*
 * Shows the registered pictures one at a time and then opens the loading screen. Each
 * s_splash_sprite sends msg_splash_sprite up from its init_object, and the screen stores it in
 * p_sprites in the order the registrations arrive. show_next_sprite starts a picture, the picture
 * counts its stay in update, and its on_hidden calls back into the screen for the next one.
 */
#include "game/screens/menu_splash.h"

#include "game/base/game_codes.h"
#include "game/screens/screen_common.h"
#include "gui/o_common.h"

// ---------------------------------------------------------------------------
// One picture

s_splash_sprite::s_splash_sprite(e_gui::i_gui_env* env)
    : t_s_wraper_controller_show_dark<e_gui::s_sprite>(env, alpha_menu_step) {
  // The base was built with alpha_menu_step, and f_step is then overwritten with dark_menu_step.
  f_step = dark_menu_step;
}

bool s_splash_sprite::init_object(bool flag) {
  if (!t_s_wraper_controller_show_dark<e_gui::s_sprite>::init_object(flag)) return false;
  if (p_parent) p_parent->on_child_event(this, msg_splash_sprite, 0);
  return true;
}

bool s_splash_sprite::update(uint32_t step_ms) {
  if (f_time_left != 0.0f && f_hold_time != 0.0f) {
    // The stay drops 0.01 per update step, so the 2.0 default lasts 200 steps before the fade-out
    // begins.
    f_time_left -= 0.01f;
    if (f_time_left <= 0.0f) {
      f_time_left = 0.0f;
      i_show_state = show_state_hiding;
    }
  }
  return t_s_wraper_controller_show_dark<e_gui::s_sprite>::update(step_ms);
}

void s_splash_sprite::on_shown() { f_time_left = f_hold_time; }

void s_splash_sprite::on_hidden() {
  if (p_listener) p_listener->on_sprite_hidden();
}

void s_splash_sprite::show() {
  i_show_state = show_state_showing;
  enable_draw(true);
  enable_update(true);
  dispatch_event(gui_event_rebuild, 0);
}

void s_splash_sprite::skip() {
  if (f_time_left == 0.0f) return;
  f_time_left = 0.0f;
  i_show_state = show_state_hiding;
}

// ---------------------------------------------------------------------------
// The screen

s_menu_splash::s_menu_splash(e_gui::i_gui_env* env) : s_menu_dark_basic(env, dark_menu_step) {
  set_arrow_cursor(env);
}

bool s_menu_splash::init_object(bool flag) {
  if (!s_menu_dark_basic::init_object(flag)) return false;
  show_next_sprite();
  return true;
}

bool s_menu_splash::update(uint32_t step_ms) {
  // A picture deleted while it played would never fade out.
  if (i_cur_sprite >= 0 && !p_sprites[i_cur_sprite] && i_show_state != show_state_hiding) show_next_sprite();
  p_env->set_dirty();
  return s_menu_dark_basic::update(step_ms);
}

bool s_menu_splash::on_mouse_down(const e_engine::s_point* pos, int button) {
  // A negative button is consumed here and never reaches the base; while the screen fades out,
  // presses go to the base instead.
  if (button < 0 && i_show_state != show_state_hiding) {
    if (i_cur_sprite < 0)
      i_show_state = show_state_hiding;
    else if (s_splash_sprite* sprite = p_sprites[i_cur_sprite])
      sprite->skip();
    return true;
  }
  return s_menu_dark_basic::on_mouse_down(pos, button);
}

bool s_menu_splash::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != msg_splash_sprite) return s_menu_dark_basic::on_child_event(sender, code, param);
  if (auto* sprite = dynamic_cast<s_splash_sprite*>(sender)) {
    sprite->p_listener = this;
    // A picture past the tenth still gets the listener but is never stored, so it is never shown.
    if (i_sprite_count < max_sprites) p_sprites[i_sprite_count++] = sprite;
  }
  return true;
}

void s_menu_splash::on_hidden() {
  s_menu_dark_basic::on_hidden();
  p_env->load_object_file("data/menu/loading_menu.xml", p_env->get_root());
}

void s_menu_splash::show_next_sprite() {
  const int32_t next = i_cur_sprite + 1;
  // With no pictures registered, the first call (next = 0, count = 0) starts the screen's fade-out
  // at once.
  if (next >= i_sprite_count) {
    i_show_state = show_state_hiding;
    return;
  }
  i_cur_sprite = next;
  // A slot whose picture was deleted still becomes current; update then moves on to the next one
  // at its next step.
  if (s_splash_sprite* sprite = p_sprites[next]) sprite->show();
}

e_gui::s_obj* create_splash_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_menu_splash>("splash_menu", type_name, env)) return obj;
  return e_gui::create_named<s_splash_sprite>("splash_sprite", type_name, env);
}
