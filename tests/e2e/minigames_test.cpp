// The mini-games in the real game: each level file of the game folder opened
// over the main menu, played a little with the mouse, then skipped with its
// pass button once the countdown has run out; the game closes cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/golden_image.h"
#include "common/level_harness.h"
#include "common/solvers.h"
#include "e2e/e2e_harness.h"
#include "engine/e_graph_dx7.h"
#include "gui/gui_manager.h"
#include "gui/o_button.h"
#include "game/minigames/chain_game.h"
#include "game/minigames/choice_game.h"
#include "game/minigames/color_game.h"
#include "game/minigames/connect_game.h"
#include "game/minigames/difference_game.h"
#include "game/minigames/fiftheen_game.h"
#include "game/minigames/gears_game.h"
#include "game/minigames/ident_game.h"
#include "game/minigames/miner_game.h"
#include "game/minigames/picmove_game.h"
#include "game/minigames/totem_game.h"
#include "game/minigames/triangle_game.h"

namespace {

// The pass button's middle on every level's frame.
constexpr float pass_x = 910.0f, pass_y = 728.0f;

// Opens the level over the main menu, plays it with `play`, lets its
// countdown run out, skips it, closes it and the game.
template <class T>
void play_and_skip(const char* file, const std::function<void(e2e::game_run&, T*)>& play) {
  // A stored player, so the main menu is reached without the name dialog that a first start shows;
  // every fatal assertion here returns from this helper only, and the test is still marked failed.
  e2e::game_run run(e2e::stored_player(u"Ada"));
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);
  // Kept before the level is loaded, so the focus can be handed back to this menu once the level
  // is deleted.
  e_gui::s_obj* menu = run.active_screen();
  // The file name picks the level, e.g. "connect" gives data\menu\levels\minigames\connect.xml.
  const std::string path = std::string("data\\menu\\levels\\minigames\\") + file + ".xml";
  // The level goes onto the GUI root; the cast gives null both when loading fails and when the
  // file holds another kind of object, and the next line stops on either.
  T* level = dynamic_cast<T*>(run.gui()->load_object_file(path.c_str(), run.gui()->get_root()));
  ASSERT_NE(level, nullptr) << path;
  // Rebuilt and then given the focus so presses reach the level and not the menu under it; the 20
  // steps let it settle before play.
  level->dispatch_event(gui_event_rebuild, 0);
  run.gui()->force_focus_object(level);
  run.step(20);
  // A failed ASSERT inside `play` returns from the lambda only, so the countdown and skip below
  // still run.
  play(run, level);
  run.save_capture(run.capture(), file);

  // Near the end of the countdown the pass button unlocks.
  level->f_pass_cur = 0.02f;
  // With the countdown set almost to its end, the pass button must leave its disabled state within
  // 10 steps; a negative result means the wait ran out.
  ASSERT_GE(run.step_until([&] { return level->p_btn_pass->get_state() != e_gui::s_button::state_disabled; }, 10), 0);
  run.press(pass_x, pass_y);
  EXPECT_TRUE(level->is_passed());
  // The total delay converted to steps, plus one, so the delay surely reaches zero before the next
  // check.
  run.step(game_test::level_harness::timer_steps(level->f_delay_total) + 1);
  EXPECT_EQ(level->f_delay_cur, 0.0f);

  // Closed as its scene would close it; the main menu has the window again.
  run.gui()->delete_object(level);
  // The saved main menu takes the focus again, and two steps let that happen before the window is
  // closed.
  run.gui()->force_focus_object(menu);
  run.step(2);
  run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
  // A clean exit means code 0, no logged errors and no message boxes.
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());
}

TEST(MiniGames, ConnectTurnsAWireCell) {
  play_and_skip<connect_game::s_game>("connect", [](e2e::game_run& run, connect_game::s_game* g) {
    ASSERT_TRUE(g->has_board());
    connect_game::s_ceil* cell = nullptr;
    // Only the first cell that is resting, not turning and untagged is taken, because `cell` is
    // set once.
    for (connect_game::s_ceil& c : g->m_cells)
      if (!cell && c.i_state == connect_game::s_ceil::resting && !c.is_turning() && c.i_tag == 0) cell = &c;
    ASSERT_NE(cell, nullptr);
    const int rotation = cell->i_rotation;
    run.press(cell->x, cell->y);
    // One press turns the cell a quarter, wrapping after four, e.g. rotation 3 becomes 0.
    EXPECT_EQ(cell->i_rotation, (rotation + 1) % 4);
    run.step(30);
  });
}

