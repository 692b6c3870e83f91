// The connect game: doors turning with the cells, the path search on boards
// set up cell by cell, removal, falling, refilling and lamps, the pass on the
// last lamp, the weighted choice of kinds, refused descriptions and the
// saved lamps, and a board of the story's size and kinds lit by presses
// along the solver's paths whatever the random numbers.
#include "game/minigames/connect_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/fake_image.h"
#include "common/level_harness.h"
#include "common/record_bytes.h"
#include "common/solvers.h"
#include "engine/e_random.h"

namespace {

using connect_game::s_ceil;
using connect_game::s_game;
using connect_game::s_lamp;
using game_test::level_harness;

const char* const snd_rotate = "data\\sound\\minigame\\wg_rotate_wire.ogg";
const char* const snd_connect = "data\\sound\\minigame\\wg_connect_energy.ogg";
const char* const snd_electric = "data\\sound\\minigame\\wg_electric.ogg";

// Cells of 80 x 80 on a 3 x 3 board whose cell (c, r) is centred on
// (200 + 80c, 200 + 80r); lamps of two 64 x 80 rows.
const std::string board_attrs = "col=\"3\" row=\"3\" h_g=\"80\" v_g=\"80\" x_off=\"200\" y_off=\"200\"";
const std::string kinds = "<conn_elem img=\"cell\" door=\"1,1,0,0\">corner</conn_elem>";
const std::string lamp = "<conn_lamp img=\"lamp\" rows=\"2\">lamp</conn_lamp>";
const std::string field = "<conn_field>field</conn_field>";

std::string level_xml(const std::string& attrs = board_attrs, const std::string& elems = kinds + lamp + field) {
  return "<connect_game " + attrs + ">connect" + level_harness::frame_xml() + elems + "</connect_game>";
}

// The harness with the pictures the levels name.
struct connect_fixture {
  test_support::fake_image cell_img{80, 80};
  test_support::fake_image lamp_img{64, 160};
  level_harness h;

  connect_fixture() {
    h.app.images["cell"] = &cell_img;
    h.app.images["lamp"] = &lamp_img;
    h.set_fallback_creator(connect_game::create_object);
  }
  s_game* open(const std::string& xml = level_xml()) { return h.open_level<s_game>(xml); }
};

// Doors as letters: "LTRB".
std::string doors_of(const s_ceil& c) {
  std::string out;
  for (int d = 0; d < 4; ++d)
    if (c.m_door[d]) out += "LTRB"[d];
  return out;
}

void set_doors(s_ceil& c, const std::string& doors) {
  for (int d = 0; d < 4; ++d) c.m_door[d] = std::strchr(doors.c_str(), "LTRB"[d]) ? 1 : 0;
}

// A resting, fully shown, untagged cell with these doors.
void put(s_game* g, int col, int row, const std::string& doors) {
  s_ceil& c = *g->cell(col, row);
  c.p_type = g->m_cell_types.front();
  c.i_state = s_ceil::resting;
  c.i_rotation = 0;
  c.f_angle = c.f_target_angle = 0.0f;
  c.i_alpha = 255;
  c.i_tag = c.i_path_id = 0;
  c.f_remove_timer = c.f_speed = 0.0f;
  c.y = static_cast<float>(row) * g->f_v_g + g->f_y_off;
  set_doors(c, doors);
}

void clear_board(s_game* g) {
  for (int r = 0; r < g->i_row; ++r)
    for (int c = 0; c < g->i_col; ++c) put(g, c, r, "");
}

std::set<std::pair<int, int> > tagged(s_game* g) {
  std::set<std::pair<int, int> > out;
  for (const s_ceil& c : g->m_cells)
    if (c.i_tag) out.insert({c.i_col, c.i_row});
  return out;
}

TEST(ConnectGame, DoorsTurnClockwiseWithTheCellAndItsPicture) {
  connect_fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->has_board());
  // The kind's corner opens left and top; each quarter turn moves the doors on.
  const char* const by_rotation[4] = {"LT", "TR", "RB", "LB"};
  s_ceil& c = *g->cell(0, 0);
  put(g, 0, 0, "LT");
  f.h.app.sounds.clear();
  for (int k = 1; k <= 4; ++k) {
    c.turn(g->get_env());
    EXPECT_EQ(doors_of(c), by_rotation[k % 4]) << k;
    EXPECT_EQ(c.i_rotation, k % 4);
  }
  EXPECT_EQ(f.h.times_played(snd_rotate), 4u);
  // A dealt rotation shows the doors of that many turns.
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    c.set_random_rotation();
    seen.insert(c.i_rotation);
    EXPECT_EQ(doors_of(c), by_rotation[c.i_rotation]);
    EXPECT_EQ(c.f_angle, c.f_target_angle);
  }
  EXPECT_EQ(seen.size(), 4u);

  // Drawn a quarter turned, the picture's top-left corner is at the top right.
  while (c.i_rotation != 1) c.set_random_rotation();
  c.draw();
  const float* corners = c.p_type->m_frame.corners;
  EXPECT_NEAR(corners[2], c.x + 40.0f, 1e-3);
  EXPECT_NEAR(corners[3], c.y - 40.0f, 1e-3);
  EXPECT_FALSE(c.p_type->is_draw_enabled());
}

