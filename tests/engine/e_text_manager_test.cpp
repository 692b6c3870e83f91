/*
 * Checks s_text_manager, a table from byte-string keys to UTF-16 texts, and its file format: a
 * byte order mark, then key, TAB, text and CR LF for each entry. The LangTexts fixture opens a
 * fresh log for each test, so the lines a failed load writes can be compared exactly. Test files
 * are built with utf16le, and tables are checked through size and find_text by expect_table.
 */
#include "engine/e_text_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/test_support.h"
#include "engine/e_log.h"

using e_engine::s_text_manager;

namespace {

// UTF-16LE bytes of a text, optionally with a trailing odd byte.
std::string utf16le(const std::u16string& text) {
  // Each code unit is written low byte first, so U+FEFF becomes the bytes FF FE, the UTF-16LE byte
  // order mark.
  std::string out;
  for (char16_t c : text) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
}
const std::string bom = utf16le(u"\xFEFF");

struct LangTexts : ::testing::Test {
  std::string dir, log_path;
  void SetUp() override {
    dir = test_support::temp_dir();
    log_path = dir + "log.txt";
    create_log(log_path.c_str(), true);
  }
  void TearDown() override { close_log(); }
  std::string log() { return test_support::read_file(log_path); }

  // Every entry of the table, through find_text on the expected keys and the size.
  static void expect_table(s_text_manager& t, const std::map<std::string, std::u16string>& want) {
    // Checking the size first makes any entry beyond those in want fail the test.
    EXPECT_EQ(t.size(), want.size());
    for (const auto& e : want) {
      const char16_t* got = t.find_text(e.first.c_str());
      ASSERT_NE(got, nullptr) << "key " << e.first;
      EXPECT_EQ(std::u16string(got), e.second) << "key " << e.first;
    }
  }
};

}  // namespace

TEST_F(LangTexts, SaveThenLoadGivesTheSameTable) {
  s_text_manager out;
  out.set_text("title", u"Ambervale");
  out.set_text("two_lines", u"first\nsecond");
  out.set_text("cyrillic", u"\x0416\x0443\x043A");
  out.set_text("high\xC0key", u"x");  // a key byte of 0x80 or more
  out.set_text("empty", u"");
  const std::string path = dir + "texts.txt";
  ASSERT_TRUE(out.save_text_file(path.c_str()));

  const std::string bytes = test_support::read_file(path);
  EXPECT_EQ(bytes.substr(0, 2), bom);
  // A newline inside a text is saved as a backslash followed by n, and every entry ends in CR LF.
  EXPECT_NE(bytes.find(utf16le(u"first\\nsecond\r\n")), std::string::npos);
  // The key byte 0xC0 is saved as the code unit 0xFFC0, yet it loads back as the same key.
  EXPECT_NE(bytes.find(utf16le(u"high\xFFC0key\t")), std::string::npos);

  s_text_manager in;
  ASSERT_TRUE(in.load_text_file(path.c_str()));
  EXPECT_EQ(std::string(in.get_file_name()), path);
  // The empty text is the one entry that does not come back.
  expect_table(in, {{"title", u"Ambervale"},
                    {"two_lines", u"first\nsecond"},
                    {"cyrillic", u"\x0416\x0443\x043A"},
                    {"high\xC0key", u"x"}});
  EXPECT_EQ(in.find_text("empty"), nullptr);
}

