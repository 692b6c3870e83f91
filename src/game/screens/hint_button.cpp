#include "game/screens/hint_button.h"

#include <algorithm>
#include <cmath>

#include "engine/e_math.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "particles/e_particle.h"

namespace {

const char hint_sound[] = "data\\sound\\quest\\q_hint.ogg";
const char hint_full_sound[] = "data\\sound\\quest\\q_hint_full.ogg";

// The moon's path (ready at 914, just used at 960) and the flight's
// control point, in screen pixels.
constexpr float moon_used_x = 960.0f;
constexpr float moon_travel = 46.0f;
constexpr float moon_y = 715.0f;
constexpr float flight_control[2] = {512.0f, 300.0f};
constexpr float flight_step = 0.015f;

// Rays: speeds per update step.
constexpr float rays_step = 0.0001f;
constexpr float rays_hover = 0.03f;
constexpr float rays_idle = 0.005f;
constexpr float rays_disabled = 0.0005f;
// The rays' pictures move once they have turned this far (radians): under
// two and a half pixels at their soft tips, every fourth step at their idle
// speed (25 times a second, every other frame) and every step under the
// cursor. The turn looks as smooth, and the frames between repeat, which
// the software device all but skips.
constexpr float rays_move = 0.0195f;

// Hint recharge in seconds by difficulty.
constexpr float hint_time_hard = 180.0f;
constexpr float hint_time_light = 60.0f;

e_engine::s_point centre_of(const e_gui::s_obj& obj) {
  return e_gui::quad_centre(obj.m_frame.corners);
}

void start_effect(e_gui::i_gui_env* env, float x, float y, const char* name) {
  const e_engine::s_point at{x, y};
  env->start_emmiter(&at, name);
}

// Where a hint points: its light, and the rings that mark the very point on
// a bright place as on a dark one.
void mark(e_gui::i_gui_env* env, float x, float y) {
  start_effect(env, x, y, "hint");
  start_effect(env, x, y, "hint_mark");
}

void stop_effect(e_gui::i_gui_env* env, const char* name) {
  if (e_engine::e_particles::s_particle_manager* particles = env->get_particle_manager())
    particles->stop_emmiter(name);
}

void play_sound(e_gui::i_gui_env* env, const char* file) {
  if (e_engine::i_app* app = env->get_app()) app->play_sound(file, false);
}

}  // namespace

void s_hint_button::start(bool hard) {
  f_hint_time = hard ? hint_time_hard : hint_time_light;
  f_hint_left = 0.0f;
}

void s_hint_button::prepare(e_gui::i_gui_env* env, bool restored) {
  p_help_rays->b_frame_blend = 1;
  p_help_rays_reverse->b_frame_blend = 1;
  if (restored) return;
  p_help_moon->b_frame_blend = 1;
  p_help_moon->m_center = centre_of(*p_help_moon);
  place_moon(env, 1.0f);
}

void s_hint_button::enable(bool flag) {
  if (p_help_btn) p_help_btn->enable(flag);
}

void s_hint_button::clear(e_gui::i_gui_env* env) {
  stop_effect(env, "hint");
  stop_effect(env, "hint_mark");
  stop_effect(env, "shelf_hint");
  m_hint.kind = s_hint_result::kind_none;
}

void s_hint_button::click(e_gui::s_obj& owner) {
  e_gui::i_gui_env* env = owner.p_env;
  if (p_help_btn) {
    const e_engine::s_point at = centre_of(*p_help_btn);
    start_effect(env, at.x, at.y, "button_hint");
  }
  clear(env);
  owner.dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(&m_hint));
  if (m_hint.kind != s_hint_result::kind_none && m_hint.count != 0) show(env);
  play_sound(env, hint_sound);
}

