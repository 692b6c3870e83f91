// The triangle game and its board: the lattice geometry, the level-shape
// loader, the look-up of a cell by point, figures on the conveyor, taking,
// turning, laying and throwing away, the win when the last cell is covered,
// drawing, the checks of the level's settings and the save record.
#include "game/minigames/triangle_game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/fake_image.h"
#include "common/level_harness.h"
#include "common/record_bytes.h"
#include "common/test_support.h"
#include "gui/o_button.h"

namespace {

using game_test::level_harness;
using triangle_game::s_cell;
using triangle_game::s_figure_copy;
using triangle_game::s_game;
using triangle_game::s_piece_field;
using triangle_game::s_triangle;

struct triangle_harness : level_harness {
  triangle_harness() { set_fallback_creator(triangle_game::create_object); }
};

// ---------------------------------------------------------------------------
// Level-shape files made here, byte by byte

struct cell_spec {
  int32_t key;
  s_triangle tri;
  float x, y;
  int32_t flip;
};

// The lattice cell of row r and column c, lying the way the tiling has it.
cell_spec lattice_cell(int r, int c) {
  const bool down = (r + c) % 2 != 0;
  return {c + 38 * r, triangle_game::lattice_triangle(r, c, down), 20.0f * float(c), 34.64f * float(r), down ? 1 : 0};
}

void put32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = char(v >> (8 * i) & 0xFF);
}
void putf(std::string& out, size_t at, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  put32(out, at, bits);
}

// The file of the cells; its header may give another header size or count.
std::string shape_file(const std::vector<cell_spec>& cells, int32_t header, int32_t count) {
  std::string out(120 + 64 * cells.size(), '\0');
  put32(out, 8, uint32_t(header));
  put32(out, 12, uint32_t(count));
  for (size_t i = 0; i < cells.size(); ++i) {
    const size_t r = 120 + 64 * i;
    const cell_spec& c = cells[i];
    putf(out, r, c.x);
    putf(out, r + 4, c.y);
    put32(out, r + 8, uint32_t(c.flip));
    put32(out, r + 28, uint32_t(c.key));
    const triangle_game::s_point mid = triangle_game::centroid(c.tri);
    putf(out, r + 32, mid.x);
    putf(out, r + 36, mid.y);
    const float* p = &c.tri.x0;
    for (int k = 0; k < 6; ++k) putf(out, r + 40 + 4 * size_t(k), p[k]);
  }
  return out;
}

std::string shape_file(const std::vector<cell_spec>& cells) { return shape_file(cells, 120, int32_t(cells.size())); }

bool parse(const std::string& bytes, triangle_game::s_level_shape& shape) {
  return triangle_game::parse_level_shape(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), shape, "test");
}

// ---------------------------------------------------------------------------
// Levels

// Board offset (200, 100); the conveyor x 800 to 900, y 100 to 600; the
// eraser x 20 to 120, y 500 to 600.
std::string level_xml(const std::string& board, const std::string& figures = "", const std::string& more = "") {
  const std::string one = "<triangle_figure line_1=\"1\" center=\"20,17.32\" bound=\"25\" prob=\"1\">one</triangle_figure>";
  return "<triangle_game name_lev=\"" + board +
         "\" rc_eraser=\"20,500,120,600\" snd_take=\"take.ogg\" snd_right=\"right.ogg\" snd_erase=\"erase.ogg\" "
         "snd_rotate=\"rotate.ogg\">tri" +
         level_harness::frame_xml() + "<triangle_field rect=\"0,35,0,0,40,35,40,0\" offset=\"200,100\">field</triangle_field>" +
         (figures.empty() ? one : figures) + "<triangle_conveer rc=\"800,100,900,600\">conveyor</triangle_conveer>" + more +
         "</triangle_game>";
}

// A board of the given cells written into the harness's folder.
std::string board_file(level_harness& h, const std::vector<cell_spec>& cells, const std::string& name = "board.lev") {
  test_support::write_file(h.dir + name, shape_file(cells));
  return h.dir + name;
}

// Takes the oldest figure off the conveyor by a press on its first triangle.
s_figure_copy* take(level_harness& h, s_game* game) {
  if (game->p_conveer->m_belt.empty()) return nullptr;
  const triangle_game::s_point at = triangle_game::centroid(game->p_conveer->m_belt[0]->m_triangles[0]);
  h.press(at.x, at.y);
  return game->p_held;
}

// Carries the held figure so that its last triangle's centroid lies on the
// cell's, then presses there.
void drop_on(level_harness& h, s_game* game, int32_t key) {
  const s_figure_copy* held = game->p_held;
  const triangle_game::s_point cell = triangle_game::centroid(game->p_field->m_cells.at(key).record.triangle);
  const triangle_game::s_point last = triangle_game::centroid(held->m_triangles.back());
  const float x = held->m_pos.x + cell.x - last.x, y = held->m_pos.y + cell.y - last.y;
  h.move(x, y);
  h.press(x, y);
}