struct path_case {
  const char* what;
  std::vector<std::pair<std::pair<int, int>, const char*> > cells;
  std::set<std::pair<int, int> > expect_tagged;
  int expect_tag;
  size_t searches_found;  // columns whose search finds the complete path
  std::function<void(s_game*)> tweak;
};

TEST(ConnectGame, PathsOnBoardsSetUpCellByCell) {
  const path_case cases[] = {
      {"a straight column", {{{1, 0}, "TB"}, {{1, 1}, "TB"}, {{1, 2}, "TB"}}, {{1, 0}, {1, 1}, {1, 2}}, 2, 1, nullptr},
      {"a bend over two columns keeps the id of the column it starts from",
       {{{0, 0}, "TR"}, {{1, 0}, "LB"}, {{1, 1}, "TB"}, {{1, 2}, "TB"}},
       {{0, 0}, {1, 0}, {1, 1}, {1, 2}},
       1,
       1,
       nullptr},
      {"found from two columns, the path keeps the later id",
       {{{0, 0}, "TR"}, {{1, 0}, "LTB"}, {{1, 1}, "TB"}, {{1, 2}, "TB"}},
       {{0, 0}, {1, 0}, {1, 1}, {1, 2}},
       2,
       2,
       nullptr},
      {"the bottom row reached only through a closed bottom door",
       {{{1, 0}, "TB"}, {{1, 1}, "TB"}, {{1, 2}, "TR"}, {{2, 2}, "LT"}},
       {},
       0,
       0,
       nullptr},
      {"a cell still fading in blocks the path",
       {{{1, 0}, "TB"}, {{1, 1}, "TB"}, {{1, 2}, "TB"}},
       {},
       0,
       0,
       [](s_game* g) { g->cell(1, 1)->i_alpha = 240; }},
      {"a falling cell blocks the path",
       {{{1, 0}, "TB"}, {{1, 1}, "TB"}, {{1, 2}, "TB"}},
       {},
       0,
       0,
       [](s_game* g) { g->cell(1, 1)->i_state = s_ceil::falling; }},
      {"doors must face each other", {{{1, 0}, "TB"}, {{1, 1}, "LR"}, {{1, 2}, "TB"}}, {}, 0, 0, nullptr},
  };
  for (const path_case& pc : cases) {
    connect_fixture f;
    s_game* g = f.open();
    ASSERT_NE(g, nullptr);
    clear_board(g);
    for (const auto& cell : pc.cells) put(g, cell.first.first, cell.first.second, cell.second);
    if (pc.tweak) pc.tweak(g);
    f.h.app.sounds.clear();
    g->compute_paths();
    EXPECT_EQ(tagged(g), pc.expect_tagged) << pc.what;
    for (const s_ceil& c : g->m_cells) {
      EXPECT_EQ(c.i_path_id, 0) << pc.what;
      if (c.i_tag) {
        EXPECT_EQ(c.i_tag, pc.expect_tag) << pc.what;
        EXPECT_EQ(c.f_remove_timer, 1.0f) << pc.what;
      }
    }
    // Every search that finds a complete path sounds.
    EXPECT_EQ(f.h.times_played(snd_connect), pc.searches_found) << pc.what;
  }
}

