// The body shared by the picture decoder fuzz targets: header first, then a
// full decode of pictures small enough to keep every run quick.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/e_bitmap.h"

template <class codec>
int fuzz_picture(const uint8_t* data, size_t size) {
  e_engine::s_bitmap_info info;
  if (!codec().read_info(data, size, info)) return 0;
  // A tiny file may declare a huge picture; its size costs memory and time
  // here, not coverage.
  if (size_t(info.width) * size_t(info.height) > (size_t(1) << 22)) return 0;
  e_engine::s_bitmap_info full;
  e_engine::s_bitmap_data* decoded = codec().decode(data, size, full);
  if (decoded) {
    // Read every pixel so a short buffer shows.
    volatile unsigned sum = 0;
    size_t bytes = size_t(full.width) * size_t(full.height) * 4;
    for (size_t i = 0; i < bytes; ++i) sum = sum + decoded->pixels[i];
    e_engine::free_bitmap_data(decoded);
  }
  return 0;
}
