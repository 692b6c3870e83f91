// Golden pictures: frames the software device drew, compared pixel for pixel
// with a 32-bit TGA kept under tests/fixtures. With AMB_WRITE_GOLDEN set in
// the environment the frame is written as the new golden picture first.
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

}  // namespace test_support
