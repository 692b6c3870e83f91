// Image objects drawn through a grid of cells whose corners are shared grid
// points, each with its own position and texture coordinate: moving points
// bends the image. The wave moves every point up and down along a sine that
// travels along the rows, so the image ripples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/e_graph.h"
#include "gui/o_sprite.h"

namespace e_gui {

// A grid point in the object's own coordinates, with its texture coordinate
// over the whole image.
struct s_grid_point {
  float x, y, u, v;
};

class s_sprite_poly : public s_sprite {
 public:
  // The renderer draws at most this many quads in one call.
  static constexpr int32_t max_cells = 32767;

  using s_sprite::s_sprite;

  // "poly_cols", "poly_rows" answer true; the sprite's keys first. A count
  // below 1, or one that makes more than max_cells cells, is refused.
  bool set_param(const std::string& key, const std::string& value) override;
  // The sprite's layout; the grid is spanned over the rectangle, except
  // right after its points were read from a record.
  void update_layout() override;
  // Builds matrix and cells at once.
  bool init_object(bool resolve) override;
  // A record's point count must match its grid.
  void serialise(gui_stream& stream) override;
  bool draw() override;
  // The cells from the points, through the object's matrix.
  void update_vertices() override;
  bool reserved_query() override { return false; }

  // Spans the points over the object rectangle, texture 0..1 across.
  void build_grid();
  // The cell of column c and row r, in the object's own coordinates.
  bool get_cell(int32_t c, int32_t r, e_engine::s_glyph_quad& cell) const;
  size_t point_count() const { return size_t(i_cols_poly + 1) * size_t(i_rows_poly + 1); }

  std::vector<e_engine::s_glyph_quad> m_cells;  // screen positions
  std::vector<s_grid_point> m_pts;
  int32_t i_cols_poly = 1;
  int32_t i_rows_poly = 1;

 protected:
  // Set when a record supplied the points: the next layout keeps them.
  bool b_points_read = false;
};

class s_sprite_poly_wave : public s_sprite_poly {
 public:
  using s_sprite_poly::s_sprite_poly;

  // "altitude_wave", "delta_quant_phase", "delta_period" answer true.
  bool set_param(const std::string& key, const std::string& value) override;
  // The grid, its rest copy and a random phase per row.
  void update_layout() override;
  void serialise(gui_stream& stream) override;
  bool update(uint32_t step_ms) override;
  bool reserved_query() override { return false; }

  std::vector<s_grid_point> m_rest;
  std::vector<float> m_phases;  // one per point row
  float f_amplitude = 6.0f;
  float f_phase_step = 0.015f;
  float f_period_step = 1.0471976f;
};

s_obj* create_sprite_poly_object(const char* type_name, i_gui_env* env);
s_obj* create_sprite_poly_wave_object(const char* type_name, i_gui_env* env);

}  // namespace e_gui
