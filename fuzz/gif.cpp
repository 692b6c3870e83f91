// Fuzzes the GIF reader with bytes held in memory.
#include "engine/e_gif.h"
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_picture<e_engine::s_gif_codec>(data, size);
}
