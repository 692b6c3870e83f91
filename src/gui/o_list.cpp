/*
 * Keeps each list line as a text module from the application. A line is laid out in the list's
 * untransformed rectangle, one line height under the line before, and is then moved by the list's
 * matrix and by whole-pixel scrolling. The selection and hover are int16 indices that can point
 * past the line vector, so reads go through get_selected and get_hover. draw clips to the
 * transformed rectangle, draws the selector sprite and the marked lines, then every line.
 * serialise stores the texts and rebuilds the lines with add_item, which needs the font restored
 * first.
 */
#include "gui/o_list.h"

#include <algorithm>
#include <cstdlib>

#include "engine/e_font.h"
#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_random.h"
#include "engine/e_text.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "gui/o_sprite.h"

namespace e_gui {

namespace {

// "a,r,g,b" into a packed colour; channels the text lacks keep their values.
uint32_t parse_color(const std::string& value, uint32_t color) {
  // Each channel is masked to 8 bits, so 300 becomes 44. For example, "128,255" applied to
  // 0xFF00FFFF gives 0x80FFFFFF.
  int ch[4] = {int(color >> 24), int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF)};
  parse_fields(value.c_str(), "i,i,i,i", &ch[0], &ch[1], &ch[2], &ch[3]);
  return uint32_t(ch[0] & 0xFF) << 24 | uint32_t(ch[1] & 0xFF) << 16 | uint32_t(ch[2] & 0xFF) << 8 |
         uint32_t(ch[3] & 0xFF);
}

// The colour with its alpha scaled by another alpha.
uint32_t scale_alpha(uint32_t color, uint32_t alpha) {
  // Only alpha changes: alpha 0x80 scaled by 128 gives 128*128/255 = 64. The second alpha must
  // stay within 0..255 for the result to fit the top byte.
  return ((color >> 24) * alpha / 255u) << 24 | (color & 0x00FFFFFFu);
}

void io_i16(gui_stream& stream, int16_t& v) {
  // Little-endian, low byte first: -2 is written as 0xFE, 0xFF.
  uint8_t b[2] = {uint8_t(uint16_t(v)), uint8_t(uint16_t(v) >> 8)};
  stream.io_bytes(b, 2);
  // A failed read leaves v as it was.
  if (stream.is_reading() && stream.is_ok()) v = int16_t(uint16_t(b[0] | b[1] << 8));
}

}  // namespace

s_list::s_list(i_gui_env* env) : s_obj(env) {
  m_type_name = "list";
  // Unlike the base defaults, a list is not modal and takes part in focus.
  b_modal = 0;
  b_use_focus = 1;
}

// There is no bounds check here: callers pass an index that is_line accepts, or one taken from a
// non-empty vector.
float s_list::line_top(size_t index) const { return m_lines[index]->get_symbol_offset_y(0); }

int32_t s_list::view_distance(int32_t index) const {
  if (!is_line(index)) return 0;
  const int32_t t = static_cast<int32_t>(line_top(size_t(index)));
  // corners[3] is the y of the transformed left-top corner and corners[1] that of the left-bottom
  // one, so y grows downward. With top 100, bottom 400 and height 30, a line at 390 gives 20 and a
  // line at 80 gives -20.
  const int32_t top = static_cast<int32_t>(m_frame.corners[3]);
  const int32_t bottom = static_cast<int32_t>(m_frame.corners[1]);
  if (t < top) return t - top;
  if (t + i_line_height > bottom) return t + i_line_height - bottom;
  return 0;
}

void s_list::scroll_lines(float dy) {
  if (dy == 0.0f) return;
  for (e_engine::i_text* line : m_lines) line->translate(0.0f, dy);
  p_env->set_dirty();
}

void s_list::scroll_into_view() {
  const int32_t shift = view_distance(i_selected);
  if (shift != 0) scroll_lines(static_cast<float>(-shift));
}

void s_list::add_item(const std::u16string& text) {
  e_engine::i_app* app = p_env->get_app();
  if (text.empty() || !p_font || !app) return;
  e_engine::i_text* line = app->create_text_module();
  if (!line) return;
  const float left = m_rect[2], width = m_rect[6] - m_rect[2];
  // The first line starts at the rectangle's left-top y. Later lines go under the last line's
  // current top, so they follow any scrolling already done.
  const float y = m_lines.empty() ? m_rect[3] : line_top(m_lines.size() - 1) + static_cast<float>(i_line_height);
  // The module holds a reference of its own, given back with it.
  line->set_font(app->get_font(p_font->get_name()));
  line->set_text(text.c_str(), left, y, width);
  line->align_horizontal(0, left, width);
  // The line is laid out in the untransformed rectangle, then put through the list's matrix like
  // the others.
  line->transform(m_matrix);
  m_lines.push_back(line);
  i_selected = static_cast<int16_t>(m_lines.size() - 1);
  scroll_into_view();
}

