// The story's five locations in the real game, each entered by a player who
// stands at its start and played through its walkthrough
// (tests/fixtures/walkthrough/loc_N.txt), where the player quits in the
// middle (at its step "capture saved") and comes back to the saved game, to
// its win, its mini-games solved by the story's players: the square (with its
// tutorial) goes on to the mill's story slides, the mill to the lighthouse's,
// the lighthouse to the chapel's, the chapel to the manor's, the manor to the
// closing story and from there back to the main menu. Nothing goes wrong on
// the way (no error in the log, no message box, nothing the scripts raise).
// ctest leaves them out (Playthrough plays the whole story once); run one
// location by hand:
//   build/test/tests/tests_e2e --gtest_filter=StoryLocations.TheMillLeadsToTheLighthouse
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_slide.h"
#include "gui/o_obj.h"

namespace {

const s_user_struct* player() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

// The diary's counters once a location is won: its notes and finds after
// those of the places before it.
struct diary {
  int notes;
  int finds;
};

// Plays the location to its win and checks the story slides it goes on to
// (the closing story after the last); the game still runs, or null after a
// failure.
std::unique_ptr<e2e::game_run> play_location(int location, int tutorial, diary after) {
  auto run = std::make_unique<e2e::game_run>(e2e::player_at(location, tutorial));
  e2e::play_with_a_reload(run, location, e2e::story_players);
  if (testing::Test::HasFailure()) return nullptr;
  run->save_capture(run->capture(), "loc_" + std::to_string(location) + "_end");
  auto* slides = dynamic_cast<s_menu_slide*>(run->active_screen());
  EXPECT_NE(slides, nullptr) << run->active_screen_name();
  if (!slides || !player()) return nullptr;
  EXPECT_EQ(slides->i_location, location);
  EXPECT_EQ(slides->is_final, location == 5);
  // The closing story ends the story: where it leaves the player is checked
  // at the main menu.
  if (!slides->is_final) {
    EXPECT_EQ(player()->location, location);
  }
  EXPECT_EQ(player()->bookmarks[0], after.notes);
  EXPECT_EQ(player()->bookmarks[1], after.finds);
  return run;
}

void finish(e2e::game_run& run) {
  e2e::expect_clean(run);
  e2e::quit(run);
}

TEST(StoryLocations, TheSquareWithItsTutorialLeadsToTheMill) {
  if (auto run = play_location(1, 1, {3, 2})) finish(*run);
}

TEST(StoryLocations, TheMillLeadsToTheLighthouse) {
  if (auto run = play_location(2, 2, {5, 4})) finish(*run);
}

TEST(StoryLocations, TheLighthouseLeadsToTheChapel) {
  if (auto run = play_location(3, 2, {8, 6})) finish(*run);
}

TEST(StoryLocations, TheChapelLeadsToTheManor) {
  if (auto run = play_location(4, 2, {11, 7})) finish(*run);
}

TEST(StoryLocations, TheManorLeadsToTheClosingStoryAndTheMainMenu) {
  auto run = play_location(5, 2, {14, 8});
  if (!run) return;
  // The closing story: nothing to preload, nothing to skip; its scenes are
  // shown for half a second each instead of eight to ten.
  auto* slides = dynamic_cast<s_menu_slide*>(run->active_screen());
  ASSERT_NE(slides, nullptr);
  for (s_slide_scene* scene : slides->p_scenes)
    if (scene) static_cast<e_gui::s_obj*>(scene)->set_param("time_duration_scene", "0.5");
  ASSERT_GE(run->wait_for_screen("main_menu", 3000), 0);
  // The story is over: the next Play starts at the first location.
  EXPECT_EQ(player()->location, 0);
  finish(*run);
}

}  // namespace
