/*
 * Checks the key-frame curve types through their public calls: s_grafik is parsed from
 * "time:value;" text by read_keys, evaluated by get_value with linear interpolation and clamping,
 * and written back by to_text under a format that can be changed. s_grafik_color does the same for
 * "(r,g,b)" keys, and s_grafik_range draws a random value between a min and a max curve. The two
 * helpers turn text into a curve and a curve back into a list of (time, value) pairs, so each case
 * compares plain vectors. The range test resets the random generator first so its draws repeat
 * from run to run.
 */
#include "particles/e_grafik.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/e_random.h"

using namespace e_engine::e_particles;

namespace {

// Pairs of (time, value) in the curve's iteration order; the parse rows expect that order to be
// ascending time.
typedef std::vector<std::pair<float, float> > t_key_list;

// Walks from first_key to end_key and reads each position with the static key_at, so the list
// mirrors exactly what the curve stores after parsing has merged duplicate times.
t_key_list keys_of(const s_grafik& curve) {
  t_key_list out;
  for (auto pos = curve.first_key(); pos != curve.end_key(); ++pos) {
    float t, v;
    s_grafik::key_at(pos, t, v);
    out.emplace_back(t, v);
  }
  return out;
}

// read_keys fills a new empty curve, so each row starts with no keys.
s_grafik curve_of(const char* text) {
  s_grafik curve;
  read_keys(text, curve);
  return curve;
}

}  // namespace

// Worked rows: "0:1;1:3;" at 0.5 gives 1 + (3 - 1) * 0.5 = 2, and at 1.7, past the last key, stays
// at 3; "0.2:4;0.6:8;" at 0.4 gives 4 + (8 - 4) * 0.5 = 6; the row with two keys at time 0 keeps
// the first value, 1.
TEST(Grafik, EvaluatesByLinearInterpolationAndClampsAtBothEnds) {
  struct row {
    const char* keys;
    float t;
    float expected;
  } rows[] = {
      {"0:1;1:3;", 0.0f, 1.0f},
      {"0:1;1:3;", 0.5f, 2.0f},
      {"0:1;1:3;", 1.0f, 3.0f},
      {"0:1;1:3;", 1.7f, 3.0f},
      {"0:5;", 0.0f, 5.0f},
      {"0:5;", 0.73f, 5.0f},
      {"0.00:1.00;0.00:9.00;", 0.0f, 1.0f},
      // Before the first key: the first key's value.
      {"0.2:4;0.6:8;", 0.0f, 4.0f},
      {"0.2:4;0.6:8;", -3.0f, 4.0f},
      {"0.2:4;0.6:8;", 0.4f, 6.0f},
      // No keys: the defined default.
      {"", 0.5f, 0.0f},
  };
  for (const row& r : rows) {
    // Seeded with -99 so that an empty curve which left the output untouched would fail against
    // its expected default of 0.
    float value = -99.0f;
    curve_of(r.keys).get_value(r.t, value);
    EXPECT_FLOAT_EQ(value, r.expected) << r.keys << " at " << r.t;
  }
}

// The rows show that spaces and stray text between keys are skipped, that "x8" still reads as 8,
// that a time with a second dot reads only up to 1.5, that results come out sorted by time, and
// that a repeated time keeps the first key's value.
TEST(Grafik, ParsesKeyTexts) {
  struct row {
    const char* text;
    t_key_list keys;
  } rows[] = {
      {" 0.2 : 4 ; junk 0.4:x8;", {{0.2f, 4.0f}, {0.4f, 8.0f}}},
      // A key without its closing ';' is lost.
      {"0:1;1:3", {{0.0f, 1.0f}}},
      // A missing number repeats the one read before it in the same text.
      {"0:1;0.5:;", {{0.0f, 1.0f}, {0.5f, 1.0f}}},
      // The carried time lands on the existing key, which keeps its value.
      {"0.3:2;:7;", {{0.3f, 2.0f}}},
      // The first key's missing numbers start at 0.
      {":7;", {{0.0f, 7.0f}}},
      {":;", {{0.0f, 0.0f}}},
      {"1.5.2:3;-:2;", {{0.0f, 2.0f}, {1.5f, 3.0f}}},
      {"0:1;0:9;", {{0.0f, 1.0f}}},
      {"", {}},
      {"no keys at all", {}},
  };
  // Comparing whole vectors checks the count, the order and every value of the keys at once.
  for (const row& r : rows) EXPECT_EQ(keys_of(curve_of(r.text)), r.keys) << r.text;
}

// Numbers carried inside the first text (0.5 and 3) must not reach the second call, so ":;" alone
// gives (0, 0).
TEST(Grafik, EachTextStartsWithFreshCarriedNumbers) {
  s_grafik first, second;
  read_keys("0.5:3;", first);
  read_keys(":;", second);
  EXPECT_EQ(keys_of(second), (t_key_list{{0.0f, 0.0f}}));
}

