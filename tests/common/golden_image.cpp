/*
 * Compares frames drawn in tests with golden pictures on disk, and writes new pictures on request.
 * read_golden and write_golden choose PNG or TGA by the path's ending. matches_golden reads the
 * golden picture, checks its size against the frame, then hands both to same_pixels. same_pixels'
 * failure message gives the count of differing pixels, the first one and the largest channel gap.
 * With AMB_WRITE_GOLDEN set, the frame is first written to got_path's name, and the result is
 * always a failure that carries the comparison's outcome.
 */
#include "golden_image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/png_image.h"
#include "common/test_support.h"
#include "engine/e_bitmap.h"

namespace test_support {

// On a failed load the result is empty, and w and h keep whatever the caller passed in.
std::vector<uint32_t> read_argb(const std::string& path, int& w, int& h) {
  e_engine::s_bitmap_loader loader;
  e_engine::s_bitmap_info info;
  info.name = path;
  e_engine::s_bitmap* bitmap = e_engine::load_image_file(loader, info);
  std::vector<uint32_t> out;
  if (!bitmap) return out;
  w = info.width;
  h = info.height;
  const uint8_t* p = bitmap->data->pixels;
  // The bitmap's bytes are read as red, green, blue, alpha and packed to 0xAARRGGBB: bytes 10, 20,
  // 30, 40 give 0x280A141E.
  for (int i = 0; i < w * h; ++i, p += 4) out.push_back(uint32_t(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2]);
  e_engine::destroy_bitmap(loader, bitmap);
  return out;
}

void write_argb(const std::string& path, const uint32_t* pixels, int w, int h) {
  std::string out(18, '\0');
  out[2] = 2;
  out[12] = char(w & 0xFF), out[13] = char(w >> 8), out[14] = char(h & 0xFF), out[15] = char(h >> 8);
  // Byte 17 is 8 alpha bits with 0x20 for top-down rows, the same descriptor write_tga builds for
  // a 32-bit top-down file.
  out[16] = 32, out[17] = 0x28;
  for (int i = 0; i < w * h; ++i) {
    const uint32_t c = pixels[i];
    // Each pixel is stored blue, green, red, alpha: the low byte of 0xAARRGGBB goes first.
    out += {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), char(c >> 24)};
  }
  write_file(path, out);
}

testing::AssertionResult same_pixels(const uint32_t* want, const uint32_t* got, int w, int h, int tolerance,
                                     bool alpha) {
  int differing = 0, first = -1, largest = 0;
  for (int i = 0; i < w * h; ++i) {
    int off = 0;
    for (int shift : {24, 16, 8, 0}) {
      if (shift == 24 && !alpha) continue;
      // A pixel's distance is its largest single channel gap. 0xFF102030 against 0xFF10202A is 6,
      // which fails at tolerance 5.
      off = std::max(off, std::abs(int((got[i] >> shift) & 0xFF) - int((want[i] >> shift) & 0xFF)));
    }
    if (off <= tolerance) continue;
    // first is the row-major index of the first failing pixel. With w 4, index 9 is reported as
    // 1,2; largest counts only pixels beyond tolerance.
    if (differing++ == 0) first = i;
    largest = std::max(largest, off);
  }
  if (differing == 0) return testing::AssertionSuccess();
  // Formatted here: the assertion's stream does not keep std::hex between values.
  char text[160];
  std::snprintf(text, sizeof text,
                "%d of %d pixels differ (first at %d,%d: 0x%08X against 0x%08X; largest difference %d)", differing,
                w * h, first % w, first / w, got[first], want[first], largest);
  return testing::AssertionFailure() << text;
}

static bool is_png(const std::string& path) {
  // The match is case-sensitive, so a path ending in .PNG is read and written as TGA.
  return path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

std::vector<uint32_t> read_golden(const std::string& path, int& w, int& h) {
  return is_png(path) ? read_png(path, w, h) : read_argb(path, w, h);
}

void write_golden(const std::string& path, const uint32_t* pixels, int w, int h) {
  if (is_png(path))
    write_png(path, pixels, w, h);
  else
    write_argb(path, pixels, w, h);
}

// Any value counts, even an empty one.
bool writing_golden() { return std::getenv("AMB_WRITE_GOLDEN") != nullptr; }

std::string got_path(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder name, so "dir.v/name" becomes
  // "dir.v/name_got", while "a/b.png" becomes "a/b_got.png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "_got";
  return path.substr(0, dot) + "_got" + path.substr(dot);
}

static testing::AssertionResult compare(const std::string& path, const uint32_t* frame, int w, int h, int tolerance) {
  // A golden picture that cannot be read leaves 0 x 0, so it fails here as a size mismatch.
  int gw = 0, gh = 0;
  const std::vector<uint32_t> want = read_golden(path, gw, gh);
  // Sizes are checked first, so same_pixels never reads past the end of want.
  if (gw != w || gh != h)
    return testing::AssertionFailure() << path << " is " << gw << " x " << gh << ", the frame " << w << " x " << h;
  return same_pixels(want.data(), frame, w, h, tolerance);
}

testing::AssertionResult matches_golden(const std::string& path, const uint32_t* frame, int w, int h, int tolerance) {
  if (!writing_golden()) return compare(path, frame, w, h, tolerance);
  // Beside the old picture (a new one's folder made), and never a pass.
  const std::string got = got_path(path);
  std::error_code ignored;
  // Errors making the folder are ignored, and the write goes ahead anyway.
  std::filesystem::create_directories(std::filesystem::path(got).parent_path(), ignored);
  write_golden(got, frame, w, h);
  // The old picture is still compared, so the message can say how the new frame differs from it.
  const testing::AssertionResult compared = compare(path, frame, w, h, tolerance);
  return testing::AssertionFailure() << "AMB_WRITE_GOLDEN is set: the frame is written to " << got
                                     << "; look at it and move it over " << path << " (against the old one: "
                                     << (compared ? std::string("the same") : std::string(compared.message()))
                                     << ")";
}

}  // namespace test_support
