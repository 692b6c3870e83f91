// The puzzle: snapping distance, the play area a dropped piece is pulled
// into, picking the topmost piece, the order after a snap, the win, a piece
// carried at the pass and saves.
#include "game/minigames/puzzle_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/level_harness.h"
#include "minigames/sprite_fixtures.h"

namespace {

using game_test::hole_image;
using game_test::level_harness;
using game_test::rect_at;
using puzzle_game::s_game;
using puzzle_game::s_piece;

// A 60 x 60 piece centred on (x, y) whose place is centred on (mx, my).
std::string piece(const std::string& name, float x, float y, float mx, float my, const char* img = "piece.tga") {
  return "<puzzle_piece img=\"" + std::string(img) + "\" rect=\"" + rect_at(x, y, 30, 30) + "\" rect_must=\"" +
         rect_at(mx, my, 30, 30) + "\">" + name + "</puzzle_piece>";
}

// A puzzle level's harness with the pieces' images.
struct puzzle_level {
  hole_image full{60, 60};
  hole_image holed{60, 60};  // its left half is transparent
  level_harness h;

  puzzle_level() {
    full.as(h.app, "piece.tga");
    holed.hole_x1 = 30;
    holed.hole_y1 = 60;
    holed.as(h.app, "holed.tga");
    h.set_fallback_creator(puzzle_game::create_object);
  }

  s_game* open(const std::string& pieces) {
    return h.open_level<s_game>("<puzzle_game snd_take=\"take.ogg\" snd_right=\"right.ogg\" snd_drop=\"drop.ogg\">map" +
                                level_harness::frame_xml() + pieces + "</puzzle_game>");
  }

  s_piece* at(const std::string& name) { return h.find_as<s_piece>("loc_1/map/" + name); }

  // Picks the piece up at its centre, carries it there and presses again.
  void carry(s_piece* p, float x, float y) {
    h.press(p->m_center.x, p->m_center.y);
    h.move(x, y);
    h.press(x, y);
  }

  std::vector<std::string> order(const s_game* game) const {
    std::vector<std::string> out;
    for (const e_gui::s_obj* child : game->m_children)
      if (dynamic_cast<const s_piece*>(child)) out.push_back(child->m_object_name);
    return out;
  }
};

struct Puzzle : testing::Test, puzzle_level {};

TEST(PuzzleGame, APieceSnapsOnlyWhenEveryCornerIsNearerThanTenPixels) {
  for (float off : {10.0f, 9.0f, -9.0f}) {
    SCOPED_TRACE(off);
    puzzle_level t;
    level_harness& h = t.h;
    s_game* game = t.open(piece("p", 200, 200, 500, 300));
    ASSERT_NE(game, nullptr);
    s_piece* p = t.at("p");
    h.press(200, 200);
    EXPECT_EQ(game->held_piece, p);
    EXPECT_EQ(p->highlight, 1);
    h.move(500 + off, 300 + off);
    EXPECT_FLOAT_EQ(p->m_center.x, 500 + off);
    h.press(500 + off, 300 + off);
    EXPECT_EQ(game->held_piece, nullptr);
    EXPECT_EQ(p->highlight, 0);
    const bool snaps = off * off * 2 < 200;
    EXPECT_EQ(p->is_free, snaps ? 0 : 1);
    EXPECT_FLOAT_EQ(p->m_center.x, snaps ? 500.0f : 500 + off);
    EXPECT_FLOAT_EQ(p->m_frame.corners[2], snaps ? 470.0f : 470 + off);
    EXPECT_TRUE(h.played(snaps ? "right.ogg" : "drop.ogg"));
    // A placed piece is never picked up again.
    h.press(p->m_center.x, p->m_center.y);
    EXPECT_EQ(game->held_piece, snaps ? nullptr : p);
  }
}

TEST_F(Puzzle, ADroppedPieceIsPulledBackIntoThePlayArea) {
  // The game is 1024 x 768; the bottom 130 pixels are not play area.
  struct row {
    float x, y;      // where the centre is dropped
    float ex, ey;    // where it ends
  };
  const row rows[] = {
      {400, 400, 400, 400}, {10, 400, 30, 400},  {400, 5, 400, 30},
      {1010, 400, 994, 400}, {400, 700, 400, 608}, {10, 700, 30, 608},
  };
  s_game* game = open(piece("p", 200, 200, 500, 300));
  ASSERT_NE(game, nullptr);
  s_piece* p = at("p");
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
    carry(p, r.x, r.y);
    EXPECT_EQ(game->held_piece, nullptr);
    EXPECT_FLOAT_EQ(p->m_center.x, r.ex);
    EXPECT_FLOAT_EQ(p->m_center.y, r.ey);
    EXPECT_FLOAT_EQ(p->m_frame.corners[2], r.ex - 30);
  }
}