TEST(MiniGames, IdentMatchesAPairOfTiles) {
  play_and_skip<ident_game::s_game>("ident", [](e2e::game_run& run, ident_game::s_game* g) {
    auto* a = dynamic_cast<ident_game::s_plitka*>(run.find("ident/tile_1_a"));
    auto* b = dynamic_cast<ident_game::s_plitka*>(run.find("ident/tile_1_b"));
    ASSERT_TRUE(a && b);
    for (ident_game::s_plitka* t : {a, b}) {
      // The cursor hovers for two steps before each press, so the tile sees the mouse over it
      // first.
      run.move(t->m_center.x, t->m_center.y);
      run.step(2);
      run.press(t->m_center.x, t->m_center.y);
    }
    ASSERT_GE(run.step_until([&] { return a->is_removed() && b->is_removed(); }, 200), 0);
    // With both tiles of the pair removed, no first pick is left waiting for its match.
    EXPECT_EQ(g->p_first, nullptr);
    run.step(60);
  });
}

// The pixels of the frame inside the element's box that differ plainly (by
// more than 40 in a channel) between two captures.
int changed_pixels(const e2e::frame& a, const e2e::frame& b, const e_gui::s_obj* elem) {
  const float* c = elem->m_frame.corners;
  // The box is the smallest one around the four corners, so it also holds a turned element.
  const int x0 = int(std::min({c[0], c[2], c[4], c[6]})), x1 = int(std::max({c[0], c[2], c[4], c[6]}));
  const int y0 = int(std::min({c[1], c[3], c[5], c[7]})), y1 = int(std::max({c[1], c[3], c[5], c[7]}));
  int changed = 0;
  for (int y = std::max(0, y0); y < std::min(a.h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(a.w, x1); ++x) {
      const uint32_t p = a.at(x, y), q = b.at(x, y);
      int most = 0;
      // Only the three low bytes are compared, so a change in alpha alone is not counted.
      for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int((p >> shift) & 0xFFu) - int((q >> shift) & 0xFFu)));
      changed += most > 40 ? 1 : 0;
    }
  return changed;
}

// Bugs on the table are seen to be alive: within a few tenths of a second
// each one's picture has changed, while the closed tiles lie still.
TEST(MiniGames, IdentBugsStirOnTheTableWhileTilesLieStill) {
  play_and_skip<ident_game::s_game>("ident", [](e2e::game_run& run, ident_game::s_game* g) {
    std::vector<const ident_game::s_bug*> bugs;
    std::vector<const ident_game::s_plitka*> tiles;
    // Children are sorted into bugs and tiles by their type, and any other child is ignored.
    for (const e_gui::s_obj* child : g->m_children) {
      if (auto* b = dynamic_cast<const ident_game::s_bug*>(child)) bugs.push_back(b);
      if (auto* t = dynamic_cast<const ident_game::s_plitka*>(child)) tiles.push_back(t);
    }
    ASSERT_EQ(bugs.size(), 4u);
    ASSERT_EQ(tiles.size(), 12u);
    // The cursor rests away from the table.
    run.move(200, 100);
    run.step(2);
    const e2e::frame before = run.capture();
    std::vector<int> moved(bugs.size(), 0);
    // Five rounds of ten steps, each compared with the same first frame; `moved` keeps each bug's
    // largest count over the rounds.
    for (int step = 0; step < 5; ++step) {
      run.step(10);
      const e2e::frame now = run.capture();
      for (size_t i = 0; i < bugs.size(); ++i) moved[i] = std::max(moved[i], changed_pixels(before, now, bugs[i]));
      // A tile must stay unchanged in every round, not only at the end.
      for (const ident_game::s_plitka* t : tiles) EXPECT_EQ(changed_pixels(before, now, t), 0) << t->m_object_name;
    }
    // Within half a second a fair part of its 90 x 90 picture has changed
    // plainly: 600 of its 8100 pixels at least (a bug that only twitches a
    // leg changes some 250).
    for (size_t i = 0; i < bugs.size(); ++i) EXPECT_GE(moved[i], 600) << bugs[i]->m_object_name;
  });
}

