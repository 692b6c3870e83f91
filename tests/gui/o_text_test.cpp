/*
 * Tests the text widget s_text inside a widget_env whose image_app supplies the fonts "sans" and
 * "serif" and the key texts "greet" and "other". Each test sets the widget's string parameters
 * (font, key_text, rect, align, valign, mode, color) and then calls update_layout. After that it
 * inspects the resulting p_module through its glyph corners, the calls recorded by the renderer,
 * the serialised bytes, or the application's font and module counters. The fixture releases the
 * widget in its destructor, so every test ends with the font and module references returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/e_text.h"
#include "gui/o_text.h"
#include "widget_env.h"

using e_gui::s_text;
using widget_test::draw_summary;

namespace {

struct TextObject : ::testing::Test {
  // Members are built in declaration order (app, env, text), so env exists when its address is
  // handed to text. The application is only attached to env in the body below.
  TextObject() : text(&env) {
    env.use(&app);
    app.add_font("sans");
    app.add_font("serif");
    app.keys["greet"] = u"ab";
    app.keys["other"] = u"xyz";
  }
  // Runs before the members are destroyed, so the font references and module go back while app and
  // env still exist.
  ~TextObject() override { text.release(); }
  // Left 100, top 50, width 200, height 100.
  void place() { text.set_param("rect", "100,150,100,50,300,150,300,50"); }
  // Left, top, right and bottom of the laid-out glyphs.
  std::vector<float> bounds() {
    // Sentinels that the first corner replaces. A module with no symbols returns them unchanged.
    std::vector<float> b = {1e9f, 1e9f, -1e9f, -1e9f};
    // With no module (no usable font) the result is an empty vector, which no expected box equals.
    if (!text.p_module) return {};
    for (int i = 0; i < text.p_module->get_symbol_count(); ++i) {
      float c[8];
      // Each symbol fills eight floats, the x,y pairs of its four corners. Even indexes are x and
      // odd ones are y.
      text.p_module->get_symbol(c, i);
      for (int k = 0; k < 8; k += 2) {
        b[0] = std::min(b[0], c[k]), b[2] = std::max(b[2], c[k]);
        b[1] = std::min(b[1], c[k + 1]), b[3] = std::max(b[3], c[k + 1]);
      }
    }
    return b;
  }

  widget_test::image_app app;
  widget_test::widget_env env;
  s_text text;
};

// The "ab" block is 20 wide and sits in x 100..300. Align -1 gives 100..120, 0 gives 200-10 =
// 190..210 and 1 gives 300-20 = 280..300. Vertically, valign -1, 0 and 1 give 50..60, 95..105 and
// 140..150. The out-of-range values 5 and -7 expect the left edge and 53..63.
TEST_F(TextObject, AlignmentPlacesTheBlockInTheRectangle) {
  struct row {
    const char *align, *valign;
    std::vector<float> bounds;
  };
  // "ab" is 20 x 10; laid out from the top-left with its middle at the ascent.
  const row rows[] = {
      {"-1", "-1", {100, 50, 120, 60}}, {"0", "0", {190, 95, 210, 105}}, {"1", "1", {280, 140, 300, 150}},
      {"-1", "1", {100, 140, 120, 150}}, {"5", "5", {100, 53, 120, 63}},  {"1", "-7", {280, 53, 300, 63}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.align << " " << r.valign);
    // The same widget is reused for every row, so each row also checks a re-layout after the
    // parameters change.
    text.apply_params({{"font", "sans"}, {"key_text", "greet"}, {"align", r.align}, {"valign", r.valign}});
    place();
    text.update_layout();
    EXPECT_EQ(bounds(), r.bounds);
  }
}

TEST_F(TextObject, KeyTextComesBackAfterLayout) {
  place();
  text.apply_params({{"font", "sans"}, {"key_text", "greet"}});
  // Reading the key already yields its text before any layout call.
  EXPECT_EQ(text.get_text(), u"ab");
  text.set_text(u"other words");
  EXPECT_EQ(text.get_text(), u"other words");
  text.update_layout();
  // The layout resolves key_text again, which overwrites the text set by hand.
  EXPECT_EQ(text.get_text(), u"ab");
  // A key the table lacks shows an empty text; an empty key changes nothing.
  text.set_param("key_text", "");
  EXPECT_EQ(text.m_text, u"ab");
  text.set_param("key_text", "missing");
  EXPECT_TRUE(text.m_text.empty());
}

// With a font the application lacks, no module is made: set_text shows nothing, set_text_pos
// creates nothing, and no module stays alive.
TEST_F(TextObject, WithoutFontNothingIsLaidOut) {
  text.apply_params({{"font", "unknown"}, {"key_text", "greet"}});
  text.set_text(u"ab");
  EXPECT_EQ(text.p_module, nullptr);
  EXPECT_TRUE(text.get_text().empty());
  text.set_text_pos(5, 5);
  EXPECT_EQ(app.live_modules, 0);
}

TEST_F(TextObject, DrawsRoundedUnlessMovedOrAnimated) {
  place();
  // Mode 1 shows up as additive blending, and the colour 128,255,0,0 is packed as ARGB 0x80ff0000.
  text.apply_params({{"font", "sans"}, {"key_text", "greet"}, {"mode", "1"}, {"color", "128,255,0,0"}});
  struct row {
    uint8_t moved;
    int32_t anim;
    const char* call;
  };
  // Only the unmoved, stopped row draws the rounded polygon. Setting either b_moved or the playing
  // state switches to the plain call.
  const row rows[] = {{0, e_engine::anim_stopped, "draw_image_polygon_rounded"},
                      {1, e_engine::anim_stopped, "draw_image_polygon"},
                      {0, e_engine::anim_playing, "draw_image_polygon"}};
  for (const row& r : rows) {
    text.b_moved = r.moved;
    text.i_state = r.anim;
    // Clearing the recording keeps the summary to this one draw.
    env.graph.clear();
    text.draw();
    EXPECT_EQ(draw_summary(env.graph), (std::vector<std::string>{"blend_add", "color 80ff0000", r.call}));
    // Every row expects the same first argument on the final polygon call.
    EXPECT_EQ(env.graph.calls.back().args[0], 2);
  }
}

TEST_F(TextObject, SetTextPosMovesTheLaidOutText) {
  place();
  text.apply_params({{"font", "sans"}, {"key_text", "greet"}});
  text.set_text_pos(3, -4);
  // The default layout spans 100..120 by 95..105, and the offset 3,-4 is added to both axes. No
  // update_layout call is made here.
  EXPECT_EQ(bounds(), (std::vector<float>{103, 91, 123, 101}));  // left, middle
}

TEST_F(TextObject, SerialisedTextRoundTripsInUtf16) {
  // Gives the sans font glyphs for the two non-ASCII characters, so that the text can be laid out
  // with them.
  app.fonts["sans"]->add(u'\u0416', 10, 10, 10).add(u'\u263A', 10, 10, 10);
  place();
  text.apply_params({{"font", "sans"}, {"mode", "2"}, {"align", "1"}, {"valign", "-1"}});
  const std::u16string wide = u"a \u0416 \u263A";
  text.m_text = wide;
  text.update_layout();
  const std::vector<uint8_t> bytes = widget_test::write_bytes(text);
  ASSERT_FALSE(bytes.empty());

  // The block after the object's: mode, align, valign, the UTF-16LE text
  // with its byte count and two zero bytes, the font name.
  e_gui::s_obj base(&env);
  const size_t at = widget_test::write_bytes(base).size();
  const std::vector<uint8_t> block(bytes.begin() + long(at), bytes.end());
  // Mode 2, align 1 and valign -1 (FF FF FF FF) are four little-endian bytes each. Next comes 10,
  // the byte count of five UTF-16 units, with U+0416 written as 16 04 and U+263A as 3A 26. The
  // name length 4 precedes "sans" and its zero.
  const std::vector<uint8_t> expected = {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 10, 0, 0, 0,
                                         'a', 0, ' ', 0, 0x16, 0x04, ' ', 0, 0x3A, 0x26, 0, 0,
                                         4, 0, 0, 0, 's', 'a', 'n', 's', 0};
  EXPECT_EQ(block, expected);

  s_text copy(&env);
  ASSERT_TRUE(widget_test::read_bytes(copy, bytes));
  EXPECT_EQ(copy.m_text, wide);
  EXPECT_EQ(copy.m_font_name, "sans");
  EXPECT_EQ(copy.i_mode, 2);
  EXPECT_EQ(copy.i_align, 1);
  EXPECT_EQ(copy.i_valign, -1);
  copy.update_layout();
  EXPECT_EQ(copy.get_text(), wide);
  // Writing the read copy again must give the same bytes, so the copy reproduces every field that
  // was written.
  EXPECT_EQ(widget_test::write_bytes(copy), bytes);
  // The fixture only releases its own widget, so the copy must give back its references itself.
  copy.release();
}

TEST_F(TextObject, TextWithoutFontIsStoredEmpty) {
  text.m_text = u"never shown";
  text.update_layout();
  s_text copy(&env);
  ASSERT_TRUE(widget_test::read_bytes(copy, widget_test::write_bytes(text)));
  EXPECT_TRUE(copy.m_text.empty());
  // With no font the text is written as empty, and the copy loads no font.
  EXPECT_EQ(copy.m_font.p_font, nullptr);
}

TEST_F(TextObject, FontReferencesAllGoBack) {
  struct row {
    const char* what;
    std::vector<std::pair<std::string, std::string> > params;
  };
  // Each row checks a different path for a font reference: never laid out, replaced several times
  // (including by a missing font), laid out, set to the same font again, and replaced after
  // layout.
  const row rows[] = {
      {"never laid out", {{"font", "sans"}}},
      {"replaced before layout", {{"font", "sans"}, {"font", "serif"}, {"font", "missing"}, {"font", "sans"}}},
      {"laid out", {{"font", "sans"}, {"key_text", "greet"}}},
      {"the same font again", {{"font", "sans"}, {"key_text", "greet"}, {"font", "sans"}}},
      {"replaced after layout", {{"font", "sans"}, {"key_text", "greet"}, {"font", "serif"}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // A fresh widget per row, so the counters read after its release show only that row's
    // leftovers.
    s_text t(&env);
    t.apply_params(r.params);
    t.update_layout();
    t.release();
    EXPECT_EQ(app.font_refs(), 0);
    EXPECT_EQ(app.live_modules, 0);
  }
}

}  // namespace