void s_hint_button::show(e_gui::i_gui_env* env) {
  // A record filled beyond its entries shows what it holds.
  const int32_t count = std::min(m_hint.count, s_hint_result::max_entries);
  if (count <= 0) return;
  const uint8_t kind = m_hint.kind;
  if (kind == s_hint_result::kind_every_point || kind == s_hint_result::kind_one_point) {
    enable(true);
    f_hint_left = 0.0f;
    if (kind == s_hint_result::kind_every_point) {
      for (int32_t i = 0; i < count; ++i) mark(env, m_hint.entries[i].x1, m_hint.entries[i].y1);
    } else {
      const s_hint_result::entry& e = m_hint.entries[rnd_below(uint32_t(count))];
      mark(env, e.x1, e.y1);
    }
    return;
  }
  enable(false);
  f_hint_left = f_hint_time;
  const s_hint_result::entry& e = m_hint.entries[rnd_below(uint32_t(count))];
  pt_flight_start[0] = e.x1;
  pt_flight_start[1] = e.y1;
  pt_flight_end[0] = e.x2;
  pt_flight_end[1] = e.y2;
  f_flight_progress = 0.0f;
  const float dx = e.x2 - e.x1, dy = e.y2 - e.y1;
  const float squared = dx * dx + dy * dy;
  // Two equal points have no distance to divide by.
  const float distance = squared > 0.0f ? 1.0f / fast_inv_sqrt(squared) : 0.0f;
  f_flight_rate = distance > 0.0f ? 3.0f / distance : 0.0f;
  mark(env, e.x1, e.y1);
}

void s_hint_button::place_moon(e_gui::i_gui_env* env, float fraction) {
  if (!p_help_moon) return;
  e_gui::s_sprite& moon = *p_help_moon;
  const e_engine::s_point c = e_gui::quad_centre(moon.m_rect);
  const float dx = moon_used_x - moon_travel * fraction - c.x, dy = moon_y - c.y;
  e_gui::shift_quad(moon.m_rect, dx, dy);
  std::copy(moon.m_rect, moon.m_rect + 8, moon.m_frame.corners);
  moon.m_center = centre_of(moon);
  env->set_dirty();
}

void s_hint_button::update(e_gui::i_gui_env* env) {
  update_rays();
  update_recharge(env);
  update_flight(env);
}

void s_hint_button::update_rays() {
  if (!p_help_btn) return;
  float& speed = f_rays_speed;
  switch (p_help_btn->get_state()) {
    case e_gui::s_button::state_hover:
      speed = std::min(speed + rays_step, rays_hover);
      break;
    case e_gui::s_button::state_disabled:
      speed = std::max(speed - rays_step, rays_disabled);
      break;
    default:
      if (std::fabs(speed - rays_idle) <= rays_step)
        speed = rays_idle;
      else
        speed += speed < rays_idle ? rays_step : -rays_step;
      break;
  }
  f_rays_turn += speed;
  if (f_rays_turn < rays_move) return;
  if (p_help_rays) {
    p_help_rays->m_frame.a += f_rays_turn;
    p_help_rays->dispatch_event(gui_event_rebuild, 0);
  }
  if (p_help_rays_reverse) {
    p_help_rays_reverse->m_frame.a -= f_rays_turn;
    p_help_rays_reverse->dispatch_event(gui_event_rebuild, 0);
  }
  f_rays_turn = 0.0f;
}

void s_hint_button::update_recharge(e_gui::i_gui_env* env) {
  if (f_hint_left == 0.0f || f_hint_time == 0.0f) return;
  f_hint_left = std::max(f_hint_left - 0.01f, 0.0f);
  if (f_hint_left == 0.0f) {
    if (p_help_btn) {
      const e_engine::s_point at = centre_of(*p_help_btn);
      start_effect(env, at.x, at.y, "button_hint_full");
    }
    enable(true);
    play_sound(env, hint_full_sound);
  }
  place_moon(env, 1.0f - f_hint_left / f_hint_time);
}

void s_hint_button::update_flight(e_gui::i_gui_env* env) {
  if (m_hint.kind != s_hint_result::kind_flight) return;
  const float t = f_flight_progress + flight_step;
  if (t < 1.0f) {
    f_flight_progress = t;
    const float u = 1.0f - t;
    const float x = u * u * pt_flight_start[0] + 2.0f * t * u * flight_control[0] + t * t * pt_flight_end[0];
    const float y = u * u * pt_flight_start[1] + 2.0f * t * u * flight_control[1] + t * t * pt_flight_end[1];
    start_effect(env, x, y, "shelf_hint");
  } else {
    f_flight_progress = 1.0f;
    mark(env, pt_flight_end[0], pt_flight_end[1]);
    m_hint.kind = s_hint_result::kind_none;
  }
}
