#include "gui/o_baloon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "widget_env.h"

using e_gui::s_baloon;
using e_gui::s_obj;
using e_gui::s_tooltips;
using widget_test::read_bytes;
using widget_test::write_bytes;

namespace {

// Counts the language-text lookups.
struct text_app : widget_test::image_app {
  int text_calls = 0;
  const char16_t* get_text(const char* key) override {
    ++text_calls;
    return image_app::get_text(key);
  }
};

const char* const piece_names[] = {"c.tga", "lu.tga", "ru.tga", "rd.tga", "ld.tga", "l.tga", "t.tga", "r.tga", "b.tga"};
const char* const piece_keys[] = {"img", "img_lu", "img_ru", "img_rd", "img_ld", "img_l", "img_t", "img_r", "img_b"};

struct Balloon : ::testing::Test {
  Balloon() : parent(&env), balloon(&env) {
    env.use(&app);
    for (const char* name : piece_names) app.add_image(name, 16, 16);
    app.add_font("f");
    // Glyphs 40 high.
    auto* tall = app.add_font("tall");
    for (char16_t c = u'a'; c <= u'z'; ++c) tall->add(c, 10, 40, 10);
    env.attach_object(&parent, &balloon);
  }
  ~Balloon() override { balloon.release(); }
  void with_pieces() { with_pieces_on(balloon); }
  void with_pieces_on(s_baloon& b) {
    for (int i = 0; i < s_baloon::piece_count; ++i) b.set_param(piece_keys[i], piece_names[i]);
  }
  // The local quad of a piece as left, top, right, bottom.
  std::vector<float> box(int piece) const {
    const float* q = balloon.m_local[piece];
    return {std::min(q[0], q[2]), std::min(q[3], q[7]), std::max(q[4], q[6]), std::max(q[1], q[5])};
  }

  text_app app;
  widget_test::widget_env env;
  s_obj parent;
  s_baloon balloon;
};

TEST_F(Balloon, NinePiecesFrameTheTextBox) {
  with_pieces();
  balloon.apply_params({{"rect", "100,120,100,50,600,120,600,50"}, {"font", "tall"}, {"valign", "-1"}});
  balloon.set_text(std::u16string(20, u'a').c_str());  // 200 wide: x 100 .. 300
  struct {
    int piece;
    std::vector<float> ltrb;
  } cases[] = {
      {s_baloon::piece_centre, {100, 50, 300, 90}},     {s_baloon::piece_left_upper, {84, 34, 100, 50}},
      {s_baloon::piece_top, {100, 34, 300, 50}},        {s_baloon::piece_left, {84, 50, 100, 90}},
      {s_baloon::piece_right_lower, {300, 90, 316, 106}}, {s_baloon::piece_right_upper, {300, 34, 316, 50}},
      {s_baloon::piece_left_lower, {84, 90, 100, 106}}, {s_baloon::piece_right, {300, 50, 316, 90}},
      {s_baloon::piece_bottom, {100, 90, 300, 106}},
  };
  for (const auto& c : cases) EXPECT_EQ(box(c.piece), c.ltrb) << c.piece;
  // Corner order left-bottom, left-top, right-bottom, right-top.
  const float lu[8] = {84, 50, 84, 34, 100, 50, 100, 34};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(balloon.m_local[s_baloon::piece_left_upper][i], lu[i]) << i;
  EXPECT_EQ(balloon.get_left(), 100.0f);
  EXPECT_EQ(balloon.get_width(), 200.0f);
  EXPECT_EQ(balloon.get_height(), 40.0f);

  // The frame moves with the object.
  balloon.m_frame.tr[1] = 5;
  balloon.dispatch_event(gui_event_rebuild, 0);
  EXPECT_EQ(balloon.m_screen[s_baloon::piece_bottom][1], 111.0f);

  // A corner without an image counts with zero size: the edges beside it
  // end at the text box, not where an earlier frame put that corner.
  balloon.set_param("img_ru", "missing.tga");
  balloon.set_text(u"aaaaaaaaaaaaaaaaaaaa");
  EXPECT_EQ(box(s_baloon::piece_top), (std::vector<float>{100, 34, 300, 50}));
  const float* top = balloon.m_local[s_baloon::piece_top];
  EXPECT_EQ(top[6], 300.0f);
  EXPECT_EQ(top[7], 50.0f) << "the edge's right-top corner is the text box's corner";
  EXPECT_EQ(box(s_baloon::piece_right), (std::vector<float>{300, 50, 316, 90}));
}

TEST_F(Balloon, TextIsPushedFlushWithTheRectangle) {
  struct {
    const char *align, *aling, *valing;
    float left, top;            // after set_text
    float moved_left;           // after a layout on a rectangle 40 further right
  } cases[] = {
      {"1", "-1", "0", 10, 45, 50},   // laid out right, pushed left
      {"-1", "1", "0", 270, 45, 310},  // laid out left, pushed right
      {"-1", "0", "-1", 10, 0, 10},    // pushed to the top
      {"-1", "0", "1", 10, 90, 10},    // pushed to the bottom
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.align) + " " + c.aling + " " + c.valing);
    s_baloon b(&env);
    b.apply_params({{"rect", "10,100,10,0,300,100,300,0"}, {"font", "f"}, {"align", c.align},
                    {"aling_baloon", c.aling}, {"valing_baloon", c.valing}});
    b.set_text(u"abc");
    EXPECT_EQ(b.get_left(), c.left);
    EXPECT_EQ(b.get_top(), c.top);
    EXPECT_EQ(b.get_width(), 30.0f);
    b.apply_params({{"rect", "50,100,50,0,340,100,340,0"}});
    EXPECT_EQ(b.get_left(), c.moved_left);
    b.release();
  }
}

