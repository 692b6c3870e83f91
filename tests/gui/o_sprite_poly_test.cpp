/*
 * Tests a grid-mesh sprite and its wave variant. Layout spans (cols + 1) x (rows + 1) points over
 * the object's rect, each with texture coordinates. It also builds one quad per cell in screen
 * pixels, which the draw call takes in a single batch. The wave keeps rest points and one phase
 * per row of points, and on update moves each point vertically along a sine, with the cells
 * following at once. Records round-trip, and a corrupt grid block fails to read.
 */
#include "gui/o_sprite_poly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "widget_env.h"

using e_gui::s_grid_point;
using e_gui::s_obj;
using e_gui::s_sprite_poly;
using e_gui::s_sprite_poly_wave;
using widget_test::read_bytes;
using widget_test::write_bytes;

namespace {

struct GridMesh : ::testing::Test {
  GridMesh() {
    env.use(&app);
    app.add_image("wave.tga", 64, 32);
  }
  // A grid on x 0 .. 100, y 0 .. 50, as a description makes it.
  void make(s_sprite_poly& obj, const char* cols, const char* rows, bool image = true) {
    e_gui::param_list params = {{"rect", "0,50,0,0,100,50,100,0"}, {"poly_cols", cols}, {"poly_rows", rows}};
    if (image) params.push_back({"img", "wave.tga"});
    obj.apply_params(params);
    // The grid is built when the object is initialised, after the parameters have been applied.
    obj.init_object(false);
  }

