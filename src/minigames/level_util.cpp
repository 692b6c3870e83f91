/*
 * Sound helpers that reach the application through the GUI environment, a widening of text to
 * UTF-16 and a checked transfer of one point.
 */
#include "minigames/level_util.h"

#include <cmath>

#include "engine/e_log.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"

namespace level_util {

void play_once(e_gui::i_gui_env* env, const std::string& name) {
  e_engine::i_app* app = env ? env->get_app() : nullptr;
  if (app) app->play_sound(name.c_str(), false);
}

// Without an application the name still changes, but no sound is unloaded or loaded.
void replace_shared_sound(e_gui::i_gui_env* env, std::string& shared, const std::string& name) {
  e_engine::i_app* app = env ? env->get_app() : nullptr;
  if (app) app->unload_sound(shared.c_str());
  shared = name;
  if (app) app->load_sound(shared.c_str());
}

std::u16string ascii_to_u16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void io_point(gui_stream& stream, float point[2], const std::string& owner) {
  stream.io_f32s(point, 2);
  // Only a read checks: a NaN or infinite coordinate fails the stream.
  if (stream.is_reading() && stream.is_ok() && !(std::isfinite(point[0]) && std::isfinite(point[1]))) {
    write_log("> '%s': a saved point is not a number\n", owner.c_str());
    stream.fail();
  }
}

}  // namespace level_util
