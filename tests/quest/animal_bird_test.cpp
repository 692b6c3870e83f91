#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "animal_env.h"

namespace {

using animal::s_bird;
using animal::s_fly_bird;
using animal_test::Animals;
using animal_test::rect_at;
using widget_test::countdown_steps;

struct Birds : Animals {
  // A bird of the type on the idle strip (4 rows of 40 x 20) centred on
  // (x, y), with more settings, alone in its area.
  template <class T = s_bird>
  T* load_bird(const std::string& type, float x, float y, const std::string& settings) {
    e_gui::s_obj* top = load("<bird_areal>birds<" + type + " rect=\"" + rect_at(x, y, 40, 20) +
                             "\" img=\"bird_idle\" rows=\"4\" " + settings + ">b</" + type + "></bird_areal>");
    return top ? child<T>(top, "b") : nullptr;
  }
};

TEST_F(Birds, CreatorsAnswerTheirOwnTypeNamesOnly) {
  struct row {
    const char* type;
    e_gui::object_creator creator;
    bool (*is)(e_gui::s_obj*);
  };
  const row rows[] = {
      {"bird_areal", animal::create_bird_object, [](e_gui::s_obj* o) { return !!dynamic_cast<animal::s_bird_areal*>(o); }},
      {"bird", animal::create_bird_object, [](e_gui::s_obj* o) { return !!dynamic_cast<s_bird*>(o) && !dynamic_cast<s_fly_bird*>(o); }},
      {"bird_fly", animal::create_bird_object, [](e_gui::s_obj* o) { return !!dynamic_cast<s_fly_bird*>(o); }},
      {"fish_areal", animal::create_fish_object, [](e_gui::s_obj* o) { return !!dynamic_cast<animal::s_fish_areal*>(o); }},
      {"fish_type", animal::create_fish_object, [](e_gui::s_obj* o) { return !!dynamic_cast<animal::s_fish_type*>(o); }},
      {"fly_areal", animal::create_fly_object, [](e_gui::s_obj* o) { return !!dynamic_cast<animal::s_fly_areal*>(o); }},
      {"fly_type", animal::create_fly_object, [](e_gui::s_obj* o) { return !!dynamic_cast<animal::s_fly_type*>(o); }},
      {"spider_areal", animal::create_spider_object, [](e_gui::s_obj* o) { return !!dynamic_cast<animal::s_spider_areal*>(o); }},
      {"spider", animal::create_spider_object, [](e_gui::s_obj* o) { return !!dynamic_cast<animal::s_spider*>(o); }},
  };
  const e_gui::object_creator creators[] = {animal::create_bird_object, animal::create_fish_object,
                                            animal::create_fly_object, animal::create_spider_object};
  for (const row& r : rows) {
    for (e_gui::object_creator create : creators) {
      e_gui::s_obj* obj = create(r.type, mgr.get());
      if (create != r.creator) {
        EXPECT_EQ(obj, nullptr) << r.type;
        continue;
      }
      ASSERT_NE(obj, nullptr) << r.type;
      EXPECT_TRUE(r.is(obj)) << r.type;
      EXPECT_EQ(obj->m_type_name, r.type);
      obj->release();
      delete obj;
    }
  }
  for (e_gui::object_creator create : creators)
    for (const char* other : {"sprite", "Bird", "", "bird "}) EXPECT_EQ(create(other, mgr.get()), nullptr) << other;
}

// The idle strip of 4 rows at 0.1 a step for 2.0: the time runs out after
// 200 steps, the rows run on to their next return to 1, then the act starts.
TEST_F(Birds, IdleRunsItsTimeThenClosesItsCycleBeforeTheAct) {
  s_bird* bird = load_bird("bird", 300, 200,
                           "idle_duration=\"2,2\" frame_idle_speed=\"0.1\" img_1_act=\"bird_act1\" cnt_1_rows=\"3\""
                           " act_1_duration=\"1,1\" frame_1_speed=\"0.25\"");
  ASSERT_NE(bird, nullptr);
  EXPECT_EQ(bird->act_count, 1);
  EXPECT_EQ(bird->p_img, image("bird_idle"));
  EXPECT_EQ(bird->is_idle, 1);
  EXPECT_FLOAT_EQ(bird->anim_duration, 2.0f);

  // The expected rows, in the bird's own float steps.
  const int time_steps = countdown_steps(2.0f);
  std::vector<float> rows;
  float r = 1.0f;
  for (int n = 1;; ++n) {
    r = 4.0f <= r + 0.1f ? 1.0f : r + 0.1f;
    rows.push_back(r);
    if (n >= time_steps && r == 1.0f) break;
  }
  ASSERT_GT(rows.size(), size_t(time_steps));
  for (size_t n = 0; n + 1 < rows.size(); ++n) {
    step();
    ASSERT_EQ(bird->p_img, image("bird_idle")) << n;
    ASSERT_EQ(bird->m_frame.row, rows[n]) << n;
    ASSERT_LT(bird->m_frame.row, 4.0f);
  }
  EXPECT_EQ(bird->anim_remaining, 0.0f);
  step();
  EXPECT_EQ(bird->p_img, image("bird_act1"));
  EXPECT_EQ(bird->is_idle, 0);
  EXPECT_EQ(bird->m_frame.row, 1.0f);
  EXPECT_EQ(bird->frame_speed, 0.25f);
  EXPECT_FLOAT_EQ(bird->anim_remaining, 1.0f);
  // The act's strip is one column of its rows, its frame centred where the
  // bird was.
  EXPECT_EQ(image("bird_act1")->get_columns(), 1);
  EXPECT_EQ(image("bird_act1")->get_rows(), 3);
  EXPECT_FLOAT_EQ(bird->m_rect[4] - bird->m_rect[0], 30.0f);
  EXPECT_FLOAT_EQ(bird->m_rect[1] - bird->m_rect[3], 20.0f);
  EXPECT_FLOAT_EQ(bird->m_center.x, 300.0f);
  EXPECT_FLOAT_EQ(bird->m_center.y, 200.0f);
}

// Which animations a bird plays over a long run, by the acts it has.
TEST_F(Birds, IdleAndRandomActsTakeTurns) {
  struct row {
    const char* what;
    const char* acts;
    std::set<std::string> expected_acts;
  };
  const row rows[] = {
      {"no acts: idle forever", "", {}},
      {"acts 1 and 2", " img_1_act=\"bird_act1\" img_2_act=\"bird_act2\"", {"bird_act1", "bird_act2"}},
      {"only act 2 is set", " img_2_act=\"bird_act2\"", {"bird_act2"}},
      {"a row count of 0 counts as 1", " img_1_act=\"bird_act1\" cnt_1_rows=\"0\"", {"bird_act1"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    s_bird* bird = load_bird("bird", 300, 200,
                             std::string("idle_duration=\"0.2,0.6\" frame_idle_speed=\"0.5\" act_1_duration=\"0.2,0.4\""
                                         " act_2_duration=\"0.2,0.4\" frame_1_speed=\"0.5\" frame_2_speed=\"0.5\"") +
                                 r.acts);
    ASSERT_NE(bird, nullptr);
    // A start leaves the whole time ahead; the names of the strips started.
    std::vector<std::string> started;
    std::set<float> idle_durations;
    for (int n = 0; n < 6000; ++n) {
      step();
      if (bird->anim_remaining != bird->anim_duration) continue;
      started.push_back(bird->p_img->get_name());
      EXPECT_EQ(bird->is_idle, started.back() == "bird_idle" ? 1 : 0);
      if (bird->is_idle) idle_durations.insert(bird->anim_duration);
    }
    ASSERT_GT(started.size(), 40u);
    std::set<std::string> acts;
    bool repeated = false;
    for (size_t i = 0; i < started.size(); ++i) {
      const bool idle = started[i] == "bird_idle";
      if (r.expected_acts.empty()) {
        EXPECT_TRUE(idle) << i;
        continue;
      }
      // Idle and acts alternate.
      EXPECT_EQ(idle, started.front() == "bird_idle" ? i % 2 == 0 : i % 2 == 1) << i;
      if (!idle) {
        acts.insert(started[i]);
        repeated = repeated || (i >= 2 && started[i - 2] == started[i]);
      }
    }
    EXPECT_EQ(acts, r.expected_acts);
    if (r.expected_acts.size() > 1) {
      EXPECT_TRUE(repeated);
    }
    // Every idle spell draws its own time in its range.
    EXPECT_GT(idle_durations.size(), 5u);
    EXPECT_GE(*idle_durations.begin(), 0.2f);
    EXPECT_LE(*idle_durations.rbegin(), 0.6f);
    EXPECT_EQ(bird->act_anims[0].rows, 1);
    mgr->delete_object(bird->p_parent);
    mgr->flush_deleted();
  }
}

// A flying bird from the middle of an 800-wide screen: flights of 4.0 one
// after another, each facing its way, each the same length, each ending out
// of sight.
TEST_F(Birds, FlightsTakeTheirTimeFaceTheirWayAndKeepTheirLength) {
  s_fly_bird* bird = load_bird<s_fly_bird>("bird_fly", 400, 150, "time_fly=\"4,4\" time_delay=\"0.5,1\"");
  ASSERT_NE(bird, nullptr);
  EXPECT_EQ(bird->base_y, 150.0f);
  EXPECT_GE(bird->delay_time, 5.0f);
  EXPECT_LE(bird->delay_time, 20.0f);
  const int flight_steps = countdown_steps(4.0f);
  std::vector<float> lengths;
  for (int flight = 0; flight < 8; ++flight) {
    SCOPED_TRACE(flight);
    int n = 0;
    while (bird->flight_remaining == 0.0f && n++ < 3000) step();
    ASSERT_NE(bird->flight_remaining, 0.0f);
    const bool left = bird->flight_start[0] >= 0.0f;
    EXPECT_EQ(bird->mirrored, left ? 1 : 0);
    // Mirrored: the left corners lie right of the right ones.
    EXPECT_EQ(bird->m_rect[0] > bird->m_rect[4], left);
    for (float y : {bird->flight_start[1], bird->flight_end[1]}) {
      EXPECT_GE(y, 110.0f);
      EXPECT_LE(y, 190.0f);
    }
    lengths.push_back(std::fabs(bird->flight_end[0] - bird->flight_start[0]));
    float x = bird->m_center.x;
    int steps = 0;
    while (bird->flight_remaining != 0.0f) {
      step();
      ++steps;
      const float dx = bird->m_center.x - x;
      x = bird->m_center.x;
      if (bird->flight_remaining != 0.0f) {
        ASSERT_TRUE(left ? dx < 0.0f : dx > 0.0f) << steps;
      }
      // The frame on the screen is where the rectangle is.
      ASSERT_FLOAT_EQ(bird->m_frame.corners[0], bird->m_rect[0]);
    }
    EXPECT_EQ(steps, flight_steps);
    const float l = std::min(bird->m_rect[0], bird->m_rect[4]), r = std::max(bird->m_rect[0], bird->m_rect[4]);
    EXPECT_TRUE(left ? r < 0.0f : l > 800.0f) << l << " " << r;
  }
  // The first flight starts on the screen; then every flight is as long, give
  // or take the last step each stops short of its target.
  EXPECT_NEAR(lengths[1], 800.0f + 2 * 40.0f, 5.0f);
  for (size_t i = 2; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], lengths[1], 5.0f) << i;
}

// A bird saved in the middle of its third act comes back with all three acts,
// each holding its own strip, and goes back to the idle strip after the act.
TEST_F(Birds, SaveAndLoadKeepEveryActAndTheIdleStrip) {
  s_bird* bird = load_bird("bird", 300, 200, "idle_duration=\"0.2,0.2\" frame_idle_speed=\"0.5\""
                           " img_1_act=\"bird_act1\" img_2_act=\"bird_act2\" img_3_act=\"bird_act3\""
                           " cnt_1_rows=\"2\" cnt_2_rows=\"3\" cnt_3_rows=\"5\" act_3_duration=\"3,4\""
                           " frame_3_speed=\"0.05\"");
  ASSERT_NE(bird, nullptr);
  for (int n = 0; n < 5000 && bird->p_img != image("bird_act3"); ++n) step();
  ASSERT_EQ(bird->p_img, image("bird_act3"));
  step(20);

  e_gui::s_obj* back_top = save_and_load(bird->p_parent);
  ASSERT_NE(back_top, nullptr);
  s_bird* back = child<s_bird>(back_top, "b");
  ASSERT_NE(back, nullptr);

  EXPECT_EQ(back->act_count, 3);
  EXPECT_EQ(back->idle_anim.image, image("bird_idle"));
  const char* names[] = {"bird_act1", "bird_act2", "bird_act3"};
  const int rows[] = {2, 3, 5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back->act_anims[i].image, image(names[i])) << i;
    EXPECT_EQ(back->act_anims[i].rows, rows[i]) << i;
  }
  EXPECT_FLOAT_EQ(back->act_anims[2].duration_min, 3.0f);
  EXPECT_FLOAT_EQ(back->act_anims[2].frame_speed, 0.05f);
  EXPECT_EQ(back->p_img, image("bird_act3"));
  EXPECT_EQ(back->is_idle, 0);
  EXPECT_EQ(image("bird_act3")->get_rows(), 5);
  EXPECT_EQ(image("bird_idle")->get_rows(), 4);
  // Only the restored bird holds images now: the sprite's strip and one
  // reference per record.
  for (const char* name : {"bird_act1", "bird_act2"}) EXPECT_EQ(app.images.at(name)->refs, 1) << name;
  EXPECT_EQ(app.images.at("bird_act3")->refs, 2);
  EXPECT_EQ(app.images.at("bird_idle")->refs, 1);

  // The act runs out where it was and the idle strip follows.
  const float left = back->anim_remaining;
  EXPECT_GT(left, 2.5f);
  int n = 0;
  while (back->p_img == image("bird_act3") && n++ < 2000) step();
  EXPECT_GE(n, countdown_steps(left));
  EXPECT_EQ(back->p_img, image("bird_idle"));
  EXPECT_EQ(back->is_idle, 1);
}

// A flying bird saved in the middle of a flight goes on from the saved point
// around the base it was laid out with; a cut record does not read.
TEST_F(Birds, RestoredFlyingBirdGoesOnWithItsFlight) {
  s_fly_bird* bird = load_bird<s_fly_bird>("bird_fly", 400, 150, "idle_duration=\"100,100\" time_fly=\"6,6\"");
  ASSERT_NE(bird, nullptr);
  int n = 0;
  while (bird->flight_remaining == 0.0f && n++ < 3000) step();
  step(150);
  ASSERT_NE(bird->flight_remaining, 0.0f);
  ASSERT_NE(bird->m_center.y, bird->base_y);

  e_gui::s_obj* back_top = save_and_load(bird->p_parent, true);
  ASSERT_NE(back_top, nullptr);
  s_fly_bird* back = child<s_fly_bird>(back_top, "b");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->base_y, 150.0f);
  EXPECT_EQ(back->mirrored, bird->mirrored);
  EXPECT_EQ(back->flight_remaining, bird->flight_remaining);
  EXPECT_EQ(std::vector<float>(back->m_rect, back->m_rect + 8), std::vector<float>(bird->m_rect, bird->m_rect + 8));
  // Both step on alike.
  step(30);
  EXPECT_EQ(back->m_center.x, bird->m_center.x);
  EXPECT_EQ(back->m_center.y, bird->m_center.y);

  widget_test::expect_cuts_fail<s_fly_bird>(mgr.get(), widget_test::write_bytes(*bird));
}

}  // namespace