// Where the picture was drawn in the last frame: the middle of each quad and
// the colour it was drawn with.
struct drawn_copy {
  float x, y;
  uint32_t colour;
};
std::vector<drawn_copy> drawn(level_harness& h, const e_engine::i_image* picture) {
  h.graph.clear();
  h.env()->set_dirty();
  h.step();
  std::vector<drawn_copy> out;
  uint32_t colour = 0;
  for (const auto& c : h.graph.calls) {
    if (c.name == "set_color_argb") colour = uint32_t(c.args[0]);
    if (c.image != picture || c.name.compare(0, 10, "draw_image") != 0) continue;
    const double* q = c.args.data();
    out.push_back({float((q[0] + q[2] + q[4] + q[6]) / 4), float((q[1] + q[3] + q[5] + q[7]) / 4), colour});
  }
  return out;
}

// Records what the modal object is sent (the tooltip's messages).
struct tooltip : e_gui::s_obj {
  using s_obj::s_obj;
  bool dispatch_event(int code, intptr_t param) override {
    if (code == 100) keys.push_back(param ? reinterpret_cast<const char*>(param) : "");
    return true;
  }
  std::vector<std::string> keys;
};

// ---------------------------------------------------------------------------
// Geometry

TEST(TriangleField, LatticeGeometry) {
  const s_triangle up = triangle_game::lattice_triangle(0, 0, false);
  const s_triangle down = triangle_game::lattice_triangle(0, 1, true);
  EXPECT_FLOAT_EQ(triangle_game::centroid(up).x, 20.0f);
  EXPECT_FLOAT_EQ(triangle_game::centroid(up).y, 34.64f * 2 / 3);
  EXPECT_FLOAT_EQ(triangle_game::centroid(down).x, 40.0f);
  EXPECT_FLOAT_EQ(triangle_game::centroid(down).y, 34.64f / 3);

  struct inside {
    const char* what;
    s_triangle t;
    float x, y;
    bool in;
  };
  const inside points[] = {
      {"centroid", up, 20, 23, true}, {"apex", up, 20, 0, true}, {"on the bottom edge", up, 5, 34.64f, true},
      {"left of the left edge", up, 9, 10, false}, {"below", up, 20, 35, false},
      {"in the down triangle", down, 40, 11, true}, {"on its top edge", down, 25, 0, true},
      {"beside its bottom", down, 30, 30, false},
  };
  for (const inside& p : points) EXPECT_EQ(triangle_game::point_in_triangle(p.t, p.x, p.y), p.in) << p.what;

  struct apex {
    const char* what;
    s_triangle t;
    bool down;
  };
  const apex apexes[] = {
      {"apex up", up, false},
      {"apex down", down, true},
      {"down, points in another order", {40, 34.64f, 20, 0, 60, 0}, true},
      {"a top side 3 pixels off level", {0, 0, 40, 3, 20, 34.64f}, true},
      {"a top side 4 pixels off level", {0, 0, 40, 4, 20, 34.64f}, false},
      {"3.95 pixels off, cut to 3", {0, 0.9f, 40, 3.95f, 20, 34.64f}, true},
  };
  for (const apex& a : apexes) EXPECT_EQ(triangle_game::is_apex_down(a.t), a.down) << a.what;

  auto shifted = [](s_triangle t, float dx, float dy) {
    t.x0 += dx, t.x1 += dx, t.x2 += dx, t.y0 += dy, t.y1 += dy, t.y2 += dy;
    return t;
  };
  EXPECT_TRUE(triangle_game::fits(shifted(up, 14.1f, 0), up)) << "within sqrt(200)";
  EXPECT_FALSE(triangle_game::fits(shifted(up, 14.2f, 0), up)) << "beyond sqrt(200)";
  EXPECT_FALSE(triangle_game::fits(shifted(down, -20, 11.5f), up)) << "the other way, however close";
}

TEST(TriangleField, TheShapeLoaderTakesOnlyWholeFiles) {
  const std::vector<cell_spec> two = {lattice_cell(0, 0), lattice_cell(1, 2)};
  const std::string good = shape_file(two);
  triangle_game::s_level_shape shape;
  ASSERT_TRUE(parse(good, shape));
  ASSERT_EQ(shape.records.size(), 2u);
  const triangle_game::s_cell_record& r = shape.records[1];
  EXPECT_EQ(r.key, 40);
  EXPECT_EQ(r.flip, 1);
  EXPECT_EQ(r.x, 40.0f);
  EXPECT_EQ(r.y, 34.64f);
  EXPECT_EQ(r.triangle.y2, 34.64f * 2);
  EXPECT_FLOAT_EQ(r.ref_x, 60.0f);
  EXPECT_TRUE(parse(good + "tail", shape)) << "bytes after the records do no harm";

  struct row {
    const char* what;
    std::string bytes;
  };
  const row bad[] = {
      {"shorter than the header", good.substr(0, 119)},
      {"a header size of 121", shape_file(two, 121, 2)},
      {"a record running past the end", good.substr(0, good.size() - 1)},
      {"a count past the end", shape_file(two, 120, 3)},
      {"a negative count", shape_file(two, 120, -2)},
      {"a count whose size overflows", shape_file(two, 120, 0x7FFFFFFF)},
  };
  for (const row& b : bad) {
    EXPECT_FALSE(parse(b.bytes, shape)) << b.what;
    EXPECT_TRUE(shape.records.empty()) << b.what;
  }
}

