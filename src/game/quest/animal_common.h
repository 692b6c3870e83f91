// Small pieces the ambient animals share: their "min,max" settings, their
// float timers and the sizes of their swarms.
#pragma once

#include <cstdint>
#include <string>

#include "engine/e_random.h"
#include "gui/o_common.h"

namespace animal {

// A "min,max" setting: the first number is taken at the first comma, the
// second only when the value holds exactly one comma; without a comma
// nothing changes.
inline void parse_range(const std::string& value, float& lo, float& hi) {
  float v[2] = {lo, hi};
  parse_floats(v, value.c_str(), value.size());
  lo = v[0];
  hi = v[1];
}

// Lowers a timer that is armed (total and remaining both non-zero) by one
// update step; true on the step it runs out.
inline bool run_down(float total, float& remaining) {
  if (total == 0.0f || remaining == 0.0f) return false;
  e_gui::count_down(remaining);
  return remaining == 0.0f;
}

// The most members a school or swarm holds; a larger count from a file is
// cut to it.
constexpr int32_t max_swarm = 1000;

// The member count of a school or swarm from its setting or its record:
// 0 .. max_swarm, with a log line when it is cut.
int32_t swarm_size(int32_t count, const char* type_name, const std::string& object_name);

}  // namespace animal
