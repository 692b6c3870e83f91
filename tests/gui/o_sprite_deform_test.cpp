/*
 * Tests a sprite that deforms over timed cycles. Each update moves f_current from f_start toward
 * f_target along a half cosine and maps that value k into per-channel ranges of scale, offset and
 * colour. The ranges stretch the frame about its centre and change the drawn colour. The fixture
 * loads a 40 x 20 image and resets the random generator, so the targets drawn for each cycle
 * repeat from run to run. make() puts the rect and image first, before each test's own parameters.
 */
#include "gui/o_sprite_deform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/e_random.h"
#include "widget_env.h"

using e_gui::s_sprite_deform;
using widget_test::read_bytes;
using widget_test::write_bytes;

namespace {

struct Deform : ::testing::Test {
  Deform() : obj(&env) {
    env.use(&app);
    app.add_image("leaf.tga", 40, 20);
    // The reset makes the random cycle targets the same in every run.
    rnd_reset();
  }
  ~Deform() override { obj.release(); }
  // On x 0 .. 40, y 0 .. 20 (centre 20, 10).
  void make(e_gui::param_list params) {
    params.insert(params.begin(), {{"rect", "0,20,0,0,40,20,40,0"}, {"img", "leaf.tga"}});
    obj.apply_params(params);
  }

  widget_test::image_app app;
  widget_test::widget_env env;
  s_sprite_deform obj;
};

TEST_F(Deform, BeforeTheFirstCycleNothingIsDeformed) {
  EXPECT_EQ(obj.b_moved, 1);
  obj.set_param("rect", "0,20,0,0,40,20,40,0");
  obj.s_obj::update_layout();
  obj.i_color = 0;
  // A rebuild before any cycle leaves the corners exactly on the rect and rewrites the colour to
  // opaque white over the zeroed value.
  obj.dispatch_event(gui_event_rebuild, 0);
  const float corners[8] = {0, 20, 0, 0, 40, 20, 40, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(obj.m_frame.corners[i], corners[i]) << i;
  EXPECT_EQ(obj.i_color, 0xFFFFFFFFu);
  // Idle: updates only ask for a redraw.
  env.i_dirty_calls = 0;
  obj.update(10);
  EXPECT_EQ(obj.f_current, 0.0f);
  EXPECT_EQ(env.i_dirty_calls, 1);
}

TEST_F(Deform, CycleEasesAlongAHalfCosineAndEndsOnStep101) {
  // Return type 2 keeps the first target, 1.
  make({{"type_return", "2"}, {"time_duration", "1,1"}, {"s_x_offset", "1,3"}});
  EXPECT_EQ(obj.f_target, 1.0f);
  EXPECT_EQ(obj.f_duration, 1.0f);
  // The same steps in the same float arithmetic.
  float left = 1.0f;
  auto k_after = [&](int steps) {
    for (int i = 0; i < steps; ++i) left -= 0.01f;
    // Repeats the sprite's easing: k = (1 - cos(pi x elapsed fraction)) / 2. After 25 updates the
    // fraction is 0.25, so k = (1 - cos(pi/4)) / 2, about 0.1464.
    return (1.0f - std::cos((1.0f - left / 1.0f) * 3.14159265358979f)) * 0.5f;
  };
  struct {
    int steps;
    float about;
  } cases[] = {{25, 0.1464f}, {25, 0.5f}, {50, 1.0f}};
  for (const auto& c : cases) {
    for (int i = 0; i < c.steps; ++i) obj.update(10);
    const float k = k_after(c.steps);
    EXPECT_FLOAT_EQ(obj.f_current, k);
    EXPECT_NEAR(obj.f_current, c.about, 0.001f);
    EXPECT_GT(obj.f_time_left, 0.0f) << "100 steps of 0.01 leave a little time";
    // The scale range at k stretches the image about its centre.
    EXPECT_FLOAT_EQ(obj.m_frame.corners[4] - obj.m_frame.corners[0], 40.0f * (1.0f + 2.0f * k));
  }
  obj.update(10);
  // Once the time runs out, the next update restarts the cycle: time_left goes back to the
  // duration and the start becomes the current value.
  EXPECT_EQ(obj.f_time_left, 1.0f) << "the 101st step starts the next cycle";
  EXPECT_EQ(obj.f_start, obj.f_current);
}

TEST_F(Deform, ReturnTypeOneSwingsBetweenTheHalves) {
  make({{"type_return", "1"}, {"time_duration", "0.05,0.05"}, {"alpha_offset", "0,255"}});
  for (int cycle = 0; cycle < 6; ++cycle) {
    // Return type 1 picks each new target in the other half from the start, and the inner loop
    // runs to the update that begins the next cycle.
    EXPECT_EQ(obj.f_target < 0.5f, obj.f_start >= 0.5f) << cycle;
    do {
      obj.update(10);
    } while (obj.f_time_left != obj.f_duration);
  }
}

TEST_F(Deform, ChannelsStayWithinTheirByte) {
  struct {
    const char* range;
    float k;
    uint32_t alpha;
  } cases[] = {{"0,256", 1.0f, 255}, {"0,300", 0.5f, 150}, {"0,-40", 1.0f, 0}, {"100,200", 0.5f, 150}};
  make({});
  for (const auto& c : cases) {
    obj.set_param("alpha_offset", c.range);
    // Zeroed so the check shows apply() rewrites the object's colour from its own alpha of 255.
    obj.i_color = 0;
    obj.apply(c.k);
    EXPECT_EQ(obj.i_deform_color >> 24, c.alpha) << c.range;
    EXPECT_EQ(obj.i_deform_color & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(obj.i_color >> 24, c.alpha) << "the object's alpha 255 times " << c.range;
  }
}

TEST_F(Deform, RangesNeedExactlyOneComma) {
  struct {
    const char* value;
    float from, to;
  } cases[] = {{"2,3", 2, 3}, {"5", 1, 1}, {"4,5,6", 4, 1}, {"x-1.5, 0.25", -1.5f, 0.25f}};
  for (const auto& c : cases) {
    s_sprite_deform fresh(&env);
    EXPECT_TRUE(fresh.set_param("s_x_offset", c.value));
    EXPECT_EQ(fresh.m_ranges[s_sprite_deform::scale_x][0], c.from) << c.value;
    EXPECT_EQ(fresh.m_ranges[s_sprite_deform::scale_x][1], c.to) << c.value;
  }
}

TEST_F(Deform, RoundTripAfterTheSpriteData) {
  make({{"time_duration", "0.5,2"}, {"a_offset", "-0.2,0.2"}, {"red_offset", "0,128"}});
  for (int i = 0; i < 30; ++i) obj.update(10);
  const auto bytes = write_bytes(obj);
  e_gui::s_sprite sprite_only(&env);
  sprite_only.apply_params({{"img", "leaf.tga"}});
  // The deform state adds 160 bytes after the plain sprite's record.
  EXPECT_EQ(bytes.size(), write_bytes(sprite_only).size() + 160);
  s_sprite_deform copy(&env);
  ASSERT_TRUE(read_bytes(copy, bytes));
  EXPECT_EQ(copy.f_current, obj.f_current);
  EXPECT_EQ(copy.f_time_left, obj.f_time_left);
  EXPECT_EQ(copy.m_ranges[s_sprite_deform::red][1], 128.0f);
  // Writing the copy again gives back the same bytes, so nothing is lost on the way through.
  EXPECT_EQ(write_bytes(copy), bytes);
  copy.release();
  sprite_only.release();
  widget_test::expect_cuts_fail<s_sprite_deform>(&env, bytes);
}

}  // namespace
