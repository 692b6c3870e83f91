/*
 * Lays out a UTF-16 string as one textured quad per character from the current font, wrapping at
 * spaces to a width and centring each glyph on its line. Two quad arrays are kept. v_quads is the
 * layout that alignment, update_rect and the symbol queries read, and v_drawn is what draw sends
 * to the renderer. set_text fills both, transform rebuilds v_drawn from v_quads, move copies
 * v_quads over it, and translate shifts both. The align calls change v_quads alone, so their
 * result shows only after transform or move.
 */
#include "engine/e_text.h"

#include <algorithm>
#include <cstdint>

#include "engine/e_app.h"
#include "engine/e_font.h"
#include "engine/e_log.h"

namespace e_engine {

namespace {

// This is the full pen step of a glyph: advance 10 with offsets 1 and 2 gives 13, and a missing
// glyph gives 0.
float glyph_advance(const s_glyph* g) { return g ? g->advance + g->offset_left + g->offset_right : 0.0f; }

bool ends_word(const s_glyph* g) { return g && (g->code == 32 || g->code == 10); }

// How far a span lo..hi moves to stand at the start (-1), the middle (0) or
// the end (1) of the box pos..pos + size.
float align_shift(int mode, float pos, float size, float lo, float hi) {
  // For mode 0, a box at 100 of size 200 and a span 120..180, the shift is 100 + 100 - 150 = 50,
  // which moves the span's centre to 200.
  if (mode < 0) return pos - lo;
  if (mode == 0) return pos + size / 2 - (lo + hi) / 2;
  return pos + size - hi;
}

void shift_quad(s_glyph_quad& q, float dx, float dy) {
  q.x0 += dx, q.x1 += dx, q.x2 += dx, q.x3 += dx;
  q.y0 += dy, q.y1 += dy, q.y2 += dy, q.y3 += dy;
}

}  // namespace

s_text_module::s_text_module(i_app* app) : p_app(app) {}

void s_text_module::set_font(i_font* font) {
  if (font == p_font) return;
  // The previous font is handed back to the app; setting the same font again keeps it without
  // releasing it.
  if (p_font && p_app) p_app->release_font(p_font);
  p_font = font;
}

bool s_text_module::get_symbol(float corners[8], int index) {
  const int count = get_symbol_count();
  if (index < 0 || index >= count) {
    write_log("\n>ERROR(Check count symbols: '%d' must be more '%d')\n", count, index);
    return false;
  }
  const s_glyph_quad& q = v_quads[size_t(index)];
  const float c[8] = {q.x0, q.y0, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3};
  std::copy(c, c + 8, corners);
  return true;
}

void s_text_module::get_rect(float rect[4]) { std::copy(f_rect, f_rect + 4, rect); }

float s_text_module::get_symbol_offset_y(int index) {
  if (index < 0 || size_t(index) >= v_quads.size() || size_t(index) >= v_glyphs.size() || !p_font) return 0.0f;
  const s_glyph* g = v_glyphs[size_t(index)];
  // y1 is the glyph's top, so adding half its height gives the line centre; less the ascent, an
  // unmoved layout yields the y given to set_text plus one line step per earlier line.
  return v_quads[size_t(index)].y1 + (g ? g->height / 2 : 0.0f) - p_font->get_ascent();
}

float s_text_module::get_symbol_advance(int index) {
  if (index < 0 || size_t(index) >= v_glyphs.size()) return 0.0f;
  return glyph_advance(v_glyphs[size_t(index)]);
}

float s_text_module::get_text_width() {
  float w = 0.0f;
  // This sums every glyph regardless of wrapping, giving the single-line width.
  for (const s_glyph* g : v_glyphs) w += glyph_advance(g);
  return w;
}

void s_text_module::translate(float dx, float dy) {
  for (s_glyph_quad& q : v_quads) shift_quad(q, dx, dy);
  for (s_glyph_quad& q : v_drawn) shift_quad(q, dx, dy);
}

void s_text_module::transform(const mat3& m) {
  // Starting again from v_quads on each call keeps transforms from accumulating.
  v_drawn = v_quads;
  for (s_glyph_quad& q : v_drawn) {
    s_point2 corners[4] = {{q.x0, q.y0}, {q.x1, q.y1}, {q.x2, q.y2}, {q.x3, q.y3}};
    transform_points(m, corners, 4);
    q.x0 = corners[0].x, q.y0 = corners[0].y, q.x1 = corners[1].x, q.y1 = corners[1].y;
    q.x2 = corners[2].x, q.y2 = corners[2].y, q.x3 = corners[3].x, q.y3 = corners[3].y;
  }
}

void s_text_module::align_horizontal(int mode, float x, float width) {
  if (mode < -1 || mode > 1) return;
  // A line is a run of consecutive quads with the same top edge.
  for (size_t first = 0; first < v_quads.size();) {
    size_t last = first;
    while (last + 1 < v_quads.size() && v_quads[last + 1].y1 == v_quads[first].y1) ++last;
    // x1 is the first quad's left edge and x3 the last quad's right edge.
    const float shift = align_shift(mode, x, width, v_quads[first].x1, v_quads[last].x3);
    for (size_t i = first; i <= last; ++i) shift_quad(v_quads[i], shift, 0.0f);
    first = last + 1;
  }
}

void s_text_module::align_vertical(int mode, float y, float height) {
  if (mode < -1 || mode > 1 || v_quads.empty()) return;
  // The span runs from the first quad's top to the last quad's bottom.
  const float shift = align_shift(mode, y, height, v_quads.front().y1, v_quads.back().y0);
  for (s_glyph_quad& q : v_quads) shift_quad(q, 0.0f, shift);
}

void s_text_module::emit_line(size_t first, size_t end, float x, float line_y) {
  float pen = x;
  for (size_t i = first; i < end; ++i) {
    s_glyph_quad& q = v_drawn[i];
    const s_glyph* g = v_glyphs[i];
    if (!g) {
      // A character with no glyph becomes a zero-size quad at the pen with zero texture values,
      // and the pen does not move.
      q = s_glyph_quad{pen, line_y, pen, line_y, pen, line_y, pen, line_y, 0, 0, 0, 0, 0, 0, 0, 0};
      continue;
    }
    // The offset before a glyph moves the pen here and again in its advance.
    pen += g->offset_left;
    const float top = line_y - g->height / 2, bottom = line_y + g->height / 2, right = pen + g->width;
    // The corners are (pen, bottom), (pen, top), (right, bottom) and (right, top), followed by the
    // texture left/right and bottom/top values in the same corner order, so the glyph is centred
    // vertically on line_y.
    q = s_glyph_quad{pen,          bottom,       pen,           top,           right,        bottom,
                     right,        top,          g->tex_left,   g->tex_left,   g->tex_right, g->tex_right,
                     g->tex_bottom, g->tex_top,  g->tex_bottom, g->tex_top};
    pen += glyph_advance(g);
  }
}

void s_text_module::set_text(const char16_t* text, float x, float y, float width, float) {
  if (!p_font) return;
  const std::u16string new_text = text ? text : u"";
  // The arrays are resized only when the text changes, but the glyph pointers below are looked up
  // again on every call.
  if (new_text != s_text) {
    s_text = new_text;
    v_glyphs.resize(s_text.size());
    v_drawn.resize(s_text.size());
  }
  for (size_t i = 0; i < s_text.size(); ++i) v_glyphs[i] = p_font->get_glyph(s_text[i]);

  const size_t n = s_text.size();
  const float line_step = p_font->get_line_height();
  float line_y = y + p_font->get_ascent();
  float line_width = 0.0f;
  size_t line_start = 0, pos = 0;
  // For width 100 and words of 30, 30 and 50 that each end in a space, the first two fit (60) and
  // the third overflows at 110. The first two are emitted as one line, and the third starts the
  // next line with line_width 50.
  while (pos < n) {
    // A word runs up to and including the next space or line feed record.
    const size_t word_start = pos;
    float word_width = 0.0f;
    const s_glyph* last = nullptr;
    while (pos < n) {
      last = v_glyphs[pos++];
      word_width += glyph_advance(last);
      if (ends_word(last)) break;
    }
    if (ends_word(last) && last->code == 32) {
      if (line_width + word_width <= width) {
        line_width += word_width;
        continue;
      }
      // The line ends before this word; the space that ended it takes a copy
      // of the quad before it. The first word of a text has none to copy.
      emit_line(line_start, word_start, x, line_y);
      if (word_start >= 2) v_drawn[word_start - 1] = v_drawn[word_start - 2];
      line_width = word_width;
      line_start = word_start;
      line_y += line_step;
      continue;
    }
    // A line feed or the end of the text ends the line, fitting or not.
    emit_line(line_start, pos, x, line_y);
    line_width = 0.0f;
    line_start = pos;
    line_y += line_step;
  }
  // Words ended by a space that still fit leave the last line open, and this emits it.
  if (line_start < n) emit_line(line_start, n, x, line_y);
  v_quads = v_drawn;
}

void s_text_module::update_rect() {
  if (v_quads.empty()) {
    std::fill(f_rect, f_rect + 4, 0.0f);
    return;
  }
  f_rect[0] = f_rect[2] = v_quads.front().x0;
  f_rect[1] = f_rect[3] = v_quads.front().y0;
  for (const s_glyph_quad& q : v_quads) {
    // The rect holds min x, min y, max x and max y over every corner.
    for (float cx : {q.x0, q.x1, q.x2, q.x3}) f_rect[0] = std::min(f_rect[0], cx), f_rect[2] = std::max(f_rect[2], cx);
    for (float cy : {q.y0, q.y1, q.y2, q.y3}) f_rect[1] = std::min(f_rect[1], cy), f_rect[3] = std::max(f_rect[3], cy);
  }
}

void s_text_module::move(float dx, float dy) {
  for (s_glyph_quad& q : v_quads) shift_quad(q, dx, dy);
  // Copying back discards any transform applied to v_drawn.
  v_drawn = v_quads;
}

void s_text_module::draw(i_graph*, bool unrounded) {
  // The graph argument is ignored, and the app's graph is used instead.
  i_graph* graph = p_app ? p_app->get_graph() : nullptr;
  if (!graph || !p_font) return;
  // The renderer takes a 16-bit count: a longer text draws its first 32767 quads.
  const int16_t count = int16_t(std::min<size_t>(v_drawn.size(), INT16_MAX));
  if (unrounded)
    graph->draw_image_polygon(p_font->get_image(), v_drawn.data(), count);
  else
    graph->draw_image_polygon_rounded(p_font->get_image(), v_drawn.data(), count);
}

// The position is ignored, and the quads draw where they already are.
void s_text_module::draw_ex(float, float, bool unrounded) { draw(nullptr, unrounded); }

}  // namespace e_engine
