/*
 * Draws a text framed by up to nine images: a centre quad equal to the text box, four corners
 * outside its corners, and four edges stretched between those corners. update_layout records the
 * rectangle's edges, and align_text moves the text box to them. layout_frame then builds the nine
 * local quads around the moved box, and update_vertices or rebuild_transform carries those quads
 * to screen coordinates for draw. The tooltip builds on this. On a modal message it looks up a
 * text by key, follows the cursor, turns away from the screen edges and stays inside them, and
 * fades in or out by 10 alpha per update.
 */
#include "gui/o_baloon.h"

#include <algorithm>
#include <cstdlib>

#include "engine/e_app.h"
#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_text.h"
#include "gui/gui_parse.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

namespace {

// Indexed by piece number: key i sets p_pieces[i] through set_param.
const char* const piece_keys[s_baloon::piece_count] = {"img",   "img_lu", "img_ru", "img_rd", "img_ld",
                                                       "img_l", "img_t",  "img_r",  "img_b"};

// The drawing order: centre, corners, then edges.
const int draw_order[s_baloon::piece_count] = {
    s_baloon::piece_centre, s_baloon::piece_left_upper, s_baloon::piece_right_lower,
    s_baloon::piece_left_lower, s_baloon::piece_right_upper, s_baloon::piece_left,
    s_baloon::piece_top, s_baloon::piece_right, s_baloon::piece_bottom};

// A quad as four x,y corners in the order left-bottom, left-top, right-bottom, right-top.
void set_quad(float q[8], float lbx, float lby, float ltx, float lty, float rbx, float rby, float rtx, float rty) {
  const float v[8] = {lbx, lby, ltx, lty, rbx, rby, rtx, rty};
  std::copy(v, v + 8, q);
}

// Corners of a quad by index: 0 left-bottom, 1 left-top, 2 right-bottom,
// 3 right-top.
const float* corner(const float q[8], int i) { return q + 2 * i; }

void set_quad_from(float q[8], const float* a, const float* b, const float* c, const float* d) {
  set_quad(q, a[0], a[1], b[0], b[1], c[0], c[1], d[0], d[1]);
}

}  // namespace

s_baloon::s_baloon(i_gui_env* env) : s_text(env) {}

bool s_baloon::set_param(const std::string& key, const std::string& value) {
  s_text::set_param(key, value);
  for (int i = 0; i < piece_count; ++i) {
    if (key != piece_keys[i]) continue;
    set_piece(i, value);
    return true;
  }
  // 1 aligns the text box's right (or bottom) edge to the recorded edge and -1 its left (or top)
  // edge; any other value leaves it in place.
  if (key == "aling_baloon")
    i_align_h = std::atoi(value.c_str());
  else if (key == "valing_baloon")
    i_align_v = std::atoi(value.c_str());
  else if (key == "vertex_transform")
    b_vertex_transform = static_cast<uint8_t>(std::atoi(value.c_str()));
  else
    return false;
  return true;
}

void s_baloon::set_piece(int index, const std::string& name) { replace_image(p_env->get_app(), p_pieces[index], name); }

void s_baloon::align_text(bool always) {
  p_module->update_rect();
  float box[4];
  p_module->get_rect(box);
  // With i_align_h 1, f_right 300 and a box ending at x 280, dx is 20 and the text moves 20 right.
  const float dx = i_align_h == 1 ? f_right - box[2] : i_align_h == -1 ? f_left - box[0] : 0.0f;
  const float dy = i_align_v == 1 ? f_bottom - box[3] : i_align_v == -1 ? f_top - box[1] : 0.0f;
  // Unless forced, nothing moves when the text already sits on its aligned edges.
  if (!always && dx == 0.0f && dy == 0.0f) return;
  set_text_pos(dx, dy);
  // The box is refreshed after the move so that layout_frame reads the moved box.
  p_module->update_rect();
}

void s_baloon::set_text(const char16_t* text) {
  s_text::set_text(text);
  if (!p_module) return;
  align_text(false);
  layout_frame();
  rebuild_transform();
}

void s_baloon::update_layout() {
  s_text::update_layout();
  // Taken from the rectangle's corners in the quad order: the right-top x, the left-top x, the
  // left-top y and the left-bottom y.
  f_right = m_rect[6];
  f_left = m_rect[2];
  f_top = m_rect[3];
  f_bottom = m_rect[1];
  if (!p_module) return;
  align_text(true);
  layout_frame();
  update_vertices();
}

