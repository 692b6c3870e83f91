// Attribute values from XML files through the comma-separated field parsers.
#include <cstdint>
#include <string>

#include "engine/e_random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* raw = reinterpret_cast<const char*>(data);
  const std::string text(raw, size);  // parse_fields reads up to the NUL

  int i[4];
  float f[4];
  std::string s;
  parse_fields(text.c_str(), "i,i,i,i", &i[0], &i[1], &i[2], &i[3]);
  parse_fields(text.c_str(), "f,f,f,f", &f[0], &f[1], &f[2], &f[3]);
  parse_fields(text.c_str(), "s,i,f", &s, &i[0], &f[0]);

  float fp[2];
  int32_t ip[2];
  uint32_t up[2];
  parse_floats(fp, raw, size);  // the pair parsers take the length, no NUL needed
  parse_ints(ip, raw, size);
  parse_uints(up, raw, size);

  char field[9];
  for (int n = 0; copy_field(raw, size, field, 8, n, ',') != 0; ++n) {
  }
  return 0;
}
