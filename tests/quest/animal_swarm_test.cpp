#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animal_env.h"

namespace {

using animal::s_fish;
using animal::s_fish_type;
using animal::s_fly_type;
using animal_test::Animals;
using animal_test::rect_at;
using widget_test::countdown_steps;

using Swarms = Animals;

bool in_order_of_size(const std::vector<s_fish>& fishes) {
  for (size_t i = 1; i < fishes.size(); ++i)
    if (std::fabs(fishes[i - 1].scale) > std::fabs(fishes[i].scale)) return false;
  return true;
}

// The drawn frames, each with the colour set before it.
struct drawn {
  const void* image;
  float quad[8];
  uint32_t color;
  float centre_x() const { return (quad[0] + quad[2] + quad[4] + quad[6]) / 4; }
  float centre_y() const { return (quad[1] + quad[3] + quad[5] + quad[7]) / 4; }
  float width() const { return std::fabs(quad[4] - quad[0]); }
};
std::vector<drawn> frames(const test_support::recording_graph& graph) {
  std::vector<drawn> out;
  uint32_t color = 0;
  for (const auto& c : graph.calls) {
    if (c.name == "set_color_argb") color = uint32_t(c.args[0]);
    if (c.name != "draw_image_frame" && c.name != "draw_image_frame_unsnapped") continue;
    drawn d{c.image, {}, color};
    for (int i = 0; i < 8; ++i) d.quad[i] = float(c.args[size_t(i)]);
    out.push_back(d);
  }
  return out;
}

const char* school_xml =
    "<fish_areal>pond<fish_type rect=\"-32,16,-32,-16,32,16,32,-16\" img=\"fish\" rows=\"4\" cnt_fishes=\"12\""
    " time_chg=\"1,2\">school<sprite rect=\"-32,8,-32,-8,32,8,32,-8\" img=\"fish_ten\">fish_ten</sprite>"
    "</fish_type></fish_areal>";

// A school of twelve over a long run: rows within the strip, fins beating at
// the speed, and after every course change the smaller fish first; the draw
// pass gives each fish its shadow, then the fish, in that order.
TEST_F(Swarms, SchoolKeepsItsRowsAndIsDrawnInOrderOfSize) {
  e_gui::s_obj* top = load(school_xml);
  s_fish_type* school = child<s_fish_type>(top, "school");
  ASSERT_NE(school, nullptr);
  ASSERT_EQ(school->fishes.size(), 12u);
  ASSERT_NE(school->p_shadow, nullptr);
  EXPECT_EQ(school->p_shadow->b_draw, 0);
  EXPECT_TRUE(in_order_of_size(school->fishes));
  // The first rows are drawn from 0 to 40 and held to the strip's 4.
  for (const s_fish& f : school->fishes) {
    EXPECT_GE(f.row, 1.0f);
    EXPECT_LE(f.row, 4.0f);
  }
  int changes = 0;
  for (int n = 0; n < 3000; ++n) {
    std::vector<s_fish> before = school->fishes;
    step();
    ASSERT_TRUE(mgr->is_dirty());
    ASSERT_TRUE(in_order_of_size(school->fishes)) << n;
    for (const s_fish& f : school->fishes) {
      ASSERT_GE(f.row, 1.0f);
      ASSERT_LE(f.row, 4.0f);
      changes += f.course_remaining == f.course_time ? 1 : 0;
    }
    // A fish that kept its course (and its place) beat its fins by its speed.
    for (size_t i = 0; i < before.size(); ++i) {
      const s_fish& a = before[i];
      const s_fish& b = school->fishes[i];
      if (a.speed != b.speed || a.scale != b.scale) continue;
      const float row = a.row + std::fabs(a.speed);
      ASSERT_EQ(b.row, row > 4.0f ? 1.0f : row) << n;
    }
  }
  EXPECT_GT(changes, 50);

  graph.clear();
  mgr->draw();
  const std::vector<drawn> all = frames(graph);
  size_t k = 0;
  for (size_t i = 0; i < all.size(); ++k) {
    ASSERT_LT(k, school->fishes.size());
    const s_fish& f = school->fishes[k];
    const float size = std::fabs(f.scale);
    SCOPED_TRACE(k);
    // The shadow: on the bottom, lower for nearer fish, darker for deeper.
    ASSERT_EQ(all[i].image, image("fish_ten"));
    EXPECT_NEAR(all[i].centre_y(), size * 300.0f + 350.0f, 0.01f);
    EXPECT_NEAR(all[i].centre_x(), f.x, 0.01f);
    EXPECT_EQ(all[i].color >> 24, uint32_t(0.4f * f.y));
    // Then the fish (two frames while its row blends into the next), facing
    // its way: mirrored while it swims toward larger x.
    for (++i; i < all.size() && all[i].image == image("fish"); ++i) {
      EXPECT_NEAR(all[i].width(), size * 64.0f, 0.01f);
      EXPECT_NEAR(all[i].centre_x(), f.x, 0.01f);
      EXPECT_NEAR(all[i].centre_y(), f.y + f.sway_offset, 0.01f);
      EXPECT_EQ(all[i].quad[0] > all[i].quad[4], f.speed > 0.0f);
    }
  }
  EXPECT_EQ(k, school->fishes.size());
}

// One fish at the moment its course time and sway cycle run out.
TEST_F(Swarms, FishThatLeftComeBackFacingBack) {
  struct row {
    const char* what;
    float x, speed, sway_remaining;
    int direction;  // after the step; 0: the course is kept
  };
  const row rows[] = {
      {"out on the right comes back facing left", 1100.0f, 0.5f, 0.01f, -1},
      {"out on the left comes back facing right", -100.0f, -0.5f, 0.01f, +1},
      {"a course waits for the end of the sway", 1100.0f, 0.5f, 1.0f, 0},
  };
  e_gui::s_obj* top = load(
      "<fish_areal>pond<fish_type rect=\"-32,16,-32,-16,32,16,32,-16\" img=\"fish\" rows=\"4\" time_chg=\"3,3\">"
      "school</fish_type></fish_areal>");
  s_fish_type* school = child<s_fish_type>(top, "school");
  ASSERT_NE(school, nullptr);
  ASSERT_EQ(school->fishes.size(), 1u);
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    s_fish& f = school->fishes[0];
    f.x = r.x;
    f.y = 0.0f;
    f.speed = r.speed;
    f.scale = r.speed > 0 ? -0.8f : 0.8f;
    f.course_remaining = 0.01f;
    f.sway_remaining = r.sway_remaining;
    step();
    if (r.direction == 0) {
      EXPECT_EQ(f.speed, r.speed);
      EXPECT_EQ(f.y, 0.0f);
      EXPECT_EQ(f.x, r.x + r.speed);
      continue;
    }
    // A new depth, size, sway and course, facing the way back in.
    EXPECT_GE(f.y, 200.0f);
    EXPECT_LE(f.y, 400.0f);
    EXPECT_EQ(f.scale > 0, r.direction < 0);
    EXPECT_GE(std::fabs(f.scale), 0.5f);
    EXPECT_LE(std::fabs(f.scale), 1.0f);
    EXPECT_EQ(f.speed > 0, r.direction > 0);
    EXPECT_GE(std::fabs(f.speed), 0.2f);
    EXPECT_LE(std::fabs(f.speed), 0.7f);
    EXPECT_EQ(f.sway_amplitude > 0, r.direction > 0);
    EXPECT_GE(f.sway_period, 2.0f);
    EXPECT_LE(f.sway_period, 7.0f);
    EXPECT_EQ(f.sway_remaining, f.sway_period);
    EXPECT_EQ(f.course_time, 3.0f);
  }
}