TEST(ConnectGame, ANewCellRestartsThePathsCountdownAndABreakClearsItsTags) {
  connect_fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  clear_board(g);
  put(g, 1, 0, "TB");
  put(g, 1, 1, "TRB");
  put(g, 1, 2, "TB");
  put(g, 2, 1, "B");  // one turn opens it to the left, towards the path
  g->compute_paths();
  ASSERT_EQ(tagged(g).size(), 3u);
  const int half = level_harness::timer_steps(0.5f);
  f.h.step(half);
  const float running = g->cell(1, 0)->f_remove_timer;
  EXPECT_GT(running, 0.0f);
  EXPECT_LT(running, 1.0f);

  // Turned, the cell joins the glowing path: the whole path starts again.
  f.h.press(g->cell(2, 1)->x, g->cell(2, 1)->y);
  EXPECT_EQ(doors_of(*g->cell(2, 1)), "L");
  EXPECT_EQ(tagged(g), (std::set<std::pair<int, int> >{{1, 0}, {1, 1}, {1, 2}, {2, 1}}));
  for (const auto& at : tagged(g)) EXPECT_EQ(g->cell(at.first, at.second)->f_remove_timer, 1.0f);

  // Still turning, the cell takes no press; a right press never turns.
  f.h.press(g->cell(2, 1)->x, g->cell(2, 1)->y);
  EXPECT_EQ(g->cell(2, 1)->i_rotation, 1);
  f.h.press(g->cell(1, 0)->x, g->cell(1, 0)->y, 1);
  EXPECT_EQ(doors_of(*g->cell(1, 0)), "TB");

  // Turned away, the middle cell breaks the path: every tag goes.
  f.h.step(2);
  f.h.press(g->cell(1, 1)->x, g->cell(1, 1)->y);
  EXPECT_EQ(doors_of(*g->cell(1, 1)), "LRB");
  EXPECT_TRUE(tagged(g).empty());
  for (const s_ceil& c : g->m_cells) EXPECT_EQ(c.f_remove_timer, 0.0f);
}

TEST(ConnectGame, RemovedCellsLightTheirLampsAndTheColumnsFallAndRefill) {
  connect_fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  clear_board(g);
  // Entering at column 0 and leaving at column 2; the path's top cell in
  // column 1 is closed upwards. (2, 0) stands above the path and (1, 2) below it.
  put(g, 0, 0, "TR");
  put(g, 1, 0, "LB");
  put(g, 1, 1, "TR");
  put(g, 2, 1, "LB");
  put(g, 2, 2, "TB");
  put(g, 2, 0, "L");
  put(g, 1, 2, "R");
  g->compute_paths();
  ASSERT_EQ(tagged(g).size(), 5u);
  f.h.app.sounds.clear();

  const int steps = f.h.step_until([&] { return g->m_lamps[0].i_state == s_lamp::lit; });
  EXPECT_EQ(steps, level_harness::timer_steps(1.0f));
  EXPECT_EQ(g->m_lamps[1].i_state, s_lamp::unlit);
  EXPECT_EQ(g->m_lamps[2].i_state, s_lamp::unlit);
  EXPECT_EQ(f.h.times_played(snd_electric), 1u);
  EXPECT_TRUE(tagged(g).empty());
  // The cell above the path moved two rows down and falls from where it
  // was; the one below the path stayed.
  EXPECT_EQ(doors_of(*g->cell(2, 2)), "L");
  EXPECT_EQ(doors_of(*g->cell(1, 2)), "R");
  f.h.step(1);
  EXPECT_EQ(g->cell(2, 2)->i_state, s_ceil::falling);
  EXPECT_LT(g->cell(2, 2)->y, 2.0f * g->f_v_g + g->f_y_off);
  EXPECT_EQ(g->cell(1, 2)->i_state, s_ceil::resting);

  // New cells drop in one by one until every column is full and at rest.
  const int refill = f.h.step_until([&] {
    for (const s_ceil& c : g->m_cells)
      if (c.i_state != s_ceil::resting || c.i_alpha != 255) return false;
    return true;
  });
  ASSERT_GT(refill, 0);
  for (const s_ceil& c : g->m_cells) {
    EXPECT_EQ(c.y, static_cast<float>(c.i_row) * g->f_v_g + g->f_y_off);
    EXPECT_EQ(c.x, static_cast<float>(c.i_col) * g->f_h_g + g->f_x_off);
    EXPECT_NE(c.p_type, nullptr);
  }
  EXPECT_EQ(doors_of(*g->cell(2, 2)), "L");
  EXPECT_FALSE(g->is_passed());
}

TEST(ConnectGame, TheLastLampPassesTheLevelOnTheStepItLights) {
  connect_fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  clear_board(g);
  g->m_lamps[1].i_state = g->m_lamps[2].i_state = s_lamp::lit;
  put(g, 0, 0, "TB");
  put(g, 0, 1, "TB");
  put(g, 0, 2, "TB");
  g->compute_paths();
  f.h.scene->clear();
  f.h.step_until([&] { return g->m_lamps[0].i_state == s_lamp::lit; });
  EXPECT_TRUE(g->is_passed());
  EXPECT_EQ(f.h.scene->protocol(), std::vector<int>{msg_level_passed});

  // The board goes on refilling; presses turn nothing any more.
  f.h.step(200);
  for (const s_ceil& c : g->m_cells) EXPECT_NE(c.i_state, s_ceil::empty);
  s_ceil& c = *g->cell(1, 1);
  const int rotation = c.i_rotation;
  f.h.press(c.x, c.y);
  EXPECT_EQ(c.i_rotation, rotation);
}

