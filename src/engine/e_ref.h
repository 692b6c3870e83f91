// The intrusive reference count of counted resources; only their managers
// change it.
#pragma once

#include <cassert>
#include <cstdint>

namespace e_engine {

struct s_ref {
  int32_t i_refs = 0;
  int32_t add_ref() { return ++i_refs; }
  int32_t release_ref() {
    --i_refs;
    assert(i_refs >= 0 && "i_refs>=0");
    return i_refs;
  }
};

}  // namespace e_engine