TEST(MiniGames, MinerShootsAndPullsBack) {
  play_and_skip<miner_game::s_game>("miner", [](e2e::game_run& run, miner_game::s_game* g) {
    ASSERT_NE(g->p_mech, nullptr);
    // The press starts the shot at once; then up to 200 steps are allowed for the arm to turn to
    // pulling back.
    run.press(512, 400);
    EXPECT_EQ(g->p_mech->i_arm_mode, miner_game::s_game_mech::shooting);
    ASSERT_GE(run.step_until([&] { return g->p_mech->i_arm_mode == miner_game::s_game_mech::pulling; }, 200), 0);
    run.step(15);
  });
}

TEST(MiniGames, ChainTurnsARing) {
  play_and_skip<chain_game::s_game>("chain", [](e2e::game_run& run, chain_game::s_game* g) {
    ASSERT_EQ(g->m_chains.size(), 3u);
    // On the first ring's band, away from the other two.
    run.move(530, 330);
    run.step(2);
    run.press(530, 330);
    // The first ring must be turning straight after the press, before any step.
    ASSERT_TRUE(g->m_chains[0]->b_rotating);
    run.step(40);
  });
}

// Comes over the point, then presses there with the button.
void press_at(e2e::game_run& run, float x, float y, int button = -1) {
  run.move(x, y);
  run.step(2);
  // `button` passes straight to the press; -1 is the default press and 1 the one the triangle game
  // uses to turn.
  run.press(x, y, button);
}

// Presses the middle of the triangle game's basket, where the held tile goes.
void press_basket(e2e::game_run& run, const triangle_game::s_game* g) {
  // The basket box is read as left, top, right, bottom, so {100, 600, 200, 700} gives the point
  // (150, 650).
  const float* basket = g->m_rc_eraser;
  press_at(run, (basket[0] + basket[2]) / 2, (basket[1] + basket[3]) / 2);
}

TEST(MiniGames, TotemLiftsAPieceAndPutsItBack) {
  play_and_skip<totem_game::s_game>("totem", [](e2e::game_run& run, totem_game::s_game* g) {
    ASSERT_EQ(g->m_ceils.size(), 3u);
    const totem_game::s_ceil* post = g->m_ceils[0];
    const totem_game::s_elem* top = post->top();
    // A press over the first post at height 260 lifts its top piece; the same press after the
    // cursor moves away sets it back, and the same piece is on top again.
    press_at(run, post->m_center.x, 260);
    ASSERT_EQ(g->p_held, top);
    run.move(400, 250);
    run.step(10);
    press_at(run, post->m_center.x, 260);
    EXPECT_EQ(g->p_held, nullptr);
    EXPECT_EQ(post->top(), top);
    run.step(20);
  });
}

TEST(MiniGames, GearsSetsAGearOnAnAxleThatTurnsIt) {
  play_and_skip<gears_game::s_game>("gears", [](e2e::game_run& run, gears_game::s_game* g) {
    auto* gear = dynamic_cast<gears_game::s_gear*>(run.find("gears/gear_28"));
    const e_gui::s_obj* axle = run.find("gears/axle_1");
    ASSERT_TRUE(gear && axle);
    press_at(run, gear->m_center.x, gear->m_center.y);
    ASSERT_EQ(g->p_carried, gear);
    // Pressed four pixels off the axle's middle, the gear is still seated exactly on the axle's
    // middle, as the next checks show.
    press_at(run, axle->m_center.x + 4, axle->m_center.y + 4);
    EXPECT_EQ(g->p_carried, nullptr);
    EXPECT_EQ(gear->m_center.x, axle->m_center.x);
    const float phase = gear->f_phase;
    // Thirty steps are enough for the turning master gear to change the seated gear's phase.
    run.step(30);
    EXPECT_NE(gear->f_phase, phase) << "the master turns it";
  });
}

TEST(MiniGames, TriangleTakesTurnsAndThrowsAwayATile) {
  play_and_skip<triangle_game::s_game>("triangle", [](e2e::game_run& run, triangle_game::s_game* g) {
    ASSERT_EQ(g->p_field->m_cells.size(), 48u);
    // Waits until the belt holds a tile lower than 150, where it can be picked up at the middle of
    // its first triangle.
    ASSERT_GE(run.step_until([&] { return !g->p_conveer->m_belt.empty() && g->p_conveer->m_belt[0]->m_pos.y > 150; }, 400),
              0);
    const triangle_game::s_point at = triangle_game::centroid(g->p_conveer->m_belt[0]->m_triangles[0]);
    press_at(run, at.x, at.y);
    triangle_game::s_figure_copy* held = g->p_held;
    ASSERT_NE(held, nullptr);
    // A second-button press turns the held tile by one step, to minus one turn.
    press_at(run, 600, 300, 1);
    EXPECT_EQ(held->f_target_angle, -triangle_game::s_figure_copy::turn);
    press_basket(run, g);
    EXPECT_EQ(g->p_held, nullptr);
    // The thrown tile is still read through `held`, so the object must outlive its release while
    // it dissolves.
    EXPECT_EQ(held->i_state, triangle_game::s_figure_copy::state_dissolving);
    run.step(20);
  });
}

