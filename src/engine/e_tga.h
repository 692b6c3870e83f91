// Truevision TGA reader: colour-mapped and grey 8-bit, 16-, 24- and 32-bit
// true colour, each stored plain or run-length encoded; the 2.0 footer and
// extension area give pixel aspect and gamma.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/e_bitmap.h"

namespace e_engine {

class s_tga_codec {
 public:
  s_tga_codec() { reset(); }
  // Pixel aspect and gamma 1.0; header, footer and extension area zero.
  void reset();

  // Reads footer, extension area and header and fills the description
  // (size, format, flags, pixel aspect, gamma when given) without decoding
  // pixels. False for a file the decoder refuses at its header.
  bool read_info(const uint8_t* bytes, size_t size, s_bitmap_info& info);
  // Decodes the whole picture; null when the file is refused.
  s_bitmap_data* decode(const uint8_t* bytes, size_t size, s_bitmap_info& info);

 private:
  bool read_extension(const uint8_t* bytes, size_t size);
  bool read_pixels(const uint8_t* bytes, size_t size, s_bitmap_data& data);

  uint8_t header[18];
  uint8_t extension[495];
  uint8_t footer[26];
  bool right_to_left = false;
  bool top_to_bottom = false;
  bool gamma_given = false;
  float gamma = 1.0f;
  float pixel_aspect = 1.0f;
};

}  // namespace e_engine
