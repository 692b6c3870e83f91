// The demo story's last two locations in the real game, each from Play on a
// player's profile standing at that location, through its walkthrough
// (tests/fixtures/walkthrough/), where the player also quits in the middle
// and comes back to the saved game, to its win and the screen that follows:
// the forest chapel leads to the manor's story slides, the manor to the
// closing story and back to the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "engine/e_file.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_slide.h"
#include "gui/o_obj.h"
#include "minigames/base_level.h"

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
// slides into the location, new or saved.
void enter_location(e2e::game_run& run) {
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);
  ASSERT_GE(run.play_to_location(), 0);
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

// The player quits (the interface saves the game and the profiles as the
// window closes) and starts the game again, with the same user folder, into
// the saved location.
void reload(std::unique_ptr<e2e::game_run>& run) {
  expect_clean(*run);
  const std::string saved = run->user_folder();
  quit(*run);
  if (testing::Test::HasFatalFailure()) return;
  run.reset();
  e2e::run_options again;
  again.prepare = [saved](const std::string& user_folder) {
    std::filesystem::copy(saved, user_folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  };
  run = std::make_unique<e2e::game_run>(again);
  enter_location(*run);
}

// The action game played as a player would: the pot tipped over, the key
// under it taken and turned in the casket's lock.
bool solve_action(e2e::walker& walker, e2e::game_run& run, s_base_level* level) {
  if (level->m_object_name != "action") return false;
  for (const char* name : {"pot", "key", "chest_shut"}) {
    e_gui::s_obj* obj = run.find("game_menu/loc_5/action/" + std::string(name));
    if (!obj || !walker.press_on(obj)) return false;
    run.step(30);
  }
  return true;
}

// Plays the location's walkthrough, with a frame kept of each sub-level.
void play_walkthrough(std::unique_ptr<e2e::game_run>& run, int location) {
  std::vector<e2e::walk_step> steps;
  std::string error;
  ASSERT_TRUE(e2e::read_walkthrough(e2e::walkthrough_path(location), steps, error)) << error;
  auto walker = std::make_unique<e2e::walker>(*run, location);
  for (const e2e::walk_step& step : steps) {
    if (step.command == "reload") {
      reload(run);
      if (testing::Test::HasFatalFailure()) return;
      walker = std::make_unique<e2e::walker>(*run, location);
    }
    e2e::walker& w = *walker;
    w.solve = [&w](e2e::game_run& r, s_base_level* level) { return solve_action(w, r, level); };
    ASSERT_TRUE(w.play(step)) << "the game's log:\n" << run->log();
    if (step.command == "level") run->save_capture(run->capture(), step.args[0]);
  }
}

const s_user_struct* player() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

TEST(Story, TheForestChapelPlaysThroughToTheManorsStory) {
  auto run = std::make_unique<e2e::game_run>(at_location(3));
  enter_location(*run);
  play_walkthrough(run, 4);
  if (HasFatalFailure()) return;

  // The won location hands over to the story slides of the next one.
  ASSERT_GE(run->wait_for_screen("slide_menu", 600), 0);
  auto* slides = dynamic_cast<s_menu_slide*>(run->active_screen());
  ASSERT_NE(slides, nullptr);
  EXPECT_EQ(slides->i_location, 4);
  EXPECT_FALSE(slides->is_final);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->location, 4);
  // The chapel's notes and its find, counted from those before it.
  EXPECT_EQ(player()->bookmarks[0], 11);
  EXPECT_EQ(player()->bookmarks[1], 7);
  expect_clean(*run);
  quit(*run);
}

TEST(Story, TheManorPlaysThroughToTheClosingStoryAndTheMainMenu) {
  auto run = std::make_unique<e2e::game_run>(at_location(4));
  enter_location(*run);
  play_walkthrough(run, 5);
  if (HasFatalFailure()) return;

  // The closing story: slide file 6, nothing to preload, nothing to skip.
  ASSERT_GE(run->wait_for_screen("slide_menu", 600), 0);
  auto* slides = dynamic_cast<s_menu_slide*>(run->active_screen());
  ASSERT_NE(slides, nullptr);
  EXPECT_EQ(slides->i_location, 5);
  EXPECT_TRUE(slides->is_final);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->bookmarks[0], 14);
  EXPECT_EQ(player()->bookmarks[1], 8);
  // Its scenes shown for half a second each instead of eight to ten.
  for (s_slide_scene* scene : slides->p_scenes)
    if (scene) static_cast<e_gui::s_obj*>(scene)->set_param("time_duration_scene", "0.5");
  ASSERT_GE(run->wait_for_screen("main_menu", 3000), 0);
  // The story is over: the next Play starts from the first location.
  EXPECT_EQ(player()->location, 0);
  expect_clean(*run);
  quit(*run);
}

}  // namespace
