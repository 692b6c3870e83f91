// The whole story played by a new player in the real game: a first start
// with no profile, the player's name typed into the name dialog, Play, a
// difficulty and the tutorial chosen, the opening slides, the five
// locations in order by their walkthroughs with every mini-game solved by
// presses (none passed by its button), the player quitting in the middle
// of each location and coming back to the saved game, the diary's counts
// after each win, and the closing slides back to the main menu, where the
// next Play starts the story again. Nothing goes wrong on the way. A frame of
// each location is kept in build/<preset>/e2e/. This is the one run of the
// whole story that ctest makes; the StoryLocations tests play one location
// each, by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_slide.h"
#include "gui/o_obj.h"

namespace {

using e2e::press_middle;

const s_user_struct* player() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

TEST(Playthrough, ANewPlayerPlaysTheWholeStoryWithAReloadInEachLocation) {
  auto run = std::make_unique<e2e::game_run>();
  ASSERT_TRUE(run->started());
  ASSERT_GE(run->go_to_main_menu(), 0);

  // No player yet: the name dialog.
  ASSERT_TRUE(e2e::dialog_open(*run, "main_menu/name_menu", 300));
  run->type("Wren");
  run->press(512, 456);  // OK
  ASSERT_GE(run->step_until([&] { return !run->find("main_menu/name_menu"); }, 100), 0);
  EXPECT_EQ(e2e::greeted_name(*run), u"Wren");
  run->step(300);  // the menu's buttons have come in

  // Play: a new player chooses the difficulty, then the tutorial.
  press_middle(*run, "main_menu/btn_play");
  ASSERT_TRUE(e2e::dialog_open(*run, "main_menu/difficulty_menu", 300));
  press_middle(*run, "main_menu/difficulty_menu/btn_hard");
  run->step(10);
  press_middle(*run, "main_menu/difficulty_menu/btn_diff");
  ASSERT_TRUE(e2e::dialog_open(*run, "main_menu/difficulty_menu/tutorial_menu", 300));
  press_middle(*run, "main_menu/difficulty_menu/tutorial_menu/btn_yes");
  ASSERT_GE(run->wait_for_screen("slide_menu", 300), 0);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->get_name(), u"Wren");
  EXPECT_EQ(player()->difficulty, 1);
  EXPECT_EQ(player()->tutorial, 1);

  // The diary's notes and finds once each location is won: its own after
  // those of the places before it.
  const int notes[] = {3, 5, 8, 11, 14}, finds[] = {2, 4, 6, 7, 8};
  for (int location = 1; location <= 5; ++location) {
    SCOPED_TRACE("location " + std::to_string(location));
    ASSERT_GE(e2e::through_slides(*run), 0);
    run->save_capture(run->capture(), "loc_" + std::to_string(location));
    e2e::play_with_a_reload(run, location, e2e::story_players, true);
    if (HasFailure()) return;
    auto* slides = dynamic_cast<s_menu_slide*>(run->active_screen());
    ASSERT_NE(slides, nullptr);
    EXPECT_EQ(slides->i_location, location);
    EXPECT_EQ(slides->is_final, location == 5);
    ASSERT_NE(player(), nullptr);
    // The last win ends the story: the next Play starts at the first location.
    EXPECT_EQ(player()->location, location < 5 ? location : 0);
    EXPECT_EQ(player()->bookmarks[0], notes[location - 1]);
    EXPECT_EQ(player()->bookmarks[1], finds[location - 1]);
  }

  // The closing story, its scenes shown for half a second each, then the
  // main menu.
  auto* slides = dynamic_cast<s_menu_slide*>(run->active_screen());
  for (s_slide_scene* scene : slides->p_scenes)
    if (scene) static_cast<e_gui::s_obj*>(scene)->set_param("time_duration_scene", "0.5");
  ASSERT_GE(run->wait_for_screen("main_menu", 3000), 0);
  EXPECT_EQ(player()->location, 0);
  EXPECT_EQ(player()->bookmarks[0], 14);
  EXPECT_EQ(player()->bookmarks[1], 8);
  e2e::expect_clean(*run);
  e2e::quit(*run);
  s_user_mgr users(nullptr);
  ASSERT_TRUE(e2e::read_profile(*run, users));
  ASSERT_NE(users.get_active_user(), nullptr);
  EXPECT_EQ(users.get_active_user()->get_name(), u"Wren");
  EXPECT_EQ(users.get_active_user()->location, 0);
}

}  // namespace
