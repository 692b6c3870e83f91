// Particles and the particle manager: fixed pools of particle records and
// emitters, stepped one fixed tick (10 ms of the engine) per update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/e_math.h"
#include "particles/e_particle_settings.h"

namespace e_engine {

class i_graph;

namespace e_particles {

struct s_particle;
typedef void (*t_affector)(s_particle*);

// Most affectors a particle installs; the list ends at the first empty entry.
constexpr int max_affectors = 9;

// One record of the particle pool. A free record has life exactly 1.0 and is
// not linked. What a step reads and writes comes first, in whole cache lines.
struct alignas(64) s_particle {
  s_particle* p_next;
  s_particle* p_prev;
  // The installed affectors as a set of step_* bits: update_particle runs
  // them in one pass, in the list's order.
  uint32_t i_steps;
  float f_x, f_y;
  // Current corner offsets from the position: corners 0 to 3, x then y.
  float corners[8];
  // Corner offsets as set at spawn (image size, spawn scale, spawn angle).
  float start_corners[8];
  float f_angle;
  float f_spin;
  float f_speed;
  float f_dir_x, f_dir_y;
  float f_vel_radial;
  float f_scale;
  float f_life_delta;
  float f_life;
  float f_red, f_blue, f_green, f_alpha;
  const s_particle_settings* p_settings;
  uintptr_t i_owner;
  float f_vel_x, f_vel_y;
  t_affector affectors[max_affectors + 1];
};

// The affectors, one bit each, in the order a list installs them.
enum : uint32_t {
  step_reset_corners = 1u << 0,
  step_vel_linear = 1u << 1,
  step_vel_radial = 1u << 2,
  step_rotate_corners = 1u << 3,
  step_turn = 1u << 4,
  step_alpha = 1u << 5,
  step_color = 1u << 6,
  step_scale_corners = 1u << 7,
  step_scale = 1u << 8,
  step_move_corners = 1u << 9,
  step_move = 1u << 10,
  step_weight_corners = 1u << 11,
  step_weight = 1u << 12,
  step_build_corners = 1u << 13,
};

// Draws the particle's starting values from its kind at the emitter's life t
// and builds its affector list. p_settings must be set. False, with nothing
// to spawn, when the kind's life range gives no positive lifetime.
bool init_particle(s_particle* p, float t);
// Runs the affectors and ages the particle; false when it has died.
bool update_particle(s_particle* p);
// Runs the affectors of a set of step_* bits, in their list order.
void run_affectors(s_particle* p, uint32_t steps);

void affect_reset_corners(s_particle* p);
void affect_vel_linear(s_particle* p);
void affect_vel_radial(s_particle* p);
void affect_rotate_corners(s_particle* p);
void affect_turn(s_particle* p);
void affect_alpha(s_particle* p);
void affect_color(s_particle* p);
void affect_scale_corners(s_particle* p);
void affect_scale(s_particle* p);
void affect_move_corners(s_particle* p);
void affect_move(s_particle* p);
void affect_weight_corners(s_particle* p);
void affect_weight(s_particle* p);
// Without corner tracking: corners from the start corners, scale and angle.
void affect_build_corners(s_particle* p);

class s_particle_manager;

// One running instance of an effect. Free when its life is exactly 1.0.
class s_emmiter {
 public:
  virtual ~s_emmiter() {}

  s_particle_manager* p_owner = nullptr;
  s_emmiter* p_next = nullptr;
  s_emmiter* p_prev = nullptr;
  float f_x = 0.0f, f_y = 0.0f;
  float f_life = 1.0f;
  float f_step = 0.0f;
  const s_emmiter_settings* p_settings = nullptr;
  // The one kind it spawns, or null for every kind of the effect.
  const s_particle_settings* p_kind = nullptr;
  // Per visited kind: accumulated count not yet spawned, last count value.
  std::vector<std::pair<float, float> > m_counts;
  uintptr_t i_owner = 0;
  // Set once a refused spawn has been logged for this run.
  bool b_refused_logged = false;

  void reset();
  // One tick of spawning; false when the emitter has finished.
  bool update();
};

void place_point(const s_emmiter* e, s_particle* p);
void place_line(const s_emmiter* e, s_particle* p);
void place_rectangle(const s_emmiter* e, s_particle* p);
void place_circle(const s_emmiter* e, s_particle* p);

class s_particle_manager {
 public:
  s_particle_manager() {}
  virtual ~s_particle_manager() { free_pools(); }
  s_particle_manager(const s_particle_manager&) = delete;
  s_particle_manager& operator=(const s_particle_manager&) = delete;

  // Replaces the pools (emptying both live lists); false when a pool cannot be
  // allocated or a count is negative, leaving no pools.
  bool create_pools(int particle_count, int emmiter_count);
  void free_pools();
  void attach_storage(s_particle_storage* storage) { p_storage = storage; }
  s_particle_storage* get_storage() const { return p_storage; }

  // Starts the named effect at the point; kind "" or an unknown kind spawns
  // every kind. Unknown effects and a full emitter pool start nothing.
  void start_emmiter(float x, float y, const std::string& name, uintptr_t owner,
                     const std::string& kind);
  // Removes every live emitter and particle of the effect, whatever their owner.
  void stop_emmiter(const std::string& name);
  void update();
  // Unlinks every live particle and emitter.
  void clear();

  s_particle* get_first_particle() const { return p_first_particle; }
  s_emmiter* get_first_emmiter() const { return p_first_emmiter; }
  int get_particle_count() const { return i_particle_count; }
  // The whole particle pool, live and free records alike.
  const s_particle* get_particle_pool() const { return m_particles.get(); }
  int get_emmiter_count() const { return i_emmiter_count; }

  // Pool and list operations used by the emitters.
  // Takes a free particle record out of the pool (null when none is free);
  // link it, or hand it back with give_back_particle.
  s_particle* find_free_particle();
  void give_back_particle(s_particle* p);
  s_emmiter* find_free_emmiter();
  void link_particle(s_particle* p);
  void link_emmiter(s_emmiter* e);
  void unlink_particle(s_particle* p);
  void unlink_emmiter(s_emmiter* e);

 private:
  s_particle* p_first_particle = nullptr;
  s_particle* p_last_particle = nullptr;
  s_emmiter* p_first_emmiter = nullptr;
  s_emmiter* p_last_emmiter = nullptr;
  std::unique_ptr<s_particle[]> m_particles;
  int i_particle_count = 0;
  std::unique_ptr<s_emmiter[]> m_emmiters;
  int i_emmiter_count = 0;
  // Free particle records; the top is handed out next.
  std::vector<s_particle*> m_free_particles;
  s_particle_storage* p_storage = nullptr;
};

// Draws the manager's live particles tagged `owner` whose kind has an image:
// corners placed through `m`, each blended as its kind says and tinted by
// `color` (a << 24 | r << 16 | g << 8 | b) scaled by the particle's channels
// (held to 0 to 255, rounded). Blending is left at alpha. The attached
// catalogue's lock is held while drawing, since loader threads hand its kinds
// their images under it.
void draw_particles(i_graph& graph, const s_particle_manager& mgr, uintptr_t owner, const mat3& m, uint32_t color);

}  // namespace e_particles
}  // namespace e_engine