// What the device shows, drawn in part frame after frame, against the same
// tree drawn whole on a frame the device must draw again in full.
testing::AssertionResult shows_what_a_whole_draw_shows(e2e::game_run& run) {
  // The capture taken first is the picture built up frame by frame; the second follows a full
  // redraw run on the game's thread.
  const e2e::frame partial = run.capture();
  run.run_on_game([&] {
    // Only the DirectX 7 graph is redrawn; with any other graph both captures come from the same
    // drawing.
    if (auto* graph = dynamic_cast<e_engine::s_graph_dx7*>(run.app()->get_graph())) graph->device().frame();
  });
  const e2e::frame whole = run.capture();
  // An empty capture fails at once instead of comparing zero pixels.
  if (partial.empty() || whole.empty()) return testing::AssertionFailure() << "no frame";
  return test_support::same_pixels(whole.argb.data(), partial.argb.data(), whole.w, whole.h);
}

TEST(MiniGames, TheGlassStarLaidTileByTileShowsWhatAWholeDrawShows) {
  e2e::game_run run(e2e::stored_player(u"Ada"));
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);
  e_gui::s_obj* menu = run.active_screen();
  auto* g = dynamic_cast<triangle_game::s_game*>(
      run.gui()->load_object_file("data\\menu\\levels\\minigames\\triangle.xml", run.gui()->get_root()));
  ASSERT_NE(g, nullptr);
  g->dispatch_event(gui_event_rebuild, 0);
  run.gui()->force_focus_object(g);
  run.step(20);
  // The board is unfinished while any cell is still present.
  const auto board_left = [g] {
    for (const auto& entry : g->p_field->m_cells)
      if (entry.second.state == triangle_game::s_cell::state_present) return true;
    return false;
  };
  // Each tile from the chute laid where it fits or thrown away, the frames
  // compared while it flies in, is laid, and the cells under it go.
  int laid = 0;
  for (int tiles = 0; board_left(); ++tiles) {
    // More than 300 tiles without covering the board fails the test instead of looping on.
    ASSERT_LT(tiles, 300) << "the board is not covered";
    ASSERT_GE(run.step_until([&] { return !g->p_conveer->m_belt.empty() && g->p_conveer->m_belt[0]->m_pos.y > 150; },
                             400),
              0);
    triangle_game::s_figure_copy* tile = g->p_conveer->m_belt[0];
    const triangle_game::s_point at = triangle_game::centroid(tile->m_triangles[0]);
    press_at(run, at.x, at.y);
    ASSERT_EQ(g->p_held, tile);
    int turns = 0;
    float x = 0, y = 0;
    // The solver gives the turns and the point where the held tile fits; when it finds none the
    // tile is thrown into the basket.
    if (solvers::triangle_place(g, *tile, turns, x, y)) {
      // Each second-button press at the pick point turns the tile one step before it is carried
      // over.
      for (int k = 0; k < turns; ++k) press_at(run, at.x, at.y, 1);
      run.move(x, y);
      run.step(1);
      run.press(x, y);
      ASSERT_EQ(tile->i_state, triangle_game::s_figure_copy::state_laid);
      run.step(3);
      EXPECT_TRUE(shows_what_a_whole_draw_shows(run)) << "tile " << tiles << " laid";
      // A capture is saved after the third laid tile only.
      if (++laid == 3) run.save_capture(run.capture(), "three_laid");
    } else {
      press_basket(run, g);
      ASSERT_EQ(g->p_held, nullptr);
    }
    run.step(30);
    // Compared again after 30 steps, once the cells under the laid tile have gone.
    EXPECT_TRUE(shows_what_a_whole_draw_shows(run)) << "tile " << tiles << " settled";
  }
  // With no cell left, the game has to report the star passed within 100 steps.
  ASSERT_GE(run.step_until([&] { return g->is_passed(); }, 100), 0);
  run.step(50);
  EXPECT_TRUE(shows_what_a_whole_draw_shows(run)) << "the star finished";
  run.save_capture(run.capture(), "finished");
  run.gui()->delete_object(g);
  run.gui()->force_focus_object(menu);
  run.step(2);
  run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
}

