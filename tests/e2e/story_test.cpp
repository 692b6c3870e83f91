// The demo story's last two locations in the real game, each from Play on a
// player's profile standing at that location, through its walkthrough
// (tests/fixtures/walkthrough/), to its win and the screen that follows: the
// forest chapel leads to the manor's story slides, the manor to the closing
// story and back to the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "engine/e_file.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_slide.h"
#include "gui/o_obj.h"
#include "quest/quest_game.h"

namespace {

// A player who chose the difficulty, declined the tutorial and stands at
// the location of that index.
e2e::run_options at_location(int index) {
  e2e::run_options options;
  options.prepare = [index](const std::string& user_folder) {
    e_engine::make_dirs((user_folder + "profile/").c_str());
    s_user_mgr users(nullptr);
    users.s_profile_path = user_folder + "profile/profile.dat";
    users.add_user(u"Wren");
    s_user_struct* wren = users.get_active_user();
    wren->profile_initialised = 1;
    wren->tutorial = 2;
    wren->location = index;
    users.save();
  };
  return options;
}

// From the start through the main menu's Play and the location's story
// slides into the location.
void enter_location(e2e::game_run& run) {
  ASSERT_GE(run.go_to_main_menu(), 0);
  run.step(300);  // the buttons have come in
  e_gui::s_obj* play = run.find("main_menu/btn_play");
  ASSERT_NE(play, nullptr);
  const float* c = play->m_frame.corners;
  ASSERT_GE(run.press_until_screen((c[0] + c[6]) / 2, (c[1] + c[3]) / 2, "slide_menu"), 0);
  ASSERT_GE(run.press_until_screen(512, 300, "game_menu", 5000, 50), 0);
}

// Plays the location's walkthrough, with a frame kept of each sub-level.
void play_walkthrough(e2e::game_run& run, int location) {
  std::vector<e2e::walk_step> steps;
  std::string error;
  ASSERT_TRUE(e2e::read_walkthrough(e2e::walkthrough_path(location), steps, error)) << error;
  e2e::walker walker(run, location);
  for (const e2e::walk_step& step : steps) {
    ASSERT_TRUE(walker.play(step)) << "the game's log:\n" << run.log();
    if (step.command == "level") run.save_capture(run.capture(), step.args[0]);
  }
}

// No error in the log, no message box, nothing the scripts raised.
void expect_clean(const e2e::game_run& run) {
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());
  const std::string script_errors = test_support::read_file(std::string(AMB_GAME_DIR) + "/err.txt");
  EXPECT_EQ(script_errors.find("Traceback"), std::string::npos) << script_errors;
}

// Closes the window; a screen that asks first gets a second close.
void quit(e2e::game_run& run) {
  run.close_window();
  run.step(10);
  if (!run.finished()) run.close_window();
  ASSERT_TRUE(run.wait_for_exit(600));
}

const s_user_struct* player() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

TEST(Story, TheForestChapelPlaysThroughToTheManorsStory) {
  e2e::game_run run(at_location(3));
  ASSERT_TRUE(run.started());
  enter_location(run);
  play_walkthrough(run, 4);
  if (HasFatalFailure()) return;

  // The won location hands over to the story slides of the next one.
  ASSERT_GE(run.wait_for_screen("slide_menu", 600), 0);
  auto* slides = dynamic_cast<s_menu_slide*>(run.active_screen());
  ASSERT_NE(slides, nullptr);
  EXPECT_EQ(slides->i_location, 4);
  EXPECT_FALSE(slides->is_final);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->location, 4);
  // The chapel's notes and its find, counted from those before it.
  EXPECT_EQ(player()->bookmarks[0], 11);
  EXPECT_EQ(player()->bookmarks[1], 7);
  expect_clean(run);

  quit(run);
}

TEST(Story, TheManorPlaysThroughToTheClosingStoryAndTheMainMenu) {
  e2e::game_run run(at_location(4));
  ASSERT_TRUE(run.started());
  enter_location(run);
  play_walkthrough(run, 5);
  if (HasFatalFailure()) return;

  // The closing story: slide file 6, nothing to preload, nothing to skip.
  ASSERT_GE(run.wait_for_screen("slide_menu", 600), 0);
  auto* slides = dynamic_cast<s_menu_slide*>(run.active_screen());
  ASSERT_NE(slides, nullptr);
  EXPECT_EQ(slides->i_location, 5);
  EXPECT_TRUE(slides->is_final);
  EXPECT_EQ(player()->bookmarks[0], 14);
  EXPECT_EQ(player()->bookmarks[1], 8);
  // Its scenes shown for half a second each instead of eight to ten.
  for (s_slide_scene* scene : slides->p_scenes)
    if (scene) static_cast<e_gui::s_obj*>(scene)->set_param("time_duration_scene", "0.5");
  ASSERT_GE(run.wait_for_screen("main_menu", 3000), 0);
  // The story is over: the next Play starts from the first location.
  EXPECT_EQ(player()->location, 0);
  expect_clean(run);

  quit(run);
}

}  // namespace
