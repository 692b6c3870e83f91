/*
 * Tests the base object's event walks, initialisation, geometry, colour, hit testing, settings and
 * byte record. A small tree of recorder objects logs every hook an event reaches as "name:hook",
 * and its fields choose each hook's answer, so a test can see which nodes a dispatch visits, in
 * what order and where it stops. The geometry and settings tests apply params to fresh objects and
 * compare the corners, packed colour and float channels. The serialise tests compare a written
 * record with a golden hex dump, read it back and cut it short at every length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/fake_gui_env.h"
#include "gui/gui_stream.h"
#include "gui/o_obj.h"

using e_gui::param_list;
using e_gui::s_obj;

namespace {

// Angles reach the object as text through std::to_string, so float precision is enough.
const float pi = 3.14159265358979f;

// Records every hook the event walk reaches as "name:hook".
struct recorder : s_obj {
  recorder(e_gui::i_gui_env* env, std::vector<std::string>* log, const char* name) : s_obj(env), p_log(log) {
    m_object_name = name;
  }
  // Logs the hook and returns the chosen answer, so each override does both in one expression.
  bool note(const char* what, bool answer) {
    p_log->push_back(m_object_name + ":" + what);
    return answer;
  }
  // Answers true when the base update does or when stop_on is 0, the trigger that ends an update
  // walk.
  bool update(uint32_t step) override { return note("update", s_obj::update(step) || stop_on == 0); }
  bool draw() override { return note("draw", false); }
  bool on_pre_draw() override { return note("pre", false); }
  bool on_post_draw() override { return note("post", false); }
  bool on_char(char c) override { return note("char", false); }
  // 17 is only a trigger value here; no other hook checks it.
  bool on_unfocus_event() override { return note("unfocus", stop_on == 17); }
  bool dispatch_event(int code, intptr_t p) override {
    // Only a recorder with handles_close takes a close and logs it; every other code goes through
    // the base walk.
    if (code == gui_event_close && handles_close) return note("close", true);
    return s_obj::dispatch_event(code, p);
  }
  bool on_child_event(s_obj* sender, int code, intptr_t p) override {
    // Reports from any depth that reach a recorder are kept, and it answers true so they climb no
    // further.
    reports.push_back({sender, code, p});
    return true;
  }
  bool init_object(bool resolve) override {
    // Fails before the base init runs, so neither this node nor its children get initialised.
    if (fail_init) return note("init failed", false);
    return s_obj::init_object(resolve);
  }
  struct report {
    s_obj* sender;
    int code;
    intptr_t param;
  };
  std::vector<std::string>* p_log;
  std::vector<report> reports;
  // The default -1 matches neither trigger, so update and unfocus answer as the base does.
  int stop_on = -1;
  bool handles_close = false;
  bool fail_init = false;
};

// root { a { a1 }, b }
struct tree : ::testing::Test {
  test_support::fake_gui_env env;
  std::vector<std::string> log;
  recorder root{&env, &log, "root"};
  recorder a{&env, &log, "a"};
  recorder a1{&env, &log, "a1"};
  recorder b{&env, &log, "b"};
  void SetUp() override {
    env.attach_object(&root, &a);
    env.attach_object(&a, &a1);
    env.attach_object(&root, &b);
  }
  // Clears the log first so each call returns only the hooks that one dispatch reached.
  std::vector<std::string> walk(int code, intptr_t p = 0) {
    log.clear();
    root.dispatch_event(code, p);
    return log;
  }
};
using ObjEvents = tree;
using ObjInit = tree;

using strings = std::vector<std::string>;

}  // namespace

// Turning drawing off on a hides a and its child a1 from all three draw passes but not from
// update. Turning update off hides them from update but not from draw.
TEST_F(ObjEvents, DrawingOffBlocksDrawPassesButNotUpdate) {
  a.enable_draw(false);
  EXPECT_EQ(walk(gui_event_draw), (strings{"root:draw", "b:draw"}));
  EXPECT_EQ(walk(gui_event_pre_draw), (strings{"root:pre", "b:pre"}));
  EXPECT_EQ(walk(gui_event_post_draw), (strings{"root:post", "b:post"}));
  EXPECT_EQ(walk(gui_event_update, 10), (strings{"root:update", "a:update", "a1:update", "b:update"}));
  a.enable_draw(true);
  a.enable_update(false);
  EXPECT_EQ(walk(gui_event_update, 10), (strings{"root:update", "b:update"}));
  EXPECT_EQ(walk(gui_event_draw), (strings{"root:draw", "a:draw", "a1:draw", "b:draw"}));
}

// a answering true ends the whole walk, so a1 and b are never updated, and root's dispatch answers
// true.
TEST_F(ObjEvents, TrueAnswerToUpdateEndsTheWalk) {
  a.stop_on = 0;
  EXPECT_TRUE(root.dispatch_event(gui_event_update, 10));
  EXPECT_EQ(walk(gui_event_update, 10), (strings{"root:update", "a:update"}));
}

// Characters go only to nodes on the p_focus chain, so without focus only root sees one.
TEST_F(ObjEvents, CharactersFollowOnlyTheFocusChain) {
  EXPECT_EQ(walk(gui_event_char, 'x'), (strings{"root:char"}));
  root.p_focus = &a;
  a.p_focus = &a1;
  EXPECT_TRUE(root.dispatch_event(gui_event_char, 'x'));
  EXPECT_EQ(walk(gui_event_char, 'x'), (strings{"root:char", "a:char", "a1:char"}));
}

// The walk first forwards to the focused child's subtree (a, a1), then visits every child (a, a1,
// b), so a and a1 run twice.
TEST_F(ObjEvents, FocusLostReachesTheFocusedChildTwice) {
  root.p_focus = &a;
  EXPECT_EQ(walk(gui_event_focus_lost),
            (strings{"root:unfocus", "a:unfocus", "a1:unfocus", "a:unfocus", "a1:unfocus", "b:unfocus"}));
  // The focus forwarding's answer is not the node's: the child walk still
  // runs and ends at the child that answers true.
  a.stop_on = 17;
  // a's true answer also keeps a1 out of both passes and b out of the child walk.
  EXPECT_EQ(walk(gui_event_focus_lost), (strings{"root:unfocus", "a:unfocus", "a:unfocus"}));
}

TEST_F(ObjEvents, CloseAndGameCodesTravelToTheFirstTaker) {
  // No node takes the close, so the walk answers false; once a1 takes it, a1 is the only hook
  // logged.
  EXPECT_FALSE(root.dispatch_event(gui_event_close, 0));
  a1.handles_close = true;
  EXPECT_TRUE(root.dispatch_event(gui_event_close, 0));
  EXPECT_EQ(walk(gui_event_close), (strings{"a1:close"}));
  EXPECT_FALSE(root.dispatch_event(12345, 0));
}

// Animation messages climb from the leaf through the plain object mid to root, with the leaf as
// sender and its track 7 as the parameter. Message 99 reports nothing.
TEST_F(ObjEvents, AnimationReportsClimbWithTheTrack) {
  s_obj mid(&env), leaf(&env);
  env.attach_object(&root, &mid);
  env.attach_object(&mid, &leaf);
  leaf.i_track = 7;
  leaf.on_message(gui_anim_started);
  leaf.on_message(gui_anim_stopped);
  leaf.on_message(99);
  ASSERT_EQ(root.reports.size(), 2u);
  EXPECT_EQ(root.reports[0].sender, &leaf);
  EXPECT_EQ(root.reports[0].code, gui_msg_anim_started);
  EXPECT_EQ(root.reports[0].param, 7);
  EXPECT_EQ(root.reports[1].code, gui_msg_anim_stopped);
  s_obj detached(&env);
  // With no parent to report to, on_child_event answers false.
  EXPECT_FALSE(detached.on_child_event(&detached, gui_msg_button_released, 0));
}

// Only the playing state asks the environment to advance the animation, once per update and with
// one dirty mark.
TEST_F(ObjEvents, UpdateAdvancesOnlyAPlayingAnimation) {
  s_obj o(&env);
  o.update(10);
  EXPECT_TRUE(env.m_update_anim_calls.empty());
  o.i_state = e_engine::anim_playing;
  const int dirty = env.i_dirty_calls;
  o.update(10);
  EXPECT_EQ(env.m_update_anim_calls, std::vector<s_obj*>{&o});
  EXPECT_EQ(env.i_dirty_calls, dirty + 1);
}

// With resolve true, the focus name is looked up among the children, m_name is passed to set_anim,
// and every child gets initialised.
TEST_F(ObjInit, ResolvesFocusNameAndAnimationThenChildren) {
  root.m_focus_name = "b";
  root.m_name = "walk";
  EXPECT_TRUE(root.init_object(true));
  EXPECT_EQ(root.p_focus, &b);
  EXPECT_EQ(env.m_set_anim_calls, strings{"walk"});
  EXPECT_TRUE(a.b_initialised && a1.b_initialised && b.b_initialised);
  EXPECT_GT(env.i_dirty_calls, 0);

  recorder fresh(&env, &log, "fresh");
  s_obj child(&env);
  env.attach_object(&fresh, &child);
  fresh.m_focus_name = "missing";
  fresh.m_name = "walk";
  // With resolve false, init still succeeds and initialises the child, but set_anim is not called
  // again.
  EXPECT_TRUE(fresh.init_object(false));
  EXPECT_TRUE(fresh.b_initialised && child.b_initialised);
  EXPECT_EQ(env.m_set_anim_calls.size(), 1u);
}

// A failing child ends the walk before b. A child already marked initialised is skipped, so its
// fail_init is never reached.
TEST_F(ObjInit, FailingChildEndsTheWalk) {
  a.fail_init = true;
  EXPECT_FALSE(root.init_object(false));
  EXPECT_FALSE(b.b_initialised);
  a.fail_init = false;
  a.b_initialised = 1;  // initialised children are skipped
  a.fail_init = true;
  EXPECT_TRUE(root.init_object(false));
  EXPECT_TRUE(b.b_initialised);
}

namespace {

// The rect is inserted at the front of each case's params, so every transform applies to the same
// rectangle.
struct geometry_case {
  const char* what;
  param_list params;
  float corners[8];
};

// The tolerance of 1e-3 absorbs float rounding in the rotated cases.
void expect_corners(const s_obj& o, const float (&want)[8], const char* what) {
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(o.m_frame.corners[i], want[i], 1e-3) << what << " value " << i;
}

}  // namespace

// Corners are x,y pairs. A quarter turn maps an offset (dx, dy) from the centre to (-dy, dx): the
// corner (10,70) has offset (-50,25), which becomes (-25,-50) and lands at (35,-5). The pivot is
// the centre minus pp: (60 - 50, 45 - 25) = (10,20), which stays fixed under the 2x scale. rc_dt
// adds to each value in turn.
TEST(ObjGeometry, CornersFromRectAngleScalePivotTranslation) {
  // A 100 x 50 rectangle at (10, 20), centre (60, 45).
  const std::string rect = "10,70,10,20,110,70,110,20";
  const geometry_case cases[] = {
      {"untransformed", {}, {10, 70, 10, 20, 110, 70, 110, 20}},
      {"translation", {{"tr", "5,-5"}}, {15, 65, 15, 15, 115, 65, 115, 15}},
      {"scale about the centre", {{"s", "2,1"}}, {-40, 70, -40, 20, 160, 70, 160, 20}},
      {"quarter turn about the centre", {{"a", std::to_string(pi / 2)}}, {35, -5, 85, -5, 35, 95, 85, 95}},
      {"rotation before scale", {{"a", std::to_string(pi / 2)}, {"s", "2,1"}}, {10, -5, 110, -5, 10, 95, 110, 95}},
      {"pivot at the top-left corner", {{"pp", "50,25"}, {"s", "2,2"}}, {10, 120, 10, 20, 210, 120, 210, 20}},
      {"corner offsets", {{"rc_dt", "1,2,3,4,5,6,7,8"}}, {11, 72, 13, 24, 115, 76, 117, 28}},
  };
  test_support::fake_gui_env env;
  for (const geometry_case& c : cases) {
    s_obj o(&env);
    param_list params = c.params;
    params.insert(params.begin(), {"rect", rect});
    o.apply_params(params);
    o.dispatch_event(gui_event_rebuild, 0);
    expect_corners(o, c.corners, c.what);
  }
}

// A rebuild of the parent carries its translation of 100 to the inheriting child only.
TEST(ObjGeometry, ChildrenFollowTheParentWhenInheriting) {
  test_support::fake_gui_env env;
  s_obj parent(&env), child(&env), loose(&env);
  env.attach_object(&parent, &child);
  env.attach_object(&parent, &loose);
  for (s_obj* o : {&parent, &child, &loose}) o->apply_params({{"rect", "0,10,0,0,10,10,10,0"}});
  parent.apply_params({{"tr", "100,0"}});
  loose.b_inherit = 0;
  parent.dispatch_event(gui_event_rebuild, 0);
  expect_corners(child, {100, 10, 100, 0, 110, 10, 110, 0}, "inheriting");
  expect_corners(loose, {0, 10, 0, 0, 10, 10, 10, 0}, "not inheriting");
}

// Channels are a,r,g,b floats packed as 0xAARRGGBB. Alpha 255 times the parent's 0x80 gives 0x80.
// 300 keeps its low 8 bits: 300 - 256 = 44 = 0x2C. NaN and 1e20 become 0.
TEST(ObjGeometry, ColourTimesParentColour) {
  struct colour_case {
    const char* what;
    float c[4];
    uint8_t inherit;
    uint32_t want;
  };
  const colour_case cases[] = {
      {"times the parent", {255, 128, 128, 128}, 1, 0x80808080u},
      {"own colour without inheriting", {255, 128, 128, 128}, 0, 0xFF808080u},
      {"channels keep their low 8 bits", {300, 255, 255, 255}, 0, 0x2CFFFFFFu},
      {"a broken channel becomes 0", {NAN, 1e20f, 255, 255}, 0, 0x0000FFFFu},
  };
  test_support::fake_gui_env env;
  for (const colour_case& c : cases) {
    s_obj parent(&env), child(&env);
    env.attach_object(&parent, &child);
    parent.i_color = 0x80FFFFFFu;
    std::memcpy(child.m_frame.c, c.c, sizeof(c.c));
    child.b_inherit = c.inherit;
    child.update_vertices();
    EXPECT_EQ(child.i_color, c.want) << c.what;
  }
}

// A key frame with v 0 turns drawing off. A later v 1 does not turn it back on; only enable_draw
// does.
TEST(ObjGeometry, HiddenKeyFrameSwitchesDrawingOffForGood) {
  test_support::fake_gui_env env;
  s_obj o(&env);
  o.set_param("v", "0");
  o.update_vertices();
  EXPECT_FALSE(o.b_draw);
  o.set_param("v", "1");
  o.update_vertices();
  EXPECT_FALSE(o.b_draw);
  o.enable_draw(true);
  EXPECT_TRUE(o.is_draw_enabled());
}

// Edges count as inside, and 0.01 beyond an edge misses. After a 45-degree turn about (50,50) the
// shape reaches about 50 - 70.7 = -20.7 in y, so (50,-20) hits while the cut-off corner (2,2)
// misses. The mirrored corner order misses even at the centre.
TEST(ObjGeometry, HitTestOnEdgesRotationAndWinding) {
  struct hit_case {
    const char* rect;
    float angle;
    float x, y;
    bool hit;
  };
  const char* upright = "0,100,0,0,100,100,100,0";
  const char* mirrored = "100,100,100,0,0,100,0,0";
  const hit_case cases[] = {
      {upright, 0, 50, 50, true},      {upright, 0, 0, 0, true},          {upright, 0, 100, 100, true},
      {upright, 0, 100, 50, true},     {upright, 0, 50, 0, true},         {upright, 0, 100.01f, 50, false},
      {upright, 0, 50, -0.01f, false}, {upright, 0, -0.01f, 50, false},   {upright, 0, 50, 100.01f, false},
      {upright, pi / 4, 50, 50, true}, {upright, pi / 4, 50, -20, true},  {upright, pi / 4, 2, 2, false},
      {mirrored, 0, 50, 50, false},    {mirrored, 0, 0, 0, false},
  };
  test_support::fake_gui_env env;
  for (const hit_case& c : cases) {
    s_obj o(&env);
    o.apply_params({{"rect", c.rect}, {"a", std::to_string(c.angle)}});
    o.rebuild_transform();
    EXPECT_EQ(o.hit_test(c.x, c.y), c.hit) << c.rect << " angle " << c.angle << " at " << c.x << "," << c.y;
  }
}

TEST(ObjSettings, KeysAndDocumentOrder) {
  struct settings_case {
    const char* what;
    param_list params;
    uint32_t color;
    float c[4];
  };
  // Later keys overwrite earlier ones channel by channel, and channels a key leaves out keep their
  // 255 defaults. So "color 9" after c changes only alpha.
  const settings_case cases[] = {
      {"color sets both forms", {{"color", "128,255,0,0"}}, 0x80FF0000u, {128, 255, 0, 0}},
      {"missing channels keep theirs", {{"color", "10,20"}}, 0x0A14FFFFu, {10, 20, 255, 255}},
      {"color after c", {{"c", "1,2,3,4"}, {"color", "9"}}, 0x09020304u, {9, 2, 3, 4}},
      {"c after color", {{"color", "9,8,7,6"}, {"c", "1,2"}}, 0x09080706u, {1, 2, 7, 6}},
  };
  test_support::fake_gui_env env;
  for (const settings_case& c : cases) {
    s_obj o(&env);
    o.apply_params(c.params);
    EXPECT_EQ(o.i_color, c.color) << c.what;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o.m_frame.c[i], c.c[i]) << c.what << " channel " << i;
  }

  s_obj o(&env);
  EXPECT_TRUE(o.set_param("rect", "0,600,0,0,800,600,800,0"));
  const float full[8] = {0, 600, 0, 0, 800, 600, 800, 0};
  EXPECT_EQ(0, std::memcmp(o.m_rect, full, sizeof(full)));
  EXPECT_EQ(0, std::memcmp(o.m_frame.corners, full, sizeof(full)));
  EXPECT_TRUE(o.set_param("rect", "1,2,3"));
  const float partial[8] = {1, 2, 0, 0, 800, 600, 800, 0};
  EXPECT_EQ(0, std::memcmp(o.m_rect, partial, sizeof(partial)));
  o.apply_params({});
  // The centre is the mean of the four corners: (1 + 0 + 800 + 800) / 4 = 400.25 and (2 + 0 + 600
  // + 0) / 4 = 150.5.
  EXPECT_FLOAT_EQ(o.m_center.x, 400.25f);
  EXPECT_FLOAT_EQ(o.m_center.y, 150.5f);

  // set_param answers true for object settings, and false for key-frame keys and unknown ones.
  EXPECT_TRUE(o.set_param("is_modal", "0"));
  EXPECT_EQ(o.b_modal, 0);
  EXPECT_TRUE(o.set_param("is_use_focus", "1"));
  EXPECT_TRUE(o.uses_focus());
  EXPECT_FALSE(o.set_param("a", "1.5"));  // applied to the key frame
  EXPECT_EQ(o.m_frame.a, 1.5f);
  EXPECT_FALSE(o.set_param("unknown", "1"));
}

namespace {

// A stopped plain object with the rect 0,600,0,0,800,600,800,0 and no focus.
const char* const golden_hex =
    // rect
    "00000000" "00001644" "00000000" "00000000" "00004844" "00001644" "00004844" "00000000"
    "ffffffff"    // packed colour
    "0101010100"  // inherit, draw, update, is_modal, is_use_focus
    "00"          // no focus child name
    "00"          // not playing
    // key frame: corners, rc_dt, pp, s, tr, a, c, t, col, row, param_interp, type, v, padding
    "00000000" "00001644" "00000000" "00000000" "00004844" "00001644" "00004844" "00000000"
    "00000000" "00000000" "00000000" "00000000" "00000000" "00000000" "00000000" "00000000"
    "00000000" "00000000"
    "0000803f" "0000803f"
    "00000000" "00000000"
    "00000000"
    "00007f43" "00007f43" "00007f43" "00007f43"
    "00000000"
    "0000803f" "0000803f"
    "0000003f"
    "00" "01" "0000";

// Reads two hex digits at a time and stops when fewer than two remain.
std::vector<uint8_t> from_hex(const char* hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) out.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return out;
}

// A counting pass sizes the buffer, and the second pass must fill it exactly.
std::vector<uint8_t> save(s_obj& o) {
  gui_stream count = gui_stream::counter();
  o.serialise(count);
  std::vector<uint8_t> buf(count.get_size());
  gui_stream out = gui_stream::writer(buf.data(), count.get_size());
  o.serialise(out);
  EXPECT_TRUE(out.is_complete());
  return buf;
}

}  // namespace

// The record read back must write the same bytes again. Every cut length from 0 to 170 must leave
// the stream not ok.
TEST(ObjSerialise, GoldenRecordOfAStoppedPlainObject) {
  test_support::fake_gui_env env;
  s_obj o(&env);
  o.set_param("rect", "0,600,0,0,800,600,800,0");
  const std::vector<uint8_t> golden = from_hex(golden_hex);
  ASSERT_EQ(golden.size(), 171u);
  EXPECT_EQ(save(o), golden);

  s_obj back(&env);
  gui_stream in = gui_stream::reader(golden.data(), 171);
  back.serialise(in);
  ASSERT_TRUE(in.is_complete());
  EXPECT_EQ(0, std::memcmp(back.m_rect, o.m_rect, sizeof(o.m_rect)));
  EXPECT_EQ(back.i_color, o.i_color);
  EXPECT_EQ(back.i_state, e_engine::anim_stopped);
  EXPECT_EQ(save(back), golden);

  for (uint32_t n = 0; n < golden.size(); ++n) {
    s_obj cut(&env);
    gui_stream short_in = gui_stream::reader(golden.data(), n);
    cut.serialise(short_in);
    EXPECT_FALSE(short_in.is_ok()) << n;
  }
}

// The name written is that of the p_focus child ("btn"), not m_focus_name. The record grows by 8
// bytes. Reading restores only the name, and init_object(true) turns it into the pointer.
TEST(ObjSerialise, FocusedChildNameIsCarriedAndResolved) {
  test_support::fake_gui_env env;
  s_obj o(&env), btn(&env);
  btn.m_object_name = "btn";
  env.attach_object(&o, &btn);
  o.p_focus = &btn;
  o.m_focus_name = "other";
  std::vector<uint8_t> bytes = save(o);
  EXPECT_EQ(bytes.size(), 171u + 3 + 5);

  s_obj back(&env), back_btn(&env);
  back_btn.m_object_name = "btn";
  env.attach_object(&back, &back_btn);
  gui_stream in = gui_stream::reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
  back.serialise(in);
  ASSERT_TRUE(in.is_complete());
  EXPECT_EQ(back.m_focus_name, "btn");
  EXPECT_EQ(back.p_focus, nullptr);
  back.init_object(true);
  EXPECT_EQ(back.p_focus, &back_btn);
}

// The sequence has one track with two key frames, at t 0 and t 1, the second with tr x of 100. The
// saved time 1 of duration 2 is resumed by init, and the frame is rebuilt at 50, midway between 0
// and 100. Binding adds a reference per object, so o and back hold 2.
TEST(ObjSerialise, PlayingObjectResumesAfterInit) {
  test_support::fake_gui_env env;
  auto seq = std::make_unique<e_engine::t_s_anim_sequence<e_gui::s_frame_object_2d> >();
  seq->m_name = "walk";
  seq->resize(1);
  (*seq)[0].resize(2);
  (*seq)[0][1].t = 1.0f;
  (*seq)[0][1].tr[0] = 100.0f;
  env.m_anim.add(std::move(seq));

  s_obj o(&env);
  o.set_param("rect", "0,10,0,0,10,10,10,0");
  o.update_layout();
  o.m_name = "walk";
  o.init_object(true);  // binds: the first frame shows
  o.i_state = e_engine::anim_playing;
  o.f_duration = 2.0f;
  o.f_time = 1.0f;
  o.f_rate = 100.0f;
  std::vector<uint8_t> bytes = save(o);

  s_obj back(&env);
  back.set_param("rect", "0,10,0,0,10,10,10,0");
  back.update_layout();
  gui_stream in = gui_stream::reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
  back.serialise(in);
  ASSERT_TRUE(in.is_complete());
  EXPECT_EQ(back.m_name, "walk");
  EXPECT_EQ(back.i_state, e_engine::anim_playing);
  back.init_object(true);
  EXPECT_EQ(back.p_sequence, env.m_anim.find("walk"));
  EXPECT_EQ(back.p_sequence->i_refs, 2);
  EXPECT_FLOAT_EQ(back.m_frame.tr[0], 50.0f);   // half way at the saved time
  EXPECT_FLOAT_EQ(back.m_frame.corners[0], 50.0f);  // and the corners rebuilt
}