TEST(TriangleField, ACellIsFoundInItsSearchOrderAndOnlyOnTheBoard) {
  triangle_harness h;
  s_piece_field field(h.env());
  // Five cells around key d = 1 + 38 * 2 = 77 all hold the point (30, 80).
  const s_triangle big = {30, 0, 100, 120, -40, 120};
  const int32_t d = 77;
  triangle_game::s_level_shape shape;
  for (int32_t key : {d, d - 38, d + 38, d - 1, d + 1}) shape.records.push_back({0, 0, 0, key, 0, 0, big});
  // A real lattice cell of row 1, column 2 (key 40).
  const cell_spec real = lattice_cell(1, 2);
  shape.records.push_back({real.x, real.y, real.flip, real.key, 0, 0, real.tri});
  field.build_cells(shape);

  std::vector<int32_t> order;
  for (s_cell* found = field.find_cell_at(30, 80); found; found = field.find_cell_at(30, 80)) {
    order.push_back(found->record.key);
    found->state = s_cell::state_flying;
  }
  EXPECT_EQ(order, (std::vector<int32_t>{d + 1, d - 1, d + 38, d - 38, d}));

  // Left of the board in row 0 or above it: no key; past the last column the
  // key runs on into row 1 (40), whose cell does not hold the point.
  EXPECT_EQ(field.find_cell_at(-5, 10), nullptr);
  EXPECT_EQ(field.find_cell_at(50, -5), nullptr);
  EXPECT_EQ(field.find_cell_at(20 * 40 + 5, 10), nullptr);
  EXPECT_NE(field.find_cell_at(60, 50), nullptr);
  EXPECT_EQ(field.find_cell_at(1e30f, 1e30f), nullptr);
  EXPECT_EQ(field.find_cell_at(std::numeric_limits<float>::quiet_NaN(), 10), nullptr);
}

// ---------------------------------------------------------------------------
// Play

TEST(TriangleGame, ALaidFigureStaysInItsColoursAndTheLastCoveredCellPasses) {
  triangle_harness h;
  test_support::fake_image picture(40, 34);
  h.app.images = {{"one.tga", &picture}};
  const std::string board = board_file(h, {lattice_cell(0, 0), lattice_cell(0, 1)});
  auto* game = h.open_level<s_game>(level_xml(
      board, "<triangle_figure img=\"one.tga\" line_1=\"1\" center=\"20,17.32\" bound=\"25\" prob=\"1\">one</triangle_figure>"));
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->p_field->m_cells.size(), 2u);
  h.step(200);
  ASSERT_FALSE(game->p_conveer->m_belt.empty());
  h.app.sounds.clear();
  h.add_effect("sand_elems");

  s_figure_copy* first = take(h, game);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->i_state, s_figure_copy::state_carried);
  drop_on(h, game, 0);
  EXPECT_EQ(game->p_held, nullptr);
  // Laid: sand runs from it, and the cell it covers leaves the board where
  // it lies; nothing flies.
  EXPECT_EQ(first->i_state, s_figure_copy::state_laid);
  EXPECT_EQ(h.effects("sand_elems").size(), 1u);
  EXPECT_EQ(game->p_field->m_cells.at(0).state, s_cell::state_gone);
  const triangle_game::s_point cell = triangle_game::centroid(game->p_field->m_cells.at(0).record.triangle);
  const triangle_game::s_point laid = triangle_game::centroid(first->m_triangles[0]);
  EXPECT_NEAR(laid.x, cell.x, 1e-3);
  EXPECT_NEAR(laid.y, cell.y, 1e-3);
  // Long after a dissolving figure would have faded, it is drawn where it
  // was laid, in its own colours.
  h.step(100);
  EXPECT_EQ(first->i_state, s_figure_copy::state_laid);
  bool shown = false;
  for (const drawn_copy& d : drawn(h, &picture))
    shown = shown || (std::fabs(d.x - first->m_pos.x) < 0.01f && std::fabs(d.y - first->m_pos.y) < 0.01f &&
                      d.colour == 0xFFFFFFFFu);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(game->is_passed());

  // The second cell lies the other way: a figure dropped as it comes turns.
  s_figure_copy* second = take(h, game);
  ASSERT_NE(second, nullptr);
  drop_on(h, game, 1);
  EXPECT_EQ(game->p_held, second);
  EXPECT_EQ(game->p_field->m_cells.at(1).state, s_cell::state_present);
  drop_on(h, game, 1);
  EXPECT_EQ(game->p_held, nullptr);
  EXPECT_EQ(second->i_state, s_figure_copy::state_laid);
  EXPECT_EQ(h.sound_names(), (std::vector<std::string>{"take.ogg", "right.ogg", "take.ogg", "rotate.ogg", "right.ogg"}));

  // The board is covered: the level passes at the next step.
  h.scene->clear();
  EXPECT_FALSE(game->is_passed());
  h.step();
  EXPECT_TRUE(game->is_passed());
  EXPECT_EQ(h.scene->protocol(), std::vector<int>{msg_level_passed});
  for (const auto& c : game->p_field->m_cells) EXPECT_EQ(c.second.state, s_cell::state_gone) << c.first;
  EXPECT_EQ(first->i_state, s_figure_copy::state_laid);
}

