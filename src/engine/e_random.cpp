/*
 * Drives one xorshift128 sequence held in four file-local words that start fixed. rnd_int,
 * rnd_range and the float helpers all draw from it through rnd_next, and rnd_reset copies the
 * start words back. The file also holds the attribute parsers. parse_field_list walks a format
 * string and a list of typed outputs in step. The pair parsers hand a NUL-bounded slice and a
 * per-type conversion to read_number_list, and copy_field cuts out one separated field.
 */
#include "engine/e_random.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/e_log.h"
#include "engine/e_util.h"

namespace {

constexpr uint32_t start_words[4] = {88675123u, 521288629u, 362436069u, 12345678u};
uint32_t g_rnd_words[4] = {start_words[0], start_words[1], start_words[2], start_words[3]};

}  // namespace

uint32_t rnd_next() {
  uint32_t* s = g_rnd_words;
  uint32_t t = s[3] ^ (s[3] << 11);
  s[3] = s[2];
  s[2] = s[1];
  s[1] = s[0];
  s[0] = s[0] ^ (s[0] >> 19) ^ t ^ (t >> 8);
  return s[0];
}

uint32_t rnd_int(uint32_t n) { return n == 0 ? 0 : rnd_next() % n; }

uint32_t rnd_below(uint32_t n) { return rnd_int(n); }

int32_t rnd_range(int32_t a, int32_t b) {
  // Unsigned wrapping keeps b - a + 1 defined; for a = -2, b = 3 the span is 6 and the result is
  // -2 plus 0..5.
  uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
  return static_cast<int32_t>(static_cast<uint32_t>(a) + rnd_int(span));
}

float rnd_float(float x) {
  float scaled = x * 1000000;
  uint32_t n;
  // The negated >= lets NaN, which fails every comparison, land here too, and the upper clamp
  // keeps the cast to uint32_t defined; for x = 0.5, n is 500000 and the result lies in 0 ..
  // 0.499999.
  if (!(scaled >= 1.0f))  // negative, tiny or NaN
    n = 0;
  else if (scaled >= 4294967296.0f)
    n = UINT32_MAX;
  else
    n = static_cast<uint32_t>(scaled);
  return static_cast<float>(rnd_int(n)) * 0.000001f;
}

// For a = 3, b = 1 this is 1 plus a value in [0, 2).
float rnd_float_range(float a, float b) { return std::fmin(a, b) + rnd_float(std::fabs(b - a)); }

void rnd_reset() { std::memcpy(g_rnd_words, start_words, sizeof(g_rnd_words)); }

namespace e_engine {

void parse_field_list(const char* text, const char* format, std::initializer_list<s_field_out> outputs) {
  const s_field_out* out = outputs.begin();
  size_t pos = 0;
  for (const char* f = format; *f; ++f) {
    char letter = *f;
    if (letter != 'i' && letter != 'f' && letter != 's') continue;
    if (out == outputs.end() || out->c_kind != letter) {
      write_log("  ---- parse_fields: format \"%s\" does not match its outputs\n", format);
      return;
    }
    std::string field;
    // A string field skips ahead to its opening quote; meeting a ',' or the end first means the
    // field is unquoted, and the parse ends without writing it.
    if (letter == 's') {
      while (text[pos] != '"') {
        if (text[pos] == ',' || text[pos] == '\0') return;
        ++pos;
      }
      ++pos;
      while (text[pos] != '"' && text[pos] != '\0') field += text[pos++];
      if (text[pos] == '"') ++pos;
      *out->p_string = field;
    } else {
      if (text[pos] == ',') return;
      while (text[pos] != ',' && text[pos] != '\0' && !(letter == 'f' && text[pos] == ')')) field += text[pos++];
      if (letter == 'i')
        *out->p_int = std::atoi(field.c_str());
      else
        *out->p_float = static_cast<float>(std::atof(field.c_str()));
    }
    ++out;
    // Whatever trails the value, such as a ')', is skipped up to the next comma; with format isf
    // on 12,"ab",0.5) the float stops at ')' and this scan then ends the parse at the NUL.
    while (text[pos] != ',') {
      if (text[pos] == '\0') return;
      ++pos;
    }
    ++pos;
  }
}

}  // namespace e_engine

namespace {

// Splits "x,y" as the pair parsers read it; false unless exactly one ','.
template <class T, class Convert>
bool parse_pair(T* out, const char* text, size_t length, Convert convert) {
  size_t n = 0;
  while (n < length && text[n] != '\0') ++n;
  return e_engine::read_number_list(text, text + n, out, 2, convert);
}

// Truncation toward zero that saturates instead of overflowing.
int64_t truncate_to_int64(double v) {
  // Clamps at plus and minus 2^63 because converting an out-of-range double to int64_t is
  // undefined.
  if (v >= 9223372036854775808.0) return INT64_MAX;
  if (v < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(v);
}

}  // namespace

bool parse_floats(float* out, const char* text, size_t length) {
  return parse_pair(out, text, length, [](double v) { return static_cast<float>(v); });
}

bool parse_ints(int32_t* out, const char* text, size_t length) {
  return parse_pair(out, text, length, [](double v) {
    int64_t i = truncate_to_int64(v);
    // For 3e9 the 64-bit value 3000000000 clamps to INT32_MAX.
    return static_cast<int32_t>(i > INT32_MAX ? INT32_MAX : i < INT32_MIN ? INT32_MIN : i);
  });
}

bool parse_uints(uint32_t* out, const char* text, size_t length) {
  // The conversion to uint32_t keeps the low 32 bits, so -1 becomes 4294967295.
  return parse_pair(out, text, length, [](double v) { return static_cast<uint32_t>(truncate_to_int64(v)); });
}

size_t copy_field(const char* text, size_t length, char* dst, size_t capacity, int n, char sep) {
  size_t i = 0;
  // i stops one past the n-th separator; for a,bc,d with n = 1 it stops at 2, end reaches 4, and
  // bc is copied with count 2.
  for (int passed = 0; passed < n; ++i) {
    // Running out of text before field n returns 0 and leaves dst unwritten.
    if (i >= length || text[i] == '\0') return 0;
    if (text[i] == sep) ++passed;
  }
  size_t end = i;
  while (end < length && text[end] != '\0' && text[end] != sep) ++end;
  size_t count = end - i;
  if (count > capacity) count = 0;
  std::memcpy(dst, text + i, count);
  dst[count] = '\0';
  return count;
}
