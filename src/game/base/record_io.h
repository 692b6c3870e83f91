// Checked fields of save records: what a record reads back must be a value
// its object can work with, else the stream fails and the record is refused.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/e_log.h"
#include "gui/gui_stream.h"

// A float that must be a number (not infinite, not NaN).
inline void io_finite(gui_stream& stream, float& value) {
  stream.io_f32(value);
  if (stream.is_reading() && stream.is_ok() && !std::isfinite(value)) stream.fail();
}

inline void io_finite(gui_stream& stream, float* values, int n) {
  for (int i = 0; i < n; ++i) io_finite(stream, values[i]);
}

// A state byte that must lie in 0..last.
inline void io_state(gui_stream& stream, uint8_t& value, uint8_t last) {
  stream.io_u8(value);
  if (stream.is_reading() && stream.is_ok() && value > last) stream.fail();
}

// Refuses a record read back: logs "> <what> '<name>': the saved record holds
// <holds>" and fails the stream.
inline void reject_record(gui_stream& stream, const char* what, const std::string& name, const std::string& holds) {
  write_log("> %s '%s': the saved record holds %s\n", what, name.c_str(), holds.c_str());
  stream.fail();
}

// Whether the record read back holds values its object can work with (ok);
// a record that does not is refused as reject_record does.
inline bool check_record(gui_stream& stream, bool ok, const char* what, const std::string& name, const char* holds) {
  if (!ok) reject_record(stream, what, name, holds);
  return ok;
}
