// JPEG reader over libjpeg (release 6 interface): grey, colour and
// four-component (inverted CMYK, as Adobe writes it) pictures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/e_bitmap.h"

namespace e_engine {

class s_jpeg_codec {
 public:
  // Fills the description from the JPEG header (size, format, flags clear,
  // pixel aspect 1.0, reserved words 0). False when libjpeg refuses the
  // header, the component count is not 1, 3 or 4, or a side exceeds 32767.
  bool read_info(const uint8_t* bytes, size_t size, s_bitmap_info& info);
  // Decodes the whole picture; null when the file is refused.
  s_bitmap_data* decode(const uint8_t* bytes, size_t size, s_bitmap_info& info);
};

}  // namespace e_engine
