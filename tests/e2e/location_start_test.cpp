// The game from its process entry to the first location: a stored player
// presses Play, clicks through the story slides and reaches the in-game
// interface, whose scene "loc_1" starts with its location's script bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "game/base/user_mgr.h"
#include "gui/o_obj.h"
#include "game/quest/quest_game.h"

namespace {

TEST(LocationStart, PlayLeadsThroughTheSlidesIntoTheFirstLocationWithItsScript) {
  e2e::game_run run(e2e::stored_player(u"Ada", 0, [](s_user_struct& ada) {
    ada.profile_initialised = 1;  // the difficulty was chosen
    ada.tutorial = 2;             // and the tutorial declined
  }));
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);
  run.step(300);  // the buttons have come in
  e_gui::s_obj* play = run.find("main_menu/btn_play");
  ASSERT_NE(play, nullptr);
  const float* c = play->m_frame.corners;
  const float x = (c[0] + c[6]) / 2, y = (c[1] + c[3]) / 2;
  ASSERT_GE(run.press_until_screen(x, y, "slide_menu"), 0);
  ASSERT_GE(run.press_until_screen(512, 300, "game_menu", 5000, 50), 0);

  auto* scene = dynamic_cast<quest_game::s_game*>(run.find("game_menu/loc_1"));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->location, 1);
  EXPECT_EQ(quest_game::current_game_script(), scene);
  EXPECT_NE(scene->tools.btn_brush, nullptr);
  run.step(100);
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());

  // The interface refuses the first close while its menu button is locked.
  run.close_window();
  run.step(10);
  if (!run.finished()) run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
}

}  // namespace