  widget_test::image_app app;
  widget_test::widget_env env;
};

TEST_F(GridMesh, GridIsSpannedAtLayoutAndCellsFollowTheMatrix) {
  for (auto create : {e_gui::create_sprite_poly_object, e_gui::create_sprite_poly_wave_object}) {
    std::unique_ptr<s_obj> made(create(create == e_gui::create_sprite_poly_object ? "sprite_poly" : "sprite_poly_wave",
                                       &env));
    auto* poly = dynamic_cast<s_sprite_poly*>(made.get());
    ASSERT_NE(poly, nullptr);
    make(*poly, "4", "2");
    SCOPED_TRACE(poly->m_type_name);
    // A 4 x 2 grid has 5 x 3 = 15 points. Index row x 5 + column, so point 7 is row 1, column 2,
    // which sits at (50, 25) with uv (0.5, 0.5).
    ASSERT_EQ(poly->m_pts.size(), 15u);
    const s_grid_point& p = poly->m_pts[1 * 5 + 2];
    EXPECT_FLOAT_EQ(p.x, 50);
    EXPECT_FLOAT_EQ(p.y, 25);
    EXPECT_FLOAT_EQ(p.u, 0.5f);
    EXPECT_FLOAT_EQ(p.v, 0.5f);
    // 8 cells. The first spans 25 x 25 pixels, with u up to 1/4 and v up to 1/2.
    ASSERT_EQ(poly->m_cells.size(), 8u);
    const e_engine::s_glyph_quad& c = poly->m_cells[0];
    const float corners[8] = {0, 25, 0, 0, 25, 25, 25, 0};
    const float got[8] = {c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(got[i], corners[i]) << i;
    EXPECT_FLOAT_EQ(c.tu2, 0.25f);
    EXPECT_FLOAT_EQ(c.tv0, 0.5f);

    // Cells are in screen pixels: moved with the object.
    poly->m_frame.tr[0] = 7;
    poly->dispatch_event(gui_event_rebuild, 0);
    EXPECT_FLOAT_EQ(poly->m_cells[7].x3, 107);
    EXPECT_FLOAT_EQ(poly->m_pts[4].x, 100) << "points stay in the object's own coordinates";
    poly->release();
  }
}

TEST_F(GridMesh, CountsOutsideTheRendererRangeAreRefused) {
  struct {
    const char *cols, *rows;
    int32_t want_cols, want_rows;
  } cases[] = {{"0", "3", 1, 3}, {"-2", "0", 1, 1}, {"40000", "2", 1, 2}, {"200", "200", 200, 1}, {"181", "181", 181, 181}};
  for (const auto& c : cases) {
    s_sprite_poly poly(&env);
    make(poly, c.cols, c.rows, false);
    EXPECT_EQ(poly.i_cols_poly, c.want_cols) << c.cols << "x" << c.rows;
    EXPECT_EQ(poly.i_rows_poly, c.want_rows) << c.cols << "x" << c.rows;
    EXPECT_EQ(poly.m_pts.size(), size_t(c.want_cols + 1) * size_t(c.want_rows + 1));
  }
}

TEST_F(GridMesh, DrawsEveryCellOnceOrNothingWithoutAnImage) {
  s_sprite_poly poly(&env);
  make(poly, "3", "2");
  for (int moved : {0, 1}) {
    // A moved object draws with draw_image_polygon and a standing one with the rounded variant.
    // Either way all 6 cells go in one call.
    poly.b_moved = uint8_t(moved);
    env.graph.clear();
    poly.draw();
    const char* call = moved ? "draw_image_polygon" : "draw_image_polygon_rounded";
    ASSERT_EQ(env.graph.count(call), 1u);
    EXPECT_EQ(env.graph.last(call)->quads.size(), 6u);
  }
  s_sprite_poly bare(&env);
  make(bare, "3", "2", false);
  env.graph.clear();
  bare.draw();
  EXPECT_TRUE(env.graph.calls.empty());
  EXPECT_EQ(bare.m_cells.size(), 6u);
  // Without an image nothing is drawn, but the cells are still built.
  EXPECT_FLOAT_EQ(bare.m_cells[5].x3, 100) << "cells are kept without an image";
  poly.release();
}

TEST_F(GridMesh, WaveMovesEachRowAlongASine) {
  s_sprite_poly_wave wave(&env);
  make(wave, "2", "1");
  // A grid of 1 row has 2 rows of points, so there are 2 phases, each started in [0, 1).
  ASSERT_EQ(wave.m_phases.size(), 2u);
  for (float phase : wave.m_phases) {
    EXPECT_GE(phase, 0.0f);
    EXPECT_LT(phase, 1.0f);
  }
  // A quarter period on the first row: 6 pixels below rest (y grows down).
  const float half_pi = 1.5707964f;
  // Phase pi/2 on the first row puts sin at 1, so with the default height of 6 the first point
  // sits 6 below rest. Each 10 ms update advances the phase by 0.015.
  wave.m_phases = {half_pi, 0.0f};
  wave.update(10);
  const float period = wave.f_period_step;
  for (int c = 0; c <= 2; ++c) {
    // The offset of column c is sin(phase + c x f_period_step) x 6. x never changes.
    EXPECT_NEAR(wave.m_pts[c].y - wave.m_rest[c].y, std::sin(half_pi + c * period) * 6.0f, 1e-5) << c;
    EXPECT_NEAR(wave.m_pts[3 + c].y - wave.m_rest[3 + c].y, std::sin(0.0f + c * period) * 6.0f, 1e-5) << c;
    EXPECT_EQ(wave.m_pts[c].x, wave.m_rest[c].x);
  }
  EXPECT_FLOAT_EQ(wave.m_pts[0].y, 6.0f);
  EXPECT_FLOAT_EQ(wave.m_phases[0], half_pi + 0.015f);
  EXPECT_FLOAT_EQ(wave.m_cells[0].y1, 6.0f) << "the cells follow at once";
  wave.release();
}

TEST_F(GridMesh, RecordsRoundTripAndWrongCountsFailCleanly) {
  s_sprite_poly_wave wave(&env);
  make(wave, "3", "2");
  // altitude_wave sets f_amplitude.
  wave.set_param("altitude_wave", "4");
  wave.update(10);
  const auto bytes = write_bytes(wave);
  ASSERT_FALSE(bytes.empty());
  s_sprite_poly_wave copy(&env);
  ASSERT_TRUE(read_bytes(copy, bytes));
  // A layout after the read must not replace the phases or the moved points with new ones.
  copy.update_layout();
  EXPECT_EQ(copy.i_cols_poly, 3);
  EXPECT_EQ(copy.f_amplitude, 4.0f);
  EXPECT_EQ(copy.m_phases, wave.m_phases) << "a layout after a read keeps what was read";
  ASSERT_EQ(copy.m_pts.size(), wave.m_pts.size());
  for (size_t i = 0; i < copy.m_pts.size(); ++i) EXPECT_EQ(copy.m_pts[i].y, wave.m_pts[i].y) << i;
  EXPECT_EQ(write_bytes(copy), bytes);
  copy.release();
  widget_test::expect_cuts_fail<s_sprite_poly_wave>(&env, bytes);

  // The grid-mesh part of the record, after the image object's data: cols,
  // rows, the point count and the points.
  s_sprite_poly poly(&env);
  make(poly, "3", "2");
  const auto good = write_bytes(poly);
  // The grid block holds cols, rows and count as 4 bytes each, then 12 points of 16 bytes, since a
  // 3 x 2 grid has 4 x 3 points.
  const size_t grid_at = good.size() - (12 + 12 * 16);
  // Writes v little-endian into a copy of the record at the given offset.
  auto patch = [&](std::vector<uint8_t> b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    return b;
  };
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } bad[] = {
      {"no columns", patch(good, grid_at, 0)},
      {"negative rows", patch(good, grid_at + 4, 0xFFFFFFFFu)},
      {"a grid that does not hold the points", patch(good, grid_at, 2)},
      {"a count the data does not hold", patch(good, grid_at + 8, 0x10000000u)},
      {"a count that does not fit the grid", patch(patch(good, grid_at + 8, 11), grid_at, 3)},
  };
  for (const auto& b : bad) {
    s_sprite_poly read(&env);
    EXPECT_FALSE(read_bytes(read, b.bytes)) << b.what;
    read.release();
  }
  s_sprite_poly fine(&env);
  EXPECT_TRUE(read_bytes(fine, good));
  fine.release();
  poly.release();
  wave.release();
}

TEST_F(GridMesh, WaveReadWithoutRestPointsStaysStill) {
  // A wave whose record has no rest points or phases (never laid out).
  s_sprite_poly_wave never(&env);
  // The points are set without a layout, so the record has points but no rest points or phases.
  never.m_pts.assign(4, s_grid_point{1, 2, 0, 0});
  const auto bytes = write_bytes(never);
  s_sprite_poly_wave wave(&env);
  ASSERT_TRUE(read_bytes(wave, bytes));
  wave.update_layout();
  env.m_update_anim_calls.clear();
  wave.i_state = e_engine::anim_playing;
  wave.update(10);
  // With no rest points the wave leaves the point at its read y of 2.
  EXPECT_EQ(wave.m_pts[3].y, 2.0f);
  EXPECT_EQ(env.m_update_anim_calls.size(), 1u) << "the base update still runs";
}

}  // namespace
