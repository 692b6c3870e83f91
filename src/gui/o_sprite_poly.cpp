/*
 * Draws a sprite's image as a mesh of cells over its rectangle. The grid points hold screen
 * positions and texture coordinates. update_vertices turns each cell into a quad transformed by
 * the object's matrix, and draw hands those quads to the polygon drawer. Points read from a record
 * survive the first layout that follows, through b_points_read. The wave subclass moves each
 * point's y off a rest copy by a sine whose phase advances per row.
 */
#include "gui/o_sprite_poly.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_graph.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

namespace {

bool grid_fits(int64_t cols, int64_t rows) {
  // The product is taken in 64 bits so large counts cannot overflow before the cell limit is
  // checked.
  return cols >= 1 && rows >= 1 && cols * rows <= s_sprite_poly::max_cells;
}

void io_points(gui_stream& stream, std::vector<s_grid_point>& pts) {
  uint32_t n = static_cast<uint32_t>(pts.size());
  stream.io_count(n, sizeof(s_grid_point));
  if (!stream.is_ok()) return;
  // Read points start zeroed and are then filled in the same order they are written.
  if (stream.is_reading()) pts.assign(n, s_grid_point{0, 0, 0, 0});
  for (s_grid_point& p : pts) {
    stream.io_f32(p.x);
    stream.io_f32(p.y);
    stream.io_f32(p.u);
    stream.io_f32(p.v);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The grid-mesh sprite

bool s_sprite_poly::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  const bool cols = key == "poly_cols";
  if (!cols && key != "poly_rows") return false;
  // The new value is checked together with the other, unchanged dimension.
  const int64_t n = std::atoi(value.c_str());
  if (!grid_fits(cols ? n : i_cols_poly, cols ? i_rows_poly : n)) {
    write_log("> %s '%s': %s %s refused, the grid needs 1 to %d cells\n", m_type_name.c_str(),
              m_object_name.c_str(), key.c_str(), value.c_str(), int(max_cells));
    // A refused value is logged and the old grid stays, yet the key still answers true as handled.
    return true;
  }
  (cols ? i_cols_poly : i_rows_poly) = static_cast<int32_t>(n);
  return true;
}

void s_sprite_poly::update_layout() {
  s_sprite::update_layout();
  m_cells.resize(size_t(i_cols_poly) * size_t(i_rows_poly));
  // Points just read and of the right count are kept once. The flag is always cleared, so every
  // later layout rebuilds the grid from the rectangle.
  if (b_points_read && m_pts.size() == point_count()) {
    b_points_read = false;
    return;
  }
  b_points_read = false;
  m_pts.resize(point_count());
  build_grid();
}

void s_sprite_poly::build_grid() {
  const float* lb = m_rect;
  const float* lt = m_rect + 2;
  const float* rb = m_rect + 4;
  const float* rt = m_rect + 6;
  // Points are interpolated between the rectangle's four corners, v from top to bottom and u from
  // left to right. With 2 columns u runs 0, 0.5, 1; summing du can leave the last value a rounding
  // step off 1.
  const float du = 1.0f / static_cast<float>(i_cols_poly), dv = 1.0f / static_cast<float>(i_rows_poly);
  m_pts.resize(point_count());
  size_t k = 0;
  float v = 0.0f;
  for (int32_t r = 0; r <= i_rows_poly; ++r) {
    const float lx = lt[0] + (lb[0] - lt[0]) * v, ly = lt[1] + (lb[1] - lt[1]) * v;
    const float rx = rt[0] + (rb[0] - rt[0]) * v, ry = rt[1] + (rb[1] - rt[1]) * v;
    float u = 0.0f;
    for (int32_t c = 0; c <= i_cols_poly; ++c) {
      m_pts[k++] = s_grid_point{lx + (rx - lx) * u, ly + (ry - ly) * u, u, v};
      u += du;
    }
    v += dv;
  }
}

bool s_sprite_poly::get_cell(int32_t c, int32_t r, e_engine::s_glyph_quad& cell) const {
  // Points of the wrong count are refused, so the indices below stay inside m_pts.
  if (c < 0 || r < 0 || c >= i_cols_poly || r >= i_rows_poly || m_pts.size() != point_count()) return false;
  const size_t w = size_t(i_cols_poly) + 1;
  // Corners left-bottom, left-top, right-bottom, right-top.
  const s_grid_point* p[4] = {&m_pts[(r + 1) * w + c], &m_pts[r * w + c], &m_pts[(r + 1) * w + c + 1],
                              &m_pts[r * w + c + 1]};
  cell = e_engine::s_glyph_quad{p[0]->x, p[0]->y, p[1]->x, p[1]->y, p[2]->x, p[2]->y, p[3]->x, p[3]->y,
                                p[0]->u, p[1]->u, p[2]->u, p[3]->u, p[0]->v, p[1]->v, p[2]->v, p[3]->v};
  return true;
}

void s_sprite_poly::update_vertices() {
  m_cells.resize(size_t(i_cols_poly) * size_t(i_rows_poly));
  for (int32_t r = 0; r < i_rows_poly; ++r) {
    for (int32_t c = 0; c < i_cols_poly; ++c) {
      e_engine::s_glyph_quad& cell = m_cells[size_t(r) * size_t(i_cols_poly) + size_t(c)];
      // A cell get_cell refuses keeps whatever the quad held before.
      if (!get_cell(c, r, cell)) continue;
      float* xy[4][2] = {{&cell.x0, &cell.y0}, {&cell.x1, &cell.y1}, {&cell.x2, &cell.y2}, {&cell.x3, &cell.y3}};
      for (auto& corner : xy) {
        const s_point2 in = {*corner[0], *corner[1]};
        s_point2 out;
        mat3_transform_point(in, m_matrix, out);
        *corner[0] = out.x;
        *corner[1] = out.y;
      }
    }
  }
  s_obj::update_vertices();
}

bool s_sprite_poly::init_object(bool resolve) {
  const bool ok = s_obj::init_object(resolve);
  // A rebuild after a successful init fills the cells before the first draw.
  if (ok) dispatch_event(gui_event_rebuild, 0);
  return ok;
}

bool s_sprite_poly::draw() {
  if (!p_img || m_cells.empty()) return false;
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  select_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  // The count is capped at max_cells before narrowing to int16.
  const int16_t n = static_cast<int16_t>(std::min<size_t>(m_cells.size(), max_cells));
  if (b_moved)
    graph->draw_image_polygon(p_img, m_cells.data(), n);
  else
    graph->draw_image_polygon_rounded(p_img, m_cells.data(), n);
  return false;
}

void s_sprite_poly::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  int32_t cols = i_cols_poly, rows = i_rows_poly;
  stream.io_i32(cols);
  stream.io_i32(rows);
  std::vector<s_grid_point> pts;
  // Read values go into locals and are committed only after the checks, so a bad record leaves the
  // object as it was.
  if (!stream.is_reading()) pts = m_pts;
  io_points(stream, pts);
  if (!stream.is_reading() || !stream.is_ok()) return;
  if (!grid_fits(cols, rows) || pts.size() != size_t(cols + 1) * size_t(rows + 1)) {
    write_log("> %s '%s': a grid of %d x %d with %u points does not read\n", m_type_name.c_str(),
              m_object_name.c_str(), int(cols), int(rows), unsigned(pts.size()));
    // A grid that does not fit, or a point count other than (cols + 1) * (rows + 1), fails the
    // stream.
    stream.fail();
    return;
  }
  i_cols_poly = cols;
  i_rows_poly = rows;
  m_pts.swap(pts);
  // The flag tells the next layout to keep these points.
  b_points_read = true;
}

// ---------------------------------------------------------------------------
// The wave

bool s_sprite_poly_wave::set_param(const std::string& key, const std::string& value) {
  // Grid keys are handled by the base; the wave values come from atof, where text it cannot parse
  // gives 0.
  if (s_sprite_poly::set_param(key, value)) return true;
  const float v = static_cast<float>(std::atof(value.c_str()));
  if (key == "altitude_wave")
    f_amplitude = v;
  else if (key == "delta_quant_phase")
    f_phase_step = v;
  else if (key == "delta_period")
    f_period_step = v;
  else
    return false;
  return true;
}

void s_sprite_poly_wave::update_layout() {
  // The flag is taken before the base layout clears it.
  const bool keep = b_points_read;
  s_sprite_poly::update_layout();
  // Points, rest points and phases read from a record stay as they were.
  if (keep) return;
  // The fresh grid becomes the rest shape, and each row of points gets a random starting phase.
  m_rest = m_pts;
  m_phases.resize(size_t(i_rows_poly) + 1);
  for (float& phase : m_phases) phase = rnd_float_range(0.0f, 1.0f);
}

bool s_sprite_poly_wave::update(uint32_t step_ms) {
  // Waving runs only while rest points, points and phases agree in size, that is, after a layout
  // or a valid read.
  if (!m_rest.empty() && m_rest.size() == m_pts.size() && m_phases.size() == size_t(i_rows_poly) + 1) {
    size_t k = 0;
    for (int32_t r = 0; r <= i_rows_poly; ++r) {
      float phase = m_phases[size_t(r)];
      for (int32_t c = 0; c <= i_cols_poly; ++c, ++k) {
        m_pts[k] = m_rest[k];
        // With amplitude 5 and a phase of pi/2 a point sits 5 below its rest position; the phase
        // grows by f_period_step across each row and by f_phase_step per update.
        m_pts[k].y += std::sin(phase) * f_amplitude;
        phase += f_period_step;
      }
      m_phases[size_t(r)] += f_phase_step;
    }
    dispatch_event(gui_event_rebuild, 0);
  }
  return s_obj::update(step_ms);
}

void s_sprite_poly_wave::serialise(gui_stream& stream) {
  s_sprite_poly::serialise(stream);
  stream.io_f32(f_amplitude);
  stream.io_f32(f_phase_step);
  stream.io_f32(f_period_step);
  uint32_t m = static_cast<uint32_t>(m_phases.size());
  stream.io_count(m, 4);
  // Phases are sized from the read count only on a good read, and taken from the object when
  // writing.
  std::vector<float> phases(stream.is_reading() && stream.is_ok() ? m : 0);
  if (!stream.is_reading()) phases = m_phases;
  for (float& p : phases) stream.io_f32(p);
  std::vector<s_grid_point> rest;
  if (!stream.is_reading()) rest = m_rest;
  io_points(stream, rest);
  if (!stream.is_reading() || !stream.is_ok()) return;
  // A wave never laid out has neither; one that was has a phase per row and
  // a rest point per point.
  const bool none = phases.empty() && rest.empty();
  // A record either has no phases and no rest points or a full set; anything else fails the stream
  // without changing the object.
  if (!none && (phases.size() != size_t(i_rows_poly) + 1 || rest.size() != m_pts.size())) {
    write_log("> %s '%s': %u phases and %u rest points do not fit the grid\n", m_type_name.c_str(),
              m_object_name.c_str(), unsigned(phases.size()), unsigned(rest.size()));
    stream.fail();
    return;
  }
  m_phases.swap(phases);
  m_rest.swap(rest);
}

s_obj* create_sprite_poly_object(const char* type_name, i_gui_env* env) {
  return create_named<s_sprite_poly>("sprite_poly", type_name, env);
}

s_obj* create_sprite_poly_wave_object(const char* type_name, i_gui_env* env) {
  return create_named<s_sprite_poly_wave>("sprite_poly_wave", type_name, env);
}

}  // namespace e_gui
