/*
 * Tests the clip_rect and clear_clip_rect GUI objects, first against a recording renderer and then
 * against pixels on a software device. The fixture builds a manager on a fake app that carries the
 * recording graph. It adds clip objects and full-size probes under the root and reduces the
 * recorded calls to short "clip", "clear" and "quad" entries. The tests cover which name each
 * creator accepts, how the rectangle follows from the screen quad, that a later clip replaces an
 * earlier one, and that passes, the modal object and the next frame start unclipped.
 */
#include "gui/o_clip_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/recording_graph.h"
#include "engine/e_graph_dx7.h"
#include "gui/gui_manager.h"
#include "gui/o_quad.h"
#include "gui/gui_probe.h"

namespace {

using e_gui::s_obj;
using strings = std::vector<std::string>;

class ClipRect : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recording graph is hooked into the app before the manager is built from that app.
    app.graph = &graph;
    mgr.reset(e_gui::create_gui_manager(&app));
    ASSERT_TRUE(mgr->init());
    root = mgr->get_root();
  }
  s_obj* make(const char* type, const std::string& rect) {
    // Only the exact name clip_rect goes to the clip creator; every other type name is handed to
    // the clear creator.
    s_obj* obj = std::string(type) == "clip_rect" ? e_gui::create_clip_rect_object(type, mgr.get())
                                : e_gui::create_clear_clip_rect_object(type, mgr.get());
    EXPECT_NE(obj, nullptr) << type;
    obj->set_param("rect", rect);
    obj->update_layout();
    mgr->attach_object(root, obj);
    // The rebuild is dispatched only after the object is attached to the root.
    obj->dispatch_event(gui_event_rebuild, 0);
    return obj;
  }
  gui_test::probe* probe(const std::string& name) {
    auto* p = new gui_test::probe(mgr.get(), name, &log);
    // Each probe covers 0..500 on both axes, so its quad overlaps every clip rectangle these tests
    // use.
    p->place(0, 0, 500, 500);
    mgr->attach_object(root, p);
    p->dispatch_event(gui_event_rebuild, 0);
    return p;
  }
  // The clip rectangle calls and the probes' quads of one pass.
  strings clip_calls() const {
    strings out;
    for (const auto& c : graph.calls) {
      // Each rectangle is written as left, top, right, bottom rounded to whole numbers, so float
      // error from a rotation does not break the string match. Calls other than the three named
      // ones are dropped.
      if (c.name == "set_clip_rect")
        out.push_back("clip " + std::to_string(std::lround(c.args[0])) + "," + std::to_string(std::lround(c.args[1])) +
                      "," + std::to_string(std::lround(c.args[2])) + "," + std::to_string(std::lround(c.args[3])));
      else if (c.name == "clear_clip_rect" || c.name == "draw_quad")
        out.push_back(c.name == "draw_quad" ? "quad" : "clear");
    }
    return out;
  }

  strings log;  // outlives the manager, whose teardown the probes log
  test_support::fake_app app;
  test_support::recording_graph graph;
  // Declared after app and graph, so it is destroyed before them.
  std::unique_ptr<e_gui::s_gui_manager> mgr;
  s_obj* root = nullptr;
};

TEST(ClipRectCreation, CreatorsAnswerOnlyTheirOwnName) {
  // The creators accept a null manager here, and each returns null for any name but its own.
  std::unique_ptr<s_obj> clip(e_gui::create_clip_rect_object("clip_rect", nullptr));
  std::unique_ptr<s_obj> clear(e_gui::create_clear_clip_rect_object("clear_clip_rect", nullptr));
  ASSERT_TRUE(clip && clear);
  EXPECT_EQ(clip->m_type_name, "clip_rect");
  EXPECT_EQ(clear->m_type_name, "clear_clip_rect");
  EXPECT_EQ(e_gui::create_clip_rect_object("clip_rect2", nullptr), nullptr);
  EXPECT_EQ(e_gui::create_clip_rect_object("clear_clip_rect", nullptr), nullptr);
  EXPECT_EQ(e_gui::create_clear_clip_rect_object("clip_rect", nullptr), nullptr);
}

