/*
 * Tests the progress bar and the check box on a widget test environment whose app hands out sized
 * images and records draw calls. The progress bar's shown value glides toward its target, press
 * and drag points are projected onto its axis using the fast inverse square root, and a sprite
 * knob child follows the value. Further tests check the fill drawn cut at the value and a
 * serialised round trip. The check box tests cover its creator defaults, how column counts choose
 * the two frames, toggling on a left press, showing the tooltip on focus, and reading back an
 * out-of-range state.
 */
#include "gui/o_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/e_math.h"
#include "widget_env.h"

using e_gui::s_checkbox;
using e_gui::s_obj;
using e_gui::s_progress;
using widget_test::image_app;
using widget_test::read_bytes;
using widget_test::write_bytes;

namespace {

// A parent that keeps the reports of its children.
struct report_parent : s_obj {
  using s_obj::s_obj;
  std::vector<int> codes;
  // Records every code and returns true, so no report goes further up.
  bool on_child_event(s_obj*, int code, intptr_t) override {
    codes.push_back(code);
    return true;
  }
};

// Knobs are made through the factory's image object.
struct knob_env : widget_test::widget_env {
  // Routing object creation to the sprite creator makes the knob the bar builds a sprite.
  s_obj* create_object(const char* type_name) override { return e_gui::create_sprite(type_name, this); }
};

// What a point `along` pixels down a horizontal axis of length `length`
// projects to, with the axis length taken as 1 / fast_inv_sqrt(length^2).
float project_on(float length, float along) {
  // Example: for length 200, l squared is about 1.1 % above 40000, so along 100 gives 100 * 200 /
  // 40440, about 0.4945; the min caps points past the end at 1.
  const float l = 1.0f / fast_inv_sqrt(length * length);
  return std::min(1.0f, along * length / (l * l));
}

// The bar spans x 100 .. 300 and y 50 .. 70.
struct ProgressBar : ::testing::Test {
  // Members are built in declaration order (app, env, parent, bar), so env already exists when
  // parent and bar receive its address.
  ProgressBar() : parent(&env), bar(&env) {
    env.use(&app);
    app.add_image("bar.tga", 200, 20);
    app.add_image("fill.tga", 200, 20);
    app.add_image("knob.tga", 10, 10);
    app.add_image("knob2.tga", 12, 12);
    env.attach_object(&parent, &bar);
    // The rect lists four x,y corners; the rebuild then sets the bar's transform and axis.
    bar.apply_params({{"rect", "100,70,100,50,300,70,300,50"}, {"img", "bar.tga"}});
    bar.dispatch_event(gui_event_rebuild, 0);
  }
  // Children the bar made, such as the knob, are released and deleted here before the bar itself
  // is released.
  ~ProgressBar() override {
    for (s_obj* child : bar.m_children) {
      child->release();
      delete child;
    }
    bar.m_children.clear();
    bar.release();
  }
  // The default y of 60 is the bar's middle; button -1 is the one the bar reacts to, while 1 is
  // refused.
  bool press(float x, float y = 60, int button = -1) {
    const e_engine::s_point p = {x, y};
    return bar.on_mouse_down(&p, button);
  }
  bool drag(float x, float y = 60) {
    const e_engine::s_point p = {x, y};
    return bar.on_mouse_move(&p);
  }

