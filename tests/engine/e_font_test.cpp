#include "engine/e_font.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_support.h"
#include "engine/e_xml.h"

using e_engine::s_font;
using e_engine::s_glyph;

namespace {

const std::string fixture_dir = std::string(AMB_SOURCE_DIR) + "/tests/fixtures/fonts/";

// The generated test font with glyph elements added before its end: a later
// '!' with blanks in its rectangle, a code-10 element, a two-comma rectangle,
// an element with only a code and one with the widest advance.
std::string extended_description() {
  std::string xml = test_support::read_file(fixture_dir + "sans12.xml");
  const std::string extra =
      "<g r=\"30, 40 ,50, 60\" w=\"7\" _o=\"1\" o_=\"2\" code=\"33\" />\n"
      "<g r=\"0,0,4,6\" w=\"3\" _o=\"0\" o_=\"0\" code=\"10\" />\n"
      "<g r=\"1,2,3\" w=\"9\" _o=\"4\" o_=\"5\" code=\"200\" />\n"
      "<g code=\"201\" />\n"
      "<g r=\"0,0,1,1\" w=\"40\" code=\"202\" r2=\"x\" />\n";
  return xml.insert(xml.rfind("</font>"), extra);
}

std::vector<float> fields(const s_glyph& g) {
  return {float(g.code), g.tex_left,  g.tex_top,     g.tex_right,   g.tex_bottom,
          g.width,       g.height,    g.advance,     g.offset_left, g.offset_right};
}

}  // namespace

TEST(FontGlyphs, GeneratedDescriptionReadsIntoTheGlyphTable) {
  const std::string text = extended_description();
  s_xml_document doc;
  ASSERT_TRUE(xml_load_memory(doc, text.data(), text.size()));
  const s_xml_node* root = xml_list_front(doc);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->name, "font");

  s_font font("fonts\\sans12.xml", 7.5f, 7.5f, 2, nullptr);
  EXPECT_EQ(font.read_glyphs(root, 256, 128), 40.0f);

  // The generator's 'A' (code 65): rectangle from the file over 256 x 128.
  s_xml_document gen;
  ASSERT_TRUE(xml_load_file(gen, (fixture_dir + "sans12.xml").c_str()));
  const s_xml_node* a = nullptr;
  for (const s_xml_node* e = xml_first_child(xml_list_front(gen)); e; e = xml_next_sibling(e))
    if (e->get_attr_str("code") == "65") a = e;
  ASSERT_NE(a, nullptr);
  int l, t, r, b;
  ASSERT_EQ(std::sscanf(a->get_attr_str("r").c_str(), "%d,%d,%d,%d", &l, &t, &r, &b), 4);
  float w = 0;
  a->get_attr_float("w", w);
  EXPECT_EQ(fields(*font.get_glyph(u'A')),
            std::vector<float>({65, l / 256.0f, t / 128.0f, r / 256.0f, b / 128.0f, float(r - l), float(b - t), w, 0, 0}));

  struct row {
    const char* what;
    char16_t code;
    std::vector<float> want;
  };
  const row rows[] = {
      {"the later of two elements with one code wins; blanks in r are skipped", u'!',
       {33, 30 / 256.0f, 40 / 128.0f, 50 / 256.0f, 60 / 128.0f, 20, 20, 7, 1, 2}},
      {"a two-comma rectangle is incomplete and reads as zero", 200, {200, 0, 0, 0, 0, 0, 0, 9, 4, 5}},
      {"left-out attributes are zero, not the previous element's", 201, {201, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Built in: cells of the last complete rectangle (1 x 1 here).
      {"the loader's line feed replaces the file's", u'\n', {10, 0, 0, 0, 0, 1, 1, 0, 0, 0}},
      {"the space advances half the widest advance", u' ', {32, 0, 0, 0, 0, 1, 1, 20, 0, 0}},
      {"a missing code gets the smallest code's record", 0x4E00, {10, 0, 0, 0, 0, 1, 1, 0, 0, 0}},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.what);
    const s_glyph* g = font.get_glyph(rw.code);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(fields(*g), rw.want);
  }
}

TEST(FontGlyphs, NoCompleteRectangleAndNoPositiveAdvance) {
  const std::string text = "<font img=\"x.tga\" cnt=\"1\"><g r=\"1,2\" w=\"-3\" code=\"65\" /></font>";
  s_xml_document doc;
  ASSERT_TRUE(xml_load_memory(doc, text.data(), text.size()));
  s_font font("f.xml", 0, 0, 0, nullptr);
  EXPECT_EQ(font.read_glyphs(xml_list_front(doc), 64, 64), 0.0f);
  EXPECT_EQ(fields(*font.get_glyph(u' ')), std::vector<float>({32, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(font.glyph_count(), 3u);

  s_font empty("e.xml", 0, 0, 0, nullptr);
  EXPECT_EQ(empty.get_glyph(u'A'), nullptr);
}