TEST(TriangleGame, AFailedDropTurnsTheFigureAndTheEraserThrowsItAway) {
  triangle_harness h;
  auto* root_tip = new tooltip(h.env());
  h.env()->set_modal_object(root_tip);
  const std::string board = board_file(h, {lattice_cell(0, 0)});
  auto* game = h.open_level<s_game>(level_xml(board));
  ASSERT_NE(game, nullptr);
  h.step(200);
  s_figure_copy* held = take(h, game);
  ASSERT_NE(held, nullptr);
  h.app.sounds.clear();

  // Off the board: the triangles turn 60 degrees clockwise about the pivot at once.
  h.move(500, 400);
  const s_triangle before = held->m_triangles[0];
  h.press(500, 400);
  EXPECT_EQ(game->p_held, held);
  const s_triangle after = held->m_triangles[0];
  const float c = std::cos(s_figure_copy::turn), s = std::sin(s_figure_copy::turn);
  EXPECT_FLOAT_EQ(after.x0, 500 + (before.x0 - 500) * c - (before.y0 - 400) * s);
  EXPECT_FLOAT_EQ(after.y0, 400 + (before.x0 - 500) * s + (before.y0 - 400) * c);
  EXPECT_TRUE(triangle_game::is_apex_down(after));
  EXPECT_EQ(held->f_target_angle, -s_figure_copy::turn);

  // The picture follows in steps of 0.1: 11 steps for one turn.
  int turning = 0;
  while (held->f_shown_angle != held->f_target_angle && turning < 100) {
    h.step();
    ++turning;
  }
  EXPECT_EQ(turning, 11);

  // The right button turns too; six turns bring it back.
  for (int i = 0; i < 5; ++i) h.press(500, 400, 1);
  EXPECT_NEAR(held->m_triangles[0].x0, before.x0, 1e-3);
  EXPECT_NEAR(held->m_triangles[0].y0, before.y0, 1e-3);
  EXPECT_EQ(h.times_played("rotate.ogg"), 6u);

  // Over the eraser the tooltip shows, carried or not; a drop there throws the figure away.
  root_tip->keys.clear();
  h.move(60, 550);
  h.move(500, 400);
  EXPECT_EQ(root_tip->keys, (std::vector<std::string>{"i_trash_triangles", ""}));
  h.add_effect("sand_elems");
  h.move(60, 550);
  h.press(60, 550);
  EXPECT_EQ(game->p_held, nullptr);
  EXPECT_EQ(held->i_state, s_figure_copy::state_dissolving);
  EXPECT_TRUE(h.played("erase.ogg"));
  EXPECT_EQ(h.effects("sand_elems").size(), 1u);
  EXPECT_EQ(game->p_field->m_cells.at(0).state, s_cell::state_present);
  h.step(50);
  EXPECT_EQ(held->i_state, s_figure_copy::state_dissolving);
  h.step();
  EXPECT_EQ(held->i_state, s_figure_copy::state_gone);
}

