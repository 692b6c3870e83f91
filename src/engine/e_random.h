// The process-wide pseudo-random numbers and the parsers of comma-separated
// attribute values ("255,128,0,64", "0.5,1", "x,y").
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// One xorshift128 sequence for the whole process. It starts from fixed words
// and is never seeded, so every run repeats the same numbers. The state has no
// lock: call from the main thread.
uint32_t rnd_next();
// rnd_next() % n; 0 when n is 0, and then the sequence does not step.
uint32_t rnd_int(uint32_t n);
uint32_t rnd_below(uint32_t n);
// An integer in [a, b], both ends included (32-bit wrapping arithmetic).
int32_t rnd_range(int32_t a, int32_t b);
// A float in [0, x) on a grid of 0.000001. x * 1000000 is clamped to the
// 32-bit range, so a very large x gives values below 4294.967295; a negative
// or tiny x gives 0 without stepping.
float rnd_float(float x);
// A float in [min(a, b), max(a, b)) on a grid of 0.000001.
float rnd_float_range(float a, float b);
// Puts the sequence back to its start-up state (for tests).
void rnd_reset();

namespace e_engine {

// One typed output of parse_fields: "i" fills an int, "f" a float, "s" a string.
class s_field_out {
 public:
  s_field_out(int* p) : c_kind('i'), p_int(p) {}
  s_field_out(float* p) : c_kind('f'), p_float(p) {}
  s_field_out(std::string* p) : c_kind('s'), p_string(p) {}

  char c_kind;
  union {
    int* p_int;
    float* p_float;
    std::string* p_string;
  };
};

void parse_field_list(const char* text, const char* format, std::initializer_list<s_field_out> outputs);

}  // namespace e_engine

// Reads the comma-separated values of text into the outputs in order, as the
// format's letters say: "i" (atoi), "f" (atof, the field also ends at ')'), "s"
// (a double-quoted text). Other format characters are skipped, so "i,i,f"
// reads as "iif". The parse stops at a field that begins with ',', at the end
// of the text, or when a letter does not match the type of its output (a line
// is logged); outputs not reached keep their values.
template <class... T>
void parse_fields(const char* text, const char* format, T*... outputs) {
  e_engine::parse_field_list(text, format, {e_engine::s_field_out(outputs)...});
}

// Read "x,y" from the first length characters of text (a NUL ends it sooner):
// digits, '.' and '-' are collected, every other character but ',' is dropped.
// The first ',' writes out[0]; true, with out[1] written, only when exactly one
// ',' was seen. Integers are truncated toward zero (saturating); parse_uints
// keeps the low 32 bits of the 64-bit value.
bool parse_floats(float* out, const char* text, size_t length);
bool parse_ints(int32_t* out, const char* text, size_t length);
bool parse_uints(uint32_t* out, const char* text, size_t length);

// Copies field n (from 0) of a text separated by sep into dst, which holds
// capacity + 1 bytes, and returns its length. Returns 0 when the text has no
// field n, the field is empty (dst becomes "") or longer than capacity (dst
// becomes ""), so callers loop over n until 0.
size_t copy_field(const char* text, size_t length, char* dst, size_t capacity, int n, char sep);
