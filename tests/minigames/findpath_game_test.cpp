// The find-path game: stops flush against blocks with the buttons each stop
// offers, the trip off the screen and back, the shipped level solved by
// button presses, a save taken while the pointer moves, and what the level
// needs to start.
#include "game/minigames/findpath_game.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "common/level_harness.h"
#include "common/solvers.h"
#include "common/test_support.h"
#include "gui/o_button.h"
#include "minigames/sprite_fixtures.h"

namespace {

using e_gui::s_button;
using findpath_game::s_game;
using findpath_game::s_pointer_object;
using game_test::level_harness;
using game_test::rect_at;
using game_test::rect_of;

const char* const button_names[4] = {"btn_to_left", "btn_to_top", "btn_to_right", "btn_to_bottom"};

std::string block(const std::string& name, float x0, float y0, float x1, float y1) {
  return "<findpath_block rect=\"" + rect_of(x0, y0, x1, y1) + "\">" + name + "</findpath_block>";
}

std::string buttons() {
  std::string out;
  for (const char* name : button_names)
    out += "<button rect=\"" + rect_of(0, 0, 30, 30) + "\">" + std::string(name) + "</button>";
  return out;
}

// A pointer 40 x 40 centred on (500, 300), an exit far off its lines, and
// a block on each side unless `blocks` says otherwise.
std::string board(const std::string& blocks) {
  return "<findpath_game>path" + level_harness::frame_xml() + blocks + "<findpath_exit rect=\"" +
         rect_at(100, 100, 20, 20) + "\">exit</findpath_exit><findpath_pointer rect=\"" + rect_at(500, 300, 20, 20) +
         "\">pointer</findpath_pointer>" + buttons() + "</findpath_game>";
}

const std::string four_blocks = block("left", 300, 280, 340, 320) + block("right", 700, 280, 740, 320) +
                                block("up", 480, 100, 520, 140) + block("down", 480, 500, 520, 540);

s_game* open(level_harness& h, const std::string& xml) {
  h.set_fallback_creator(findpath_game::create_object);
  return h.open_level<s_game>(xml);
}

s_button* button(const s_game* game, int i) {
  s_button* const all[4] = {game->p_btn_left, game->p_btn_top, game->p_btn_right, game->p_btn_bottom};
  return all[i];
}

// "L", "U", "R", "D" for each button offered (enabled and opaque).
std::string offered(const s_game* game) {
  std::string out;
  for (int i = 0; i < 4; ++i) {
    const s_button* b = button(game, i);
    const bool on = b->get_state() != s_button::state_disabled;
    EXPECT_EQ(b->m_frame.c[0], on ? 255.0f : 0.0f) << button_names[i];
    if (on) out += "LURD"[i];
  }
  return out;
}

// Presses the direction's button and steps until the pointer stops.
int go(level_harness& h, s_game* game, char direction) {
  const s_button* b = button(game, int(std::string("LURD").find(direction)));
  h.press(b->m_center.x, b->m_center.y);
  EXPECT_NE(game->p_pointer->direction, s_pointer_object::stopped) << direction;
  return h.step_until([&] { return game->p_pointer->direction == s_pointer_object::stopped; }, 2000);
}

TEST(FindpathGame, ThePointerStopsFlushAgainstABlockAndOffersTheOtherWays) {
  struct row {
    char direction;
    float left, top;  // the pointer's top-left corner afterwards
    int mask;         // the ways offered: 1 up, 2 down, 4 right, 8 left
  };
  const row rows[] = {{'L', 340, 280, 7}, {'R', 660, 280, 11}, {'U', 480, 140, 14}, {'D', 480, 460, 13}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.direction);
    level_harness h;
    s_game* game = open(h, board(four_blocks));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(offered(game), "LURD");
    h.scene->clear();
    ASSERT_GT(go(h, game, r.direction), 0);
    const s_pointer_object* p = game->p_pointer;
    EXPECT_FLOAT_EQ(p->m_rect[2], r.left);
    EXPECT_FLOAT_EQ(p->m_rect[3], r.top);
    EXPECT_FLOAT_EQ(p->m_center.x, r.left + 20);
    const int bit_of[4] = {8, 1, 4, 2};  // left, up, right, down
    std::string ways;
    for (int i = 0; i < 4; ++i)
      if (r.mask & bit_of[i]) ways += "LURD"[i];
    EXPECT_EQ(offered(game), ways);
    // The buttons stand against the middles of the pointer's edges.
    EXPECT_FLOAT_EQ(game->p_btn_left->m_center.x, r.left - 15);
    EXPECT_FLOAT_EQ(game->p_btn_left->m_center.y, r.top + 20);
    EXPECT_FLOAT_EQ(game->p_btn_bottom->m_center.y, r.top + 40 + 15);
    EXPECT_FLOAT_EQ(game->p_btn_top->m_center.x, r.left + 20);
    EXPECT_FLOAT_EQ(game->p_btn_right->m_center.x, r.left + 40 + 15);
    // The way back, then a button the last mask did not name stays off.
    const char back = r.direction == 'L' ? 'R' : r.direction == 'R' ? 'L' : r.direction == 'U' ? 'D' : 'U';
    ASSERT_GT(go(h, game, back), 0);
    EXPECT_EQ(offered(game).find(back), std::string::npos);
    EXPECT_FALSE(game->is_passed());
  }
}

