// Golden pictures: frames the software device drew, compared with a picture
// kept under tests/fixtures (a 32-bit TGA, or an RGB PNG). With
// AMB_WRITE_GOLDEN set in the environment the frame is also written beside
// the golden picture, as <name>_got.<ext>, and the comparison fails whatever
// it found: a run with the flag never passes. Look at the new picture, then
// move it over the old.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Reads a 32-bit picture into ARGB pixels; empty when it cannot be read.
std::vector<uint32_t> read_argb(const std::string& path, int& w, int& h);
// An uncompressed 32-bit TGA, rows top-down.
void write_argb(const std::string& path, const uint32_t* pixels, int w, int h);

// Whether the picture `got` is the picture `want`, both w x h 0xAARRGGBB
// pixels: no channel of any pixel off by more than `tolerance` (0: to the
// bit). With `alpha` false the alpha channel is left out (a frame on the
// screen never shows it). The failure counts the pixels that differ and
// names the first and the largest difference.
testing::AssertionResult same_pixels(const uint32_t* want, const uint32_t* got, int w, int h, int tolerance = 0,
                                     bool alpha = true);

// A golden picture by its extension: ".png" through tests/common/png_image.h
// (written without alpha), anything else as a 32-bit TGA.
std::vector<uint32_t> read_golden(const std::string& path, int& w, int& h);
void write_golden(const std::string& path, const uint32_t* pixels, int w, int h);

// Whether the w x h frame matches the golden picture at `path`, within
// `tolerance` on each channel (0: pixel for pixel).
testing::AssertionResult matches_golden(const std::string& path, const uint32_t* frame, int w, int h,
                                        int tolerance = 0);

// Whether AMB_WRITE_GOLDEN asks for new golden pictures.
bool writing_golden();
// Where a new picture for the golden picture at `path` goes: beside it, with
// "_got" before the extension.
std::string got_path(const std::string& path);

}  // namespace test_support
