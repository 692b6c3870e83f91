/*
 * Checks the particle life cycle: init_particle fills a record from its kind's settings and
 * installs a null-ended affector list, then update_particle runs that list each tick and ages the
 * particle by f_life_delta until f_life is clamped at 1. Kinds come from make_kind and are edited
 * by t_setup functions before spawn, because the affector list is chosen from the settings at
 * init. The tests cover how many ticks a life lasts, which affectors each setting installs, and
 * that the one-pass update equals running the list by hand bit for bit. They also check the
 * resulting motion, corners, reset values and colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/e_random.h"
#include "particle_kinds.h"

using namespace e_engine::e_particles;
using namespace particle_test;

namespace {

const float half_pi = 1.57079637f;

// Steps a particle of the given life time lives.
int steps_for_life(float seconds) { return float_steps_to_one(0.01f / seconds); }

// A spawned particle at (0, 0), before its first step.
s_particle spawn(const s_particle_settings& kind) {
  s_particle p{};
  p.p_settings = &kind;
  // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void.
  EXPECT_TRUE(init_particle(&p, 0.0f));
  // Zeroing the position after init lets the motion tests read displacement straight from f_x and
  // f_y.
  p.f_x = p.f_y = 0.0f;
  return p;
}

std::vector<t_affector> affectors_of(const s_particle& p) {
  std::vector<t_affector> out;
  // Walks until the first null entry; the test below expects the slot at max_affectors to be null,
  // so the walk ends there at the latest.
  for (int i = 0; i <= max_affectors && p.affectors[i]; ++i) out.push_back(p.affectors[i]);
  return out;
}

// Edits a kind after make_kind and before spawn, so the edits decide which affectors init_particle
// installs.
typedef std::function<void(s_particle_settings&)> t_setup;

// A straight linear motion: speed, direction angle and velocity factor.
t_setup linear(float speed, float direction, float factor) {
  // Captures by value, so the setup can run after linear has returned.
  return [=](s_particle_settings& k) {
    set_range(k.delta_vel_linear, speed);
    set_range(k.delta_direction, direction);
    set_curve(k.kf_vel_linear, factor);
  };
}

// Turns on the optional settings used below (linear, radial, spin, alpha, colour, scale, weight),
// so the affector list holds an affector for each.
void everything(s_particle_settings& k) {
  set_range(k.delta_vel_linear, 1.0f);
  set_range(k.delta_vel_radial, 0.5f);
  set_range(k.delta_spin, 0.1f);
  set_curve(k.alpha, 128.0f);
  k.color.add_key(0.0f, 10.0f, 20.0f, 30.0f);
  k.color.set_enabled(1);
  set_curve(k.kf_scale, 1.0f);
  set_curve(k.weight, 1.0f);
}

}  // namespace

TEST(ParticleLife, EndsAfterItsLifeTimeInFloatSteps) {
  // A 0.5 s life adds 0.02 per tick, and the float sum reaches 1 only on the 51st addition, not
  // the 50th.
  EXPECT_EQ(steps_for_life(0.5f), 51);
  for (float seconds : {0.5f, 1.0f, 0.25f, 2.0f, 0.3f, 0.01f, 0.005f}) {
    auto kind = make_kind(seconds);
    s_particle p = spawn(*kind);
    // Starts at 1 because the update that ends the life returns false yet still counts as a tick.
    int steps = 1;
    while (update_particle(&p)) ++steps;
    EXPECT_EQ(steps, steps_for_life(seconds)) << seconds << " s";
    EXPECT_EQ(p.f_life, 1.0f);
  }
}

TEST(ParticleLife, RefusesKindsWithoutPositiveLifeTime) {
  for (float seconds : {0.0f, -1.0f}) {
    auto kind = make_kind(seconds);
    s_particle p{};
    p.p_settings = kind.get();
    EXPECT_FALSE(init_particle(&p, 0.0f)) << seconds;
    // p{} starts f_life at 0, so this 1 was written by the refused init_particle.
    EXPECT_EQ(p.f_life, 1.0f) << "the record stays free";
  }
}

TEST(ParticleAffectors, ListFollowsTheKindsSettings) {
  struct row {
    const char* what;
    bool corners;
    t_setup setup;
    std::vector<t_affector> expected;
  } rows[] = {
      {"still, corners", true, [](s_particle_settings&) {}, {affect_reset_corners, affect_move_corners}},
      {"still, no corners", false, [](s_particle_settings&) {}, {affect_move, affect_build_corners}},
      {"everything, corners", true, everything,
       {affect_reset_corners, affect_vel_linear, affect_vel_radial, affect_rotate_corners, affect_alpha,
        affect_color, affect_scale_corners, affect_move_corners, affect_weight_corners}},
      {"everything, no corners", false, everything,
       {affect_vel_linear, affect_vel_radial, affect_turn, affect_alpha, affect_color, affect_scale,
        affect_move, affect_weight, affect_build_corners}},
      {"order by direction", true, [](s_particle_settings& k) { k.order_by_direction = 1; },
       {affect_reset_corners, affect_rotate_corners, affect_move_corners}},
      {"disabled curves install nothing", true,
       [](s_particle_settings& k) {
         // Keys added without set_enabled, so these curves stay off and install no affector.
         k.alpha.add_key(0.0f, 1.0f);
         k.weight.add_key(0.0f, 1.0f);
         k.delta_spin.add_min_key(0.0f, 1.0f);
       },
       {affect_reset_corners, affect_move_corners}},
  };
  for (const row& r : rows) {
    auto kind = make_kind(1.0f);
    // Overrides make_kind's default corner tracking for each row.
    kind->enable_verticles = r.corners ? 1 : 0;
    r.setup(*kind);
    s_particle p = spawn(*kind);
    EXPECT_EQ(affectors_of(p), r.expected) << r.what;
    EXPECT_EQ(p.affectors[max_affectors], nullptr) << r.what;
  }
}

TEST(ParticleAffectors, OnePassStepLeavesWhatTheListOneByOneLeaves) {
  // update_particle runs the installed affectors in one pass over the kind's
  // curves baked together; calling the list one by one must give the same
  // record, bit for bit, with curves keyed at different times and edited
  // while particles live.
  auto keyed = [](s_grafik& c, std::vector<std::pair<float, float>> keys) {
    c.clear();
    for (const auto& k : keys) c.add_key(k.first, k.second);
    c.set_enabled(1);
  };
  struct row {
    const char* what;
    bool corners, by_direction;
  } rows[] = {{"corners", true, false}, {"no corners", false, false}, {"by direction", true, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto kind = make_kind(0.5f);
    everything(*kind);
    kind->enable_verticles = r.corners ? 1 : 0;
    kind->order_by_direction = r.by_direction ? 1 : 0;
    kind->f_image_w = 12.0f;
    kind->f_image_h = 7.0f;
    set_range(kind->delta_scale, 1.5f);
    keyed(kind->kf_vel_linear, {{0.0f, 1.0f}, {0.3f, -2.0f}, {0.9f, 0.5f}});
    keyed(kind->kf_vel_radial, {{0.2f, 0.1f}, {0.6f, -0.3f}});
    keyed(kind->kf_spin, {{0.1f, 1.0f}, {0.3f, 3.0f}, {0.45f, -1.0f}, {0.7f, 0.0f}});
    keyed(kind->alpha, {{0.5f, 255.0f}});
    keyed(kind->kf_scale, {{0.0f, 1.0f}, {0.3f, 0.25f}, {1.0f, 2.0f}});
    keyed(kind->weight, {{0.25f, 0.0f}, {0.75f, 1.5f}});
    kind->color.clear();
    kind->color.add_key(0.05f, 0.0f, 10.0f, 20.0f);
    kind->color.add_key(0.3f, 250.0f, 100.0f, 50.0f);
    kind->color.add_key(0.8f, 10.0f, 200.0f, 255.0f);
    s_particle one_pass = spawn(*kind);
    // Copied before any step, so both records share the same affector list, random draws and
    // padding bytes, which keeps memcmp meaningful.
    s_particle by_list = one_pass;
    for (int step = 0; step < 60; ++step) {
      // Edited while alive: the next step reads the new keys.
      if (step == 25) kind->kf_spin.add_key(0.6f, 5.0f);
      if (step == 35) kind->color.add_key(0.55f, 1.0f, 2.0f, 3.0f);
      const bool alive = update_particle(&one_pass);
      // The hand-run replica: each affector in order, then ageing by f_life_delta with the same
      // clamp at 1.
      for (int i = 0; i < max_affectors && by_list.affectors[i]; ++i) by_list.affectors[i](&by_list);
      by_list.f_life = by_list.f_life + by_list.f_life_delta;
      if (by_list.f_life >= 1.0f) by_list.f_life = 1.0f;
      ASSERT_EQ(std::memcmp(&one_pass, &by_list, sizeof one_pass), 0)
          << "step " << step << ": x " << one_pass.f_x << " / " << by_list.f_x << ", corner " << one_pass.corners[0]
          << " / " << by_list.corners[0] << ", red " << one_pass.f_red << " / " << by_list.f_red;
      // Stops after the final tick, once update_particle reports the particle dead.
      if (!alive) break;
    }
  }
}

TEST(ParticleMotion, MovesPerTick) {
  struct row {
    const char* what;
    t_setup setup;
    float dx, dy;
  } rows[] = {
      {"linear along +x", linear(2.0f, 0.0f, 1.0f), 2.0f, 0.0f},
      {"the factor's sign is dropped", linear(2.0f, 0.0f, -1.0f), 2.0f, 0.0f},
      {"negative speed reverses", linear(-2.0f, 0.0f, 1.0f), -2.0f, 0.0f},
      {"along +y", linear(3.0f, half_pi, 1.0f), 0.0f, 3.0f},
      {"the factor curve scales the speed", linear(2.0f, 0.0f, 0.5f), 1.0f, 0.0f},
      {"weight drifts down", [](s_particle_settings& k) { set_curve(k.weight, 1.0f); }, 0.0f, 1.0f},
  };
  for (bool corners : {true, false}) {
    for (const row& r : rows) {
      // A 10 s life ages 0.001 per tick, so all 20 ticks must leave it alive.
      auto kind = make_kind(10.0f);
      kind->enable_verticles = corners ? 1 : 0;
      r.setup(*kind);
      s_particle p = spawn(*kind);
      const int ticks = 20;
      for (int i = 0; i < ticks; ++i) ASSERT_TRUE(update_particle(&p));
      // Each tick adds a constant step, so after 20 ticks the position is the per-tick step times
      // 20; e.g. speed 2 with factor 0.5 gives 1 per tick, so x is 20.
      EXPECT_NEAR(p.f_x, r.dx * ticks, 1e-3) << r.what << (corners ? " (corners)" : "");
      EXPECT_NEAR(p.f_y, r.dy * ticks, 1e-3) << r.what << (corners ? " (corners)" : "");
    }
  }
}

TEST(ParticleMotion, OrderByDirectionFollowsTheMotion) {
  for (unsigned char corners : {1, 0}) {
    auto kind = make_kind(10.0f);
    kind->enable_verticles = corners;
    kind->order_by_direction = 1;
    linear(1.0f, half_pi, 1.0f)(*kind);
    s_particle p = spawn(*kind);
    for (int i = 0; i < 5; ++i) {
      update_particle(&p);
      // With order by direction the angle follows the velocity, pi/2 for motion along +y, on every
      // tick.
      EXPECT_NEAR(p.f_angle, half_pi, 1e-6);
    }
  }
}

TEST(ParticleMotion, RadialSpeedBendsThePath) {
  auto kind = make_kind(10.0f);
  linear(1.0f, 0.0f, 1.0f)(*kind);
  set_range(kind->delta_vel_radial, 0.5f);
  set_curve(kind->kf_vel_radial, 1.0f);
  s_particle p = spawn(*kind);
  update_particle(&p);
  // First tick: (1, 0) pushed sideways by -0.5 in y.
  EXPECT_NEAR(p.f_x, 1.0f, 1e-6);
  EXPECT_NEAR(p.f_y, -0.5f, 1e-6);
  // The direction follows the bent velocity and stays near unit length.
  EXPECT_NEAR(std::hypot(p.f_dir_x, p.f_dir_y), 1.0f, 0.01f);
  EXPECT_LT(p.f_dir_y, 0.0f);
}

TEST(ParticleCorners, FollowImageSizeScaleAndAngle) {
  // Corners tracked: start corners scaled, moved with the particle.
  auto kind = make_kind(10.0f);
  kind->f_image_w = 10.0f;
  kind->f_image_h = 20.0f;
  set_range(kind->delta_scale, 2.0f);
  linear(2.0f, 0.0f, 1.0f)(*kind);
  s_particle p = spawn(*kind);
  update_particle(&p);
  // Image 10 by 20 at scale 2 gives half sizes 10 and 20; one tick at speed 2 shifts x by 2, so x
  // spans -8 to 12 and y spans -20 to 20.
  const float moved[8] = {-8, 20, -8, -20, 12, -20, 12, 20};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(p.corners[i], moved[i], 1e-5) << i;

  // Without corner tracking the corners come from size, scale and angle.
  auto flat = make_kind(10.0f);
  flat->enable_verticles = 0;
  flat->f_image_w = 10.0f;
  flat->f_image_h = 20.0f;
  set_range(flat->delta_scale, 2.0f);
  set_range(flat->delta_direction, half_pi);
  set_curve(flat->kf_scale, 0.5f);
  s_particle q = spawn(*flat);
  update_particle(&q);
  // (x, y) turned by pi/2 is (y, -x); kf_scale 0.5 undoes the spawn scale 2.
  const float turned[8] = {10, 5, -10, 5, -10, -5, 10, -5};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(q.corners[i], turned[i], 1e-5) << i;
}

TEST(ParticleInit, StartsFromCleanValuesWhateverTheRecordHeld) {
  auto kind = make_kind(10.0f);
  set_range(kind->delta_vel_radial, 1.0f);
  set_curve(kind->kf_vel_radial, 1.0f);
  s_particle p;
  std::memset(&p, 0x7f, sizeof p);  // a record full of another particle's values
  p.p_next = p.p_prev = nullptr;
  p.p_settings = kind.get();
  ASSERT_TRUE(init_particle(&p, 0.0f));
  // Init writes these defaults over whatever bytes the record held: full colour and alpha, no
  // speed, scale 1, unit direction.
  EXPECT_EQ(p.f_red, 255.0f);
  EXPECT_EQ(p.f_green, 255.0f);
  EXPECT_EQ(p.f_blue, 255.0f);
  EXPECT_EQ(p.f_alpha, 255.0f);
  EXPECT_EQ(p.f_speed, 0.0f);
  EXPECT_EQ(p.f_scale, 1.0f);
  EXPECT_NEAR(std::hypot(p.f_dir_x, p.f_dir_y), 1.0f, 1e-5);
  // Zeroed again because the fill pattern's position is not reset by init.
  p.f_x = p.f_y = 0.0f;
  update_particle(&p);
  // A radial push of 1 from rest: one unit sideways.
  EXPECT_NEAR(std::hypot(p.f_x, p.f_y), 1.0f, 1e-5);
}

TEST(ParticleColour, FollowsTheColourAndAlphaCurves) {
  auto kind = make_kind(1.0f);
  kind->color.add_key(0.0f, 0.0f, 0.0f, 0.0f);
  // add_key takes red, blue and green in that order, so blue is 100 and green is 50.
  kind->color.add_key(1.0f, 200.0f, 100.0f, 50.0f);  // red, blue, green
  kind->color.set_enabled(1);
  kind->alpha.add_key(0.0f, 0.0f);
  kind->alpha.add_key(1.0f, 100.0f);
  kind->alpha.set_enabled(1);
  s_particle p = spawn(*kind);
  // A 1 s life ages 0.01 per tick; 51 updates read the curves at the life reached after 50 ticks.
  for (int i = 0; i < 51; ++i) update_particle(&p);
  // Colour and alpha are read before this tick's ageing: at 50 steps of 0.01.
  float life = 0.0f;
  // Summed in float like the particle code, so EXPECT_FLOAT_EQ compares against the same rounded
  // life, not exactly 0.5.
  for (int i = 0; i < 50; ++i) life = life + 0.01f;
  EXPECT_FLOAT_EQ(p.f_red, 200.0f * life);
  EXPECT_FLOAT_EQ(p.f_blue, 100.0f * life);
  EXPECT_FLOAT_EQ(p.f_green, 50.0f * life);
  EXPECT_FLOAT_EQ(p.f_alpha, 100.0f * life);
}
