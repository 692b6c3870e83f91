/*
 * Tests the cloud, water, leaf and quad scenery objects on a widget test environment that records
 * draw calls. Each object is placed on the same rect and rebuilt, then drawn or updated. The tests
 * compare the recorded call names and arguments, the scroll offsets and the corner positions. They
 * cover the creators' name checks, how each mode maps to a blend call, cloud offsets wrapping into
 * 0 to 1, water drawing masked by a second texture, the quad's filled box, the leaf's decaying
 * swing, and serialised round trips.
 */
#include "gui/o_scenery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/e_random.h"
#include "gui/o_quad.h"
#include "widget_env.h"

using e_gui::s_cloud;
using e_gui::s_leaf;
using e_gui::s_obj;
using e_gui::s_quad;
using e_gui::s_water;
using param_list = e_gui::param_list;
using widget_test::read_bytes;
using widget_test::write_bytes;

namespace {

struct Scenery : ::testing::Test {
  Scenery() {
    env.use(&app);
    app.add_image("sky.tga", 64, 64);
    app.add_image("ripple.tga", 32, 32);
  }
  // Places an object on x 10 .. 110, y 20 .. 70.
  void place(s_obj& obj, param_list params = {}) {
    // The rect is put first, so the given parameters are applied after it.
    params.insert(params.begin(), {"rect", "10,70,10,20,110,70,110,20"});
    obj.apply_params(params);
    obj.dispatch_event(gui_event_rebuild, 0);
  }
  // Returns the names of the calls made during one draw, from a cleared graph.
  std::vector<std::string> draw(s_obj& obj) {
    env.graph.clear();
    obj.draw();
    return env.graph.names();
  }

  widget_test::image_app app;
  widget_test::widget_env env;
};

TEST_F(Scenery, CreatorsAnswerTheirOwnNames) {
  struct {
    s_obj* (*create)(const char*, e_gui::i_gui_env*);
    const char* name;
  } cases[] = {{e_gui::create_cloud_object, "cloud"},
               {e_gui::create_water_object, "water"},
               {e_gui::create_leaf_object, "leaf"},
               {e_gui::create_quad_object, "quad"}};
  for (const auto& c : cases) {
    std::unique_ptr<s_obj> made(c.create(c.name, &env));
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->m_type_name, c.name);
    // Each creator returns null for a name other than its own.
    EXPECT_EQ(c.create("sprite", &env), nullptr) << c.name;
  }
}

