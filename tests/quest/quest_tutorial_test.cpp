// The tutorial overlay: its steps' settings, a walk through three steps with
// a gate that asks check_task as the in-game interface does, blocking steps,
// a tutorial without steps, and the records of steps and overlay.
#include "game/quest/quest_tutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/record_bytes.h"
#include "game/base/game_codes.h"
#include "panel_env.h"

namespace {

using panel_test::rect;

// A scene with two objects that take the cursor, "X" and "Y", and the
// tutorial "tut" whose steps wait for any press, a press on X (block set,
// which a step of kind 0 ignores) and a press in (500, 500)-(600, 600), with
// a picture that is no step.
std::string scene_xml() {
  return "<object is_modal=\"0\" is_use_focus=\"1\" " + rect(0, 0, 1024, 768) + ">scene" +
         "<object is_modal=\"0\" is_use_focus=\"1\" " + rect(100, 100, 200, 200) + ">X</object>" +
         "<object is_modal=\"0\" is_use_focus=\"1\" " + rect(300, 100, 400, 200) + ">Y</object>" +
         "<tutorial>tut"
         "<tutorial_task>any</tutorial_task>"
         "<tutorial_task s_focus_obj=\"X\" block=\"1\">on_x</tutorial_task>"
         "<tutorial_task rc_area=\"500,500,600,600\">in_area</tutorial_task>"
         "<object>arrow</object>"
         "</tutorial></object>";
}

struct tutorial_fixture {
  panel_test::panel_env env;
  e_gui::s_obj* scene = env.load(scene_xml());
  s_tutorial_object* tut = scene ? dynamic_cast<s_tutorial_object*>(env.mgr->get_child(scene, "tut")) : nullptr;