TEST(FindpathGame, TheFirstRegisteredOfTwoBlocksHitTogetherStopsThePointer) {
  // Moving left from x 480 by 3: at 339 both blocks overlap it.
  for (bool near_first : {true, false}) {
    level_harness h;
    const std::string near = block("near", 300, 280, 341, 300), far = block("far", 300, 300, 340, 320);
    s_game* game = open(h, board(near_first ? near + far : far + near));
    ASSERT_NE(game, nullptr);
    ASSERT_GT(go(h, game, 'L'), 0);
    EXPECT_FLOAT_EQ(game->p_pointer->m_rect[2], near_first ? 341.0f : 340.0f);
  }
}

TEST(FindpathGame, APointerOffTheScreenComesBackToItsStartAndFadesIn) {
  level_harness h;
  h.add_effect("air_dust");
  h.add_effect("glint");
  // As short-lived as the game's puffs, so the trail leaves room in the pool.
  h.env()->get_particle_storage()->find_emmiter("air_dust")->time_life = 0.02f;
  s_game* game = open(h, board(block("left", 300, 280, 340, 320)));
  ASSERT_NE(game, nullptr);
  ASSERT_GT(go(h, game, 'L'), 0);
  ASSERT_GT(go(h, game, 'R'), 0);
  s_pointer_object* p = game->p_pointer;
  // Back where it registered, turned up again, invisible, every way offered.
  EXPECT_FLOAT_EQ(p->m_rect[2], 480.0f);
  EXPECT_FLOAT_EQ(p->m_center.x, 500.0f);
  EXPECT_FLOAT_EQ(p->m_frame.a, 0.0f);
  EXPECT_EQ(offered(game), "LURD");
  // It went with a whoosh and comes back in a ring of dust round its start.
  EXPECT_EQ(h.times_played("data\\sound\\fp_fly.ogg"), 1u);
  int ring = 0;
  for (const e_engine::s_point& at : h.effects("air_dust"))
    ring += std::fabs(std::hypot(at.x - 500.0f, at.y - 300.0f) - 22.0f) < 0.01f;
  EXPECT_EQ(ring, 8);
  const auto star = h.effects("glint");
  ASSERT_EQ(star.size(), 1u);
  EXPECT_EQ(star[0].x, 500.0f);
  EXPECT_EQ(star[0].y, 300.0f);
  // Its fade starts in the step that brought it back and takes 51 steps.
  EXPECT_EQ(p->m_frame.c[0], 5.0f);
  EXPECT_EQ(h.step_until([&] { return p->m_frame.c[0] == 255.0f; }, 100), 255 / 5 - 1);
}

TEST(FindpathGame, TheShippedLevelIsSolvedByItsButtons) {
  level_harness h;
  auto* game = open(h, test_support::read_file(std::string(AMB_SOURCE_DIR) + "/data/menu/levels/minigames/findpath.xml"));
  ASSERT_NE(game, nullptr);
  h.scene->clear();
  // The search finds the shortest way over the level's own stops.
  const std::string route = solvers::findpath_route(game);
  EXPECT_EQ(route.size(), 9u) << route;
  for (char d : route) {
    EXPECT_FALSE(game->is_passed()) << d;
    ASSERT_GT(go(h, game, d), 0) << d;
  }
  EXPECT_TRUE(game->is_passed());
  EXPECT_EQ(h.scene->protocol(), std::vector<int>{msg_level_passed});
  EXPECT_FLOAT_EQ(game->p_pointer->m_center.x, game->p_exit->m_center.x);
  EXPECT_FLOAT_EQ(game->p_pointer->m_center.y, game->p_exit->m_center.y);
  EXPECT_EQ(offered(game), "");
}

TEST(FindpathGame, ASaveTakenWhileThePointerMovesOffersEveryWayOnTheLoad) {
  level_harness h;
  s_game* game = open(h, board(four_blocks));
  ASSERT_NE(game, nullptr);
  h.press(game->p_btn_right->m_center.x, game->p_btn_right->m_center.y);
  h.step(20);
  ASSERT_EQ(offered(game), "");

  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* again = scene->level<s_game>("path");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->p_pointer->direction, s_pointer_object::stopped);
  EXPECT_FLOAT_EQ(again->p_pointer->m_center.x, 560.0f);
  EXPECT_EQ(again->m_blocks.size(), 4u);
  EXPECT_EQ(offered(again), "LURD");
  EXPECT_FLOAT_EQ(again->p_btn_left->m_center.x, 540.0f - 15.0f);
  ASSERT_GT(go(h, again, 'R'), 0);
  EXPECT_FLOAT_EQ(again->p_pointer->m_rect[2], 660.0f);
}

TEST(FindpathGame, ALevelWithoutItsPiecesSaysWhatIsMissing) {
  const std::string whole = board(four_blocks);
  auto without = [&](const std::string& element) {
    std::string xml = whole;
    const size_t at = xml.find(element);
    const size_t end = xml.find("</", at);
    xml.erase(at, xml.find('>', end) + 1 - at);
    return xml;
  };
  struct row {
    std::string xml;
    const char* message;
  };
  const row rows[] = {{without("<findpath_exit"), "Error! Not initiated p_exit"},
                      {without("<findpath_pointer"), "Error! Not initiated p_pointer"},
                      {without("<button rect=\"" + rect_of(0, 0, 30, 30) + "\">btn_to_top"),
                       "Error! Cannot find button btn_to_top"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    level_harness h;
    h.set_fallback_creator(findpath_game::create_object);
    h.load_xml(r.xml, h.scene);
    EXPECT_EQ(h.messages(), std::vector<std::string>{r.message});
  }
}

}  // namespace