// The rect param lists four corners as x,y pairs; the first case gives (100,200), (100,100),
// (300,200), (300,100), whose bounds are 100,100 .. 300,200.
TEST_F(ClipRect, RectangleComesFromThreeCornersOfTheScreenQuad) {
  struct {
    const char* rect;
    float angle;
    const char* rc_dt;
    const char* expected;
  } cases[] = {
      {"100,200,100,100,300,200,300,100", 0.0f, "", "clip 100,100,300,200"},
      // A quarter turn about the centre (200, 150): the box stands upright.
      {"100,200,100,100,300,200,300,100", 1.5707964f, "", "clip 150,50,250,250"},
      // The right-top corner takes no part, even when it lies outside.
      {"100,200,100,100,300,200,300,100", 0.0f, "0,0,0,0,0,0,400,-90", "clip 100,100,300,200"},
      // A corner moved by its offset counts when it is one of the three.
      {"100,200,100,100,300,200,300,100", 0.0f, "0,0,-40,-30,0,0,0,0", "clip 60,70,300,200"},
  };
  for (const auto& c : cases) {
    graph.clear();
    s_obj* clip = make("clip_rect", c.rect);
    // Rotates the frame, e.g. by a quarter turn: the 200 x 100 box becomes 100 wide and 200 high
    // about (200, 150), giving 150..250 by 50..250.
    clip->m_frame.a = c.angle;
    // rc_dt holds one x,y offset per corner in the same order as rect; "0,0,-40,-30,..." moves
    // (100,100) to (60,70).
    if (*c.rc_dt) clip->m_frame.set_param("rc_dt", c.rc_dt);
    // A second rebuild picks up the new angle and offsets before drawing.
    clip->dispatch_event(gui_event_rebuild, 0);
    // Cleared again so only the calls of this draw are compared.
    graph.clear();
    clip->draw();
    EXPECT_EQ(clip_calls(), (strings{c.expected})) << c.rect << " a=" << c.angle << " dt=" << c.rc_dt;
    // Each case deletes and flushes its object, so the root does not gather clip objects across
    // cases.
    mgr->delete_object(clip);
    mgr->flush_deleted();
  }
}

TEST_F(ClipRect, SecondClipWinsAndEveryPassStartsUnclipped) {
  make("clip_rect", "100,200,100,100,300,200,300,100");
  probe("A");
  make("clip_rect", "10,60,10,20,50,60,50,20");
  probe("B");
  s_obj* clear = make("clear_clip_rect", "0,0,0,0,0,0,0,0");
  probe("C");
  graph.clear();
  mgr->draw();
  // B's rectangle 10,20,50,60 replaces A's rather than intersecting it. The clear object emits its
  // own clear before C, and the pass both opens and ends with a clear.
  EXPECT_EQ(clip_calls(), (strings{"clear", "clip 100,100,300,200", "quad", "clip 10,20,50,60", "quad", "clear",
                                   "quad", "clear"}));

  // A hidden clear object leaves C clipped, but the next pass starts clean
  // and nothing clips the particles.
  clear->enable_draw(false);
  // The pre-draw and post-draw passes each emit a single clear and nothing that sets a rectangle.
  for (auto pass : {&e_gui::s_gui_manager::pre_draw, &e_gui::s_gui_manager::post_draw}) {
    graph.clear();
    (mgr.get()->*pass)();
    EXPECT_EQ(clip_calls(), (strings{"clear"}));
  }
  graph.clear();
  mgr->draw();
  // With the clear object hidden, C's quad stays under B's rectangle, yet the pass still ends with
  // a clear.
  EXPECT_EQ(clip_calls(), (strings{"clear", "clip 100,100,300,200", "quad", "clip 10,20,50,60", "quad", "quad",
                                   "clear"}));
}

TEST_F(ClipRect, TheModalObjectIsDrawnUnclipped) {
  make("clip_rect", "100,200,100,100,300,200,300,100");
  gui_test::probe* modal = probe("M");
  mgr->set_modal_object(modal);
  modal->enable_draw(true);
  graph.clear();
  mgr->draw();
  // The probe is drawn once in the tree under the clip rectangle and once more as the modal
  // object, after a further clear.
  EXPECT_EQ(clip_calls(), (strings{"clear", "clip 100,100,300,200", "quad", "clear", "clear", "quad"}));
}