TEST(ConnectGame, TheStorysBoardIsLitByPressesAlongTheSolversPathsWhateverTheRandomNumbers) {
  // The story's board: 7 x 6 cells of its four kinds and weights.
  const std::string story_kinds =
      "<conn_elem img=\"cell\" door=\"1,0,1,0\" prob=\"0.3\">straight</conn_elem>"
      "<conn_elem img=\"cell\" door=\"1,1,0,0\" prob=\"0.3\">corner</conn_elem>"
      "<conn_elem img=\"cell\" door=\"1,1,1,0\" prob=\"0.25\">tee</conn_elem>"
      "<conn_elem img=\"cell\" door=\"1,1,1,1\" prob=\"0.15\">cross</conn_elem>";
  const std::string story_board = "col=\"7\" row=\"6\" h_g=\"80\" v_g=\"80\" x_off=\"272\" y_off=\"170\"";
  for (int seed = 0; seed < 6; ++seed) {
    connect_fixture f;
    for (int i = 0; i < seed * 7; ++i) rnd_next();
    s_game* g = f.open(level_xml(story_board, story_kinds + lamp + field));
    ASSERT_NE(g, nullptr);
    const auto resting = [g] {
      for (const s_ceil& c : g->m_cells)
        if (c.i_state != s_ceil::resting || c.i_alpha != 255 || c.is_turning() || c.i_tag != 0) return false;
      return true;
    };
    int presses = 0;
    for (int round = 0; !g->is_passed(); ++round) {
      ASSERT_LT(round, 100) << "seed " << seed;
      ASSERT_GE(f.h.step_until([&] { return g->is_passed() || resting(); }, 2000), 0) << "seed " << seed;
      if (g->is_passed()) break;
      std::vector<std::pair<int, int> > path;
      ASSERT_TRUE(solvers::connect_presses(g, path) || solvers::connect_presses(g, path, true)) << "seed " << seed;
      ASSERT_FALSE(path.empty()) << "seed " << seed;
      for (const auto& at : path) {
        s_ceil* c = g->cell(at.first, at.second);
        if (c->i_state != s_ceil::resting || c->i_tag != 0) break;
        f.h.step_until([c] { return !c->is_turning(); }, 100);
        const int rotation = c->i_rotation;
        f.h.press(c->x, c->y);
        ASSERT_EQ(c->i_rotation, (rotation + 1) % 4) << "seed " << seed;
        ++presses;
      }
    }
    for (const s_lamp& l : g->m_lamps) EXPECT_EQ(l.i_state, s_lamp::lit);
    EXPECT_GT(presses, 0);
  }
}

// A script may delete a cell kind or the lamp while the board stands: the
// cells and lamps of it show nothing, new cells are dealt from the kinds
// left, and the board draws, takes presses and saves.
TEST(ConnectGame, AKindOrLampAScriptDeletesLeavesNoCellPointingAtIt) {
  connect_fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  const size_t kinds = g->m_cell_types.size();
  ASSERT_GE(kinds, 1u);
  e_gui::s_obj* kind = g->m_cell_types.front();
  f.h.env()->delete_object(kind);
  f.h.env()->delete_object(g->p_lamp_template);
  f.h.step(1);
  EXPECT_EQ(g->m_cell_types.size(), kinds - 1);
  EXPECT_EQ(g->p_lamp_template, nullptr);
  for (const s_ceil& c : g->m_cells) EXPECT_NE(static_cast<const e_gui::s_obj*>(c.p_type), kind);
  for (const s_lamp& lamp : g->m_lamps) EXPECT_EQ(lamp.p_type, nullptr);
  const s_ceil& first = *g->cell(0, 0);
  f.h.press(first.x, first.y);
  f.h.step(60);
  EXPECT_NE(f.h.reload(), nullptr);
}

