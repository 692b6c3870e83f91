// The system's request to end the game (SIGTERM, SIGINT, the session
// ending) while a location is played takes the close button's road: the
// in-game interface refuses it while its menu button is locked (the
// location is still opening), and saves and quits on the second request or
// once the lock is over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/stand_in_box.h"
#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/save_interface.h"
#include "game/base/user_mgr.h"
#include "gui/gui_manager.h"
#include "gui/o_button.h"
#include "platform/box_process.h"
#include "platform/message_box.h"
#include "platform/platform_os.h"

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

// Messages are recorded again at the end, however the test ends.
struct recording_again {
  ~recording_again() {
    test_support::record_messages();
    platform::set_file_step_hook(nullptr);
  }
};

bool default_action(int sig) {
  struct sigaction action;
  return sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_DFL;
}

// profile.dat that cannot be read is told in a box before the splash. One
// SIGTERM, whenever it comes from the game's first moment on (before the
// window exists, while SDL starts the window, as the box's process is made,
// while it waits), ends the game with no box left waiting, and profile.dat
// stays as it was. After the game the signal's default action is back.
TEST(OutsideQuit, OneSignalAsTheGameStartsEndsItWithNoBoxLeft) {
  enum class moment { before_the_window, as_sdl_makes_the_window, before_the_box_forks, after_it_forks, while_it_waits };
  const struct {
    const char* name;
    moment when;
    bool box_started;
  } cases[] = {
      {"before the window exists", moment::before_the_window, false},
      {"as SDL makes the window", moment::as_sdl_makes_the_window, false},
      {"as the box's process is made", moment::before_the_box_forks, true},
      {"right after the box's process is forked", moment::after_it_forks, true},
      {"while the box waits", moment::while_it_waits, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recording_again again;
    const auto sigterm = [] { kill(getpid(), SIGTERM); };
    test_support::stand_in_box box;
    if (c.when == moment::before_the_box_forks) box.before_fork = sigterm;
    if (c.when == moment::after_it_forks) box.after_fork = sigterm;
    std::thread desktop;
    platform::set_message_handler([&](const std::string&, const std::string&) {
      if (c.when == moment::while_it_waits) desktop = std::thread([&] {
          if (box.waits()) kill(getpid(), SIGTERM);
        });
      platform::run_box_process(std::ref(box));
    });
    // SDL's first event comes as it makes the window.
    static int first_event;
    first_event = 0;
    const SDL_EventFilter on_first_event = [](void*, SDL_Event*) {
      if (first_event++ == 0) kill(getpid(), SIGTERM);
      return 0;
    };
    e2e::run_options options;
    options.prepare = [](const std::string& user_folder) {
      std::filesystem::create_directories(user_folder + "profile");
      ASSERT_EQ(mkfifo((user_folder + "profile/profile.dat").c_str(), 0644), 0);
    };
    options.on_created = [&] {
      if (c.when == moment::before_the_window) sigterm();
      if (c.when == moment::as_sdl_makes_the_window) SDL_AddEventWatch(on_first_event, nullptr);
    };
    {
      e2e::game_run run(options);
      if (desktop.joinable()) desktop.join();
      SDL_DelEventWatch(on_first_event, nullptr);
      ASSERT_TRUE(run.wait_for_exit(50)) << "the game still runs";
      EXPECT_EQ(run.exit_code(), 0);
      if (c.when == moment::as_sdl_makes_the_window) {
        EXPECT_GT(first_event, 0) << "SDL sent no event";
      }
      EXPECT_EQ(box.boxes, c.box_started ? 1 : 0);
      if (c.box_started) {
        EXPECT_TRUE(box.ended_unanswered()) << "the box's process was not ended: " << box.status;
      }
      EXPECT_NE(run.log().find(c.box_started ? "> on the way out, the box was closed unanswered: profile.dat cannot be read"
                                             : "> on the way out, not shown in a box: profile.dat cannot be read"),
                std::string::npos)
          << run.log();
      struct stat st;
      ASSERT_EQ(lstat((run.user_folder() + "profile/profile.dat").c_str(), &st), 0);
      EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "profile.dat is kept as it was";
    }
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) EXPECT_TRUE(default_action(sig)) << "signal " << sig;
    if (HasFailure()) return;
  }
}

// The terminal closing (SIGHUP), Ctrl+C (SIGINT) and SIGTERM over a location
// whose frames are still opening (the Menu button locked): the one request
// is kept, and the game saves and ends once the lock is over.
TEST(OutsideQuit, OneSignalOverAnOpeningLocationSavesAndEnds) {
  for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    e2e::game_run run(e2e::stored_player(u"Ada", 1));
    ASSERT_TRUE(run.started());
    ASSERT_NO_FATAL_FAILURE(open_location(run));
    kill(getpid(), sig);
    run.step(2);
    EXPECT_FALSE(run.finished()) << "refused while the menu button is locked";
    ASSERT_TRUE(run.wait_for_exit(600)) << "the lock ended long ago";
    expect_saved(run);
  }
}

// Over a location whose save fails (the disk full: the save's new file never
// takes the old one's place), the request from outside still ends the game:
// the failure goes to the log and stderr, no box waits, the last save stays.
TEST(OutsideQuit, AFailedSaveOnTheWayOutIsLoggedNotBoxedAndTheLastSaveStays) {
  recording_again again;
  e2e::game_run run(e2e::player_at(1));
  ASSERT_TRUE(run.started());
  ASSERT_GE(e2e::enter_location(run), 0);
  // The last save, as the pause menu's Save makes it.
  bool saved_now = false;
  run.run_on_game([&] { saved_now = save_game(&g_save_enabled, run.gui()); });
  ASSERT_TRUE(saved_now);
  const std::string saved = g_user_mgr->get_active_user()->get_save_name();
  const std::string save_path = run.user_folder() + "saves/" + saved;
  const std::string save_bytes = test_support::read_file(save_path);
  ASSERT_FALSE(save_bytes.empty());
  platform::set_file_step_hook([](const char* step, const std::string& path) {
    if (std::string(step) == "rename" && path.find("/saves/") != std::string::npos) std::remove((path + ".tmp").c_str());
  });

  run.quit_from_outside();
  run.step(2);
  if (!run.finished()) run.quit_from_outside();
  ASSERT_TRUE(run.wait_for_exit(50));
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_TRUE(run.messages().empty()) << run.messages().front().text;
  EXPECT_NE(run.log().find("> on the way out, not shown in a box: The game could not be saved"), std::string::npos);
  EXPECT_EQ(test_support::read_file(save_path), save_bytes);
  s_user_mgr users(nullptr);
  ASSERT_TRUE(e2e::read_profile(run, users));
  EXPECT_EQ(users.get_active_user()->get_save_name(), saved);
}

}  // namespace
