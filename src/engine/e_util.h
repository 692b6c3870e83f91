// Small shared engine helpers.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <string>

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

// Comma-separated numbers as the data files write them ("l,t,r,b", "x,y"):
// digits, '.' and '-' are gathered, every other character but ',' is skipped
// and each ',' ends a number, which atof reads and convert turns into T. The
// number before the i-th comma goes to out[i] while i < n - 1; only when
// exactly n - 1 commas were seen does the last one go to out[n - 1], and the
// answer is true. Elements that get no number keep their contents.
template <class T, class Convert>
bool read_number_list(const char* begin, const char* end, T* out, int n, Convert convert) {
  std::string gathered;
  int commas = 0;
  for (const char* p = begin; p != end; ++p) {
    const char c = *p;
    if (c == ',') {
      if (commas < n - 1) out[commas] = convert(std::atof(gathered.c_str()));
      gathered.clear();
      ++commas;
    } else if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
      gathered += c;
    }
  }
  if (commas != n - 1) return false;
  out[n - 1] = convert(std::atof(gathered.c_str()));
  return true;
}

template <class T, class Convert>
bool read_number_list(const std::string& text, T* out, int n, Convert convert) {
  return read_number_list(text.data(), text.data() + text.size(), out, n, convert);
}

}  // namespace e_engine
