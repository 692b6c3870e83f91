/*
 * Provides the triangle lattice geometry, a reader for binary level-shape files and the board that
 * draws one image per cell. parse_level_shape fills an s_level_shape, build_cells copies its
 * records into m_cells shifted by the board's offset, and find_cell_at maps a point back to a
 * present cell through its lattice key. A covered cell vanishes at once and a flying one falls
 * until it leaves the board; the update that finds every cell gone after such a change passes the
 * parent level. Saved cell states are read into m_saved_states by serialise and applied by key in
 * init_object.
 */
#include "game/minigames/triangle_field.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/e_byte_reader.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "game/minigames/base_level.h"
#include "game/base/record_io.h"

namespace triangle_game {

// ---------------------------------------------------------------------------
// The lattice

s_triangle lattice_triangle(int32_t row, int32_t column, bool apex_down) {
  const float left = column_step * static_cast<float>(column);
  const float top = row_step * static_cast<float>(row);
  const float bottom = row_step * static_cast<float>(row + 1);
  // Vertices come in the turning order point_in_triangle expects: apex down is top-left,
  // top-right, then the apex at left + column_step below; apex up is the apex at left +
  // column_step above, then bottom-right and bottom-left.
  if (apex_down) return {left, top, left + lattice_side, top, left + column_step, bottom};
  return {left + column_step, top, left + lattice_side, bottom, left, bottom};
}

s_point centroid(const s_triangle& t) {
  // The midpoint of the first two vertices, then two thirds of the way to it from the third:
  // (0,0), (6,0), (3,9) give the midpoint (3,0) and the centroid (3,3).
  const float mx = t.x1 + (t.x0 - t.x1) * 0.5f, my = t.y1 + (t.y0 - t.y1) * 0.5f;
  return {t.x2 + (mx - t.x2) * 2.0f / 3.0f, t.y2 + (my - t.y2) * 2.0f / 3.0f};
}

bool point_in_triangle(const s_triangle& t, float x, float y) {
  // Each line tests the side of one edge, and points on an edge count as inside; a triangle listed
  // in the opposite turning order contains no point.
  return (y - t.y0) * (t.x1 - t.x0) - (x - t.x0) * (t.y1 - t.y0) >= 0.0f &&
         (y - t.y1) * (t.x2 - t.x1) - (x - t.x1) * (t.y2 - t.y1) >= 0.0f &&
         (t.x0 - t.x2) * (y - t.y2) - (t.y0 - t.y2) * (x - t.x2) >= 0.0f;
}

bool is_apex_down(const s_triangle& t) {
  // The y values cut toward zero, in double so that no value is out of range.
  const double y0 = std::trunc(double(t.y0)), y1 = std::trunc(double(t.y1)), y2 = std::trunc(double(t.y2));
  // Two vertices whose cut y values lie within 3 form the flat edge, and the apex points down when
  // the third, uncut, has the greater y: y values 10, 12 and 40 give true.
  return (std::fabs(y1 - y0) <= 3.0 && t.y2 > t.y0) || (std::fabs(y2 - y0) <= 3.0 && t.y1 > t.y0) ||
         (std::fabs(y2 - y1) <= 3.0 && t.y0 > t.y1);
}

bool fits(const s_triangle& figure, const s_triangle& cell) {
  const s_point a = centroid(figure), b = centroid(cell);
  const float dx = a.x - b.x, dy = a.y - b.y;
  // Centroids at most the square root of 200 (about 14.1) apart and the same orientation: dx 10
  // and dy 10 just fit.
  return dx * dx + dy * dy <= 200.0f && is_apex_down(figure) == is_apex_down(cell);
}

// ---------------------------------------------------------------------------
// Level-shape files

namespace {

float get_f32(const uint8_t* p) {
  const uint32_t bits = e_engine::get_le32(p);
  float v;
  // memcpy carries the bits into the float without breaking aliasing rules.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

int32_t get_i32(const uint8_t* p) { return static_cast<int32_t>(e_engine::get_le32(p)); }

}  // namespace

bool parse_level_shape(const uint8_t* data, size_t size, s_level_shape& out, const char* what) {
  // Reset first, so any failure leaves an empty shape.
  out = s_level_shape();
  if (!data || size < shape_header_size) {
    write_log("> level shape '%s': %zu bytes, shorter than its %u-byte header\n", what, data ? size : 0,
              shape_header_size);
    return false;
  }
  // The header's own size sits at byte 8 and the record count at byte 12.
  const int32_t header = get_i32(data + 8);
  const int32_t count = get_i32(data + 12);
  if (header != static_cast<int32_t>(shape_header_size)) {
    write_log("> level shape '%s': header size %d, not %u\n", what, header, shape_header_size);
    return false;
  }
  // The records must lie within the file.
  if (count < 0 || static_cast<uint64_t>(count) * shape_record_size > size - shape_header_size) {
    write_log("> level shape '%s': %d records do not fit in its %zu bytes\n", what, count, size);
    return false;
  }
  std::memcpy(out.header, data, shape_header_size);
  out.records.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // Bytes 12 to 27 of each record are not read; the six triangle floats from byte 40 are written
    // through x0 as six consecutive floats.
    const uint8_t* r = data + shape_header_size + static_cast<size_t>(i) * shape_record_size;
    s_cell_record& rec = out.records[static_cast<size_t>(i)];
    rec.x = get_f32(r);
    rec.y = get_f32(r + 4);
    rec.flip = get_i32(r + 8);
    rec.key = get_i32(r + 28);
    rec.ref_x = get_f32(r + 32);
    rec.ref_y = get_f32(r + 36);
    float* points = &rec.triangle.x0;
    for (int k = 0; k < 6; ++k) points[k] = get_f32(r + 40 + 4 * k);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The board

bool s_piece_field::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  // The sprite sees every key; only offset belongs to the board.
  if (key != "offset") return false;
  parse_floats(m_offset, value.c_str(), value.size());
  return true;
}

bool s_piece_field::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) return false;
  on_child_event(this, msg_triangle_field_register, 0);
  if (!restored) return true;
  // Saved keys with no built cell are skipped.
  for (const auto& saved : m_saved_states) {
    auto it = m_cells.find(saved.first);
    if (it == m_cells.end()) continue;
    // Where a flying cell was and how it moved is not saved: it flies again.
    if (saved.second == s_cell::state_flying)
      start_flying(it->second);
    else
      it->second.state = saved.second;
  }
  // Saved after its last cell was covered and before the pass: it passes now.
  if (!m_cells.empty() && all_gone()) b_covered = true;
  return true;
}

