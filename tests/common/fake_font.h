// A font made in code: glyph records by code, no image file behind them.
#pragma once

#include <map>
#include <string>

#include "engine/e_font.h"

namespace test_support {

class fake_font : public e_engine::i_font {
 public:
  fake_font(float ascent, float descent, float leading, e_engine::i_image* image = nullptr)
      : f_ascent(ascent), f_descent(descent), f_leading(leading), p_image(image) {}

  // Adds a glyph with a texture rectangle derived from its code, so every
  // glyph's quad is recognisable.
  fake_font& add(char16_t code, float width, float height, float advance, float offset_left = 0,
                 float offset_right = 0) {
    const float t = float(code) / 1000.0f;
    m_glyphs[code] = {int32_t(code), t, t + 0.1f, t + 0.2f, t + 0.3f, width, height, advance, offset_left,
                      offset_right};
    return *this;
  }

  const char* get_name() override { return s_name.c_str(); }
  float get_line_height() override { return f_ascent + f_descent + f_leading; }
  const e_engine::s_glyph* get_glyph(char16_t code) override {
    auto it = m_glyphs.find(code);
    if (it != m_glyphs.end()) return &it->second;
    return m_glyphs.empty() ? nullptr : &m_glyphs.begin()->second;
  }
  e_engine::i_image* get_image() override { return p_image; }
  float get_ascent() override { return f_ascent; }
  float get_leading() override { return f_leading; }
  float get_descent() override { return f_descent; }
  void set_name(const char* name) override { s_name = name; }

 private:
  std::string s_name = "fake";
  float f_ascent, f_descent, f_leading;
  e_engine::i_image* p_image;
  std::map<int32_t, e_engine::s_glyph> m_glyphs;
};

}  // namespace test_support