TEST(TriangleGame, APlacementSnapsTheFigureAndHandlesMoreThanAHundredTriangles) {
  // Three full rows of the lattice, and one figure that covers them all.
  std::vector<cell_spec> cells;
  std::string rows[3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 38; ++c) {
      cells.push_back(lattice_cell(r, c));
      rows[r] += (r + c) % 2 ? '2' : '1';
    }
  triangle_harness h;
  const std::string board = board_file(h, cells);
  const std::string figure = "<triangle_figure line_1=\"" + rows[0] + "\" line_2=\"" + rows[1] + "\" line_3=\"" + rows[2] +
                             "\" center=\"390,52\" bound=\"60\" prob=\"1\">wide</triangle_figure>";
  auto* game = h.open_level<s_game>(level_xml(board, figure));
  ASSERT_NE(game, nullptr);
  h.step(60);  // the first figure has come down into sight
  ASSERT_NE(take(h, game), nullptr);
  s_figure_copy* held = game->p_held;
  ASSERT_EQ(held->m_triangles.size(), 114u);
  // Dropped a few pixels off: the figure snaps onto the board.
  const triangle_game::s_point cell = triangle_game::centroid(game->p_field->m_cells.at(113).record.triangle);
  const triangle_game::s_point last = triangle_game::centroid(held->m_triangles.back());
  const float x = held->m_pos.x + cell.x - last.x + 3, y = held->m_pos.y + cell.y - last.y - 4;
  h.move(x, y);
  h.press(x, y);
  EXPECT_EQ(game->p_held, nullptr);
  for (const auto& c : game->p_field->m_cells) EXPECT_EQ(c.second.state, s_cell::state_gone) << c.first;
  const triangle_game::s_point first = triangle_game::centroid(held->m_triangles[0]);
  EXPECT_NEAR(first.x, triangle_game::centroid(cells[0].tri).x + 200, 1e-3);
  EXPECT_NEAR(first.y, triangle_game::centroid(cells[0].tri).y + 100, 1e-3);
}

TEST(TriangleGame, TheConveyorStacksItsFiguresAndClipsTheirPictures) {
  triangle_harness h;
  test_support::fake_image picture(40, 34);
  h.app.images = {{"one.tga", &picture}};
  const std::string board = board_file(h, {lattice_cell(0, 0)});
  auto* game = h.open_level<s_game>(level_xml(
      board, "<triangle_figure img=\"one.tga\" line_1=\"1\" center=\"20,17.32\" bound=\"25\" prob=\"1\">one</triangle_figure>"));
  ASSERT_NE(game, nullptr);
  h.step(600);
  const auto& belt = game->p_conveer->m_belt;
  ASSERT_GT(belt.size(), 3u);
  EXPECT_EQ(belt[0]->m_pos.y, 575.0f) << "the first rests on the lower end";
  EXPECT_EQ(belt[1]->m_pos.y, 525.0f) << "the next rests on it";
  EXPECT_EQ(belt[0]->m_pos.x, 850.0f);
  // One at the start, then one more every step while the lowest had not
  // fully entered (its top above y 100: y from 51 to 124).
  EXPECT_EQ(belt.size(), 75u);

  // Drawn at its place and clipped to the conveyor; the carried one turned and above all.
  h.graph.clear();
  h.env()->set_dirty();
  h.step();
  ASSERT_TRUE(h.graph.last("set_clip_rect"));
  EXPECT_EQ(h.graph.last("set_clip_rect")->args, (std::vector<double>{800, 100, 900, 600}));
  take(h, game);
  h.press(500, 400, 1);
  h.step(20);
  h.graph.clear();
  h.env()->set_dirty();
  h.step();
  const test_support::graph_call* last = nullptr;
  for (const auto& c : h.graph.calls)
    if (c.name.compare(0, 10, "draw_image") == 0) last = &c;
  ASSERT_NE(last, nullptr);
  // The picture turns the way its triangles did: its corner 0 (left-bottom,
  // (-20, 17) from the pivot) by the figure's own turn.
  const float c = std::cos(s_figure_copy::turn), s = std::sin(s_figure_copy::turn);
  EXPECT_NEAR(last->args[0], 500 + (-20 * c - 17 * s), 0.01);
  EXPECT_NEAR(last->args[1], 400 + (-20 * s + 17 * c), 0.01);
  EXPECT_TRUE(triangle_game::is_apex_down(game->p_held->m_triangles[0]));
}

TEST(TriangleGame, ThePassButtonEndsThePlayBeforeThePass) {
  triangle_harness h;
  const std::string board = board_file(h, {lattice_cell(0, 0), lattice_cell(0, 1), lattice_cell(1, 1)});
  auto* game = h.open_level<s_game>(level_xml(board));
  ASSERT_NE(game, nullptr);
  h.step(200);
  s_figure_copy* held = take(h, game);
  ASSERT_NE(held, nullptr);
  game->p_btn_pass->enable(true);
  h.press_pass();
  EXPECT_TRUE(game->is_passed());
  EXPECT_EQ(game->p_held, nullptr);
  EXPECT_EQ(held->i_state, s_figure_copy::state_dissolving);
  for (const auto& cell : game->p_field->m_cells) EXPECT_EQ(cell.second.state, s_cell::state_flying);
  h.scene->clear();
  h.step(level_harness::timer_steps(game->f_delay_total));
  EXPECT_TRUE(h.scene->has(msg_level_finished));
  EXPECT_TRUE(game->p_field->all_gone());
}

// ---------------------------------------------------------------------------
// Settings