TEST_F(Balloon, WithoutVertexTransformItIgnoresItsParent) {
  balloon.apply_params({{"rect", "100,120,100,62,600,120,600,62"}, {"font", "f"}});
  balloon.set_text(u"abc");
  for (int flag : {1, 0}) {
    balloon.set_param("vertex_transform", std::to_string(flag));
    parent.m_frame.tr[0] = 0;
    parent.dispatch_event(gui_event_rebuild, 0);
    const float left = balloon.get_left();
    parent.m_frame.tr[0] = 100;
    parent.m_frame.a = 0.5f;
    parent.dispatch_event(gui_event_rebuild, 0);
    EXPECT_EQ(balloon.get_left() != left, flag == 1) << flag;
    parent.m_frame.a = 0;
  }
}

TEST_F(Balloon, DrawsCornersEdgesThenTheText) {
  with_pieces();
  balloon.apply_params({{"rect", "100,120,100,62,600,120,600,62"}, {"font", "f"}, {"mode", "1"}});
  balloon.set_text(u"abc");
  for (int moved : {0, 1}) {
    balloon.b_moved = uint8_t(moved);
    env.graph.clear();
    balloon.draw();
    std::vector<const void*> images;
    std::vector<std::string> names;
    for (const auto& call : env.graph.calls) {
      names.push_back(call.name);
      if (call.name.compare(0, 16, "draw_image_frame") == 0) images.push_back(call.image);
    }
    const char* frame = moved ? "draw_image_frame_unsnapped" : "draw_image_frame";
    std::vector<std::string> expected = {"set_blend_add", "set_color_argb"};
    expected.insert(expected.end(), 9, frame);
    expected.insert(expected.end(), {"set_blend_add", "set_color_argb",
                                     moved ? "draw_image_polygon" : "draw_image_polygon_rounded"});
    EXPECT_EQ(names, expected);
    std::vector<const void*> order;
    for (int p : {0, 1, 3, 4, 2, 5, 6, 7, 8}) order.push_back(app.images[piece_names[p]].get());
    EXPECT_EQ(images, order);
  }
  balloon.set_param("img_t", "missing.tga");
  env.graph.clear();
  balloon.draw();
  EXPECT_EQ(env.graph.count("draw_image_frame_unsnapped"), 8u) << "a piece without an image is not drawn";
}

