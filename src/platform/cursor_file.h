// Reads Windows cursor (.cur) and icon (.ico) files into 32-bit pixels, so
// they can become colour cursors or the window icon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct cursor_image {
  int width = 0;
  int height = 0;
  int hot_x = 0;  // the hot spot (0, 0 for icons)
  int hot_y = 0;
  // Rows top-down, each pixel a << 24 | r << 16 | g << 8 | b.
  std::vector<uint32_t> argb;
};

// Decodes the picture of the file whose size is nearest to preferred_size.
// Uncompressed pictures of 1, 4, 8, 24 and 32 bits per pixel are read; any
// malformed or unsupported content makes the result false.
bool read_cursor_file(const uint8_t* data, size_t size, int preferred_size, cursor_image* out);

// Reads the file from disk ('\' separators allowed); false when it cannot.
bool load_cursor_file(const char* path, int preferred_size, cursor_image* out);

}  // namespace platform