TEST(TriangleGame, MissingSettingsGetDefaults) {
  triangle_harness h;
  const std::string board = board_file(h, {lattice_cell(0, 0)});
  const std::string figures =
      "<triangle_figure line_1=\"121\" line_2=\"0212\" prob=\"0.25\">given</triangle_figure>"
      "<triangle_figure line_1=\"1\">plain</triangle_figure>"
      "<triangle_figure line_1=\"1\">plain_2</triangle_figure>"
      "<triangle_figure line_1=\"0\" prob=\"0.5\">empty</triangle_figure>"
      "<triangle_figure line_1=\"1\" line_15=\"1\">tall</triangle_figure>";
  auto* game = h.open_level<s_game>(level_xml(board, figures));
  ASSERT_NE(game, nullptr);
  auto figure = [&](const char* name) { return dynamic_cast<triangle_game::s_figure*>(h.env()->get_child(game, name)); };
  char tall[160];
  std::snprintf(tall, sizeof tall, "Check minigame triangle 'tri': figure 'tall' (bound %g) does not fit into the conveyor",
                figure("tall")->f_bound);
  EXPECT_EQ(h.messages(),
            (std::vector<std::string>{"Check minigame triangle 'tri': figure 'empty' has no triangles", tall}));
  // The middle of its triangles, and far enough to hold it in any turn.
  EXPECT_EQ(figure("given")->m_triangles.size(), 6u);
  EXPECT_FLOAT_EQ(figure("given")->m_figure_center[0], 50.0f);
  EXPECT_FLOAT_EQ(figure("given")->m_figure_center[1], 34.64f);
  EXPECT_FLOAT_EQ(figure("given")->f_bound, 50.0f);
  // What the given weights leave of 1 is shared.
  EXPECT_EQ(figure("plain")->f_prob, 0.375f);
  EXPECT_EQ(figure("plain_2")->f_prob, 0.375f);
  EXPECT_EQ(figure("empty")->f_prob, 0.0f);
  EXPECT_EQ(figure("tall")->f_prob, 0.0f);
  EXPECT_EQ(game->m_rc_eraser[2], 120.0f);
}

TEST(TriangleGame, BadSettingsAreRefused) {
  // Without a board file: the level has no cells, which needs no message.
  const std::string board = "none.lev";
  struct row {
    const char* what;
    std::string xml;
    bool conveyor;  // the level keeps its conveyor
    std::string message;
  };
  auto with = [&](const std::string& from, const std::string& to) {
    std::string xml = level_xml(board);
    return xml.replace(xml.find(from), from.size(), to);
  };
  const row rows[] = {
      {"an eraser of three numbers", with("20,500,120,600", "20,500,120"), true,
       "Check minigame triangle 'tri': rc_eraser '20,500,120' is not an area x1,y1,x2,y2"},
      {"a conveyor wider than tall", with("800,100,900,600", "100,600,900,650"), false,
       "Check minigame triangle 'tri': conveyor 'conveyor' must be taller than wide"},
      {"a figure that cannot come", level_xml(board, "<triangle_figure line_1=\"1\" prob=\"-1\">neg</triangle_figure>"),
       true, "Check minigame triangle 'tri': figure 'neg' has prob -1"},
  };
  for (const row& r : rows) {
    triangle_harness hr;
    auto* g = hr.load_level<s_game>(r.xml);
    ASSERT_NE(g, nullptr) << r.what;
    EXPECT_EQ(g->p_conveer != nullptr, r.conveyor) << r.what;
    hr.step(5);
    const auto messages = hr.messages();
    ASSERT_FALSE(messages.empty()) << r.what;
    EXPECT_EQ(messages[0], r.message) << r.what;
  }
}

// ---------------------------------------------------------------------------
// The saved game

// Works in another folder until it goes out of scope.
struct in_folder {
  explicit in_folder(const std::string& dir) {
    if (getcwd(old, sizeof old) && chdir(dir.c_str()) == 0) ok = true;
  }
  ~in_folder() {
    if (ok && chdir(old) != 0) ok = false;
  }
  char old[4096];
  bool ok = false;
};

