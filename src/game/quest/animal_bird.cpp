#include "game/quest/animal_bird.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/quest/animal_common.h"

namespace animal {

namespace {

// The act of a numbered key such as "img_2_act" or "cnt_3_rows": its index
// from 0 when the key is prefix, a digit 1 to 3 and suffix; else -1.
int act_index(const std::string& key, const char* prefix, const char* suffix) {
  const std::string p(prefix), s(suffix);
  if (key.size() != p.size() + 1 + s.size() || key.compare(0, p.size(), p) != 0 ||
      key.compare(p.size() + 1, s.size(), s) != 0)
    return -1;
  const char digit = key[p.size()];
  return digit >= '1' && digit <= '3' ? digit - '1' : -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// s_bird

s_bird::s_bird(e_gui::i_gui_env* env) : s_sprite(env) { b_moved = 1; }

bool s_bird::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  e_engine::i_app* app = p_env->get_app();
  if (key == "img") {
    // The idle record holds a reference of its own on the idle strip.
    e_gui::replace_image(app, idle_anim.image, value);
    return false;
  }
  int n;
  if (key == "idle_duration") {
    parse_range(value, idle_anim.duration_min, idle_anim.duration_max);
  } else if (key == "frame_idle_speed") {
    idle_anim.frame_speed = static_cast<float>(std::atof(value.c_str()));
  } else if ((n = act_index(key, "act_", "_duration")) >= 0) {
    parse_range(value, act_anims[n].duration_min, act_anims[n].duration_max);
  } else if ((n = act_index(key, "cnt_", "_rows")) >= 0) {
    // A strip has at least one row: the frame height divides by it.
    act_anims[n].rows = std::max(1, std::atoi(value.c_str()));
  } else if ((n = act_index(key, "frame_", "_speed")) >= 0) {
    act_anims[n].frame_speed = static_cast<float>(std::atof(value.c_str()));
  } else if ((n = act_index(key, "img_", "_act")) >= 0) {
    e_gui::replace_image(app, act_anims[n].image, value);
  } else {
    return false;
  }
  return true;
}

void s_bird::update_layout() {
  s_sprite::update_layout();
  // A bird restored in the middle of an act shows the act's strip: the idle
  // strip gets the sprite's grid here, and the acts their own after it.
  if (idle_anim.image) {
    idle_anim.image->set_columns(i_cols);
    idle_anim.image->set_rows(i_rows);
  }
  act_count = 0;
  for (s_bird_anim& act : act_anims) {
    if (!act.image) continue;
    ++act_count;
    act.image->set_columns(1);
    act.image->set_rows(act.rows);
  }
}

bool s_bird::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) {
    show_msg("Cannot initiate s_bird");
    return false;
  }
  if (!restored) {
    start_anim(idle_anim);
    is_idle = 1;
  }
  return true;
}

void s_bird::serialise_anim(gui_stream& stream, s_bird_anim& anim) {
  stream.io_f32(anim.duration_min);
  stream.io_f32(anim.duration_max);
  stream.io_i32(anim.rows);
  stream.io_f32(anim.frame_speed);
  e_engine::i_app* app = p_env->get_app();
  if (stream.is_reading()) {
    anim.rows = std::max(1, anim.rows);
    // The record says which image it holds, if any.
    e_gui::give_back_image(app, anim.image);
  }
  e_gui::io_image_name(stream, anim.image, *this,
                       [&](const std::string& name) { e_gui::replace_image(app, anim.image, name); });
}

void s_bird::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_f32(anim_duration);
  stream.io_f32(anim_remaining);
  stream.io_f32(frame_speed);
  stream.io_i32(act_count);
  stream.io_flag(is_idle);
  stream.io_flag(mirrored);
  serialise_anim(stream, idle_anim);
  for (s_bird_anim& act : act_anims) serialise_anim(stream, act);
}

const s_bird_anim* s_bird::act_with_image(int32_t n) const {
  for (const s_bird_anim& act : act_anims)
    if (act.image && n-- == 0) return &act;
  return nullptr;
}

bool s_bird::update(uint32_t step_ms) {
  if (p_img) {
    run_down(anim_duration, anim_remaining);
    const bool running = anim_duration != 0.0f && anim_remaining != 0.0f;
    // The rows run on after the time is out until the cycle closes at row 1.
    if (running || m_frame.row != 1.0f) {
      const float r = m_frame.row + frame_speed;
      m_frame.row = static_cast<float>(p_img->get_rows()) <= r ? 1.0f : r;
    }
    if (!running && m_frame.row == 1.0f) {
      const s_bird_anim* act =
          is_idle && act_count > 0 ? act_with_image(static_cast<int32_t>(rnd_below(static_cast<uint32_t>(act_count))))
                                   : nullptr;
      if (act) {
        start_anim(*act);
        is_idle = 0;
      } else {
        start_anim(idle_anim);
        is_idle = 1;
      }
    }
    p_env->set_dirty();
  }
  return s_obj::update(step_ms);
}

