// A small two-dimensional rigid body: position, momentum, angle and angular
// momentum, stepped by a fixed-step fourth-order Runge-Kutta integrator whose
// forces come from a function the owner supplies. Owners derive from it as a
// second base, step it from their update and copy its state onto what they
// draw in on_state_changed. There are no collisions.
#pragma once

#include <cstdint>

#include "engine/e_math.h"

namespace e_physics_2d {

struct s_phy_state {
  float pos[2] = {0.0f, 0.0f};
  float momentum[2] = {0.0f, 0.0f};
  float velocity[2] = {0.0f, 0.0f};  // momentum x inverse mass
  float mass = 1.0f;
  float inv_mass = 1.0f;
  float angle = 0.0f;  // radians
  float angular_momentum = 0.0f;
  float spin = 0.0f;              // angular momentum x inverse inertia: the angle's rate
  float angular_velocity = 0.0f;  // the same value, also set directly
  float inertia = 1.0f;
  float inv_inertia = 1.0f;

  // Velocity, spin and angular velocity from the momenta.
  void recalculate();
};

// The rate of change of a state.
struct s_phy_derivative {
  float velocity[2] = {0.0f, 0.0f};
  float force[2] = {0.0f, 0.0f};
  float spin = 0.0f;
  float torque = 0.0f;
};

class s_phy_object;

// Called by the integrator with the time in seconds and the state being
// evaluated. On entry the derivative holds the state's velocity and spin and
// a preset torque; the function writes the force and may overwrite the torque.
using t_force_func = void (*)(s_phy_object* body, float time, const s_phy_state& state, s_phy_derivative& out);

class s_phy_object {
 public:
  explicit s_phy_object(t_force_func force);
  virtual ~s_phy_object() = default;

  // Copies the state (position, angle) onto what the owner draws: after
  // update_state, after every step and for each trial state within a step.
  virtual void on_state_changed(const s_phy_state& state, float angle) = 0;

  void invalidate() { i_dirty = 1; }
  // When dirty: clear the flag, recompute the derived values and report.
  void update_state();
  // Advances the body by dt seconds; nothing while it is dirty.
  void step(float dt);
  // An impulse at a point: momentum grows by the force, angular momentum by
  // the lever arm from the centre crossed with the force.
  void apply_force_at(const s_point2& force, const s_point2& point);
  // False, changing nothing, unless the inertia is above 0.
  bool set_inertia(float inertia);
  void set_momentum(float px, float py);
  void set_angular_momentum(float l);

  float get_mass() const { return m_current.mass; }
  const float* get_momentum() const { return m_current.momentum; }
  float get_angular_momentum() const { return m_current.angular_momentum; }
  const s_phy_state& get_state() const { return m_current; }
  const s_phy_state& get_previous_state() const { return m_previous; }
  float get_time() const { return f_time; }
  bool is_dirty() const { return i_dirty != 0; }

  int32_t i_dirty = 1;
  // The point apply_force_at measures its lever arm from; set by the owner.
  s_point2 m_center = {0.0f, 0.0f};
  float f_time = 0.0f;  // the body's own clock in seconds
  s_phy_state m_previous;  // the state before the last step
  s_phy_state m_current;   // owners may place the body by writing its position

 private:
  // The derivative at the state reached from `from` by `d` over dt, with the
  // force function asked at time t + dt.
  s_phy_derivative evaluate(const s_phy_state& from, float t, float dt, const s_phy_derivative& d);

  t_force_func p_force = nullptr;
};

}  // namespace e_physics_2d
