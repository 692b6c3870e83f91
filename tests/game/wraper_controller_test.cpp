/*
 * Drives the show/fade and quadratic-flight wrappers through game_harness. Counted updates show on
 * which update each hook fires, what colour a fade value gives, and that a save and load
 * mid-course resumes where it stopped. Objects hang under the harness root with a 10 by 10
 * rectangle, and h.step(n) gives them n updates, as the counters show. The last test writes chosen
 * field values through serialise and reads them back to see which are clamped, replaced or
 * refused.
 */
#include "game/base/wraper_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "gui/gui_stream.h"
#include "gui/o_sprite.h"
#include "gui/o_text.h"

namespace {

using game_test::game_harness;

// A wrapped object that notes at which of its updates each hook ran.
template <class W>
class noted : public W {
 public:
  noted(e_gui::i_gui_env* env, float step) : W(env, step) {}
  // The counter rises before the wrapped update runs, so a hook fired inside the Nth update
  // records N.
  bool update(uint32_t step_ms) override {
    ++updates;
    return W::update(step_ms);
  }
  void on_shown() override { hooks.push_back("shown@" + std::to_string(updates)); }
  void on_hidden() override { hooks.push_back("hidden@" + std::to_string(updates)); }
  int updates = 0;
  std::vector<std::string> hooks;
};

using alpha_obj = noted<t_s_wraper_controller_show_alpha<e_gui::s_obj> >;
using dark_sprite = noted<t_s_wraper_controller_show_dark<e_gui::s_sprite> >;
using alpha_text = noted<t_s_wraper_controller_show_alpha<e_gui::s_text> >;

class flyer : public t_s_wraper_controller_quad_fly<e_gui::s_sprite> {
 public:
  explicit flyer(e_gui::i_gui_env* env) : t_s_wraper_controller_quad_fly(env) {}
  // Counted the same way as in noted, so "end@4" means the hook ran inside the fourth update.
  bool update(uint32_t step_ms) override {
    ++updates;
    return t_s_wraper_controller_quad_fly::update(step_ms);
  }
  void on_fly_end() override { hooks.push_back("end@" + std::to_string(updates)); }
  void on_fly_step() override { hooks.push_back("step@" + std::to_string(updates)); }
  int updates = 0;
  std::vector<std::string> hooks;
};

// Names the object, hangs it under the harness root and places it at 0,0 with a 10 by 10 size,
// which the flight test's corner checks depend on.
template <class W>
W* attach(game_harness& h, W* obj, const char* name) {
  obj->m_object_name = name;
  h.env()->attach_object(h.root(), obj);
  game_harness::place(obj, 0, 0, 10, 10);
  return obj;
}

// What an owner does to start a fade: the state, drawing and updating, event 6.
template <class W>
void start(W* obj, int state) {
  obj->i_show_state = state;
  obj->enable_draw(true);
  obj->enable_update(true);
  obj->dispatch_event(gui_event_rebuild, 0);
}

TEST(ShowWrappers, FadesTakeTheStepsOfTheirStep) {
  // Each row's update count is ceil(255 / step): 255/10 = 25.5 gives 26, 255/3 = 85, 255/50 = 5.1
  // gives 6. A fade that starts at its target ends on the first update.
  struct row {
    const char* what;
    float step;
    int state;
    float from;
    const char* hook;
  } rows[] = {
      {"show, step 10", 10.0f, show_state_showing, 0.0f, "shown@26"},
      {"show, step 3", 3.0f, show_state_showing, 0.0f, "shown@85"},
      {"show, step 50", 50.0f, show_state_showing, 0.0f, "shown@6"},
      {"hide, step 3", 3.0f, show_state_hiding, 255.0f, "hidden@85"},
      {"show from the target", 3.0f, show_state_showing, 255.0f, "shown@1"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    game_harness h;
    auto* obj = attach(h, new alpha_obj(h.env(), r.step), "fader");
    obj->f_current = r.from;
    start(obj, r.state);
    // 100 updates outlast every row's fade, so the final state and value have settled.
    h.step(100);
    EXPECT_EQ(obj->hooks, std::vector<std::string>{r.hook});
    const bool hidden = r.state == show_state_hiding;
    EXPECT_EQ(obj->i_show_state, hidden ? show_state_hidden : show_state_shown);
    EXPECT_EQ(obj->f_current, hidden ? 0.0f : 255.0f);
    // A hidden object is neither drawn nor updated any more.
    EXPECT_EQ(obj->is_draw_enabled(), !hidden);
    // A hide stops updating with its 85th update, while a shown object keeps being updated for all
    // 100.
    EXPECT_EQ(obj->updates, hidden ? 85 : 100);
  }
}

TEST(ShowWrappers, TheFadeValueScalesAlphaOrColour) {
  game_harness h;
  auto* alpha = attach(h, new alpha_obj(h.env(), 10.0f), "alpha");
  auto* dark = attach(h, new dark_sprite(h.env(), 3.0f), "dark");
  auto* text = attach(h, new alpha_text(h.env(), 10.0f), "text");
  alpha->set_param("color", "255,255,255,255");
  dark->set_param("color", "255,255,200,100");
  text->set_param("color", "255,255,255,255");
  // The value 127.9 is cut to 127 before the channels are scaled: 200·127/255 = 99.6 gives 99
  // (0x63) and 100·127/255 = 49.8 gives 49 (0x31), where scaling by 127.9 would give 100 for the
  // first.
  alpha->f_current = dark->f_current = text->f_current = 127.9f;
  for (e_gui::s_obj* obj : std::vector<e_gui::s_obj*>{alpha, dark, text}) obj->dispatch_event(gui_event_rebuild, 0);
  // For the alpha wrappers only the top byte changes, on a plain object and on text alike.
  EXPECT_EQ(alpha->i_color, 0x7FFFFFFFu);
  EXPECT_EQ(dark->i_color, 0xFF7F6331u);  // (127, 99, 49), alpha untouched
  EXPECT_EQ(text->i_color, 0x7FFFFFFFu);
  // A child inherits the faded colour.
  auto* child = new e_gui::s_obj(h.env());
  h.env()->attach_object(alpha, child);
  alpha->dispatch_event(gui_event_rebuild, 0);
  EXPECT_EQ(child->i_color >> 24, 0x7Fu);
}

TEST(FlyWrapper, AFlightOfStepPoint3EndsOnItsFourthUpdate) {
  game_harness h;
  auto* obj = attach(h, new flyer(h.env()), "flyer");
  obj->pt_start[0] = 5, obj->pt_start[1] = 5;
  obj->pt_control[0] = 50, obj->pt_control[1] = 0;
  obj->pt_end[0] = 100, obj->pt_end[1] = 100;
  obj->f_fly_step = 0.3f;
  obj->f_fly_t = 0;
  obj->b_flying = 1;
  // f_fly_t advances by f_fly_step on each update while b_flying is set: 0.3 three times gives
  // 0.9.
  h.step(3);
  EXPECT_FLOAT_EQ(obj->f_fly_t, 0.9f);
  const e_engine::s_point mid = obj->point_at(0.9f);
  EXPECT_FLOAT_EQ(obj->m_center.x, mid.x);
  h.step(3);
  // The fourth update would take f_fly_t to 1.2. It is held at 1.0, on_fly_end fires before that
  // update's on_fly_step, and the last two updates add nothing once b_flying is cleared.
  EXPECT_EQ(obj->hooks, (std::vector<std::string>{"step@1", "step@2", "step@3", "end@4", "step@4"}));
  EXPECT_EQ(obj->b_flying, 0);
  EXPECT_EQ(obj->f_fly_t, 1.0f);
  // The object stands at the end point with its rectangle, on screen too.
  EXPECT_FLOAT_EQ(obj->m_center.x, 100.0f);
  EXPECT_FLOAT_EQ(obj->m_center.y, 100.0f);
  // The centre of 100 minus half of the 10-wide rectangle from attach gives 95.
  EXPECT_FLOAT_EQ(obj->m_rect[2], 95.0f);  // left-top corner
  EXPECT_FLOAT_EQ(obj->m_rect[3], 95.0f);
  EXPECT_FLOAT_EQ(obj->m_frame.corners[2], 95.0f);
}

TEST(Wrappers, AFadeSavedInMidCourseResumesAfterLoading) {
  game_harness h;
  h.add_type("fader", [](e_gui::i_gui_env* env) { return new alpha_obj(env, 3.0f); });
  auto* fade = attach(h, new alpha_obj(h.env(), 3.0f), "fade");
  fade->m_type_name = "fader";
  start(fade, show_state_showing);
  // After 40 updates at step 3 the fade stands at 120.
  h.step(40);
  // round_trip rebuilds the object through the type registered as fader, so the copy starts with
  // its own update counter at zero and no hooks.
  auto* copy = dynamic_cast<alpha_obj*>(h.round_trip(fade));
  ASSERT_NE(copy, nullptr);
  h.env()->delete_object(fade);
  EXPECT_EQ(copy->f_current, 120.0f);
  EXPECT_EQ(copy->i_show_state, show_state_showing);
  // The remaining 135 takes 135 / 3 = 45 updates, counted by the copy from zero.
  h.step(45);
  EXPECT_EQ(copy->hooks, std::vector<std::string>{"shown@45"});
  EXPECT_EQ(copy->f_current, 255.0f);
}

TEST(Wrappers, AFlightSavedInMidAirLandsAfterLoading) {
  game_harness h;
  h.add_type("flyer", [](e_gui::i_gui_env* env) { return new flyer(env); });
  auto* fly = attach(h, new flyer(h.env()), "fly");
  fly->m_type_name = "flyer";
  fly->pt_end[0] = fly->pt_end[1] = 200;
  fly->f_fly_step = 0.25f;
  fly->b_flying = 1;
  h.step(2);
  auto* copy = dynamic_cast<flyer*>(h.round_trip(fly));
  ASSERT_NE(copy, nullptr);
  h.env()->delete_object(fly);
  EXPECT_EQ(copy->f_fly_t, 0.5f);
  EXPECT_EQ(copy->b_flying, 1);
  // Two updates of 0.25 gave 0.5; two more reach 1.0, with end and step both on the copy's second
  // update.
  h.step(2);
  EXPECT_EQ(copy->hooks, (std::vector<std::string>{"step@1", "end@2", "step@2"}));
  EXPECT_FLOAT_EQ(copy->m_center.x, 200.0f);
}

// The wrapper's block read back from values written as they stand.
struct saved_fade {
  float target, current, step;
  int32_t state;
};

// Runs serialise three times: a counting pass sizes the buffer, a writer fills it and a reader
// loads it into the given object. The answer is whether the read stream stayed ok.
bool read_back(game_harness& h, const saved_fade& v, alpha_obj& into) {
  alpha_obj from(h.env(), 10.0f);
  from.f_target = v.target;
  from.f_current = v.current;
  from.f_step = v.step;
  from.i_show_state = v.state;
  gui_stream count = gui_stream::counter();
  from.serialise(count);
  std::vector<uint8_t> bytes(count.get_size());
  gui_stream out = gui_stream::writer(bytes.data(), uint32_t(bytes.size()));
  from.serialise(out);
  gui_stream in = gui_stream::reader(bytes.data(), uint32_t(bytes.size()));
  into.serialise(in);
  return in.is_ok();
}

TEST(ShowWrappers, SavedValuesOutOfRangeAreHeldOrRefused) {
  // Reading clamps current and target to 0..255 and reads a NaN current as 0. It keeps the
  // object's own step when the saved step is 0 or NaN, accepts states 2 and 3, and refuses -1 and
  // 7.
  struct row {
    const char* what;
    saved_fade saved;
    bool ok;
    float target, current, step;
  } rows[] = {
      {"current above 255", {255, 300, 3, 3}, true, 255, 255, 3},
      {"current not a number", {255, NAN, 3, 2}, true, 255, 0, 3},
      {"target above 255", {1000, 10, 3, 3}, true, 255, 10, 3},
      {"negative current", {255, -5, 3, 2}, true, 255, 0, 3},
      {"step 0 keeps the class's step", {255, 10, 0, 3}, true, 255, 10, 7},
      {"step not a number", {255, 10, NAN, 3}, true, 255, 10, 7},
      {"state 7", {255, 10, 3, 7}, false, 0, 0, 0},
      {"state -1", {255, 10, 3, -1}, false, 0, 0, 0},
  };
  game_harness h;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Built with step 7, so a kept class step can be told apart from the saved 3.
    alpha_obj obj(h.env(), 7.0f);
    ASSERT_EQ(read_back(h, r.saved, obj), r.ok);
    if (!r.ok) continue;
    EXPECT_EQ(obj.f_target, r.target);
    EXPECT_EQ(obj.f_current, r.current);
    EXPECT_EQ(obj.f_step, r.step);
    EXPECT_EQ(obj.i_show_state, r.saved.state);
    // The packed alpha stays within its byte: white at that fade value.
    obj.dispatch_event(gui_event_rebuild, 0);
    // The alpha byte is the truncated current read back: 255 for a clamped 300, 0 for NaN or -5,
    // 10 otherwise.
    EXPECT_EQ(obj.i_color, uint32_t(r.current) << 24 | 0xFFFFFFu);
  }
}

}  // namespace
