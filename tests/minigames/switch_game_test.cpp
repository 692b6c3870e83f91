// The switch game: the grid it makes, the row-and-column flips of a press,
// a press during a turn, the lamps, the win after the last turn (the shipped
// 3 x 3 board solved over GF(2)), a missing turning animation and saves.
#include "game/minigames/switch_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/level_harness.h"
#include "common/solvers.h"
#include "common/test_support.h"
#include "minigames/sprite_fixtures.h"

namespace {

using game_test::hole_image;
using game_test::level_harness;
using game_test::rect_of;
using switch_game::s_game;
using switch_game::s_switch;

// Each accepted press plays this sound once; presses() counts it, so a press that is ignored
// leaves the count unchanged.
const char* const press_sound = "data\\sound\\minigame\\sw_chelk.ogg";

// A grid of switches 60 apart from (300, 200), 40 x 40, lamps of two 20 x 20 frames.
struct Switches : testing::Test {
  // hole_image's hole is empty by default, so the whole 40 x 40 switch picture is opaque and a
  // press anywhere on it lands.
  hole_image switch_img{40, 40};
  hole_image lamp_img{40, 20};
  level_harness h;

  // Registers both images under the names the level XML uses, and lets switch_game::create_object
  // make any object the harness does not know.
  void SetUp() override {
    switch_img.as(h.app, "sw.tga");
    lamp_img.as(h.app, "lamp.tga");
    h.set_fallback_creator(switch_game::create_object);
  }

