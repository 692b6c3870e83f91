// Reads arbitrary bytes as one object's saved record. A record that reads
// cleanly must write back into exactly the size its count gives.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gui/gui_stream.h"
#include "gui/o_obj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  // Reading a record touches no environment service.
  e_gui::s_obj obj(nullptr);
  gui_stream in = gui_stream::reader(data, static_cast<uint32_t>(size));
  obj.serialise(in);
  if (!in.is_ok()) return 0;

  gui_stream count = gui_stream::counter();
  obj.serialise(count);
  std::vector<uint8_t> buf(count.get_size());
  gui_stream out = gui_stream::writer(buf.data(), count.get_size());
  obj.serialise(out);
  if (!out.is_complete()) std::abort();
  return 0;
}
