#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "animal_env.h"

namespace {

using animal::s_spider;
using animal_test::Animals;
using animal_test::max_y;
using widget_test::countdown_steps;

struct Spiders : Animals {
  // Steps until the spider drops (its wait runs out); -1 when it does not
  // within the limit.
  int steps_to_drop(s_spider* spider, int limit) {
    for (int n = 1; n <= limit; ++n) {
      step();
      if (spider->hang_time.remaining == spider->hang_time.total && spider->hang_time.total != 0.0f) return n;
    }
    return -1;
  }
};

const char* web_xml = "<spider_areal>web<spider img=\"spider\">s</spider></spider_areal>";

// Hidden through its first wait, then down to a random spot, past it a
// little and settled; after hanging, up out of sight, and down again
// somewhere else.
TEST_F(Spiders, WaitsDropsSettlesHangsAndClimbsAway) {
  e_gui::s_obj* web = load(web_xml);
  s_spider* spider = child<s_spider>(web, "s");
  ASSERT_NE(spider, nullptr);
  EXPECT_EQ(spider->p_listener, dynamic_cast<animal::s_spider_areal*>(web));
  EXPECT_EQ(spider->top_y, -60.0f);
  ASSERT_GE(spider->wait_time.total, 25.0f);
  ASSERT_LE(spider->wait_time.total, 30.0f);
  const int wait_steps = countdown_steps(spider->wait_time.total);
  for (int n = 1; n < wait_steps; ++n) {
    step();
    ASSERT_LE(max_y(spider), 0.0f) << n;
  }
  step();
  const float first_x = spider->m_center.x;
  EXPECT_GE(first_x, 512.0f);
  EXPECT_LE(first_x, 900.0f);
  const float target = spider->target_y;
  EXPECT_GE(target, 100.0f);
  EXPECT_LE(target, 200.0f);
  EXPECT_GE(spider->hang_time.total, 10.0f);
  EXPECT_LE(spider->hang_time.total, 15.0f);

  // The body's height is the frame's lower edge.
  float deepest = 0.0f;
  const int hang_steps = countdown_steps(spider->hang_time.total);
  for (int n = 1; n < hang_steps; ++n) {
    step();
    deepest = std::max(deepest, spider->m_current.pos[1]);
    ASSERT_NEAR(max_y(spider), spider->m_current.pos[1], 1e-3f);
  }
  EXPECT_GT(deepest, target + 0.02f * target);
  EXPECT_LT(deepest, target + 0.2f * target);
  EXPECT_NEAR(spider->m_current.pos[1], target, 1.0f);

  // Up and out of sight during the next wait, for the rest of it.
  step();
  EXPECT_EQ(spider->target_y, spider->top_y);
  ASSERT_GE(spider->wait_time.total, 25.0f);
  int hidden_from = -1;
  const int next_wait = countdown_steps(spider->wait_time.total);
  for (int n = 1; n < next_wait; ++n) {
    step();
    if (hidden_from < 0 && max_y(spider) <= 0.0f) hidden_from = n;
    if (hidden_from >= 0) {
      ASSERT_LE(max_y(spider), 0.0f) << n;
    }
  }
  EXPECT_GE(hidden_from, 0);
  EXPECT_LT(hidden_from, next_wait / 2);
  step();
  EXPECT_NE(spider->m_center.x, first_x);
  EXPECT_GE(spider->m_center.x, 512.0f);
  EXPECT_LE(spider->m_center.x, 900.0f);
}

// Who the spider registers with, and a spider that cannot start.
TEST_F(Spiders, OnlyAnAreaTakesTheSpider) {
  // Under a plain object the registration goes up unanswered: no listener,
  // and the spider stays out of sight.
  auto* parent = new widget_test::report_parent(mgr.get());
  mgr->attach_object(mgr->get_root(), parent);
  const std::string path = test_support::temp_dir() + "spider.xml";
  test_support::write_file(path, "<spider img=\"spider\">s</spider>");
  auto* lone = dynamic_cast<s_spider*>(mgr->load_object_file(path.c_str(), parent));
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(parent->count(msg_spider_register, lone), 1u);
  EXPECT_EQ(parent->params(msg_spider_register), std::vector<intptr_t>{0});
  EXPECT_EQ(lone->p_listener, nullptr);
  EXPECT_EQ(steps_to_drop(lone, 3100), -1);
  EXPECT_LE(max_y(lone), 0.0f);

  // Without an image it does not start, silently.
  e_gui::s_obj* web = load("<spider_areal>web<spider>s</spider></spider_areal>");
  s_spider* blind = child<s_spider>(web, "s");
  ASSERT_NE(blind, nullptr);
  EXPECT_EQ(blind->p_listener, nullptr);
  EXPECT_EQ(blind->wait_time.total, 0.0f);
  EXPECT_TRUE(test_support::messages().empty());

  // Without a parent it starts and says why it will stay hidden.
  e_gui::s_obj* made = animal::create_spider_object("spider", mgr.get());
  made->set_param("img", "spider");
  made->update_layout();
  bool ok = false;
  const std::string log = test_support::logged([&] { ok = made->init_object(false); });
  EXPECT_TRUE(ok);
  EXPECT_NE(log.find("no parent"), std::string::npos) << log;
  made->release();
  delete made;

  // Other reports pass through the area unchanged.
  auto* area = child<animal::s_spider_areal>(mgr->get_root(), "web");
  ASSERT_NE(area, nullptr);
  mgr->detach_object(area);
  mgr->attach_object(parent, area);
  EXPECT_TRUE(area->on_child_event(blind, 40, 7));
  EXPECT_EQ(parent->params(40), std::vector<intptr_t>{7});
}

// A spider saved while hanging starts over from the top when restored.
TEST_F(Spiders, RestoredSpiderStartsOverOutOfSight) {
  e_gui::s_obj* web = load(web_xml);
  s_spider* spider = child<s_spider>(web, "s");
  ASSERT_NE(spider, nullptr);
  ASSERT_GT(steps_to_drop(spider, 3100), 0);
  step(400);
  ASSERT_GT(max_y(spider), 50.0f);

  e_gui::s_obj* back_web = save_and_load(web);
  ASSERT_NE(back_web, nullptr);
  s_spider* back = child<s_spider>(back_web, "s");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->p_listener, dynamic_cast<animal::s_spider_areal*>(back_web));
  EXPECT_LE(max_y(back), 0.0f);
  EXPECT_EQ(back->target_y, -60.0f);
  EXPECT_EQ(back->hang_time.total, 0.0f);
  EXPECT_GE(back->wait_time.total, 25.0f);
  EXPECT_LE(back->wait_time.total, 30.0f);
  const int drop = steps_to_drop(back, 3100);
  EXPECT_EQ(drop, countdown_steps(back->wait_time.total));
}

}  // namespace
