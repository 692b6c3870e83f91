// The system's request to end the game (SIGTERM, SIGINT, the session
// ending) while a location is played takes the close button's road: the
// in-game interface refuses it while its menu button is locked (the
// location is still opening), and saves and quits on the second request or
// once the lock is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/save_interface.h"
#include "game/base/user_mgr.h"
#include "gui/gui_manager.h"
#include "gui/o_button.h"

namespace {

// Before any screen holds the focus (the splash still fading in) there is
// nobody to answer: the request ends the game at once, the player kept.
TEST(OutsideQuit, ARequestAtTheStartEndsTheGame) {
  e2e::game_run run(e2e::stored_player(u"Ada", 1));
  ASSERT_TRUE(run.started());
  ASSERT_EQ(run.active_screen(), nullptr);
  run.quit_from_outside();
  ASSERT_TRUE(run.wait_for_exit(50));
  EXPECT_EQ(run.exit_code(), 0);
  s_user_mgr users(nullptr);
  ASSERT_TRUE(e2e::read_profile(run, users));
  ASSERT_NE(users.get_active_user(), nullptr);
  EXPECT_EQ(users.get_active_user()->get_name(), u"Ada");
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
}

// The first location opened as the story slides open it, its frames still
// sliding in: the menu button locked.
void open_location(e2e::game_run& run) {
  ASSERT_GE(run.go_to_main_menu(), 0);
  // On the game's thread: the location's script runs as it starts.
  e_gui::s_obj* interface = nullptr;
  run.run_on_game([&] { interface = run.gui()->load_object_file("data/menu/game_menu.xml", run.gui()->get_root()); });
  ASSERT_NE(interface, nullptr);
  ASSERT_GE(run.wait_for_screen("game_menu"), 0);
  auto* menu_button = dynamic_cast<e_gui::s_button*>(run.find("game_menu/btn_menu"));
  ASSERT_NE(menu_button, nullptr);
  ASSERT_EQ(menu_button->get_state(), e_gui::s_button::state_disabled) << "the frames are still opening";
}

void expect_saved(const e2e::game_run& run) {
  EXPECT_EQ(run.exit_code(), 0);
  s_user_mgr users(nullptr);
  ASSERT_TRUE(e2e::read_profile(run, users));
  ASSERT_NE(users.get_active_user(), nullptr);
  const std::string saved = users.get_active_user()->get_save_name();
  EXPECT_TRUE(is_save_file_name(saved)) << saved;
  EXPECT_TRUE(std::filesystem::is_regular_file(run.user_folder() + "saves/" + saved)) << saved;
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());
}

TEST(OutsideQuit, OnAnOpeningLocationTheSecondRequestSavesAndQuits) {
  e2e::game_run run(e2e::stored_player(u"Ada", 1));
  ASSERT_TRUE(run.started());
  ASSERT_NO_FATAL_FAILURE(open_location(run));

  run.quit_from_outside();
  run.step(2);
  EXPECT_FALSE(run.finished()) << "refused while the menu button is locked";

  run.quit_from_outside();
  ASSERT_TRUE(run.wait_for_exit(2));
  expect_saved(run);
}

// A service manager or a desktop's log-out asks once, then kills: the one
// request is kept and the game saves and ends as soon as the frames are in,
// three seconds into the location.
TEST(OutsideQuit, OneRequestOnAnOpeningLocationSavesAndQuitsOnceTheLockEnds) {
  e2e::game_run run(e2e::stored_player(u"Ada", 1));
  ASSERT_TRUE(run.started());
  ASSERT_NO_FATAL_FAILURE(open_location(run));
  const int entered = run.steps();

  run.quit_from_outside();
  run.step(2);
  EXPECT_FALSE(run.finished()) << "refused while the menu button is locked";
  ASSERT_TRUE(run.wait_for_exit(600)) << "the lock ended long ago";
  EXPECT_LE(run.steps() - entered, 400) << "ended within four seconds of entering";
  expect_saved(run);
}

// Right after a mini-game is won the menu button is locked while the win
// shows: the one request is kept, and the game saves and ends as the lock
// ends, the mini-game counted.
TEST(OutsideQuit, OneRequestAfterAMiniGameIsWonSavesAndQuitsOnceTheLockEnds) {
  // The walkthrough is the tutorial's: the hint leads otherwise without it.
  e2e::game_run run(e2e::player_at(1, 1));
  ASSERT_TRUE(run.started());
  ASSERT_GE(e2e::enter_location(run), 0);
  std::vector<e2e::walk_step> steps = e2e::read_walkthrough("loc_1.txt");
  const auto first_game = std::find_if(steps.begin(), steps.end(), [](const e2e::walk_step& s) { return s.verb == "minigame"; });
  ASSERT_NE(first_game, steps.end());
  steps.erase(first_game + 1, steps.end());
  bool refused = false;
  e2e::walker w(run, 1);
  w.set_player(first_game->args.at(0), [&](e2e::walker& walker, s_base_level* level) {
    testing::AssertionResult passed = e2e::walker::pass_level(walker, level);
    if (!passed) return passed;
    auto* menu_button = dynamic_cast<e_gui::s_button*>(run.find("game_menu/btn_menu"));
    if (!menu_button || menu_button->get_state() != e_gui::s_button::state_disabled)
      return testing::AssertionFailure() << "the menu button is not locked after the win";
    run.quit_from_outside();
    run.step(2);
    refused = !run.finished();
    return testing::AssertionSuccess();
  });
  ASSERT_TRUE(w.walk(steps));
  EXPECT_TRUE(refused) << "refused while the menu button is locked";
  ASSERT_TRUE(run.wait_for_exit(1000)) << "the lock ended long ago";
  expect_saved(run);
  EXPECT_NE(run.log().find("the close refused while it was locked goes through"), std::string::npos);
}

}  // namespace
