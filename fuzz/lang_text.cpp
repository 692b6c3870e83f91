// Language files: UTF-16LE entries behind a byte-order mark, any bytes at all.
#include <cstdint>
#include <vector>

#include "engine/e_text_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exactly sized copy: the reader must stay inside it.
  std::vector<uint8_t> copy(data, data + size);
  e_engine::s_text_manager texts;
  texts.load_text_data(copy.data(), copy.size());
  for (const char* key : {"a", "title", ""}) texts.find_text(key);
  return 0;
}
