/*
 * Exercises s_particle_storage as a catalogue of named effects (s_emmiter_settings), built in
 * code, where each effect holds named particle kinds (s_particle_settings). add_emmiter and
 * add_particle return map positions, which the static emmiter_at and particle_at turn into
 * settings pointers, and they fill new entries with fixed defaults that the tests check field by
 * field. remove_emmiter, remove_particle and clear delete by name or all at once, and absent names
 * leave everything unchanged. The last test attaches the catalogue to s_particle_manager to show
 * that an effect made in code spawns its kind and can be removed once stopped.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/e_random.h"
#include "particles/e_particle.h"

using namespace e_engine::e_particles;

namespace {

// The key container of a curve; the checks compare it directly with ==.
typedef s_grafik::t_keys t_keys;

// Default curves hold a single key at time 0, so each expected default is built this way.
t_keys key_at_zero(float value) { return t_keys{{0.0f, value}}; }

// The lock returned by s.lock() is kept in scope for the whole walk from begin_emmiters to
// end_emmiters.
size_t effect_count(const s_particle_storage& s) {
  auto lock = s.lock();
  size_t n = 0;
  for (auto pos = s.begin_emmiters(); pos != s.end_emmiters(); ++pos) ++n;
  return n;
}

}  // namespace

// A new effect gets an enabled delta_pos with both bounds at 0, a life of one second, the point
// area, to_center off and no kinds.
TEST(EffectCatalogue, AddEmmiterStartsAPointEffectAndReplacesByName) {
  s_particle_storage storage;
  auto pos = storage.add_emmiter("fx");
  ASSERT_TRUE(pos != storage.end_emmiters());
  s_emmiter_settings* fx = s_particle_storage::emmiter_at(pos);
  ASSERT_EQ(fx, storage.find_emmiter("fx"));
  EXPECT_TRUE(fx->delta_pos.is_enabled());
  EXPECT_EQ(fx->delta_pos.get_min().keys(), key_at_zero(0.0f));
  EXPECT_EQ(fx->delta_pos.get_max().keys(), key_at_zero(0.0f));
  EXPECT_EQ(fx->time_life, 1.0f);
  EXPECT_EQ(fx->area_pos, area_point);
  EXPECT_EQ(fx->to_center, 0);
  EXPECT_TRUE(fx->m_particles.empty());

  // A second add under the same name starts over with a fresh effect.
  storage.add_particle("fx", "spark");
  // fx still points at the first settings; editing them and adding a kind before the second
  // add_emmiter shows that none of those changes reach the new entry.
  fx->time_life = 3.0f;
  fx->area_pos = area_circle;
  s_emmiter_settings* again = s_particle_storage::emmiter_at(storage.add_emmiter("fx"));
  EXPECT_EQ(storage.find_emmiter("fx"), again);
  EXPECT_EQ(again->time_life, 1.0f);
  EXPECT_EQ(again->area_pos, area_point);
  EXPECT_TRUE(again->m_particles.empty());
  EXPECT_EQ(again->delta_pos.get_min().keys(), key_at_zero(0.0f));
  // Replacing under the same name leaves one entry, not two.
  EXPECT_EQ(effect_count(storage), 1u);
}

TEST(EffectCatalogue, AddParticleStartsFromTheEditorDefaults) {
  s_particle_storage storage;
  // With no effect of that name, add_particle returns a default-constructed position.
  EXPECT_TRUE(storage.add_particle("absent", "spark") == s_emmiter_settings::t_particle_pos());
  EXPECT_EQ(effect_count(storage), 0u) << "adding a kind creates no effect";

  storage.add_emmiter("fx");
  auto pos = storage.add_particle("fx", "spark");
  const s_emmiter_settings* fx = storage.find_emmiter("fx");
  ASSERT_TRUE(pos != fx->end_particles());
  EXPECT_TRUE(pos == fx->find_particle_pos("spark"));
  const s_particle_settings* kind = s_emmiter_settings::particle_at(pos);
  ASSERT_EQ(kind, fx->find_particle("spark"));

  // Member pointers let one loop check every range of the kind. delta_vel_linear's stored min of 3
  // lies above its max of 2, which s_grafik_range draws from in either order.
  struct range_row {
    const char* name;
    s_grafik_range s_particle_settings::*range;
    float min, max;
  } ranges[] = {
      {"delta_cnt", &s_particle_settings::delta_cnt, 6.0f, 8.0f},
      {"delta_direction", &s_particle_settings::delta_direction, 0.0f, 0.0f},
      {"delta_life", &s_particle_settings::delta_life, 4.0f, 5.0f},
      {"delta_scale", &s_particle_settings::delta_scale, 1.0f, 1.0f},
      {"delta_spin", &s_particle_settings::delta_spin, 0.0f, 0.0f},
      {"delta_vel_linear", &s_particle_settings::delta_vel_linear, 3.0f, 2.0f},
      {"delta_vel_radial", &s_particle_settings::delta_vel_radial, 0.5f, 1.0f},
  };
  for (const range_row& r : ranges) {
    const s_grafik_range& range = kind->*r.range;
    EXPECT_TRUE(range.is_enabled()) << r.name;
    EXPECT_EQ(range.get_min().keys(), key_at_zero(r.min)) << r.name;
    EXPECT_EQ(range.get_max().keys(), key_at_zero(r.max)) << r.name;
  }

  // weight is the only curve here that starts disabled, yet it still carries its key of 2.
  struct curve_row {
    const char* name;
    s_grafik s_particle_settings::*curve;
    float value;
    bool enabled;
  } curves[] = {
      {"kf_scale", &s_particle_settings::kf_scale, 1.0f, true},
      {"kf_spin", &s_particle_settings::kf_spin, 1.0f, true},
      {"kf_vel_linear", &s_particle_settings::kf_vel_linear, 1.0f, true},
      {"kf_vel_radial", &s_particle_settings::kf_vel_radial, 1.0f, true},
      {"alpha", &s_particle_settings::alpha, 255.0f, true},
      {"weight", &s_particle_settings::weight, 2.0f, false},
  };
  for (const curve_row& c : curves) {
    const s_grafik& curve = kind->*c.curve;
    EXPECT_EQ(curve.is_enabled(), c.enabled) << c.name;
    EXPECT_EQ(curve.keys(), key_at_zero(c.value)) << c.name;
  }

  // The default colour is a single key at time 0 with all three channels at 255.
  EXPECT_TRUE(kind->color.is_enabled());
  ASSERT_EQ(kind->color.keys().size(), 1u);
  const auto& colour = *kind->color.keys().begin();
  EXPECT_EQ(colour.first, 0.0f);
  EXPECT_EQ(colour.second.red, 255.0f);
  EXPECT_EQ(colour.second.green, 255.0f);
  EXPECT_EQ(colour.second.blue, 255.0f);
  EXPECT_EQ(kind->order_by_direction, 0);
  EXPECT_EQ(kind->add_enabled, 1);
  EXPECT_TRUE(kind->file_tex.empty());
  // Creating a kind loads no image, so p_image stays null and file_tex stays empty.
  EXPECT_EQ(kind->p_image, nullptr);
}

TEST(EffectCatalogue, RemoveAndClear) {
  s_particle_storage storage;
  storage.add_emmiter("a");
  storage.add_emmiter("b");
  storage.add_particle("a", "one");
  storage.add_particle("a", "two");

  // Absent names change nothing.
  storage.remove_particle("absent", "one");
  storage.remove_particle("a", "absent");
  storage.remove_emmiter("absent");
  EXPECT_EQ(effect_count(storage), 2u);
  EXPECT_EQ(storage.find_emmiter("a")->m_particles.size(), 2u);

  storage.remove_particle("a", "one");
  const s_emmiter_settings* a = storage.find_emmiter("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->find_particle("one"), nullptr);
  EXPECT_NE(a->find_particle("two"), nullptr);

  storage.remove_emmiter("a");
  EXPECT_EQ(storage.find_emmiter("a"), nullptr);
  EXPECT_NE(storage.find_emmiter("b"), nullptr);

  storage.add_emmiter("c");
  storage.add_particle("c", "one");
  storage.clear();
  EXPECT_EQ(effect_count(storage), 0u);
  EXPECT_EQ(storage.find_emmiter("b"), nullptr);
  EXPECT_EQ(storage.find_emmiter("c"), nullptr);
  // The emptied catalogue takes new effects.
  storage.add_emmiter("b");
  EXPECT_NE(storage.find_emmiter("b"), nullptr);
}

TEST(EffectCatalogue, EffectMadeInCodeRunsInTheManager) {
  rnd_reset();
  s_particle_storage storage;
  s_particle_manager mgr;
  // The first number sizes the particle pool and the second the emitter pool, as the manager
  // tests' limits show.
  ASSERT_TRUE(mgr.create_pools(100, 4));
  mgr.attach_storage(&storage);
  storage.add_emmiter("fx");
  const s_particle_settings* kind = s_emmiter_settings::particle_at(storage.add_particle("fx", "spark"));

  // The emitter starts at (10, 20) with owner 7 and an empty kind name, which spawns every kind.
  // The default delta_cnt of 6 to 8 sets how many particles appear in the first update, and each
  // one points back to the kind's settings and carries the owner.
  mgr.start_emmiter(10.0f, 20.0f, "fx", 7, "");
  mgr.update();
  int spawned = 0;
  for (const s_particle* p = mgr.get_first_particle(); p; p = p->p_next) {
    ++spawned;
    EXPECT_EQ(p->p_settings, kind);
    EXPECT_EQ(p->i_owner, 7u);
  }
  EXPECT_GE(spawned, 6);
  EXPECT_LE(spawned, 8);

  // Stopped first, the effect can be removed while the manager keeps running.
  mgr.stop_emmiter("fx");
  storage.remove_emmiter("fx");
  // stop_emmiter has already dropped the running emitter and its particles, so this update uses
  // none of the removed settings and leaves both lists empty.
  mgr.update();
  EXPECT_EQ(mgr.get_first_particle(), nullptr);
  EXPECT_EQ(mgr.get_first_emmiter(), nullptr);
}
