/*
 * Shows one frame of an image's column-by-row grid inside the object's four corner points.
 * Parameters set the image and the grid; each sprite lays its own grid on the shared image before
 * drawing. A fractional row cross-fades into the next row while the sprite moves. A lazily built
 * cache of opaque pixel positions supplies random points on the image. Hit tests read the image
 * pixel directly.
 */
#include "gui/o_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "gui/gui_parse.h"
#include "gui/gui_stream.h"
#include "gui/o_common.h"
#include "gui/i_gui_env.h"

namespace e_gui {

namespace {

// Grids below one column or row would divide by zero.
int32_t grid_count(const std::string& value) { return std::max(1, std::atoi(value.c_str())); }

// The alpha byte of a fading frame: a factor 0..255 (kept to its low byte)
// scaled by the colour's own alpha.
uint32_t with_alpha(uint32_t color, float factor) {
  // The factor goes through int32 and uint16 before its low byte is kept. For example, a factor of
  // 128 on alpha 200 gives 128 * 200 / 255 = 100.
  const uint32_t f = static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int32_t>(factor))) & 0xFFu;
  const uint32_t a = f * (color >> 24) / 255u;
  return a << 24 | (color & 0x00FFFFFFu);
}

}  // namespace

s_sprite::s_sprite(i_gui_env* env) : s_obj(env) {}

namespace {

// A frame value of a corrupt record (not finite) draws the first frame.
int32_t frame_number(float v) { return std::isfinite(v) ? 1 + static_cast<int32_t>(v) : 1; }

}  // namespace

// Values are 1-based and wrap around the grid. With 4 columns, 1 gives 1, 4.5 gives 4, and 5 wraps
// to 1. Because fmod keeps the sign, a value below 1 such as 0.5 gives 0.
int32_t s_sprite::frame_column(float col, int32_t cols) {
  return frame_number(std::floor(std::fmod(col - 1.0f, static_cast<float>(cols))));
}

int32_t s_sprite::frame_row(float row, int32_t rows) { return frame_column(row, rows); }

// Rounding up gives the row being faded toward. Row 2.3 of 4 gives 3, a whole row 2 gives 2 again,
// and row 4.5 of 4 gives 5.
int32_t s_sprite::frame_next_row(float row, int32_t rows) {
  return frame_number(std::ceil(std::fmod(row - 1.0f, static_cast<float>(rows))));
}

bool s_sprite::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  if (key == "img") {
    set_image(value);
  } else if (key == "mode") {
    i_mode = std::atoi(value.c_str());
  } else if (key == "cols") {
    i_cols = grid_count(value);
  } else if (key == "rows") {
    i_rows = grid_count(value);
  } else if (key == "moved") {
    b_moved = static_cast<uint8_t>(std::atoi(value.c_str()));
  } else {
    return false;
  }
  return true;
}

// Cached points are pixel positions of the old image, so they are dropped only when the image
// object really changed.
void s_sprite::set_image(const std::string& name) {
  e_engine::i_image* old = p_img;
  replace_image(p_env->get_app(), p_img, name);
  // The name is recorded so apply_grid can tell that the image still shows what "img" named.
  if (p_img != old) m_points.clear();
  m_grid_image = p_img ? p_img->get_name() : "";
}

void s_sprite::apply_grid() {
  if (!p_img || m_grid_image != p_img->get_name()) return;
  // Each dimension is written only when it differs, so a draw with an unchanged grid leaves the
  // image alone.
  if (p_img->get_columns() != i_cols) p_img->set_columns(i_cols);
  if (p_img->get_rows() != i_rows) p_img->set_rows(i_rows);
}

void s_sprite::update_layout() {
  s_obj::update_layout();
  if (p_img) {
    p_img->set_columns(i_cols);
    p_img->set_rows(i_rows);
  }
}

bool s_sprite::draw() {
  if (!p_img) return false;
  // The grid must be reapplied before the column and row counts are read, or another object's grid
  // would be used.
  apply_grid();
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  select_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  const int32_t cols = std::max(1, p_img->get_columns());
  const int32_t rows = std::max(1, p_img->get_rows());
  const float c = m_frame.col, r = m_frame.row;
  const float column = static_cast<float>(frame_column(c, cols));
  const int32_t row = frame_row(r, rows);
  const float* quad = m_frame.corners;
  // A still sprite draws its one frame, snapped to whole pixels, and stops here.
  if (i_state != e_engine::anim_playing && !b_moved) {
    graph->draw_image_frame(p_img, quad, column, static_cast<float>(row));
    return false;
  }
  const int32_t next = frame_next_row(r, rows);
  // Blending needs a fractional row and a next row inside the grid. Row 4.5 of 4 points past the
  // last row and is drawn without a fade.
  if (b_frame_blend && next != row && next <= rows) {
    const float f = r - std::floor(r);
    const float next_row = static_cast<float>(next);
    // From 0.25 to 0.625 the next row fades in beneath the current one, at about half strength at
    // 0.4375. Above 0.625 the next row is drawn fully and the current one, drawn last, fades out:
    // at 0.8125 it is at about half. Below 0.25 only the current row shows.
    if (f >= 0.25f && f <= 0.625f) {
      graph->set_color_argb(with_alpha(i_color, (f - 0.25f) / 0.375f * 255.0f + 0.0f));
      graph->draw_image_frame_unsnapped(p_img, quad, column, next_row);
      graph->set_color_argb(i_color);
    }
    if (f > 0.625f) graph->draw_image_frame_unsnapped(p_img, quad, column, next_row);
    if (f >= 0.625f && f <= 1.0f) graph->set_color_argb(with_alpha(i_color, (f - 0.625f) / 0.375f * -255.0f + 255.0f));
  }
  graph->draw_image_frame_unsnapped(p_img, quad, column, static_cast<float>(row));
  return false;
}

