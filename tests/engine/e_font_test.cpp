/*
 * Checks the font manager that reads XML font descriptions, fetches each glyph image through
 * injected load and release callbacks, and counts references by name. A generated fixture font,
 * copied into a temporary folder next to its image, is loaded with extra glyph elements, and the
 * glyph records are compared field by field. Other tests cover reference counting across load, get
 * and release, loads that fail without leaving anything behind, resolving the image path from the
 * description's folder, and loads racing on several threads. The log and the message boxes are
 * cleared before each test so their exact text can be compared.
 */
#include "engine/e_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/fake_image.h"
#include "common/test_support.h"
#include "engine/e_bitmap.h"
#include "engine/e_file.h"
#include "engine/e_log.h"
#include "engine/e_xml.h"

using e_engine::i_font;
using e_engine::s_font;
using e_engine::s_font_mgr;
using e_engine::s_glyph;

namespace {

const std::string fixture_dir = std::string(AMB_SOURCE_DIR) + "/tests/fixtures/fonts/";

// Glyph images for a font manager: a load decodes the file with the engine's
// bitmap loader and answers a fake image of its size; loads and releases are
// recorded.
struct image_source {
  // Guards the records and images, since font loads run on several threads in the threaded test.
  std::mutex mutex;
  std::vector<std::string> loaded, released;
  // Each fake image sits behind its own unique_ptr, so the raw pointers handed to the manager stay
  // valid when the vector grows.
  std::vector<std::unique_ptr<test_support::fake_image>> images;
  // Stays -1 until some image has decoded.
  int top_left_alpha = -1;

  e_engine::s_font_images callbacks() {
    return {[this](const char* path) -> e_engine::i_image* {
              e_engine::s_bitmap_loader loader;
              e_engine::s_bitmap_info info;
              info.name = path;
              // The real file is decoded so a missing or broken image gives a null result, just as
              // the engine's own loader would.
              e_engine::s_bitmap* bitmap = e_engine::load_image_file(loader, info);
              // The lock is taken only after decoding, so concurrent loads decode in parallel and
              // only the bookkeeping is serialised.
              std::lock_guard<std::mutex> lock(mutex);
              loaded.push_back(path);
              if (!bitmap) return nullptr;
              // Keeps the fourth byte of the decoded pixels, which the first test reads as the
              // alpha of the top-left texel.
              top_left_alpha = bitmap->data->pixels[3];
              e_engine::destroy_bitmap(loader, bitmap);
              images.push_back(std::make_unique<test_support::fake_image>(info.width, info.height));
              images.back()->name = path;
              return images.back().get();
            },
            [this](e_engine::i_image* image) {
              std::lock_guard<std::mutex> lock(mutex);
              released.push_back(image->get_name());
            }};
  }
};

// Flattens a glyph in a fixed order (code first, then texture edges, size, advance and both
// offsets), so a whole record is compared in one expectation and a mismatch shows every field.
std::vector<float> fields(const s_glyph& g) {
  return {float(g.code), g.tex_left, g.tex_top,   g.tex_right,   g.tex_bottom,
          g.width,       g.height,   g.advance,   g.offset_left, g.offset_right};
}

struct Fonts : ::testing::Test {
  std::string dir, log_path;
  image_source images;
  void SetUp() override {
    dir = test_support::temp_dir();
    log_path = dir + "log.txt";
    create_log(log_path.c_str(), true);
    test_support::clear_messages();
    // The descriptions name their image relative to their own folder, so the image has to sit next
    // to any description written into the temporary folder.
    test_support::write_file(dir + "sans12.tga", test_support::read_file(fixture_dir + "sans12.tga"));
  }
  void TearDown() override { close_log(); }
  std::string log() { return test_support::read_file(log_path); }

  // The generated description with glyph elements added before its end.
  std::string write_description(const std::string& file, const std::string& extra) {
    std::string xml = test_support::read_file(fixture_dir + "sans12.xml");
    // rfind puts the extra elements just before the last closing tag, after every element the
    // generator wrote.
    xml.insert(xml.rfind("</font>"), extra);
    test_support::write_file(dir + file, xml);
    return dir + file;
  }
};

}  // namespace