  image_app app;
  knob_env env;
  report_parent parent;
  s_progress bar;
};

TEST_F(ProgressBar, ShownValueGlidesToTheTargetAtMostSpeedPerStep) {
  struct {
    float from, to, speed;
  } cases[] = {{0.0f, 1.0f, 0.1f}, {0.3f, 0.35f, 0.1f}, {1.0f, 0.0f, 0.1f}, {0.2f, 0.9f, 0.25f}, {0.5f, 0.5f, 0.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    bar.f_value = c.from;
    bar.f_target = c.to;
    bar.f_speed = c.speed;
    // The same steps in the same float arithmetic.
    float v = c.from;
    int steps = 0;
    while (v != c.to) {
      // Move by the speed while the target is further away than that, otherwise snap onto the
      // target.
      v = c.to > v + c.speed ? v + c.speed : c.to < v - c.speed ? v - c.speed : c.to;
      ++steps;
    }
    // Each moving update asks for exactly one redraw, so an equal start and target gives zero
    // steps and zero calls.
    env.i_dirty_calls = 0;
    for (int i = 0; i < steps; ++i) {
      EXPECT_NE(bar.f_value, c.to) << i;
      bar.update(10);
    }
    EXPECT_EQ(bar.f_value, c.to);
    EXPECT_EQ(env.i_dirty_calls, steps);
    EXPECT_LE(steps, int(std::ceil(std::fabs(c.to - c.from) / c.speed)) + 1);
  }
  bar.f_value = 0;
  bar.f_target = 1;
  bar.f_speed = 0.1f;
  int steps = 0;
  while (bar.f_value != 1.0f) bar.update(10), ++steps;
  EXPECT_EQ(steps, 10);
}

TEST_F(ProgressBar, PressAndDragProjectOntoTheAxisAndReport80) {
  // Before any update and without a knob the bar has its axis.
  EXPECT_EQ(bar.m_axis_start[0], 100.0f);
  EXPECT_EQ(bar.m_axis_start[1], 60.0f);
  EXPECT_EQ(bar.m_axis_end[0], 300.0f);
  EXPECT_EQ(bar.m_axis_end[1], 60.0f);
  // The axis length comes from the fast inverse square root: L^2 is 1.1 %
  // above 200^2, so the middle reads 0.4945 and the far end just under 1.
  ASSERT_TRUE(press(200));
  EXPECT_NEAR(bar.f_value, 0.4945f, 5e-5f);
  ASSERT_TRUE(drag(300));
  EXPECT_LT(bar.f_value, 1.0f);
  EXPECT_GT(bar.f_value, 0.98f);
  const e_engine::s_point up = {0, 0};
  ASSERT_TRUE(bar.on_mouse_up(&up, -1));
  struct {
    float x, y, along;  // along: pixels from the axis start
  } cases[] = {{100, 60, 0}, {200, 60, 100}, {150, 55, 50}, {300, 69, 200}, {250, 51, 150}};
  for (const auto& c : cases) {
    parent.codes.clear();
    ASSERT_TRUE(press(c.x, c.y)) << c.x;
    EXPECT_FLOAT_EQ(bar.f_value, project_on(200.0f, c.along)) << c.x;
    EXPECT_EQ(bar.f_target, bar.f_value);
    // A press reports the progress message exactly once.
    EXPECT_EQ(parent.codes, (std::vector<int>{gui_msg_progress}));
    // While pressed, the bar is modal and keeps focus.
    EXPECT_FALSE(bar.can_lose_focus());
    EXPECT_EQ(bar.b_modal, 1);
    // Dragging past either end gives 0 or 1 and reports each move.
    EXPECT_TRUE(drag(20, 100));
    EXPECT_EQ(bar.f_value, 0.0f);
    EXPECT_TRUE(drag(900, 0));
    EXPECT_EQ(bar.f_value, 1.0f);
    // One press plus two drags gives three reports.
    EXPECT_EQ(parent.codes.size(), 3u);
    const e_engine::s_point p = {0, 0};
    // Only button -1 releases the press.
    EXPECT_FALSE(bar.on_mouse_up(&p, 1));
    EXPECT_TRUE(bar.on_mouse_up(&p, -1));
    EXPECT_TRUE(bar.can_lose_focus());
    EXPECT_EQ(bar.b_modal, 0);
    EXPECT_FALSE(drag(150)) << "no drag after the release";
    EXPECT_FALSE(bar.on_mouse_up(&p, -1));
  }
  parent.codes.clear();
  // Neither a right-button press nor a press outside y 50 to 70 changes or reports anything.
  EXPECT_FALSE(press(200, 60, 1)) << "right button";
  EXPECT_FALSE(press(200, 90)) << "off the bar";
  EXPECT_TRUE(parent.codes.empty());
}

TEST_F(ProgressBar, PointsAreProjectedWhereTheBarIsDrawn) {
  // Moved right by 50 and stretched to twice its length about its centre:
  // the axis on screen runs from x 50 to x 450.
  bar.m_frame.tr[0] = 50;
  bar.m_frame.s[0] = 2;
  bar.dispatch_event(gui_event_rebuild, 0);
  ASSERT_TRUE(press(150));
  // The press at x 150 is 100 px along the 400 px axis (about 0.25); the drag to x 350 is 300 px
  // along it.
  EXPECT_FLOAT_EQ(bar.f_value, project_on(400.0f, 100.0f));
  EXPECT_TRUE(drag(350));
  EXPECT_FLOAT_EQ(bar.f_value, project_on(400.0f, 300.0f));
  EXPECT_NEAR(bar.f_value, 0.75f, 0.01f);
}

TEST_F(ProgressBar, KnobIsMadeOnceRidesTheValueAndCountsForHits) {
  bar.set_param("img_center", "missing.tga");
  EXPECT_EQ(bar.p_knob, nullptr) << "no image, no knob";
  // Setting a knob image that can be loaded makes the knob and attaches it as the bar's only
  // child.
  ASSERT_TRUE(bar.set_param("img_center", "knob.tga"));
  ASSERT_NE(bar.p_knob, nullptr);
  EXPECT_EQ(bar.m_children.size(), 1u);
  // The knob is given this name so it can be found again by name (checked below).
  EXPECT_EQ(bar.p_knob->m_object_name, "__center_progress__");
  EXPECT_EQ(bar.p_knob->b_moved, 1);
  // A second knob image replaces the image on the same child and gives back the reference to the
  // first one.
  bar.set_param("img_center", "knob2.tga");
  EXPECT_EQ(bar.m_children.size(), 1u) << "the knob is attached once";
  EXPECT_EQ(app.images["knob.tga"]->refs, 0);
  EXPECT_EQ(bar.p_knob->p_img, app.images["knob2.tga"].get());

  bar.f_target = 0.25f;
  // A speed of 1 reaches the 0.25 target in one update: the knob centre is at x 100 + 0.25 * 200 =
  // 150, y 60.
  bar.f_speed = 1.0f;
  bar.update(10);
  EXPECT_FLOAT_EQ(bar.p_knob->m_center.x, 150.0f);
  EXPECT_FLOAT_EQ(bar.p_knob->m_center.y, 60.0f);
  // For the 12 x 12 knob, the corner is at 150 - 6 = 144 and 60 - 6 = 54.
  EXPECT_FLOAT_EQ(bar.p_knob->m_frame.corners[2], 144.0f) << "the 12 x 12 knob centred on the value";
  EXPECT_FLOAT_EQ(bar.p_knob->m_frame.corners[3], 54.0f);
  // The knob stands out of the bar: pressing it counts as pressing the bar.
  bar.p_knob->m_rect[3] -= 20;
  bar.p_knob->m_rect[7] -= 20;
  bar.p_knob->rebuild_transform();
  // (150, 40) lies above the bar but inside the stretched knob; (170, 40) is outside both.
  EXPECT_TRUE(bar.hit_test(150, 40));
  EXPECT_FALSE(bar.hit_test(170, 40));

  // The knob is found again by name when names are resolved.
  bar.p_knob = nullptr;
  // Resolving names finds the child called "__center_progress__" and makes it the knob again.
  EXPECT_TRUE(bar.init_object(true));
  EXPECT_EQ(bar.p_knob, bar.m_children.front());

  // An image that cannot be loaded leaves the knob with no image and releases knob2.
  bar.set_param("img_center", "missing.tga");
  EXPECT_EQ(bar.p_knob->p_img, nullptr);
  EXPECT_EQ(app.images["knob2.tga"]->refs, 0);
}

TEST_F(ProgressBar, DrawsTheBarThenTheFillCutAtTheShownValue) {
  bar.f_value = 0.4f;
  env.graph.clear();
  bar.draw();
  // Without a fill image, only the bar frame is drawn and nothing is cut.
  EXPECT_EQ(env.graph.count("draw_image_cut_a") + env.graph.count("draw_image_cut_b"), 0u);
  EXPECT_EQ(env.graph.count("draw_image_frame"), 1u);
  // Each pass sets the fill image again and draws once with each direction.
  for (int lr : {1, 0}) {
    bar.set_param("img_progress", "fill.tga");
    bar.set_param("is_lr", std::to_string(lr));
    env.graph.clear();
    bar.draw();
    const auto names = env.graph.names();
    ASSERT_GE(names.size(), 2u);
    // The cut fill is drawn last, after the frame: variant a when is_lr is 1, b when it is 0.
    EXPECT_EQ(names.back(), lr ? "draw_image_cut_a" : "draw_image_cut_b");
    EXPECT_EQ(names[names.size() - 2], "draw_image_frame");
    const auto* cut = env.graph.last(names.back());
    EXPECT_EQ(cut->image, app.images["fill.tga"].get());
    // The cut is taken at the shown value, 0.4.
    EXPECT_FLOAT_EQ(cut->args[8], 0.4f);
  }
  EXPECT_EQ(app.images["fill.tga"]->refs, 1) << "the replaced fill image went back";
}

TEST_F(ProgressBar, RoundTripKeepsValuesAndTheFillImage) {
  bar.set_param("img_progress", "fill.tga");
  bar.set_param("speed", "0.05");
  bar.set_param("is_lr", "0");
  bar.f_target = 0.75f;
  bar.f_value = 0.5f;
  const std::vector<uint8_t> bytes = write_bytes(bar);
  ASSERT_FALSE(bytes.empty());

  s_progress copy(&env);
  ASSERT_TRUE(read_bytes(copy, bytes));
  EXPECT_EQ(copy.f_target, 0.75f);
  EXPECT_EQ(copy.f_value, 0.5f);
  EXPECT_EQ(copy.f_speed, 0.05f);
  EXPECT_EQ(copy.b_lr, 0);
  // The axis end is back at x 300 after reading.
  EXPECT_EQ(copy.m_axis_end[0], 300.0f);
  EXPECT_EQ(copy.p_fill, app.images["fill.tga"].get());
  // Writing the copy gives exactly the same bytes, so nothing is lost or added.
  EXPECT_EQ(write_bytes(copy), bytes);
  copy.release();

  widget_test::expect_cuts_fail<s_progress>(&env, bytes);
}

// ---------------------------------------------------------------------------
// Check box

struct CheckBox : ::testing::Test {
  CheckBox() : parent(&env), box(&env) {
    env.use(&app);
    // Images box1 to box4 are 20 px wide per column and 20 px tall.
    for (int cols = 1; cols <= 4; ++cols) app.add_image("box" + std::to_string(cols) + ".tga", 20 * cols, 20);
    env.attach_object(&parent, &box);
  }
  ~CheckBox() override { box.release(); }
  void make(int cols) {
    // A 20 x 20 box at the origin; the press helper hits it at y 10.
    box.apply_params({{"rect", "0,20,0,0,20,20,20,0"},
                      {"img", "box" + std::to_string(cols) + ".tga"},
                      {"cols", std::to_string(cols)}});
    box.dispatch_event(gui_event_rebuild, 0);
  }
  bool press(float x, int button = -1) {
    const e_engine::s_point p = {x, 10};
    return box.on_mouse_down(&p, button);
  }

  image_app app;
  widget_test::widget_env env;
  report_parent parent;
  s_checkbox box;
};

TEST_F(CheckBox, CreatedUnfocusedInStateOneAndFramesFollowTheColumns) {
  std::unique_ptr<s_obj> made(e_gui::create_checkbox_object("chkbox", &env));
  auto* c = dynamic_cast<s_checkbox*>(made.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->i_check, 1);
  EXPECT_EQ(c->b_use_focus, 1);
  EXPECT_EQ(c->b_modal, 0);
  EXPECT_EQ(c->m_tooltip_key, "");
  // Only "chkbox" creates a check box; "checkbox" gives null.
  EXPECT_EQ(e_gui::create_checkbox_object("checkbox", &env), nullptr);

  struct {
    int cols, frame0, frame1;
  } cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 2}, {4, 1, 1}};
  for (const auto& k : cases) {
    box.i_frames[0] = box.i_frames[1] = 1;
    box.i_check = 1;
    make(k.cols);
    EXPECT_EQ(box.i_frames[0], k.frame0) << k.cols;
    EXPECT_EQ(box.i_frames[1], k.frame1) << k.cols;
    // State 1 shows the second frame, i_frames[1]; state 0 shows i_frames[0].
    EXPECT_EQ(box.m_frame.col, float(k.frame1)) << k.cols;
  }
}

