/*
 * Tests s_effect, a GUI object that starts particle emitters by effect name and draws the
 * particles tagged with its owner tag. It runs against a real particle storage and manager with a
 * fake image, a recording graph and a fake GUI env. The fixture registers "sparks", whose "dot"
 * particle has an image, and "smoke", whose "puff" has none, then creates pools and wires the
 * manager and graph into the env. Helpers list live emitters, count those of one effect, spawn a
 * hand-made tagged particle and place an object by rect, translation and scale. The tests cover
 * placement and tags, drawing, periodic restarts, start conditions, release, serialisation and the
 * creator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/fake_gui_env.h"
#include "common/fake_image.h"
#include "common/recording_graph.h"
#include "gui/gui_stream.h"
#include "gui/o_effect.h"
#include "particles/e_particle.h"

using e_engine::e_particles::s_emmiter;
using e_engine::e_particles::s_emmiter_settings;
using e_engine::e_particles::s_particle;
using e_gui::s_effect;
using e_gui::s_obj;

namespace {

struct EffectObject : ::testing::Test {
  e_engine::e_particles::s_particle_storage storage;
  e_engine::e_particles::s_particle_manager particles;
  test_support::fake_image image;
  test_support::recording_graph graph;
  test_support::fake_gui_env env;
  e_engine::e_particles::s_particle_settings* dot = nullptr;

  void SetUp() override {
    storage.add_emmiter("sparks");
    // dot keeps the settings of the "sparks" particle so tests can give it an image or change its
    // blend.
    dot = s_emmiter_settings::particle_at(storage.add_particle("sparks", "dot"));
    dot->p_image = &image;
    storage.add_emmiter("smoke");
    storage.add_particle("smoke", "puff");
    ASSERT_TRUE(particles.create_pools(50, 20));
    particles.attach_storage(&storage);
    env.p_particles = &particles;
    env.p_graph = &graph;
  }

  std::vector<const s_emmiter*> emitters() const {
    std::vector<const s_emmiter*> out;
    for (const s_emmiter* e = particles.get_first_emmiter(); e; e = e->p_next) out.push_back(e);
    return out;
  }
  size_t count_of(const char* effect) const {
    size_t n = 0;
    // An emitter belongs to an effect when its settings pointer is that effect's storage entry.
    for (const s_emmiter* e : emitters()) n += e->p_settings == storage.find_emmiter(effect) ? 1 : 0;
    return n;
  }
  // A live particle of the kind at (x, y), 2 x 2 pixels, with the owner tag.
  s_particle* spawn(const e_engine::e_particles::s_particle_settings* kind, float x, float y, uintptr_t owner) {
    s_particle* p = particles.find_free_particle();
    // Corners at plus and minus 1 around (x, y) make a 2 x 2 square, so the average of the drawn
    // corners is the particle's centre.
    const float corners[8] = {-1, 1, -1, -1, 1, -1, 1, 1};
    for (int i = 0; i < 8; ++i) p->corners[i] = corners[i];
    p->f_x = x;
    p->f_y = y;
    p->f_life = 0.0f;
    p->f_alpha = p->f_red = p->f_green = p->f_blue = 255.0f;
    p->p_settings = kind;
    // The owner tag decides which effect object draws the particle; a tag of 0 belongs to the
    // global pass.
    p->i_owner = owner;
    // The particle must be linked to be live and visible to draw.
    particles.link_particle(p);
    return p;
  }
  void place(s_obj& o, const char* rect, const char* tr, const char* scale) {
    o.set_param("rect", rect);
    o.set_param("tr", tr);
    o.set_param("s", scale);
    o.update_layout();
  }
};

}  // namespace

// The start point in each placement, and where a particle at that point is
// drawn: always centred on the object's centre on screen, so a transformed
// parent does not move the particles twice.
TEST_F(EffectObject, PlacementGivesStartPointTagAndDrawPosition) {
  struct row {
    uint8_t placement;
    bool with_parent;
    uint8_t global;
    float start_x, start_y;
    float screen_x, screen_y;
  };
  // Parent: x -> 2x - 95, y -> 2y - 43; effect: (x + 100, y + 50) inside it.
  // Effect rectangle centre (20, 10).
  const row rows[] = {
      {0, false, 0, 20, 10, 120, 60},  {0, true, 0, 120, 60, 145, 77}, {1, false, 0, 20, 10, 120, 60},
      {1, true, 0, 20, 10, 145, 77},   {2, false, 0, 120, 60, 120, 60}, {2, true, 0, 145, 77, 145, 77},
      {0, true, 1, 120, 60, 145, 77},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "placement " << int(r.placement) << " parent " << r.with_parent << " global "
                                    << int(r.global));
    particles.clear();
    graph.clear();
    s_obj parent(&env);
    place(parent, "0,100,0,0,200,100,200,0", "5,7", "2,2");
    s_effect fx(&env);
    place(fx, "0,20,0,0,40,20,40,0", "100,50", "1,1");
    fx.set_param("name", "sparks");
    fx.set_param("i_inher_by_eff", std::to_string(r.placement));
    fx.set_param("is_global_mgr", std::to_string(r.global));
    // Without a parent the effect's transform is its own, so every placement draws at (120, 60).
    if (r.with_parent) env.attach_object(&parent, &fx);
    parent.rebuild_transform();
    fx.rebuild_transform();

    fx.start(nullptr);
    const auto live = emitters();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_FLOAT_EQ(live[0]->f_x, r.start_x);
    EXPECT_FLOAT_EQ(live[0]->f_y, r.start_y);
    // A global emitter carries tag 0; otherwise the tag is the effect object's address.
    EXPECT_EQ(live[0]->i_owner, r.global ? 0u : reinterpret_cast<uintptr_t>(&fx));
    EXPECT_EQ(live[0]->p_kind, nullptr);  // every kind

    // One particle at the start point with the emitter's tag gives the draw something to place.
    spawn(dot, live[0]->f_x, live[0]->f_y, live[0]->i_owner);
    fx.draw();
    // Global particles are not drawn by the effect object at all.
    if (r.global) {
      EXPECT_EQ(graph.count("draw_image_frame_unsnapped"), 0u);
      continue;
    }
    const auto* d = graph.last("draw_image_frame_unsnapped");
    ASSERT_NE(d, nullptr);
    const auto& q = d->args;
    EXPECT_FLOAT_EQ((q[0] + q[2] + q[4] + q[6]) / 4, r.screen_x);
    EXPECT_FLOAT_EQ((q[1] + q[3] + q[5] + q[7]) / 4, r.screen_y);
    EXPECT_EQ(q[8], 1.0);
    EXPECT_EQ(q[9], 1.0);
  }
}

TEST_F(EffectObject, DrawsOwnParticlesWithKindBlendAndModulatedColour) {
  s_effect fx(&env);
  fx.set_param("name", "sparks");
  // Colour modulation works per channel as particle times object / 255 in alpha,red,green,blue
  // order. Alpha 255 x 0x80 gives 128, red 128 x 0xFF gives 128, green 255 x 0x40 gives 64 and
  // blue 10 x 0 gives 0.
  fx.i_color = 0x80FF4000u;
  s_effect other(&env);
  auto* puff = s_emmiter_settings::particle_at(storage.find_emmiter("smoke")->find_particle_pos("puff"));
  const uintptr_t tag = fx.get_owner_tag();
  s_particle* p = spawn(dot, 0, 0, tag);
  p->f_red = 127.6f;  // rounds to 128
  p->f_green = 255.0f;
  p->f_blue = 10.0f;
  spawn(dot, 0, 0, other.get_owner_tag());  // another object's
  spawn(dot, 0, 0, 0);                      // the global pass's
  // Only the first particle is drawn: the others have a foreign tag, the global tag 0, or a kind
  // without an image.
  spawn(puff, 0, 0, tag);                   // a kind without an image
  // With add_enabled the draw switches to additive blending and restores alpha blending after.
  dot->add_enabled = 1;

  fx.draw();
  EXPECT_EQ(graph.names(), (std::vector<std::string>{"set_blend_add", "set_color", "draw_image_frame_unsnapped",
                                                     "set_blend_alpha"}));
  EXPECT_EQ(graph.last("set_color")->args, (std::vector<double>{128, 128, 64, 0}));
  EXPECT_EQ(graph.last("draw_image_frame_unsnapped")->image, &image);

  // Without a renderer or a particle manager nothing is drawn, nothing fails.
  graph.clear();
  env.p_graph = nullptr;
  // draw reports false when the env has no renderer.
  EXPECT_FALSE(fx.draw());
  env.p_graph = &graph;
  env.p_particles = nullptr;
  fx.start(nullptr);
  // Neither start nor release with no particle manager reaches the graph.
  fx.release();
  EXPECT_TRUE(graph.calls.empty());
}

// Restart steps as the float countdown gives them: period - 0.01 each step
// until it is no longer above 0.
static std::vector<int> restart_steps(float period, int steps) {
  std::vector<int> out;
  float c = period;
  for (int i = 1; i <= steps; ++i) {
    // The countdown never goes below 0, and only an exact 0 counts as a restart, so float rounding
    // decides the step, about 200 for a period of 2.0.
    c = c - 0.01f > 0.0f ? c - 0.01f : 0.0f;
    if (c == 0.0f) {
      out.push_back(i);
      c = period;
    }
  }
  return out;
}

TEST_F(EffectObject, StartsAtLoadAndRestartsEveryPeriod) {
  s_effect fx(&env);
  fx.set_param("name", "sparks");
  fx.set_param("i_started", "1");
  fx.set_param("time_circle", "2.0");
  EXPECT_TRUE(fx.init_object(false));
  EXPECT_EQ(count_of("sparks"), 1u);

  std::vector<int> starts;
  for (int i = 1; i <= 450; ++i) {
    const size_t before = count_of("sparks");
    const int dirty = env.i_dirty_calls;
    // Each update(10) counts as one 0.01 step of the countdown and marks the env dirty.
    fx.update(10);
    EXPECT_GT(env.i_dirty_calls, dirty);
    if (count_of("sparks") > before) starts.push_back(i);
  }
  // 450 steps hold two restarts after the start made at load.
  EXPECT_EQ(starts, restart_steps(2.0f, 450));
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_NEAR(starts[0], 200, 1);

  // Stopped: the running emitters stay, no restart follows.
  fx.stop();
  for (int i = 0; i < 450; ++i) fx.update(10);
  // The load start plus the two restarts: stop ends restarts but not emitters.
  EXPECT_EQ(count_of("sparks"), 3u);
}

TEST_F(EffectObject, StartsOnlyWhenToldUnlessLoadedWithStartFlag) {
  // No start flag: waits for start, then repeats.
  s_effect fx(&env);
  fx.set_param("time_circle", "0.5");
  fx.set_param("name", "smoke");
  fx.init_object(false);
  // A period alone does not start the effect.
  for (int i = 0; i < 100; ++i) fx.update(10);
  EXPECT_EQ(count_of("smoke"), 0u);
  fx.start("sparks");  // a name replaces the effect
  EXPECT_EQ(fx.m_effect_name, "sparks");
  for (int i = 0; i < 100; ++i) fx.update(10);
  // The explicit start plus every restart of the 0.5 period in 100 steps.
  EXPECT_EQ(count_of("sparks"), 1u + restart_steps(0.5f, 100).size());

  // Restored from a file (resolve true): no start, even with the start flag.
  particles.clear();
  s_effect restored(&env);
  restored.set_param("name", "sparks");
  restored.set_param("i_started", "1");
  // Passing true keeps even the start flag from starting anything.
  restored.init_object(true);
  EXPECT_TRUE(emitters().empty());

  // An unknown effect starts nothing and keeps the countdown.
  s_effect unknown(&env);
  unknown.set_param("name", "nothing");
  unknown.set_param("time_circle", "1");
  unknown.start(nullptr);
  EXPECT_TRUE(emitters().empty());
  // The countdown stays armed at the full period.
  EXPECT_EQ(unknown.f_countdown, 1.0f);
}

TEST_F(EffectObject, ReleaseStopsEveryParticleOfTheEffectName) {
  s_effect a(&env), b(&env), c(&env);
  a.set_param("name", "sparks");
  b.set_param("name", "sparks");
  c.set_param("name", "smoke");
  a.set_param("time_circle", "1");
  a.start(nullptr);
  b.start(nullptr);
  c.start(nullptr);
  spawn(dot, 0, 0, b.get_owner_tag());
  // Release removes emitters by effect name, so b's "sparks" emitter and its particle go too,
  // while "smoke" stays.
  a.release();
  EXPECT_EQ(count_of("sparks"), 0u);
  EXPECT_EQ(count_of("smoke"), 1u);
  EXPECT_EQ(particles.get_first_particle(), nullptr);
  // Release also zeroes the countdown.
  EXPECT_EQ(a.f_countdown, 0.0f);
}

TEST_F(EffectObject, SerialisesItsFieldsAfterTheObject) {
  s_effect fx(&env);
  fx.set_param("name", "sparks");
  fx.set_param("i_started", "1");
  fx.set_param("time_circle", "1.5");
  fx.set_param("i_inher_by_eff", "2");
  fx.set_param("is_global_mgr", "1");

  s_obj base(&env);
  // A counting stream measures the size without writing, so the effect's own fields can be found
  // after the base object's.
  gui_stream base_count = gui_stream::counter();
  base.serialise(base_count);
  gui_stream count = gui_stream::counter();
  fx.serialise(count);
  // The effect appends 23 bytes after the base object's fields.
  ASSERT_EQ(count.get_size(), base_count.get_size() + 6 + 5 + 8 + 4);

  std::vector<uint8_t> buf(count.get_size());
  gui_stream out = gui_stream::writer(buf.data(), uint32_t(buf.size()));
  fx.serialise(out);
  ASSERT_TRUE(out.is_complete());
  const uint8_t* tail = buf.data() + base_count.get_size();
  // The last four bytes read back as b_has_period, b_start_at_load, b_placement and b_global.
  const std::vector<uint8_t> expected = {6,    0,    0,    0,    's',  'p', 'a', 'r', 'k', 's', 0,
                                         0,    0,    0xC0, 0x3F,  // 1.5
                                         0,    0,    0xC0, 0x3F,  // countdown armed by the start flag
                                         1,    1,    2,    1};
  EXPECT_EQ(std::vector<uint8_t>(tail, tail + expected.size()), expected);

  s_effect back(&env);
  gui_stream in = gui_stream::reader(buf.data(), uint32_t(buf.size()));
  back.serialise(in);
  ASSERT_TRUE(in.is_complete());
  EXPECT_EQ(back.m_effect_name, "sparks");
  EXPECT_EQ(back.f_period, 1.5f);
  EXPECT_EQ(back.f_countdown, 1.5f);
  EXPECT_EQ(back.b_has_period, 1);
  EXPECT_EQ(back.b_start_at_load, 1);
  EXPECT_EQ(back.b_placement, 2);
  EXPECT_EQ(back.b_global, 1);

  // Too small a buffer for the name: the write fails instead of cutting it.
  std::vector<uint8_t> small(buf.size() - 1);
  gui_stream cut = gui_stream::writer(small.data(), uint32_t(small.size()));
  fx.serialise(cut);
  EXPECT_FALSE(cut.is_ok());
}

TEST(EffectCreator, AnswersOnlyItsTypeName) {
  test_support::fake_gui_env env;
  std::unique_ptr<s_obj> fx(e_gui::create_effect("effect", &env));
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->m_type_name, "effect");
  EXPECT_NE(dynamic_cast<s_effect*>(fx.get()), nullptr);
  EXPECT_EQ(e_gui::create_effect("effects", &env), nullptr);
  // A null type name is refused like an unknown one.
  EXPECT_EQ(e_gui::create_effect(nullptr, &env), nullptr);
}