void s_bird::show_image(e_engine::i_image* img) {
  if (img == p_img) return;
  e_engine::i_app* app = p_env->get_app();
  if (!app) return;
  e_engine::i_image* held = img ? app->get_image(img->get_name()) : nullptr;
  if (p_img) app->release_image(p_img);
  p_img = held;
  m_points.clear();
}

void s_bird::start_anim(const s_bird_anim& anim) {
  show_image(anim.image);
  m_frame.col = 1.0f;
  m_frame.row = 1.0f;
  frame_speed = anim.frame_speed;
  // A strip of another frame size stays centred where the bird is.
  const e_engine::s_point centre = m_center;
  set_center(&centre);
  anim_duration = rnd_float_range(anim.duration_min, anim.duration_max);
  if (mirrored) flip();
  anim_remaining = anim_duration;
  rebuild_transform();
}

void s_bird::flip() {
  std::swap(m_rect[0], m_rect[4]);
  std::swap(m_rect[2], m_rect[6]);
}

void s_bird::release() {
  e_engine::i_app* app = p_env->get_app();
  e_gui::give_back_image(app, idle_anim.image);
  for (s_bird_anim& act : act_anims) e_gui::give_back_image(app, act.image);
  s_sprite::release();
}

// ---------------------------------------------------------------------------
// s_fly_bird

s_fly_bird::s_fly_bird(e_gui::i_gui_env* env) : s_bird(env) {
  delay_time = rnd_float_range(time_delay[0], time_delay[1]);
  delay_remaining = delay_time;
}

bool s_fly_bird::set_param(const std::string& key, const std::string& value) {
  s_bird::set_param(key, value);
  if (key == "time_fly") {
    parse_range(value, time_fly[0], time_fly[1]);
  } else if (key == "time_delay") {
    parse_range(value, time_delay[0], time_delay[1]);
  } else if (key == "y_offset") {
    parse_range(value, y_offset[0], y_offset[1]);
  } else {
    return false;
  }
  return true;
}

void s_fly_bird::update_layout() {
  s_bird::update_layout();
  // A restored bird keeps the base it was saved with: its centre may be
  // anywhere on a flight.
  if (!b_base_loaded) base_y = m_center.y;
}

void s_fly_bird::serialise(gui_stream& stream) {
  s_bird::serialise(stream);
  stream.io_f32s(time_fly, 2);
  stream.io_f32s(time_delay, 2);
  stream.io_f32s(flight_start, 2);
  stream.io_f32s(flight_end, 2);
  stream.io_f32s(y_offset, 2);
  stream.io_f32(flight_time);
  stream.io_f32(flight_remaining);
  stream.io_f32(delay_time);
  stream.io_f32(delay_remaining);
  stream.io_f32(base_y);
  if (stream.is_reading() && stream.is_ok()) b_base_loaded = true;
}

bool s_fly_bird::update(uint32_t step_ms) {
  if (flight_time != 0.0f && flight_remaining != 0.0f) {
    e_gui::count_down(flight_remaining);
    if (flight_remaining != 0.0f) {
      const float t = 1.0f - flight_remaining / flight_time;
      const float x = flight_start[0] + t * (flight_end[0] - flight_start[0]);
      const float y = flight_start[1] + t * (flight_end[1] - flight_start[1]);
      const float dx = x - m_center.x, dy = y - m_center.y;
      e_gui::shift_quad(m_rect, dx, dy);
      m_center.x = x;
      m_center.y = y;
      dispatch_event(gui_event_rebuild, 0);
    } else {
      // The flight ends where its last step left the bird: out of sight.
      delay_time = rnd_float_range(time_delay[0], time_delay[1]);
      delay_remaining = delay_time;
    }
  } else if (run_down(delay_time, delay_remaining)) {
    start_flight();
  }
  return s_bird::update(step_ms);
}

void s_fly_bird::start_flight() {
  const float x0 = m_center.x;
  flight_end[1] = base_y + rnd_float_range(y_offset[0], y_offset[1]);
  flight_start[1] = base_y + rnd_float_range(y_offset[0], y_offset[1]);
  flight_start[0] = x0;
  flight_time = rnd_float_range(time_fly[0], time_fly[1]);
  // The targets lie one bird's width beyond the screen's edges, the same for
  // every flight, so a bird flies back and forth over the same distance and
  // ends each flight out of sight, its last step short of the target
  // included.
  e_engine::i_app* app = p_env->get_app();
  const float width = static_cast<float>(app ? app->get_width() : p_env->get_width());
  const float margin = std::fabs(m_rect[4] - m_rect[0]);
  const bool toward_left = x0 >= 0.0f;
  flight_end[0] = toward_left ? -margin : width + margin;
  // The strip faces larger x; it is mirrored while the bird flies left.
  if ((mirrored != 0) != toward_left) {
    flip();
    mirrored = toward_left ? 1 : 0;
    rebuild_transform();
  }
  flight_remaining = flight_time;
}

// ---------------------------------------------------------------------------

e_gui::s_obj* create_bird_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_bird_areal>("bird_areal", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_bird>("bird", type_name, env)) return obj;
  return e_gui::create_named<s_fly_bird>("bird_fly", type_name, env);
}

}  // namespace animal
