#include "golden_image.h"

#include <cstdio>
#include <cstdlib>

#include "common/test_support.h"
#include "engine/e_bitmap.h"

namespace test_support {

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
  for (int i = 0; i < w * h; ++i, p += 4) out.push_back(uint32_t(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2]);
  e_engine::destroy_bitmap(loader, bitmap);
  return out;
}

void write_argb(const std::string& path, const uint32_t* pixels, int w, int h) {
  std::string out(18, '\0');
  out[2] = 2;
  out[12] = char(w & 0xFF), out[13] = char(w >> 8), out[14] = char(h & 0xFF), out[15] = char(h >> 8);
  out[16] = 32, out[17] = 0x28;
  for (int i = 0; i < w * h; ++i) {
    const uint32_t c = pixels[i];
    out += {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), char(c >> 24)};
  }
  write_file(path, out);
}

bool writing_golden() { return std::getenv("AMB_WRITE_GOLDEN") != nullptr; }

std::string got_path(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "_got";
  return path.substr(0, dot) + "_got" + path.substr(dot);
}

testing::AssertionResult written_instead(const std::string& got, const std::string& golden,
                                         const testing::AssertionResult& compared) {
  return testing::AssertionFailure() << "AMB_WRITE_GOLDEN is set: the frame is written to " << got
                                     << "; look at it and move it over " << golden << " (against the old one: "
                                     << (compared ? std::string("the same") : std::string(compared.message()))
                                     << ")";
}

static testing::AssertionResult compare(const std::string& path, const uint32_t* frame, int w, int h) {
  int gw = 0, gh = 0;
  const std::vector<uint32_t> want = read_argb(path, gw, gh);
  if (gw != w || gh != h) return testing::AssertionFailure() << path << " is " << gw << " x " << gh;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (frame[y * w + x] != want[size_t(y) * size_t(w) + size_t(x)]) {
        // Formatted here: the assertion's stream does not keep std::hex between values.
        char text[64];
        std::snprintf(text, sizeof text, "pixel %d,%d: 0x%08X against 0x%08X", x, y, frame[y * w + x],
                      want[size_t(y) * size_t(w) + size_t(x)]);
        return testing::AssertionFailure() << text;
      }
  return testing::AssertionSuccess();
}

testing::AssertionResult matches_golden(const std::string& path, const uint32_t* frame, int w, int h) {
  if (!writing_golden()) return compare(path, frame, w, h);
  const std::string got = got_path(path);
  write_argb(got, frame, w, h);
  return written_instead(got, path, compare(path, frame, w, h));
}

}  // namespace test_support
