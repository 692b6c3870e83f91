// Particle stepping cost: a steady state with every affector installed, a
// churn of very short lives, and large pools to show the cost per particle
// stays flat as the pool grows. Prints nanoseconds per particle step.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "particles/e_particle.h"

using namespace e_engine::e_particles;

namespace {

void set_range(s_grafik_range& r, float min, float max) {
  r.add_min_key(0.0f, min);
  r.add_max_key(0.0f, max);
  r.set_enabled(1);
}

void set_curve(s_grafik& c, float start, float end) {
  c.add_key(0.0f, start);
  c.add_key(1.0f, end);
  c.set_enabled(1);
}

// A kind that installs all nine affectors of the corner mode.
std::unique_ptr<s_particle_settings> full_kind(float count, float life_min, float life_max) {
  std::unique_ptr<s_particle_settings> k(new s_particle_settings);
  k->f_image_w = 16.0f;
  k->f_image_h = 16.0f;
  set_range(k->delta_cnt, count, count);
  set_range(k->delta_life, life_min, life_max);
  set_range(k->delta_scale, 0.5f, 1.5f);
  set_range(k->delta_direction, 0.0f, 6.28f);
  set_range(k->delta_vel_linear, 0.5f, 2.0f);
  set_range(k->delta_vel_radial, -0.2f, 0.2f);
  set_range(k->delta_spin, -0.1f, 0.1f);
  set_curve(k->kf_scale, 1.0f, 0.2f);
  set_curve(k->kf_vel_linear, 1.0f, 0.5f);
  set_curve(k->kf_vel_radial, 1.0f, 0.0f);
  set_curve(k->kf_spin, 1.0f, 2.0f);
  set_curve(k->alpha, 255.0f, 0.0f);
  set_curve(k->weight, 0.0f, 0.5f);
  k->color.add_key(0.0f, 255.0f, 128.0f, 64.0f);
  k->color.add_key(1.0f, 64.0f, 255.0f, 128.0f);
  k->color.set_enabled(1);
  return k;
}

struct s_result {
  double ns_per_step;
  double average_live;
};

s_result run(int pool, float count, float life_min, float life_max, int warmup, int ticks) {
  s_particle_storage storage;
  std::unique_ptr<s_emmiter_settings> effect(new s_emmiter_settings);
  effect->time_life = 1000.0f;
  effect->area_pos = area_circle;
  set_range(effect->delta_pos, 10.0f, 40.0f);
  effect->m_particles["p"] = full_kind(count, life_min, life_max);
  storage.insert_emmiter("bench", std::move(effect));

  s_particle_manager mgr;
  mgr.create_pools(pool, 10);
  mgr.attach_storage(&storage);
  mgr.start_emmiter(400.0f, 300.0f, "bench", 0, "");
  for (int i = 0; i < warmup; ++i) mgr.update();

  long long steps = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < ticks; ++i) {
    mgr.update();
    for (const s_particle* p = mgr.get_first_particle(); p; p = p->p_next) ++steps;
  }
  auto end = std::chrono::steady_clock::now();
  // The count walk is part of the loop; it is what a draw pass costs at least.
  double ns = std::chrono::duration<double, std::nano>(end - start).count();
  s_result r;
  r.ns_per_step = steps ? ns / static_cast<double>(steps) : 0.0;
  r.average_live = static_cast<double>(steps) / ticks;
  return r;
}

void print(const char* name, const s_result& r) {
  std::printf("%-40s %10.0f live  %8.1f ns per particle step\n", name, r.average_live, r.ns_per_step);
}

}  // namespace

int main() {
  // Life 1 s at 10 per tick keeps about 1000 particles alive.
  print("steady 1000, nine affectors", run(1000, 10.0f, 1.0f, 1.0f, 300, 3000));
  // Lives of 0.005 to 0.03 s: many die in their spawn step or a few ticks later.
  print("churn, lives 0.005-0.03 s", run(1000, 50.0f, 0.005f, 0.03f, 100, 3000));
  print("pool 10 000, nine affectors", run(10000, 100.0f, 1.0f, 1.0f, 300, 1000));
  print("pool 100 000, nine affectors", run(100000, 1000.0f, 1.0f, 1.0f, 300, 300));
  return 0;
}
