/*
 * Starts one-shot interface animations at a fixed rate of 100 and reports whether the requested
 * sequence really began. sequence_of gives the name that the stopped-animation handler compares
 * against, so a caller can end its step at once when the play fails.
 */
#include "game/screens/interface_anim.h"

#include "engine/e_log.h"

namespace {
constexpr float anim_rate = 100.0f;
}  // namespace

bool play_interface_anim(e_gui::i_gui_env* env, e_gui::s_obj* obj, int32_t track, float seconds,
                         const char* sequence, float position) {
  if (!obj) return false;
  obj->i_track = track;
  env->play_anim(obj, seconds, sequence, e_engine::anim_once, anim_rate);
  // The play counts only if the object is now playing and its sequence name matches the one asked
  // for. Otherwise the caller must end the step itself, because no stop event will come for it.
  if (obj->i_state != e_engine::anim_playing || sequence_of(obj) != sequence) {
    write_log("> in-game interface: no animation '%s' for '%s', its step ends at once\n", sequence,
              obj->m_object_name.c_str());
    return false;
  }
  if (position > 0.0f) env->set_anim_pos(obj, position);
  return true;
}

const std::string& sequence_of(const e_gui::s_obj* obj) {
  // A static empty string lets the function return a reference even for a null object.
  static const std::string none;
  if (!obj) return none;
  return obj->p_sequence ? obj->p_sequence->m_name : obj->m_name;
}
