// The mini-games in the real game: each level file of the game folder opened
// over the main menu, played a little with the mouse, then skipped with its
// pass button once the countdown has run out; the game closes cleanly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/level_harness.h"
#include "e2e/e2e_harness.h"
#include "engine/e_file.h"
#include "game/base/user_mgr.h"
#include "gui/gui_manager.h"
#include "gui/o_button.h"
#include "minigames/chain_game.h"
#include "minigames/connect_game.h"
#include "minigames/gears_game.h"
#include "minigames/ident_game.h"
#include "minigames/miner_game.h"
#include "minigames/totem_game.h"
#include "minigames/triangle_game.h"

namespace {

// The pass button's middle on every level's frame.
constexpr float pass_x = 910.0f, pass_y = 728.0f;

e2e::run_options with_player() {
  e2e::run_options options;
  options.prepare = [](const std::string& user_folder) {
    e_engine::make_dirs((user_folder + "profile/").c_str());
    s_user_mgr users(nullptr);
    users.s_profile_path = user_folder + "profile/profile.dat";
    users.add_user(u"Ada");
    users.save();
  };
  return options;
}

// Opens the level over the main menu, plays it with `play`, lets its
// countdown run out, skips it, closes it and the game.
template <class T>
void play_and_skip(const char* file, const std::function<void(e2e::game_run&, T*)>& play) {
  e2e::game_run run(with_player());
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);
  e_gui::s_obj* menu = run.active_screen();
  const std::string path = std::string("data\\menu\\levels\\minigames\\") + file + ".xml";
  T* level = dynamic_cast<T*>(run.gui()->load_object_file(path.c_str(), run.gui()->get_root()));
  ASSERT_NE(level, nullptr) << path;
  level->dispatch_event(gui_event_rebuild, 0);
  run.gui()->force_focus_object(level);
  run.step(20);
  play(run, level);
  run.save_capture(run.capture(), file);

  // Near the end of the countdown the pass button unlocks.
  level->f_pass_cur = 0.02f;
  ASSERT_GE(run.step_until([&] { return level->p_btn_pass->get_state() != e_gui::s_button::state_disabled; }, 10), 0);
  run.press(pass_x, pass_y);
  EXPECT_TRUE(level->is_passed());
  run.step(game_test::level_harness::timer_steps(level->f_delay_total) + 1);
  EXPECT_EQ(level->f_delay_cur, 0.0f);

  // Closed as its scene would close it; the main menu has the window again.
  run.gui()->delete_object(level);
  run.gui()->force_focus_object(menu);
  run.step(2);
  run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());
}

TEST(MiniGames, ConnectTurnsAWireCell) {
  play_and_skip<connect_game::s_game>("connect", [](e2e::game_run& run, connect_game::s_game* g) {
    ASSERT_TRUE(g->has_board());
    connect_game::s_ceil* cell = nullptr;
    for (connect_game::s_ceil& c : g->m_cells)
      if (!cell && c.i_state == connect_game::s_ceil::resting && !c.is_turning() && c.i_tag == 0) cell = &c;
    ASSERT_NE(cell, nullptr);
    const int rotation = cell->i_rotation;
    run.press(cell->x, cell->y);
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
      run.move(t->m_center.x, t->m_center.y);
      run.step(2);
      run.press(t->m_center.x, t->m_center.y);
    }
    ASSERT_GE(run.step_until([&] { return a->is_removed() && b->is_removed(); }, 200), 0);
    EXPECT_EQ(g->p_first, nullptr);
    run.step(60);
  });
}

TEST(MiniGames, MinerShootsAndPullsBack) {
  play_and_skip<miner_game::s_game>("miner", [](e2e::game_run& run, miner_game::s_game* g) {
    ASSERT_NE(g->p_mech, nullptr);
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
    run.move(310, 330);
    run.step(2);
    run.press(310, 330);
    ASSERT_TRUE(g->m_chains[0]->b_rotating);
    run.step(40);
  });
}

// Comes over the point, then presses there with the button.
void press_at(e2e::game_run& run, float x, float y, int button = -1) {
  run.move(x, y);
  run.step(2);
  run.press(x, y, button);
}

TEST(MiniGames, TotemLiftsAPieceAndPutsItBack) {
  play_and_skip<totem_game::s_game>("totem", [](e2e::game_run& run, totem_game::s_game* g) {
    ASSERT_EQ(g->m_ceils.size(), 3u);
    const totem_game::s_ceil* post = g->m_ceils[0];
    const totem_game::s_elem* top = post->top();
    press_at(run, post->m_center.x, 200);
    ASSERT_EQ(g->p_held, top);
    run.move(400, 250);
    run.step(10);
    press_at(run, post->m_center.x, 200);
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
    press_at(run, axle->m_center.x + 4, axle->m_center.y + 4);
    EXPECT_EQ(g->p_carried, nullptr);
    EXPECT_EQ(gear->m_center.x, axle->m_center.x);
    const float phase = gear->f_phase;
    run.step(30);
    EXPECT_NE(gear->f_phase, phase) << "the master turns it";
  });
}

TEST(MiniGames, TriangleTakesTurnsAndThrowsAwayATile) {
  play_and_skip<triangle_game::s_game>("triangle", [](e2e::game_run& run, triangle_game::s_game* g) {
    ASSERT_EQ(g->p_field->m_cells.size(), 48u);
    ASSERT_GE(run.step_until([&] { return !g->p_conveer->m_belt.empty() && g->p_conveer->m_belt[0]->m_pos.y > 150; }, 400),
              0);
    const triangle_game::s_point at = triangle_game::centroid(g->p_conveer->m_belt[0]->m_triangles[0]);
    press_at(run, at.x, at.y);
    triangle_game::s_figure_copy* held = g->p_held;
    ASSERT_NE(held, nullptr);
    press_at(run, 600, 300, 1);
    EXPECT_EQ(held->f_target_angle, -triangle_game::s_figure_copy::turn);
    press_at(run, 120, 600);
    EXPECT_EQ(g->p_held, nullptr);
    EXPECT_EQ(held->i_state, triangle_game::s_figure_copy::state_dissolving);
    run.step(20);
  });
}

}  // namespace