void s_baloon::layout_frame() {
  float box[4];
  p_module->get_rect(box);
  // A quad's top y is its smaller y here, so pieces above the box reach up to t - h.
  const float l = box[0], t = box[1], r = box[2], b = box[3];
  set_quad(m_local[piece_centre], l, b, l, t, r, b, r, t);
  std::copy(m_local[piece_centre], m_local[piece_centre] + 8, m_screen[piece_centre]);
  // A corner without an image is built with zero size, so the edges beside
  // it still end at the text box.
  auto size = [this](int i, float& w, float& h) {
    w = p_pieces[i] ? static_cast<float>(p_pieces[i]->get_width()) : 0.0f;
    h = p_pieces[i] ? static_cast<float>(p_pieces[i]->get_height()) : 0.0f;
  };
  float w, h;
  size(piece_left_upper, w, h);
  // A 16 by 12 left-upper image with box left 100 and top 50 gives a quad from x 84 to 100 and
  // from y 38 to 50.
  set_quad(m_local[piece_left_upper], l - w, t, l - w, t - h, l, t, l, t - h);
  size(piece_left_lower, w, h);
  set_quad(m_local[piece_left_lower], l - w, b + h, l - w, b, l, b + h, l, b);
  size(piece_right_upper, w, h);
  set_quad(m_local[piece_right_upper], r, t, r, t - h, r + w, t, r + w, t - h);
  size(piece_right_lower, w, h);
  set_quad(m_local[piece_right_lower], r, b + h, r, b, r + w, b + h, r + w, b);

  const float* lu = m_local[piece_left_upper];
  const float* ll = m_local[piece_left_lower];
  const float* ru = m_local[piece_right_upper];
  const float* rl = m_local[piece_right_lower];
  // Edges join the inner corners of the corner quads. For example, the top edge runs from the
  // left-upper quad's right side to the right-upper quad's left side, so its length follows the
  // text box.
  set_quad_from(m_local[piece_top], corner(lu, 2), corner(lu, 3), corner(ru, 0), corner(ru, 1));
  set_quad_from(m_local[piece_bottom], corner(ll, 2), corner(ll, 3), corner(rl, 0), corner(rl, 1));
  set_quad_from(m_local[piece_left], corner(ll, 1), corner(lu, 0), corner(ll, 3), corner(lu, 2));
  set_quad_from(m_local[piece_right], corner(rl, 1), corner(ru, 0), corner(rl, 3), corner(ru, 2));
}

void s_baloon::update_vertices() {
  s_text::update_vertices();
  for (int p = 0; p < piece_count; ++p) {
    for (int i = 0; i < 4; ++i) {
      const s_point2 in = {m_local[p][2 * i], m_local[p][2 * i + 1]};
      s_point2 out;
      // Each local corner goes through the object's matrix, so the frame moves, turns and scales
      // with the object.
      mat3_transform_point(in, m_matrix, out);
      m_screen[p][2 * i] = out.x;
      m_screen[p][2 * i + 1] = out.y;
    }
  }
}

bool s_baloon::rebuild_transform() {
  // With vertex_transform set, the base transform is used. Otherwise the matrix is built here from
  // the frame and the screen quads are refreshed.
  if (b_vertex_transform) return s_obj::rebuild_transform();
  frame_matrix(m_matrix, m_center, m_frame.pp, m_frame.a, m_frame.s, m_frame.tr);
  update_vertices();
  return false;
}

bool s_baloon::draw() {
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  select_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  for (int p : draw_order) {
    if (!p_pieces[p]) continue;
    if (b_moved)
      graph->draw_image_frame_unsnapped(p_pieces[p], m_screen[p], 1.0f, 1.0f);
    else
      graph->draw_image_frame(p_pieces[p], m_screen[p], 1.0f, 1.0f);
  }
  // The text is drawn last, over its frame.
  return s_text::draw();
}

void s_baloon::release() {
  for (e_engine::i_image*& img : p_pieces) give_back_image(p_env->get_app(), img);
  s_text::release();
}

