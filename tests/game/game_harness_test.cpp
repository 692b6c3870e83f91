// The shared harness itself: scripted input reaches the object under the
// cursor through the real manager, reports reach the recording parent, and
// the fake clock and the records follow the steps.
#include "common/game_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/e_random.h"
#include "game/base/save_interface.h"

namespace {

using game_test::game_harness;

// Reports 40 on a left press, 41 with the key on a key, 42 on each update,
// and plays the button sound on the press.
class clicker : public e_gui::s_obj {
 public:
  explicit clicker(e_gui::i_gui_env* env) : s_obj(env) {
    b_modal = 0;
    b_use_focus = 1;
  }
  bool on_mouse_down(const e_engine::s_point*, int button) override {
    if (button != -1) return false;
    p_env->get_app()->play_sound("data\\sound\\i_btn_press.ogg", false);
    return on_child_event(this, 40, 0);
  }
  bool on_key_down(int key) override { return on_child_event(this, 41, key); }
  bool update(uint32_t step_ms) override {
    on_child_event(this, 42, step_ms);
    return s_obj::update(step_ms);
  }
};

TEST(GameHarness, ScriptedInputReachesTheObjectUnderTheCursor) {
  game_harness h;
  h.add_type("clicker", [](e_gui::i_gui_env* env) { return new clicker(env); });
  auto* parent = h.add_parent();
  e_gui::s_obj* btn = h.load_xml("<clicker rect=\"10,20,10,10,20,20,20,10\">btn</clicker>", parent);
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(h.find("parent/btn"), btn);
  EXPECT_EQ(btn->m_type_name, "clicker");
  EXPECT_EQ(h.active_screen(), parent);

  h.at(30, [&] { h.press(15, 15); });
  h.at(30, [&] { h.key(13); });
  // A press beside the button reaches nothing.
  h.at(31, [&] { h.press(50, 50); });
  const int made = h.step_until([&] { return parent->has(41); });
  EXPECT_EQ(made, 30);
  h.step(5);
  EXPECT_EQ(h.steps(), 35);
  EXPECT_EQ(h.app.clock_ms, 350u);

  std::vector<int> inputs;
  for (int code : parent->codes())
    if (code != 42) inputs.push_back(code);
  EXPECT_EQ(inputs, (std::vector<int>{40, 41}));
  ASSERT_EQ(parent->of(41).size(), 1u);
  EXPECT_EQ(parent->of(41)[0].param, 13);
  EXPECT_EQ(parent->of(40)[0].sender_name, "btn");
  EXPECT_EQ(parent->of(42).size(), 35u);
  EXPECT_EQ(h.sound_names(), std::vector<std::string>{"data\\sound\\i_btn_press.ogg"});
}

TEST(GameHarness, EachHarnessStartsFromTheSameRandomSequenceAndSaving) {
  std::vector<uint32_t> first;
  for (int run = 0; run < 2; ++run) {
    game_harness h;
    g_save_enabled = 0;
    std::vector<uint32_t> drawn;
    for (int i = 0; i < 3; ++i) drawn.push_back(rnd_next());
    if (run == 0) first = drawn;
    EXPECT_EQ(drawn, first);
    h.reset_random();
    EXPECT_EQ(rnd_next(), first[0]);
  }
  EXPECT_EQ(g_save_enabled, 1);
}

}  // namespace
