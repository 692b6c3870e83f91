/*
 * Sizes the close-up to the whole app screen on start and saves its close_by_click flag after the
 * base level's data. Presses no child claims become a msg_level_close sent through its own event
 * handler.
 */
#include "game/minigames/place_game.h"

#include <cstdlib>

#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace place_game {

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {}

bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  if (key != "close_by_click") return false;
  close_by_click = static_cast<uint8_t>(std::atoi(value.c_str()));
  return true;
}

bool s_game::init_object(bool restored) {
  e_engine::i_app* app = p_env->get_app();
  const float w = app ? static_cast<float>(app->get_width()) : 0.0f;
  const float h = app ? static_cast<float>(app->get_height()) : 0.0f;
  // Corners follow the rectangle's order: a 1024x768 screen gives (0,768), (0,0), (1024,768),
  // (1024,0). With no app, all are zero.
  const float screen[8] = {0, h, 0, 0, w, h, w, 0};
  for (int i = 0; i < 8; ++i) m_rect[i] = screen[i];
  e_gui::s_obj::update_layout();
  return s_base_level::init_object(restored);
}

void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  stream.io_u8(close_by_click);
}

bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) {
  if (e_gui::s_obj::on_mouse_down(pos, button)) return true;
  // Left presses come as negative buttons; returning left consumes them, while other buttons pass
  // on.
  const bool left = button < 0;
  if (!close_by_click && is_on_content(this, pos->x, pos->y)) return left;
  // Still opening or closing: not now.
  if (i_state == e_engine::anim_playing) return left;
  return on_child_event(this, msg_level_close, 0);
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_game>("place_game", type_name, env);
}

}  // namespace place_game
