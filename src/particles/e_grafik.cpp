#include "particles/e_grafik.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/e_random.h"

namespace e_engine {
namespace e_particles {

namespace {

const char default_format[] = "%.2f:%.2f;";

// The value at t of an ordered key map: lo is the last key at or before t
// (the first key when t lies before it), hi the first key after t (the last
// key when none is); mix blends lo's and hi's values by a factor.
template <class t_map, class t_value, class t_mix>
void evaluate(const t_map& keys, float t, t_value& value, const t_value& empty, t_mix mix) {
  if (keys.empty()) {
    value = empty;
    return;
  }
  auto hi = keys.upper_bound(t);
  auto lo = hi == keys.begin() ? hi : std::prev(hi);
  if (hi == keys.end()) hi = lo;
  if (lo == hi) {
    value = lo->second;
    return;
  }
  value = mix(lo->second, hi->second, (t - lo->first) / (hi->first - lo->first));
}

float mix_float(float a, float b, float f) { return a + f * (b - a); }

s_color_value mix_color(const s_color_value& a, const s_color_value& b, float f) {
  s_color_value c;
  c.red = mix_float(a.red, b.red, f);
  c.blue = mix_float(a.blue, b.blue, f);
  c.green = mix_float(a.green, b.green, f);
  return c;
}

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// Converts the collected number into out and empties the buffer; an empty
// buffer leaves out as it was.
void take_number(std::string& number, float& out) {
  if (!number.empty()) out = static_cast<float>(std::atof(number.c_str()));
  number.clear();
}

}  // namespace

s_grafik::s_grafik() { std::memcpy(format, default_format, sizeof default_format); }

void s_grafik::get_value(float t, float& value) const { evaluate(keys_, t, value, 0.0f, mix_float); }

void s_grafik::set_format(const char* text, int length) {
  if (!text || length < 0 || length > 11) return;
  std::memcpy(format, text, static_cast<size_t>(length));
  format[length] = 0;
}

std::string s_grafik::to_text() const {
  std::string text;
  char buffer[128];
  for (const auto& key : keys_) {
    int n = std::snprintf(buffer, sizeof buffer, format, static_cast<double>(key.first),
                          static_cast<double>(key.second));
    if (n > 0) text.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
  }
  return text;
}

void s_grafik_range::get_value(float t, float& value) const {
  float a, b;
  min_curve.get_value(t, a);
  max_curve.get_value(t, b);
  value = rnd_float_range(a, b);
}

void s_grafik_color::get_value(float t, s_color_value& colour) const {
  s_color_value white;
  white.red = white.blue = white.green = 255.0f;
  evaluate(keys_, t, colour, white, mix_color);
}

std::string s_grafik_color::to_text() const {
  std::string text;
  char buffer[256];
  for (const auto& key : keys_) {
    int n = std::snprintf(buffer, sizeof buffer, "%.2f:(%.2f,%.2f,%.2f);",
                          static_cast<double>(key.first), static_cast<double>(key.second.red),
                          static_cast<double>(key.second.green), static_cast<double>(key.second.blue));
    if (n > 0) text.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
  }
  return text;
}

const char* parse_key(const char* text, float& time, float& value) {
  if (!text) return nullptr;
  std::string number;
  for (; *text; ++text) {
    char c = *text;
    if (c == ':') {
      take_number(number, time);
    } else if (c == ';') {
      take_number(number, value);
      return text + 1;
    } else if (is_number_char(c)) {
      number += c;
    }
  }
  return nullptr;
}

const char* parse_color_key(const char* text, float& time, s_color_value& colour) {
  if (!text) return nullptr;
  std::string number;
  int index = 0;
  for (; *text; ++text) {
    char c = *text;
    if (c == ':') {
      take_number(number, time);
    } else if (c == '(') {
      index = 1;
    } else if ((c == ',' || c == ')') && index != 0) {
      // An empty component is skipped: the index stays.
      if (number.empty()) continue;
      float ignored;
      take_number(number, index == 1 ? colour.red : index == 2 ? colour.green : index == 3 ? colour.blue : ignored);
      ++index;
    } else if (c == ';') {
      return text + 1;
    } else if (is_number_char(c)) {
      number += c;
    }
  }
  return nullptr;
}

void read_keys(const char* text, s_grafik& curve, s_key_numbers& numbers) {
  while ((text = parse_key(text, numbers.time, numbers.value)) != nullptr) curve.add_key(numbers.time, numbers.value);
}

void read_color_keys(const char* text, s_grafik_color& curve, s_key_numbers& numbers) {
  s_color_value& colour = numbers.colour;
  while ((text = parse_color_key(text, numbers.time, colour)) != nullptr)
    curve.add_key(numbers.time, colour.red, colour.blue, colour.green);
}

void read_keys(const char* text, s_grafik& curve) {
  s_key_numbers numbers;
  read_keys(text, curve, numbers);
}

void read_color_keys(const char* text, s_grafik_color& curve) {
  s_key_numbers numbers;
  read_color_keys(text, curve, numbers);
}

}  // namespace e_particles
}  // namespace e_engine
