/*
 * Spawns, steps and draws 2D particles held in fixed pools owned by the particle manager.
 * init_particle draws a particle's starting values from its kind's curves and records its
 * affectors both as a null-ended function list and as step bits. update_particle runs those bits
 * through run_affectors, which reads every curve at once, and then ages the particle. Each emitter
 * tick builds up a fractional backlog per kind, takes free records from the manager's stack,
 * places and links them into its live list, and gives them their first step. draw_particles walks
 * the live list under the catalogue's lock and draws one quad per particle.
 */
#include "particles/e_particle.h"

#include <cassert>
#include <cmath>
#include <limits>
#include <new>

#include "engine/e_graph.h"
#include "engine/e_log.h"
#include "engine/e_math.h"
#include "engine/e_random.h"

namespace e_engine {
namespace e_particles {

namespace {

// Appends to the list and sets the matching bit. init_particle installs at most nine entries
// either way, since reset_corners and build_corners exclude each other, so the last slot of
// affectors stays null as the list's end.
void add_affector(s_particle* p, int& count, t_affector affector, uint32_t step) {
  p->affectors[count++] = affector;
  p->i_steps |= step;
}

// Turns every corner pair (x, y) into (x cos a + y sin a, y cos a - x sin a).
inline void rotate_corners(float* corners, float a) {
  // Example: a = pi/2 gives c = 0, s = 1, so the corner (1, 0) becomes (0, -1).
  float c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < 8; i += 2) {
    float x = corners[i], y = corners[i + 1];
    corners[i] = x * c + y * s;
    corners[i + 1] = y * c - x * s;
  }
}

// Multiplies all eight values, so corner offsets grow or shrink about the particle's position.
inline void scale_corners(float* corners, float s) {
  for (int i = 0; i < 8; ++i) corners[i] *= s;
}

// A curve of the particle's kind at its life.
inline float curve_at(const s_particle* p, s_grafik s_particle_settings::*curve) {
  float v;
  (p->p_settings->*curve).get_value(p->f_life, v);
  return v;
}

// The angle of a turning particle: along its motion, or on by its spin
// (`spin`: the spin curve's value).
inline void turn(s_particle* p, float spin) {
  // Ordered particles take their angle from the direction vector and ignore spin; others add the
  // spin curve's value times their own drawn spin on each step.
  if (p->p_settings->order_by_direction) {
    p->f_angle = std::atan2(p->f_dir_y, p->f_dir_x);
  } else {
    p->f_angle = p->f_angle + spin * p->f_spin;
  }
}

inline void turn(s_particle* p) {
  // The spin curve is only read when the particle is not ordered by direction.
  turn(p, p->p_settings->order_by_direction ? 0.0f : curve_at(p, &s_particle_settings::kf_spin));
}

}  // namespace

bool init_particle(s_particle* p, float t) {
  assert(p && p->p_settings);
  const s_particle_settings& s = *p->p_settings;
  const bool corners = s.enable_verticles != 0;
  int count = 0;

  // Clears every slot so the list ends at the first one not filled below.
  for (t_affector& a : p->affectors) a = nullptr;
  p->i_steps = 0;
  p->f_vel_x = p->f_vel_y = 0.0f;
  p->f_life = 0.0f;
  p->f_angle = 0.0f;
  p->f_spin = 0.0f;
  // Opaque white until the alpha or colour affectors overwrite these values.
  p->f_alpha = 255.0f;
  p->f_red = p->f_blue = p->f_green = 255.0f;
  p->f_speed = 0.0f;
  p->f_vel_radial = 0.0f;
  p->f_scale = 1.0f;

  float w = s.f_image_w * 0.5f, h = s.f_image_h * 0.5f;
  // Half-size offsets in the order (-w, h), (-w, -h), (w, -h), (w, h). Example: a 32 by 16 image
  // gives w = 16 and h = 8.
  const float start[8] = {-w, h, -w, -h, w, -h, w, h};
  for (int i = 0; i < 8; ++i) p->start_corners[i] = start[i];
  // The spawn scale goes into start_corners, so the per-step scale curve multiplies on top of it.
  if (s.delta_scale.is_enabled()) {
    float scale;
    s.delta_scale.get_value(t, scale);
    scale_corners(p->start_corners, scale);
  }
  // Installed first, so every step's corner work starts again from the spawn corners.
  if (corners) add_affector(p, count, affect_reset_corners, step_reset_corners);

  // The random heading is only a default: an enabled direction range replaces it and also sets the
  // angle. Only corner-tracking particles rotate start_corners now, because build_corners applies
  // f_angle later.
  float a = rnd_float_range(0.0f, 6.28f);
  if (s.delta_direction.is_enabled()) {
    s.delta_direction.get_value(t, a);
    p->f_angle = a;
    if (corners) rotate_corners(p->start_corners, a);
  }
  for (int i = 0; i < 8; ++i) p->corners[i] = p->start_corners[i];
  p->f_dir_x = std::cos(a);
  p->f_dir_y = std::sin(a);

  if (s.delta_vel_linear.is_enabled()) {
    s.delta_vel_linear.get_value(t, p->f_speed);
    // A negative speed flips the heading and keeps the speed positive. Example: speed -3 with
    // direction (1, 0) becomes speed 3 with direction (-1, 0).
    if (p->f_speed < 0.0f) {
      p->f_speed = -p->f_speed;
      p->f_dir_x = -p->f_dir_x;
      p->f_dir_y = -p->f_dir_y;
    }
    add_affector(p, count, affect_vel_linear, step_vel_linear);
  }
  if (s.delta_vel_radial.is_enabled()) {
    s.delta_vel_radial.get_value(t, p->f_vel_radial);
    add_affector(p, count, affect_vel_radial, step_vel_radial);
  }
  // A particle turns when it is ordered by direction, or when its kind has a spin range. Its spin
  // is drawn only in the second case.
  bool turning = s.order_by_direction != 0;
  if (!turning && s.delta_spin.is_enabled()) {
    s.delta_spin.get_value(t, p->f_spin);
    turning = true;
  }
  if (turning) {
    if (corners) add_affector(p, count, affect_rotate_corners, step_rotate_corners);
    else add_affector(p, count, affect_turn, step_turn);
  }
  if (s.alpha.is_enabled()) add_affector(p, count, affect_alpha, step_alpha);
  if (s.color.is_enabled()) add_affector(p, count, affect_color, step_color);

  float life;
  s.delta_life.get_value(t, life);
  // The negated test also rejects NaN. Setting life to 1.0 keeps the record reading as free for
  // the caller that hands it back.
  if (!(life > 0.0f)) {
    // No valid life step: the record stays free.
    p->f_life = 1.0f;
    return false;
  }
  // Life grows by this much on each step. Example: a life of 2.0 gives 0.005 per step, so the
  // particle dies after 200 steps.
  p->f_life_delta = 0.01f / life;

  if (s.kf_scale.is_enabled()) {
    if (corners) add_affector(p, count, affect_scale_corners, step_scale_corners);
    else add_affector(p, count, affect_scale, step_scale);
  }
  // Movement is always installed, and after velocity and scale have been applied.
  if (corners) add_affector(p, count, affect_move_corners, step_move_corners);
  else add_affector(p, count, affect_move, step_move);
  if (s.weight.is_enabled()) {
    if (corners) add_affector(p, count, affect_weight_corners, step_weight_corners);
    else add_affector(p, count, affect_weight, step_weight);
  }
  // Without corner tracking, the corners are rebuilt last, from the final scale and angle of the
  // step.
  if (!corners) add_affector(p, count, affect_build_corners, step_build_corners);
  return true;
}

bool update_particle(s_particle* p) {
  assert(p);
  // A list built by init_particle always has step bits, because a move affector is always
  // installed. The combined pass then replaces calling each entry.
  if (p->i_steps) {
    run_affectors(p, p->i_steps);
  } else {
    // A list set up by hand rather than by init_particle.
    for (int i = 0; i < max_affectors && p->affectors[i]; ++i) p->affectors[i](p);
  }
  p->f_life = p->f_life + p->f_life_delta;
  // Clamped to exactly 1.0 because that value is what marks a record as free.
  if (p->f_life >= 1.0f) {
    p->f_life = 1.0f;
    return false;
  }
  return true;
}

namespace {

// The affectors' work, inlined into both the single affectors and the
// combined pass; each takes its curve's value at the particle's life.
inline void do_vel_linear(s_particle* p, float f) {
  // The curve's sign is dropped, so it scales the speed without reversing the heading. Velocity is
  // replaced on each step, not accumulated.
  f = std::fabs(f);
  p->f_vel_x = p->f_dir_x * f * p->f_speed;
  p->f_vel_y = p->f_dir_y * f * p->f_speed;
}

inline void do_vel_radial(s_particle* p, float k) {
  k = k * p->f_vel_radial;
  // Pushes the velocity along (dir_y, -dir_x), perpendicular to the heading, and then
  // re-normalises the heading to the new velocity so the particle curves.
  p->f_vel_x += k * p->f_dir_y;
  p->f_vel_y -= k * p->f_dir_x;
  float inv = fast_inv_sqrt(p->f_vel_x * p->f_vel_x + p->f_vel_y * p->f_vel_y);
  p->f_dir_x = p->f_vel_x * inv;
  p->f_dir_y = p->f_vel_y * inv;
}

inline void do_move(s_particle* p) {
  p->f_x += p->f_vel_x;
  p->f_y += p->f_vel_y;
}

inline void move_corners(s_particle* p, float* k) {
  for (int i = 0; i < 8; i += 2) {
    // Shifts every corner by the step's velocity.
    k[i] += p->f_vel_x;
    k[i + 1] += p->f_vel_y;
  }
}

inline void add_to_corners(float* k, float w) {
  for (int i = 0; i < 8; ++i) k[i] += w;
}

inline void build_corners(const s_particle* p, float* k) {
  // Builds the corners from the spawn corners on each call, so scale and angle do not compound
  // across steps.
  for (int i = 0; i < 8; ++i) k[i] = p->start_corners[i] * p->f_scale;
  rotate_corners(k, p->f_angle);
}

// The set's channels: the step's curves, then the colour's three.
enum { ch_vel_linear, ch_vel_radial, ch_spin, ch_alpha, ch_scale, ch_weight, ch_red, ch_blue, ch_green };

}  // namespace

void affect_reset_corners(s_particle* p) {
  for (int i = 0; i < 8; ++i) p->corners[i] = p->start_corners[i];
}
void affect_vel_linear(s_particle* p) { do_vel_linear(p, curve_at(p, &s_particle_settings::kf_vel_linear)); }
void affect_vel_radial(s_particle* p) { do_vel_radial(p, curve_at(p, &s_particle_settings::kf_vel_radial)); }
// The angle is updated before the corners are rotated by it.
void affect_rotate_corners(s_particle* p) {
  turn(p);
  rotate_corners(p->corners, p->f_angle);
}
void affect_turn(s_particle* p) { turn(p); }
void affect_alpha(s_particle* p) { p->f_alpha = curve_at(p, &s_particle_settings::alpha); }
void affect_color(s_particle* p) {
  s_color_value c;
  p->p_settings->color.get_value(p->f_life, c);
  p->f_red = c.red;
  p->f_blue = c.blue;
  p->f_green = c.green;
}
void affect_scale_corners(s_particle* p) {
  // Sets f_scale from the curve and then scales the current corners by it.
  affect_scale(p);
  scale_corners(p->corners, p->f_scale);
}
void affect_scale(s_particle* p) { p->f_scale = curve_at(p, &s_particle_settings::kf_scale); }
void affect_move_corners(s_particle* p) {
  do_move(p);
  move_corners(p, p->corners);
}
void affect_move(s_particle* p) { do_move(p); }
void affect_weight_corners(s_particle* p) {
  // The weight curve's value is added to the position's y and to each corner value.
  const float w = curve_at(p, &s_particle_settings::weight);
  p->f_y += w;
  add_to_corners(p->corners, w);
}
void affect_weight(s_particle* p) { p->f_y += curve_at(p, &s_particle_settings::weight); }
void affect_build_corners(s_particle* p) { build_corners(p, p->corners); }

void run_affectors(s_particle* p, uint32_t steps) {
  // The corner steps. If any of them runs, the working copy is written back at the end.
  constexpr uint32_t on_corners = step_reset_corners | step_rotate_corners | step_scale_corners | step_move_corners |
                                  step_weight_corners | step_build_corners;
  const s_particle_settings& s = *p->p_settings;
  // Every curve is read at the particle's life, which no affector changes:
  // all of them at once, from the kind's baked set.
  const s_grafik* curves[] = {&s.kf_vel_linear, &s.kf_vel_radial, &s.kf_spin, &s.alpha, &s.kf_scale, &s.weight};
  // Binds the six step curves, in the channel order of the enum above, and then the colour to the
  // kind's curve set. This lets one call fill every channel.
  s.step_curves.use(curves, 6, &s.color);
  const bool spin = !s.order_by_direction;
  float v[s_curve_set::max_channels];
  // Every channel's value at the current life lands in v, indexed by the ch_* constants.
  s.step_curves.values(p->f_life, v);
  // The corners stay in this copy from the first affector to the last, going
  // through the same operations in the same order as the affectors alone.
  float k[8];
  // With the reset bit, the copy starts from start_corners, which does the reset without writing
  // corners twice.
  const float* from = steps & step_reset_corners ? p->start_corners : p->corners;
  for (int i = 0; i < 8; ++i) k[i] = from[i];
  if (steps & step_vel_linear) do_vel_linear(p, v[ch_vel_linear]);
  if (steps & step_vel_radial) do_vel_radial(p, v[ch_vel_radial]);
  // Turning uses the spin channel only for particles that are not ordered by direction, as turn(p)
  // does.
  if (steps & (step_rotate_corners | step_turn)) turn(p, spin ? v[ch_spin] : 0.0f);
  if (steps & step_rotate_corners) rotate_corners(k, p->f_angle);
  if (steps & step_alpha) p->f_alpha = v[ch_alpha];
  if (steps & step_color) {
    p->f_red = v[ch_red];
    p->f_blue = v[ch_blue];
    p->f_green = v[ch_green];
  }
  // Both scale modes store f_scale; only the corner mode also scales the copy here.
  if (steps & (step_scale_corners | step_scale)) p->f_scale = v[ch_scale];
  if (steps & step_scale_corners) scale_corners(k, p->f_scale);
  if (steps & (step_move_corners | step_move)) do_move(p);
  if (steps & step_move_corners) move_corners(p, k);
  if (steps & (step_weight_corners | step_weight)) {
    p->f_y += v[ch_weight];
    if (steps & step_weight_corners) add_to_corners(k, v[ch_weight]);
  }
  // build_corners overwrites the whole copy, so it must stay last.
  if (steps & step_build_corners) build_corners(p, k);
  // Particles with no corner step leave corners untouched.
  if (steps & on_corners)
    for (int i = 0; i < 8; ++i) p->corners[i] = k[i];
}

// ---- emitters ----

void s_emmiter::reset() {
  // Restarts the run. The step depends on time_life; for example, 0.5 gives 0.02 per tick, or 50
  // ticks.
  f_life = 0.0f;
  // A zero life runs one tick; a negative one runs until stopped.
  f_step = p_settings->time_life == 0.0f ? std::numeric_limits<float>::infinity()
                                         : 0.01f / p_settings->time_life;
  // One backlog entry per kind of the effect; new entries start at (0, 0).
  m_counts.resize(p_settings->m_particles.size(), std::make_pair(0.0f, 0.0f));
  b_refused_logged = false;
}

namespace {

void aim_at_point(const s_emmiter* e, s_particle* p) {
  // The inverse length of the current heading scales the new one, so a unit heading stays unit
  // length.
  float inv = fast_inv_sqrt(p->f_dir_x * p->f_dir_x + p->f_dir_y * p->f_dir_y);
  float dx = e->f_x - p->f_x, dy = e->f_y - p->f_y;
  // A negative speed aims the particle away from the point and is made positive.
  if (p->f_speed < 0.0f) {
    dx = -dx;
    dy = -dy;
    p->f_speed = -p->f_speed;
  }
  // Normalised at every distance, so far particles do not gain speed.
  float g = fast_inv_sqrt(dx * dx + dy * dy);
  p->f_dir_x = dx * g * inv;
  p->f_dir_y = dy * g * inv;
}

void spawn_kind(s_emmiter* e, const s_particle_settings* kind, std::pair<float, float>& counts) {
  s_particle_manager* mgr = e->p_owner;
  float c;
  // The count curve is read at the emitter's life; its raw value is kept in counts.second.
  kind->delta_cnt.get_value(e->f_life, c);
  counts.second = c;
  float add = std::fabs(c);
  // Negative counts spawn their magnitude, and NaN spawns nothing.
  if (!(add >= 0.0f)) add = 0.0f;
  // The backlog never exceeds what the pool could hold.
  float cap = static_cast<float>(mgr->get_particle_count());
  // Fractions carry over between ticks. Example: 0.4 per tick gives backlogs of 0.4, 0.8 and then
  // 1.2, which spawns one particle and leaves 0.2.
  counts.first = counts.first + add;
  if (!(counts.first <= cap)) counts.first = cap;
  int n = static_cast<int>(counts.first);
  for (int i = 0; i < n; ++i) {
    s_particle* p = mgr->find_free_particle();
    // When the pool is empty, the rest of the backlog waits for a later tick.
    if (!p) break;
    p->p_settings = kind;
    p->i_owner = e->i_owner;
    // On a refused spawn, the record goes back to the pool, the refusal is logged only once per
    // run, and the whole-number part still pending is dropped. Example: a backlog of 3.5 that
    // fails at i = 0 leaves 0.5.
    if (!init_particle(p, e->f_life)) {
      mgr->give_back_particle(p);
      if (!e->b_refused_logged) {
        write_log("> particle spawn refused: the life time of a particle kind is not positive\n");
        e->b_refused_logged = true;
      }
      counts.first = counts.first - static_cast<float>(n - i);
      break;
    }
    // Placement comes after init_particle and before aiming, since aim_at_point reads the
    // position.
    switch (e->p_settings->area_pos) {
      case area_point: place_point(e, p); break;
      case area_line: place_line(e, p); break;
      case area_rectangle: place_rectangle(e, p); break;
      case area_circle: place_circle(e, p); break;
      default: break;
    }
    if (e->p_settings->to_center) aim_at_point(e, p);
    // Linked before the first step, so unlink_particle can both remove it and return the record.
    mgr->link_particle(p);
    // A particle that ends its life in its first step never stays linked.
    if (!update_particle(p)) mgr->unlink_particle(p);
    // Each spawned particle uses up one unit of the backlog.
    counts.first = counts.first - 1.0f;
  }
}

}  // namespace

bool s_emmiter::update() {
  assert(p_owner && "_p_emm->p_owner");
  if (p_kind) {
    // A single-kind emitter uses only the first backlog entry.
    if (!m_counts.empty()) spawn_kind(this, p_kind, m_counts[0]);
  } else {
    size_t index = 0;
    for (auto pos = p_settings->begin_particles(); pos != p_settings->end_particles(); ++pos) {
      // Guards against a kind list longer than the backlog vector.
      if (index >= m_counts.size()) break;
      spawn_kind(this, pos->second.get(), m_counts[index++]);
    }
  }
  // A negative step never reaches 1.0. An infinite step ends the emitter after its first tick.
  f_life = f_life + f_step;
  if (f_life >= 1.0f) {
    // Exactly 1.0 marks the emitter free for find_free_emmiter.
    f_life = 1.0f;
    return false;
  }
  return true;
}

void place_point(const s_emmiter* e, s_particle* p) {
  p->f_x = e->f_x;
  p->f_y = e->f_y;
  const s_grafik_range& r = e->p_settings->delta_pos;
  if (r.is_enabled()) {
    float d;
    r.get_value(e->f_life, d);
    // Each axis is offset by its own draw of (rnd_float(1.0f) - 0.5) times the range's value d.
    p->f_x += (rnd_float(1.0f) - 0.5f) * d;
    p->f_y += (rnd_float(1.0f) - 0.5f) * d;
  }
}

void place_line(const s_emmiter* e, s_particle* p) {
  p->f_x = e->f_x;
  p->f_y = e->f_y;
  const s_grafik_range& r = e->p_settings->delta_pos;
  if (r.is_enabled()) {
    float length, angle;
    // The range's max curve gives the line's length and its min curve its angle, in radians as cos
    // and sin take it.
    r.get_max().get_value(e->f_life, length);
    r.get_min().get_value(e->f_life, angle);
    p->f_x += (rnd_float(1.0f) - 0.5f) * length * std::cos(angle);
    p->f_y += (rnd_float(1.0f) - 0.5f) * length * std::sin(angle);
  }
}

void place_rectangle(const s_emmiter* e, s_particle* p) {
  const s_grafik_range& r = e->p_settings->delta_pos;
  if (!r.is_enabled()) {
    p->f_x = e->f_x;
    p->f_y = e->f_y;
    return;
  }
  float width, height;
  // The max curve is the width and the min curve the height, both centred on the emitter.
  r.get_max().get_value(e->f_life, width);
  r.get_min().get_value(e->f_life, height);
  p->f_x = e->f_x + rnd_float_range(-width / 2.0f, width / 2.0f);
  p->f_y = e->f_y + rnd_float_range(-height / 2.0f, height / 2.0f);
}

void place_circle(const s_emmiter* e, s_particle* p) {
  float r_max = 0.0f, r_min = 0.0f;
  const s_grafik_range& r = e->p_settings->delta_pos;
  if (r.is_enabled()) {
    r.get_max().get_value(e->f_life, r_max);
    r.get_min().get_value(e->f_life, r_min);
  }
  // A random direction comes from a point of the square, normalised unless it lies within 0.001 of
  // the centre.
  float ux = rnd_float(1.0f) - 0.5f;
  float uy = rnd_float(1.0f) - 0.5f;
  float length = std::sqrt(ux * ux + uy * uy);
  if (length > 0.001f) {
    ux /= length;
    uy /= length;
  }
  // Equal bounds put every particle at that fixed distance; for example, 10 and 10 give a ring of
  // radius 10. Otherwise the distance is drawn between the bounds.
  if (r_min == r_max) {
    p->f_x = e->f_x + ux * r_max;
    p->f_y = e->f_y + uy * r_max;
  } else {
    p->f_x = e->f_x + ux * (r_min + rnd_float(1.0f) * (r_max - r_min));
    p->f_y = e->f_y + uy * (r_min + rnd_float(1.0f) * (r_max - r_min));
  }
}

// ---- manager ----

bool s_particle_manager::create_pools(int particle_count, int emmiter_count) {
  // The old pools and both live lists are dropped first, even when the new counts are rejected.
  free_pools();
  if (particle_count < 0 || emmiter_count < 0) return false;
  try {
    // Value-initialised: every field of a never-used record starts at zero.
    std::unique_ptr<s_particle[]> particles(new s_particle[static_cast<size_t>(particle_count)]());
    // Emitters start free through their default life of 1.0.
    std::unique_ptr<s_emmiter[]> emmiters(new s_emmiter[static_cast<size_t>(emmiter_count)]);
    m_free_particles.reserve(static_cast<size_t>(particle_count));
    for (int i = 0; i < particle_count; ++i) {
      // Free particle records are marked by life 1.0. They are pushed in order, so the last record
      // is handed out first.
      particles[i].f_life = 1.0f;
      m_free_particles.push_back(&particles[i]);
    }
    // The manager takes ownership only after both allocations have succeeded, so a failure leaves
    // no pools.
    m_particles = std::move(particles);
    i_particle_count = particle_count;
    m_emmiters = std::move(emmiters);
    i_emmiter_count = emmiter_count;
  } catch (const std::bad_alloc&) {
    free_pools();
    write_log("> particle pools cannot be allocated (%d particles, %d emitters)\n", particle_count,
              emmiter_count);
    return false;
  }
  return true;
}

void s_particle_manager::free_pools() {
  // The lists are emptied before the records go; any pointer into the old pools is now dangling.
  p_first_particle = p_last_particle = nullptr;
  p_first_emmiter = p_last_emmiter = nullptr;
  m_free_particles.clear();
  m_free_particles.shrink_to_fit();
  m_particles.reset();
  i_particle_count = 0;
  m_emmiters.reset();
  i_emmiter_count = 0;
}

void s_particle_manager::start_emmiter(float x, float y, const std::string& name, uintptr_t owner,
                                       const std::string& kind) {
  if (!p_storage) return;
  const s_emmiter_settings* settings = p_storage->find_emmiter(name);
  if (!settings) return;
  s_emmiter* e = find_free_emmiter();
  if (!e) return;
  e->p_settings = settings;
  e->p_owner = this;
  e->f_x = x;
  e->f_y = y;
  e->i_owner = owner;
  // An empty or unknown kind gives the null p_kind that spawns every kind, as the declaration
  // states.
  e->p_kind = settings->find_particle(kind);
  // reset reads p_settings, so it must follow the assignments above.
  e->reset();
  link_emmiter(e);
}

void s_particle_manager::stop_emmiter(const std::string& name) {
  if (!p_storage) return;
  const s_emmiter_settings* settings = p_storage->find_emmiter(name);
  if (!settings) return;
  // Particles are matched by kind, not by emitter, so particles of the effect are removed even
  // after their emitter has ended. The next link is saved because unlinking clears it.
  for (s_particle* p = p_first_particle; p;) {
    s_particle* next = p->p_next;
    if (settings->has_particle(p->p_settings)) unlink_particle(p);
    p = next;
  }
  for (s_emmiter* e = p_first_emmiter; e;) {
    s_emmiter* next = e->p_next;
    if (e->p_settings == settings) unlink_emmiter(e);
    e = next;
  }
}

void s_particle_manager::update() {
  // Records a few links ahead are fetched while this one steps: the list
  // jumps about the pool once particles die and others take their records.
  constexpr int lookahead = 4;
  // Starts the prefetch cursor four links ahead of the record being stepped.
  s_particle* ahead = p_first_particle;
  for (int i = 0; i < lookahead && ahead; ++i) ahead = ahead->p_next;
  for (s_particle* p = p_first_particle; p;) {
    s_particle* next = p->p_next;
    if (ahead) {
      const char* line = reinterpret_cast<const char*>(ahead);
      // Three 64-byte lines of the record ahead are fetched with write intent.
      __builtin_prefetch(line, 1);
      __builtin_prefetch(line + 64, 1);
      __builtin_prefetch(line + 128, 1);
      ahead = ahead->p_next;
    }
    // Particles are stepped before emitters, so the particles spawned this tick get only the first
    // step given in spawn_kind.
    if (!update_particle(p)) unlink_particle(p);
    p = next;
  }
  for (s_emmiter* e = p_first_emmiter; e;) {
    s_emmiter* next = e->p_next;
    if (!e->update()) unlink_emmiter(e);
    e = next;
  }
}

void s_particle_manager::clear() {
  while (p_first_particle) unlink_particle(p_first_particle);
  while (p_first_emmiter) unlink_emmiter(p_first_emmiter);
}

s_particle* s_particle_manager::find_free_particle() {
  // Free records are used last in, first out.
  if (m_free_particles.empty()) return nullptr;
  s_particle* p = m_free_particles.back();
  m_free_particles.pop_back();
  return p;
}

void s_particle_manager::give_back_particle(s_particle* p) {
  // Marks the record free again and clears its owner tag.
  p->f_life = 1.0f;
  p->i_owner = 0;
  m_free_particles.push_back(p);
}

s_emmiter* s_particle_manager::find_free_emmiter() {
  // Scans from the end for the first emitter whose life is exactly 1.0.
  for (int i = i_emmiter_count - 1; i >= 0; --i)
    if (m_emmiters[i].f_life == 1.0f) return &m_emmiters[i];
  return nullptr;
}

namespace {

template <class t_record>
void list_append(t_record*& first, t_record*& last, t_record* r) {
  // Appends at the tail, so the live list runs in spawn order.
  r->p_next = nullptr;
  r->p_prev = last;
  if (last) last->p_next = r;
  else first = r;
  last = r;
}

template <class t_record>
void list_remove(t_record*& first, t_record*& last, t_record* r) {
  if (r->p_prev) r->p_prev->p_next = r->p_next;
  else first = r->p_next;
  if (r->p_next) r->p_next->p_prev = r->p_prev;
  else last = r->p_prev;
  // Clearing both links is why loops that unlink must save the next link first.
  r->p_next = r->p_prev = nullptr;
}

}  // namespace

void s_particle_manager::link_particle(s_particle* p) { list_append(p_first_particle, p_last_particle, p); }

void s_particle_manager::link_emmiter(s_emmiter* e) { list_append(p_first_emmiter, p_last_emmiter, e); }

void s_particle_manager::unlink_particle(s_particle* p) {
  list_remove(p_first_particle, p_last_particle, p);
  // Unlinking a particle also returns its record to the free stack.
  give_back_particle(p);
}

void s_particle_manager::unlink_emmiter(s_emmiter* e) {
  list_remove(p_first_emmiter, p_last_emmiter, e);
  // A life of 1.0 frees the emitter; its backlog vector is kept for the next run.
  e->f_life = 1.0f;
  e->i_owner = 0;
}

// ---- drawing ----

namespace {

// A channel of the colour scaled by the particle's channel.
int modulate(uint32_t color, int shift, float particle_channel) {
  // Takes the 8-bit channel at the shift.
  const uint32_t c = (color >> shift) & 0xFFu;
  const float f = particle_channel > 0.0f ? (particle_channel < 255.0f ? particle_channel : 255.0f) : 0.0f;
  // The particle channel is held to between 0 and 255 (NaN gives 0) and rounded. Example: c = 200
  // and f = 127.6 round to 128, and 200 * 128 / 255 gives 100.
  return static_cast<int>(c * static_cast<uint32_t>(std::lround(f)) / 255u);
}

}  // namespace

void draw_particles(i_graph& graph, const s_particle_manager& mgr, uintptr_t owner, const mat3& m, uint32_t color) {
  // The lock stays empty when no catalogue is attached.
  std::unique_lock<std::mutex> lock;
  if (const s_particle_storage* storage = mgr.get_storage()) lock = storage->lock();
  for (const s_particle* p = mgr.get_first_particle(); p; p = p->p_next) {
    // Skips particles of other owners and kinds with no image.
    if (p->i_owner != owner || !p->p_settings || !p->p_settings->p_image) continue;
    // The corners go round the particle (bottom left, top left, top right,
    // bottom right); the quad takes them as bottom left, top left, bottom
    // right, top right, so the picture is not folded over its diagonal.
    static const int order[4] = {0, 1, 3, 2};
    float quad[8];
    for (int i = 0; i < 4; ++i) {
      const int c = order[i];
      // Each corner is offset from the particle's position and then placed through m.
      const s_point2 in = {p->f_x + p->corners[2 * c], p->f_y + p->corners[2 * c + 1]};
      s_point2 out;
      mat3_transform_point(in, m, out);
      quad[2 * i] = out.x;
      quad[2 * i + 1] = out.y;
    }
    // Blending is set per particle, because kinds in the same list can differ.
    if (p->p_settings->add_enabled)
      graph.set_blend_add();
    else
      graph.set_blend_alpha();
    // The colour goes in the order alpha, red, green, blue.
    graph.set_color(modulate(color, 24, p->f_alpha), modulate(color, 16, p->f_red), modulate(color, 8, p->f_green),
                    modulate(color, 0, p->f_blue));
    graph.draw_image_frame_unsnapped(p->p_settings->p_image, quad, 1.0f, 1.0f);
  }
  // Leaves the graph at alpha blending, whatever the last particle used.
  graph.set_blend_alpha();
}

}  // namespace e_particles
}  // namespace e_engine
