/*
 * Checks the engine's random helpers and its text field parsers against fixed expectations. The
 * Random fixture resets the generator before each test, so every test starts from the same words,
 * 3860640965 then 569303198. Ranged draws are checked as those words reduced into their range. The
 * parser tests preset their outputs with sentinels (untouched, NAN, '#'), so an output that was
 * never written can be told apart from one written as zero.
 */
#include "engine/e_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
struct Random : ::testing::Test {
  // Without the reset, the sequence would carry over from the tests run before, and the fixed
  // words below would not match.
  void SetUp() override { rnd_reset(); }
};
}  // namespace

TEST_F(Random, SequenceRepeatsFromTheStartUpWords) {
  EXPECT_EQ(rnd_next(), 3860640965u);
  EXPECT_EQ(rnd_next(), 569303198u);
  EXPECT_EQ(rnd_next(), 2947528837u);
  rnd_reset();
  // After the reset, rnd_int(100) reduces the first word again: 3860640965 % 100 = 65. The second
  // word is already below 2^31, so rnd_below returns it unchanged.
  EXPECT_EQ(rnd_int(100), 65u);
  EXPECT_EQ(rnd_below(1u << 31), 569303198u);
}

TEST_F(Random, EmptyRangesReturnTheirStartWithoutStepping) {
  EXPECT_EQ(rnd_int(0), 0u);
  EXPECT_EQ(rnd_range(7, 6), 7);
  // 0.0000009 is under one millionth, so the bound holds zero steps. Negative and NaN bounds give
  // 0 in the same way.
  EXPECT_EQ(rnd_float(0.0000009f), 0.0f);
  EXPECT_EQ(rnd_float(-3.0f), 0.0f);
  EXPECT_EQ(rnd_float(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(rnd_float_range(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(rnd_next(), 3860640965u);
}

TEST_F(Random, RangeIncludesBothEndsAndStepsOnce) {
  EXPECT_EQ(rnd_range(5, 5), 5);
  // A range with one value still consumes a word, unlike the empty ranges above.
  EXPECT_EQ(rnd_next(), 569303198u);
  rnd_reset();
  // The range holds 21 values: 3860640965 % 21 = 20, so the draw is -10 + 20 = 10, the top end.
  EXPECT_EQ(rnd_range(-10, 10), -10 + static_cast<int>(3860640965u % 21));
  bool seen_low = false, seen_high = false;
  for (int i = 0; i < 2000; ++i) {
    int v = rnd_range(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    seen_low |= v == -2;
    seen_high |= v == 2;
  }
  EXPECT_TRUE(seen_low && seen_high);
}

TEST_F(Random, FloatIsAMultipleOfOneMillionthBelowTheBound) {
  // A bound of 1 is 1000000 steps: 3860640965 % 1000000 = 640965, which gives 0.640965.
  EXPECT_EQ(rnd_float(1.0f), static_cast<float>(3860640965u % 1000000) * 0.000001f);
  for (int i = 0; i < 2000; ++i) {
    float v = rnd_float(0.5f);
    ASSERT_GE(v, 0.0f);
    // A bound of 0.5 is 500000 steps, so the largest value is 499999 millionths.
    ASSERT_LE(v, 0.499999f);
    // The bounds are given high first, and the result must still fall in [1, 2).
    float r = rnd_float_range(2.0f, 1.0f);
    ASSERT_GE(r, 1.0f);
    ASSERT_LT(r, 2.0f);
  }
}

TEST_F(Random, HugeFloatBoundIsClampedToTheIntegerRange) {
  for (float x : {4294.0f, 1e10f, std::numeric_limits<float>::infinity()}) {
    rnd_reset();
    float v = rnd_float(x);
    // Bounds up to about 4294.967 fit in 32 bits as millionths; larger bounds and infinity use
    // UINT32_MAX steps. For 4294, n = 4294000000 exceeds the first word, so v is about
    // 3860.640965.
    uint32_t n = x < 4294.967f ? static_cast<uint32_t>(x * 1000000) : UINT32_MAX;
    EXPECT_EQ(v, static_cast<float>(3860640965u % n) * 0.000001f) << x;
    EXPECT_LT(v, 4294.968f);
  }
}

// --- parse_fields -----------------------------------------------------------

namespace {
// Every int output is preset to -99, so a field the parse never wrote shows as -99.
constexpr int untouched = -99;

struct int_case {
  const char* text;
  const char* format;
  std::vector<int> expected;
};
}  // namespace

TEST(ParseFields, IntegerTable) {
  // The format works with or without commas. An empty field followed by a comma stops the parse,
  // but an empty field at the end, or an empty text, reads as 0. Leading spaces are skipped, a
  // non-digit field reads as 0, trailing letters are ignored, and fields beyond the format are
  // ignored.
  const int_case cases[] = {
      {"255,128,0,64", "i,i,i,i", {255, 128, 0, 64}},
      {"255,128,0,64", "iiii", {255, 128, 0, 64}},
      {"1,2", "i,i,i,i", {1, 2, untouched, untouched}},
      {"1,,3", "i,i,i,i", {1, untouched, untouched, untouched}},
      {",2,3", "i,i,i", {untouched, untouched, untouched}},
      {"1,2,", "i,i,i", {1, 2, 0}},
      {" 7, x,12abc", "i,i,i", {7, 0, 12}},
      {"", "i,i", {0, untouched}},
      {"5,6,7,8,9", "i,i", {5, 6, untouched, untouched}},
  };
  for (const auto& c : cases) {
    int v[4] = {untouched, untouched, untouched, untouched};
    parse_fields(c.text, c.format, &v[0], &v[1], &v[2], &v[3]);
    for (size_t k = 0; k < c.expected.size(); ++k)
      EXPECT_EQ(v[k], c.expected[k]) << '"' << c.text << "\" \"" << c.format << "\" output " << k;
  }
}

TEST(ParseFields, FloatsEndAtCommaOrParenthesis) {
  float f[4] = {9, 9, 9, 9};
  parse_fields("0.5,1,2.25,-3", "f,f,f,f", &f[0], &f[1], &f[2], &f[3]);
  EXPECT_EQ(f[0], 0.5f);
  EXPECT_EQ(f[1], 1.0f);
  EXPECT_EQ(f[2], 2.25f);
  EXPECT_EQ(f[3], -3.0f);

  float g[2] = {9, 9};
  // The text after the first ')' reaches neither float, and the second field still reads as 2.
  parse_fields("1.5)junk,2)", "ff", &g[0], &g[1]);
  EXPECT_EQ(g[0], 1.5f);
  EXPECT_EQ(g[1], 2.0f);
}

TEST(ParseFields, MixedFormatWithTexts) {
  int a = untouched, b = untouched;
  float f = 9;
  std::string s = "old";
  // A quoted field may hold commas and have spaces around its quotes; the quotes are not stored.
  parse_fields("3, \"a,b\" ,0.25,4", "i,s,f,i", &a, &s, &f, &b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(s, "a,b");
  EXPECT_EQ(f, 0.25f);
  EXPECT_EQ(b, 4);

  struct text_case {
    const char* text;
    const char* expected_text;
    int expected_after;
  };
  const text_case texts[] = {
      {"\"name\",5", "name", 5},      // closing quote, then the next field
      {"\"open ended", "open ended", untouched},  // the text ends inside the quotes
      {"bare,5", "old", untouched},   // a ',' before any quote stops the parse
      {"no quote", "old", untouched},  // the end before any quote stops it too
  };
  for (const auto& c : texts) {
    std::string t = "old";
    int after = untouched;
    parse_fields(c.text, "si", &t, &after);
    EXPECT_EQ(t, c.expected_text) << c.text;
    EXPECT_EQ(after, c.expected_after) << c.text;
  }
}

TEST(ParseFields, MismatchedOutputsStopTheParse) {
  int a = untouched, b = untouched;
  float f = 9;
  parse_fields("1,2,3", "i,f,i", &a, &b, &f);  // the second output is an int, not a float
  // The parse stops at the first output whose type does not fit its letter. The int read before it
  // is kept, and later outputs stay as preset.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, untouched);
  EXPECT_EQ(f, 9.0f);

  int c[2] = {untouched, untouched};
  parse_fields("1,2,3,4", "i,i,i,i", &c[0], &c[1]);  // more letters than outputs
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[1], 2);
}

// --- the pair parsers -------------------------------------------------------

namespace {
struct pair_case {
  const char* text;
  bool ok;
  float first;  // NAN: out[0] not written
  float second;  // NAN: out[1] not written
};
}  // namespace

TEST(ParsePairs, FloatTable) {
  const float none = NAN;
  // '10' fails without writing anything. '1,2,3' writes its first number, then fails on the third.
  // ',' gives two empty numbers that read as 0. In '+4e1' only the digits are kept, so it reads
  // 41.
  const pair_case cases[] = {
      {"10.5, -3", true, 10.5f, -3.0f},
      {"10", false, none, none},
      {"1,2,3", false, 1.0f, none},
      {"+4e1,x2", true, 41.0f, 2.0f},  // '+', 'e' and letters are dropped
      {",", true, 0.0f, 0.0f},
      {"", false, none, none},
  };
  for (const auto& c : cases) {
    float out[2] = {none, none};
    EXPECT_EQ(parse_floats(out, c.text, std::strlen(c.text)), c.ok) << c.text;
    for (int k = 0; k < 2; ++k) {
      float want = k == 0 ? c.first : c.second;
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(out[k])) << c.text << " output " << k;
      else
        EXPECT_EQ(out[k], want) << c.text << " output " << k;
    }
  }
}

TEST(ParsePairs, LengthAndStringEndBoundTheScan) {
  float out[2] = {0, 0};
  // A length of 3 limits the scan to "1,2", so the third number never makes the call fail.
  EXPECT_TRUE(parse_floats(out, "1,2,3", 3));
  EXPECT_EQ(out[1], 2.0f);

  const char buffer[] = "4,5\0,6";  // a length past the NUL stops at the NUL
  EXPECT_TRUE(parse_floats(out, buffer, sizeof(buffer)));
  EXPECT_EQ(out[0], 4.0f);
  EXPECT_EQ(out[1], 5.0f);
}

TEST(ParsePairs, IntegersTruncateTowardZeroAndSaturate) {
  int32_t i[2] = {0, 0};
  EXPECT_TRUE(parse_ints(i, "-2.7,3.9", 8));
  EXPECT_EQ(i[0], -2);
  EXPECT_EQ(i[1], 3);
  const std::string huge = std::string(400, '9');  // atof gives infinity
  const std::string both = "-" + huge + "," + huge;
  EXPECT_TRUE(parse_ints(i, both.c_str(), both.size()));
  EXPECT_EQ(i[0], INT32_MIN);
  EXPECT_EQ(i[1], INT32_MAX);

  uint32_t u[2] = {0, 0};
  // -1 wraps to 0xFFFFFFFF. 4294967297.5 truncates to 2^32 + 1, whose low 32 bits are 1.
  EXPECT_TRUE(parse_uints(u, "-1,4294967297.5", 15));
  EXPECT_EQ(u[0], 0xFFFFFFFFu);
  EXPECT_EQ(u[1], 1u);
  EXPECT_TRUE(parse_uints(u, both.c_str(), both.size()));
  EXPECT_EQ(u[0], 0u);  // low 32 bits of the saturated 64-bit values
  EXPECT_EQ(u[1], 0xFFFFFFFFu);
}

// --- copy_field -------------------------------------------------------------

TEST(CopyField, Table) {
  struct field_case {
    const char* text;
    int n;
    size_t capacity;
    size_t result;
    const char* copied;  // nullptr: destination untouched
  };
  // n counts fields from zero, and the result is the copied length. A missing field returns 0 and
  // leaves dst as it was filled. An empty or over-long field returns 0 and writes an empty string.
  const field_case cases[] = {
      {"3,10,7", 0, 4, 1, "3"},
      {"3,10,7", 1, 4, 2, "10"},
      {"3,10,7", 2, 4, 1, "7"},
      {"3,10,7", 3, 4, 0, nullptr},
      {"3,,7", 1, 4, 0, ""},
      {"3,10,", 2, 4, 0, ""},
      {"ab,abcd,x", 1, 4, 4, "abcd"},  // exactly the capacity, NUL after it
      {"ab,abcde,x", 1, 4, 0, ""},     // one longer than the capacity
  };
  for (const auto& c : cases) {
    char dst[8];
    std::memset(dst, '#', sizeof(dst));
    EXPECT_EQ(copy_field(c.text, std::strlen(c.text), dst, c.capacity, c.n, ','), c.result)
        << c.text << " n=" << c.n;
    if (c.copied)
      EXPECT_STREQ(dst, c.copied) << c.text << " n=" << c.n;
    else
      EXPECT_EQ(dst[0], '#') << c.text << " n=" << c.n;
  }
}

TEST(CopyField, LengthAndNulEndTheText) {
  char dst[8];
  // A length of 4 cuts the text to "12;3", so field 1 is "3" and field 2 does not exist.
  EXPECT_EQ(copy_field("12;34;56", 4, dst, 7, 1, ';'), 1u);
  EXPECT_STREQ(dst, "3");
  EXPECT_EQ(copy_field("12;34;56", 4, dst, 7, 2, ';'), 0u);
  const char buffer[] = "a;b\0;c";
  // sizeof also counts the bytes after the embedded NUL, but the NUL ends the text, so field 2 is
  // not found.
  EXPECT_EQ(copy_field(buffer, sizeof(buffer), dst, 7, 2, ';'), 0u);
}