TEST_F(Fonts, GeneratedFontLoadsWithItsGlyphTable) {
  // A later '!' with blanks in its rectangle, a code-10 element, a two-comma
  // rectangle, an element with only a code, and the widest advance last.
  const std::string name = write_description(
      "sans12.xml",
      "<g r=\"30, 40 ,50, 60\" w=\"7\" _o=\"1\" o_=\"2\" code=\"33\" />\n"
      "<g r=\"0,0,4,6\" w=\"3\" _o=\"0\" o_=\"0\" code=\"10\" />\n"
      "<g r=\"1,2,3\" w=\"9\" _o=\"4\" o_=\"5\" code=\"200\" />\n"
      "<g code=\"201\" />\n"
      "<g r=\"0,0,1,1\" w=\"40\" code=\"202\" />\n");
  s_font_mgr mgr(images.callbacks());
  ASSERT_TRUE(mgr.load(name.c_str()));
  EXPECT_EQ(log(), "> try loading font: '" + name + "'\n> font loading ok\n");
  ASSERT_EQ(images.loaded, std::vector<std::string>{dir + "sans12.tga"});
  // The built-in space and line feed take texture coordinates of zero, so this texel must be clear
  // for them to draw nothing.
  EXPECT_EQ(images.top_left_alpha, 0);  // the built-in space and line feed draw this texel

  i_font* font = mgr.get(name.c_str());
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->get_name(), name.c_str());
  EXPECT_EQ(font->get_image(), images.images[0].get());
  EXPECT_EQ(font->get_line_height(), 17.0f);
  // One reference comes from the load and one from the get just above.
  EXPECT_EQ(font->i_refs, 2);

  // The generator's 'A', over the 256 x 128 image.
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
  // Texture edges are pixel edges over the 256 x 128 image; width and height come from the
  // rectangle and the advance from w. For example, a left edge of 64 would read as 0.25.
  EXPECT_EQ(fields(*font->get_glyph(u'A')), std::vector<float>({65, l / 256.0f, t / 128.0f, r / 256.0f,
                                                                 b / 128.0f, float(r - l), float(b - t), w, 0, 0}));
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
    const s_glyph* g = font->get_glyph(rw.code);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(fields(*g), rw.want);
  }
  mgr.release_font(font);
}

