// Bitmap fonts: one image holding every glyph and a description of where each
// glyph lies in it; the font manager keeps loaded fonts counted by name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/e_util.h"

struct s_xml_node;

namespace e_engine {

class i_image;

// One character of a bitmap font.
struct s_glyph {
  int32_t code;       // the UTF-16 code unit
  float tex_left;     // glyph rectangle / image size
  float tex_top;
  float tex_right;
  float tex_bottom;
  float width;        // rectangle size in pixels
  float height;
  float advance;      // "w"
  float offset_left;  // "_o"
  float offset_right; // "o_"
};
static_assert(sizeof(s_glyph) == 40, "glyph record layout");

class i_font : public s_ref {
 public:
  virtual ~i_font() {}
  virtual const char* get_name() = 0;
  // ascent + descent + leading: the distance between laid-out lines.
  virtual float get_line_height() = 0;
  // The record of the code; a code the font lacks gets the record with the
  // smallest code (normally the built-in line feed); null only for a font
  // without records.
  virtual const s_glyph* get_glyph(char16_t code) = 0;
  virtual i_image* get_image() = 0;
  virtual float get_ascent() = 0;
  virtual float get_leading() = 0;
  virtual float get_descent() = 0;
  virtual void set_name(const char* name) = 0;
};

class s_font : public i_font {
 public:
  s_font(const char* name, float ascent, float descent, float leading, i_image* image);

  const char* get_name() override { return s_name.c_str(); }
  float get_line_height() override { return f_ascent + f_descent + f_leading; }
  const s_glyph* get_glyph(char16_t code) override;
  i_image* get_image() override { return p_image; }
  float get_ascent() override { return f_ascent; }
  float get_leading() override { return f_leading; }
  float get_descent() override { return f_descent; }
  void set_name(const char* name) override { s_name = name ? name : ""; }

  // Reads one record per child element of the description's "font" element,
  // with texture coordinates for an image of that size, then adds the
  // built-in line feed and space. Answers the widest advance of the file.
  float read_glyphs(const s_xml_node* font_element, uint32_t image_width, uint32_t image_height);
  // Stores a record under its code, replacing one with the same code.
  void set_glyph(const s_glyph& glyph) { m_glyphs[glyph.code] = glyph; }
  size_t glyph_count() const { return m_glyphs.size(); }

 private:
  std::string s_name;
  float f_ascent;
  float f_descent;
  float f_leading;
  i_image* p_image;  // one reference, given back by the manager
  std::map<int32_t, s_glyph> m_glyphs;
};

// Where a font manager loads its glyph images and gives them back: the
// application's image manager (load with keep false, release by the image).
struct s_font_images {
  std::function<i_image*(const char* path)> load;  // one reference added, or null
  std::function<void(i_image* image)> release;
};

// Fonts by name, each loaded once and counted. Loads may run on loader threads
// while the main thread gets and releases: the table is guarded.
class s_font_mgr {
 public:
  explicit s_font_mgr(s_font_images images);
  // Gives back every font still loaded (release_all).
  ~s_font_mgr();
  s_font_mgr(const s_font_mgr&) = delete;
  s_font_mgr& operator=(const s_font_mgr&) = delete;

  // Loads the description file and its image and enters the font under the
  // name with one reference; true also when the name is already loaded (no
  // reference is added then).
  bool load(const char* name);
  // The loaded font with one reference added; never loads.
  i_font* get(const char* name);
  // Takes one reference away; at 0 the font gives back its image and goes.
  void release_by_name(const char* name);
  // The same under the font's own name; nothing for null.
  void release_font(i_font* font);
  // The name of the first font of the table, null when it is empty. Valid
  // until that font goes.
  const char* first_name();
  // Releases the first font again and again until the table is empty.
  void release_all();

 private:
  s_font_images m_images;
  std::mutex m_mutex;
  std::unordered_map<std::string, s_font*> m_fonts;
};

}  // namespace e_engine
