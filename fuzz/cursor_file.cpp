// Cursor and icon files from the game's data folder.
#include <cstddef>
#include <cstdint>

#include "platform/cursor_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::cursor_image image;
  for (int preferred : {16, 32})
    if (platform::read_cursor_file(data, size, preferred, &image)) {
      // Every pixel of a decoded picture must be there.
      volatile uint32_t sum = 0;
      for (uint32_t px : image.argb) sum = sum + px;
      (void)sum;
    }
  return 0;
}