// Inside the playfield a course change turns the fish back about half the time.
TEST_F(Swarms, FishInsideTheFieldTurnAboutHalfTheTime) {
  e_gui::s_obj* top = load("<fish_areal>pond<fish_type img=\"fish\" rows=\"4\" time_chg=\"1,1\">school</fish_type>"
                           "</fish_areal>");
  s_fish_type* school = child<s_fish_type>(top, "school");
  ASSERT_NE(school, nullptr);
  int turns = 0, changes = 0;
  for (int n = 0; n < 200000 && changes < 400; ++n) {
    const s_fish before = school->fishes[0];
    step();
    const s_fish& f = school->fishes[0];
    if (f.course_remaining != f.course_time || before.x < -40.0f || before.x > 1064.0f) continue;
    ++changes;
    turns += (f.speed > 0) != (before.speed > 0) ? 1 : 0;
    // The fish keeps its depth and size.
    EXPECT_EQ(f.y, before.y);
    EXPECT_EQ(std::fabs(f.scale), std::fabs(before.scale));
  }
  ASSERT_EQ(changes, 400);
  EXPECT_GT(turns, 150);
  EXPECT_LT(turns, 250);
}

// Three flies: each swing takes 2.0 and ends at the far side, where the
// amplitude flips; the turning rate moves by 0.003 a step at most; each fly
// is drawn at its offset from the sprite's place.
TEST_F(Swarms, FliesSwingThroughTheCentreAndTurnSmoothly) {
  e_gui::s_obj* top = load("<fly_areal>air<fly_type rect=\"" + rect_at(300, 300, 8, 8) +
                           "\" img=\"fly\" cnt_flys=\"3\" max_radius=\"30\">swarm</fly_type></fly_areal>");
  s_fly_type* swarm = child<s_fly_type>(top, "swarm");
  ASSERT_NE(swarm, nullptr);
  ASSERT_EQ(swarm->flies.size(), 3u);
  for (const animal::s_fly& f : swarm->flies) {
    EXPECT_GE(f.radius, 9.0f);
    EXPECT_LE(f.radius, 30.0f);
  }
  const int swing_steps = countdown_steps(2.0f);
  std::vector<int> last_flip(3, -1);
  int flips = 0;
  for (int n = 0; n < 2000; ++n) {
    const std::vector<animal::s_fly> before = swarm->flies;
    step();
    for (size_t i = 0; i < 3; ++i) {
      const animal::s_fly& a = before[i];
      const animal::s_fly& b = swarm->flies[i];
      ASSERT_LE(std::fabs(b.turn_speed - a.turn_speed), 0.003f + 1e-6f);
      ASSERT_LE(std::fabs(b.radius), 30.0f + 1e-4f);
      if (b.swing_amplitude == a.swing_amplitude) continue;
      // The swing ends at its amplitude, and the next goes back.
      ASSERT_EQ(b.radius, a.swing_amplitude) << n;
      ASSERT_EQ(b.swing_amplitude, -a.swing_amplitude);
      if (last_flip[i] >= 0) {
        ASSERT_EQ(n - last_flip[i], swing_steps) << i;
      }
      last_flip[i] = n;
      ++flips;
    }
  }
  EXPECT_GT(flips, 25);

  graph.clear();
  mgr->draw();
  const std::vector<drawn> all = frames(graph);
  ASSERT_EQ(all.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const animal::s_fly& f = swarm->flies[i];
    EXPECT_NEAR(all[i].centre_x(), 300.0f + f.radius * std::cos(f.angle), 1e-3f);
    EXPECT_NEAR(all[i].centre_y(), 300.0f + f.radius * std::sin(f.angle), 1e-3f);
    EXPECT_NEAR(all[i].width(), 8.0f, 1e-4f);
  }
}