TEST(ConnectGame, KindsAreChosenByWeightAndTheRestFallsToTheLast) {
  struct weights_case {
    const char* weights[3];
    double expect[3];  // share of each kind
  } cases[] = {
      {{"0.25", "0.25", "0.5"}, {0.25, 0.25, 0.5}},
      {{"0", "0", "0"}, {0.0, 0.0, 1.0}},
      {{"1", "0", "0"}, {1.0, 0.0, 0.0}},
      {{"0.1", "0.1", "0"}, {0.1, 0.1, 0.8}},
  };
  for (const weights_case& wc : cases) {
    connect_fixture f;
    std::string elems;
    for (int k = 0; k < 3; ++k)
      elems += "<conn_elem img=\"cell\" door=\"1,0,1,0\" prob=\"" + std::string(wc.weights[k]) + "\">k" +
               std::to_string(k) + "</conn_elem>";
    s_game* g = f.open(level_xml(board_attrs, elems + lamp + field));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->m_cell_types.size(), 3u);
    int counts[3] = {0, 0, 0};
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) ++counts[g->pick_ceil_type()->i_type_index];
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(counts[k] / double(draws), wc.expect[k], 0.03) << wc.weights[0] << "," << wc.weights[1] << " kind " << k;
  }
}

TEST(ConnectGame, ADescriptionThatCannotMakeABoardIsRefused) {
  const struct {
    const char* what;
    std::string xml;
  } cases[] = {
      {"no cell kind", level_xml(board_attrs, lamp + field)},
      {"no lamp", level_xml(board_attrs, kinds + field)},
      {"no columns", level_xml("col=\"0\" row=\"3\" v_g=\"80\"")},
      {"rows below 1", level_xml("col=\"3\" row=\"-2\" v_g=\"80\"")},
      {"too many columns", level_xml("col=\"65\" row=\"3\" v_g=\"80\"")},
      {"no row step", level_xml("col=\"3\" row=\"3\" v_g=\"0\"")},
  };
  for (const auto& c : cases) {
    connect_fixture f;
    s_game* g = f.open(c.xml);
    ASSERT_NE(g, nullptr) << c.what;
    EXPECT_FALSE(g->has_board()) << c.what;
    ASSERT_EQ(f.h.messages().size(), 1u) << c.what;
    EXPECT_NE(f.h.messages()[0].find("builds no board"), std::string::npos) << c.what;
    // It keeps its frame; nothing plays and nothing passes by itself.
    f.h.step(50);
    f.h.press(280, 280);
    f.h.step(50);
    EXPECT_FALSE(g->is_passed()) << c.what;
    EXPECT_NE(g->p_btn_close, nullptr) << c.what;
  }
}

TEST(ConnectGame, ARestoredLevelKeepsItsLampsAndDealsANewBoard) {
  connect_fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  g->m_lamps[1].i_state = s_lamp::lit;
  auto* scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  s_game* again = scene->level<s_game>("connect");
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->has_board());
  ASSERT_EQ(again->m_lamps.size(), 3u);
  EXPECT_EQ(again->m_lamps[0].i_state, s_lamp::unlit);
  EXPECT_EQ(again->m_lamps[1].i_state, s_lamp::lit);
  EXPECT_EQ(again->m_cell_types.size(), 1u);
  EXPECT_EQ(again->m_lamps[2].p_type, again->p_lamp_template);
  for (const s_ceil& c : again->m_cells) EXPECT_EQ(c.i_state, s_ceil::resting);
  // It plays on: a press turns a cell.
  f.h.env()->force_focus_object(again);
  clear_board(again);
  put(again, 1, 1, "L");
  f.h.press(again->cell(1, 1)->x, again->cell(1, 1)->y);
  EXPECT_EQ(doors_of(*again->cell(1, 1)), "T");
}

TEST(ConnectGame, ASavedRecordWithImpossibleValuesFailsToLoad) {
  connect_fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  const std::vector<uint8_t> bytes = test_support::write_bytes(*g);
  ASSERT_FALSE(bytes.empty());
  {
    s_game whole(f.h.env());
    EXPECT_TRUE(test_support::read_bytes(whole, bytes));
    EXPECT_EQ(whole.m_saved_lamp_states, std::vector<int32_t>(3, s_lamp::unlit));
    whole.release();
  }
  // The tail: col, row, v_g, h_g, x_off, y_off, the lamp count and 3 states.
  const size_t tail = bytes.size() - 40;
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"a lamp state that is neither lit nor unlit", bytes.size() - 4, 7u},
      {"no columns", tail, 0u},
      {"a row step of 0", tail + 8, 0u},
      {"more lamps than the record holds", tail + 24, 1000u},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(test_support::patched_read_fails<s_game>(f.h.env(), bytes, c.at, c.value)) << c.what;
}

}  // namespace
