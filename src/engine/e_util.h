// Small shared engine helpers.
#pragma once

#include <cassert>
#include <cstdint>

namespace e_engine {

// The intrusive reference count of counted resources (images, fonts, texture
// sets, animation sequences). Only the owning manager changes it; a count that
// reaches zero frees nothing by itself: the owner checks the result and frees.
struct s_ref {
  int32_t i_refs = 0;

  void add_ref() { ++i_refs; }

  // Takes one reference away and answers the count left.
  int32_t release() {
    --i_refs;
    assert(i_refs>=0);
    return i_refs;
  }
};

}  // namespace e_engine