void s_baloon::serialise(gui_stream& stream) {
  s_text::serialise(stream);
  // All presence flags come before any name, so a reader knows which names follow. A piece read as
  // absent keeps whatever image it already had.
  uint8_t present[piece_count];
  for (int i = 0; i < piece_count; ++i) {
    present[i] = p_pieces[i] ? 1 : 0;
    stream.io_flag(present[i]);
  }
  for (int i = 0; i < piece_count; ++i) {
    if (!present[i]) continue;
    // When reading, the current name is only a starting value that io_text overwrites.
    std::string name = p_pieces[i] ? p_pieces[i]->get_name() : "";
    stream.io_text(name);
    if (!stream.is_reading() || !stream.is_ok()) continue;
    // The piece is replaced only for a name saved_image_name_loads accepts for this object;
    // otherwise it stays as it was.
    if (saved_image_name_loads(m_type_name, m_object_name, name)) set_piece(i, name);
  }
  // This field order is the record layout, which counting, writing and reading all walk.
  stream.io_i32(i_align_h);
  stream.io_i32(i_align_v);
  stream.io_f32(f_top);
  stream.io_f32(f_bottom);
  stream.io_f32(f_right);
  stream.io_f32(f_left);
  stream.io_u8(b_vertex_transform);
}

// ---------------------------------------------------------------------------
// The tooltip

s_tooltips::s_tooltips(i_gui_env* env) : s_baloon(env) {}

bool s_tooltips::dispatch_event(int code, intptr_t param) {
  // Only the modal message is handled here; its parameter carries a text key as a C string.
  if (code != gui_event_modal) return s_obj::dispatch_event(code, param);
  show_text_key(reinterpret_cast<const char*>(param));
  return true;
}

void s_tooltips::show_text_key(const char* key) {
  // A null or empty key asks the tooltip to hide, and update then fades it out.
  if (!key || !*key) {
    i_show = 1;
    return;
  }
  // Already shown with this key, so nothing changes.
  if (i_show == 0 && m_key == key) return;
  if (m_key != key) {
    e_engine::i_app* app = p_env->get_app();
    const char16_t* text = app ? app->get_text(key) : nullptr;
    // A key with no text leaves the tooltip as it was, whether hidden or showing its old text.
    if (!text || !*text) return;
    m_key = key;
    set_text(text);
  }
  e_engine::s_point pos;
  if (e_engine::i_app* app = p_env->get_app()) app->get_cursor_pos(&pos);
  place_near_cursor(pos.x, pos.y);
  i_show = 0;
  enable_draw(true);
}

void s_tooltips::place_near_cursor(float x, float y) {
  const float w = get_width();
  // The tooltip turns to the cursor's left past a fixed x of 800, whatever
  // the window's width.
  if (x + w > 800.0f) {
    // With width 200 and cursor x 700, 900 passes 800, so x becomes 700 - 120 = 580, 25 below the
    // cursor. At cursor x 500, x becomes 500 + 155 = 655, 30 above.
    m_frame.tr[0] = x - (w * 0.5f + 20.0f);
    m_frame.tr[1] = y + 25.0f;
  } else {
    m_frame.tr[0] = x + w * 0.5f + 55.0f;
    m_frame.tr[1] = y - 30.0f;
  }
  rebuild_transform();
  turn_from_edges(x, y);
  keep_on_screen();
}

void s_tooltips::turn_from_edges(float x, float y) {
  e_engine::i_app* app = p_env->get_app();
  if (!app) return;
  // How far the tooltip stays from the cursor on the side it turns to: clear
  // of the cursor's picture below and right of its point, close above and
  // left of it.
  constexpr float gap_before = 30.0f, gap_after = 32.0f;
  float left, top, right, bottom;
  get_bounds(left, top, right, bottom);
  const float width = static_cast<float>(app->get_width()), height = static_cast<float>(app->get_height());
  float dx = 0.0f, dy = 0.0f;
  // With screen width 1024, right edge 1100 and cursor x 1000, dx is 970 - 1100 = -130, so the
  // right edge ends 30 left of the cursor.
  if (right > width) dx = (x - gap_before) - right;
  else if (left < 0.0f) dx = (x + gap_after) - left;
  if (bottom > height) dy = (y - gap_before) - bottom;
  else if (top < 0.0f) dy = (y + gap_after) - top;
  if (dx == 0.0f && dy == 0.0f) return;
  m_frame.tr[0] += dx;
  m_frame.tr[1] += dy;
  rebuild_transform();
}

