// The picture-move game on the fifteen game's grid: the random swaps, a
// selection and a swap, the highlight, a solve by selection sort, the skip
// that blocks the picture, a restore and grids too small to mix.
#include "game/minigames/picmove_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/solvers.h"
#include "gui/o_button.h"
#include "level_xml.h"

namespace {

using fiftheen_game::s_elem;
using fiftheen_game::s_piece;
using game_test::level_harness;
using mg_test::element;
using picmove_game::s_game;
using ints = std::vector<int>;

const char* const select_sound = "data\\sound\\minigame\\picmove_chelk.ogg";
const char* const move_sound = "data\\sound\\minigame\\picmove_move.ogg";

// A grid of 4 x 3 pieces of 100 pixels, its top-left corner at (312, 210).
constexpr int cols = 4;
float cell_x(int slot) { return 312.0f + 100.0f * float(slot % cols) + 50.0f; }
float cell_y(int slot) { return 210.0f + 100.0f * float(slot / cols) + 50.0f; }

e_gui::s_obj* creator(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = picmove_game::create_object(type_name, env)) return obj;
  return fiftheen_game::create_object(type_name, env);
}

std::string level_xml(const std::string& grid = "el_cols=\"4\" el_rows=\"3\"") {
  return "<picmove_game snd_chelk=\"data\\sound\\minigame\\picmove_chelk.ogg\" "
         "snd_move=\"data\\sound\\minigame\\picmove_move.ogg\">picmove" +
         level_harness::frame_xml() + element("pic_elem", "picture", 512, 360, 400, 300, grid) + "</picmove_game>";
}

struct fixture {
  level_harness h;
  fixture() { h.set_fallback_creator(creator); }
  s_game* open(const std::string& xml = level_xml()) { return h.open_level<s_game>(xml); }
  void press(int slot) { h.press(cell_x(slot), cell_y(slot)); }
  void hover(int slot) {
    h.move(cell_x(slot), cell_y(slot));
    h.step();
    h.move(cell_x(slot), cell_y(slot));
  }
  // Steps until no piece slides.
  int settle(s_elem* grid) {
    return h.step_until([grid] {
      for (const s_piece& p : grid->m_pieces)
        if (!p.arrived) return false;
      return true;
    });
  }
};

s_elem* grid_of(s_game* g) { return dynamic_cast<s_elem*>(g->get_env()->get_child(g, "picture")); }

TEST(PictureMoveGame, ASelectionSortSolvePassesOnTheLastSlide) {
  fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  ASSERT_EQ(g->p_map, grid);
  ASSERT_FALSE(grid->is_in_order());
  for (const s_piece& p : grid->m_pieces) EXPECT_EQ(p.visible, 1) << "no hole";
  f.h.scene->clear();
  f.h.app.sounds.clear();

  ints at;
  for (const s_piece& p : grid->m_pieces) at.push_back(p.id);
  const auto swaps = solvers::selection_swaps(at);
  ASSERT_FALSE(swaps.empty());
  for (const auto& s : swaps) {
    f.press(s.second);
    EXPECT_EQ(g->i_selected, s.second);
    f.press(s.first);
    EXPECT_EQ(g->i_selected, -1);
    EXPECT_FALSE(g->is_passed());
    ASSERT_GT(f.settle(grid), 0);
  }
  EXPECT_TRUE(g->is_passed());
  // The first of the last pair to land passes the level; the passed level
  // hands the second one's report on to the scene.
  EXPECT_EQ(f.h.scene->protocol(), (ints{msg_level_passed, msg_grid_slide_ended}));
  std::vector<std::string> expected;
  for (size_t k = 0; k < swaps.size(); ++k) {
    expected.push_back(select_sound);
    expected.push_back(move_sound);
  }
  expected.push_back("data\\sound\\quest\\q_mini_win.ogg");
  // Every swap also plays the fifteen game's click, whatever a fifteen level
  // last set it to (nothing until one does).
  std::vector<std::string> heard;
  for (const std::string& s : f.h.sound_names())
    if (s != fiftheen_game::click_sound()) heard.push_back(s);
  EXPECT_EQ(heard, expected);
}

