/*
 * Checks gui_stream, whose per-field io calls serve three kinds of stream: a counter that sums
 * sizes, a writer and a reader over a fixed buffer. The record type runs one io sequence through
 * all three, so write_counted sizes a buffer in one pass and fills it in the next. The tests then
 * read the bytes back, cut them short, shrink the buffer or feed corrupt lengths. A failed read
 * leaves its target unchanged, and every later item is skipped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/gui_stream.h"

namespace {

struct record {
  uint8_t b = 0;
  int32_t i = 0;
  uint32_t u = 0;
  float f = 0;
  uint8_t flag = 0;
  std::string text;
  std::u16string wide;

  // One order of calls counts, writes and reads, so a field moved here moves in all three.
  void io(gui_stream& s) {
    s.io_u8(b);
    s.io_i32(i);
    s.io_u32(u);
    s.io_f32(f);
    s.io_flag(flag);
    s.io_text(text);
    s.io_wtext(wide);
  }
};

// Every field differs from its default, so a dropped or misordered byte changes the output.
record sample() {
  record r;
  r.b = 0xAB;
  r.i = -2;
  r.u = 0x01020304;
  r.f = 1.0f;
  r.flag = 1;
  r.text = "ab";
  r.wide = u"\u0416z";
  return r;
}

// Counts first, allocates exactly that many bytes, then writes and expects the writer to report
// the buffer as filled.
std::vector<uint8_t> write_counted(record r) {
  gui_stream count = gui_stream::counter();
  r.io(count);
  std::vector<uint8_t> buf(count.get_size());
  gui_stream out = gui_stream::writer(buf.data(), static_cast<uint32_t>(buf.size()));
  r.io(out);
  EXPECT_TRUE(out.is_complete());
  return buf;
}

}  // namespace

TEST(GuiStream, WritesLittleEndianFieldsAndTextsAsCounted) {
  // 31 bytes: 14 for the five fixed fields, "ab" as 2 + 5 = 7, and two 16-bit units as 2*2 + 6 =
  // 10.
  const std::vector<uint8_t> expected = {
      0xAB,                                            // byte
      0xFE, 0xFF, 0xFF, 0xFF,                          // -2
      0x04, 0x03, 0x02, 0x01,                          // u32
      0x00, 0x00, 0x80, 0x3F,                          // 1.0f
      0x01,                                            // flag
      0x02, 0x00, 0x00, 0x00, 'a', 'b', 0x00,          // 8-bit text: L + 5
      0x04, 0x00, 0x00, 0x00, 0x16, 0x04, 'z', 0x00,   // 16-bit text: byte count, units
      0x00, 0x00};                                     // 16-bit zero: 2L + 6
  EXPECT_EQ(write_counted(sample()), expected);
}

TEST(GuiStream, ReadsBackWhatItWrote) {
  std::vector<uint8_t> buf = write_counted(sample());
  record r;
  gui_stream in = gui_stream::reader(buf.data(), static_cast<uint32_t>(buf.size()));
  r.io(in);
  ASSERT_TRUE(in.is_complete());
  const record s = sample();
  EXPECT_EQ(r.b, s.b);
  EXPECT_EQ(r.i, s.i);
  EXPECT_EQ(r.u, s.u);
  EXPECT_EQ(r.f, s.f);
  EXPECT_EQ(r.flag, s.flag);
  EXPECT_EQ(r.text, s.text);
  EXPECT_EQ(r.wide, s.wide);
}

TEST(GuiStream, EveryTruncatedRecordFailsTheRead) {
  std::vector<uint8_t> buf = write_counted(sample());
  // Every length from 0 to one short of the whole must leave the stream failed, whichever field is
  // cut.
  for (size_t n = 0; n < buf.size(); ++n) {
    std::vector<uint8_t> part(buf.begin(), buf.begin() + n);
    record r;
    gui_stream in = gui_stream::reader(part.data(), static_cast<uint32_t>(n));
    r.io(in);
    EXPECT_FALSE(in.is_ok()) << "length " << n;
  }
}

TEST(GuiStream, WriteThatDoesNotFitFailsInsteadOfDroppingAnItem) {
  record r = sample();
  std::vector<uint8_t> buf(20, 0xEE);  // the 8-bit text would end at 21
  gui_stream out = gui_stream::writer(buf.data(), static_cast<uint32_t>(buf.size()));
  r.io(out);
  EXPECT_FALSE(out.is_ok());
  EXPECT_EQ(out.get_pos(), 14u);  // nothing of the text was written
  EXPECT_EQ(buf[14], 0xEE);
}

TEST(GuiStream, CorruptLengthsAndFlagsFailCleanly) {
  struct bad_case {
    const char* what;
    std::vector<uint8_t> data;
    int item;  // 0 text, 1 wide text, 2 flag, 3 count of 4-byte items
  };
  // Lengths are checked against the bytes left before anything is stored; a wide byte count must
  // be even, a flag 0 or 1, and io_count refuses items that do not fit: 2 items need 8 bytes where
  // 7 follow, and a count near 2^32 has a byte total beyond 32 bits.
  const bad_case cases[] = {
      {"text longer than the data", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, 0},
      {"text without its zero byte", {0x01, 0, 0, 0, 'a'}, 0},
      {"odd wide byte count", {0x03, 0, 0, 0, 'a', 0, 'b', 0, 0}, 1},
      {"wide text longer than the data", {0xFE, 0xFF, 0xFF, 0x7F, 'a', 0, 0, 0}, 1},
      {"flag above 1", {0x02}, 2},
      {"more items than the data holds", {0x02, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}, 3},
      {"a count near 2^32", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}, 3},
  };
  for (const bad_case& c : cases) {
    gui_stream in = gui_stream::reader(c.data.data(), static_cast<uint32_t>(c.data.size()));
    // Each target starts at a known value, so a failed read that still stored something would
    // show.
    std::string text = "keep";
    std::u16string wide = u"keep";
    uint8_t flag = 0;
    if (c.item == 0) in.io_text(text);
    if (c.item == 1) in.io_wtext(wide);
    if (c.item == 2) in.io_flag(flag);
    uint32_t count = 0;
    if (c.item == 3) in.io_count(count, 4);
    EXPECT_FALSE(in.is_ok()) << c.what;
    EXPECT_EQ(text, "keep") << c.what;
    EXPECT_EQ(wide, u"keep") << c.what;
    EXPECT_EQ(flag, 0) << c.what;
    // Later items are left alone once the stream has failed.
    uint32_t after = 7;
    in.io_u32(after);
    EXPECT_EQ(after, 7u) << c.what;
  }
}

// Two 4-byte items need 8 bytes, and exactly 8 follow the count.
TEST(GuiStream, CountThatFitsTheDataReads) {
  const uint8_t data[] = {0x02, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  gui_stream in = gui_stream::reader(data, sizeof data);
  uint32_t count = 0;
  in.io_count(count, 4);
  EXPECT_TRUE(in.is_ok());
  EXPECT_EQ(count, 2u);
}