void s_tooltips::keep_on_screen() {
  e_engine::i_app* app = p_env->get_app();
  if (!app) return;
  float left, top, right, bottom;
  get_bounds(left, top, right, bottom);
  const float width = static_cast<float>(app->get_width()), height = static_cast<float>(app->get_height());
  // What does not fit on the other side either moves back in; a tooltip
  // larger than the screen keeps its left and top edges in sight.
  float dx = right > width ? width - right : 0.0f;
  float dy = bottom > height ? height - bottom : 0.0f;
  // Applied after the right and bottom shifts, so the left and top edges win when both sides
  // overflow.
  if (left + dx < 0.0f) dx = -left;
  if (top + dy < 0.0f) dy = -top;
  if (dx == 0.0f && dy == 0.0f) return;
  m_frame.tr[0] += dx;
  m_frame.tr[1] += dy;
  rebuild_transform();
}

void s_tooltips::get_bounds(float& left, float& top, float& right, float& bottom) const {
  left = top = right = bottom = 0.0f;
  bool any = false;
  for (int p = 0; p < piece_count; ++p) {
    // The centre always counts, so the bounds always cover the text box; other pieces count only
    // with an image.
    if (p != piece_centre && !p_pieces[p]) continue;
    for (int i = 0; i < 4; ++i) {
      const float x = m_screen[p][2 * i], y = m_screen[p][2 * i + 1];
      left = any ? std::min(left, x) : x;
      right = any ? std::max(right, x) : x;
      top = any ? std::min(top, y) : y;
      bottom = any ? std::max(bottom, y) : y;
      any = true;
    }
  }
}

void s_tooltips::keep_hidden() {
  // The next two updates are skipped entirely, and the fade drops to 0 so nothing shows meanwhile.
  // The environment is marked dirty only when the fade changed.
  i_kept_hidden = 2;
  if (f_fade == 0.0f) return;
  f_fade = 0.0f;
  p_env->set_dirty();
}

bool s_tooltips::update(uint32_t) {
  if (i_kept_hidden > 0) {
    --i_kept_hidden;
    return false;
  }
  // Fully faded and asked to hide, so there is nothing to fade or move.
  if (f_fade == 0.0f && i_show == 1) return false;
  // Fading in from 0 reaches 255 on the 26th update, since the last step is clamped from 260.
  if (i_show == 0 && f_fade < 255.0f) f_fade = std::min(f_fade + 10.0f, 255.0f);
  if (i_show == 1 && f_fade > 0.0f) {
    f_fade -= 10.0f;
    // Faded below 0: no longer drawn. (A fade that lands on 0 stays drawn,
    // unseen, until it is shown again.)
    if (f_fade < 0.0f) {
      f_fade = 0.0f;
      enable_draw(false);
    }
  }
  e_engine::s_point pos;
  if (e_engine::i_app* app = p_env->get_app()) app->get_cursor_pos(&pos);
  place_near_cursor(pos.x, pos.y);
  return false;
}

bool s_tooltips::draw() {
  const uint32_t saved = i_color;
  // The drawn alpha is the lower of the colour's own alpha and the fade. Colour alpha 128 with
  // fade 200 draws at 128; with fade 40 it draws at 40.
  const uint32_t fade = f_fade > 0.0f ? static_cast<uint32_t>(std::min(f_fade, 255.0f)) : 0u;
  const uint32_t alpha = std::min(saved >> 24, fade);
  i_color = alpha << 24 | (saved & 0x00FFFFFFu);
  s_baloon::draw();
  // The configured colour comes back after drawing, so serialise and later draws see it unfaded.
  i_color = saved;
  return false;
}

void s_tooltips::serialise(gui_stream& stream) {
  s_baloon::serialise(stream);
  stream.io_text(m_key);
  stream.io_f32(f_fade);
  stream.io_i32(i_show);
}

s_obj* create_baloon_object(const char* type_name, i_gui_env* env) {
  return create_named<s_baloon>("baloon", type_name, env);
}

s_obj* create_tooltip_object(const char* type_name, i_gui_env* env) {
  return create_named<s_tooltips>("tooltip", type_name, env);
}

}  // namespace e_gui
