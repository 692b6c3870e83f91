// Fuzzes the TGA reader with bytes held in memory.
#include "engine/e_tga.h"
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_picture<e_engine::s_tga_codec>(data, size);
}
