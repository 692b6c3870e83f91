/*
 * Tests a scroll button that steps through the columns of an image strip when clicked. Each step
 * eases from one column to the next, reports progress to a listener and sends the target column to
 * the parent as gui_msg_scroll_step. The fixture gives the button a 96 x 32 image split into 3
 * columns and attaches it to a report_parent. click() hovers the button and then presses it, and
 * run_step() feeds it 10 ms updates until it stops scrolling. The tests cover the stepping order,
 * the hover glow, disabled and animating-parent cases, listener lifetime, serialisation and the
 * creator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/o_scroll_button.h"
#include "widget_env.h"

using e_gui::s_obj;
using e_gui::s_scroll_button;
using widget_test::draw_summary;

namespace {


// Keeps every value passed to on_scroll, so tests can check both how many calls came and the last
// value.
struct progress_listener : e_gui::s_listener_scroll_button {
  void on_scroll(float e) override { progress.push_back(e); }
  std::vector<float> progress;
};

struct ScrollButton : ::testing::Test {
  widget_test::image_app app;
  widget_test::widget_env env;
  widget_test::report_parent parent{&env};
  s_scroll_button button{&env};
  // Lies inside the 32 x 32 rect given below, so moves and presses here hit the button.
  const e_engine::s_point inside{16, 16};

  ScrollButton() {
    env.app = &app;
    app.add_image("strip.tga", 96, 32);
    env.attach_object(&parent, &button);
    button.apply_params({{"img", "strip.tga"}, {"cols", "3"}, {"rect", "0,32,0,0,32,32,32,0"}});
    button.rebuild_transform();
  }
  ~ScrollButton() override { button.release(); }
  // The move comes first so the button is hovered when pressed. Button -1 is the one accepted: the
  // right-button case further down, which passes 1, is refused. Returns whether the press was
  // taken.
  bool click() {
    button.on_mouse_move(&inside);
    return button.on_mouse_down(&inside, -1);
  }
  int run_step() {
    int n = 0;
    // The 1000 cap stops a step that never ends from hanging the test. The return value is the
    // number of 10 ms updates the step still needed.
    while (button.is_scrolling() && n < 1000) {
      button.update(10);
      ++n;
    }
    return n;
  }
};

}  // namespace

TEST_F(ScrollButton, DefaultStepEndsOnTheFloatStepWithQuadraticEase) {
  progress_listener listener;
  button.set_listener(&listener);
  ASSERT_TRUE(click());
  // The button starts on column 1, so with 3 columns the first step targets column 2, and
  // get_frame reports that target at once.
  EXPECT_EQ(parent.params(gui_msg_scroll_step), (std::vector<intptr_t>{2}));
  EXPECT_EQ(button.get_frame(), 2);
  // A click during the step is ignored, but taken.
  EXPECT_TRUE(click());
  EXPECT_EQ(parent.params(gui_msg_scroll_step).size(), 1u);

  env.graph.clear();
  button.draw();
  // In mid-step the frame is drawn unsnapped at column 1, with no glow pass.
  EXPECT_EQ(draw_summary(env.graph), (std::vector<std::string>{"blend_alpha", "color ffffffff", "unsnapped 1,1"}));

  const int dirty = env.i_dirty_calls;
  for (int i = 0; i < 25; ++i) button.update(10);
  EXPECT_GE(env.i_dirty_calls - dirty, 25);  // each moved column is redrawn
  // 25 updates of 10 ms cover 0.25 s of the default 0.5 s, so progress is 0.5. The quadratic ease
  // turns that into 0.5 x 0.5 = 0.25 of the move from column 1 to 2, giving 1.25.
  EXPECT_NEAR(listener.progress.back(), 0.5f, 1e-4f);
  EXPECT_NEAR(button.m_frame.col, 1.25f, 1e-4f);  // a quarter of the way

  const int steps = 25 + run_step();
  // Subtracting 0.01 fifty times in float leaves a small remainder of the 0.5 s, so a 51st update
  // is needed to finish.
  EXPECT_EQ(steps, widget_test::countdown_steps(0.5f));
  EXPECT_EQ(steps, 51);
  EXPECT_EQ(button.m_frame.col, 2.0f);
  // The listener hears once per update of the step, ending exactly at 1.
  EXPECT_EQ(listener.progress.size(), size_t(steps));
  EXPECT_EQ(listener.progress.back(), 1.0f);
  // Standing again, snapped; still hovered, so the glow is drawn over it.
  env.graph.clear();
  button.draw();
  // The frame pass is followed by an additive pass of the same frame, which is the hover glow.
  EXPECT_EQ(draw_summary(env.graph), (std::vector<std::string>{"blend_alpha", "color ffffffff", "frame 2,1",
                                                               "color ffffffff", "blend_add", "frame 2,1"}));
}

TEST_F(ScrollButton, StepsRunBackAndForthThroughTheStrip) {
  // With 3 columns the target bounces off both ends: 2, 3, then back 2, 1, then 2, 3.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(click());
    run_step();
    EXPECT_EQ(button.get_frame(), parent.params(gui_msg_scroll_step).back());
  }
  EXPECT_EQ(parent.params(gui_msg_scroll_step), (std::vector<intptr_t>{2, 3, 2, 1, 2, 3}));

  // One column or no image: no step.
  s_scroll_button single(&env);
  env.attach_object(&parent, &single);
  // A single column leaves nowhere to step, so the press is taken but no scroll starts.
  single.apply_params({{"img", "strip.tga"}, {"cols", "1"}, {"rect", "0,32,0,0,32,32,32,0"}});
  single.rebuild_transform();
  single.on_mouse_move(&inside);
  EXPECT_TRUE(single.on_mouse_down(&inside, -1));
  EXPECT_FALSE(single.is_scrolling());
  single.release();
  s_scroll_button bare(&env);
  // Without an image the hover state is set directly, so the press is not refused for lack of
  // hover.
  bare.i_button_state = s_scroll_button::state_hover;
  bare.set_param("rect", "0,32,0,0,32,32,32,0");
  bare.rebuild_transform();
  bare.on_mouse_down(&inside, -1);
  EXPECT_FALSE(bare.is_scrolling());
  env.graph.clear();
  bare.draw();
  EXPECT_TRUE(env.graph.calls.empty());
  // Neither extra button sent a step message; the 6 come from the loop above.
  EXPECT_EQ(parent.params(gui_msg_scroll_step).size(), 6u);
}

TEST_F(ScrollButton, HoverGlowFadesBy15) {
  // Alpha 0x80 lets the test check that the glow colour is scaled by the button's own alpha.
  button.i_color = 0x80FFFFFFu;
  button.on_mouse_move(&inside);
  std::vector<int> glow;
  for (int i = 0; i < 18; ++i) {
    button.update(10);
    glow.push_back(button.i_glow);
  }
  EXPECT_EQ(glow[0], 15);
  // The glow rises by 15 per update: 17 updates give 15 x 17 = 255, and later updates stay clamped
  // there.
  EXPECT_EQ(glow[16], 255);
  EXPECT_EQ(glow[17], 255);

  env.graph.clear();
  button.draw();
  EXPECT_EQ(draw_summary(env.graph), (std::vector<std::string>{"blend_alpha", "color 80ffffff", "frame 1,1",
                                                               "color 80ffffff", "blend_add", "frame 1,1"}));

  const e_engine::s_point outside{100, 100};
  EXPECT_FALSE(button.on_mouse_move(&outside));
  EXPECT_EQ(button.i_button_state, s_scroll_button::state_normal);
  button.update(10);
  // Once unhovered the glow falls by 15 per update, 255 to 240.
  EXPECT_EQ(button.i_glow, 240);
  env.graph.clear();
  button.draw();
  // The fourth call is the glow colour. Its alpha is 240 x 0x80 / 255 = 120 in integer arithmetic,
  // put in the top byte with white RGB below it.
  EXPECT_EQ(env.graph.calls[3].args[0], double(240 * 0x80 / 255) * 16777216.0 + 0xFFFFFF);
  for (int i = 0; i < 16; ++i) button.update(10);
  // 16 more updates take 240 down by 15 each, to 0.
  EXPECT_EQ(button.i_glow, 0);
}

TEST_F(ScrollButton, StatesTooltipsAndAnimatingParent) {
  button.set_param("key_text_tooltips", "tip_key");
  button.on_focus_gained();
  EXPECT_EQ(button.i_button_state, s_scroll_button::state_hover);
  button.on_focus_lost();
  EXPECT_EQ(button.i_button_state, s_scroll_button::state_normal);
  button.handle_event(gui_event_focus_lost, 0);
  // The focus-lost event opens a modal that carries the tooltip key and two zeros.
  ASSERT_EQ(env.modal.size(), 3u);
  EXPECT_STREQ(reinterpret_cast<const char*>(env.modal[0]), "tip_key");
  EXPECT_EQ(env.modal[1], 0);
  EXPECT_EQ(env.modal[2], 0);

  // Disabled: no hover, no tooltip, no click.
  env.modal.clear();
  button.set_state(s_scroll_button::state_disabled);
  button.on_focus_gained();
  EXPECT_FALSE(button.on_mouse_move(&inside));
  EXPECT_FALSE(button.on_mouse_down(&inside, -1));
  EXPECT_TRUE(env.modal.empty());
  EXPECT_EQ(button.i_button_state, s_scroll_button::state_disabled);

  // While the parent animates, a button not yet hovered ignores clicks.
  button.set_state(s_scroll_button::state_normal);
  // While the parent plays an animation, the move inside click() is refused too, so the button
  // never gets hovered and the press fails.
  parent.i_state = e_engine::anim_playing;
  EXPECT_FALSE(click());
  EXPECT_EQ(button.i_button_state, s_scroll_button::state_normal);
  parent.i_state = e_engine::anim_stopped;
  // Button 1 is refused, and the same click with -1 then succeeds once the parent has stopped.
  EXPECT_FALSE(button.on_mouse_down(&inside, 1));  // right button
  EXPECT_TRUE(click());
}

TEST_F(ScrollButton, ScrollTimeZeroKeepsThePreviousOne) {
  button.set_param("time_scrolling", "0.2");
  button.set_param("time_scrolling", "0");
  // A scroll time of 0 is ignored, so the earlier 0.2 s stays.
  EXPECT_EQ(button.f_scroll_time, 0.2f);
  click();
  EXPECT_EQ(run_step(), widget_test::countdown_steps(0.2f));
}

TEST_F(ScrollButton, ListenerThatGoesAwayIsForgotten) {
  auto listener = std::make_unique<progress_listener>();
  button.set_listener(listener.get());
  click();
  button.update(10);
  listener.reset();
  // Destroying the listener clears the button's pointer to it, so the rest of the step makes no
  // call through it.
  EXPECT_EQ(button.get_listener(), nullptr);
  run_step();  // no call through a stale pointer
  EXPECT_EQ(button.get_frame(), 2);

  // A button that goes first leaves the listener nothing to clear.
  progress_listener survivor;
  auto other = std::make_unique<s_scroll_button>(&env);
  other->set_listener(&survivor);
  // survivor is registered with both buttons. Destroying other first must leave it still working
  // for the remaining button, which the non-empty progress list shows.
  button.set_listener(&survivor);
  other.reset();
  click();
  run_step();
  EXPECT_FALSE(survivor.progress.empty());
}

TEST_F(ScrollButton, SerialisesStateKeyTimesAndGlow) {
  button.set_param("key_text_tooltips", "tip");
  s_scroll_button fresh(&env);
  const std::vector<uint8_t> fresh_bytes = widget_test::write_bytes(fresh);
  ASSERT_GE(fresh_bytes.size(), 29u);
  // A button never stepped stores target and start as 0.
  const std::vector<uint8_t> tail(fresh_bytes.end() - 29, fresh_bytes.end());
  const std::vector<uint8_t> expected = {
      1, 0, 0, 0,                          // state
      0, 0, 0, 0, 0,                       // empty tooltip key
      0, 0, 0, 0x3F,                       // scroll time 0.5
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // remaining, target, start
      0, 0, 0, 0,                          // glow
  };
  EXPECT_EQ(tail, expected);

  click();
  // After one update of a step from column 1, the target is 2 and the start is 1, and these
  // survive the round trip.
  button.update(10);
  button.i_glow = 30;
  const std::vector<uint8_t> bytes = widget_test::write_bytes(button);
  s_scroll_button back(&env);
  ASSERT_TRUE(widget_test::read_bytes(back, bytes));
  EXPECT_EQ(back.i_button_state, s_scroll_button::state_hover);
  EXPECT_EQ(back.m_tooltip_key, "tip");
  EXPECT_EQ(back.f_remaining, button.f_remaining);
  EXPECT_EQ(back.f_target, 2.0f);
  EXPECT_EQ(back.f_start, 1.0f);
  EXPECT_EQ(back.i_glow, 30);
  back.release();
}

TEST(ScrollButtonCreator, AnswersOnlyItsTypeName) {
  test_support::fake_gui_env env;
  std::unique_ptr<s_obj> b(e_gui::create_scroll_button("scroll_button", &env));
  auto* button = dynamic_cast<s_scroll_button*>(b.get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->m_type_name, "scroll_button");
  EXPECT_EQ(button->b_use_focus, 1);
  EXPECT_EQ(button->b_modal, 0);
  // Any other type name gets nullptr.
  EXPECT_EQ(e_gui::create_scroll_button("button", &env), nullptr);
}
