/*
 * Animates a swarm of flies drawn with one sprite. Each fly is a record whose matrix holds its
 * offset from the sprite's place. init_object sizes and seeds the swarm. update runs step_fly on
 * every fly, which turns the fly's swing line, eases its turning rate toward a target and moves it
 * along the line. draw then maps the sprite's rectangle through each fly's offset and draws the
 * sprite once per fly.
 */
#include "game/quest/animal_fly.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_log.h"
#include "engine/e_random.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/quest/animal_common.h"

namespace animal {

namespace {

// A new turning rate is steered toward at this much per update step.
constexpr float turn_step = 0.003f;

// A turning rate in radians per update step, drawn between -0.04 and 0.04.
float random_turn() { return rnd_float_range(-0.04f, 0.04f); }

}  // namespace

s_fly_type::s_fly_type(e_gui::i_gui_env* env) : s_sprite(env) { b_moved = 1; }

bool s_fly_type::set_param(const std::string& key, const std::string& value) {
  // The sprite's own keys are handled here, but its result is dropped, so they still return false.
  s_sprite::set_param(key, value);
  if (key == "cnt_flys") {
    cnt_flys = std::atoi(value.c_str());
  } else if (key == "max_radius") {
    max_radius = static_cast<float>(std::atof(value.c_str()));
  } else {
    return false;
  }
  return true;
}

// The flies themselves are not written: init_object rebuilds them after a load. Reading must
// follow this same order.
void s_fly_type::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_i32(cnt_flys);
  stream.io_f32(max_radius);
}

bool s_fly_type::init_object(bool restored) {
  // Replaces any earlier swarm, so a restored sprite starts with fresh flies.
  flies.assign(static_cast<size_t>(swarm_size(cnt_flys, "fly_type", m_object_name)), s_fly());
  if (!s_sprite::init_object(restored)) {
    show_msg("Cannot initiate s_fly_type");
    return false;
  }
  for (s_fly& fly : flies) {
    // With max_radius 60, a fly starts between 18 and 60 from the centre.
    fly.radius = rnd_float_range(0.3f * max_radius, max_radius);
    fly.swing_amplitude = max_radius;
    fly.angle = rnd_float(6.2831855f);
    fly.swing_period = 2.0f;
    // A random phase between 0 and the period of 2, so the flies do not swing in step.
    fly.swing_remaining = rnd_float(1.0f) * 2.0f;
    fly.turn_target = random_turn();
    // Starting at half the target shows the easing from the first steps.
    fly.turn_speed = fly.turn_target * 0.5f;
    mat3_identity(fly.matrix);
    mat3_set_translation(fly.matrix, fly.radius * std::cos(fly.angle), fly.radius * std::sin(fly.angle));
  }
  return true;
}

void s_fly_type::step_fly(s_fly& fly) {
  fly.angle += fly.turn_speed;
  // The rate moves by at most turn_step per step and stops at the target. From 0 to 0.04 this
  // takes 14 steps.
  if (fly.turn_speed < fly.turn_target)
    fly.turn_speed = std::min(fly.turn_speed + turn_step, fly.turn_target);
  else if (fly.turn_speed > fly.turn_target)
    fly.turn_speed = std::max(fly.turn_speed - turn_step, fly.turn_target);
  // A zero period is never divided by.
  if (fly.swing_remaining != 0.0f && fly.swing_period != 0.0f) {
    e_gui::count_down(fly.swing_remaining);
    // From -A through the control value A to A: quick through the centre,
    // slowing toward the far end.
    const float a = fly.swing_amplitude;
    const float t = 1.0f - fly.swing_remaining / fly.swing_period;
    // This is a quadratic curve from -a through control a to a. With a = 60, t = 0 gives -60, t =
    // 0.5 gives 30 and t = 1 gives 60, where its slope reaches zero.
    fly.radius = a * t * t + 2.0f * a * t * (1.0f - t) - a * (1.0f - t) * (1.0f - t);
  }
  if (fly.swing_remaining == 0.0f || fly.swing_period == 0.0f) {
    // The fly swings back, turning at a new rate.
    fly.swing_amplitude = -fly.swing_amplitude;
    fly.turn_target = random_turn();
    fly.swing_remaining = fly.swing_period;
  }
  mat3_set_translation(fly.matrix, fly.radius * std::cos(fly.angle), fly.radius * std::sin(fly.angle));
}

bool s_fly_type::update(uint32_t step_ms) {
  for (s_fly& fly : flies) step_fly(fly);
  // The environment is marked dirty only when there are flies to redraw.
  if (!flies.empty()) p_env->set_dirty();
  return s_obj::update(step_ms);
}

void s_fly_type::draw_fly(const s_fly& fly) {
  mat3 m;
  // Combines the sprite's matrix with the fly's offset.
  mat3_mul(m, m_matrix, fly.matrix);
  // The sprite's rectangle corners are mapped into the key frame, which the base draw then uses.
  // The frame is left holding the last fly's corners.
  for (int i = 0; i < 4; ++i) {
    const s_point2 corner = {m_rect[2 * i], m_rect[2 * i + 1]};
    s_point2 out;
    mat3_transform_point(corner, m, out);
    m_frame.corners[2 * i] = out.x;
    m_frame.corners[2 * i + 1] = out.y;
  }
  s_sprite::draw();
}

bool s_fly_type::draw() {
  for (const s_fly& fly : flies) draw_fly(fly);
  return false;
}

e_gui::s_obj* create_fly_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_fly_areal>("fly_areal", type_name, env)) return obj;
  return e_gui::create_named<s_fly_type>("fly_type", type_name, env);
}

}  // namespace animal