TEST_F(Scenery, BlendModesOfCloudWaterAndQuad) {
  s_cloud cloud(&env);
  s_water water(&env);
  s_quad quad(&env);
  place(cloud, {{"img", "sky.tga"}});
  place(water, {{"img", "sky.tga"}, {"tex", "ripple.tga"}});
  place(quad);
  struct {
    int mode;
    const char* image_blend;  // cloud and water
    const char* quad_blend;
  } cases[] = {{0, "set_blend_alpha", "set_blend_alpha"},
               {1, "set_blend_add", "set_blend_add"},
               {2, "set_blend_multiply", "set_blend_multiply"},
               {3, "set_blend_multiply", nullptr},
               {9, nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    cloud.i_mode = water.i_mode = quad.i_mode = c.mode;
    auto with_blend = [](const char* blend, std::vector<std::string> calls) {
      if (blend) calls.insert(calls.begin(), blend);
      return calls;
    };
    EXPECT_EQ(draw(cloud), with_blend(c.image_blend, {"set_color_argb", "draw_image_scrolled"}));
    EXPECT_EQ(draw(water), with_blend(c.image_blend, {"set_color", "draw_image_masked"}));
    EXPECT_EQ(draw(quad), with_blend(c.quad_blend, {"set_color_argb", "fill_rect"}));
  }
  // Cloud and water hold images and are released here; the quad holds none.
  cloud.release();
  water.release();
}

TEST_F(Scenery, CloudRepeatsEveryWholeOffsetAndKeepsItsOffsetSmall) {
  s_cloud cloud(&env);
  place(cloud, {{"img", "sky.tga"}, {"vel", "0.25,0"}});
  // At 0.25 per update the offset reaches 1.0 on the fourth step, wraps to 0 and starts again.
  const float expected[] = {0.25f, 0.5f, 0.75f, 0.0f, 0.25f};
  for (float x : expected) {
    env.i_dirty_calls = 0;
    cloud.update(10);
    EXPECT_EQ(cloud.m_offset[0], x);
    EXPECT_EQ(cloud.m_offset[1], 0.0f);
    EXPECT_EQ(env.i_dirty_calls, 0) << "the cloud does not ask for a redraw";
  }
  draw(cloud);
  const auto* call = env.graph.last("draw_image_scrolled");
  ASSERT_NE(call, nullptr);
  // Argument 8 of the scrolled draw is the current offset, 0.25 after five updates.
  EXPECT_EQ(call->args[8], 0.25);
  EXPECT_EQ(call->args[0], 10.0);  // the screen quad's left-bottom x

  // However long it drifts, the offset stays a fraction.
  cloud.set_param("vel", "0.37,-0.73");
  // The negative y velocity must wrap up into 0 to 1 as well, not just the positive x one.
  for (int i = 0; i < 100000; ++i) cloud.update(10);
  for (float o : cloud.m_offset) {
    EXPECT_GE(o, 0.0f);
    EXPECT_LT(o, 1.0f);
  }
  cloud.set_param("vel", "5");
  EXPECT_EQ(cloud.m_vel[0], 0.37f) << "one number without comma stores nothing";

  const auto bytes = write_bytes(cloud);
  s_cloud copy(&env);
  ASSERT_TRUE(read_bytes(copy, bytes));
  EXPECT_EQ(copy.m_vel[1], -0.73f);
  EXPECT_EQ(copy.m_offset[0], cloud.m_offset[0]);
  EXPECT_EQ(write_bytes(copy), bytes);
  copy.release();
  cloud.release();
  widget_test::expect_cuts_fail<s_cloud>(&env, bytes);
  // An object placed with no image draws nothing.
  s_cloud bare(&env);
  place(bare);
  EXPECT_TRUE(draw(bare).empty()) << "nothing without an image";
}

TEST_F(Scenery, WaterScrollsItsSecondTextureOrDrawsAsAnImage) {
  s_water water(&env);
  e_gui::s_sprite plain(&env);
  place(water, {{"img", "sky.tga"}, {"color", "200,10,20,30"}});
  place(plain, {{"img", "sky.tga"}, {"color", "200,10,20,30"}});
  env.graph.clear();
  plain.draw();
  const auto plain_calls = widget_test::draw_summary(env.graph);
  env.graph.clear();
  water.draw();
  // Without "tex", the water's draw calls match a plain sprite with the same image and colour.
  EXPECT_EQ(widget_test::draw_summary(env.graph), plain_calls) << "without \"tex\" the water is an image";

  water.apply_params({{"tex", "ripple.tga"}, {"scale", "2,3"}, {"vel", "0.5,0.25"}, {"mode_2", "1"}});
  env.i_dirty_calls = 0;
  // Each update asks for a redraw, unlike the cloud.
  water.update(10);
  water.update(10);
  water.update(10);
  EXPECT_EQ(env.i_dirty_calls, 3);
  // Three updates at 0.5 give x 1.5, which wraps to 0.5; y is 3 * 0.25 = 0.75.
  EXPECT_EQ(water.m_offset[0], 0.5f) << "1.5 keeps its fraction";
  EXPECT_EQ(water.m_offset[1], 0.75f);
  EXPECT_EQ(draw(water), (std::vector<std::string>{"set_blend_alpha", "set_color", "draw_image_masked"}));
  const auto* color = env.graph.last("set_color");
  EXPECT_EQ(color->args, (std::vector<double>{200, 10, 20, 30}));
  const auto* call = env.graph.last("draw_image_masked");
  EXPECT_EQ(call->image, app.images["sky.tga"].get());
  EXPECT_EQ(call->mask, app.images["ripple.tga"].get());
  const std::vector<double> coords(call->args.end() - 5, call->args.end());
  // The coordinates are the offset (0.5, 0.75) and the offset plus the scale (2.5, 3.75), followed
  // by 1.
  EXPECT_EQ(coords, (std::vector<double>{0.5, 0.75, 2.5, 3.75, 1}));

  const auto bytes = write_bytes(water);
  s_water copy(&env);
  ASSERT_TRUE(read_bytes(copy, bytes));
  EXPECT_EQ(copy.p_tex, app.images["ripple.tga"].get());
  EXPECT_EQ(copy.m_scale[1], 3.0f);
  EXPECT_EQ(copy.i_mode2, 1);
  EXPECT_EQ(write_bytes(copy), bytes);
  copy.release();
  widget_test::expect_cuts_fail<s_water>(&env, bytes);

  water.release();
  plain.release();
  // Releasing both objects returns every image reference they took.
  EXPECT_EQ(app.images["ripple.tga"]->refs, 0);
  EXPECT_EQ(app.images["sky.tga"]->refs, 0);
}

TEST_F(Scenery, QuadFillsTheBoxOfTwoCornersAndRoundTrips) {
  s_quad quad(&env);
  place(quad, {{"mode", "1"}, {"color", "128,255,0,0"}});
  // The corner deltas move the first corner by (-5, -6) and the second by (7, 8).
  quad.m_frame.set_param("rc_dt", "0,0,-5,-6,7,8,0,0");
  quad.dispatch_event(gui_event_rebuild, 0);
  draw(quad);
  // The box runs from 10 - 5 = 5 and 20 - 6 = 14 to 110 + 7 = 117 and 70 + 8 = 78.
  EXPECT_EQ(env.graph.last("fill_rect")->args, (std::vector<double>{5, 14, 117, 78}));
  // The colour "128,255,0,0" is packed as ARGB, giving 0x80FF0000.
  EXPECT_EQ(env.graph.last("set_color_argb")->args[0], double(0x80FF0000u));
  const auto bytes = write_bytes(quad);
  s_quad copy(&env);
  ASSERT_TRUE(read_bytes(copy, bytes));
  EXPECT_EQ(copy.i_mode, 1);
  widget_test::expect_cuts_fail<s_quad>(&env, bytes);
}

TEST_F(Scenery, LeafSwingsItsEnabledCornersInDecayingOscillations) {
  // Reset the random source so the swing values drawn below are the same on each run.
  rnd_reset();
  s_leaf leaf(&env);
  EXPECT_EQ(leaf.b_moved, 1);
  // The construction step draws a swing length within 0.01 to 0.1.
  EXPECT_GE(leaf.f_swing_length, 0.01f);
  EXPECT_LT(leaf.f_swing_length, 0.1f);
  place(leaf, {{"img", "sky.tga"}, {"enabled", "0,1,1,0"}, {"alt_max", "0.5"}, {"vel_max", "0.2"}, {"time", "1"}});
  const std::vector<float> rest(leaf.m_rect, leaf.m_rect + 8);

  // The first step starts a swing and moves nothing.
  leaf.update(10);
  EXPECT_EQ(std::vector<float>(leaf.m_rect, leaf.m_rect + 8), rest);
  EXPECT_EQ(leaf.f_swing_time, 1.0f);
  EXPECT_GT(leaf.f_amplitude, 0.0f);
  // The phase speed is the amplitude times vel_max over alt_max, here amplitude * 0.2 / 0.5.
  EXPECT_FLOAT_EQ(leaf.f_phase_speed, leaf.f_amplitude * 0.2f / 0.5f);
  bool moved = false;
  for (int i = 0; i < 30; ++i) {
    const float phase = leaf.f_phase;
    leaf.update(10);
    // Each step lowers the phase by the phase speed.
    EXPECT_FLOAT_EQ(leaf.f_phase, phase - leaf.f_phase_speed);
    // Hanging from its top: the upper corners stay, the lower ones swing.
    EXPECT_EQ(leaf.m_rect[2], rest[2]);
    EXPECT_EQ(leaf.m_rect[3], rest[3]);
    EXPECT_EQ(leaf.m_rect[6], rest[6]);
    EXPECT_EQ(leaf.m_rect[7], rest[7]);
    moved = moved || leaf.m_rect[0] != rest[0] || leaf.m_rect[5] != rest[5];
    EXPECT_EQ(leaf.m_frame.corners[0], leaf.m_rect[0]) << "the screen quad follows";
  }
  EXPECT_TRUE(moved);

  const auto bytes = write_bytes(leaf);
  s_leaf copy(&env);
  ASSERT_TRUE(read_bytes(copy, bytes));
  // The rest shape must come from the stored rest corners, not from the swung rect read back.
  copy.update_layout();  // as the object file reader does
  EXPECT_EQ(std::vector<float>(copy.m_rest, copy.m_rest + 8), rest) << "the swing is not taken for the rest shape";
  EXPECT_EQ(std::vector<float>(copy.m_rect, copy.m_rect + 8), rest);
  EXPECT_EQ(copy.f_phase, leaf.f_phase);
  EXPECT_EQ(copy.m_enabled[0], 0);
  EXPECT_EQ(copy.m_enabled[1], 1);
  copy.release();
  leaf.release();
  widget_test::expect_cuts_fail<s_leaf>(&env, bytes);
}

TEST_F(Scenery, LeafWithoutSpeedOrAmplitudeSettingsStaysFinite) {
  struct {
    param_list params;
    bool moves;
  } cases[] = {
      // No "vel_max": the default speed still swings it.
      {{{"time", "0.5"}}, true},
      // No largest amplitude: a still leaf, not a corner at NaN.
      {{{"time", "0.5"}, {"alt_max", "0"}, {"vel_max", "0.2"}}, false},
  };
  for (const auto& c : cases) {
    s_leaf leaf(&env);
    place(leaf, c.params);
    const std::vector<float> rest(leaf.m_rect, leaf.m_rect + 8);
    bool moved = false;
    for (int i = 0; i < 60; ++i) {
      leaf.update(10);
      for (int k = 0; k < 8; ++k) {
        // Every corner must stay finite at every step; a move counts only when a corner shifts by
        // more than 0.001.
        ASSERT_TRUE(std::isfinite(leaf.m_rect[k])) << i;
        moved = moved || std::fabs(leaf.m_rect[k] - rest[k]) > 1e-3f;
      }
    }
    EXPECT_EQ(moved, c.moves);
    leaf.release();
  }
}

}  // namespace
