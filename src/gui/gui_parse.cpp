#include "gui/gui_parse.h"

#include <cstdlib>
#include <string>

namespace e_gui {

void parse_corners(const std::string& value, float out[8]) {
  int commas = 0;
  std::string token;
  for (char c : value) {
    if (c == ',') {
      if (commas <= 6) out[commas] = static_cast<float>(std::atof(token.c_str()));
      ++commas;
      token.clear();
    } else if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
      token += c;
    }
  }
  if (commas == 7) out[7] = static_cast<float>(std::atof(token.c_str()));
}

uint8_t channel_byte(float v) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF);
}

}  // namespace e_gui