TEST(MiniGames, DifferenceFindsOneAndCountsIt) {
  play_and_skip<difference_game::s_game>("differ", [](e2e::game_run& run, difference_game::s_game* g) {
    auto* bird = dynamic_cast<difference_game::s_difference*>(run.find("differ/bird"));
    ASSERT_NE(bird, nullptr);
    // The counter's text starts at none of six and counts the bird once it has faded from view.
    EXPECT_EQ(g->m_counter_text, u"0/6 found");
    press_at(run, bird->m_center.x, bird->m_center.y);
    ASSERT_GE(run.step_until([&] { return !bird->is_draw_enabled(); }, 200), 0);
    EXPECT_EQ(g->m_counter_text, u"1/6 found");
  });
}

TEST(MiniGames, FifteenSlidesATileIntoTheHole) {
  play_and_skip<fiftheen_game::s_game>("fifteenth", [](e2e::game_run& run, fiftheen_game::s_game* g) {
    fiftheen_game::s_elem* grid = g->p_map;
    ASSERT_NE(grid, nullptr);
    int32_t hole = 0;
    while (grid->m_pieces[size_t(hole)].visible) ++hole;
    int32_t c, r;
    grid->slot_to_cell(hole, c, r);
    // The neighbour on the left, or on the right when the hole is in the first column, e.g. a hole
    // at (0, 2) gives (1, 2).
    const int32_t beside = grid->cell_to_slot(c > 0 ? c - 1 : c + 1, r);
    const fiftheen_game::s_piece& piece = grid->m_pieces[size_t(beside)];
    const int32_t id = piece.id;
    press_at(run, piece.pos[0], piece.pos[1]);
    // The slot takes the piece's id at once, and `arrived` turns true only after its slide.
    EXPECT_EQ(grid->m_pieces[size_t(hole)].id, id);
    run.step(40);
    EXPECT_TRUE(grid->m_pieces[size_t(hole)].arrived);
  });
}

TEST(MiniGames, PictureMoveSwapsTwoTiles) {
  play_and_skip<picmove_game::s_game>("picmove", [](e2e::game_run& run, picmove_game::s_game* g) {
    fiftheen_game::s_elem* grid = g->p_map;
    ASSERT_NE(grid, nullptr);
    // Copies, so their ids keep the values from before the swap.
    const fiftheen_game::s_piece a = grid->m_pieces[0], b = grid->m_pieces[5];
    press_at(run, a.pos[0], a.pos[1]);
    press_at(run, b.pos[0], b.pos[1]);
    EXPECT_EQ(grid->m_pieces[0].id, b.id);
    EXPECT_EQ(grid->m_pieces[5].id, a.id);
    run.step(40);
  });
}

TEST(MiniGames, ColourRollerMovesItsLight) {
  play_and_skip<color_game::s_game>("colors", [](e2e::game_run& run, color_game::s_game* g) {
    color_game::s_game_elem* picture = g->shown();
    ASSERT_NE(picture, nullptr);
    const float from[2] = {picture->m_channel_red.m_offset[0], picture->m_channel_red.m_offset[1]};
    e_gui::s_scroll_button* knob = g->p_scr_btn_red;
    press_at(run, knob->m_center.x, knob->m_center.y);
    ASSERT_GE(run.step_until([&] { return !knob->is_scrolling(); }, 100), 0);
    // Pressing the red knob leaves it on frame 2, with the red channel moved to the second stored
    // position.
    EXPECT_EQ(knob->get_frame(), 2);
    EXPECT_EQ(picture->m_channel_red.m_offset[0], g->m_positions_red[1].first);
    EXPECT_NE(picture->m_channel_red.m_offset[0], from[0]);
  });
}

TEST(MiniGames, ChoiceTurnsATile) {
  play_and_skip<choice_game::s_game>("choice", [](e2e::game_run& run, choice_game::s_game* g) {
    ASSERT_EQ(g->m_elements.size(), 6u);
    auto* tile = dynamic_cast<choice_game::s_scroll_elem*>(run.find("choice/tile_2"));
    ASSERT_NE(tile, nullptr);
    press_at(run, tile->m_center.x, tile->m_center.y);
    // The tile starts scrolling with the press and must stop within 100 steps.
    EXPECT_TRUE(tile->is_scrolling());
    ASSERT_GE(run.step_until([&] { return !tile->is_scrolling(); }, 100), 0);
  });
}

}  // namespace
