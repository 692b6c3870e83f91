#include "engine/e_font.h"

#include <string>

#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_xml.h"

namespace e_engine {

namespace {

// "left,top,right,bottom", complete only with exactly three commas.
bool read_rect(const std::string& text, float out[4]) {
  return read_number_list(text, out, 4, [](double v) { return float(v); });
}

float per_pixel(float v, uint32_t size) { return size ? v / float(int32_t(size)) : 0.0f; }

}  // namespace

s_font::s_font(const char* name, float ascent, float descent, float leading, i_image* image)
    : s_name(name ? name : ""), f_ascent(ascent), f_descent(descent), f_leading(leading), p_image(image) {}

const s_glyph* s_font::get_glyph(char16_t code) {
  auto it = m_glyphs.find(code);
  if (it != m_glyphs.end()) return &it->second;
  return m_glyphs.empty() ? nullptr : &m_glyphs.begin()->second;
}

float s_font::read_glyphs(const s_xml_node* font_element, uint32_t image_width, uint32_t image_height) {
  float widest = 0.0f;
  float cell_width = 0.0f, cell_height = 0.0f;  // of the last complete rectangle
  for (const s_xml_node* e = xml_first_child(font_element); e; e = xml_next_sibling(e)) {
    // Every element starts from zero: what it leaves out stays 0, never the
    // previous element's value.
    s_glyph g{};
    float r[4] = {0, 0, 0, 0};
    if (read_rect(e->get_attr_str("r"), r)) {
      g.width = r[2] - r[0];
      g.height = r[3] - r[1];
      g.tex_left = per_pixel(r[0], image_width);
      g.tex_top = per_pixel(r[1], image_height);
      g.tex_right = per_pixel(r[2], image_width);
      g.tex_bottom = per_pixel(r[3], image_height);
      cell_width = g.width;
      cell_height = g.height;
    }
    e->get_attr_float("w", g.advance);
    if (g.advance > widest) widest = g.advance;
    e->get_attr_float("_o", g.offset_left);
    e->get_attr_float("o_", g.offset_right);
    e->get_attr_int("code", g.code);
    set_glyph(g);
  }
  // The line feed and the space are the loader's own: cells of the last
  // glyph's size drawn with the image's top-left texel.
  s_glyph line_feed{10, 0, 0, 0, 0, cell_width, cell_height, 0, 0, 0};
  s_glyph space = line_feed;
  space.code = 32;
  space.advance = 0.5f * widest;
  set_glyph(line_feed);
  set_glyph(space);
  return widest;
}

s_font_mgr::s_font_mgr(s_font_images images) : m_images(std::move(images)), m_fonts(11) {}

s_font_mgr::~s_font_mgr() { release_all(); }

bool s_font_mgr::load(const char* name) {
  if (!name) return false;
  write_log("> try loading font: '%s'\n", name);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_fonts.find(name);
    if (it != m_fonts.end() && it->second) return true;
  }
  s_xml_document doc;
  if (!xml_load_file(doc, name)) return false;
  const s_xml_node* root = xml_list_front(doc);
  if (!root || root->name != "font") return false;

  // The image lies in the description's folder; a name without a folder
  // puts nothing in front of "img".
  const std::string path = name;
  size_t sep = path.rfind('\\');
  if (sep == std::string::npos) sep = path.rfind('/');
  const std::string folder = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
  const std::string image_path = folder + root->get_attr_str("img");

  int32_t count = 1;  // a description without "cnt" passes as one with it
  root->get_attr_int("cnt", count);
  if (count == 0) return false;

  i_image* image = m_images.load ? m_images.load(image_path.c_str()) : nullptr;
  if (!image) {
    show_msg("Cannot load image for font:%s", image_path.c_str());
    return false;
  }
  float ascent = 0, descent = 0, leading = 0;
  root->get_attr_float("ascent", ascent);
  root->get_attr_float("descent", descent);
  root->get_attr_float("leading", leading);
  s_font* font = new s_font(name, ascent, descent, leading, image);
  font->read_glyphs(root, image->get_width(), image->get_height());
  font->add_ref();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    s_font*& slot = m_fonts[path];
    if (!slot) {
      slot = font;
      font = nullptr;
    }
  }
  if (font) {
    // Another load of the same name finished first; it stays.
    if (m_images.release) m_images.release(image);
    delete font;
    return true;
  }
  write_log("> font loading ok\n");
  return true;
}

i_font* s_font_mgr::get(const char* name) {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_fonts.find(name);
  if (it == m_fonts.end() || !it->second) return nullptr;
  it->second->add_ref();
  return it->second;
}

void s_font_mgr::release_by_name(const char* name) {
  if (!name) return;
  s_font* gone = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_fonts.find(name);
    if (it == m_fonts.end()) return;
    if (it->second && it->second->release() > 0) return;
    gone = it->second;
    m_fonts.erase(it);
  }
  if (!gone) return;
  // The image goes back before the font is deleted.
  if (m_images.release) m_images.release(gone->get_image());
  delete gone;
}

void s_font_mgr::release_font(i_font* font) {
  if (font) release_by_name(std::string(font->get_name()).c_str());
}

const char* s_font_mgr::first_name() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_fonts.empty() ? nullptr : m_fonts.begin()->first.c_str();
}

void s_font_mgr::release_all() {
  while (true) {
    std::string name;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_fonts.empty()) return;
      name = m_fonts.begin()->first;
    }
    release_by_name(name.c_str());
  }
}

}  // namespace e_engine
