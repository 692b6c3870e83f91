/*
 * Helpers the widgets share for cursor tests, image slots and font names in saved streams.
 */
#include "gui/o_common.h"

#include "engine/e_app.h"
#include "engine/e_font.h"
#include "gui/i_gui_env.h"

namespace e_gui {

bool rests_under_cursor(s_obj& obj) {
  // The focus check comes first, so no cursor position is asked for an object the hover walk did
  // not reach.
  if (!obj.has_global_focus()) return false;
  e_engine::i_app* app = obj.p_env ? obj.p_env->get_app() : nullptr;
  if (!app) return false;
  e_engine::s_point pos;
  app->get_cursor_pos(&pos);
  return obj.hit_test(pos.x, pos.y);
}

void replace_image(e_engine::i_app* app, e_engine::i_image*& slot, const std::string& name) {
  if (!app) return;
  e_engine::i_image* img = app->load_image(name.c_str(), false);
  if (slot) app->release_image(slot);
  slot = img;
}

void give_back_image(e_engine::i_app* app, e_engine::i_image*& slot) {
  if (slot && app) app->release_image(slot);
  slot = nullptr;
}

void io_font_name(gui_stream& stream, e_engine::i_font* font, s_obj& owner) {
  std::string name = font && font->get_name() ? font->get_name() : "";
  // A font without a name is written as absent, and reading it back sets no font.
  uint8_t present = name.empty() ? 0 : 1;
  stream.io_flag(present);
  if (!present) return;
  stream.io_text(name);
  if (stream.is_reading() && stream.is_ok()) owner.set_param("font", name);
}

}  // namespace e_gui
