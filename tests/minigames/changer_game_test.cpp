// The changer game: the fixed mix for one to six pieces, the swap's steps,
// a selection-sort solve by presses, the selection across a save and a swap
// that ends after the win.
#include "game/minigames/changer_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/level_harness.h"
#include "common/solvers.h"
#include "minigames/sprite_fixtures.h"

namespace {

using changer_game::s_elem;
using changer_game::s_game;
using game_test::level_harness;
using game_test::rect_at;
using ints = std::vector<int>;

// Home of piece i: x 100 + 120 i, y 300 + 10 i, 60 wide and 40 + 10 i high.
float home_x(int i) { return 100.0f + 120.0f * static_cast<float>(i); }
float home_y(int i) { return 300.0f + 10.0f * static_cast<float>(i); }

std::string pieces_level(int n) {
  std::string xml = "<changer_game>shelf" + level_harness::frame_xml();
  for (int i = 0; i < n; ++i)
    xml += "<changer_elem rect=\"" + rect_at(home_x(i), home_y(i), 30, 20.0f + 5.0f * static_cast<float>(i)) +
           "\">piece_" + std::to_string(i) + "</changer_elem>";
  return xml + "</changer_game>";
}

s_game* open(level_harness& h, int n) {
  h.set_fallback_creator(changer_game::create_object);
  return h.open_level<s_game>(pieces_level(n));
}

ints places(const s_game* game) {
  ints out;
  for (const s_elem* piece : game->m_pieces) out.push_back(piece->i_place);
  return out;
}

bool any_swapping(const s_game* game) {
  for (const s_elem* piece : game->m_pieces)
    if (piece->b_swapping) return true;
  return false;
}

void press_piece(level_harness& h, const s_elem* piece) { h.press(piece->m_center.x, piece->m_center.y); }

// Swaps the two pieces by presses and waits for the swap to end: the steps it took.
int swap_by_presses(level_harness& h, const s_game* game, const s_elem* a, const s_elem* b) {
  press_piece(h, a);
  press_piece(h, b);
  return h.step_until([&] { return !any_swapping(game); }, 1000);
}

TEST(ChangerGame, TheMixLeavesNoLevelSolvedAndMovesPiecesOnlySideways) {
  struct row {
    int n;
    ints places;
  };
  // Two and four pieces come out of the mix solved and move on by one place.
  const row rows[] = {{1, {0}},          {2, {1, 0}},          {3, {1, 0, 2}},
                      {4, {1, 2, 3, 0}}, {5, {1, 0, 4, 2, 3}}, {6, {0, 1, 4, 5, 2, 3}}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.n);
    level_harness h;
    s_game* game = open(h, r.n);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_pieces.size(), static_cast<size_t>(r.n));
    EXPECT_EQ(places(game), r.places);
    // One piece has nothing to change places with.
    EXPECT_EQ(game->is_solved(), r.n == 1);
    for (int i = 0; i < r.n; ++i) {
      const s_elem* piece = game->m_pieces[static_cast<size_t>(i)];
      EXPECT_FLOAT_EQ(piece->m_center.x, home_x(piece->i_place)) << i;
      EXPECT_FLOAT_EQ(piece->m_center.y, home_y(i)) << i;
      EXPECT_FLOAT_EQ(piece->m_frame.corners[2], home_x(piece->i_place) - 30.0f) << i;
    }
    EXPECT_FALSE(game->is_passed());
  }
}

