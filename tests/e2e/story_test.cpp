// The story's last two locations in the real game, each entered by a player
// who stands at its start and played through its walkthrough
// (tests/fixtures/walkthrough/loc_N.txt), where the player quits in the
// middle (at its step "capture saved") and comes back to the saved game, to
// its win, its mini-games solved by the story's players: the forest chapel
// goes on to the manor's story slides, the manor to the closing story and
// from there back to the main menu. Nothing goes
// wrong on the way (no error in the log, no message box, nothing the scripts
// raise).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_slide.h"
#include "gui/o_obj.h"
#include "minigames/base_level.h"

namespace {

const s_user_struct* player() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

TEST(StoryLocations, TheChapelLeadsToTheManor) {
  auto run = std::make_unique<e2e::game_run>(e2e::player_at(4));
  e2e::play_with_a_reload(run, 4, e2e::story_players);
  if (HasFailure()) return;

  auto* slides = dynamic_cast<s_menu_slide*>(run->active_screen());
  ASSERT_NE(slides, nullptr);
  EXPECT_EQ(slides->i_location, 4);
  EXPECT_FALSE(slides->is_final);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->location, 4);
  // The chapel's three notes and its find, after those of the places before it.
  EXPECT_EQ(player()->bookmarks[0], 11);
  EXPECT_EQ(player()->bookmarks[1], 7);
  e2e::expect_clean(*run);
  e2e::quit(*run);
}

TEST(StoryLocations, TheManorLeadsToTheClosingStoryAndTheMainMenu) {
  auto run = std::make_unique<e2e::game_run>(e2e::player_at(5));
  e2e::play_with_a_reload(run, 5, e2e::story_players);
  if (HasFailure()) return;

  // The closing story: slide file 6, nothing to preload, nothing to skip.
  auto* slides = dynamic_cast<s_menu_slide*>(run->active_screen());
  ASSERT_NE(slides, nullptr);
  EXPECT_EQ(slides->i_location, 5);
  EXPECT_TRUE(slides->is_final);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->bookmarks[0], 14);
  EXPECT_EQ(player()->bookmarks[1], 8);
  // Its scenes are shown for half a second each instead of eight to ten.
  for (s_slide_scene* scene : slides->p_scenes)
    if (scene) static_cast<e_gui::s_obj*>(scene)->set_param("time_duration_scene", "0.5");
  ASSERT_GE(run->wait_for_screen("main_menu", 3000), 0);
  // The story is over: the next Play starts at the first location.
  EXPECT_EQ(player()->location, 0);
  e2e::expect_clean(*run);
  e2e::quit(*run);
}

}  // namespace