TEST(PictureMoveGame, TheSelectedPieceStaysLitUntilTheSwap) {
  fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  f.hover(0);
  f.press(0);
  EXPECT_EQ(grid->m_pieces[0].hover, 1);
  f.hover(5);
  f.hover(6);
  EXPECT_EQ(grid->m_pieces[0].hover, 1) << "the selection stays lit";
  EXPECT_EQ(grid->m_pieces[5].hover, 0);
  EXPECT_EQ(grid->m_pieces[6].hover, 1);
  const int32_t id0 = grid->m_pieces[0].id, id6 = grid->m_pieces[6].id;
  f.press(6);
  EXPECT_EQ(grid->m_pieces[0].id, id6);
  EXPECT_EQ(grid->m_pieces[6].id, id0);
  EXPECT_EQ(grid->m_pieces[0].hover, 0) << "dark once swapped";
  // While the pair slides, another pair can already be swapped.
  f.press(1);
  f.press(2);
  EXPECT_EQ(g->i_selected, -1);
  EXPECT_EQ(grid->m_pieces[1].arrived, 0);
  // Pressing the selected piece again swaps it with itself, in place.
  f.settle(grid);
  const int32_t id3 = grid->m_pieces[3].id;
  f.press(3);
  f.press(3);
  EXPECT_EQ(grid->m_pieces[3].id, id3);
  EXPECT_EQ(grid->m_pieces[3].arrived, 0);
}

TEST(PictureMoveGame, ASkipSolvesAndThePictureNoLongerAnswers) {
  fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  f.press(2);  // a selection left open
  g->p_btn_pass->enable(true);
  f.h.press_pass();
  EXPECT_TRUE(g->is_passed());
  EXPECT_TRUE(grid->is_in_order());
  for (const s_piece& p : grid->m_pieces) EXPECT_EQ(p.hover, 0);
  f.h.app.sounds.clear();
  f.h.scene->clear();
  f.press(4);
  f.press(5);
  f.hover(7);
  EXPECT_TRUE(grid->is_in_order());
  EXPECT_EQ(grid->m_pieces[7].hover, 0);
  EXPECT_TRUE(f.h.app.sounds.empty());
  // What the passed level no longer takes goes on to the scene.
  EXPECT_TRUE(f.h.scene->has(msg_grid_piece_pressed));
}

TEST(PictureMoveGame, ARestoreKeepsThePiecesAndClearsTheLight) {
  fixture f;
  s_game* g = f.open();
  ASSERT_NE(g, nullptr);
  f.hover(1);
  f.press(1);
  std::vector<int32_t> ids;
  for (const s_piece& p : grid_of(g)->m_pieces) ids.push_back(p.id);
  auto* scene = f.h.reload();
  ASSERT_NE(scene, nullptr);
  g = scene->level<s_game>("picmove");
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  EXPECT_EQ(g->p_map, grid);
  EXPECT_EQ(g->i_selected, -1) << "a selection does not survive a save";
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(grid->m_pieces[i].id, ids[i]) << i;
    EXPECT_EQ(grid->m_pieces[i].hover, 0) << i;
  }
}

TEST(PictureMoveGame, AGridOfOnePieceIsNotMixedForever) {
  fixture f;
  s_game* g = f.open(level_xml("el_cols=\"1\" el_rows=\"1\""));
  ASSERT_NE(g, nullptr);
  s_elem* grid = grid_of(g);
  EXPECT_EQ(grid->piece_count(), 1u);
  EXPECT_TRUE(grid->is_in_order());
  // Its one piece swapped with itself ends in order: the level passes.
  f.h.press(512, 360);
  f.h.press(512, 360);
  EXPECT_GT(f.settle(grid), 0);
  EXPECT_TRUE(g->is_passed());
}

}  // namespace
