// Builders of particle kinds and effects for the particle tests.
#pragma once

#include <memory>
#include <string>

#include "particles/e_particle.h"

namespace particle_test {

using namespace e_engine::e_particles;

// A range that gives exactly v at every time, switched on.
inline void set_range(s_grafik_range& r, float v) {
  r.clear();
  r.add_min_key(0.0f, v);
  r.add_max_key(0.0f, v);
  r.set_enabled(1);
}

inline void set_range(s_grafik_range& r, float min, float max) {
  r.clear();
  r.add_min_key(0.0f, min);
  r.add_max_key(0.0f, max);
  r.set_enabled(1);
}

// Steps until a life fraction reaches 1 when it grows by step per tick, in
// the particle code's own 32-bit float arithmetic.
inline int float_steps_to_one(float step) {
  float life = 0.0f;
  int steps = 0;
  do {
    life = life + step;
    ++steps;
  } while (life < 1.0f);
  return steps;
}

inline void set_curve(s_grafik& c, float v) {
  c.clear();
  c.add_key(0.0f, v);
  c.set_enabled(1);
}

// A still kind: only a life time, corners tracked.
inline std::unique_ptr<s_particle_settings> make_kind(float life, float count = 1.0f) {
  std::unique_ptr<s_particle_settings> kind(new s_particle_settings);
  set_range(kind->delta_life, life);
  set_range(kind->delta_cnt, count);
  kind->delta_cnt.set_enabled(0);  // the count is read whatever its flag says
  return kind;
}

inline std::unique_ptr<s_emmiter_settings> make_effect(float time_life) {
  std::unique_ptr<s_emmiter_settings> effect(new s_emmiter_settings);
  effect->time_life = time_life;
  return effect;
}

inline s_particle_settings* add_kind(s_emmiter_settings& effect, const std::string& name,
                                     std::unique_ptr<s_particle_settings> kind) {
  s_particle_settings* raw = kind.get();
  effect.m_particles[name] = std::move(kind);
  return raw;
}

}  // namespace particle_test
