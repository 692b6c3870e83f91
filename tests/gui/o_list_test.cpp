/*
 * Tests the list widget against a fake environment. The fixture builds a list with 30-unit lines
 * and attaches it under a parent that records reports. Each test drives it through add_item,
 * delete_item, mouse moves and presses, set_param, draw, and byte save and load. The checks cover
 * line tops, hover and selected indices, the logged graphics and image calls, module counts and
 * font references. The selector sprite the list makes is released and deleted by the fixture
 * itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/e_text.h"
#include "gui/o_list.h"
#include "gui/o_sprite.h"
#include "widget_env.h"

using e_gui::s_list;
using e_gui::s_obj;
using widget_test::draw_summary;

namespace {


// Members are constructed in declaration order, so env exists before parent and list take its
// address.
struct ListObject : ::testing::Test {
  widget_test::image_app app;
  widget_test::widget_env env;
  widget_test::report_parent parent{&env};
  s_list list{&env};
  test_support::fake_font* font = nullptr;

  // The app and graph are wired in, and the "sans" font and the selector image are registered,
  // before the params are applied, so the "font" param below can find its font.
  ListObject() {
    env.app = &app;
    app.graph = &env.graph;
    env.p_creator = e_gui::create_sprite;
    font = app.add_font("sans");
    app.add_image("sel.tga", 100, 30);
    env.attach_object(&parent, &list);
    // 100 x 60 at the origin.
    list.apply_params({{"rect", "0,60,0,0,100,60,100,0"}, {"font", "sans"}, {"height", "30"}});
    // Mouse tests depend on the transform, so it is rebuilt once the rect is set.
    list.rebuild_transform();
  }
  ~ListObject() override {
    // The list is released before its selector is released and deleted.
    list.release();
    // The fake environment owns no objects: the selector the list made goes here.
    if (list.p_selector) {
      list.p_selector->release();
      delete list.p_selector;
    }
  }
  // Each entry is line_top for that index, so a scroll shows up as the same shift in every entry.
  std::vector<float> tops() const {
    std::vector<float> out;
    for (size_t i = 0; i < list.m_lines.size(); ++i) out.push_back(list.line_top(i));
    return out;
  }
  void add(const char16_t* text) { list.add_item(text); }
  // The answer is on_mouse_move's, false when the point lies outside the list, as at x 150.
  bool move_to(float x, float y) {
    e_engine::s_point p;
    p.x = x;
    p.y = y;
    return list.on_mouse_move(&p);
  }
  // The point is left default; the tests set the hovered line first, with move_to or i_hover, and
  // the button picks the action: -1 selects, 1 is refused.
  bool press(int button) {
    e_engine::s_point p;
    return list.on_mouse_down(&p, button);
  }
};

}  // namespace

TEST_F(ListObject, LinesStackAndSelectionScrollsIntoView) {
  add(u"ab");
  add(u"c");
  EXPECT_EQ(tops(), (std::vector<float>{0, 30}));
  add(u"d");
  // The third line ends below the list: everything moves up by 30.
  EXPECT_EQ(tops(), (std::vector<float>{-30, 0, 30}));
  EXPECT_EQ(list.i_selected, 2);
  // Lines are centred in the width: "c" (10 wide) spans 45..55.
  float corners[8];
  ASSERT_TRUE(list.m_lines[1]->get_symbol(corners, 0));
  EXPECT_FLOAT_EQ(corners[2], 45.0f);

  // A click on the first line (above the top) scrolls it down to the top.
  list.i_hover = 0;
  EXPECT_TRUE(press(-1));
  EXPECT_EQ(tops(), (std::vector<float>{0, 30, 60}));
  // Nothing to add without text or font.
  add(u"");
  EXPECT_EQ(list.m_lines.size(), 3u);
}

// Remaining lines keep their tops (-30 and 30), and the selection index drops from 2 to 1 to
// follow its line. Index 2 equals the size and is refused like -1 and 1000. A new line goes after
// the last, at 60..90, so everything scrolls by 30 again.
TEST_F(ListObject, DeletingMiddleLineLeavesGapAndIgnoresIndicesOutside) {
  add(u"a");
  add(u"b");
  add(u"c");
  list.delete_item(1);
  EXPECT_EQ(tops(), (std::vector<float>{-30, 30}));
  EXPECT_EQ(list.i_selected, 1);
  for (int32_t bad : {-1, 2, 1000}) list.delete_item(bad);
  EXPECT_EQ(list.m_lines.size(), 2u);
  add(u"d");
  EXPECT_EQ(tops(), (std::vector<float>{-60, 0, 30}));

  list.i_hover = 2;
  list.delete_item(2);
  list.delete_item(1);
  // Deleting two lines leaves i_hover past the end; get_hover then answers -1, and a press neither
  // selects nor reports.
  EXPECT_EQ(list.get_hover(), -1);  // left past the end: none
  EXPECT_FALSE(press(-1));
  EXPECT_TRUE(parent.reports.empty());
  list.delete_item(0);
  EXPECT_EQ(list.i_selected, -1);
  EXPECT_EQ(list.i_hover, -1);
  // A live module count of 0 shows every line's module was given back as lines were deleted.
  EXPECT_EQ(app.live_modules, 0);
}

TEST_F(ListObject, HoverRowTruncatesTowardZero) {
  add(u"a");
  add(u"b");
  add(u"c");  // tops -30, 0, 30
  // Stretch the list upward so the first line's top lies inside it.
  list.set_param("rect", "0,60,0,-60,100,60,100,-60");
  list.rebuild_transform();
  struct row {
    float y;
    int hover;
  };
  const row rows[] = {{-60, -1}, {-59.5f, 0}, {-50, 0}, {-30, 0}, {-1, 0}, {0, 1}, {29, 1}, {59, 2}, {60, -1}};
  for (const row& r : rows) {
    // i_hover is set to 7 each time so every expectation proves the move wrote it.
    list.i_hover = 7;
    EXPECT_TRUE(move_to(50, r.y)) << r.y;
    EXPECT_EQ(list.i_hover, r.hover) << r.y;
  }
  EXPECT_FALSE(move_to(150, 0));
  EXPECT_EQ(list.i_hover, -1);

  // A height of 0 is taken as 1.
  list.set_param("height", "0");
  EXPECT_EQ(list.i_line_height, 1);
  EXPECT_TRUE(move_to(50, 0));
  EXPECT_EQ(list.i_hover, -1);  // row 30 of 3 lines
}

TEST_F(ListObject, ClickSelectsHoveredLineAndReportsEveryTime) {
  add(u"a");
  add(u"b");
  ASSERT_TRUE(move_to(50, 5));
  EXPECT_FALSE(press(1));  // right button
  EXPECT_TRUE(press(-1));
  EXPECT_EQ(list.i_selected, 0);
  EXPECT_TRUE(press(-1));  // the same line again
  EXPECT_EQ(parent.count(gui_msg_list_click, &list), 2u);
  EXPECT_EQ(parent.reports.size(), 2u);
  list.on_focus_lost();
  EXPECT_EQ(list.i_hover, -1);
  EXPECT_FALSE(press(-1));
}

// Colours are combined with the list's 0x80FFFFFF, so the selected colour's alpha 255 is drawn as
// 0x80 (80010203). Each marked line adds one selector draw: frame 2,1 in the selected colour, or
// frame 1,1 in the hover colour. Then both text lines are drawn in the list colour. The clip rect
// is the list's 0,0,100,60.
TEST_F(ListObject, DrawsMarkedLinesOverSelectorFrames) {
  list.set_param("img_selector", "sel.tga");
  list.set_param("color_selected", "255,1,2,3");
  list.set_param("color_hover", "255,4,5,6");
  list.i_color = 0x80FFFFFFu;
  add(u"a");
  add(u"b");
  list.i_selected = 0;
  list.i_hover = 0;

  // The hovered line is the selected one: no hover drawing.
  env.graph.clear();
  list.draw();
  const std::vector<std::string> selected_only = {
      "set_clip_rect", "blend_alpha",   "color 80ffffff", "frame 2,1", "color 80010203", "draw_image_polygon_rounded",
      "color 80ffffff", "draw_image_polygon_rounded", "draw_image_polygon_rounded", "clear_clip_rect"};
  EXPECT_EQ(draw_summary(env.graph), selected_only);
  EXPECT_EQ(env.graph.calls[0].args, (std::vector<double>{0, 0, 100, 60}));
  // The selector is centred on the selected line's top + ascent.
  const float* c = list.p_selector->m_frame.corners;
  EXPECT_FLOAT_EQ((c[1] + c[3]) / 2, 8.0f);
  EXPECT_FLOAT_EQ((c[0] + c[4]) / 2, 50.0f);

  list.i_hover = 1;
  env.graph.clear();
  list.draw();
  const std::vector<std::string> both = {"set_clip_rect", "blend_alpha", "color 80ffffff", "frame 2,1",
                                         "color 80010203", "draw_image_polygon_rounded", "blend_alpha",
                                         "color 80ffffff", "frame 1,1", "color 80040506",
                                         "draw_image_polygon_rounded", "color 80ffffff",
                                         "draw_image_polygon_rounded", "draw_image_polygon_rounded",
                                         "clear_clip_rect"};
  EXPECT_EQ(draw_summary(env.graph), both);

  // A stale hover draws nothing of its own.
  list.i_hover = 9;
  env.graph.clear();
  list.draw();
  EXPECT_EQ(env.graph.count("draw_image_polygon_rounded"), 3u);

  // Without a font nothing is drawn, not even the selector.
  list.set_param("font", "missing");
  env.graph.clear();
  list.draw();
  EXPECT_TRUE(env.graph.calls.empty());
  // With the font gone, add_item refuses the new line too.
  add(u"c");
  EXPECT_EQ(list.m_lines.size(), 2u);
}

// The first img_selector call makes a child sprite under the list with selector_name. The sprite
// is not drawn on its own, and it takes its column count from the image. Later names reuse the
// same sprite. A name that fails to load leaves the held image alone. A good name is loaded before
// the old image is released, so reloading "other.tga" keeps its count at 1.
TEST_F(ListObject, SelectorImageLoadsBeforeTheOldOneGoesBack) {
  app.add_image("other.tga", 100, 30);
  list.set_param("img_selector", "sel.tga");
  e_gui::s_sprite* sel = list.p_selector;
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->m_object_name, s_list::selector_name);
  EXPECT_EQ(sel->get_parent(), &list);
  EXPECT_EQ(sel->b_draw, 0);
  EXPECT_EQ(sel->p_img->get_columns(), 2);
  EXPECT_EQ(sel->i_cols, 2);

  struct step {
    const char* name;
    std::vector<std::string> log;
    const char* held;
  };
  const step steps[] = {
      {"missing.tga", {"load:missing.tga"}, "sel.tga"},
      {"other.tga", {"load:other.tga", "release:sel.tga"}, "other.tga"},
      {"other.tga", {"load:other.tga", "release:other.tga"}, "other.tga"},
  };
  for (const step& s : steps) {
    app.log.clear();
    list.set_param("img_selector", s.name);
    EXPECT_EQ(app.log, s.log) << s.name;
    EXPECT_EQ(list.p_selector, sel);
    EXPECT_EQ(std::string(sel->p_img->get_name()), s.held);
  }
  EXPECT_EQ(app.images["sel.tga"]->refs, 0);
  EXPECT_EQ(app.images["other.tga"]->refs, 1);
  // This releases the sprite's last image reference.
  sel->release();

  // A restored list finds its selector among its children.
  s_list restored(&env);
  e_gui::s_sprite child(&env);
  child.m_object_name = s_list::selector_name;
  env.attach_object(&restored, &child);
  // init_object(true) finds the selector among the children by name rather than making a new one.
  restored.init_object(true);
  EXPECT_EQ(restored.p_selector, &child);
}

// The list's block follows the base object's bytes. The packed colours are written low byte first,
// so 0x01020304 reads 4,3,2,1. Line height takes 4 bytes and each index 2. The font is a 1 flag, a
// 4-byte length, the name and a 0. Each line is a byte length (4 for "ab"), its UTF-16 units and a
// zero unit.
TEST_F(ListObject, SavesAndRestoresLinesFontAndIndices) {
  list.set_param("color_selected", "1,2,3,4");
  add(u"ab");
  add(u"c");
  add(u"d");
  list.i_hover = 1;
  const std::vector<uint8_t> bytes = widget_test::write_bytes(list);
  ASSERT_FALSE(bytes.empty());

  s_obj base(&env);
  const size_t head = widget_test::write_bytes(base).size();
  const std::vector<uint8_t> block(bytes.begin() + head, bytes.end());
  const std::vector<uint8_t> expected = {
      4, 3, 2, 1,           // colour selected
      0xFF, 0, 0, 0xFF,     // colour hover
      30, 0, 0, 0,          // line height
      2, 0,                 // selected
      1, 0,                 // hover
      1, 4, 0, 0, 0, 's', 'a', 'n', 's', 0,  // the font
      3, 0, 0, 0,                            // lines
      4, 0, 0, 0, 'a', 0, 'b', 0, 0, 0,
      2, 0, 0, 0, 'c', 0, 0, 0,
      2, 0, 0, 0, 'd', 0, 0, 0,
  };
  EXPECT_EQ(block, expected);

  s_list back(&env);
  ASSERT_TRUE(widget_test::read_bytes(back, bytes));
  ASSERT_EQ(back.m_lines.size(), 3u);
  EXPECT_EQ(std::u16string(back.m_lines[0]->get_text()), u"ab");
  EXPECT_EQ(back.p_font, font);
  EXPECT_EQ(back.i_selected, 2);
  EXPECT_EQ(back.i_hover, 1);
  EXPECT_EQ(back.i_color_selected, 0x01020304u);
  back.release();

  // A line count past the data ends at the first missing line.
  std::vector<uint8_t> bad = bytes;
  // 26 is 4 + 4 + 4 + 2 + 2 for the fixed fields plus 10 for the font, which is where the line
  // count starts.
  const size_t count_at = head + 26;
  bad[count_at] = bad[count_at + 1] = bad[count_at + 2] = bad[count_at + 3] = 0xFF;
  s_list broken(&env);
  // With a count of 0xFFFFFFFF the read fails, but the three lines read before the data ran out
  // are kept.
  EXPECT_FALSE(widget_test::read_bytes(broken, bad));
  EXPECT_EQ(broken.m_lines.size(), 3u);
  broken.release();

  // Releasing gives back every line module and the font.
  list.release();
  EXPECT_EQ(app.live_modules, 0);
  EXPECT_EQ(font->i_refs, 0);
}

// The creator matches the exact type name only, and a new list uses focus and is not modal.
TEST(ListCreator, AnswersOnlyItsTypeName) {
  test_support::fake_gui_env env;
  std::unique_ptr<s_obj> l(e_gui::create_list("list", &env));
  auto* list = dynamic_cast<s_list*>(l.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_type_name, "list");
  EXPECT_EQ(list->b_modal, 0);
  EXPECT_EQ(list->b_use_focus, 1);
  EXPECT_EQ(e_gui::create_list("lists", &env), nullptr);
}