TEST_F(LangTexts, ParsesWellFormedAndMalformedFiles) {
  struct row {
    const char* what;
    std::string bytes;
    std::map<std::string, std::u16string> table;
  };
  const row rows[] = {
      {"only the mark", bom, {}},
      {"entries, escapes, empty text skipped, first of a key wins",
       bom + utf16le(u"a\tone\\ntwo\r\nb\t\r\na\tlater\r\nc\tends in \\\r\n"),
       {{"a", u"one\ntwo"}, {"c", u"ends in \\"}}},
      {"LF-only line ends load nothing", bom + utf16le(u"a\tx\nb\ty\n"), {}},
      {"last line without CR is lost", bom + utf16le(u"a\tx\r\nb\ty"), {{"a", u"x"}}},
      {"last CR without LF still ends the entry", bom + utf16le(u"a\tx\r"), {{"a", u"x"}}},
      {"line without TAB merges into the next key", bom + utf16le(u"junk\r\na\tx\r\nb\ty\r\n"),
       {{"junk\r\na", u"x"}, {"b", u"y"}}},
      {"TAB but no CR anywhere", bom + utf16le(u"a\tx"), {}},
      {"odd size: the half unit is no CR", bom + utf16le(u"a\tx") + "\x0D", {}},
      {"odd size: whole units still read", bom + utf16le(u"a\tx\r\n") + "\x41", {{"a", u"x"}}},
      {"odd size: the half unit is no TAB", bom + utf16le(u"abcd") + "\x09", {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // An exactly sized heap copy, so any read past the data is caught.
    std::vector<uint8_t> data(r.bytes.begin(), r.bytes.end());
    data.shrink_to_fit();
    s_text_manager t;
    // Malformed data still reports success; only the table shows what was read.
    EXPECT_TRUE(t.load_text_data(data.data(), data.size()));
    expect_table(t, r.table);
  }
}

TEST_F(LangTexts, MissingEmptyOrUnmarkedFilesFailAndKeepTheTable) {
  const std::string empty = dir + "empty.txt", unmarked = dir + "unmarked.txt", odd = dir + "one_byte.txt";
  test_support::write_file(empty, "");
  test_support::write_file(unmarked, utf16le(u"a\tx\r\n"));
  test_support::write_file(odd, "\xFF");
  s_text_manager t;
  t.set_text("kept", u"yes");
  EXPECT_FALSE(t.load_text_file((dir + "missing.txt").c_str()));
  EXPECT_FALSE(t.load_text_file(empty.c_str()));
  EXPECT_FALSE(t.load_text_file(unmarked.c_str()));
  EXPECT_FALSE(t.load_text_file(odd.c_str()));
  // None of the failed loads changes the table or the stored file name.
  expect_table(t, {{"kept", u"yes"}});
  EXPECT_STREQ(t.get_file_name(), "");
  // A missing file and an empty one log the same not-found line. Data without the mark, and a file
  // of one byte, log the unicode id line.
  EXPECT_EQ(log(), "\n>File not found: '" + dir + "missing.txt'\n" + "\n>File not found: '" + empty + "'\n" +
                       "\n>Cannot find unicode id\n\n>Cannot find unicode id\n");
}

TEST_F(LangTexts, SecondFileOnlyAddsMissingKeys) {
  const std::string first = dir + "first.txt", second = dir + "second.txt";
  test_support::write_file(first, bom + utf16le(u"a\tfirst\r\n"));
  test_support::write_file(second, bom + utf16le(u"a\tsecond\r\nb\tnew\r\n"));
  s_text_manager t;
  ASSERT_TRUE(t.load_text_file(first.c_str()));
  ASSERT_TRUE(t.load_text_file(second.c_str()));
  // The first file's text for a is kept and the second file only adds b, yet the second becomes
  // the stored file name.
  expect_table(t, {{"a", u"first"}, {"b", u"new"}});
  EXPECT_EQ(std::string(t.get_file_name()), second);
}

TEST_F(LangTexts, EditingOperations) {
  s_text_manager t;
  EXPECT_TRUE(t.first_text().empty());
  t.set_text("a", u"one");
  t.set_text("b", u"two");
  // Setting an existing key replaces its text, so the table keeps two entries.
  t.set_text("a", u"replaced");
  EXPECT_FALSE(t.first_text().empty());
  EXPECT_TRUE(t.next_text().empty());

  EXPECT_TRUE(t.rename_text("missing", "c"));  // no change
  EXPECT_FALSE(t.rename_text("a", "b"));       // the new key exists
  expect_table(t, {{"a", u"replaced"}, {"b", u"two"}});
  EXPECT_TRUE(t.rename_text("a", "c"));
  expect_table(t, {{"b", u"two"}, {"c", u"replaced"}});

  t.remove_text("b");
  // Removing a key that is not there changes nothing.
  t.remove_text("absent");
  expect_table(t, {{"c", u"replaced"}});
}

TEST_F(LangTexts, SaveToAnUnwritablePathFails) {
  s_text_manager t;
  t.set_text("a", u"x");
  // The folder does not exist, so the file cannot be created.
  EXPECT_FALSE(t.save_text_file((dir + "no/such/folder/t.txt").c_str()));
}
