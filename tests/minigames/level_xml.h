// Pieces of object-file text for the mini-game tests: rectangles placed by
// their centre, elements with attributes, and images a test owns that the
// fake application hands out by name.
#pragma once

#include <cstdio>
#include <string>

#include "common/level_harness.h"
#include "gui/widget_env.h"

namespace mg_test {

// A "rect" value of a w x h box centred on (x, y).
inline std::string rect_at(float x, float y, float w, float h) {
  char buf[160];
  const float l = x - w / 2, r = x + w / 2, t = y - h / 2, b = y + h / 2;
  std::snprintf(buf, sizeof buf, "%g,%g,%g,%g,%g,%g,%g,%g", l, b, l, t, r, b, r, t);
  return buf;
}

// <type rect="..." attrs>name children</type>
inline std::string element(const std::string& type, const std::string& name, float x, float y, float w, float h,
                           const std::string& attrs = "", const std::string& children = "") {
  return "<" + type + " rect=\"" + rect_at(x, y, w, h) + "\" " + attrs + ">" + name + children + "</" + type + ">";
}

// An image of w x h pixels, `cols` frame columns, every pixel opaque; the
// harness's application answers it for its name.
struct solid_image : widget_test::pixel_image {
  solid_image(game_test::level_harness& h, const std::string& image_name, uint32_t w, uint32_t h_px, int32_t cols = 1)
      : pixel_image(w, h_px) {
    name = image_name;
    columns = cols;
    h.app.images[image_name] = this;
  }
  bool is_pixel_set(int32_t x, int32_t y) override {
    return x >= 0 && y >= 0 && uint32_t(x) < width && uint32_t(y) < height;
  }
};

}  // namespace mg_test