TEST(ChangerGame, ASwapTakesFiftyTwoStepsAndChangesOnlyX) {
  level_harness h;
  s_game* game = open(h, 3);
  ASSERT_NE(game, nullptr);
  s_elem* a = game->m_pieces[0];
  s_elem* b = game->m_pieces[2];
  const float ax = a->m_center.x, bx = b->m_center.x;
  const int a_place = a->i_place, b_place = b->i_place;

  press_piece(h, a);
  EXPECT_EQ(game->p_selected, a);
  EXPECT_EQ(a->b_use_focus, 0);
  // Pressing the selected piece again does nothing.
  game->on_child_event(a, msg_changer_pressed, 0);
  EXPECT_EQ(game->p_selected, a);
  EXPECT_FALSE(any_swapping(game));
  h.step(20);
  EXPECT_EQ(a->f_glow, 255.0f);

  press_piece(h, b);
  EXPECT_EQ(game->p_selected, nullptr);
  EXPECT_EQ(a->i_place, b_place);
  EXPECT_EQ(b->i_place, a_place);
  int steps = 0;
  bool jumped_unseen = true;
  while (any_swapping(game) && steps < 100) {
    h.step();
    ++steps;
    // Each piece jumps only while it is faded out.
    if (a->m_center.x != ax && a->b_swapping && a->f_alpha != 0.0f && a->i_phase < s_elem::phase_fade_in)
      jumped_unseen = false;
    EXPECT_EQ(a->b_swapping, b->b_swapping) << steps;
  }
  EXPECT_EQ(steps, 52);
  EXPECT_TRUE(jumped_unseen);
  EXPECT_FLOAT_EQ(a->m_center.x, bx);
  EXPECT_FLOAT_EQ(b->m_center.x, ax);
  EXPECT_FLOAT_EQ(a->m_center.y, home_y(0));
  EXPECT_FLOAT_EQ(b->m_center.y, home_y(2));
  EXPECT_EQ(a->b_use_focus, 1);
  EXPECT_EQ(b->f_alpha, 255.0f);
}

TEST(ChangerGame, ASelectionSortByPressesPassesTheLevel) {
  level_harness h;
  s_game* game = open(h, 5);
  ASSERT_NE(game, nullptr);
  h.scene->clear();
  ints at(game->m_pieces.size());
  for (size_t k = 0; k < game->m_pieces.size(); ++k) at[static_cast<size_t>(game->m_pieces[k]->i_place)] = int(k);
  const auto swaps = solvers::selection_swaps(at);
  EXPECT_EQ(swaps.size(), 3u);
  const auto piece_at = [&](int place) {
    for (s_elem* piece : game->m_pieces)
      if (piece->i_place == place) return piece;
    return static_cast<s_elem*>(nullptr);
  };
  for (const auto& s : swaps) {
    EXPECT_FALSE(game->is_passed());
    ASSERT_GT(swap_by_presses(h, game, piece_at(s.second), piece_at(s.first)), 0);
  }
  EXPECT_TRUE(game->is_solved());
  EXPECT_TRUE(game->is_passed());
  EXPECT_EQ(h.scene->protocol(), ints{msg_level_passed});
  for (const s_elem* piece : game->m_pieces) EXPECT_EQ(piece->b_use_focus, 0);
}

TEST(ChangerGame, TheSelectionAndARunningSwapSurviveASave) {
  level_harness h;
  s_game* game = open(h, 3);
  ASSERT_NE(game, nullptr);
  press_piece(h, game->m_pieces[1]);
  h.step(5);

  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* again = scene->level<s_game>("shelf");
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->m_pieces.size(), 3u);
  EXPECT_EQ(again->p_selected, again->m_pieces[1]);
  EXPECT_EQ(places(again), (ints{1, 0, 2}));

  // The restored selection swaps with the next piece pressed; a save in the
  // middle of the swap resumes it.
  press_piece(h, again->m_pieces[0]);
  h.step(20);
  scene = h.reload();
  ASSERT_NE(scene, nullptr);
  again = scene->level<s_game>("shelf");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->p_selected, nullptr);
  EXPECT_EQ(h.step_until([&] { return !any_swapping(again); }, 100), 52 - 20);
  EXPECT_TRUE(again->is_passed());
}

TEST(ChangerGame, APieceWhoseSwapEndsAfterTheWinStaysLocked) {
  level_harness h;
  s_game* game = open(h, 6);
  ASSERT_NE(game, nullptr);
  // Places 0, 1, 4, 5, 2, 3: two swaps solve it. The second starts while the
  // first runs and ends after the first has won the level.
  auto& p = game->m_pieces;
  press_piece(h, p[2]);
  press_piece(h, p[4]);
  h.step(10);
  press_piece(h, p[3]);
  press_piece(h, p[5]);
  h.step_until([&] { return game->is_passed(); }, 100);
  ASSERT_TRUE(game->is_passed());
  EXPECT_TRUE(p[3]->b_swapping);
  h.step_until([&] { return !any_swapping(game); }, 100);
  for (const s_elem* piece : p) EXPECT_EQ(piece->b_use_focus, 0) << piece->m_object_name;
}

}  // namespace
