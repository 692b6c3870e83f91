/*
 * Drives s_particle_manager against a storage of effects made in code with the helpers from
 * particle_kinds.h. The fixture resets the random generator, creates pools for 1000 particles and
 * 100 emitters, and attaches the storage. Started emitters spawn only during update, into a doubly
 * linked live list read through get_first_particle and p_next. check_lists compares that list with
 * the raw pool, where a record whose f_life is exactly 1 counts as free. The tests cover spawn
 * timing, emitter life, kind selection, pool limits, stopping by name, churn, refused spawns,
 * placement by area and aim toward the centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/e_log.h"
#include "engine/e_random.h"
#include "particle_kinds.h"
#include "common/test_support.h"

using namespace e_engine::e_particles;
using namespace particle_test;

namespace {

class ParticleManager : public ::testing::Test {
 protected:
  void SetUp() override {
    rnd_reset();
    ASSERT_TRUE(mgr.create_pools(1000, 100));
    mgr.attach_storage(&storage);
  }

  s_emmiter_settings* add_effect(const std::string& name, float time_life) {
    // insert_emmiter takes the settings built by make_effect and returns a pointer to the stored
    // entry, which tests then edit directly.
    return storage.insert_emmiter(name, make_effect(time_life));
  }

  // Copies the live list into a vector so later checks can count and index it.
  std::vector<const s_particle*> live_particles() const {
    std::vector<const s_particle*> out;
    for (const s_particle* p = mgr.get_first_particle(); p; p = p->p_next) out.push_back(p);
    return out;
  }

  int live_emmiters() const {
    int n = 0;
    for (const s_emmiter* e = mgr.get_first_emmiter(); e; e = e->p_next) ++n;
    return n;
  }

  int live_of(const s_particle_settings* kind) const {
    int n = 0;
    for (const s_particle* p : live_particles()) n += p->p_settings == kind;
    return n;
  }

  // The live list holds exactly the pool's live records, each once, with
  // consistent back links.
  void check_lists() const {
    // The first pass walks the list: no record may appear twice, each p_prev must be the node
    // before it, and every linked record must be live. The second pass gathers every pool record
    // whose f_life is not 1. The two sets must be equal, so a free record left in the list, or a
    // live one missing from it, fails.
    std::set<const s_particle*> linked;
    const s_particle* prev = nullptr;
    for (const s_particle* p = mgr.get_first_particle(); p; p = p->p_next) {
      ASSERT_TRUE(linked.insert(p).second) << "a record is linked twice";
      ASSERT_EQ(p->p_prev, prev);
      ASSERT_LT(p->f_life, 1.0f);
      prev = p;
    }
    std::set<const s_particle*> alive;
    const s_particle* pool = mgr.get_particle_pool();
    for (int i = 0; i < mgr.get_particle_count(); ++i)
      if (pool[i].f_life != 1.0f) alive.insert(&pool[i]);
    ASSERT_EQ(linked, alive);
  }

  s_particle_storage storage;
  s_particle_manager mgr;
};

}  // namespace

// A kind with count 0.5 per update builds up half a particle each tick, so one appears every
// second update and tick t ends with t / 2 particles. A life of 10 keeps them all alive through
// the run, and the emitter counts as live on every tick except the last.
TEST_F(ParticleManager, HalfACountPerTickSpawnsEverySecondTick) {
  s_emmiter_settings* effect = add_effect("sparks", 1.0f);
  add_kind(*effect, "spark", make_kind(10.0f, 0.5f));
  mgr.start_emmiter(5.0f, 6.0f, "sparks", 0, "");
  EXPECT_EQ(mgr.get_first_particle(), nullptr) << "nothing spawns before an update";
  const int runs = float_steps_to_one(0.01f);
  for (int tick = 1; tick <= runs; ++tick) {
    mgr.update();
    EXPECT_EQ(static_cast<int>(live_particles().size()), tick / 2) << tick;
    EXPECT_EQ(live_emmiters(), tick < runs ? 1 : 0) << tick;
  }
  EXPECT_EQ(live_particles().size(), 50u);
  // With no area spread, the first particle sits exactly at the start point (5, 6).
  EXPECT_EQ(live_particles().front()->f_x, 5.0f);
  EXPECT_EQ(live_particles().front()->f_y, 6.0f);
}

// A time_life of 0 ends after one update, and a negative one never ends, so that row stops at the
// loop's cap of 1000 updates.
TEST_F(ParticleManager, EmitterRunsForItsTimeLife) {
  struct row {
    float time_life;
    int updates;  // -1: never ends by itself
  } rows[] = {
      {1.0f, float_steps_to_one(0.01f / 1.0f)},
      {0.5f, float_steps_to_one(0.01f / 0.5f)},
      {0.0f, 1},
      {-1.0f, -1},
  };
  for (const row& r : rows) {
    // clear empties only the manager; the storage keeps the earlier rows' effects, which is why
    // each row uses its own name.
    mgr.clear();
    storage.insert_emmiter(std::to_string(r.time_life), make_effect(r.time_life));
    mgr.start_emmiter(0.0f, 0.0f, std::to_string(r.time_life), 0, "");
    int updates = 0;
    while (mgr.get_first_emmiter() && updates < 1000) {
      mgr.update();
      ++updates;
    }
    EXPECT_EQ(updates, r.updates < 0 ? 1000 : r.updates) << r.time_life;
  }
}

// The kinds spawn 1 and 2 per update, so three updates give 3 and 6. An empty or unknown kind name
// spawns both, while a matching name spawns only that kind.
TEST_F(ParticleManager, KindNameSelectsWhatSpawns) {
  s_emmiter_settings* effect = add_effect("dust", 1.0f);
  s_particle_settings* a = add_kind(*effect, "a", make_kind(10.0f, 1.0f));
  s_particle_settings* b = add_kind(*effect, "b", make_kind(10.0f, 2.0f));
  struct row {
    const char* kind;
    int a, b;
  } rows[] = {{"", 3, 6}, {"nothing", 3, 6}, {"a", 3, 0}, {"b", 0, 6}};
  for (const row& r : rows) {
    mgr.clear();
    mgr.start_emmiter(0.0f, 0.0f, "dust", 0, r.kind);
    for (int i = 0; i < 3; ++i) mgr.update();
    EXPECT_EQ(live_of(a), r.a) << "kind '" << r.kind << "'";
    EXPECT_EQ(live_of(b), r.b) << "kind '" << r.kind << "'";
  }
}

// The 99 "long" emitters and one "short" fill all 100 emitter slots, so the first "other" start is
// dropped, not queued. Once "short" ends, a slot is free again, and an unknown name never takes a
// slot.
TEST_F(ParticleManager, StartBeyondTheEmitterPoolIsIgnored) {
  add_effect("long", 100.0f);
  add_effect("short", 0.01f);
  add_effect("other", 100.0f);
  for (int i = 0; i < 99; ++i) mgr.start_emmiter(0.0f, 0.0f, "long", 0, "");
  mgr.start_emmiter(0.0f, 0.0f, "short", 0, "");
  EXPECT_EQ(live_emmiters(), 100);
  mgr.start_emmiter(0.0f, 0.0f, "other", 0, "");
  EXPECT_EQ(live_emmiters(), 100);
  mgr.update();  // "short" finishes
  EXPECT_EQ(live_emmiters(), 99);
  mgr.start_emmiter(0.0f, 0.0f, "other", 0, "");
  EXPECT_EQ(live_emmiters(), 100);
  mgr.start_emmiter(0.0f, 0.0f, "not in the catalogue", 0, "");
  EXPECT_EQ(live_emmiters(), 100);
}

TEST_F(ParticleManager, StopByNameSparesOtherEffects) {
  s_emmiter_settings* fire = add_effect("fire", 100.0f);
  s_particle_settings* flame = add_kind(*fire, "flame", make_kind(10.0f, 1.0f));
  s_particle_settings* smoke = add_kind(*fire, "smoke", make_kind(10.0f, 1.0f));
  s_emmiter_settings* rain = add_effect("rain", 100.0f);
  s_particle_settings* drop = add_kind(*rain, "drop", make_kind(10.0f, 2.0f));
  int tag = 0;
  mgr.start_emmiter(0.0f, 0.0f, "fire", 0, "");
  // The owner is an opaque integer, and any address cast to uintptr_t serves as a tag.
  mgr.start_emmiter(0.0f, 0.0f, "fire", reinterpret_cast<uintptr_t>(&tag), "smoke");
  mgr.start_emmiter(0.0f, 0.0f, "rain", reinterpret_cast<uintptr_t>(&tag), "");
  for (int i = 0; i < 4; ++i) mgr.update();
  // After 4 updates: flame comes only from the unfiltered start (4 × 1 = 4), smoke from both fire
  // starts (4 × 1 + 4 × 1 = 8), and drop from rain (4 × 2 = 8).
  ASSERT_EQ(live_of(flame), 4);
  ASSERT_EQ(live_of(smoke), 8);
  ASSERT_EQ(live_of(drop), 8);

  mgr.stop_emmiter("not in the catalogue");
  // An unknown name stops nothing: 4 + 8 + 8 = 20 particles remain.
  EXPECT_EQ(live_particles().size(), 20u);
  EXPECT_EQ(live_emmiters(), 3);

  // Stopping by name ends both fire emitters and removes their particles at once, whichever kind
  // filter each was started with.
  mgr.stop_emmiter("fire");
  EXPECT_EQ(live_of(flame), 0);
  EXPECT_EQ(live_of(smoke), 0);
  EXPECT_EQ(live_of(drop), 8);
  EXPECT_EQ(live_emmiters(), 1);
  for (const s_particle* p : live_particles()) EXPECT_EQ(p->i_owner, reinterpret_cast<uintptr_t>(&tag));
  check_lists();
  mgr.update();
  // The rain emitter keeps running: one more update adds its 2 drops.
  EXPECT_EQ(live_of(drop), 10);
}

TEST_F(ParticleManager, ParticleDyingInItsSpawnStepIsNeverLinked) {
  // Calling create_pools again on the fixture's manager replaces its pools with 3 particles and 4
  // emitters.
  ASSERT_TRUE(mgr.create_pools(3, 4));
  // The "short" kind lives 0.005, less than one update, so its records die in the step that spawns
  // them and must never enter the list. "long" spawns 0.5 per update, and the 3-record pool caps
  // the total.
  s_emmiter_settings* effect = add_effect("flash", 100.0f);
  add_kind(*effect, "short", make_kind(0.005f, 5.0f));
  add_kind(*effect, "long", make_kind(10.0f, 0.5f));
  mgr.start_emmiter(0.0f, 0.0f, "flash", 0, "");
  for (int i = 0; i < 10; ++i) {
    mgr.update();
    check_lists();
  }
  EXPECT_EQ(live_particles().size(), 3u);
}

TEST_F(ParticleManager, ChurnKeepsTheLiveListExact) {
  ASSERT_TRUE(mgr.create_pools(64, 8));
  s_emmiter_settings* sparks = add_effect("sparks", 0.2f);
  // delta_life drawn from 0.003 to 0.08 mixes particles that die in their spawn step with ones
  // that last several steps, while starts every 7 and 11 ticks and a stop every 97 interleave with
  // those deaths.
  auto kind = make_kind(0.0f, 5.0f);
  set_range(kind->delta_life, 0.003f, 0.08f);
  add_kind(*sparks, "spark", std::move(kind));
  s_emmiter_settings* dust = add_effect("dust", 0.5f);
  add_kind(*dust, "mote", make_kind(0.3f, 3.0f));
  for (int tick = 0; tick < 600; ++tick) {
    if (tick % 7 == 0) mgr.start_emmiter(1.0f, 2.0f, "sparks", static_cast<uintptr_t>(tick), "");
    if (tick % 11 == 0) mgr.start_emmiter(3.0f, 4.0f, "dust", 0, "");
    if (tick % 97 == 0) mgr.stop_emmiter("dust");
    mgr.update();
    check_lists();
    // check_lists uses ASSERT, so the test stops at the first broken list instead of repeating the
    // failure on every later tick.
    if (HasFatalFailure()) return;
  }
}

TEST_F(ParticleManager, StarvedBacklogIsCappedAndReplayedWhenRoomComesFree) {
  // Only 10 particle records exist, while "drop" asks for 4 per update with a life of 0.2, so
  // demand stays above the room available.
  ASSERT_TRUE(mgr.create_pools(10, 2));
  s_emmiter_settings* effect = add_effect("rain", 100.0f);
  add_kind(*effect, "drop", make_kind(0.2f, 4.0f));
  mgr.start_emmiter(0.0f, 0.0f, "rain", 0, "");
  for (int tick = 1; tick <= 200; ++tick) {
    mgr.update();
    const s_emmiter* e = mgr.get_first_emmiter();
    ASSERT_NE(e, nullptr);
    // The first kind's count in m_counts must never rise above 10, however many updates go
    // unserved.
    EXPECT_LE(e->m_counts[0].first, 10.0f) << tick;
    // Particles die before emitters spawn, so a full pool refills in the same update.
    if (tick >= 3) {
      EXPECT_EQ(live_particles().size(), 10u) << tick;
    }
  }
}

// A kind with zero life has every spawn refused, three per update over five updates, yet the
// refusal line must appear in the log only once.
TEST_F(ParticleManager, RefusesParticlesWithoutPositiveLifeAndLogsOnce) {
  std::string path = test_support::temp_dir() + "log.txt";
  create_log(path.c_str(), true);
  s_emmiter_settings* effect = add_effect("broken", 1.0f);
  add_kind(*effect, "dead", make_kind(0.0f, 3.0f));
  mgr.start_emmiter(0.0f, 0.0f, "broken", 0, "");
  for (int i = 0; i < 5; ++i) mgr.update();
  close_log();
  EXPECT_EQ(mgr.get_first_particle(), nullptr);
  check_lists();
  std::string log = test_support::read_file(path);
  const std::string line = "> particle spawn refused";
  size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos);
  // Searching again from just past the first match must find nothing.
  EXPECT_EQ(log.find(line, first + 1), std::string::npos);
}

// Calling create_pools again drops every running emitter and particle. A later start uses the new
// pools and gives the kind's 2 particles per update, and create_pools(-1, 2) fails and leaves no
// pools, so starts are then ignored.
TEST_F(ParticleManager, RepeatedCreatePoolsEmptiesTheLists) {
  s_emmiter_settings* effect = add_effect("glow", 10.0f);
  add_kind(*effect, "g", make_kind(10.0f, 2.0f));
  mgr.start_emmiter(0.0f, 0.0f, "glow", 0, "");
  mgr.update();
  ASSERT_NE(mgr.get_first_particle(), nullptr);
  ASSERT_TRUE(mgr.create_pools(20, 2));
  EXPECT_EQ(mgr.get_first_particle(), nullptr);
  EXPECT_EQ(mgr.get_first_emmiter(), nullptr);
  mgr.start_emmiter(0.0f, 0.0f, "glow", 0, "");
  mgr.update();
  check_lists();
  EXPECT_EQ(live_particles().size(), 2u);
  EXPECT_FALSE(mgr.create_pools(-1, 2));
  EXPECT_EQ(mgr.get_first_particle(), nullptr);
  mgr.start_emmiter(0.0f, 0.0f, "glow", 0, "");  // no pools: nothing starts
  mgr.update();
  EXPECT_EQ(mgr.get_first_emmiter(), nullptr);
}

TEST_F(ParticleManager, PlacesParticlesByTheEffectsArea) {
  struct row {
    const char* what;
    int area;
    float min, max;  // delta_pos; min > max stands for a disabled range here
    float half_w, half_h;  // the box every particle must lie in
    float radius;          // > 0: every particle lies at this distance
  } rows[] = {
      {"point, no spread", area_point, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {"point spread", area_point, 10.0f, 10.0f, 5.0f, 5.0f, 0.0f},
      {"line along x", area_line, 0.0f, 40.0f, 20.0f, 0.0f, 0.0f},
      {"rectangle", area_rectangle, 20.0f, 100.0f, 50.0f, 10.0f, 0.0f},
      {"rectangle, no range", area_rectangle, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {"circle", area_circle, 30.0f, 30.0f, 30.0f, 30.0f, 30.0f},
      {"unknown area keeps the spawn place", 7, 10.0f, 10.0f, 1e9f, 1e9f, 0.0f},
  };
  // Each row gets its own effect and 20 updates of 10 particles. Every particle must lie within
  // the row's box around (100, 200) and, for the circle, at the given radius. Where the box is
  // finite and wider than zero, the widest |dx| must exceed 80% of the half-width, so the spread
  // is really used.
  for (const row& r : rows) {
    mgr.clear();
    std::string name = r.what;
    s_emmiter_settings* effect = add_effect(name, 1.0f);
    effect->area_pos = r.area;
    // Rows with min above max skip set_range and keep the effect's default delta_pos.
    if (r.min <= r.max) set_range(effect->delta_pos, r.min, r.max);
    add_kind(*effect, "p", make_kind(10.0f, 10.0f));
    mgr.start_emmiter(100.0f, 200.0f, name, 0, "");
    for (int i = 0; i < 20; ++i) mgr.update();
    float widest = 0.0f;
    for (const s_particle* p : live_particles()) {
      float dx = p->f_x - 100.0f, dy = p->f_y - 200.0f;
      EXPECT_LE(std::fabs(dx), r.half_w + 1e-3f) << r.what;
      EXPECT_LE(std::fabs(dy), r.half_h + 1e-3f) << r.what;
      if (r.radius > 0.0f) {
        EXPECT_NEAR(std::hypot(dx, dy), r.radius, 1e-3) << r.what;
      }
      widest = std::fmax(widest, std::fabs(dx));
    }
    // Examples: the line with range 0 to 40 stays within 20 along x and 0 along y; the rectangle
    // with min 20 and max 100 stays within 50 by 10.
    if (r.half_w > 0.0f && r.half_w < 1e9f) {
      EXPECT_GT(widest, r.half_w * 0.8f) << r.what;
    }
  }
}

// Runs a small and a very large rectangle, so aiming toward the centre must hold whether particles
// start near it or far from it.
TEST_F(ParticleManager, ToCenterAimsAtThePointFromAnyDistance) {
  for (float size : {60.0f, 5000.0f}) {
    mgr.clear();
    std::string name = "converge" + std::to_string(size);
    s_emmiter_settings* effect = add_effect(name, 1.0f);
    effect->area_pos = area_rectangle;
    effect->to_center = 1;
    set_range(effect->delta_pos, size, size);
    auto kind = make_kind(10.0f, 5.0f);
    // A linear speed of 2 with a kf_vel_linear factor of 1 moves each particle 2 units in its
    // spawn step.
    set_range(kind->delta_vel_linear, 2.0f);
    set_curve(kind->kf_vel_linear, 1.0f);
    add_kind(*effect, "p", std::move(kind));
    mgr.start_emmiter(0.0f, 0.0f, name, 0, "");
    mgr.update();
    ASSERT_FALSE(live_particles().empty());
    for (const s_particle* p : live_particles()) {
      // After its spawn step the particle has moved 2 units toward the point.
      float to_x = -p->f_x, to_y = -p->f_y;
      float d = std::hypot(to_x, to_y);
      EXPECT_NEAR(std::hypot(p->f_dir_x, p->f_dir_y), 1.0f, 0.01f) << size;
      // The dot product of the unit direction with the vector to the centre, divided by that
      // vector's length, is the cosine of the angle between them, so 1 means aimed straight at the
      // start point.
      EXPECT_NEAR((p->f_dir_x * to_x + p->f_dir_y * to_y) / d, 1.0f, 0.01f) << size;
      EXPECT_NEAR(std::hypot(p->f_vel_x, p->f_vel_y), 2.0f, 0.02f) << size;
    }
  }
}