void s_list::delete_item(int32_t index) {
  if (!is_line(index)) return;
  if (e_engine::i_app* app = p_env->get_app()) app->release_text_module(m_lines[size_t(index)]);
  m_lines.erase(m_lines.begin() + index);
  if (m_lines.empty()) {
    i_selected = i_hover = -1;
    return;
  }
  // The selection moves to the last line, not to a neighbour of the removed one. The hover is left
  // as it is, and get_hover filters it if it now points past the end.
  i_selected = static_cast<int16_t>(m_lines.size() - 1);
  scroll_into_view();
}

void s_list::clear() {
  e_engine::i_app* app = p_env->get_app();
  // Without an application the modules are not given back, but the pointers are dropped all the
  // same.
  for (e_engine::i_text* line : m_lines)
    if (app) app->release_text_module(line);
  m_lines.clear();
  i_selected = i_hover = -1;
}

bool s_list::init_object(bool resolve) {
  const bool ok = s_obj::init_object(resolve);
  // Only in resolve runs: the child with the fixed selector name is kept if it is a sprite;
  // otherwise p_selector becomes null.
  if (resolve) p_selector = dynamic_cast<s_sprite*>(p_env->get_child(this, selector_name));
  return ok;
}

void s_list::on_child_removed(s_obj* child) {
  // Keeps draw_marked from drawing through a pointer to a sprite that has left the list.
  if (child == p_selector) p_selector = nullptr;
}

void s_list::draw_marked(size_t index, float frame, uint32_t color, bool unrounded) {
  e_engine::i_graph* graph = p_env->get_graph();
  // A selector made by set_selector_image has its draw flag off, so the tree's draw pass skips it.
  // Its draw is called here directly, centred on the list's x and placed at the line's top plus
  // the font ascent.
  if (p_selector) {
    e_engine::s_point centre;
    centre.x = m_center.x;
    centre.y = line_top(index) + p_font->get_ascent();
    p_selector->set_center(&centre);
    p_selector->update_vertices();
    p_selector->m_frame.col = frame;
    p_selector->draw();
  }
  // The mark colour's alpha is scaled by the list's alpha byte, so fading the list also fades the
  // marks.
  graph->set_color_argb(scale_alpha(color, i_color >> 24));
  m_lines[index]->draw(graph, unrounded);
}

bool s_list::draw() {
  e_engine::i_graph* graph = p_env->get_graph();
  if (!p_font || !graph) return false;
  const float* c = m_frame.corners;
  // Left, top, right and bottom of the transformed rectangle: left-top x and y, right-top x,
  // left-bottom y.
  const float clip[4] = {c[2], c[3], c[6], c[1]};
  graph->set_clip_rect(clip);
  const bool unrounded = i_state == e_engine::anim_playing;
  const int32_t selected = get_selected(), hover = get_hover();
  if (selected >= 0) draw_marked(size_t(selected), 2.0f, i_color_selected, unrounded);
  // A line that is both hovered and selected is marked only as selected.
  if (hover >= 0 && hover != selected) draw_marked(size_t(hover), 1.0f, i_color_hover, unrounded);
  graph->set_color_argb(i_color);
  for (e_engine::i_text* line : m_lines) line->draw(graph, unrounded);
  graph->clear_clip_rect();
  return false;
}

void s_list::release() {
  clear();
  if (p_font) {
    if (e_engine::i_app* app = p_env->get_app()) app->release_font(p_font);
    p_font = nullptr;
  }
  s_obj::release();
}

bool s_list::on_mouse_move(const e_engine::s_point* pos) {
  if (!hit_test(pos->x, pos->y)) {
    i_hover = -1;
    return false;
  }
  // A pointer inside the list counts as handled even when there are no lines.
  if (m_lines.empty()) return true;
  const int32_t row =
      (static_cast<int32_t>(pos->y) - static_cast<int32_t>(line_top(0))) / i_line_height;
  i_hover = is_line(row) ? static_cast<int16_t>(row) : int16_t(-1);
  return true;
}

