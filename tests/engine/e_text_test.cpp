#include "engine/e_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/fake_font.h"
#include "common/fake_image.h"
#include "common/recording_graph.h"
#include "common/test_support.h"
#include "engine/e_log.h"

using e_engine::s_glyph_quad;
using e_engine::s_text_module;
using test_support::fake_font;

namespace {

// Ascent 15, line height 22. Letters 10 wide and 20 high, 'H' 30 high, 'o' with
// offsets 2 before and 1 after, the space and line feed as a loaded font makes
// them: a cell of the last glyph's size, advancing 5 and 0. '~' is missing.
fake_font make_font() {
  fake_font f(15, 5, 2);
  for (char16_t c : std::u16string(u"abcdefgh")) f.add(c, 10, 20, 10);
  f.add(u'H', 10, 30, 10).add(u'o', 10, 20, 10, 2, 1).add(u' ', 10, 20, 5).add(u'\n', 10, 20, 0);
  return f;
}

constexpr float X = 100, Y = 50, ASCENT = 15, STEP = 22;

// Line index of each quad, read back from its centre line.
std::string lines_of(const std::vector<s_glyph_quad>& quads) {
  std::string out;
  for (const auto& q : quads) out += char('0' + int((q.y0 + q.y1) / 2 - Y - ASCENT) / int(STEP));
  return out;
}

std::vector<float> lefts_of(const std::vector<s_glyph_quad>& quads) {
  std::vector<float> out;
  for (const auto& q : quads) out.push_back(q.x1);
  return out;
}

}  // namespace

TEST(TextLayout, BreaksLinesAndPlacesQuads) {
  struct row {
    const char* what;
    std::u16string text;
    float width;
    std::string lines;
    std::vector<float> lefts;
  };
  const row rows[] = {
      {"empty text", u"", 100, "", {}},
      {"one line", u"ab cd", 100, "00000", {100, 110, 120, 125, 135}},
      {"no fit test for the last word", u"ab cd", 30, "00000", {100, 110, 120, 125, 135}},
      // "cd " does not fit: the line breaks before it and the space that ended
      // the first line takes a copy of the quad before it.
      {"fit at a space", u"ab cd ef", 30, "00011111", {100, 110, 110, 100, 110, 120, 125, 135}},
      {"a line feed ends the line", u"ab\ncd", 30, "00011", {100, 110, 120, 100, 110}},
      {"a line feed-ended word stays on its line", u"ab\nabcdef", 30, "000111111",
       {100, 110, 120, 100, 110, 120, 130, 140, 150}},
      {"a missing character acts as a line feed", u"ab~cd", 100, "00011", {100, 110, 120, 100, 110}},
      {"an overflowing first word starts one line lower", u"abcdef gh", 30, "111111111",
       {100, 110, 120, 130, 140, 150, 160, 165, 175}},
      {"an overflowing space first, then a break at index 1", u" ab cd", 4, "122222",
       {100, 100, 110, 120, 125, 135}},
      {"the offset before a glyph counts twice in placing", u"oa", 100, "00", {102, 115}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fake_font font = make_font();
    s_text_module t(nullptr);
    t.set_font(&font);
    t.set_text(r.text.c_str(), X, Y, r.width);
    EXPECT_EQ(std::u16string(t.get_text()), r.text);
    ASSERT_EQ(t.get_symbol_count(), int(r.text.size()));
    EXPECT_EQ(lines_of(t.drawn_quads()), r.lines);
    EXPECT_EQ(lefts_of(t.drawn_quads()), r.lefts);
  }
}

TEST(TextLayout, QuadCornersAndTextureCoordinates) {
  fake_font font = make_font();
  s_text_module t(nullptr);
  t.set_font(&font);
  t.set_text(u"oH", X, Y, 100);
  const e_engine::s_glyph& o = *font.get_glyph(u'o');
  const s_glyph_quad& q = t.drawn_quads()[0];
  const float line_y = Y + ASCENT;
  // bottom-left, top-left, bottom-right, top-right
  EXPECT_EQ(std::vector<float>({q.x0, q.y0, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3}),
            std::vector<float>({102, line_y + 10, 102, line_y - 10, 112, line_y + 10, 112, line_y - 10}));
  EXPECT_EQ(std::vector<float>({q.tu0, q.tu1, q.tu2, q.tu3, q.tv0, q.tv1, q.tv2, q.tv3}),
            std::vector<float>({o.tex_left, o.tex_left, o.tex_right, o.tex_right, o.tex_bottom, o.tex_top,
                                o.tex_bottom, o.tex_top}));
  const s_glyph_quad& h = t.drawn_quads()[1];
  EXPECT_EQ(h.y1, line_y - 15);  // the taller glyph is centred on the same line
  EXPECT_EQ(h.y0, line_y + 15);
  EXPECT_EQ(t.get_text_width(), 23.0f);  // 'o' counts its offset before once here
  EXPECT_EQ(t.get_symbol_advance(0), 13.0f);
}

TEST(TextLayout, AlignsLinesAndBlock) {
  // "ab\ncdef" laid out from x 107: line 0 spans 107..137 (the line feed's
  // quad is its last), line 1 107..147; the block spans 55 (top of line 0) to
  // 97 (bottom of line 1). Alignment box: x 100, width 100, y 50, height 100.
  struct row {
    int h_mode, v_mode;
    float line0_left, line1_left, top;
  };
  const row rows[] = {
      {-1, -1, 100, 100, 50}, {0, 0, 135, 130, 79}, {1, 1, 170, 160, 108},
      {2, 2, 107, 107, 55},   {-2, 5, 107, 107, 55},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "modes " << r.h_mode << ", " << r.v_mode);
    fake_font font = make_font();
    s_text_module t(nullptr);
    t.set_font(&font);
    t.set_text(u"ab\ncdef", 107, Y, 100);
    t.align_horizontal(r.h_mode, 100, 100);
    t.align_vertical(r.v_mode, 50, 100);
    float c[8];
    ASSERT_TRUE(t.get_symbol(c, 0));
    EXPECT_EQ(c[2], r.line0_left);
    EXPECT_EQ(c[3], r.top);
    ASSERT_TRUE(t.get_symbol(c, 3));
    EXPECT_EQ(c[2], r.line1_left);
    EXPECT_EQ(c[3], r.top + STEP);
    EXPECT_EQ(t.drawn_quads()[0].x1, 107.0f);  // the drawn quads wait for the next transform
  }
}

