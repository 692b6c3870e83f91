// The story's locations in the real game: a player who stands at the start of
// a location enters it through its story slides and plays its walkthrough
// (tests/fixtures/walkthrough/loc_N.txt). At the walkthrough's "restart" the
// player closes the window (the game is saved) and starts the game again on
// the same user folder: Play brings the saved location back and the
// walkthrough goes on from there to the win. The game then goes on to the
// next location's slides with the location index moved on, and nothing went
// wrong on the way (no error in the log, no message box).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/user_mgr.h"

namespace {

// The walkthrough's parts between its "restart" lines.
std::vector<std::vector<e2e::walk_step> > parts_of(const std::vector<e2e::walk_step>& steps) {
  std::vector<std::vector<e2e::walk_step> > parts(1);
  for (const e2e::walk_step& s : steps) {
    if (s.verb == "restart")
      parts.emplace_back();
    else
      parts.back().push_back(s);
  }
  return parts;
}

// Options whose user folder starts as a copy of another run's.
e2e::run_options carried_from(const std::string& folder) {
  e2e::run_options options;
  options.prepare = [folder](const std::string& user_folder) {
    std::filesystem::copy(folder, user_folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  };
  return options;
}

void expect_nothing_went_wrong(const e2e::game_run& run) {
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  for (const test_support::recorded_message& m : run.messages()) ADD_FAILURE() << "message box: " << m.text;
}

void play_location(int location, int tutorial) {
  const std::string name = "loc_" + std::to_string(location);
  const std::vector<std::vector<e2e::walk_step> > parts = parts_of(e2e::read_walkthrough(name + ".txt"));
  std::string folder;
  for (size_t i = 0; i < parts.size(); ++i) {
    e2e::game_run run(i == 0 ? e2e::player_at(location, tutorial) : carried_from(folder));
    ASSERT_TRUE(run.started());
    ASSERT_GE(e2e::enter_location(run), 0);
    e2e::walker walker(run, location);
    run.save_capture(run.capture(), name + "_start_" + std::to_string(i + 1));
    ASSERT_TRUE(walker.walk(parts[i])) << "part " << i + 1;
    if (i + 1 < parts.size()) {
      // The player leaves: closing the window saves the game.
      ASSERT_TRUE(walker.settle());
      run.close_window();
      ASSERT_TRUE(run.wait_for_exit(600));
      expect_nothing_went_wrong(run);
      folder = run.user_folder();
      continue;
    }
    run.save_capture(run.capture(), name + "_end");
    EXPECT_EQ(run.active_screen_name(), "slide_menu");
    ASSERT_NE(g_user_mgr, nullptr);
    ASSERT_NE(g_user_mgr->get_active_user(), nullptr);
    EXPECT_EQ(g_user_mgr->get_active_user()->location, location);
    expect_nothing_went_wrong(run);
    run.close_window();
    ASSERT_TRUE(run.wait_for_exit(600));
  }
}

TEST(StoryLocations, TheSquareWithItsTutorialLeadsToTheMill) { play_location(1, 1); }

TEST(StoryLocations, TheMillLeadsToTheLighthouse) { play_location(2, 2); }

TEST(StoryLocations, TheLighthouseLeadsToTheChapel) { play_location(3, 2); }

}  // namespace
