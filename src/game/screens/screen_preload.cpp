/*
 * Wraps a screen's preload so that a screen leaving early unloads the section it started, and only
 * that section.
 */
#include "game/screens/screen_preload.h"

#include "engine/e_log.h"

uint8_t s_screen_preload::start(e_gui::i_gui_env* env, const char* section_name,
                                e_gui::s_listener_preload* listener) {
  const uint8_t answer = env ? env->preload_section(section_name, listener, false) : 0;
  if (answer == 1) {
    s_section = section_name;
    b_started = true;
  }
  return answer;
}

void s_screen_preload::stop(e_gui::i_gui_env* env, const char* screen) {
  if (!b_started) return;
  b_started = false;
  // After the final report the load is complete and its section stays loaded; without an
  // environment nothing can be unloaded.
  if (b_final.load() || !env) return;
  write_log("> %s closed before section '%s' was loaded: the load is stopped\n", screen, s_section.c_str());
  env->unload_section(s_section.c_str());
}
