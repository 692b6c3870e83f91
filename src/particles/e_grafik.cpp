#include "particles/e_grafik.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/e_random.h"

namespace e_engine {
namespace e_particles {

namespace {

const char default_format[] = "%.2f:%.2f;";

// The keys around t: lo is the last key at or before t (the first key when t
// lies before it), hi the first key after t (the last key when none is).
template <class t_map>
void find_span(const t_map& keys, float t, typename t_map::const_iterator& lo,
               typename t_map::const_iterator& hi) {
  hi = keys.upper_bound(t);
  if (hi == keys.begin()) {
    lo = hi;
    return;
  }
  lo = std::prev(hi);
  if (hi == keys.end()) hi = lo;
}

float lerp_factor(float t, float t_lo, float t_hi) { return (t - t_lo) / (t_hi - t_lo); }

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

}  // namespace

s_grafik::s_grafik() { std::memcpy(format, default_format, sizeof default_format); }

void s_grafik::get_value(float t, float& value) const {
  if (keys_.empty()) {
    value = 0.0f;
    return;
  }
  t_pos lo, hi;
  find_span(keys_, t, lo, hi);
  if (lo == hi) {
    value = lo->second;
    return;
  }
  value = lo->second + lerp_factor(t, lo->first, hi->first) * (hi->second - lo->second);
}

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
  if (keys_.empty()) {
    colour.red = colour.blue = colour.green = 255.0f;
    return;
  }
  t_pos lo, hi;
  find_span(keys_, t, lo, hi);
  if (lo == hi) {
    colour = lo->second;
    return;
  }
  float f = lerp_factor(t, lo->first, hi->first);
  const s_color_value& a = lo->second;
  const s_color_value& b = hi->second;
  colour.red = a.red + f * (b.red - a.red);
  colour.blue = a.blue + f * (b.blue - a.blue);
  colour.green = a.green + f * (b.green - a.green);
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
      if (!number.empty()) time = static_cast<float>(std::atof(number.c_str()));
      number.clear();
    } else if (c == ';') {
      if (!number.empty()) value = static_cast<float>(std::atof(number.c_str()));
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
      if (!number.empty()) time = static_cast<float>(std::atof(number.c_str()));
      number.clear();
    } else if (c == '(') {
      index = 1;
    } else if ((c == ',' || c == ')') && index != 0) {
      if (number.empty()) continue;
      float v = static_cast<float>(std::atof(number.c_str()));
      if (index == 1) colour.red = v;
      else if (index == 2) colour.green = v;
      else if (index == 3) colour.blue = v;
      number.clear();
      ++index;
    } else if (c == ';') {
      return text + 1;
    } else if (is_number_char(c)) {
      number += c;
    }
  }
  return nullptr;
}

void read_keys(const char* text, s_grafik& curve) {
  float time = 0.0f, value = 0.0f;
  while ((text = parse_key(text, time, value)) != nullptr) curve.add_key(time, value);
}

void read_color_keys(const char* text, s_grafik_color& curve) {
  float time = 0.0f;
  s_color_value colour;
  while ((text = parse_color_key(text, time, colour)) != nullptr)
    curve.add_key(time, colour.red, colour.blue, colour.green);
}

}  // namespace e_particles
}  // namespace e_engine
