// Blocks of message codes. The shell, the scenes and each mini-game own
// their codes and declare, beside them, the blocks that hold them; each owner
// checks that its codes lie in its blocks, and game/quest/code_ranges.cpp,
// which sees every owner, checks that no two blocks overlap.
#pragma once

#include <cstddef>

// The codes first to last, both included.
struct code_range {
  int first;
  int last;
};

constexpr bool code_in(const code_range& range, int code) { return range.first <= code && code <= range.last; }

template <std::size_t N>
constexpr bool code_in(const code_range (&ranges)[N], int code) {
  for (const code_range& range : ranges) {
    if (code_in(range, code)) return true;
  }
  return false;
}

// Whether every code lies in the block (or in one of the blocks).
template <typename Ranges, typename... Codes>
constexpr bool codes_in(const Ranges& ranges, Codes... codes) {
  return (code_in(ranges, codes) && ...);
}