void s_piece_field::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_f32s(m_offset, 2);
  uint32_t count = static_cast<uint32_t>(m_cells.size());
  stream.io_count(count, 8);
  if (!stream.is_reading()) {
    // Pairs go out in the map's key order.
    for (auto& entry : m_cells) {
      int32_t key = entry.first;
      stream.io_i32(key);
      stream.io_i32(entry.second.state);
    }
    return;
  }
  if (!stream.is_ok()) return;
  // Kept for init_object to apply by key; a state outside state_gone to state_flying rejects the
  // record.
  m_saved_states.assign(count, std::pair<int32_t, int32_t>(0, 0));
  for (auto& saved : m_saved_states) {
    stream.io_i32(saved.first);
    stream.io_i32(saved.second);
    if (stream.is_ok() && (saved.second < s_cell::state_gone || saved.second > s_cell::state_flying))
      reject_record(stream, "triangle field", m_object_name, "cell state " + std::to_string(saved.second));
  }
}

void s_piece_field::build_cells(const s_level_shape& shape) {
  for (const s_cell_record& from : shape.records) {
    s_cell_record rec = from;
    rec.x += m_offset[0];
    rec.y += m_offset[1];
    rec.ref_x += m_offset[0];
    rec.ref_y += m_offset[1];
    float* points = &rec.triangle.x0;
    // k % 2 sends the even indices (x) to offset 0 and the odd ones (y) to offset 1: with offset
    // (100, 50) the point (3, 9) becomes (103, 59).
    for (int k = 0; k < 6; ++k) points[k] += m_offset[k % 2];
    // A duplicate key overwrites the earlier record; every cell starts present.
    s_cell& cell = m_cells[rec.key];
    cell.record = rec;
    cell.state = s_cell::state_present;
  }
}

s_cell* s_piece_field::get_present_cell(int32_t key) {
  // Keys outside 0 to max_key are refused before the map is searched.
  if (key < 0 || key > max_key) return nullptr;
  auto it = m_cells.find(key);
  return it != m_cells.end() && it->second.state == s_cell::state_present ? &it->second : nullptr;
}

