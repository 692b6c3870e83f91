#include "engine/e_font.h"

namespace e_engine {

s_font::s_font(const char* name, float ascent, float descent, float leading, i_image* image)
    : s_name(name ? name : ""), f_ascent(ascent), f_descent(descent), f_leading(leading), p_image(image) {}

const s_glyph* s_font::get_glyph(char16_t code) {
  auto it = m_glyphs.find(code);
  if (it != m_glyphs.end()) return &it->second;
  return m_glyphs.empty() ? nullptr : &m_glyphs.begin()->second;
}

}  // namespace e_engine