// Sizes from the file, held to 0 .. 1000; a restored school or swarm has the
// saved size and new members.
TEST_F(Swarms, SizesAreHeldAndRestoredSwarmsDrawNewMembers) {
  struct row {
    const char* count;
    size_t size;
  };
  const row rows[] = {{"0", 0}, {"-3", 0}, {"5", 5}, {"100000", 1000}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.count);
    std::string log;
    e_gui::s_obj* top = nullptr;
    log = test_support::logged([&] {
      top = load(std::string("<fish_areal>pond<fish_type img=\"fish\" cnt_fishes=\"") + r.count +
                 "\">school</fish_type><fly_type img=\"fly\" cnt_flys=\"" + r.count +
                 "\" max_radius=\"12\">swarm</fly_type></fish_areal>");
    });
    s_fish_type* school = child<s_fish_type>(top, "school");
    s_fly_type* swarm = child<s_fly_type>(top, "swarm");
    ASSERT_TRUE(school && swarm);
    EXPECT_EQ(school->fishes.size(), r.size);
    EXPECT_EQ(swarm->flies.size(), r.size);
    EXPECT_EQ(log.find("cut to 1000") != std::string::npos, r.size == 1000) << log;
    step(10);
    graph.clear();
    mgr->draw();
    if (r.size == 0) {
      EXPECT_TRUE(frames(graph).empty());
    }
    if (r.size == 5) {
      e_gui::s_obj* back_top = save_and_load(top, true);
      ASSERT_NE(back_top, nullptr);
      s_fish_type* back_school = child<s_fish_type>(back_top, "school");
      s_fly_type* back_swarm = child<s_fly_type>(back_top, "swarm");
      ASSERT_TRUE(back_school && back_swarm);
      EXPECT_EQ(back_school->fishes.size(), 5u);
      EXPECT_EQ(back_swarm->flies.size(), 5u);
      EXPECT_EQ(back_swarm->max_radius, 12.0f);
      EXPECT_NE(back_school->fishes[0].x, school->fishes[0].x);
      EXPECT_NE(back_swarm->flies[0].angle, swarm->flies[0].angle);
      mgr->delete_object(back_top);
    }
    mgr->delete_object(top);
    mgr->flush_deleted();
  }
  EXPECT_TRUE(test_support::messages().empty());
}

}  // namespace
