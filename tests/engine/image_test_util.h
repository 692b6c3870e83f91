// Helpers shared by the picture decoder tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/image_fixtures.h"
#include "engine/e_bitmap.h"

namespace image_test {

inline const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Decodes bytes held in memory; the record is freed with the holder.
struct decoded {
  e_engine::s_bitmap_info info;
  e_engine::s_bitmap_data* data = nullptr;

  decoded(e_engine::image_kind kind, const std::string& file) {
    data = e_engine::decode_image(kind, bytes_of(file), file.size(), info);
  }
  ~decoded() { e_engine::free_bitmap_data(data); }
  decoded(const decoded&) = delete;
  decoded& operator=(const decoded&) = delete;

  std::vector<uint8_t> pixels() const {
    if (!data || !data->pixels) return {};
    return std::vector<uint8_t>(data->pixels, data->pixels + size_t(info.width) * size_t(info.height) * 4);
  }
};

// Every cut of a valid file is refused or gives a whole picture of a sane
// size; under AddressSanitizer nothing reads or writes out of bounds.
inline void expect_truncations_safe(e_engine::image_kind kind, const std::string& file) {
  for (size_t n = 0; n < file.size(); ++n) {
    std::string cut = file.substr(0, n);
    decoded d(kind, cut);
    if (d.data) {
      ASSERT_NE(d.data->pixels, nullptr) << "cut at " << n;
      ASSERT_GT(d.info.width, 0) << "cut at " << n;
      ASSERT_GT(d.info.height, 0) << "cut at " << n;
    }
  }
}

}  // namespace image_test