  // The rect 260,160 to 560,460 covers every switch centre, 300 + 60 * col by 200 + 60 * row.
  // Adding "switch_rotate" before the level opens gives each flip a turn to play; with with_anim
  // false a flip ends at once.
  s_game* open(int cols, int rows, bool with_anim = true) {
    if (with_anim) h.add_anim("switch_rotate");
    return h.open_level<s_game>("<switch_game col=\"" + std::to_string(cols) + "\" row=\"" + std::to_string(rows) +
                                "\" h_g=\"60\" v_g=\"60\" x_off=\"300\" y_off=\"200\">board" +
                                level_harness::frame_xml() + "<switch_elem img=\"sw.tga\" rect=\"" +
                                rect_of(260, 160, 560, 460) +
                                "\">switches<switch_lamp_elem img=\"lamp.tga\" cols=\"2\">lamps</switch_lamp_elem>"
                                "</switch_elem></switch_game>");
  }
};

// Keeps only the s_switch children of the switch type, in child order. The tests read this as
// row-major: index k is column k % cols and row k / cols.
std::vector<s_switch*> switches(const s_game* game) {
  std::vector<s_switch*> out;
  for (e_gui::s_obj* child : game->p_switch_type->m_children)
    if (auto* sw = dynamic_cast<s_switch*>(child)) out.push_back(sw);
  return out;
}

// "1" for each switch that is on, in grid order.
std::string pattern(const s_game* game) {
  std::string out;
  for (const s_switch* sw : switches(game)) out += sw->is_on ? '1' : '0';
  return out;
}

// Gives each lamp's frame column as a digit, or '-' for a switch without a lamp. After the turns
// end, the tests expect 2 for an on switch and 1 for an off one.
std::string lamps(const s_game* game) {
  std::string out;
  for (const s_switch* sw : switches(game)) out += sw->p_lamp ? char('0' + int(sw->p_lamp->m_frame.col)) : '-';
  return out;
}

bool turning(const s_game* game) {
  for (const s_switch* sw : switches(game))
    if (sw->i_state == e_engine::anim_playing) return true;
  return false;
}

// Steps until no switch is turning, for at most 1000 steps; the tests treat a positive result as
// settled.
int settle(level_harness& h, const s_game* game) {
  return h.step_until([&] { return !turning(game); }, 1000);
}

void press_switch(level_harness& h, const s_switch* sw, int button = -1) {
  h.press(sw->m_center.x, sw->m_center.y, button);
}

size_t presses(const level_harness& h) {
  size_t n = 0;
  for (const auto& s : h.app.sounds) n += s.name == press_sound ? 1 : 0;
  return n;
}

TEST_F(Switches, ATwoByTwoGridFlipsRowsAndColumnsAndLightsItsLamps) {
  s_game* game = open(2, 2);
  ASSERT_NE(game, nullptr);
  std::vector<s_switch*> grid = switches(game);
  ASSERT_EQ(grid.size(), 4u);
  for (size_t k = 0; k < grid.size(); ++k) {
    EXPECT_EQ(grid[k]->m_object_name, "__switch__");
    // Grid order is row-major, so on a 2-wide grid k = 3 is column 1, row 1, centred at (360,
    // 260).
    EXPECT_EQ(grid[k]->i_col, int(k % 2));
    EXPECT_EQ(grid[k]->i_row, int(k / 2));
    EXPECT_FLOAT_EQ(grid[k]->m_center.x, 300.0f + 60.0f * float(k % 2));
    EXPECT_FLOAT_EQ(grid[k]->m_center.y, 200.0f + 60.0f * float(k / 2));
    ASSERT_NE(grid[k]->p_lamp, nullptr);
    EXPECT_EQ(grid[k]->p_lamp->m_object_name, "__switch_lamp__");
    EXPECT_EQ(grid[k]->p_lamp->p_img, &lamp_img);
  }
  EXPECT_EQ(lamps(game), "1111");

  press_switch(h, grid[0]);
  // The press on (0, 0) flips row 0 and column 0, so switches 0, 1 and 2 change; "1110" therefore
  // means the board started as "0001".
  EXPECT_EQ(pattern(game), "1110");
  EXPECT_EQ(lamps(game), "1111");  // the lamps wait for the turns to end
  ASSERT_GT(settle(h, game), 0);
  EXPECT_EQ(lamps(game), "2221");

  // The right button presses a switch too (once the focus has followed the
  // cursor: only the left button moves it at once).
  h.move(grid[3]->m_center.x, grid[3]->m_center.y);
  h.step();
  press_switch(h, grid[3], 1);
  ASSERT_GT(settle(h, game), 0);
  // The press on (1, 1) flips switches 1, 2 and 3: "1110" becomes "1001", two switches on and two
  // off.
  EXPECT_EQ(pattern(game), "1001");
  EXPECT_EQ(lamps(game), "2112");
  EXPECT_EQ(presses(h), 2u);
  // Only an all-on board passes; "1001" does not.
  EXPECT_FALSE(game->is_passed());
}

TEST_F(Switches, APressDuringItsOwnTurnDoesNothingAndNeighboursFinishTheirsFirst) {
  s_game* game = open(2, 2);
  ASSERT_NE(game, nullptr);
  std::vector<s_switch*> grid = switches(game);
  press_switch(h, grid[0]);
  // Two steps leave switch 0's turn, and its neighbours' turns, still playing.
  h.step(2);
  press_switch(h, grid[1]);  // turning: ignored, silently
  EXPECT_EQ(pattern(game), "1110");
  EXPECT_EQ(presses(h), 1u);

  // The bottom-right one is still: it flips itself and its turning neighbours again.
  press_switch(h, grid[3]);
  // This press flips switches 1, 2 and 3 at once, even though 1 and 2 are still turning: "1110"
  // becomes "1001".
  EXPECT_EQ(pattern(game), "1001");
  ASSERT_GT(settle(h, game), 0);
  EXPECT_EQ(lamps(game), "2112");
}

TEST(SwitchGame, TheShippedBoardSolvedOverGF2PassesWhenTheLastTurnEnds) {
  // The image sizes and names match the files the shipped level asks for, so the level loads its
  // switches and lamps.
  hole_image switch_img(112, 112), lamp_img(64, 32);
  level_harness h;
  switch_img.as(h.app, "data\\img\\minigames\\switch\\switch.tga");
  lamp_img.as(h.app, "data\\img\\minigames\\switch\\lamp.tga");
  h.set_fallback_creator(switch_game::create_object);
  h.add_anim("switch_rotate");
  auto* game = h.open_level<s_game>(
      test_support::read_file(std::string(AMB_SOURCE_DIR) + "/data/menu/levels/minigames/switch.xml"));
  ASSERT_NE(game, nullptr);
  std::vector<s_switch*> grid = switches(game);
  ASSERT_EQ(grid.size(), 9u);
  std::vector<int> solution;
  // Fills solution with indices into grid whose presses turn every switch on.
  ASSERT_TRUE(solvers::switch_presses(grid, solution));
  ASSERT_FALSE(solution.empty());
  // Clears the scene's message log, so the later protocol check sees only what the presses send.
  h.scene->clear();
  for (int p : solution) {
    EXPECT_FALSE(game->is_passed());
    press_switch(h, grid[size_t(p)]);
    // Lets the turns settle between presses but not after the last one, so the win can only be
    // checked as that final turn ends.
    if (p != solution.back()) {
      ASSERT_GT(settle(h, game), 0);
    }
  }
  EXPECT_EQ(pattern(game), "111111111");
  EXPECT_FALSE(game->is_passed());  // every switch on, but the turns still run
  ASSERT_GT(settle(h, game), 0);
  EXPECT_TRUE(game->is_passed());
  // Exactly one level-passed message is sent, not one per switch.
  EXPECT_EQ(h.scene->protocol(), std::vector<int>{msg_level_passed});
  EXPECT_EQ(lamps(game), "222222222");
}

TEST_F(Switches, WithoutTheTurningAnimationAFlipEndsAtOnce) {
  // A 1 x 1 board: a single press flips the one switch on. With no turn to wait for, the lamp and
  // the pass follow at once.
  s_game* game = open(1, 1, false);
  ASSERT_NE(game, nullptr);
  press_switch(h, switches(game)[0]);
  EXPECT_TRUE(game->is_passed());
  EXPECT_EQ(lamps(game), "2");
  EXPECT_NE(h.log().find("no animation 'switch_rotate'"), std::string::npos);
}

TEST_F(Switches, ASavedBoardComesBackWithItsSwitchesAndLamps) {
  s_game* game = open(2, 2);
  ASSERT_NE(game, nullptr);
  press_switch(h, switches(game)[0]);
  ASSERT_GT(settle(h, game), 0);

  // Saves and reopens the scene; the level is then looked up again by its name, "board".
  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* again = scene->level<s_game>("board");
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->p_switch_type, nullptr);
  ASSERT_NE(again->p_switch_type->p_lamp_type, nullptr);
  EXPECT_EQ(again->col, 2);
  EXPECT_FLOAT_EQ(again->x_off, 300.0f);
  std::vector<s_switch*> grid = switches(again);
  ASSERT_EQ(grid.size(), 4u);
  EXPECT_EQ(pattern(again), "1110");
  EXPECT_EQ(lamps(again), "2221");
  // These are the frame counts from the XML: one for the switch and cols="2" for the lamp.
  EXPECT_EQ(again->p_switch_type->look.cols, 1);
  EXPECT_EQ(again->p_switch_type->p_lamp_type->look.cols, 2);

  // It plays on to the win.
  press_switch(h, grid[3]);
  ASSERT_GT(settle(h, again), 0);
  EXPECT_EQ(pattern(again), "1001");
  // Switch 1 (row 0, column 1) flips 0, 1 and 3, giving "0100". Switch 2 is untouched and still,
  // so its press is taken at once; it flips 0, 2 and 3, giving "1111".
  press_switch(h, grid[1]);
  press_switch(h, grid[2]);
  ASSERT_GT(settle(h, again), 0);
  EXPECT_EQ(pattern(again), "1111");
  EXPECT_TRUE(again->is_passed());
}

}  // namespace