TEST_F(CheckBox, LeftPressTogglesShowsTheFrameAndReports70) {
  make(2);
  EXPECT_EQ(box.m_frame.col, 1.0f);
  // With two columns, unchecking moves the shown column from 1 (i_frames[1]) to 2 (i_frames[0]).
  ASSERT_TRUE(press(10));
  EXPECT_EQ(box.i_check, 0);
  EXPECT_EQ(box.m_frame.col, 2.0f);
  EXPECT_EQ(parent.codes, (std::vector<int>{gui_msg_checkbox}));
  ASSERT_TRUE(press(10));
  EXPECT_EQ(box.i_check, 1);
  EXPECT_EQ(box.m_frame.col, 1.0f);

  parent.codes.clear();
  EXPECT_FALSE(press(10, 1)) << "right button";
  EXPECT_FALSE(press(30)) << "off the box";
  box.i_state = e_engine::anim_playing;
  // A press while the box's animation plays is ignored.
  EXPECT_FALSE(press(10)) << "while its animation plays";
  EXPECT_TRUE(parent.codes.empty());
  EXPECT_EQ(box.i_check, 1);
}

TEST_F(CheckBox, FocusShowsAndHidesTheTooltip) {
  box.on_focus_gained();
  EXPECT_TRUE(env.modal.empty()) << "no key, no tooltip";
  EXPECT_TRUE(box.set_param("key_text_tooltips", "tip_sound"));
  box.on_focus_gained();
  ASSERT_EQ(env.modal.size(), 1u);
  // Gaining focus with a key posts the key text's address to the modal list.
  EXPECT_STREQ(reinterpret_cast<const char*>(env.modal[0]), "tip_sound");
  box.on_focus_lost();
  box.dispatch_event(gui_event_focus_lost, 0);
  // The focus-lost call and the focus-lost event each post a 0.
  EXPECT_EQ(env.modal, (std::vector<intptr_t>{env.modal[0], 0, 0}));
}

