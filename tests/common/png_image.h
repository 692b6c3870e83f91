// PNG files of frames: written for people to look at (and as compact golden
// pictures), read back to compare. 8-bit RGB or RGBA, not interlaced; the
// reader takes every row filter, so a golden picture recompressed by another
// tool still reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Writes 0xAARRGGBB pixels, rows top-down; with `alpha` false the alpha
// channel is left out. False when the file cannot be written.
bool write_png(const std::string& path, const uint32_t* argb, int w, int h, bool alpha = false);
// The pixels as 0xAARRGGBB (alpha 0xFF for RGB files); empty, with w and h
// 0, when the file is missing or not a PNG of that kind.
std::vector<uint32_t> read_png(const std::string& path, int& w, int& h);

}  // namespace test_support
