/*
 * Tests the XML reader in engine/e_xml.h through its loading functions and node helpers, pinning
 * down tokenizer behaviour that is looser than standard XML. The helpers parse, names and chain
 * turn a loaded document into strings the tests can compare. The tests cover how the first
 * encoding attribute picks the code page, and how text and attribute values are converted into
 * windows-1251 bytes. They also cover how elements, attributes and text are tokenized, how parents
 * and siblings link, and what survives a truncated input. The rest check file loading and its
 * failures, typed attribute lookups (including on a null node), moving and clearing a document,
 * and loading separate documents on several threads at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/test_support.h"
#include "engine/e_xml.h"

namespace {

// Loads from the string's data and size rather than as a C string, so embedded bytes and truncated
// substrings are read exactly. A failed load is reported together with the input, but the check is
// non-fatal, so the caller goes on with whatever the document holds.
s_xml_document parse(const std::string& bytes) {
  s_xml_document doc;
  EXPECT_TRUE(xml_load_memory(doc, bytes.data(), bytes.size())) << bytes;
  return doc;
}

// Collects the names in the order elements() yields them, which the tests expect to be start-tag
// order; for example, game comes before its two sections, and image comes after the section that
// holds it.
std::vector<std::string> names(const s_xml_document& doc) {
  std::vector<std::string> out;
  for (const s_xml_node& n : doc.elements()) out.push_back(n.name);
  return out;
}

// The names met walking from an element through its next siblings.
std::vector<std::string> chain(const s_xml_node* n) {
  std::vector<std::string> out;
  // The walk stops when xml_next_sibling returns null, so chain(nullptr) is an empty list rather
  // than a crash.
  for (; n; n = xml_next_sibling(n)) out.push_back(n->name);
  return out;
}

using strings = std::vector<std::string>;

}  // namespace

// The rows check both the numeric code page and the name xml_encoding_name reports. The second
// loop declares every entry of xml_encodings twice, once as written and once uppercased, and
// expects the table's code page and the table's own spelling back. For example, "SHIFT_JIS" gives
// 932 and the name "shift_jis", so lookup ignores case and the reported name is always the table's
// spelling.
TEST(XmlEncoding, FirstEncodingInTheBytesPicksTheCodePage) {
  struct row {
    const char* bytes;
    uint32_t code_page;
    const char* name;
  } rows[] = {
      {"<a/>", 1251, "windows-1251"},
      {"<?xml version=\"1.0\"?><a/>", 1251, "windows-1251"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", 65001, "utf-8"},
      {"<?xml encoding=\"Windows-1252\"?><a/>", 1252, "windows-1252"},
      {"<?xml encoding=\"CSISO2022JP\"?><a/>", 50221, "csISO2022JP"},
      {"<?xml encoding=\"SHIFT_JIS\"?><a/>", 932, "shift_jis"},
      // A name that is not known reads as UTF-8.
      {"<?xml encoding=\"iso-8859-5\"?><a/>", 65001, "utf-8"},
      {"<?xml encoding=\"\"?><a/>", 65001, "utf-8"},
      {"<?xml encoding=\"utf-8x\"?><a/>", 65001, "utf-8"},
      // Only the double-quoted form is seen.
      {"<?xml encoding='utf-8'?><a/>", 1251, "windows-1251"},
      {"<?xml encoding = \"utf-8\"?><a/>", 1251, "windows-1251"},
      // No closing quote: no name.
      {"<a encoding=\"utf-8", 1251, "windows-1251"},
      // Any element's attribute counts when it comes first.
      {"<a><b encoding=\"utf-7\"/></a><?xml encoding=\"utf-8\"?>", 65000, "utf-7"},
  };
  for (const row& r : rows) {
    s_xml_document doc = parse(r.bytes);
    EXPECT_EQ(doc.code_page(), r.code_page) << r.bytes;
    EXPECT_STREQ(xml_encoding_name(doc), r.name) << r.bytes;
  }
  for (const s_xml_encoding& e : xml_encodings) {
    std::string upper = e.name;
    // Each char is cast to unsigned char before std::toupper, since passing a negative char value
    // is undefined.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& name : {std::string(e.name), upper}) {
      s_xml_document doc = parse("<?xml encoding=\"" + name + "\"?><a/>");
      EXPECT_EQ(doc.code_page(), e.code_page) << name;
      EXPECT_STREQ(xml_encoding_name(doc), e.name);
    }
  }
  // A default-constructed document that was never loaded reports an empty name, whereas a loaded
  // document with no declaration reports windows-1251.
  EXPECT_STREQ(xml_encoding_name(s_xml_document()), "");
}

// Each row puts the same body bytes both in attribute v and as the element's text, so one expected
// string checks both conversion paths. Input that the target code page cannot hold, or that is
// malformed for the declared encoding, becomes '?', as the rows show. In the iso-2022-kr row, the
// escape bytes before 'a' produce no output at all.
TEST(XmlEncoding, TextArrivesInTheSystemCodePage) {
  struct row {
    const char* encoding;  // null: no declaration
    std::string body;
    std::string text;
  } rows[] = {
      // Without a declaration the bytes are windows-1251 and stay as they are.
      {nullptr, "\xcf\xf0\xe8\x98", "\xcf\xf0\xe8\x98"},
      {"utf-8", "\xd0\x9f\xd1\x80\xd0\xb8", "\xcf\xf0\xe8"},
      {"utf-8", "plain", "plain"},
      {"utf-8", "a\xe4\xb8\xad" "b", "a?b"},   // a character 1251 lacks: one '?'
      {"utf-8", "a\xff" "b", "a?b"},          // a byte that is no UTF-8
      {"utf-8", "a\xd0", "a?"},               // cut inside a character
      {"windows-1252", "\x80\xe9", "\x88?"},  // the euro sign exists in both
      {"windows-1250", "\x8a", "?"},
      {"utf-7", "+BB8EQA-", "\xcf\xf0"},
      {"shift_jis", "\x82\xa0" "a", "?a"},
      {"iso-2022-kr", "\x1b$)Ca", "a"},
  };
  for (const row& r : rows) {
    // When the row has no encoding, the declaration is left out entirely, so the reader uses its
    // default. Writing an empty encoding="" would instead read as UTF-8, per the previous test.
    std::string decl = r.encoding ? std::string("<?xml encoding=\"") + r.encoding + "\"?>" : "";
    s_xml_document doc = parse(decl + "<t v=\"" + r.body + "\">" + r.body + "</t>");
    const s_xml_node* t = xml_list_front(doc);
    // ASSERT inside the loop ends the whole test on a null front, which prevents t from being
    // dereferenced.
    ASSERT_NE(t, nullptr) << r.body;
    EXPECT_EQ(t->text, r.text) << r.body;
    EXPECT_EQ(xml_get_attr_str(t, "v"), r.text) << r.body;
  }
}

// The input mixes a UTF-8 byte-order mark, a declaration, a comment, CRLF line ends and both quote
// styles. None of these may produce an element or change the element names.
TEST(XmlReader, ElementsAttributesAndText) {
  s_xml_document doc = parse(
      "\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n"
      "<!-- catalogue -->\r\n"
      "<game w=\"800\" h='600' name=\"a &amp; b\">\r\n"
      "  <section> main  menu\r\n\t</section>\r\n"
      "  <section>x<image cols=\"2\"/>after</section>\r\n"
      "</game>\r\n");
  EXPECT_EQ(names(doc), (strings{"game", "section", "section", "image"}));
  const s_xml_node* game = xml_list_front(doc);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->parent, nullptr);
  // Values are kept as written: "a &amp; b" is not decoded, and the single-quoted h reads the same
  // as the double-quoted attributes.
  EXPECT_EQ(game->attrs, (xml_attr_map{{"w", "800"}, {"h", "600"}, {"name", "a &amp; b"}}));
  EXPECT_EQ(game->attr_order, (strings{"w", "h", "name"}));
  // The white space between game's start tag and its first child does not become text.
  EXPECT_EQ(game->text, "");
  const s_xml_node* s1 = xml_first_child(game);
  ASSERT_NE(s1, nullptr);
  // Every blank, CR, LF and tab is removed, interior ones included, so " main  menu\r\n\t" becomes
  // "mainmenu" rather than a trimmed "main  menu".
  EXPECT_EQ(s1->text, "mainmenu");
  EXPECT_EQ(s1->parent, game);
  const s_xml_node* s2 = xml_next_sibling(s1);
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(s2->text, "x");  // character data after the first child is not kept
  EXPECT_EQ(xml_next_sibling(s2), nullptr);
  const s_xml_node* image = xml_first_child(s2);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->parent, s2);
  // A "/>" element gets no children, and its parent is the section it sits in.
  EXPECT_EQ(image->first_child, nullptr);
}

// Each row gives the expected element names in order, plus the attributes and text of the first
// element. Rows with no elements only require a null front. The last row shows that "<>" still
// makes one element, whose name is empty.
TEST(XmlReader, TokenizerRules) {
  struct row {
    const char* bytes;
    strings element_names;
    xml_attr_map first_attrs;
    const char* first_text;
  } rows[] = {
      // Entities stay as written.
      {"<a v=\"&lt;&#65;\">&gt;</a>", {"a"}, {{"v", "&lt;&#65;"}}, "&gt;"},
      // An unquoted value takes the next quoted one; the attribute there is lost.
      {"<a x=1 y=\"2\" z=\"3\"/>", {"a"}, {{"x", "2"}, {"z", "3"}}, ""},
      // A repeated attribute keeps the last value.
      {"<a x=\"1\" x=\"2\"/>", {"a"}, {{"x", "2"}}, ""},
      // A blank before '=' stays in the name; one after it is passed over.
      {"<a x =  \"1\"/>", {"a"}, {{"x ", "1"}}, ""},
      {"<a x='say \"hi\"'/>", {"a"}, {{"x", "say \"hi\""}}, ""},
      {"<a x=\"\"/>", {"a"}, {{"x", ""}}, ""},
      // Attributes spread over lines with any white space (CR, LF, TAB).
      {"<a\r\n\tx=\"1\"\n\ty=\"2\"\r\n>t</a>", {"a"}, {{"x", "1"}, {"y", "2"}}, "t"},
      {"<a\n>t</a>", {"a"}, {}, "t"},
      {"<\ta\t/>", {"a"}, {}, ""},
      // A name followed directly by "/>" is an empty element of that name.
      {"<a/><b/>", {"a", "b"}, {}, ""},
      {"<a x=\"1\"/><b/>", {"a", "b"}, {{"x", "1"}}, ""},
      {"<a /><b/>", {"a", "b"}, {}, ""},
      // A closing tag ends the innermost element whatever its name.
      {"<a><b></zz><c/></a>", {"a", "b", "c"}, {}, ""},
      // A comment ends at its first '>'.
      {"<!-- x > --><a>t</a>", {"a"}, {}, "t"},
      // Only a declaration and comments: loads, no element.
      {"<?xml version=\"1.0\"?><!-- one --><!-- two -->", {}, {}, ""},
      {"no tags at all", {}, {}, ""},
      {"<>t</>", {""}, {}, "t"},
  };
  for (const row& r : rows) {
    s_xml_document doc = parse(r.bytes);
    EXPECT_EQ(names(doc), r.element_names) << r.bytes;
    const s_xml_node* first = xml_list_front(doc);
    // An empty name list means the front must be null; the continue then skips the attribute
    // checks, which would otherwise dereference it.
    if (r.element_names.empty()) {
      EXPECT_EQ(first, nullptr);
      continue;
    }
    ASSERT_NE(first, nullptr) << r.bytes;
    EXPECT_EQ(first->attrs, r.first_attrs) << r.bytes;
    EXPECT_EQ(first->text, r.first_text) << r.bytes;
  }
}

// The later c="3" replaces the value of the earlier c, but attr_order keeps a single "c" in its
// first position. "color", which shares the same first letter, still gets its own entry.
TEST(XmlReader, RepeatedAttributeKeepsLastValueAndFirstPlace) {
  s_xml_document doc = parse("<o c=\"1\" color=\"2\" c=\"3\"/>");
  const s_xml_node* o = xml_list_front(doc);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->get_attr_str("c"), "3");
  EXPECT_EQ(o->attr_order, (strings{"c", "color"}));
}

TEST(XmlReader, StructureOfEmptyAndClosedElements) {
  // "/>" right after a name does not swallow the elements that follow.
  s_xml_document doc = parse("<r><a/><b><c/></b><d x=\"1\"/></r><s/>");
  const s_xml_node* r = xml_list_front(doc);
  ASSERT_NE(r, nullptr);
  // The top-level r and s are siblings: the empty a inside r does not capture them.
  EXPECT_EQ(chain(r), (strings{"r", "s"}));
  EXPECT_EQ(chain(xml_first_child(r)), (strings{"a", "b", "d"}));
  const s_xml_node* b = xml_next_sibling(xml_first_child(r));
  EXPECT_EQ(chain(xml_first_child(b)), (strings{"c"}));
  // Every element other than r and b must be a leaf, so no "/>" element adopts what follows it.
  for (const s_xml_node& n : doc.elements())
    if (n.name != "r" && n.name != "b") {
      EXPECT_EQ(n.first_child, nullptr) << n.name;
    }

  // A mismatched closing tag closes the innermost element.
  doc = parse("<a><b></x><c/></a>");
  // </x> closes b, so c becomes b's sibling under a, not b's child.
  EXPECT_EQ(chain(xml_first_child(xml_list_front(doc))), (strings{"b", "c"}));
}

TEST(XmlReader, SiblingsLinkAcrossCommentsInstructionsAndClosingTags) {
  s_xml_document doc = parse(
      "<?xml version=\"1.0\"?><first/><!-- c --><second/><?pi?></stray><third/>"
      "<r><a></a><!-- c --><b>t</b><?pi x?><c/></r>");
  const s_xml_node* front = xml_list_front(doc);
  // The declaration and the <?pi?> instruction make no elements, and the stray </stray>, met with
  // nothing open, does not break the chain of top-level siblings.
  EXPECT_EQ(chain(front), (strings{"first", "second", "third", "r"}));
  const s_xml_node* last = nullptr;
  // r is found by scanning every element, because it is the last top-level element and not the
  // front.
  for (const s_xml_node& n : doc.elements())
    if (n.name == "r") last = &n;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(chain(xml_first_child(last)), (strings{"a", "b", "c"}));
  // Each child reached through the sibling links must have r as its parent.
  for (const s_xml_node* n = xml_first_child(last); n; n = xml_next_sibling(n)) EXPECT_EQ(n->parent, last);
}

// The test cuts the document after every byte position from 1 to one short of its full length.
// Each prefix must load, and the names it yields must be a leading part of the full document's
// names.
TEST(XmlReader, TruncatedTextKeepsTheElementsBeforeTheCut) {
  const std::string full =
      "<?xml version=\"1.0\"?><font img=\"f.tga\" cnt=\"2\">name"
      "<g code=\"65\" r=\"0,0,8,8\"/><g code=\"66\" r=\"8,0,16,8\"></g><!-- end --></font>";
  const strings all = names(parse(full));
  ASSERT_EQ(all, (strings{"font", "g", "g"}));
  // Every cut loads, and what it holds is the start of the whole document.
  for (size_t cut = 1; cut < full.size(); ++cut) {
    s_xml_document doc = parse(full.substr(0, cut));
    strings got = names(doc);
    ASSERT_LE(got.size(), all.size()) << cut;
    // std::equal against all.begin() checks that the got.size() names read match the first names
    // of the full document, in the same order.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << cut;
    // Once the cut passes the start of the first g, font's start tag is already complete, so at
    // least one element must exist.
    if (cut > full.find("<g code=\"65\"")) {
      EXPECT_FALSE(got.empty()) << cut;
    }
  }
  // A start tag cut in its attributes makes no element; one cut after them,
  // before its '>', still does.
  EXPECT_EQ(names(parse("<a><b x=\"1")), (strings{"a"}));
  // A trailing blank after complete attributes still makes no element.
  EXPECT_EQ(names(parse("<a><b x=\"1\" ")), (strings{"a"}));
  // A '/' after the attributes, with the '>' cut off, is enough: b exists and keeps x.
  s_xml_document doc = parse("<a><b x=\"1\"/");
  EXPECT_EQ(names(doc), (strings{"a", "b"}));
  // back() is b, because elements are held in start-tag order.
  EXPECT_EQ(xml_get_attr_str(&doc.elements().back(), "x"), "1");
}

// 200000 start tags with no closing tags. The reader must handle nesting this deep without
// recursion, and the test expects it neither to fail nor to drop elements.
TEST(XmlReader, DeepNestingDoesNotExhaustTheStack) {
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  s_xml_document doc = parse(deep);
  ASSERT_EQ(doc.elements().size(), 200000u);
  // Each unclosed start tag nests inside the one before it. Comparing against the address of
  // elements()[199998] requires the parent pointers to point into the document's own element
  // storage.
  EXPECT_EQ(doc.elements().back().parent, &doc.elements()[199998]);
}

TEST(XmlFile, LoadsFromAPathWithEitherSeparator) {
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "a.xml", "<?xml encoding=\"utf-8\"?><root k=\"\xd0\x96\"/>");
  s_xml_document doc;
  std::string windows_path = dir + "a.xml";
  // dir + "a.xml" forms the path, so dir's last character is the separator; that character is
  // replaced with a backslash to make the second spelling.
  windows_path[dir.size() - 1] = '\\';
  // The same document is loaded twice, so the second load must replace the first one's contents.
  for (const std::string& path : {dir + "a.xml", windows_path}) {
    ASSERT_TRUE(xml_load_file(doc, path.c_str())) << path;
    EXPECT_EQ(doc.code_page(), 65001u);
    // The declared UTF-8 attribute value, two bytes long, arrives as a single byte after
    // conversion.
    EXPECT_EQ(xml_get_attr_str(xml_list_front(doc), "k"), "\xc6");
  }
}

// The bad paths are a missing file, an empty file, a directory and an empty string.
TEST(XmlFile, UnreadableFilesFailAndLeaveTheDocumentEmpty) {
  std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "ok.xml", "<a/>");
  test_support::write_file(dir + "empty.xml", "");
  for (const std::string& path : {dir + "missing.xml", dir + "empty.xml", dir, std::string()}) {
    s_xml_document doc;
    // A good load comes first so the test shows that a failed load also empties the earlier
    // contents: no elements, a null front and an empty encoding name.
    ASSERT_TRUE(xml_load_file(doc, (dir + "ok.xml").c_str()));
    EXPECT_FALSE(xml_load_file(doc, path.c_str())) << path;
    EXPECT_TRUE(doc.elements().empty()) << path;
    EXPECT_EQ(xml_list_front(doc), nullptr);
    EXPECT_STREQ(xml_encoding_name(doc), "");
  }
  s_xml_document doc;
  // A zero-length buffer fails to load, and so does a null path; the null path must not crash.
  EXPECT_FALSE(xml_load_memory(doc, "", 0));
  EXPECT_FALSE(xml_load_file(doc, nullptr));
}

TEST(XmlNode, AttributeLookups) {
  s_xml_document doc = parse(
      "<a i=\" -12px\" n=\"abc\" big=\"4294967295\" f=\"1.5e1\" g=\" .25x\" e=\"\"/>");
  const s_xml_node* a = xml_list_front(doc);
  ASSERT_NE(a, nullptr);

  struct int_row {
    const char* attr;
    bool found;
    int32_t value;
  } ints[] = {{"i", true, -12}, {"n", true, 0}, {"e", true, 0}, {"big", true, -1}, {"missing", false, 77}};
  for (const int_row& r : ints) {
    int32_t v = 77;
    EXPECT_EQ(xml_get_attr_int(a, r.attr, v), r.found) << r.attr;
    EXPECT_EQ(v, r.value) << r.attr;
  }
  // The uint32_t member overload reads the same text as 0xffffffff. On a missing attribute it
  // keeps the previous value.
  uint32_t u = 5;
  EXPECT_TRUE(a->get_attr_int("big", u));
  EXPECT_EQ(u, 0xffffffffu);
  EXPECT_FALSE(a->get_attr_int("missing", u));
  EXPECT_EQ(u, 0xffffffffu);

  float f = 2.0f;
  // The exponent in "1.5e1" gives 15, and " .25x" gives 0.25 despite the blank and the trailing
  // letter.
  EXPECT_TRUE(xml_get_attr_float(a, "f", f));
  EXPECT_EQ(f, 15.0f);
  EXPECT_TRUE(a->get_attr_float("g", f));
  EXPECT_EQ(f, 0.25f);
  EXPECT_FALSE(xml_get_attr_float(a, "missing", f));
  EXPECT_EQ(f, 0.25f);

  EXPECT_EQ(xml_get_attr_str(a, "n"), "abc");
  EXPECT_EQ(a->get_attr_str("missing"), "");

  // A missing element (an empty document's front, say) has nothing.
  int32_t v = 3;
  // With a null node, every free function returns false, an empty string or null, and none writes
  // to its output; that is why v is still 3 afterwards.
  EXPECT_FALSE(xml_get_attr_int(nullptr, "i", v));
  EXPECT_FALSE(xml_get_attr_float(nullptr, "f", f));
  EXPECT_EQ(xml_get_attr_str(nullptr, "n"), "");
  EXPECT_EQ(xml_first_child(nullptr), nullptr);
  EXPECT_EQ(xml_next_sibling(nullptr), nullptr);
  EXPECT_EQ(v, 3);
}

TEST(XmlDocument, MovingKeepsElementsAndClearingEmpties) {
  s_xml_document a = parse("<r><c/></r>");
  const s_xml_node* r = xml_list_front(a);
  s_xml_document b(std::move(a));
  // The moved-to document must return the same node address as before the move, and the child's
  // parent pointer must still point to it.
  EXPECT_EQ(xml_list_front(b), r);
  EXPECT_EQ(xml_first_child(r)->parent, r);
  xml_clear(b);
  EXPECT_TRUE(b.elements().empty());
  // Clearing also resets the code page to 0, which matches no entry of the encoding tables tested
  // above.
  EXPECT_EQ(b.code_page(), 0u);
}

// Loader threads read their own documents at the same time.
TEST(XmlThreads, DocumentsLoadOnSeveralThreadsAtOnce) {
  const std::string bytes = "<?xml encoding=\"utf-8\"?><font cnt=\"2\"><g code=\"\xd0\x96\"/><g/></font>";
  std::vector<std::thread> threads;
  // Each thread writes only its own slot of good, and the slots are read only after every join, so
  // no locking is needed.
  std::vector<int> good(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        s_xml_document doc;
        // The bool result adds 1 to the count when the load, the element count and the converted
        // attribute value all match.
        good[t] += xml_load_memory(doc, bytes.data(), bytes.size()) && doc.elements().size() == 3 &&
                   xml_get_attr_str(xml_first_child(xml_list_front(doc)), "code") == "\xc6";
      }
    });
  for (std::thread& t : threads) t.join();
  // All 4 × 50 loads must have succeeded.
  EXPECT_EQ(good, std::vector<int>(4, 50));
}