TEST_F(Balloon, RoundTripKeepsPiecesAndBounds) {
  balloon.apply_params({{"rect", "10,100,10,0,300,100,300,0"}, {"font", "f"}, {"img_lu", "lu.tga"},
                        {"img_b", "b.tga"}, {"aling_baloon", "1"}, {"vertex_transform", "0"}});
  const auto bytes = write_bytes(balloon);
  ASSERT_FALSE(bytes.empty());
  s_baloon copy(&env);
  ASSERT_TRUE(read_bytes(copy, bytes));
  EXPECT_EQ(copy.p_pieces[s_baloon::piece_left_upper], app.images["lu.tga"].get());
  EXPECT_EQ(copy.p_pieces[s_baloon::piece_bottom], app.images["b.tga"].get());
  EXPECT_EQ(copy.p_pieces[s_baloon::piece_centre], nullptr);
  EXPECT_EQ(copy.i_align_h, 1);
  EXPECT_EQ(copy.f_right, 300.0f);
  EXPECT_EQ(copy.b_vertex_transform, 0);
  EXPECT_EQ(write_bytes(copy), bytes);
  copy.release();
  widget_test::expect_cuts_fail<s_baloon>(&env, bytes);
  balloon.release();
  EXPECT_EQ(app.images["lu.tga"]->refs, 0);
  EXPECT_EQ(app.font_refs(), 0);
}

// ---------------------------------------------------------------------------
// Tooltip

struct Tooltip : Balloon {
  Tooltip() : tip(&env) {
    app.keys["k15"] = u"abcdefghijklmno";  // 150 wide
    app.keys["k3"] = u"abc";
    app.keys["empty"] = u"";
    tip.apply_params({{"rect", "0,40,0,0,300,40,300,0"}, {"font", "f"}});
    cursor(700, 300);
  }
  ~Tooltip() override { tip.release(); }
  void cursor(float x, float y) {
    app.cursor.x = x;
    app.cursor.y = y;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) tip.update(10);
  }

  s_tooltips tip;
};

TEST_F(Tooltip, PlacedBesideTheCursorTurningLeftPast800) {
  // 800 is fixed: a wider game turns the tooltip at the same place. (The
  // text is centred in a rectangle centred on 0: the translation is the
  // text's middle.)
  tip.apply_params({{"rect", "-150,20,-150,-20,150,20,150,-20"}, {"align", "0"}});
  struct {
    int game_width;
    float x, tr_x, tr_y;
  } cases[] = {{800, 700, 605, 325}, {1024, 700, 605, 325}, {1024, 600, 730, 270}};
  for (const auto& c : cases) {
    app.width = c.game_width;
    tip.show_text_key(nullptr);
    cursor(c.x, 300);
    tip.show_text_key("k15");
    ASSERT_EQ(tip.get_width(), 150.0f);
    EXPECT_EQ(tip.m_frame.tr[0], c.tr_x) << c.game_width << " " << c.x;
    EXPECT_EQ(tip.m_frame.tr[1], c.tr_y) << c.game_width << " " << c.x;
  }
}