TEST(TriangleGame, ARestoreRefillsTheConveyorAndKeepsTheBoardAndTheLaidFigures) {
  triangle_harness h;
  in_folder folder(h.dir);  // saved shape names are relative to the game folder
  ASSERT_TRUE(folder.ok);
  test_support::write_file("board.lev", shape_file({lattice_cell(0, 0), lattice_cell(0, 1), lattice_cell(0, 2),
                                                    lattice_cell(0, 3)}));
  auto* game = h.open_level<s_game>(level_xml("board.lev"));
  ASSERT_NE(game, nullptr);
  h.step(200);
  // Cell 1 lies apex down: the figure laid there was turned once.
  take(h, game);
  drop_on(h, game, 1);
  drop_on(h, game, 1);
  ASSERT_EQ(game->p_held, nullptr);
  const s_figure_copy laid = *game->m_templates[0]->m_copies[0];
  ASSERT_EQ(laid.i_state, s_figure_copy::state_laid);
  h.step(20);  // the turn has come round on the screen
  take(h, game);  // carried when the game is saved
  // A cell flying as the end of the play sends it.
  game->p_field->start_flying(game->p_field->m_cells.at(3));
  h.step(3);

  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* copy = scene->level<s_game>("tri");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_name_lev, "board.lev");
  EXPECT_EQ(copy->p_held, nullptr);
  EXPECT_TRUE(copy->p_conveer->m_belt.empty());
  ASSERT_EQ(copy->p_field->m_cells.size(), 4u);
  EXPECT_EQ(copy->p_field->m_cells.at(1).state, s_cell::state_gone);
  // The laid figure lies where it was, turned as it was.
  ASSERT_EQ(copy->m_templates[0]->m_copies.size(), 1u);
  const s_figure_copy& again = *copy->m_templates[0]->m_copies[0];
  EXPECT_EQ(again.i_state, s_figure_copy::state_laid);
  EXPECT_EQ(again.m_pos.x, laid.m_pos.x);
  EXPECT_EQ(again.m_pos.y, laid.m_pos.y);
  EXPECT_EQ(again.turns(), 1);
  EXPECT_EQ(again.f_shown_angle, again.f_target_angle);
  EXPECT_TRUE(triangle_game::is_apex_down(again.m_triangles[0]));
  // The flying cell flies again from its place on the board.
  const s_cell& flying = copy->p_field->m_cells.at(3);
  EXPECT_EQ(flying.state, s_cell::state_flying);
  EXPECT_EQ(flying.y, 100.0f);
  EXPECT_LT(flying.vy, 0.0f);
  EXPECT_EQ(copy->p_field->m_cells.at(0).state, s_cell::state_present);
  EXPECT_EQ(copy->m_rc_eraser[3], 600.0f);
  ASSERT_NE(copy->m_templates[0]->f_bound, 0.0f);

  h.step(200);
  EXPECT_FALSE(copy->p_conveer->m_belt.empty()) << "the conveyor fills again";
  for (int32_t key : {0, 2}) {
    ASSERT_NE(take(h, copy), nullptr);
    drop_on(h, copy, key);
    if (copy->p_held) drop_on(h, copy, key);  // turned once to lie the cell's way
    EXPECT_EQ(copy->p_held, nullptr);
  }
  EXPECT_GT(h.step_until([&] { return copy->is_passed(); }), 0);
}

TEST(TriangleGame, ARestoreSavedAsTheLastCellWasCoveredPasses) {
  triangle_harness h;
  in_folder folder(h.dir);
  ASSERT_TRUE(folder.ok);
  test_support::write_file("board.lev", shape_file({lattice_cell(0, 0)}));
  auto* game = h.open_level<s_game>(level_xml("board.lev"));
  ASSERT_NE(game, nullptr);
  h.step(200);
  take(h, game);
  drop_on(h, game, 0);  // saved before the step that would pass it
  ASSERT_FALSE(game->is_passed());
  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* copy = scene->level<s_game>("tri");
  ASSERT_NE(copy, nullptr);
  h.step();
  EXPECT_TRUE(copy->is_passed());
}

TEST(TriangleGame, ASavedShapeNameOutsideTheDataFolderIsNotRead) {
  triangle_harness h;
  s_game level(h.env());
  level.m_name_lev = "/etc/passwd";
  const std::vector<uint8_t> bytes = test_support::write_bytes(level);
  s_game into(h.env());
  ASSERT_TRUE(test_support::read_bytes(into, bytes));
  EXPECT_EQ(into.m_name_lev, "");
  EXPECT_TRUE(into.m_shape.records.empty());
}

TEST(TriangleGame, ADamagedRecordFailsToLoad) {
  triangle_harness h;
  s_piece_field field(h.env());
  triangle_game::s_level_shape shape;
  const cell_spec c = lattice_cell(0, 0);
  shape.records.push_back({c.x, c.y, c.flip, c.key, 0, 0, c.tri});
  field.build_cells(shape);
  test_support::expect_cuts_fail<s_piece_field>(h.env(), test_support::write_bytes(field));
  field.m_cells.at(0).state = 3;
  s_piece_field into(h.env());
  EXPECT_FALSE(test_support::read_bytes(into, test_support::write_bytes(field)));

  triangle_game::s_figure figure(h.env());
  figure.parse_line("12", 0);
  figure.lay_copy(2, 100, 200);
  test_support::expect_cuts_fail<triangle_game::s_figure>(h.env(), test_support::write_bytes(figure));
  // A laid copy's turns lie in 0 to 5, its place in numbers.
  for (const auto& damage : std::vector<std::function<void(s_figure_copy&)>>{
           [](s_figure_copy& c) { c.f_target_angle = s_figure_copy::turn; },
           [](s_figure_copy& c) { c.m_pos.x = std::numeric_limits<float>::quiet_NaN(); }}) {
    triangle_game::s_figure damaged(h.env());
    damaged.parse_line("12", 0);
    damage(*damaged.lay_copy(1, 100, 200));
    triangle_game::s_figure into(h.env());
    EXPECT_FALSE(test_support::read_bytes(into, test_support::write_bytes(damaged)));
    EXPECT_TRUE(into.m_copies.empty());
  }
  figure.f_bound = std::numeric_limits<float>::infinity();
  triangle_game::s_figure figure_into(h.env());
  EXPECT_FALSE(test_support::read_bytes(figure_into, test_support::write_bytes(figure)));

  triangle_game::s_elevator conveyor(h.env());
  conveyor.set_param("rc", "1,2,3,40");
  test_support::expect_cuts_fail<triangle_game::s_elevator>(h.env(), test_support::write_bytes(conveyor));
}

