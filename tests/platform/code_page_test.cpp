// The table-driven conversions into the system code page give what glibc's
// own converters give through UTF-32, byte for byte.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// glibc's way: into UTF-32 ('?' for each bad byte), then into the system code
// page ('?' for what it lacks).
std::string through_iconv(const char* from, const std::string& in) {
  static const char bad_wide[4] = {'?', 0, 0, 0};
  std::string wide, out;
  EXPECT_TRUE(platform::convert_text(from, "UTF-32LE", in.data(), in.size(), 1, bad_wide, 4, wide));
  EXPECT_TRUE(platform::convert_text("UTF-32LE", platform::system_code_page_name, wide.data(), wide.size(), 4, "?",
                                     1, out));
  return out;
}

std::string hex(const std::string& s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

// Equal texts, or where they first part, with the input around there.
testing::AssertionResult same(const std::string& ours, const std::string& theirs, const std::string& input) {
  size_t i = 0;
  while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
  if (i == ours.size() && i == theirs.size()) return testing::AssertionSuccess();
  const size_t from = i < 8 ? 0 : i - 8;
  return testing::AssertionFailure() << "first difference at output byte " << i << ": ours "
                                     << hex(ours.substr(from, 16)) << "/ iconv's " << hex(theirs.substr(from, 16))
                                     << "(output " << ours.size() << " / " << theirs.size() << " bytes, input "
                                     << input.size() << ")";
}

std::string from_utf8(const std::string& in) {
  std::string out = "stale";
  platform::cp1251_from_utf8(in.data(), in.size(), out);
  return out;
}

}  // namespace

TEST(CodePage, Utf8GoesOverAsIconvTakesIt) {
  // Bytes at the edges of UTF-8's ranges: ASCII, continuations, leads of
  // overlong forms, surrogates and code points beyond U+10FFFF.
  const std::vector<uint8_t> edges = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                      0xD0, 0xD1, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFF};
  // Every pair of bytes, each pair inside a stream.
  std::string pairs;
  for (int a = 1; a < 256; ++a)
    for (int b = 1; b < 256; ++b) {
      pairs += char(a);
      pairs += char(b);
      pairs += '|';
    }
  ASSERT_TRUE(same(from_utf8(pairs), through_iconv("UTF-8", pairs), pairs));
  // Sequences of up to four edge bytes, inside a stream and cut off at the end.
  std::string stream;
  for (uint8_t a : edges)
    for (uint8_t b : edges)
      for (uint8_t c : edges) {
        const std::string three = {char(a), char(b), char(c)};
        stream += three + '|';
        for (uint8_t d : {uint8_t(0x80), uint8_t(0xBF), uint8_t(0x41)}) stream += three + char(d) + '|';
        for (const std::string& end : {three.substr(0, 1), three.substr(0, 2), three})
          ASSERT_TRUE(same(from_utf8(end), through_iconv("UTF-8", end), end)) << hex(end);
      }
  ASSERT_TRUE(same(from_utf8(stream), through_iconv("UTF-8", stream), stream));
  // Text as files have it: Cyrillic, signs, a byte-order mark, emoji, a tag.
  const std::string text = "\xF3\xA0\x80\x81\xEF\xBB\xBF\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x8F \xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0 "
                           "\xE2\x80\x94 \xE2\x84\x96 5 \xE2\x82\xAC \xC2\xAB\xC2\xBB \xF0\x9F\x98\x80 \xC3\xA9!";
  EXPECT_TRUE(same(from_utf8(text), through_iconv("UTF-8", text), text));
  EXPECT_EQ(from_utf8(""), "");
}

TEST(CodePage, SingleByteCodePagesGoByTable) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  for (const char* name : {"WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254"}) {
    SCOPED_TRACE(name);
    platform::single_byte_code_page page(name);
    ASSERT_TRUE(page.is_open());
    std::string out;
    page.convert(all.data(), all.size(), out);
    EXPECT_EQ(hex(out), hex(through_iconv(name, all)));
  }
  EXPECT_FALSE(platform::single_byte_code_page("NO-SUCH-CODE-PAGE").is_open());
}

TEST(CodePage, CodePointsOfUtf32AsIconvTakesThem) {
  std::string wide;
  auto add = [&](uint32_t cp) {
    for (int i = 0; i < 4; ++i) wide += char(cp >> (8 * i));
  };
  for (uint32_t cp = 1; cp < 0x10000; ++cp) add(cp);  // surrogates included
  for (uint32_t cp = 0xDFFF0; cp < 0xE0090; ++cp) add(cp);  // language tags among them
  for (uint32_t cp : {0x10000u, 0x1F600u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) add(cp);
  std::string ours, theirs;
  platform::cp1251_from_utf32(wide.data(), wide.size(), ours);
  ASSERT_TRUE(platform::convert_text("UTF-32LE", platform::system_code_page_name, wide.data(), wide.size(), 4, "?", 1,
                                     theirs));
  EXPECT_TRUE(same(ours, theirs, wide));
}