s_cell* s_piece_field::find_cell_at(float x, float y) {
  const float column = std::floor((x - m_offset[0]) / column_step);
  const float row = std::floor((y - m_offset[1]) / row_step);
  // Far off the board (or not a number): no key to try.
  if (!(std::fabs(column) < 1e6f && std::fabs(row) < 1e6f)) return nullptr;
  // The key is column + lattice_columns × row in board-local lattice steps; the right and left
  // neighbours, the ones a row below and above, then the cell itself are tried, and the first
  // present triangle holding the point wins.
  const int32_t d = static_cast<int32_t>(column) + lattice_columns * static_cast<int32_t>(row);
  if (d < 0 || d > max_key) return nullptr;
  for (int32_t key : {d + 1, d - 1, d + lattice_columns, d - lattice_columns, d}) {
    s_cell* cell = get_present_cell(key);
    if (cell && point_in_triangle(cell->record.triangle, x, y)) return cell;
  }
  return nullptr;
}

void s_piece_field::start_flying(s_cell& cell) {
  cell.state = s_cell::state_flying;
  cell.x = cell.record.x;
  cell.y = cell.record.y;
  // Starts at its drawn place with a random push sideways and upward; ay adds 0.1 per update, so a
  // cell thrown at vy -4 stops rising after 40 updates.
  cell.vx = rnd_float_range(-1.5f, 1.5f);
  cell.vy = rnd_float_range(-5.0f, -3.0f);
  cell.ax = 0.0f;
  cell.ay = 0.1f;
}

void s_piece_field::cover(s_cell& cell) {
  cell.state = s_cell::state_gone;
  // b_covered makes the next update run the pass check.
  b_covered = true;
  p_env->set_dirty();
}

bool s_piece_field::all_gone() const {
  for (const auto& entry : m_cells)
    if (entry.second.state != s_cell::state_gone) return false;
  return true;
}

bool s_piece_field::update(uint32_t step_ms) {
  bool flying = false, dropped = false;
  for (auto& entry : m_cells) {
    s_cell& cell = entry.second;
    if (cell.state != s_cell::state_flying) continue;
    flying = true;
    // Each update moves by the velocity before adding the acceleration, whatever step_ms says; the
    // record follows so draw shows the new place.
    cell.x += cell.vx;
    cell.vx += cell.ax;
    cell.y += cell.vy;
    cell.vy += cell.ay;
    cell.record.x = cell.x;
    cell.record.y = cell.y;
    // Past gone_y the cell counts as gone.
    if (cell.y > gone_y) {
      cell.state = s_cell::state_gone;
      dropped = true;
    }
  }
  if (flying) p_env->set_dirty();
  // b_covered is consumed every update; the pass is asked for only when a cell went this round and
  // none is left, and only under a parent that is an s_base_level.
  const bool covered = b_covered;
  b_covered = false;
  if ((dropped || covered) && all_gone())
    if (auto* level = dynamic_cast<s_base_level*>(p_parent)) level->pass();
  return s_sprite::update(step_ms);
}

bool s_piece_field::draw() {
  if (!p_img) return false;
  float saved[8];
  // The one image is drawn once per cell by moving the frame, and the saved corners are put back
  // at the end so the board's own frame stays where it was.
  std::copy(m_frame.corners, m_frame.corners + 8, saved);
  // Halving by shift rounds down: a width of 41 gives 20.
  const float half_w = static_cast<float>(p_img->get_width() >> 1);
  const float half_h = static_cast<float>(p_img->get_height() >> 1);
  const e_engine::s_point centre = e_gui::quad_centre(saved);
  const float cx = centre.x, cy = centre.y;
  // Present cells first and flying ones after, so falling cells are drawn over the rest; gone
  // cells are not drawn.
  for (int32_t pass_state : {static_cast<int32_t>(s_cell::state_present), static_cast<int32_t>(s_cell::state_flying)}) {
    for (const auto& entry : m_cells) {
      const s_cell& cell = entry.second;
      if (cell.state != pass_state) continue;
      // The record's x and y are the image's top-left corner: a 40 by 20 image at (100, 50) is
      // centred on (120, 60).
      const float dx = cell.record.x + half_w - cx, dy = cell.record.y + half_h - cy;
      float* quad = m_frame.corners;
      std::copy(saved, saved + 8, quad);
      e_gui::shift_quad(quad, dx, dy);
      if (cell.record.flip) {
        // Corners 0 and 1, and 2 and 3, change places: the picture upside down.
        std::swap(quad[0], quad[2]);
        std::swap(quad[1], quad[3]);
        std::swap(quad[4], quad[6]);
        std::swap(quad[5], quad[7]);
      }
      s_sprite::draw();
    }
  }
  std::copy(saved, saved + 8, m_frame.corners);
  return false;
}

}  // namespace triangle_game
