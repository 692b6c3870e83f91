/*
 * Plays the named sequence on every child, each with its own random track, duration and start, and
 * keeps up to max_waits children waiting out a random delay before a run. A layout update stops
 * the children and, when started is set, arms b_start_pending, so the next update plays or
 * schedules every child at once. Later updates count the waits down and play each child whose time
 * is up. For the repeat type, each child's own stopped report schedules its next run after a
 * random pause. stop() raises b_stopping so that its own stops are not rescheduled.
 */
#include "gui/o_player_animation.h"

#include <algorithm>
#include <cstdlib>

#include "engine/e_random.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

namespace {

// Reads both ends of a random range from one text value.
void read_floats(const std::string& value, float out[2]) { parse_floats(out, value.c_str(), value.size()); }

}  // namespace

s_player_animation::s_player_animation(i_gui_env* env) : s_obj(env) { m_type_name = "player_animation"; }

void s_player_animation::play_child(s_obj* child, float position) {
  int32_t mode;
  // Repeat plays each run once and gets its repetition from on_child_event; an unknown type plays
  // nothing.
  switch (i_type) {
    case type_once:
    case type_repeat:
      mode = e_engine::anim_once;
      break;
    case type_loop:
      mode = e_engine::anim_loop;
      break;
    case type_ping_pong:
      mode = e_engine::anim_ping_pong;
      break;
    default:
      return;
  }
  // A pair given high to low still means the range between them.
  child->i_track = rnd_range(std::min(m_track[0], m_track[1]), std::max(m_track[0], m_track[1]));
  // Each run draws its own duration, so children that started together drift apart.
  p_env->play_anim(child, rnd_float_range(m_duration[0], m_duration[1]), m_anim_name.c_str(), mode, 100.0f);
  p_env->set_anim_pos(child, position);
}

void s_player_animation::schedule(s_obj* child, float delay) {
  for (s_wait& w : m_waits) {
    if (w.p_child) continue;
    // A delay of 0 leaves the slot free, because the child plays at once and has nothing to wait
    // for.
    w.f_delay = w.f_remaining = delay;
    if (delay != 0.0f)
      w.p_child = child;
    else
      play_child(child, 0.0f);
    return;
  }
}

bool s_player_animation::update(uint32_t step_ms) {
  s_obj::update(step_ms);
  // Runs once per arming: every child either starts at a random position inside the run or waits a
  // random first delay.
  if (b_start_pending) {
    for (s_obj* child : m_children) {
      if (!b_begin_delay)
        play_child(child, rnd_float_range(m_first_position[0], m_first_position[1]));
      else
        schedule(child, rnd_float_range(m_first_delay[0], m_first_delay[1]));
    }
    b_start_pending = 0;
  } else {
    for (s_wait& w : m_waits) {
      if (!w.p_child || w.f_remaining == 0.0f || w.f_delay == 0.0f) continue;
      count_down(w.f_remaining);
      if (w.f_remaining != 0.0f) continue;
      s_obj* child = w.p_child;
      // The slot is freed before the run starts, so it is available again for the next schedule.
      w.p_child = nullptr;
      play_child(child, 0.0f);
    }
  }
  p_env->set_dirty();
  return false;
}

bool s_player_animation::on_child_event(s_obj* sender, int code, intptr_t param) {
  // Only the end of this player's own sequence counts. A stop raised by stop() itself goes to the
  // parent, so stopping does not queue new runs.
  if (!b_stopping && code == gui_msg_anim_stopped && sender && sender->p_sequence &&
      sender->p_sequence->m_name == m_anim_name) {
    if (i_type == type_repeat) {
      schedule(sender, rnd_float_range(m_pause[0], m_pause[1]));
      return true;
    }
    // A finished single run is kept from the parent; loop and ping-pong reports, and any other
    // code, go to the base class.
    if (i_type == type_once) return true;
  }
  return s_obj::on_child_event(sender, code, param);
}

void s_player_animation::on_child_removed(s_obj* child) {
  for (s_wait& w : m_waits)
    if (w.p_child == child) w.p_child = nullptr;
}

void s_player_animation::stop() {
  if (!m_children.empty()) {
    b_stopping = 1;
    for (auto it = m_children.begin(); it != m_children.end();) p_env->stop_anim(*it++, 0.0f);
    b_stopping = 0;
  }
  for (s_wait& w : m_waits) w.p_child = nullptr;
}

void s_player_animation::update_layout() {
  s_obj::update_layout();
  stop();
  if (b_started) b_start_pending = 1;
}

void s_player_animation::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  for (s_wait& w : m_waits) {
    stream.io_f32(w.f_delay);
    stream.io_f32(w.f_remaining);
    // A child's address means nothing in a file: a placeholder goes out, and
    // what comes back is dropped. The loader's layout update clears the waits
    // and the next start schedules the children again.
    uint32_t placeholder = 0;
    stream.io_u32(placeholder);
    if (stream.is_reading()) w.p_child = nullptr;
  }
  stream.io_f32s(m_duration, 2);
  stream.io_f32s(m_pause, 2);
  stream.io_f32s(m_first_delay, 2);
  stream.io_f32s(m_first_position, 2);
  // The fields follow a fixed order that reading and writing share, so adding a field changes the
  // file layout.
  stream.io_i32(m_track[0]);
  stream.io_i32(m_track[1]);
  stream.io_text(m_anim_name);
  stream.io_i32(i_type);
  stream.io_u8(b_begin_delay);
  stream.io_u8(b_stopping);
  stream.io_u8(b_start_pending);
  stream.io_u8(b_started);
}

bool s_player_animation::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  if (key == "started") {
    b_started = static_cast<uint8_t>(std::atoi(value.c_str()));
  } else if (key == "begin_delay") {
    b_begin_delay = static_cast<uint8_t>(std::atoi(value.c_str()));
  } else if (key == "type_animation") {
    i_type = std::atoi(value.c_str());
  } else if (key == "name_animation") {
    m_anim_name = value;
  } else if (key == "delay_between_animation") {
    read_floats(value, m_pause);
  } else if (key == "delay_first_animation") {
    read_floats(value, m_first_delay);
  } else if (key == "offset_first_animation") {
    read_floats(value, m_first_position);
  } else if (key == "time_duration") {
    read_floats(value, m_duration);
  } else if (key == "track_offset") {
    parse_ints(m_track, value.c_str(), value.size());
  } else {
    return false;
  }
  return true;
}

s_obj* create_player_animation(const char* type_name, i_gui_env* env) {
  return create_named<s_player_animation>("player_animation", type_name, env);
}

}  // namespace e_gui