// The default format writes both time and value with two decimals, and a curve with no keys writes
// an empty string.
TEST(Grafik, WritesItsFormat) {
  s_grafik curve;
  EXPECT_EQ(curve.to_text(), "");
  curve.add_key(0.0f, 1.0f);
  curve.add_key(0.5f, 2.0f);
  EXPECT_EQ(curve.to_text(), "0.00:1.00;0.50:2.00;");
  curve.set_format("%.2f:%.3f;x", 12);  // too long: unchanged
  EXPECT_EQ(curve.to_text(), "0.00:1.00;0.50:2.00;");
  // Once this format is accepted, values gain a third decimal while times keep two.
  curve.set_format("%.2f:%.3f;", 10);
  EXPECT_EQ(curve.to_text(), "0.00:1.000;0.50:2.000;");
  // Reading the written text back gives the same keys, since 0, 0.5, 1 and 2 are exact at these
  // precisions.
  EXPECT_EQ(keys_of(curve_of(curve.to_text().c_str())), keys_of(curve));
}

// The rows show spaces inside a colour key are allowed, a number after the third channel is
// dropped, and an empty leading field before three numbers still yields those three.
TEST(GrafikColor, ParsesWritesAndEvaluates) {
  struct row {
    const char* text;
    float red, green, blue;
  } rows[] = {
      {"0:(255,0,128);", 255.0f, 0.0f, 128.0f},
      {"0:(,10,20,30);", 10.0f, 20.0f, 30.0f},
      {"0:(1,2,3,4);", 1.0f, 2.0f, 3.0f},
      {"0 : ( 7 , 8 , 9 ) ;", 7.0f, 8.0f, 9.0f},
  };
  for (const row& r : rows) {
    s_grafik_color curve;
    read_color_keys(r.text, curve);
    s_color_value c;
    curve.get_value(0.0f, c);
    EXPECT_FLOAT_EQ(c.red, r.red) << r.text;
    EXPECT_FLOAT_EQ(c.green, r.green) << r.text;
    EXPECT_FLOAT_EQ(c.blue, r.blue) << r.text;
  }

  s_grafik_color curve;
  read_color_keys("0:(255,0,128);", curve);
  // A colour key is written as its time and then each channel with two decimals inside
  // parentheses.
  EXPECT_EQ(curve.to_text(), "0.00:(255.00,0.00,128.00);");

  // The second read adds to the same curve rather than replacing it. At 0.25, halfway between the
  // keys at 0 and 0.5, red is (255 + 0) / 2 = 127.5, green (0 + 100) / 2 = 50 and blue (128 + 0) /
  // 2 = 64.
  read_color_keys("0.5:(0,100,0);", curve);
  s_color_value c;
  curve.get_value(0.25f, c);
  EXPECT_FLOAT_EQ(c.red, 127.5f);
  EXPECT_FLOAT_EQ(c.green, 50.0f);
  EXPECT_FLOAT_EQ(c.blue, 64.0f);

  // A colour curve with no keys evaluates to 255 in each channel, unlike the plain curve, which
  // gives 0.
  s_grafik_color empty;
  empty.get_value(0.5f, c);
  EXPECT_FLOAT_EQ(c.red, 255.0f);
  EXPECT_FLOAT_EQ(c.green, 255.0f);
  EXPECT_FLOAT_EQ(c.blue, 255.0f);
}

// The first row gives min 3 above max 2, and its draws must still fall in [2, 3]. Over 500 draws
// at t = 0.3, unequal bounds must never reach the upper bound, while equal bounds must return
// exactly that value.
TEST(GrafikRange, DrawsBetweenItsCurvesInEitherOrder) {
  rnd_reset();
  struct row {
    float min, max, low, high;
  } rows[] = {
      {3.0f, 2.0f, 2.0f, 3.0f},
      {-1.0f, 1.0f, -1.0f, 1.0f},
      {4.0f, 4.0f, 4.0f, 4.0f},
  };
  for (const row& r : rows) {
    s_grafik_range range;
    range.add_min_key(0.0f, r.min);
    range.add_max_key(0.0f, r.max);
    bool below_high = true, hit_exact = true;
    for (int i = 0; i < 500; ++i) {
      float v;
      range.get_value(0.3f, v);
      EXPECT_GE(v, r.low);
      EXPECT_LE(v, r.high);
      if (r.low != r.high) below_high = below_high && v < r.high;
      else hit_exact = hit_exact && v == r.low;
    }
    EXPECT_TRUE(below_high);
    EXPECT_TRUE(hit_exact);
  }
  s_grafik_range range;
  // The range applies its format to both of its curves, so min and max text each carry
  // three-decimal values.
  range.set_format("%.2f:%.3f;", 10);
  range.add_min_key(0.0f, 1.0f);
  range.add_max_key(0.0f, 2.0f);
  EXPECT_EQ(range.min_to_text(), "0.00:1.000;");
  EXPECT_EQ(range.max_to_text(), "0.00:2.000;");
}
