#include "gui/gui_parse.h"

#include <cstdlib>
#include <string>

namespace e_gui {

namespace {

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// Walks the value, calling on_comma(index, number) at every comma and
// answering the number after the last comma and the comma count.
template <class F>
int scan_numbers(const std::string& value, std::string& last, F on_comma) {
  int commas = 0;
  std::string token;
  for (char c : value) {
    if (c == ',') {
      on_comma(commas, token);
      ++commas;
      token.clear();
    } else if (is_number_char(c)) {
      token += c;
    }
  }
  last = token;
  return commas;
}

template <class T, class Conv>
void parse_fields(const std::string& value, T* out, int n, bool stop_at_paren, Conv conv) {
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    if (pos < value.size() && value[pos] == ',') return;
    std::string field;
    while (pos < value.size() && value[pos] != ',' && !(stop_at_paren && value[pos] == ')')) field += value[pos++];
    out[i] = conv(field);
    size_t comma = value.find(',', pos);
    if (comma == std::string::npos) return;
    pos = comma + 1;
  }
}

}  // namespace

bool parse_pair(const std::string& value, float& x, float& y) {
  std::string first, last;
  int commas = scan_numbers(value, last, [&](int i, const std::string& token) {
    if (i == 0) first = token;
  });
  if (commas != 1) return false;
  x = static_cast<float>(std::atof(first.c_str()));
  y = static_cast<float>(std::atof(last.c_str()));
  return true;
}

void parse_corners(const std::string& value, float out[8]) {
  std::string last;
  int commas = scan_numbers(value, last, [&](int i, const std::string& token) {
    if (i <= 6) out[i] = static_cast<float>(std::atof(token.c_str()));
  });
  if (commas == 7) out[7] = static_cast<float>(std::atof(last.c_str()));
}

void parse_int_fields(const std::string& value, int32_t* out, int n) {
  parse_fields(value, out, n, false, [](const std::string& f) { return static_cast<int32_t>(std::atoi(f.c_str())); });
}

void parse_float_fields(const std::string& value, float* out, int n) {
  parse_fields(value, out, n, true, [](const std::string& f) { return static_cast<float>(std::atof(f.c_str())); });
}

uint8_t channel_byte(float v) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF);
}

}  // namespace e_gui
