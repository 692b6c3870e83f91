// Golden pictures: frames the software device drew, compared pixel for pixel
// with a 32-bit TGA kept under tests/fixtures. With AMB_WRITE_GOLDEN set in
// the environment the frame is also written beside the golden picture, as
// <name>_got.<ext>, and the comparison fails whatever it found: a run with
// the flag never passes. Look at the new picture, then move it over the old.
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
// Whether the w x h frame equals the golden picture; names the first pixel
// that differs.
testing::AssertionResult matches_golden(const std::string& path, const uint32_t* frame, int w, int h);

// Whether AMB_WRITE_GOLDEN asks for new golden pictures.
bool writing_golden();
// Where a new picture for the golden picture at `path` goes: beside it, with
// "_got" before the extension.
std::string got_path(const std::string& path);
// The failure of a comparison made while writing golden pictures: where the
// new one is, and what the comparison with the old one found.
testing::AssertionResult written_instead(const std::string& got, const std::string& golden,
                                         const testing::AssertionResult& compared);

}  // namespace test_support