TEST(TriangleGame, TheCreatorKnowsItsFourTypes) {
  triangle_harness h;
  for (const char* name : {"triangle_game", "triangle_figure", "triangle_field", "triangle_conveer"}) {
    e_gui::s_obj* obj = triangle_game::create_object(name, h.env());
    ASSERT_NE(obj, nullptr) << name;
    EXPECT_EQ(obj->m_type_name, name);
    delete obj;
  }
  EXPECT_EQ(triangle_game::create_object("triangle_conveyor", h.env()), nullptr);
}

// ---------------------------------------------------------------------------
// The demo level

// Where the held figure, snapped by its last triangle onto the cell of that
// key, would lie entirely on free cells lying its way.
bool would_fit(s_game* game, int32_t key) {
  const s_figure_copy* held = game->p_held;
  const triangle_game::s_point to = triangle_game::centroid(game->p_field->m_cells.at(key).record.triangle);
  const triangle_game::s_point from = triangle_game::centroid(held->m_triangles.back());
  for (s_triangle t : held->m_triangles) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    t.x0 += dx, t.x1 += dx, t.x2 += dx, t.y0 += dy, t.y1 += dy, t.y2 += dy;
    const triangle_game::s_point c = triangle_game::centroid(t);
    const s_cell* cell = game->p_field->find_cell_at(c.x, c.y);
    if (!cell || !triangle_game::fits(t, cell->record.triangle)) return false;
  }
  return true;
}

TEST(TriangleGame, TheDemoLevelIsCoveredTileByTile) {
  const std::string board = std::string(AMB_GAME_DIR) + "/data/menu/levels/minigames/triangle/board_1.lev";
  ASSERT_TRUE(std::filesystem::exists(board)) << "no game folder: " << board << " is missing";
  triangle_harness h;
  in_folder folder(AMB_GAME_DIR);
  ASSERT_TRUE(folder.ok);
  auto* game = h.open_level<s_game>(
      test_support::read_file(std::string(AMB_SOURCE_DIR) + "/data/menu/levels/minigames/triangle.xml"));
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(h.messages().empty());

  // The generated board lies on the game's lattice, moved by the board's offset.
  ASSERT_EQ(game->p_field->m_cells.size(), 48u);
  for (const auto& entry : game->p_field->m_cells) {
    const triangle_game::s_cell_record& rec = entry.second.record;
    s_triangle t = triangle_game::lattice_triangle(rec.key / 38, rec.key % 38, rec.flip != 0);
    const float* expected = &t.x0;
    const float* got = &rec.triangle.x0;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], expected[k] + game->p_field->m_offset[k % 2]) << entry.first;
  }

  // Lay every figure where it first fits, turning it up to five times, or
  // throw it into the basket.
  auto present = [&] {
    int n = 0;
    for (const auto& c : game->p_field->m_cells) n += c.second.state == s_cell::state_present ? 1 : 0;
    return n;
  };
  for (int figures = 0; present() > 0 && figures < 400; ++figures) {
    ASSERT_GE(h.step_until([&] {
      const auto& belt = game->p_conveer->m_belt;
      return !belt.empty() && triangle_game::centroid(belt[0]->m_triangles[0]).y > 10.0f;
    }), 0);
    ASSERT_NE(take(h, game), nullptr);
    bool laid = false;
    for (int turn = 0; turn < 6 && !laid; ++turn) {
      if (turn) h.press(game->p_held->m_pos.x, game->p_held->m_pos.y, 1);
      for (const auto& c : game->p_field->m_cells) {
        if (c.second.state != s_cell::state_present || !would_fit(game, c.first)) continue;
        drop_on(h, game, c.first);
        ASSERT_EQ(game->p_held, nullptr);
        laid = true;
        break;
      }
    }
    if (!laid) {
      const float* basket = game->m_rc_eraser;
      h.press((basket[0] + basket[2]) / 2, (basket[1] + basket[3]) / 2);
      ASSERT_EQ(game->p_held, nullptr) << "thrown away";
    }
  }
  EXPECT_EQ(present(), 0);
  h.scene->clear();
  EXPECT_GT(h.step_until([&] { return game->is_passed(); }), 0);
  EXPECT_EQ(h.scene->protocol(), std::vector<int>{msg_level_passed});
}

}  // namespace