TEST(TextLayout, MixedHeightsAlignAsSeparateRuns) {
  fake_font font = make_font();
  s_text_module t(nullptr);
  t.set_font(&font);
  t.set_text(u"aHa", 0, 0, 100);
  t.align_horizontal(0, 0, 100);  // each glyph is its own run, centred alone
  float c[8];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(t.get_symbol(c, i));
    EXPECT_EQ(c[2], 45.0f) << i;
  }
}

TEST(TextLayout, QueriesMovesAndTransforms) {
  fake_font font = make_font();
  s_text_module t(nullptr);
  t.set_font(&font);
  t.set_text(u"ab\ncd", X, Y, 100);

  EXPECT_EQ(t.get_symbol_offset_y(0), Y);
  EXPECT_EQ(t.get_symbol_offset_y(4), Y + STEP);
  EXPECT_EQ(t.get_symbol_offset_y(5), 0.0f);
  EXPECT_EQ(t.get_symbol_offset_y(-1), 0.0f);
  EXPECT_EQ(t.get_symbol_advance(5), 0.0f);
  EXPECT_EQ(t.get_symbol_advance(-1), 0.0f);

  t.update_rect();
  float r[4];
  t.get_rect(r);
  EXPECT_EQ(std::vector<float>(r, r + 4), std::vector<float>({100, 55, 130, 97}));

  mat3 m;
  mat3_identity(m);
  mat3_scale(m, 2, 2);
  mat3_translate(m, 1, 1);
  t.transform(m);
  EXPECT_EQ(t.drawn_quads()[0].x1, 201.0f);  // drawn quads transformed
  float c[8];
  t.get_symbol(c, 0);
  EXPECT_EQ(c[2], 100.0f);  // laid-out quads unchanged

  t.translate(10, 0);  // both lists
  EXPECT_EQ(t.drawn_quads()[0].x1, 211.0f);
  t.get_symbol(c, 0);
  EXPECT_EQ(c[2], 110.0f);

  t.move(0, 5);  // laid-out quads, then the transform is lost
  EXPECT_EQ(t.drawn_quads()[0].x1, 110.0f);
  EXPECT_EQ(t.drawn_quads()[0].y1, 60.0f);
}

