// The story's locations in the real game: a player who stands at the start of
// a location enters it through its story slides and plays its walkthrough
// (tests/fixtures/walkthrough/loc_N.txt) to the win; the game goes on to the
// next location's slides with the location index moved on, and nothing went
// wrong on the way (no error in the log, no message box).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/user_mgr.h"

namespace {

void play_location(int location, int tutorial) {
  e2e::game_run run(e2e::player_at(location, tutorial));
  ASSERT_TRUE(run.started());
  ASSERT_GE(e2e::enter_location(run), 0);
  e2e::walker walker(run, location);
  const std::string name = "loc_" + std::to_string(location);
  run.save_capture(run.capture(), name + "_start");
  EXPECT_TRUE(walker.walk(e2e::read_walkthrough(name + ".txt")));
  run.save_capture(run.capture(), name + "_end");

  EXPECT_EQ(run.active_screen_name(), "slide_menu");
  ASSERT_NE(g_user_mgr, nullptr);
  ASSERT_NE(g_user_mgr->get_active_user(), nullptr);
  EXPECT_EQ(g_user_mgr->get_active_user()->location, location);
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  for (const test_support::recorded_message& m : run.messages()) ADD_FAILURE() << "message box: " << m.text;
  run.close_window();
  ASSERT_TRUE(run.wait_for_exit(600));
}

TEST(StoryLocations, TheSquareWithItsTutorialLeadsToTheMill) { play_location(1, 1); }

TEST(StoryLocations, TheMillLeadsToTheLighthouse) { play_location(2, 2); }

}  // namespace