// Pixels on the software device: quads filled between a clip rectangle and a
// clear object are cut; a hidden clear object leaves the rest of its pass
// clipped, but not the modal object or the next frame.
TEST(ClipRectPixels, FillsAreCutBetweenClipAndClear) {
  // A 320 x 200 software device is used so the tests can read back real pixels.
  test_support::fake_app app;
  app.width = 320;
  app.height = 200;
  e_engine::s_graph_dx7 graph(&app);
  ASSERT_TRUE(graph.init());
  app.graph = &graph;
  const float ortho[16] = {2.0f / 320, 0, 0, 0, 0, 2.0f / 200, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  graph.set_matrix_2(ortho);
  std::unique_ptr<e_gui::s_gui_manager> mgr(e_gui::create_gui_manager(&app));
  ASSERT_TRUE(mgr->init());
  auto add = [&](const char* type, const char* rect, const char* color) {
    s_obj* obj = mgr->create_object(type);
    obj->apply_params({{"rect", rect}, {"color", color}});
    mgr->attach_object(mgr->get_root(), obj);
    obj->dispatch_event(gui_event_rebuild, 0);
    return obj;
  };
  // Colours are alpha,red,green,blue, so "255,255,255,0" reads back as 0xFFFFFF00 and
  // "255,255,0,0" as 0xFFFF0000.
  const char* yellow = "255,255,255,0";
  // Draw order under the root: a yellow strip at y 180..200, the clip at x 100..200 and y 50..100,
  // a full-screen red quad, the clear object, then a blue strip at y 150..170.
  add("quad", "0,200,0,180,320,200,320,180", yellow);
  add("clip_rect", "100,100,100,50,200,100,200,50", "255,255,255,255");
  add("quad", "0,200,0,0,320,200,320,0", "255,255,0,0");
  s_obj* clear = add("clear_clip_rect", "0,0,0,0,0,0,0,0", "255,255,255,255");
  add("quad", "0,170,0,150,320,170,320,150", "255,0,0,255");
  // The green modal quad at 0..50 by 0..40 is never attached to the root; it is drawn only as the
  // modal object.
  s_obj* modal = mgr->create_object("quad");
  modal->apply_params({{"rect", "0,40,0,0,50,40,50,0"}, {"color", "255,0,255,0"}});
  modal->dispatch_event(gui_event_rebuild, 0);

  const uint32_t black = 0xFF000000u, red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u,
                 yellow_px = 0xFFFFFF00u;
  auto frame = [&]() {
    EXPECT_TRUE(graph.begin_scene());
    graph.setup_frame();
    mgr->draw();
    graph.end_scene();
  };
  frame();
  // (150, 75) lies inside the clip, while x 50 and 250 fall outside 100..200 and keep the black
  // background.
  EXPECT_EQ(graph.device().pixel(150, 75), red);
  EXPECT_EQ(graph.device().pixel(50, 75), black) << "cut left of the clip";
  EXPECT_EQ(graph.device().pixel(250, 75), black) << "cut right of the clip";
  EXPECT_EQ(graph.device().pixel(10, 160), blue) << "drawn after the clear object";
  // The yellow strip is drawn before any clip is set.
  EXPECT_EQ(graph.device().pixel(10, 190), yellow_px);

  // The clear object hidden: the blue strip is clipped away, but the modal
  // object and the next frame are not.
  clear->enable_draw(false);
  mgr->set_modal_object(modal);
  modal->enable_draw(true);
  // Two frames in a row show that the clip left open by the hidden clear object does not carry
  // into the next frame.
  for (int i = 0; i < 2; ++i) {
    frame();
    EXPECT_EQ(graph.device().pixel(10, 160), black) << i;
    // Here x 150 is inside the clip's horizontal span, but y 160 is below its 50..100 height.
    EXPECT_EQ(graph.device().pixel(150, 160), black) << i;
    // The modal quad at (10, 10) lies outside the clip but is still drawn.
    EXPECT_EQ(graph.device().pixel(10, 10), green) << i;
    EXPECT_EQ(graph.device().pixel(10, 190), yellow_px) << "the first object of the next frame " << i;
  }
}

}  // namespace