TEST_F(Tooltip, TurnsToTheCursorsOtherSideAtTheScreensEdges) {
  with_pieces_on(tip);
  tip.apply_params({{"rect", "-150,20,-150,-20,150,20,150,-20"}, {"align", "0"}});
  app.width = 800;
  app.height = 600;
  auto at = [](float v, float edge) { return std::fabs(v - edge) < 0.01f; };
  struct {
    float x, y;
    bool moved;
  } cases[] = {
      {600, 300, true},   // right of the cursor, past x 800: to its left
      {700, 590, true},   // left of and below the cursor, past the bottom: above it
      {300, 5, true},     // above the cursor, past the top: below it
      {300, 300, false},  // in the open: where the cursor puts it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    tip.show_text_key(nullptr);
    cursor(c.x, c.y);
    tip.show_text_key("k15");
    const bool left = c.x + 150.0f > 800.0f;
    const float placed_x = left ? c.x - 95.0f : c.x + 130.0f, placed_y = left ? c.y + 25.0f : c.y - 30.0f;
    EXPECT_EQ(tip.m_frame.tr[0] != placed_x || tip.m_frame.tr[1] != placed_y, c.moved);
    float l, t, r, b;
    tip.get_bounds(l, t, r, b);
    EXPECT_GE(l, -0.01f);
    EXPECT_GE(t, -0.01f);
    EXPECT_LE(r, 800.01f);
    EXPECT_LE(b, 600.01f);
    // Turned, it lies wholly on the cursor's other side, as near as before.
    if (c.moved) {
      EXPECT_TRUE(at(r, c.x - 30.0f) || at(b, c.y - 30.0f) || at(t, c.y + 32.0f))
          << "(" << l << ", " << t << ")-(" << r << ", " << b << ")";
    }
    // It follows the cursor the same way while it shows.
    tip.update(10);
    float l2, t2, r2, b2;
    tip.get_bounds(l2, t2, r2, b2);
    EXPECT_EQ(std::vector<float>({l, t, r, b}), std::vector<float>({l2, t2, r2, b2}));
  }
}

TEST_F(Tooltip, AButtonsTooltipAtTheScreensEdgesLiesBesideItNotOverIt) {
  // Buttons near the bottom and right edges of an 800 x 600 screen (the
  // right edge is passed by a tooltip to the cursor's right, short of x 800
  // less its width), the cursor in their middle: the tooltip lies on the
  // screen and off the button.
  with_pieces_on(tip);
  tip.apply_params({{"rect", "-150,20,-150,-20,150,20,150,-20"}, {"align", "0"}});
  app.width = 800;
  app.height = 600;
  struct {
    const char* where;
    float l, t, r, b;
  } buttons[] = {
      {"the bottom right corner", 744, 544, 800, 600},
      {"the bottom edge, left", 20, 556, 80, 600},
      {"the bottom edge, where the tooltip turns left", 660, 556, 720, 600},
      {"near the right edge", 600, 280, 650, 330},
      {"near the right edge, at the top", 600, 0, 650, 40},
      {"near the right edge, at the bottom", 590, 560, 650, 600},
      {"the top left corner", 0, 0, 50, 50},
  };
  for (const auto& button : buttons) {
    SCOPED_TRACE(button.where);
    tip.show_text_key(nullptr);
    cursor((button.l + button.r) * 0.5f, (button.t + button.b) * 0.5f);
    tip.show_text_key("k15");
    float l, t, r, b;
    tip.get_bounds(l, t, r, b);
    EXPECT_GE(l, -0.01f);
    EXPECT_GE(t, -0.01f);
    EXPECT_LE(r, 800.01f);
    EXPECT_LE(b, 600.01f);
    const bool over = l < button.r && button.l < r && t < button.b && button.t < b;
    EXPECT_FALSE(over) << "(" << l << ", " << t << ")-(" << r << ", " << b << ")";
  }
}