  // What the interface's gate does with a left press at the point.
  int32_t press(float x, float y) {
    env.move(x, y);
    return tut->check_task();
  }
  // Steps until the overlay is fully shown; the steps made.
  int until_shown() {
    int n = 0;
    for (; tut->i_show_state != show_state_shown && n < 1000; ++n) env.step();
    return n;
  }
  bool step_drawn(int i) const { return tut->steps[i]->b_draw && tut->steps[i]->b_update; }
};

TEST(Tutorial, StepSettingsGiveKindObjectAndArea) {
  struct row {
    std::vector<std::pair<std::string, std::string> > params;
    int32_t kind;
    float area[4];
    std::string focus;
  } rows[] = {
      {{}, s_tutorial_task::kind_any, {0, 0, 0, 0}, ""},
      {{{"s_focus_obj", "door"}}, s_tutorial_task::kind_object, {0, 0, 0, 0}, "door"},
      {{{"rc_area", "10,20,30,40"}}, s_tutorial_task::kind_area, {10, 20, 30, 40}, ""},
      // Spaces and other characters are skipped; negative and fractional numbers.
      {{{"rc_area", " x=-5.5, y 20 ,30px,40"}}, s_tutorial_task::kind_area, {-5.5f, 20, 30, 40}, ""},
      // Three numbers set the two that a comma closes and leave the kind.
      {{{"rc_area", "10,20,30"}}, s_tutorial_task::kind_any, {10, 20, 0, 0}, ""},
      // Five numbers: the fourth comma only drops what was collected.
      {{{"rc_area", "10,20,30,40,50"}}, s_tutorial_task::kind_any, {10, 20, 30, 0}, ""},
      // The last key decides the kind.
      {{{"rc_area", "1,2,3,4"}, {"s_focus_obj", "door"}}, s_tutorial_task::kind_object, {1, 2, 3, 4}, "door"},
      {{{"s_focus_obj", "door"}, {"rc_area", "1,2,3,4"}}, s_tutorial_task::kind_area, {1, 2, 3, 4}, "door"},
  };
  panel_test::panel_env env;
  for (const row& r : rows) {
    s_tutorial_task step(env.mgr.get());
    for (const auto& p : r.params) EXPECT_TRUE(step.set_param(p.first, p.second)) << p.second;
    EXPECT_EQ(step.step_kind, r.kind) << testing::PrintToString(r.params);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(step.rc_area[i], r.area[i]) << testing::PrintToString(r.params);
    EXPECT_EQ(step.s_focus_obj, r.focus);
  }
  s_tutorial_task step(env.mgr.get());
  EXPECT_TRUE(step.set_param("block", "257"));
  EXPECT_EQ(step.block, 1);  // kept in 8 bits
  EXPECT_FALSE(step.set_param("img", "x"));
}

TEST(Tutorial, ThreeStepsLetThroughOnlyThePressesThatCompleteThem) {
  tutorial_fixture f;
  ASSERT_NE(f.tut, nullptr);
  ASSERT_EQ(f.tut->step_count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.step_drawn(i)) << i;
  EXPECT_TRUE(f.env.mgr->get_child(f.tut, "arrow")->b_draw);  // not a step
  EXPECT_EQ(f.tut->i_show_state, show_state_hidden);

  ASSERT_TRUE(f.tut->start());
  EXPECT_EQ(f.tut->step_index, 0);
  EXPECT_TRUE(f.step_drawn(0));
  EXPECT_TRUE(f.tut->b_draw && f.tut->b_update);
  std::vector<int32_t> results;
  results.push_back(f.press(700, 700));  // fading in: dropped though it would do
  EXPECT_EQ(f.until_shown(), 26);        // 10 alpha per step up to 255
  results.push_back(f.press(700, 700));  // any press
  results.push_back(f.press(150, 150));  // fading out: dropped
  f.until_shown();
  EXPECT_EQ(f.tut->step_index, 1);
  EXPECT_FALSE(f.step_drawn(0));
  EXPECT_TRUE(f.step_drawn(1));
  results.push_back(f.press(350, 150));  // on Y
  results.push_back(f.press(150, 150));  // on X: its block is ignored
  f.until_shown();
  results.push_back(f.press(601, 550));  // beside the area
  results.push_back(f.press(600, 500));  // on its edge: the last step
  EXPECT_EQ(results, (std::vector<int32_t>{0, 1, 0, 0, 1, 0, 2}));

  // Finished: it fades out for good and keeps its last step index.
  f.env.step(100);
  EXPECT_EQ(f.tut->i_show_state, show_state_hidden);
  EXPECT_FALSE(f.tut->b_draw);
  EXPECT_EQ(f.tut->step_index, 2);
  EXPECT_TRUE(f.env.messages().empty());
}

TEST(Tutorial, ABlockingStepKeepsItsPressUnlessItIsTheLast) {
  struct row {
    const char* what;
    int32_t kind;
    uint8_t block;
    int32_t index;  // of two steps
    int32_t result;
    int32_t pending;
  } rows[] = {
      {"any press", s_tutorial_task::kind_any, 0, 0, 1, 1},
      {"any press, blocking", s_tutorial_task::kind_any, 1, 0, 0, 1},
      {"in the area, blocking", s_tutorial_task::kind_area, 1, 0, 0, 1},
      {"last, blocking", s_tutorial_task::kind_any, 1, 1, 2, 0},
      {"last in the area, blocking", s_tutorial_task::kind_area, 1, 1, 2, 0},
  };
  for (const row& r : rows) {
    panel_test::panel_env env;
    env.move(50, 50);
    s_tutorial_object tut(env.mgr.get());
    s_tutorial_task steps[2] = {s_tutorial_task(env.mgr.get()), s_tutorial_task(env.mgr.get())};
    for (s_tutorial_task& s : steps) {
      s.step_kind = r.kind;
      s.block = r.block;
      const float area[4] = {0, 0, 100, 100};
      std::copy(area, area + 4, s.rc_area);
      tut.add_step(&s);
    }
    tut.step_index = r.index;
    tut.i_show_state = show_state_shown;
    EXPECT_EQ(tut.check_task(), r.result) << r.what;
    EXPECT_EQ(tut.next_pending, r.pending) << r.what;
    EXPECT_EQ(tut.i_show_state, show_state_hiding) << r.what;
  }
}

TEST(Tutorial, ATutorialWithoutStepsDoesNotStart) {
  panel_test::panel_env env;
  auto* tut = env.load_as<s_tutorial_object>("<tutorial>empty<object>note</object></tutorial>");
  ASSERT_NE(tut, nullptr);
  EXPECT_FALSE(tut->start());
  EXPECT_EQ(env.messages(), std::vector<std::string>{"Check cnt tasks for tutorial:empty"});
  // The interface judges no press while the index is -1.
  EXPECT_EQ(tut->step_index, -1);
  EXPECT_EQ(tut->i_show_state, show_state_hidden);
  EXPECT_FALSE(tut->b_draw);
}

TEST(Tutorial, StopForgetsTheStepAndAStartAgainBeginsAtTheFirst) {
  tutorial_fixture f;
  ASSERT_TRUE(f.tut->start());
  f.until_shown();
  f.press(0, 0);
  f.until_shown();
  ASSERT_EQ(f.tut->step_index, 1);
  f.tut->stop();
  EXPECT_EQ(f.tut->step_index, -1);
  EXPECT_EQ(f.tut->i_show_state, show_state_hiding);
  f.env.step(30);
  EXPECT_FALSE(f.tut->b_draw);
  EXPECT_EQ(f.tut->step_index, -1);  // the fade-out shows no next step
  ASSERT_TRUE(f.tut->start());
  EXPECT_EQ(f.tut->step_index, 0);
  EXPECT_TRUE(f.step_drawn(0));
  EXPECT_FALSE(f.step_drawn(1));
}

TEST(Tutorial, OnlyTenChildrenBecomeSteps) {
  panel_test::panel_env env;
  std::string xml = "<tutorial>many";
  for (int i = 0; i < 11; ++i) xml += "<tutorial_task>s" + std::to_string(i) + "</tutorial_task>";
  auto* tut = env.load_as<s_tutorial_object>(xml + "</tutorial>");
  ASSERT_NE(tut, nullptr);
  EXPECT_EQ(tut->step_count, 10);
  EXPECT_FALSE(env.mgr->get_child(tut, "s9")->b_draw);
  EXPECT_TRUE(env.mgr->get_child(tut, "s10")->b_draw);
}

TEST(Tutorial, AStepKeepsItsSettingsInItsRecord) {
  tutorial_fixture f;
  ASSERT_TRUE(f.tut->start());
  f.until_shown();
  e_gui::s_obj* scene = f.env.reload(f.scene);
  ASSERT_NE(scene, nullptr);
  auto* tut = dynamic_cast<s_tutorial_object*>(f.env.mgr->get_child(scene, "tut"));
  ASSERT_NE(tut, nullptr);
  ASSERT_EQ(tut->step_count, 3);
  EXPECT_EQ(tut->steps[0]->step_kind, s_tutorial_task::kind_any);
  EXPECT_EQ(tut->steps[1]->step_kind, s_tutorial_task::kind_object);
  EXPECT_EQ(tut->steps[1]->s_focus_obj, "X");
  EXPECT_EQ(tut->steps[1]->block, 1);
  EXPECT_EQ(tut->steps[2]->step_kind, s_tutorial_task::kind_area);
  EXPECT_EQ(std::vector<float>(tut->steps[2]->rc_area, tut->steps[2]->rc_area + 4),
            (std::vector<float>{500, 500, 600, 600}));
  // Saved in mid-step: no tutorial runs after the load, nothing of it shows.
  EXPECT_EQ(tut->step_index, -1);
  EXPECT_EQ(tut->i_show_state, show_state_hidden);
  EXPECT_FALSE(tut->b_draw);
  EXPECT_FALSE(tut->steps[0]->b_draw);
  // It starts again from its first step.
  ASSERT_TRUE(tut->start());
  EXPECT_EQ(tut->step_index, 0);
}

TEST(Tutorial, ADamagedStepRecordFailsToRead) {
  panel_test::panel_env env;
  s_tutorial_task step(env.mgr.get());
  step.set_param("s_focus_obj", "door");
  const std::vector<uint8_t> bytes = test_support::write_bytes(step);
  ASSERT_FALSE(bytes.empty());
  test_support::expect_cuts_fail<s_tutorial_task>(env.mgr.get(), bytes);

  // The step's fields end the record: kind, "door" (4 + 4 + 1 bytes), area,
  // block. 9 is no kind.
  const size_t kind_at = bytes.size() - (4 + 9 + 16 + 1);
  std::vector<uint8_t> bad = bytes;
  bad[kind_at] = 9;
  s_tutorial_task back(env.mgr.get());
  EXPECT_FALSE(test_support::read_bytes(back, bad));
  // A not-a-number in the area fails too.
  bad = bytes;
  const size_t area_at = bytes.size() - (16 + 1);
  bad[area_at + 2] = 0xC0;
  bad[area_at + 3] = 0x7F;
  EXPECT_FALSE(test_support::read_bytes(back, bad));
}

}  // namespace
