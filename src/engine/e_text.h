// Text layout: one wide string laid out in a bitmap font as one textured quad
// per character, broken into lines at spaces, aligned, transformed by the
// owner's matrix and drawn in one renderer call.
#pragma once

#include <string>
#include <vector>

#include "engine/e_graph.h"
#include "engine/e_math.h"

namespace e_engine {

class i_app;
class i_font;
struct s_glyph;

class i_text {
 public:
  virtual ~i_text() {}
  // Keeps the font (the caller's reference passes to the module); a different
  // font set before is given back through the application.
  virtual void set_font(i_font* font) = 0;
  virtual i_font* get_font() = 0;
  virtual const char16_t* get_text() = 0;
  virtual int get_symbol_count() = 0;
  // The four corners x0, y0 .. x3, y3 of laid-out quad index.
  virtual bool get_symbol(float corners[8], int index) = 0;
  // left, top, right, bottom as last computed by update_rect.
  virtual void get_rect(float rect[4]) = 0;
  // The top of the line that holds character index.
  virtual float get_symbol_offset_y(int index) = 0;
  virtual float get_symbol_advance(int index) = 0;
  // The width of the whole text on one line.
  virtual float get_text_width() = 0;
  // Moves both the laid-out and the drawn quads.
  virtual void translate(float dx, float dy) = 0;
  // Drawn quads := laid-out quads transformed by the matrix.
  virtual void transform(const mat3& m) = 0;
  // Mode -1 left, 0 centre, 1 right; any other value leaves the lines.
  virtual void align_horizontal(int mode, float x, float width) = 0;
  // Mode -1 top, 0 centre, 1 bottom; any other value leaves the block.
  virtual void align_vertical(int mode, float y, float height) = 0;
  // Lays the text out from (x, y) in lines of at most width; height is unused.
  virtual void set_text(const char16_t* text, float x, float y, float width, float height = 0.0f) = 0;
  virtual void update_rect() = 0;
  // Moves the laid-out quads; the drawn quads become them (a transform is lost).
  virtual void move(float dx, float dy) = 0;
  // Draws through the application's renderer; positions are rounded to whole
  // pixels unless unrounded is set. The renderer argument is not used.
  virtual void draw(i_graph* graph, bool unrounded) = 0;
  virtual void draw_ex(float unused_a, float unused_b, bool unrounded) = 0;
};

class s_text_module : public i_text {
 public:
  explicit s_text_module(i_app* app);

  void set_font(i_font* font) override;
  i_font* get_font() override { return p_font; }
  const char16_t* get_text() override { return s_text.c_str(); }
  int get_symbol_count() override { return int(v_quads.size()); }
  bool get_symbol(float corners[8], int index) override;
  void get_rect(float rect[4]) override;
  float get_symbol_offset_y(int index) override;
  float get_symbol_advance(int index) override;
  float get_text_width() override;
  void translate(float dx, float dy) override;
  void transform(const mat3& m) override;
  void align_horizontal(int mode, float x, float width) override;
  void align_vertical(int mode, float y, float height) override;
  void set_text(const char16_t* text, float x, float y, float width, float height = 0.0f) override;
  void update_rect() override;
  void move(float dx, float dy) override;
  void draw(i_graph* graph, bool unrounded) override;
  void draw_ex(float unused_a, float unused_b, bool unrounded) override;

  // The quads as the renderer gets them.
  const std::vector<s_glyph_quad>& drawn_quads() const { return v_drawn; }

 private:
  void emit_line(size_t first, size_t end, float x, float line_y);

  i_app* p_app;
  i_font* p_font = nullptr;
  std::u16string s_text;
  std::vector<const s_glyph*> v_glyphs;
  std::vector<s_glyph_quad> v_drawn;
  std::vector<s_glyph_quad> v_quads;
  float f_rect[4] = {0, 0, 0, 0};
};

}  // namespace e_engine