TEST_F(Tooltip, FadesInAndOutAndResumesWithoutFetchingTheTextAgain) {
  tip.enable_draw(false);
  tip.show_text_key("k15");
  EXPECT_EQ(app.text_calls, 1);
  EXPECT_EQ(tip.i_show, 0);
  EXPECT_EQ(tip.b_draw, 1);
  steps(25);
  EXPECT_EQ(tip.f_fade, 250.0f);
  steps(1);
  EXPECT_EQ(tip.f_fade, 255.0f);

  // The same key again while showing: no fetch and no jump.
  cursor(100, 100);
  const float tr = tip.m_frame.tr[0];
  tip.show_text_key("k15");
  EXPECT_EQ(app.text_calls, 1);
  EXPECT_EQ(tip.m_frame.tr[0], tr);
  // A key without a text changes nothing.
  tip.show_text_key("nothing");
  tip.show_text_key("empty");
  EXPECT_EQ(tip.m_key, "k15");
  EXPECT_EQ(tip.i_show, 0);

  tip.show_text_key("");
  steps(25);
  EXPECT_EQ(tip.f_fade, 5.0f);
  EXPECT_EQ(tip.b_draw, 1);
  steps(1);
  EXPECT_EQ(tip.f_fade, 0.0f);
  EXPECT_EQ(tip.b_draw, 0);

  // Hidden and shown again before the fade-out ends: the fade-in resumes.
  tip.show_text_key("k15");
  steps(10);
  tip.show_text_key(nullptr);
  steps(3);
  const int calls = app.text_calls;
  tip.show_text_key("k15");
  EXPECT_EQ(app.text_calls, calls);
  steps(1);
  EXPECT_EQ(tip.f_fade, 80.0f);

  // Hidden from 250: the fade lands on 0 exactly, and only a fall below 0
  // switches the drawing off.
  tip.show_text_key("");
  steps(30);
  tip.show_text_key("k15");
  steps(25);
  ASSERT_EQ(tip.f_fade, 250.0f);
  tip.show_text_key("");
  steps(30);
  EXPECT_EQ(tip.f_fade, 0.0f);
  EXPECT_EQ(tip.b_draw, 1);

  // Another key is fetched and set.
  tip.show_text_key("k3");
  EXPECT_EQ(tip.get_width(), 30.0f);
}

TEST_F(Tooltip, Event100CarriesTheKeyAndStopsThere) {
  s_obj child(&env);
  env.attach_object(&tip, &child);
  const std::string key = "k3";
  EXPECT_TRUE(tip.dispatch_event(gui_event_modal, reinterpret_cast<intptr_t>(key.c_str())));
  EXPECT_EQ(tip.m_key, "k3");
  EXPECT_EQ(tip.i_show, 0);
  EXPECT_TRUE(tip.dispatch_event(gui_event_modal, 0));
  EXPECT_EQ(tip.i_show, 1);
  EXPECT_FALSE(tip.dispatch_event(gui_event_draw, 0));
  tip.m_children.clear();
}

TEST_F(Tooltip, DrawnNoMoreOpaqueThanItsFade) {
  tip.show_text_key("k3");
  tip.i_color = 0x80FFFFFFu;
  struct {
    float fade;
    uint32_t alpha;
  } cases[] = {{255, 0x80}, {50, 50}, {0, 0}, {127.9f, 127}};
  for (const auto& c : cases) {
    tip.f_fade = c.fade;
    env.graph.clear();
    tip.draw();
    ASSERT_NE(env.graph.last("set_color_argb"), nullptr);
    EXPECT_EQ(uint32_t(env.graph.last("set_color_argb")->args[0]) >> 24, c.alpha) << c.fade;
    EXPECT_EQ(tip.i_color, 0x80FFFFFFu);
  }
}

TEST_F(Tooltip, RoundTripKeepsKeyFadeAndState) {
  tip.show_text_key("k3");
  steps(3);
  const auto bytes = write_bytes(tip);
  s_tooltips copy(&env);
  ASSERT_TRUE(read_bytes(copy, bytes));
  EXPECT_EQ(copy.m_key, "k3");
  EXPECT_EQ(copy.f_fade, 30.0f);
  EXPECT_EQ(copy.i_show, 0);
  copy.update_layout();  // as the object file reader does: the text is laid out again
  EXPECT_EQ(copy.get_text(), u"abc");
  EXPECT_EQ(write_bytes(copy), bytes);
  copy.release();
  widget_test::expect_cuts_fail<s_tooltips>(&env, bytes);
}

}  // namespace
