// The hint request: the in-game interface sends one down to the location
// scene with msg_find_hint, the scene (or the mini-game it
// passes the request to) fills it, and the interface shows the answer.
#pragma once

#include <cstdint>

struct s_hint_result {
  static constexpr int32_t max_entries = 6;

  // Point 1 is where the hint shows; point 2 is where a flight hint ends.
  struct entry {
    float x1 = 0.0f, y1 = 0.0f;
    float x2 = 0.0f, y2 = 0.0f;
  };

  // What was found. Kinds 1 and 2 use the hint up; 3 and 4 leave it ready.
  enum hint_kind : uint8_t {
    kind_none = 0,        // nothing found
    kind_point = 1,       // "hint" at point 1 of one entry
    kind_flight = 2,      // a trail from point 1 to point 2 of one entry
    kind_every_point = 3, // "hint" at point 1 of every entry, free
    kind_one_point = 4,   // "hint" at point 1 of one entry, free
  };

  entry entries[max_entries];
  int32_t count = 0;  // entries in use, 0 to 6
  uint8_t kind = kind_none;
};

// The scenes' name for the same record.
using s_hint_record = s_hint_result;
