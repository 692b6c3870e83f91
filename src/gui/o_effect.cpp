/*
 * Runs a particle effect for a GUI object: start asks the environment's particle manager for an
 * emitter at a point chosen by the placement byte, tagged with the object's address unless the
 * effect is global. draw renders the particles with that tag using a matrix that matches the start
 * point, so each particle goes through one transform only. set_param and serialise fill the name,
 * period and flags. update restarts the effect each time the countdown runs out, and release stops
 * the emitter by name.
 */
#include "gui/o_effect.h"

#include <cmath>
#include <cstdlib>

#include "engine/e_graph.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "particles/e_particle.h"

namespace e_gui {

namespace {

// The midpoint of the midpoints of points 0 and 2 and of points 1 and 3.
e_engine::s_point midpoints_centre(const float* q) {
  // Equals the mean of the four corners: corners (0,0), (0,10), (20,0), (20,10) give midpoints
  // (10,0) and (10,10), then (10,5).
  e_engine::s_point p;
  p.x = ((q[0] + q[4]) * 0.5f + (q[2] + q[6]) * 0.5f) * 0.5f;
  p.y = ((q[1] + q[5]) * 0.5f + (q[3] + q[7]) * 0.5f) * 0.5f;
  return p;
}

// The point that the affine matrix takes to p; p itself when the matrix has
// no inverse (everything drawn with it collapses anyway).
e_engine::s_point untransform(const mat3& m, e_engine::s_point p) {
  // Inverts the 2x2 part and undoes the translation m[2], m[5]. With m[0] = m[4] = 2, m[2] = 10
  // and the rest 0, p = (30, 4) gives det 4 and (10, 2), which the matrix takes back to (30, 4).
  const float det = m[0] * m[4] - m[1] * m[3];
  // A NaN or infinite determinant would only spread through the division, so it is handled like a
  // zero one.
  if (det == 0.0f || !std::isfinite(det)) return p;
  const float x = p.x - m[2], y = p.y - m[5];
  e_engine::s_point out;
  out.x = (m[4] * x - m[1] * y) / det;
  out.y = (m[0] * y - m[3] * x) / det;
  return out;
}

}  // namespace

s_effect::s_effect(i_gui_env* env) : s_obj(env) { m_type_name = "effect"; }

e_engine::s_point s_effect::get_start_point() const {
  const e_engine::s_point screen = midpoints_centre(m_frame.corners);
  switch (b_placement) {
    case place_screen:
      return screen;
    case place_parent:
      // Drawn with the parent's matrix: start where that matrix puts the
      // object's centre, so the particles are not moved by it twice.
      if (p_parent) return untransform(p_parent->m_matrix, screen);
      return midpoints_centre(m_rect);
    default:
      return midpoints_centre(m_rect);
  }
}

mat3 s_effect::get_draw_matrix() const {
  mat3 m;
  // The screen start point already holds the transform, so the particles are drawn with the
  // identity.
  if (b_placement == place_screen) return mat3_identity(m);
  if (b_placement == place_parent && p_parent) return p_parent->m_matrix;
  // place_own, and place_parent without a parent, use the object's own matrix, which matches the
  // rectangle centre get_start_point returns for them.
  return m_matrix;
}

void s_effect::start(const char* name) {
  const e_engine::s_point at = get_start_point();
  // A null or empty name keeps the stored one, so timed restarts reuse it.
  if (name && *name) m_effect_name = name;
  // Without a particle manager nothing starts, but the countdown below is still armed.
  if (e_engine::e_particles::s_particle_manager* mgr = p_env->get_particle_manager())
    mgr->start_emmiter(at.x, at.y, m_effect_name, get_owner_tag(), "");
  if (b_has_period) f_countdown = f_period;
}

bool s_effect::init_object(bool resolve) {
  s_obj::init_object(resolve);
  // Only an object read from XML starts by itself; a restored one waits.
  if (!resolve && b_start_at_load) start(nullptr);
  return true;
}

bool s_effect::update(uint32_t step_ms) {
  p_env->set_dirty();
  // Both must be non-zero: a zero countdown means no restart is pending (stop and release clear
  // it), and a zero period would rearm to zero.
  if (f_countdown != 0.0f && f_period != 0.0f) {
    count_down(f_countdown);
    if (f_countdown == 0.0f) {
      start(nullptr);
      // Rearmed here as well, because start rearms only when b_has_period is set.
      f_countdown = f_period;
    }
  }
  return s_obj::update(step_ms);
}

bool s_effect::draw() {
  // Global effects are drawn by the manager's own pass. Returning false here and below lets
  // dispatch_event carry the draw event on to the children.
  if (b_global) return false;
  e_engine::e_particles::s_particle_manager* mgr = p_env->get_particle_manager();
  e_engine::i_graph* graph = p_env->get_graph();
  if (!mgr || !graph) return false;
  e_engine::e_particles::draw_particles(*graph, *mgr, get_owner_tag(), get_draw_matrix(), i_color);
  return false;
}

void s_effect::release() {
  s_obj::release();
  // Only a named effect has an emitter to stop. The countdown is cleared so that no later update
  // restarts it.
  if (m_effect_name.empty()) return;
  f_countdown = 0.0f;
  if (e_engine::e_particles::s_particle_manager* mgr = p_env->get_particle_manager())
    mgr->stop_emmiter(m_effect_name);
}

void s_effect::serialise(gui_stream& stream) {
  // Reading and writing run through the same sequence, so this field order is the stream format
  // for both directions.
  s_obj::serialise(stream);
  stream.io_text(m_effect_name);
  stream.io_f32(f_period);
  stream.io_f32(f_countdown);
  stream.io_u8(b_has_period);
  stream.io_u8(b_start_at_load);
  stream.io_u8(b_placement);
  stream.io_u8(b_global);
}

bool s_effect::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  if (key == "name") {
    m_effect_name = value;
    return true;
  }
  // The countdown is armed only when i_started came earlier in the parameters. Text that atof
  // cannot read gives period 0, which update treats as no restart.
  if (key == "time_circle") {
    f_period = static_cast<float>(std::atof(value.c_str()));
    b_has_period = 1;
    f_countdown = b_start_at_load ? f_period : 0.0f;
    return true;
  }
  // The remaining keys are single bytes. atoi's result is cut to its low 8 bits, so "257" stores
  // 1.
  uint8_t* byte = key == "i_started" ? &b_start_at_load
                  : key == "i_inher_by_eff" ? &b_placement
                  : key == "is_global_mgr" ? &b_global
                                            : nullptr;
  if (!byte) return false;
  *byte = static_cast<uint8_t>(std::atoi(value.c_str()));
  return true;
}

s_obj* create_effect(const char* type_name, i_gui_env* env) { return create_named<s_effect>("effect", type_name, env); }

}  // namespace e_gui
