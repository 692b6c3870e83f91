// The story's last two locations in the real game, each entered by a player
// who stands at its start and played through its walkthrough
// (tests/fixtures/walkthrough/loc_N.txt), where the player quits in the
// middle (at its step "capture saved") and comes back to the saved game, to
// its win: the forest chapel goes on to the manor's story slides, the manor
// to the closing story and from there back to the main menu. Nothing goes
// wrong on the way (no error in the log, no message box, nothing the scripts
// raise).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

using run_ptr = std::unique_ptr<e2e::game_run>;

const s_user_struct* player() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

void expect_clean(const e2e::game_run& run) {
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  for (const test_support::recorded_message& m : run.messages()) ADD_FAILURE() << "message box: " << m.text;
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

// Presses the object of a mini-game where it takes the cursor.
bool press_where_it_takes(e2e::walker& w, e_gui::s_obj* obj) {
  const float* c = obj->m_frame.corners;
  const float x0 = std::min({c[0], c[2], c[4], c[6]}), x1 = std::max({c[0], c[2], c[4], c[6]});
  const float y0 = std::min({c[1], c[3], c[5], c[7]}), y1 = std::max({c[1], c[3], c[5], c[7]});
  for (float y = (y0 + y1) / 2, dy = 0; dy < (y1 - y0) / 2; dy += 6)
    for (float yy : {y - dy, y + dy})
      for (float x = x0 + 4; x < x1 - 4; x += 6) {
        if (!obj->hit_test(x, yy)) continue;
        w.run().move(x, yy);
        w.run().step(1);
        if (w.focus_object() != obj) continue;
        w.run().press(x, yy);
        w.run().step(1);
        return true;
      }
  return false;
}

// The action game played as a player would: the flower pot tipped over, the
// key it hid taken and turned in the casket's lock; the script ends the game.
testing::AssertionResult open_casket(e2e::walker& w, s_base_level*) {
  for (const char* name : {"pot", "key", "chest_shut"}) {
    e_gui::s_obj* obj = w.run().find("game_menu/loc_5/action/" + std::string(name));
    if (!obj || !press_where_it_takes(w, obj)) return testing::AssertionFailure() << "cannot press " << name;
    w.run().step(30);
  }
  return testing::AssertionSuccess();
}

// Walks the steps; `location` names the scene.
void walk(e2e::game_run& run, int location, const std::vector<e2e::walk_step>& steps) {
  e2e::walker w(run, location);
  w.set_player("action", open_casket);
  EXPECT_TRUE(w.walk(steps));
}

// Plays the location's walkthrough up to its step "capture saved", quits the
// game (it saves as the window closes), starts it again with the same user
// folder into the saved location and plays the rest.
void play_with_a_reload(run_ptr& run, int location) {
  ASSERT_TRUE(run->started());
  ASSERT_GE(e2e::enter_location(*run), 0);
  const std::vector<e2e::walk_step> steps = e2e::read_walkthrough("loc_" + std::to_string(location) + ".txt");
  ASSERT_FALSE(steps.empty());
  std::vector<e2e::walk_step> before, after;
  bool saved = false;
  for (const e2e::walk_step& s : steps) {
    (saved ? after : before).push_back(s);
    if (s.verb == "capture" && s.args[0] == "saved") saved = true;
  }
  ASSERT_TRUE(saved) << "no step \"capture saved\"";
  // The neutral point holds on after the reload too.
  for (const e2e::walk_step& s : before)
    if (s.verb == "neutral") after.insert(after.begin(), s);

  walk(*run, location, before);
  if (testing::Test::HasFailure()) return;
  expect_clean(*run);
  const std::string user_folder = run->user_folder();
  quit(*run);
  if (testing::Test::HasFatalFailure()) return;
  run.reset();
  e2e::run_options again;
  again.prepare = [user_folder](const std::string& fresh) {
    std::filesystem::copy(user_folder, fresh,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  };
  run = std::make_unique<e2e::game_run>(again);
  ASSERT_TRUE(run->started());
  ASSERT_GE(e2e::enter_location(*run), 0);
  walk(*run, location, after);
}

TEST(StoryLocations, TheChapelLeadsToTheManor) {
  auto run = std::make_unique<e2e::game_run>(e2e::player_at(4));
  play_with_a_reload(run, 4);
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
  expect_clean(*run);
  quit(*run);
}

TEST(StoryLocations, TheManorLeadsToTheClosingStoryAndTheMainMenu) {
  auto run = std::make_unique<e2e::game_run>(e2e::player_at(5));
  play_with_a_reload(run, 5);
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
  expect_clean(*run);
  quit(*run);
}

}  // namespace
