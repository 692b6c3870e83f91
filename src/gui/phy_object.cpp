/*
 * Runge-Kutta stepping of the rigid body: step samples the derivative at the start, twice at the
 * half step and once at the full step through evaluate, then blends them 1:2:2:1. evaluate moves a
 * copy of the state, so each trial starts from the state before the step, and it reports the copy
 * through on_state_changed before the force function sees it.
 */
#include "gui/phy_object.h"

#include "engine/e_log.h"

namespace e_physics_2d {

void s_phy_state::recalculate() {
  velocity[0] = momentum[0] * inv_mass;
  velocity[1] = momentum[1] * inv_mass;
  spin = angular_momentum * inv_inertia;
  angular_velocity = spin;
}

// Both states start from the same defaults, so the previous one is a copy.
s_phy_object::s_phy_object(t_force_func force) : p_force(force) {}

// The flag is cleared before reporting; until this runs after invalidate, step does nothing.
void s_phy_object::update_state() {
  if (!i_dirty) return;
  i_dirty = 0;
  m_current.recalculate();
  on_state_changed(m_current, m_current.angle);
}

s_phy_derivative s_phy_object::evaluate(const s_phy_state& from, float t, float dt, const s_phy_derivative& d) {
  s_phy_state trial = from;
  trial.pos[0] += d.velocity[0] * dt;
  trial.pos[1] += d.velocity[1] * dt;
  trial.momentum[0] += d.force[0] * dt;
  trial.momentum[1] += d.force[1] * dt;
  trial.angle += d.spin * dt;
  trial.angular_momentum += d.torque * dt;
  trial.recalculate();
  on_state_changed(trial, trial.angle);

  s_phy_derivative out;
  out.velocity[0] = trial.velocity[0];
  out.velocity[1] = trial.velocity[1];
  out.spin = trial.spin;
  // The torque carries over from the previous sample unless the force function writes it; the
  // force starts at zero.
  out.torque = d.torque;
  if (p_force) p_force(this, t + dt, trial, out);
  return out;
}

void s_phy_object::step(float dt) {
  if (i_dirty) return;
  m_previous = m_current;
  s_phy_state& s = m_current;
  const float t = f_time;

  s_phy_derivative a;
  a.velocity[0] = s.velocity[0];
  a.velocity[1] = s.velocity[1];
  a.spin = s.spin;
  a.torque = 0.0f;
  if (p_force) p_force(this, t, s, a);
  const float half = dt * 0.5f;
  const s_phy_derivative b = evaluate(s, t, half, a);
  const s_phy_derivative c = evaluate(s, t, half, b);
  const s_phy_derivative d = evaluate(s, t, dt, c);

  const float sixth = 1.0f / 6.0f;
  // With dt 0.1 and velocities 1, 2, 2, 1 the position moves by 0.1 / 6 x (1 + 2 x 4 + 1), about
  // 0.167.
  auto rate = [&](float ra, float rb, float rc, float rd) { return dt * sixth * (ra + 2.0f * (rb + rc) + rd); };
  for (int i = 0; i < 2; ++i) {
    s.pos[i] += rate(a.velocity[i], b.velocity[i], c.velocity[i], d.velocity[i]);
    s.momentum[i] += rate(a.force[i], b.force[i], c.force[i], d.force[i]);
  }
  s.angle += rate(a.spin, b.spin, c.spin, d.spin);
  s.angular_momentum += rate(a.torque, b.torque, c.torque, d.torque);
  s.recalculate();
  f_time += dt;
  on_state_changed(s, s.angle);
}

void s_phy_object::apply_force_at(const s_point2& force, const s_point2& point) {
  s_phy_state& s = m_current;
  s.momentum[0] += force.x;
  s.momentum[1] += force.y;
  s.velocity[0] = s.momentum[0] * s.inv_mass;
  s.velocity[1] = s.momentum[1] * s.inv_mass;
  // A force (0, 3) applied 2 units right of the centre adds 2 x 3 - 0 x 0 = 6 to the angular
  // momentum.
  s.angular_momentum += (point.x - m_center.x) * force.y - (point.y - m_center.y) * force.x;
  s.angular_velocity = s.angular_momentum * s.inv_inertia;
  update_state();
}

bool s_phy_object::set_inertia(float inertia) {
  // A zero, negative or NaN inertia has no usable inverse.
  if (!(inertia > 0.0f)) {
    write_log("> rigid body: inertia %g refused\n", static_cast<double>(inertia));
    return false;
  }
  m_current.inertia = inertia;
  m_current.inv_inertia = 1.0f / inertia;
  return true;
}

// Neither this setter nor the angular one marks the body dirty or reports the change.
void s_phy_object::set_momentum(float px, float py) {
  m_current.momentum[0] = px;
  m_current.momentum[1] = py;
  m_current.velocity[0] = px * m_current.inv_mass;
  m_current.velocity[1] = py * m_current.inv_mass;
}

void s_phy_object::set_angular_momentum(float l) {
  m_current.angular_momentum = l;
  m_current.angular_velocity = l * m_current.inv_inertia;
}

}  // namespace e_physics_2d
