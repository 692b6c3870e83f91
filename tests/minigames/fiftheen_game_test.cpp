// The fifteen game and its picture grid: the layout, the shuffle by the
// hole's random walk (undone by presses), the press rules, slides, the
// highlight, the skip, drawing, the save record and bad grids.
#include "game/minigames/fiftheen_game.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "common/record_bytes.h"
#include "common/solvers.h"
#include "engine/e_random.h"
#include "gui/o_button.h"
#include "level_xml.h"

namespace {

using fiftheen_game::s_elem;
using fiftheen_game::s_game;
using fiftheen_game::s_piece;
using game_test::level_harness;
using mg_test::element;
using ints = std::vector<int>;

const char* const click = "data\\sound\\minigame\\fifteenth_chelk.ogg";

// A 3 x 3 grid of 100-pixel pieces, its top-left corner at (362, 210).
constexpr float left = 362.0f, top = 210.0f, side = 100.0f;

float cell_x(int c) { return left + side * float(c) + side / 2; }
float cell_y(int r) { return top + side * float(r) + side / 2; }

std::string level_xml(const std::string& grid_attrs = "el_cols=\"3\" el_rows=\"3\"") {
  return "<fifteenth_game snd_chelk=\"" + std::string("data\\sound\\minigame\\fifteenth_chelk.ogg") + "\">fifteen" +
         level_harness::frame_xml() + element("pic_elem", "picture", 512, 360, 300, 300, grid_attrs) +
         "</fifteenth_game>";
}

s_elem* grid_of(s_game* g) { return dynamic_cast<s_elem*>(g->get_env()->get_child(g, "picture")); }

bool all_resting(const s_elem* grid) {
  for (const s_piece& p : grid->m_pieces)
    if (!p.arrived) return false;
  return true;
}

// Update steps of a slide: progress grows by 0.03 in single precision.
int slide_steps() {
  int n = 0;
  for (float p = 0.0f; p < 1.0f; p += 0.03f) ++n;
  return n;
}

// The hole's walk that a fresh 3 x 3 level makes from the start of the
// random sequence: the slots it visits, from the last slot on.
ints hole_walk(int cols, int rows) {
  rnd_reset();
  const int n = rnd_range(25, 30);
  int hole = cols * rows - 1;
  ints path{hole};
  for (int i = 0; i < n; ++i) {
    const int c = hole % cols, r = hole / cols;
    ints moves;
    if (c >= 1) moves.push_back(hole - 1);
    if (c < cols - 1) moves.push_back(hole + 1);
    if (r > 0) moves.push_back(hole - cols);
    if (r < rows - 1) moves.push_back(hole + cols);
    hole = moves[rnd_below(uint32_t(moves.size()))];
    path.push_back(hole);
  }
  return path;
}

struct fixture {
  level_harness h;
  fixture() { h.set_fallback_creator(fiftheen_game::create_object); }
  s_game* open(const std::string& xml = level_xml()) { return h.open_level<s_game>(xml); }
  void press_cell(int slot) { h.press(cell_x(slot % 3), cell_y(slot / 3)); }
  // The cursor comes to rest on the point: the focus follows it at the next
  // step, and the next move goes to what it found.
  void hover(float x, float y) {
    h.move(x, y);
    h.step();
    h.move(x, y);
  }
};

TEST(FifteenGame, TheGridLaysOutItsPiecesAndTheLevelHidesTheLastOne) {
  fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(g->p_map, grid);
  ASSERT_EQ(grid->piece_count(), 9u);
  int shown = 0;
  for (const s_piece& p : grid->m_pieces) {
    shown += p.visible;
    EXPECT_EQ(p.arrived, 1);
    // Each slot's home and the frame its piece shows belong together.
    EXPECT_EQ(p.home[0], cell_x(p.slot % 3));
    EXPECT_EQ(p.home[1], cell_y(p.slot / 3));
    EXPECT_EQ(p.pos[0], p.home[0]);
    EXPECT_EQ(p.frame_col, float(p.id % 3 + 1));
    EXPECT_EQ(p.frame_row, float(p.id / 3 + 1));
    EXPECT_EQ(p.visible, p.id == 8 ? 0 : 1);
  }
  EXPECT_EQ(shown, 8);
  EXPECT_EQ(grid->cell_to_slot(3, 0), -1);
  EXPECT_EQ(grid->cell_to_slot(0, -1), -1);
  EXPECT_EQ(grid->piece_at_slot(9), nullptr);
}

TEST(FifteenGame, TheHolesWalkUndoneByPressesPassesTheLevel) {
  const ints walk = hole_walk(3, 3);
  fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  // The hole stands where its walk ended.
  EXPECT_EQ(grid->m_pieces[size_t(walk.back())].visible, 0);
  EXPECT_EQ(grid->m_pieces[size_t(walk.back())].id, 8);
  f.h.scene->clear();
  f.h.app.sounds.clear();

  for (size_t k = walk.size() - 1; k-- > 0;) {
    if (grid->is_in_order()) break;  // a walk that comes back over itself ends early
    f.press_cell(walk[k]);
    ASSERT_FALSE(all_resting(grid)) << "the press at " << walk[k] << " slid nothing";
    // The level passes on the step the last needed slide ends, not before.
    const bool last = grid->is_in_order();
    for (int s = 1; s < slide_steps(); ++s) {
      f.h.step();
      ASSERT_FALSE(g->is_passed());
    }
    f.h.step();
    ASSERT_TRUE(all_resting(grid));
    EXPECT_EQ(g->is_passed(), last);
  }
  EXPECT_TRUE(g->is_passed());
  EXPECT_EQ(f.h.scene->protocol(), ints{msg_level_passed});
  EXPECT_EQ(grid->m_pieces[8].visible, 1) << "the missing piece fills the hole at the pass";
  EXPECT_EQ(f.h.sound_names().front(), click);
}

TEST(FifteenGame, TheFewestPressesFoundFromAnyMixPassTheLevel) {
  for (int seed = 0; seed < 3; ++seed) {
    fixture f;
    for (int i = 0; i < seed * 7; ++i) rnd_next();
    s_game* g = f.open();
    ASSERT_NE(g, nullptr);
    s_elem* grid = grid_of(g);
    ints ids;
    int hole = -1;
    for (const s_piece& p : grid->m_pieces) {
      ids.push_back(p.id);
      if (!p.visible) hole = p.slot;
    }
    ints presses;
    ASSERT_TRUE(solvers::sliding_presses(ids, hole, 3, 3, presses)) << "seed " << seed;
    for (int slot : presses) {
      EXPECT_FALSE(g->is_passed());
      f.press_cell(slot);
      f.h.step(slide_steps());
    }
    EXPECT_TRUE(g->is_passed()) << "seed " << seed << ", " << presses.size() << " presses";
  }
}

TEST(FifteenGame, OnlyAPieceBesideTheHoleSlidesAndOnlyResting) {
  fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  grid->solve();  // the hole back in the last slot, (2, 2)
  f.h.step();
  f.h.app.sounds.clear();

  struct row {
    const char* what;
    int slot;      // pressed
    bool slides;
  };
  const row rows[] = {
      {"diagonal to the hole", 4, false},
      {"the hole itself", 8, false},
      {"two away", 6, false},
      {"above the hole", 5, true},      // the hole goes to 5
      {"the sliding piece", 8, false},  // it cannot be pressed until it rests
      {"left of the new hole", 4, true},  // pressed while the other still slides
  };
  for (const row& r : rows) {
    const std::vector<s_piece> before = grid->m_pieces;
    f.press_cell(r.slot);
    bool changed = false;
    for (size_t i = 0; i < before.size(); ++i) changed = changed || before[i].id != grid->m_pieces[i].id;
    EXPECT_EQ(changed, r.slides) << r.what;
  }
  EXPECT_EQ(f.h.app.sounds.size(), 2u);
  EXPECT_EQ(grid->m_pieces[8].id, 5);
  EXPECT_EQ(grid->m_pieces[5].id, 4);
  EXPECT_EQ(grid->m_pieces[4].visible, 0);
  f.h.step(slide_steps());
  EXPECT_TRUE(all_resting(grid));
  EXPECT_EQ(grid->m_pieces[8].pos[1], cell_y(2));
}

TEST(FifteenGame, TheHoveredPieceLightsAndAPressPutsItsLightOut) {
  fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  grid->solve();
  f.hover(cell_x(0), cell_y(0));
  EXPECT_EQ(g->i_hovered, 0);
  EXPECT_EQ(grid->m_pieces[0].hover, 1);
  f.h.step(60);
  EXPECT_EQ(grid->m_pieces[0].glow, 255);
  f.hover(cell_x(2), cell_y(1));
  EXPECT_EQ(grid->m_pieces[0].hover, 0);
  EXPECT_EQ(grid->m_pieces[5].hover, 1);
  f.h.press(cell_x(2), cell_y(1));
  EXPECT_EQ(g->i_hovered, -1);
  EXPECT_EQ(grid->m_pieces[8].hover, 0) << "the pressed piece went dark";
  f.h.move(100, 600);  // off the grid
  EXPECT_EQ(g->i_hovered, -1);
}

TEST(FifteenGame, ASkipPutsEveryPieceHomeAtOnce) {
  fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  ASSERT_FALSE(grid->is_in_order());
  int out_of_place = 0;
  for (const s_piece& p : grid->m_pieces) out_of_place += p.id != p.slot;
  g->p_btn_pass->enable(true);
  f.h.app.sounds.clear();
  f.h.press_pass();
  EXPECT_TRUE(g->is_passed());
  EXPECT_TRUE(grid->is_in_order());
  EXPECT_TRUE(all_resting(grid));
  // One click for each instant swap, at most one per piece out of place.
  size_t clicks = 0;
  for (const std::string& s : f.h.sound_names()) clicks += s == click;
  EXPECT_GE(clicks, 1u);
  EXPECT_LE(clicks, size_t(out_of_place));
  // The finished picture is whole: no hole is left to slide a piece into.
  for (const s_piece& p : grid->m_pieces) EXPECT_EQ(p.visible, 1) << "slot " << p.slot;
  f.press_cell(5);
  EXPECT_TRUE(all_resting(grid));
}

TEST(FifteenGame, SlidingPiecesDrawOverRestingOnes) {
  fixture f;
  mg_test::solid_image image(f.h, "pic", 300, 300);
  s_game* g = f.open(level_xml("el_cols=\"3\" el_rows=\"3\" img=\"pic\""));
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  EXPECT_EQ(image.columns, 3);
  EXPECT_EQ(image.rows, 3);
  grid->solve();
  f.hover(cell_x(2), cell_y(1));
  f.h.step(10);  // the highlight glows
  f.h.press(cell_x(2), cell_y(1));
  f.h.step(5);
  f.h.graph.clear();
  grid->draw();
  std::vector<std::string> names;
  for (const auto& c : f.h.graph.calls)
    if (c.name.compare(0, 16, "draw_image_frame") == 0 || c.name == "set_blend_add") names.push_back(c.name);
  // Seven resting pieces snapped, then the sliding one unsnapped with its
  // fading light added over it; the hole is not drawn.
  ASSERT_EQ(names.size(), 10u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(names[i], "draw_image_frame") << i;
  EXPECT_EQ(names[7], "draw_image_frame_unsnapped");
  EXPECT_EQ(names[8], "set_blend_add");
  EXPECT_EQ(names[9], "draw_image_frame");
  const auto* last = f.h.graph.last("draw_image_frame_unsnapped");
  EXPECT_EQ(last->args[8], 3.0);  // the piece of (2, 1) shows frame column 3, row 2
  EXPECT_EQ(last->args[9], 2.0);
}

TEST(FifteenGame, ASaveInMidSlideRestoresTheGridByteForByte) {
  fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  grid->solve();
  f.press_cell(7);
  f.h.step(9);
  const std::vector<uint8_t> grid_bytes = test_support::write_bytes(*grid);
  const std::vector<uint8_t> level_bytes = test_support::write_bytes(*g);
  ASSERT_FALSE(grid_bytes.empty());

  auto* scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  g = scene->level<s_game>("fifteen");
  ASSERT_NE(g, nullptr);
  grid = grid_of(g);
  EXPECT_EQ(g->p_map, grid);
  EXPECT_EQ(test_support::write_bytes(*grid), grid_bytes);
  EXPECT_EQ(test_support::write_bytes(*g), level_bytes);
  // The slide goes on and ends in order: the level passes.
  f.h.step(slide_steps());
  EXPECT_TRUE(all_resting(grid));
  EXPECT_FALSE(g->is_passed());
  f.press_cell(8);
  f.h.step(slide_steps());
  EXPECT_TRUE(g->is_passed());
}

// The record of the opened level's grid; empty when the level did not open.
std::vector<uint8_t> opened_grid_record(fixture& f) {
  s_game* g = f.open();
  return g ? test_support::write_bytes(*grid_of(g)) : std::vector<uint8_t>();
}

// Where the piece records of a 3 x 3 grid's record begin.
size_t pieces_of(const std::vector<uint8_t>& record) { return record.size() - 9 * sizeof(s_piece); }

TEST(FifteenGame, SavedGridsThatBreakTheGridFailTheRecord) {
  fixture f;
  const std::vector<uint8_t> good = opened_grid_record(f);
  ASSERT_FALSE(good.empty());
  const size_t pieces = pieces_of(good);
  const size_t count = pieces - 4, rows = count - 4, cols = rows - 4;
  struct row {
    const char* what;
    size_t at;
    int32_t value;
  };
  const row rows_[] = {
      {"count not cols x rows", count, 8},
      {"cols 0", cols, 0},
      {"rows beyond the grid's limit", rows, 1000},
      {"a slot out of its place", pieces + 108, 4},
      {"an id past the pieces", pieces + 100, 9},
  };
  for (const row& r : rows_)
    EXPECT_TRUE(test_support::patched_read_fails<s_elem>(f.h.env(), good, r.at, uint32_t(r.value))) << r.what;
  s_elem copy(f.h.env());
  EXPECT_TRUE(test_support::read_bytes(copy, good));
  EXPECT_EQ(copy.piece_count(), 9u);
  copy.release();
}

TEST(FifteenGame, APieceReadsBackWhateverItsScreenCornersWereButNotImpossibleCorners) {
  fixture f;
  const std::vector<uint8_t> good = opened_grid_record(f);
  ASSERT_FALSE(good.empty());
  const size_t pieces = pieces_of(good);
  const size_t quad = pieces + offsetof(s_piece, quad), rect = pieces + offsetof(s_piece, rect);
  // A transform far out of range (an ancestor's rectangle that is not a
  // number) leaves screen corners the arithmetic cannot hold: they are
  // derived, so the record still reads, they come back as none and the
  // grid saved again reads again.
  for (const uint32_t bits : {0x7FC00000u, 0x7F800000u}) {
    std::vector<uint8_t> patched = good;
    for (int i = 0; i < 4; ++i) patched[quad + 4 + i] = uint8_t(bits >> (8 * i));
    s_elem read(f.h.env());
    ASSERT_TRUE(test_support::read_bytes(read, patched)) << bits;
    for (const float q : read.m_pieces[0].quad) EXPECT_EQ(q, 0.0f);
    s_elem again(f.h.env());
    EXPECT_TRUE(test_support::read_bytes(again, test_support::write_bytes(read)));
    again.release();
    read.release();
  }
  // The corners in the grid's own coordinates are its layout: damage.
  EXPECT_TRUE(test_support::patched_read_fails<s_elem>(f.h.env(), good, rect + 4, 0x7FC00000u));
}

TEST(FifteenGame, AGridWithoutColumnsOrRowsIsAContentError) {
  for (const char* attrs : {"el_cols=\"0\" el_rows=\"3\"", "el_cols=\"3\" el_rows=\"-2\""}) {
    fixture f;
    s_game* g = f.open(level_xml(attrs));
    ASSERT_NE(g, nullptr) << attrs;
    EXPECT_EQ(f.h.messages().size(), 1u) << attrs;
    EXPECT_EQ(grid_of(g)->piece_count(), 0u);
    f.h.press(512, 360);
    g->p_btn_pass->enable(true);
    f.h.press_pass();
    EXPECT_TRUE(g->is_passed()) << attrs;
    EXPECT_NE(f.h.reload(), nullptr) << "an empty grid saves and loads";
  }
}

}  // namespace
