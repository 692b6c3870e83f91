// Reads arbitrary bytes as one object's saved record. A record that reads
// cleanly must write back into exactly the size its count gives.
#include <cstdint>

#include "gui/gui_stream.h"
#include "gui/o_obj.h"
#include "record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  // Reading a record touches no environment service.
  e_gui::s_obj obj(nullptr);
  gui_stream in = gui_stream::reader(data, static_cast<uint32_t>(size));
  obj.serialise(in);
  if (in.is_ok()) expect_writes_back(obj);
  return 0;
}
