// Particle stepping cost: a steady state with every affector installed at
// each count of live particles given (how the cost per particle grows with
// the count), and a churn of very short lives. Prints nanoseconds per
// particle step: the manager's update (spawning included) over the number of
// particles it stepped, the median of runs taken in turns.
// Usage: bench_particles [live count ...]   (default 1000 10000 100000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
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
  double ns = 0;
  for (int i = 0; i < ticks; ++i) {
    auto start = std::chrono::steady_clock::now();
    mgr.update();
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // Every particle alive after the tick took a step in it.
    for (const s_particle* p = mgr.get_first_particle(); p; p = p->p_next) ++steps;
  }
  s_result r;
  r.ns_per_step = steps ? ns / static_cast<double>(steps) : 0.0;
  r.average_live = static_cast<double>(steps) / ticks;
  return r;
}

void print(const char* name, const s_result& r) {
  std::printf("%-34s %8.0f live  %8.1f ns per particle step\n", name, r.average_live, r.ns_per_step);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
  if (counts.empty()) counts = {1000, 10000, 100000};
  // Lives of one second: a count of n / 100 per tick keeps about n alive.
  // The counts take turns, and each prints the median of its runs.
  const int rounds = 7;
  std::vector<std::vector<s_result>> results(counts.size());
  for (int r = 0; r < rounds; ++r)
    for (size_t i = 0; i < counts.size(); ++i) {
      const int n = counts[i];
      results[i].push_back(run(n, float(n) / 100.0f, 1.0f, 1.0f, 150, std::max(60, int(1000000LL / n))));
    }
  double first = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    std::sort(results[i].begin(), results[i].end(),
              [](const s_result& a, const s_result& b) { return a.ns_per_step < b.ns_per_step; });
    const s_result& r = results[i][results[i].size() / 2];
    char name[64];
    std::snprintf(name, sizeof name, "steady %d, nine affectors", counts[i]);
    print(name, r);
    if (first == 0) first = r.ns_per_step;
    else std::printf("%-34s %8s       %8.2f times the first count's\n", "", "", r.ns_per_step / first);
  }
  // Lives of 0.005 to 0.03 s: many die in their spawn step or a few ticks later.
  print("churn, lives 0.005-0.03 s", run(1000, 50.0f, 0.005f, 0.03f, 100, 3000));
  return 0;
}