void s_sprite::set_center(const e_engine::s_point* pos) {
  m_center = *pos;
  if (!p_img) return;
  apply_grid();
  // Half a frame's size: an image 256 pixels wide with 4 columns gives a half width of 32.
  const float hw = static_cast<float>(p_img->get_width()) * 0.5f * (1.0f / static_cast<float>(std::max(1, p_img->get_columns())));
  const float hh = static_cast<float>(p_img->get_height()) * 0.5f * (1.0f / static_cast<float>(std::max(1, p_img->get_rows())));
  const float left = pos->x - hw, right = left + 2.0f * hw;
  const float top = pos->y - hh, bottom = top + 2.0f * hh;
  // Corners go left-bottom, left-top, right-bottom, right-top, the order the other code reads them
  // in; y grows downward, since top is y minus the half height.
  const float quad[8] = {left, bottom, left, top, right, bottom, right, top};
  std::copy(quad, quad + 8, m_rect);
  std::copy(quad, quad + 8, m_frame.corners);
}

void s_sprite::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  // The image name is handled through set_param("img"), so an image set this way also resets the
  // point cache and the grid name.
  io_image_name(stream, p_img, *this, [this](const std::string& name) { set_param("img", name); });
  stream.io_i32(i_cols);
  stream.io_i32(i_rows);
  stream.io_i32(i_mode);
  stream.io_u8(b_moved);
  stream.io_u8(b_frame_blend);
  if (stream.is_reading()) {
    // Read grids are kept at one or more columns and rows, the same bound grid_count keeps.
    i_cols = std::max(1, i_cols);
    i_rows = std::max(1, i_rows);
  }
}

void s_sprite::release() {
  m_points.clear();
  give_back_image(p_env->get_app(), p_img);
  s_obj::release();
}

bool s_sprite::hit_test_pixel(float x, float y) {
  if (!p_img) return false;
  // Offsets are taken from corner 2 and 3, the left-top point.
  const float dx = x - m_frame.corners[2], dy = y - m_frame.corners[3];
  // Differences no pixel index holds (far away, or not numbers) miss.
  const float limit = 2147483520.0f;
  // The limit is the largest float below 2^31, so the int32 casts stay in range; NaN fails both
  // comparisons.
  if (!(std::fabs(dx) < limit && std::fabs(dy) < limit)) return false;
  return p_img->is_pixel_set(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

void s_sprite::build_opaque_points() {
  if (!p_img) return;
  const uint32_t w = p_img->get_frame_width(), h = p_img->get_frame_height();
  const uint32_t total = w * h;
  // Opaque hits step by about a two-hundredth of the frame, so roughly 200 points come from a
  // fully opaque frame. A frame of 200 pixels or fewer steps by its whole size and samples only
  // pixel 0 on a hit.
  const uint32_t big = total > 200 ? total / 200 : total;
  uint32_t small = static_cast<uint32_t>(rnd_range(4, 16));
  // Misses step by a random small stride. On a 100 by 100 frame, big is 50 and a stride of 10
  // becomes 5.
  if (small < big) small = big / small;
  for (uint32_t i = 0; i < total;) {
    const uint32_t x = i % w, y = i / w;
    if (p_img->is_pixel_set(static_cast<int32_t>(x), static_cast<int32_t>(y))) {
      // x goes in the high 16 bits and y in the low 16; the loop only appends to the cache.
      m_points.push_back(x << 16 | y);
      i += big;
    } else {
      i += small;
    }
  }
}

bool s_sprite::get_random_opaque_point(float* x, float* y) {
  // The cache is built on first use and rebuilt only once it has been emptied.
  if (m_points.empty()) build_opaque_points();
  if (m_points.empty()) return false;
  const uint32_t p = m_points[rnd_int(static_cast<uint32_t>(m_points.size()))];
  *x = static_cast<float>(p >> 16) + m_frame.corners[2];
  *y = static_cast<float>(p & 0xFFFFu) + m_frame.corners[3];
  return true;
}

s_sprite* make_child_sprite(i_gui_env* env, const char* name) {
  s_obj* made = env->create_object("sprite");
  s_sprite* sprite = dynamic_cast<s_sprite*>(made);
  // A factory result that is not a sprite is released and deleted, so the caller gets either a
  // sprite or null.
  if (!sprite) {
    if (made) {
      made->release();
      delete made;
    }
    return nullptr;
  }
  sprite->m_object_name = name;
  return sprite;
}

s_obj* create_sprite(const char* type_name, i_gui_env* env) { return create_named<s_sprite>("sprite", type_name, env); }

}  // namespace e_gui