bool s_list::on_mouse_down(const e_engine::s_point*, int button) {
  // A hover left past the end by a deletion or a restore counts as none.
  if (button >= 0 || get_hover() < 0) return false;
  i_selected = i_hover;
  scroll_into_view();
  // s_list leaves on_child_event to the base, so the click report starts at the parent and climbs
  // until some ancestor takes it.
  on_child_event(this, gui_msg_list_click, 0);
  return true;
}

bool s_list::on_focus_lost() {
  // The hover is dropped with the focus; the next move inside the list sets it again.
  i_hover = -1;
  return s_obj::on_focus_lost();
}

void s_list::update_vertices() {
  s_obj::update_vertices();
  // After the base has placed the corners, each line takes the list's new matrix so the text stays
  // on the rectangle.
  for (e_engine::i_text* line : m_lines) line->transform(m_matrix);
}

void s_list::set_selector_image(const std::string& name) {
  e_engine::i_app* app = p_env->get_app();
  if (!app) return;
  // Load first: when the new image fails, the selector keeps the one it has.
  e_engine::i_image* img = app->load_image(name.c_str(), false);
  if (!img) return;
  // Two columns and one row, for the frames that draw_marked picks with m_frame.col.
  img->set_columns(2);
  img->set_rows(1);
  if (!p_selector) {
    p_selector = make_child_sprite(p_env, selector_name);
    if (!p_selector) {
      // Not a sprite: nothing can show the image.
      app->release_image(img);
      return;
    }
    // A newly made selector starts at the origin, takes the list's colour and is hidden from the
    // tree's draw pass before it joins the children.
    e_engine::s_point origin;
    p_selector->set_center(&origin);
    p_selector->i_color = i_color;
    p_selector->enable_draw(false);
    p_env->attach_object(this, p_selector);
  }
  // The old image is given back only after the new one has loaded.
  if (p_selector->p_img) app->release_image(p_selector->p_img);
  p_selector->p_img = img;
  p_selector->i_cols = 2;
  p_selector->i_rows = 1;
}

bool s_list::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  if (key == "font") {
    e_engine::i_app* app = p_env->get_app();
    // Without an application the key still counts as handled, and the font stays as it is.
    if (!app) return true;
    // Take the new font before giving the old one back.
    e_engine::i_font* font = app->get_font(value.c_str());
    if (p_font) app->release_font(p_font);
    // A font the application cannot find leaves p_font null; the list then draws nothing and
    // add_item refuses new lines.
    p_font = font;
  } else if (key == "height") {
    // The hover row divides by the line height.
    i_line_height = std::max(1, std::atoi(value.c_str()));
  } else if (key == "img_selector") {
    set_selector_image(value);
  } else if (key == "color_selected") {
    i_color_selected = parse_color(value, i_color_selected);
  } else if (key == "color_hover") {
    i_color_hover = parse_color(value, i_color_hover);
  } else {
    return false;
  }
  return true;
}

void s_list::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  stream.io_u32(i_color_selected);
  stream.io_u32(i_color_hover);
  stream.io_i32(i_line_height);
  io_i16(stream, i_selected);
  io_i16(stream, i_hover);
  // Clamped after reading, as in set_param, so a stored 0 cannot reach the row division.
  if (stream.is_reading()) i_line_height = std::max(1, i_line_height);

  // The font comes before the lines, because add_item does nothing without one.
  io_font_name(stream, p_font, *this);

  uint32_t count = static_cast<uint32_t>(m_lines.size());
  stream.io_u32(count);
  if (!stream.is_reading()) {
    for (e_engine::i_text* line : m_lines) {
      std::u16string text = line->get_text();
      stream.io_wtext(text);
    }
    return;
  }
  // The lines select themselves as they are added; the stored hover stays.
  const int16_t selected = i_selected, hover = i_hover;
  clear();
  // Each line takes at least 6 bytes: a count past what is left fails the
  // stream at the first missing line and the loop ends there.
  for (uint32_t i = 0; i < count && stream.is_ok(); ++i) {
    std::u16string text;
    stream.io_wtext(text);
    if (stream.is_ok()) add_item(text);
  }
  // After loading, the last line added is the selection; the stored selection survives only when
  // no line came back.
  if (m_lines.empty()) i_selected = selected;
  i_hover = hover;
}

s_obj* create_list(const char* type_name, i_gui_env* env) { return create_named<s_list>("list", type_name, env); }

}  // namespace e_gui
