// What every fuzz target of a saved record asks of a record that read
// cleanly: it writes back into exactly the size its count gives.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gui/gui_stream.h"

template <class T>
void expect_writes_back(T& record) {
  gui_stream count = gui_stream::counter();
  record.serialise(count);
  std::vector<uint8_t> buf(count.get_size());
  gui_stream out = gui_stream::writer(buf.data(), count.get_size());
  record.serialise(out);
  if (!out.is_complete()) std::abort();
}