TEST(TextLayout, BadIndexEmptyTextAndNoFont) {
  const std::string log_path = test_support::temp_dir() + "log.txt";
  create_log(log_path.c_str(), true);
  fake_font font = make_font();
  s_text_module t(nullptr);
  t.set_text(u"ab", X, Y, 100);  // no font: nothing happens
  EXPECT_EQ(t.get_symbol_count(), 0);
  EXPECT_EQ(std::u16string(t.get_text()), u"");

  t.set_font(&font);
  t.set_text(u"ab", X, Y, 100);
  float c[8];
  EXPECT_FALSE(t.get_symbol(c, 2));
  EXPECT_FALSE(t.get_symbol(c, -1));
  t.set_text(nullptr, X, Y, 100);  // a null text is the empty text
  EXPECT_EQ(t.get_symbol_count(), 0);
  t.align_horizontal(0, 0, 100);
  t.align_vertical(0, 0, 100);
  t.update_rect();
  float r[4] = {1, 1, 1, 1};
  t.get_rect(r);
  EXPECT_EQ(std::vector<float>(r, r + 4), std::vector<float>(4, 0.0f));
  close_log();
  EXPECT_EQ(test_support::read_file(log_path),
            "\n>ERROR(Check count symbols: '2' must be more '2')\n"
            "\n>ERROR(Check count symbols: '2' must be more '-1')\n");
}

namespace {

// An application that records the fonts given back to it.
struct font_app : test_support::fake_app {
  std::vector<e_engine::i_font*> released;
  void release_font(e_engine::i_font* font) override { released.push_back(font); }
};

}  // namespace

TEST(TextModule, SetFontGivesBackTheFontItReplaces) {
  font_app app;
  fake_font first = make_font(), second = make_font();
  s_text_module t(&app);
  t.set_font(&first);
  t.set_font(&first);  // the same font again: nothing given back
  EXPECT_TRUE(app.released.empty());
  t.set_font(&second);
  EXPECT_EQ(app.released, std::vector<e_engine::i_font*>{&first});
  EXPECT_EQ(t.get_font(), &second);
}

TEST(TextModule, DrawsAllQuadsInOneRendererCall) {
  test_support::recording_graph graph;
  font_app app;
  app.graph = &graph;
  test_support::fake_image image;
  fake_font font(15, 5, 2, &image);
  font.add(u'a', 10, 20, 10);
  s_text_module t(&app);

  t.draw(nullptr, false);  // no font: nothing to draw with
  EXPECT_TRUE(graph.calls.empty());

  t.set_font(&font);
  t.draw(nullptr, false);  // empty text: a count of 0
  ASSERT_EQ(graph.count("draw_image_polygon_rounded"), 1u);
  EXPECT_EQ(graph.last("draw_image_polygon_rounded")->args, std::vector<double>{0});

  t.set_text(u"aa", X, Y, 100);
  mat3 m;
  mat3_identity(m);
  mat3_translate(m, 3, 4);
  t.transform(m);
  graph.clear();
  t.draw(nullptr, false);
  t.draw_ex(1, 2, true);
  ASSERT_EQ(graph.names(), (std::vector<std::string>{"draw_image_polygon_rounded", "draw_image_polygon"}));
  for (const auto& call : graph.calls) {
    EXPECT_EQ(call.image, &image);
    EXPECT_EQ(call.args, std::vector<double>{2});
    ASSERT_EQ(call.quads.size(), 2u);
    EXPECT_EQ(call.quads[1].x1, t.drawn_quads()[1].x1);
    EXPECT_EQ(call.quads[1].x1, 113.0f);
  }

  // The renderer's count is 16-bit: a longer text draws its first 32767 quads.
  t.set_text(std::u16string(40000, u'a').c_str(), X, Y, 1e9f);
  graph.clear();
  t.draw(nullptr, true);
  ASSERT_EQ(graph.count("draw_image_polygon"), 1u);
  EXPECT_EQ(graph.last("draw_image_polygon")->args, std::vector<double>{32767});
}