TEST(FontGlyphs, NoCompleteRectangleAndNoPositiveAdvance) {
  const std::string text = "<font img=\"x.tga\" cnt=\"1\"><g r=\"1,2\" w=\"-3\" code=\"65\" /></font>";
  s_xml_document doc;
  ASSERT_TRUE(xml_load_memory(doc, text.data(), text.size()));
  s_font font("f.xml", 0, 0, 0, nullptr);
  // With only a two-value rectangle and a negative advance, read_glyphs returns 0, and the
  // built-in space gets neither cells nor an advance.
  EXPECT_EQ(font.read_glyphs(xml_list_front(doc), 64, 64), 0.0f);
  EXPECT_EQ(fields(*font.get_glyph(u' ')), std::vector<float>({32, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The count is 3: the file's 'A' plus the built-in space and line feed.
  EXPECT_EQ(font.glyph_count(), 3u);

  s_font empty("e.xml", 0, 0, 0, nullptr);
  // A font with no glyphs read has no fallback record either, so the lookup is null.
  EXPECT_EQ(empty.get_glyph(u'A'), nullptr);
}

TEST_F(Fonts, CountsReferencesByName) {
  const std::string name = write_description("f.xml", "");
  s_font_mgr mgr(images.callbacks());
  EXPECT_EQ(mgr.get(name.c_str()), nullptr);  // get never loads
  EXPECT_EQ(mgr.first_name(), nullptr);

  // Two loads of one name hold one reference: one release destroys the font.
  ASSERT_TRUE(mgr.load(name.c_str()));
  ASSERT_TRUE(mgr.load(name.c_str()));
  // The second load of the same name reuses the font and fetches no image.
  EXPECT_EQ(images.loaded.size(), 1u);
  EXPECT_EQ(std::string(mgr.first_name()), name);
  mgr.release_by_name(name.c_str());
  EXPECT_EQ(mgr.get(name.c_str()), nullptr);
  EXPECT_EQ(images.released, std::vector<std::string>{dir + "sans12.tga"});
  mgr.release_by_name(name.c_str());  // nothing left: nothing happens
  mgr.release_by_name("never loaded");
  mgr.release_font(nullptr);

  // Every get adds one; the font goes with the last release.
  ASSERT_TRUE(mgr.load(name.c_str()));
  i_font* font = mgr.get(name.c_str());
  // Load plus get made two references; this release leaves one, so the same font is still found.
  mgr.release_by_name(name.c_str());
  EXPECT_EQ(mgr.get(name.c_str()), font);
  mgr.release_font(font);
  // The get just above added a third reference, so two releases are needed to destroy the font.
  mgr.release_font(font);
  EXPECT_EQ(mgr.first_name(), nullptr);
  // The image is given back once for each destruction, two so far.
  EXPECT_EQ(images.released.size(), 2u);

  // Shutdown gives back what is still loaded, whatever its count.
  ASSERT_TRUE(mgr.load(name.c_str()));
  mgr.get(name.c_str());
  // The font holds two references here and is still destroyed.
  mgr.release_all();
  EXPECT_EQ(mgr.first_name(), nullptr);
  EXPECT_EQ(images.released.size(), 3u);
}

TEST_F(Fonts, FailedLoadsLeaveNothing) {
  struct row {
    const char* what;
    // An empty xml string leaves the file absent, which tests a missing description.
    std::string xml;  // written as "bad.xml"; empty: no file
    std::string log_after_try;
    std::string message;  // the box, if any
  };
  const row rows[] = {
      {"missing description", "", "", ""},
      {"first element not a font", "<fonts img=\"sans12.tga\" cnt=\"1\"></fonts>", "", ""},
      {"count of 0", "<font img=\"sans12.tga\" cnt=\"0\"></font>", "", ""},
      {"missing image", "<font img=\"none.tga\" cnt=\"1\"><g r=\"0,0,1,1\" code=\"65\" /></font>", "",
       "Cannot load image for font:" + dir + "none.tga"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row restarts the log and the message list, so the exact comparisons below see that
    // row's output only.
    close_log();
    create_log(log_path.c_str(), true);
    test_support::clear_messages();
    const std::string name = dir + "bad.xml";
    // Removes the previous row's file so that the first row really has no description.
    std::remove(name.c_str());
    if (!r.xml.empty()) test_support::write_file(name, r.xml);
    s_font_mgr mgr(images.callbacks());
    EXPECT_FALSE(mgr.load(name.c_str()));
    // Every failure stops before the success line, whatever its cause.
    EXPECT_EQ(log(), "> try loading font: '" + name + "'\n");
    EXPECT_EQ(mgr.first_name(), nullptr);
    EXPECT_EQ(mgr.get(name.c_str()), nullptr);
    const auto boxes = test_support::messages();
    if (r.message.empty()) {
      // Only a missing image raises a box; a bad or missing description fails without one.
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, r.message);
    }
  }
}

TEST_F(Fonts, ImagePathFollowsTheDescriptionsFolder) {
  const std::string sub = dir + "sub/";
  e_engine::make_dirs(sub.c_str());
  // The description has no "cnt" and still loads, unlike the explicit count of 0 that is refused
  // in the failed-loads test.
  const std::string xml = "<font img=\"sans12.tga\"><g r=\"0,0,1,1\" code=\"65\" /></font>";  // no "cnt"
  test_support::write_file(sub + "f.xml", xml);
  test_support::write_file(sub + "sans12.tga", test_support::read_file(fixture_dir + "sans12.tga"));
  test_support::write_file(dir + "f.xml", xml);

  s_font_mgr mgr(images.callbacks());
  // A '\' folder wins over a '/' one before it.
  const std::string backslashed = dir + "sub\\f.xml";
  ASSERT_TRUE(mgr.load(backslashed.c_str()));
  // The folder is cut at the last separator, here the '\', and the image name is joined to it
  // unchanged.
  EXPECT_EQ(images.loaded.back(), dir + "sub\\sans12.tga");

  // A name without a folder puts nothing in front of the image's name.
  char old_cwd[4096];
  ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const bool loaded = mgr.load("f.xml");
  // The working folder is restored before any assertion, so a failed load cannot leave later tests
  // in the temporary folder.
  ASSERT_EQ(chdir(old_cwd), 0);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(images.loaded.back(), "sans12.tga");
}

TEST(FontMgrThreads, LoadsOnSeveralThreadsWhileTheMainThreadGetsAndReleases) {
  const std::string name = fixture_dir + "sans12.xml";
  image_source images;
  s_font_mgr mgr(images.callbacks());
  std::vector<std::thread> loaders;
  for (int i = 0; i < 4; ++i) loaders.emplace_back([&] { EXPECT_TRUE(mgr.load(name.c_str())); });
  for (int i = 0; i < 200; ++i)
    if (i_font* f = mgr.get(name.c_str())) mgr.release_font(f);
  for (auto& t : loaders) t.join();
  // However the loads raced, one font stands with one reference, and every
  // image that a losing load took was given back.
  ASSERT_NE(mgr.first_name(), nullptr);
  // Any surplus image fetched by a load that lost the race must be released, leaving exactly one
  // image held.
  EXPECT_EQ(images.loaded.size() - images.released.size(), 1u);
  // One release removes the font, which proves the four loads left one reference.
  mgr.release_by_name(name.c_str());
  EXPECT_EQ(mgr.first_name(), nullptr);
}
