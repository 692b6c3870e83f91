// Pieces for the mini-games' object-file fixtures: "rect" values and images
// whose opaque pixels a test chooses, handed out by name through the fake
// application (fake_app::images).
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "common/fake_app.h"
#include "common/fake_image.h"

namespace game_test {

// A "rect" attribute value for the screen rectangle (x0, y0)-(x1, y1).
inline std::string rect_of(float x0, float y0, float x1, float y1) {
  std::ostringstream out;
  out << x0 << ',' << y1 << ',' << x0 << ',' << y0 << ',' << x1 << ',' << y1 << ',' << x1 << ',' << y0;
  return out.str();
}

// The same for a rectangle of half sizes (hw, hh) centred on (x, y).
inline std::string rect_at(float x, float y, float hw, float hh) { return rect_of(x - hw, y - hh, x + hw, y + hh); }

// An image opaque over its whole size but for one transparent rectangle
// (empty by default), in pixels from its top-left corner.
struct hole_image : test_support::fake_image {
  hole_image(uint32_t w, uint32_t h) : fake_image(w, h) {}

  int32_t hole_x0 = 0, hole_y0 = 0, hole_x1 = 0, hole_y1 = 0;

  bool is_pixel_set(int32_t x, int32_t y) override {
    if (x < 0 || y < 0 || uint32_t(x) >= width || uint32_t(y) >= height) return false;
    return !(x >= hole_x0 && x < hole_x1 && y >= hole_y0 && y < hole_y1);
  }

  // Made known to the application under that name.
  hole_image& as(test_support::fake_app& app, const std::string& image_name) {
    name = image_name;
    app.images[image_name] = this;
    return *this;
  }
};

}  // namespace game_test