TEST_F(Puzzle, TheTopmostOpaquePieceIsPickedAndRightPressesDoNothing) {
  s_game* game = open(piece("under", 300, 300, 600, 300) + piece("over", 320, 300, 700, 300, "holed.tga"));
  ASSERT_NE(game, nullptr);
  h.press(330, 300, 1);
  EXPECT_EQ(game->held_piece, nullptr);
  // Both lie under (330, 300): the later one is on top.
  h.press(330, 300);
  EXPECT_EQ(game->held_piece, at("over"));
  h.press(320, 300, 1);
  EXPECT_EQ(game->held_piece, at("over"));
  h.press(320, 500);
  // The top piece's left half is transparent: the press reaches the one below.
  h.press(310, 300);
  EXPECT_EQ(game->held_piece, at("under"));
  EXPECT_EQ(order(game), (std::vector<std::string>{"over", "under"}));
}

TEST_F(Puzzle, AfterASnapTheFreePiecesLieOnTopAndTheLastSnapWins) {
  s_game* game = open(piece("a", 100, 100, 500, 300) + piece("b", 200, 100, 560, 300) + piece("c", 300, 100, 620, 300));
  ASSERT_NE(game, nullptr);
  carry(at("b"), 560, 300);
  EXPECT_EQ(order(game), (std::vector<std::string>{"b", "a", "c"}));
  carry(at("c"), 620, 300);
  EXPECT_EQ(order(game), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_FALSE(game->is_passed());
  h.scene->clear();
  h.app.sounds.clear();
  carry(at("a"), 500, 300);
  EXPECT_TRUE(game->is_passed());
  EXPECT_EQ(h.scene->protocol(), std::vector<int>{msg_level_passed});
  EXPECT_EQ(h.sound_names(), (std::vector<std::string>{"take.ogg", "data\\sound\\quest\\q_mini_win.ogg", "right.ogg"}));
  // Nothing moves after the win.
  h.press(200, 100);
  EXPECT_EQ(game->held_piece, nullptr);
}

TEST_F(Puzzle, ACarriedPieceGlowsWithAFaintCopyAddedOverIt) {
  s_game* game = open(piece("a", 100, 100, 500, 300));
  ASSERT_NE(game, nullptr);
  s_piece* a = at("a");
  const uint32_t colour = a->i_color;
  for (int carried : {0, 1}) {
    SCOPED_TRACE(carried);
    if (carried) h.press(100, 100);
    h.graph.clear();
    a->draw();
    std::vector<std::string> calls;
    std::vector<uint32_t> colours;
    for (const auto& c : h.graph.calls) {
      if (c.name == "set_color_argb") colours.push_back(uint32_t(c.args[0]));
      if (c.name == "set_blend_add" || c.name.compare(0, 16, "draw_image_frame") == 0) calls.push_back(c.name);
    }
    if (!carried) {
      EXPECT_EQ(calls, std::vector<std::string>{"draw_image_frame"});
      continue;
    }
    // Drawn, then added again at a quarter of its alpha: a light piece glows
    // instead of washing out to white.
    ASSERT_EQ(calls, (std::vector<std::string>{"draw_image_frame", "set_blend_add", "draw_image_frame"}));
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], colour);
    EXPECT_EQ(colours[1], (colour & 0x00FFFFFFu) | (colour >> 24) * 64u / 255u << 24);
    EXPECT_EQ(a->i_color, colour);
    EXPECT_EQ(a->i_mode, 0);
  }
}

TEST_F(Puzzle, APieceCarriedAtThePassIsDropped) {
  s_game* game = open(piece("a", 100, 100, 500, 300) + piece("b", 200, 100, 560, 300));
  ASSERT_NE(game, nullptr);
  h.press(100, 100);
  h.move(5, 100);
  game->pass();
  EXPECT_EQ(game->held_piece, nullptr);
  EXPECT_EQ(at("a")->highlight, 0);
  EXPECT_FLOAT_EQ(at("a")->m_center.x, 30.0f);
  h.move(400, 400);
  EXPECT_FLOAT_EQ(at("a")->m_center.x, 30.0f);
}

TEST_F(Puzzle, ASavedPuzzleKeepsItsPlacedPiecesAndCarriesNothing) {
  s_game* game = open(piece("a", 100, 100, 500, 300) + piece("b", 200, 100, 560, 300) +
                      "<puzzle_piece img=\"piece.tga\" rect=\"" + rect_at(300, 100, 30, 30) +
                      "\" rect_must=\"1,2,3\">short</puzzle_piece>");
  ASSERT_NE(game, nullptr);
  // Corners that "rect_must" does not give are zero.
  const float must[8] = {1, 2, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(at("short")->rect_must[i], must[i]) << i;
  carry(at("a"), 500, 300);
  h.press(200, 100);
  ASSERT_EQ(at("b")->highlight, 1);

  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* again = scene->level<s_game>("map");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->held_piece, nullptr);
  EXPECT_EQ(at("b")->highlight, 0);
  EXPECT_EQ(at("a")->is_free, 0);
  EXPECT_FALSE(at("a")->hit_test(500, 300));
  EXPECT_FLOAT_EQ(at("b")->rect_must[2], 530.0f);
  h.press(200, 100);
  EXPECT_EQ(again->held_piece, at("b"));
  h.move(560, 300);
  h.press(560, 300);
  EXPECT_EQ(at("b")->is_free, 0);
}

}  // namespace