TEST_F(CheckBox, RoundTripKeepsItsStateWithinZeroAndOne) {
  // Three columns give frames (3, 2); the press leaves the state at 0.
  make(3);
  box.set_param("key_text_tooltips", "tip");
  press(10);
  const std::vector<uint8_t> bytes = write_bytes(box);
  ASSERT_FALSE(bytes.empty());
  s_checkbox copy(&env);
  ASSERT_TRUE(read_bytes(copy, bytes));
  EXPECT_EQ(copy.m_tooltip_key, "tip");
  EXPECT_EQ(copy.i_check, 0);
  EXPECT_EQ(copy.i_frames[0], 3);
  EXPECT_EQ(copy.i_frames[1], 2);
  EXPECT_EQ(write_bytes(copy), bytes);
  copy.release();

  // The state is the int before the two frames at the end of the record.
  for (int32_t stored : {5, -3, 1 << 30}) {
    std::vector<uint8_t> bad = bytes;
    const size_t at = bad.size() - 12;
    // Write the stored value little-endian over the state, 12 bytes before the end.
    for (int i = 0; i < 4; ++i) bad[at + size_t(i)] = uint8_t(uint32_t(stored) >> (8 * i));
    s_checkbox read(&env);
    ASSERT_TRUE(read_bytes(read, bad));
    // Any positive stored value reads back as 1; zero, negative and other values read back as 0.
    EXPECT_EQ(read.i_check, stored > 0 ? 1 : 0) << stored;
    read.update_layout();
    // After the layout update, state 1 shows frame 2 (i_frames[1]) and state 0 shows frame 3
    // (i_frames[0]).
    EXPECT_EQ(read.m_frame.col, stored > 0 ? 2.0f : 3.0f);
    read.release();
  }
  widget_test::expect_cuts_fail<s_checkbox>(&env, bytes);
}

}  // namespace
