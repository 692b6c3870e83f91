// Fuzzes the JPEG reader with bytes held in memory.
#include "engine/e_jpeg.h"
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_picture<e_engine::s_jpeg_codec>(data, size);
}
