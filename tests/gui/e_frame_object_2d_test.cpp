/*
 * Tests the 128-byte key frame record: its defaults and byte offsets through to_bytes, its round
 * trip through from_bytes and through gui_stream in counter, writer and reader modes, and how
 * set_param parses well-formed, short, overlong and bad text. `same` compares frames by their
 * serialised bytes. start_frame gives a frame whose paired fields are away from their defaults, so
 * a key that resets a pair shows up as a byte difference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "gui/e_frame_object_2d.h"
#include "gui/gui_stream.h"

using e_gui::s_frame_object_2d;

namespace {

// Two frames count as equal only when their whole 128-byte images match, padding included, so any
// field the serialiser writes is part of the comparison.
bool same(const s_frame_object_2d& a, const s_frame_object_2d& b) {
  uint8_t x[128], y[128];
  a.to_bytes(x);
  b.to_bytes(y);
  return std::memcmp(x, y, 128) == 0;
}

// A key frame whose pairs are away from their defaults, so that a reset shows.
s_frame_object_2d start_frame() {
  s_frame_object_2d k;
  k.tr[0] = k.tr[1] = 5;
  k.s[0] = k.s[1] = 3;
  k.pp[0] = k.pp[1] = 7;
  // All eight rc_dt values start at 9, so a list that sets only some of them leaves the rest
  // visibly untouched.
  for (int i = 0; i < 8; ++i) k.rc_dt[i] = 9;
  // All four channels start at 100, so the "c" rows can show how many leading values a partial
  // list sets.
  k.c[0] = k.c[1] = k.c[2] = k.c[3] = 100;
  return k;
}

}  // namespace

TEST(KeyFrame, DefaultsAndByteLayout) {
  s_frame_object_2d k;
  for (int i = 0; i < 8; ++i) k.corners[i] = float(i);
  k.a = 1.0f;
  k.type = 3;
  k.v = 0;
  uint8_t b[128];
  // The buffer is pre-filled with 0xCC, so any byte that to_bytes leaves unwritten shows as
  // nonzero; the zero checks on bytes 126 and 127 depend on this.
  std::memset(b, 0xCC, sizeof(b));
  k.to_bytes(b);
  auto f32_at = [&](int off) {
    // Assembles the four bytes as little-endian, so the offsets are checked the same way on any
    // host byte order.
    uint32_t u = b[off] | b[off + 1] << 8 | b[off + 2] << 16 | uint32_t(b[off + 3]) << 24;
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  };
  // corners[1] read back as 1.0 at offset 4 puts corners at offset 0 with four bytes each. The
  // other offsets check the defaults of the fields left alone: rc_dt 0, s 1, c alpha 255, col and
  // row 1, param_interp 0.5.
  EXPECT_EQ(f32_at(4), 1.0f);     // corners[1]
  EXPECT_EQ(f32_at(32), 0.0f);    // rc_dt
  EXPECT_EQ(f32_at(72), 1.0f);    // s
  EXPECT_EQ(f32_at(88), 1.0f);    // a
  EXPECT_EQ(f32_at(92), 255.0f);  // c alpha
  EXPECT_EQ(f32_at(112), 1.0f);   // col
  EXPECT_EQ(f32_at(116), 1.0f);   // row
  EXPECT_EQ(f32_at(120), 0.5f);   // param_interp
  EXPECT_EQ(b[124], 3);           // type
  EXPECT_EQ(b[125], 0);           // v
  EXPECT_EQ(b[126], 0);           // padding is zero
  EXPECT_EQ(b[127], 0);

  s_frame_object_2d back;
  back.from_bytes(b);
  EXPECT_TRUE(same(back, k));
}

TEST(KeyFrame, StreamMovesExactly128Bytes) {
  s_frame_object_2d k = start_frame();
  // A counter stream only measures the size; serialising into it must come to exactly the 128
  // bytes that to_bytes writes.
  gui_stream count = gui_stream::counter();
  k.serialise(count);
  EXPECT_EQ(count.get_size(), 128u);
  uint8_t buf[128];
  gui_stream out = gui_stream::writer(buf, sizeof(buf));
  k.serialise(out);
  ASSERT_TRUE(out.is_complete());
  s_frame_object_2d back;
  gui_stream in = gui_stream::reader(buf, sizeof(buf));
  back.serialise(in);
  EXPECT_TRUE(same(back, k));
  s_frame_object_2d untouched;
  // A reader one byte short makes the stream fail, and the target frame must keep its default
  // bytes: a failed read leaves nothing half-written.
  gui_stream short_in = gui_stream::reader(buf, 127);
  untouched.serialise(short_in);
  EXPECT_FALSE(short_in.is_ok());
  EXPECT_TRUE(same(untouched, s_frame_object_2d()));
}

TEST(KeyFrame, KeyParser) {
  struct key_case {
    const char* key;
    const char* value;
    std::function<void(s_frame_object_2d&)> expect;  // applied to the start frame
  };
  // Each row gives a key, a text value and the change it must make to the start frame. Pairs take
  // two numbers, with an optional letter before each. Any other count, or bad text, resets the
  // pair: tr and pp to 0, s to its default of 1. row truncates 2.7 to 2. v takes only "0" or "1".
  // type 259 keeps 3, its low byte (259 - 256). c sets leading values up to an empty field.
  // Unknown keys, "color" among them, change nothing.
  const key_case cases[] = {
      {"a", "1.5", [](s_frame_object_2d& k) { k.a = 1.5f; }},
      {"tr", "10,20", [](s_frame_object_2d& k) { k.tr[0] = 10, k.tr[1] = 20; }},
      {"tr", "x10,y20", [](s_frame_object_2d& k) { k.tr[0] = 10, k.tr[1] = 20; }},
      {"tr", "10", [](s_frame_object_2d& k) { k.tr[0] = k.tr[1] = 0; }},
      {"tr", "1,2,3", [](s_frame_object_2d& k) { k.tr[0] = k.tr[1] = 0; }},
      {"s", "", [](s_frame_object_2d& k) { k.s[0] = k.s[1] = 1; }},
      {"s", "-0.5,2", [](s_frame_object_2d& k) { k.s[0] = -0.5f, k.s[1] = 2; }},
      {"pp", "bad", [](s_frame_object_2d& k) { k.pp[0] = k.pp[1] = 0; }},
      {"t", "0.25", [](s_frame_object_2d& k) { k.t = 0.25f; }},
      {"col", "4", [](s_frame_object_2d& k) { k.col = 4; }},
      {"row", "2.7", [](s_frame_object_2d& k) { k.row = 2; }},
      {"v", "1", [](s_frame_object_2d& k) { k.v = 1; }},
      {"v", "0", [](s_frame_object_2d& k) { k.v = 0; }},
      {"v", "yes", [](s_frame_object_2d& k) { k.v = 0; }},
      {"v", "10", [](s_frame_object_2d& k) { k.v = 0; }},
      {"c", "0.5,1,2.25,-3", [](s_frame_object_2d& k) { k.c[0] = 0.5f, k.c[1] = 1, k.c[2] = 2.25f, k.c[3] = -3; }},
      {"c", "1,2", [](s_frame_object_2d& k) { k.c[0] = 1, k.c[1] = 2; }},
      {"c", "1,,3", [](s_frame_object_2d& k) { k.c[0] = 1; }},
      {"rc_dt", "1,2,3,4,5,6,7,8",
       [](s_frame_object_2d& k) {
         for (int i = 0; i < 8; ++i) k.rc_dt[i] = float(i + 1);
       }},
      {"rc_dt", "1,2,3,4,5",
       [](s_frame_object_2d& k) {
         for (int i = 0; i < 4; ++i) k.rc_dt[i] = float(i + 1);
       }},
      {"rc_dt", "1,2,3,4,5,6,7,8,9",
       [](s_frame_object_2d& k) {
         for (int i = 0; i < 7; ++i) k.rc_dt[i] = float(i + 1);
       }},
      {"type", "259", [](s_frame_object_2d& k) { k.type = 3; }},
      {"param_interp", "0.75", [](s_frame_object_2d& k) { k.param_interp = 0.75f; }},
      {"color", "1,2,3,4", [](s_frame_object_2d&) {}},
      {"unknown", "1", [](s_frame_object_2d&) {}},
  };
  // Each case starts from a fresh start frame on both sides, so a field the parser touches beyond
  // the expectation shows as a byte mismatch.
  for (const key_case& c : cases) {
    s_frame_object_2d got = start_frame();
    got.set_param(c.key, c.value);
    s_frame_object_2d want = start_frame();
    c.expect(want);
    EXPECT_TRUE(same(got, want)) << c.key << "=" << c.value;
  }
}
