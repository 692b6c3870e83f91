// The end-to-end harness: the whole game, started by game_main in this
// process, driven and watched by a test.
//
// What a run is
//   e2e::game_run starts the real game on a thread of its own (the game
//   thread) with:
//   - SDL's dummy video driver and the software device (renderer 0): frames
//     are drawn in memory, where captures read them;
//   - no audio device: SDL is given an audio driver it does not have, so the
//     sound manager reports it ("Can't initialize sound device") and stays
//     off, as on a machine without a sound card;
//   - a clean per-user data folder: XDG_DATA_HOME is a fresh temporary folder
//     (run_options::prepare may put a profile or saves there first);
//   - the game folder of the test build (build/test/game: the data/ that
//     tools/ makes) as the working folder, as ./scripts/run.sh runs it;
//   - a stepped clock (tests/common/stepped_clock.h): game time moves only
//     when the test steps, and the game's sleeps (the wait after the switch
//     to full screen) take no real time;
//   - scripted input: the window takes its events from the harness, and the
//     cursor is polled only at those events (the game's poll thread, which
//     reads the cursor and asks for redraws in real time, is off): focus and
//     hover move only with the test's input and steps.
//
// Lockstep
//   The game thread and the test never run at once. The game runs its
//   message loop; whenever the loop asks the window for an event, the
//   harness hands it the queued input first, then one step for each step the
//   test granted, and otherwise parks the game thread and gives control back
//   to the test. When a harness call returns, the game is parked between two
//   frames: the test may read and change the object tree, the application
//   and the user manager (g_user_mgr) as it likes. Pointers into the tree
//   stay valid until the next step or input.
//
//   Loads take no game time: before each step and before handing control
//   back, the harness waits (in real time, bounded) until no resource
//   loader thread is busy. A screen that preloads on a loader thread (the
//   loading screen) becomes ready at the same step on every run, and runs
//   repeat exactly.
//
// Steps
//   One step moves the clock 10 ms and ticks the loop once: one update step
//   of the GUI manager (focus follows the cursor, event 0 down the tree,
//   particles), a frame when its time has come (every second step at 60
//   frames a second), the deferred deletes. Fades of the dark menus take 85
//   steps, of dialogs 26; a splash picture stays 200 steps.
//
// Input
//   Positions are game pixels (the dummy display is as large as the game, so
//   window pixels are the same). Input is delivered at once, between two
//   frames, through the window's own event handling (cursor poll, mouse
//   capture, virtual-key codes, characters as windows-1251 bytes), exactly
//   as a player's. A press reaches a screen only while it holds the focus:
//   wait for the screen first.
//
// Screens
//   The active screen is the root's focused child; screens are named by
//   their type name ("splash_menu", "loading_menu", "main_menu", ...). A
//   dialog opened under a menu is that menu's focused child instead
//   (active_screen()->p_focus). wait_for_screen steps until a screen is
//   active; go_to_main_menu takes the whole road from the splash screen, so
//   a test of a later screen starts:
//
//     e2e::game_run run;
//     ASSERT_TRUE(run.started());
//     ASSERT_GE(run.go_to_main_menu(), 0);
//     run.press(792, 648);                     // the main menu's Quit
//     ASSERT_GE(run.wait_for_screen("exit_menu"), 0);
//     EXPECT_TRUE(e2e::matches_golden(run.capture(), "exit_menu"));
//     run.press(407, 468);                     // the exit menu's Quit
//     ASSERT_TRUE(run.wait_for_exit());
//     EXPECT_EQ(run.exit_code(), 0);
//     EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
//
//   A player and settings of its own come through run_options::prepare,
//   which may write "profile/profile.dat" (or saves) into the empty user
//   folder before the game starts; stored_player makes such options for one
//   player, stored_profile for a profile file of given bytes.
//
// Frames
//   capture() draws the current tree (the game's cursor included) into a
//   fresh frame and copies it. save_capture writes it as a PNG into
//   build/<preset>/e2e/ to look at. matches_golden compares it, shrunk by 4
//   in each direction, with a PNG under tests/fixtures/e2e/; with
//   AMB_WRITE_GOLDEN set in the environment it writes the new picture beside
//   it (<name>_got.png) and fails: look at it, then move it over the old one.
//   A mismatch leaves the frame and the golden picture side by side in
//   build/<preset>/e2e/.
//
// The end
//   close_window() sends the window's close request and quit_from_outside()
//   the system's request to end (SIGTERM): the active screen decides either;
//   a second request from outside ends the game whatever it answered.
//   wait_for_exit() steps until game_main has returned. A run still going
//   when the harness is destroyed gets the system's request to end (twice if
//   the first is refused) and is joined. One run at a time.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/stepped_clock.h"
#include "common/test_support.h"
#include "engine/e_app.h"
#include "game/base/user_mgr.h"
#include "gui/o_obj.h"
#include "platform/window.h"

namespace e_gui {
class s_gui_manager;
}  // namespace e_gui
class s_game_app;

namespace e2e {

// A frame as the software device drew it: 0xAARRGGBB pixels, rows top-down.
struct frame {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> argb;

  bool empty() const { return argb.empty(); }
  uint32_t at(int x, int y) const { return argb[size_t(y) * size_t(w) + size_t(x)]; }
  // The frame shrunk by `factor` in each direction, each pixel the rounded
  // mean of its block (alpha 0xFF).
  frame shrunk(int factor) const;
};

struct run_options {
  // Called with the per-user data folder (".../Quillmoor/Tarnwick/
  // Ambervale/", made empty) before the game starts.
  std::function<void(const std::string& user_folder)> prepare;
  // Called on the game thread once game_main has made the application and
  // the GUI manager, before the window exists.
  std::function<void()> on_created;
  // The game folder; the test build's by default.
  std::string game_folder;
};

class game_run {
 public:
  static constexpr uint32_t step_ms = 10;

  explicit game_run(run_options options = run_options());
  ~game_run();
  game_run(const game_run&) = delete;
  game_run& operator=(const game_run&) = delete;

  // Whether the game reached its message loop (the splash screen open);
  // false when its start-up failed and game_main has returned already.
  bool started() const { return b_started; }

  // Time. step(n) runs n steps. step_until checks `done` before each step
  // and answers the steps made, or -1 when `limit` steps did not get there.
  // steps() counts every step since the start.
  void step(int n = 1);
  int step_until(const std::function<bool()>& done, int limit);
  int steps() const { return i_steps; }
  // Steps until the active screen has that type name: the steps made, or -1
  // after `limit` steps (with a test failure naming the screen that was
  // active instead).
  int wait_for_screen(const std::string& type_name, int limit = 1000);
  // Presses the left button at the point every `every` steps until that
  // screen is active (it skips splash pictures and leaves the loading
  // screen); the steps made, or -1 with a failure after `limit`.
  int press_until_screen(float x, float y, const std::string& type_name, int limit = 2000, int every = 10);
  // The road from the start to the main menu holding the focus: the splash
  // pictures skipped by clicks, the loading screen left by a click once it
  // is ready. The steps made, or -1 with a failure.
  int go_to_main_menu();

  // Input, in game pixels. Buttons: -1 left, 1 right.
  void move(float x, float y);
  void mouse_down(float x, float y, int button = -1);
  void mouse_up(float x, float y, int button = -1);
  void press(float x, float y, int button = -1);  // the cursor moves there, down, up
  // Down and up where the cursor stands, with no move event before: a
  // player's second click without touching the mouse.
  void press_in_place(int button = -1);
  void key(uint32_t virtual_key);
  // Characters as bytes of the system code page (windows-1251).
  void type(const std::string& chars);
  // The window's close button.
  void close_window();
  // The system's request to end the game (what SIGTERM or SIGINT sends).
  void quit_from_outside();

  // The running game; null once game_main has returned.
  e_engine::i_app* app() const;
  e_gui::s_gui_manager* gui() const;
  s_game_app* game() const;
  // The root's focused child, or null.
  e_gui::s_obj* active_screen() const;
  // Its type name, "" when there is none.
  std::string active_screen_name() const;
  // An object by its path of object names from the root ("main/btn_play").
  e_gui::s_obj* find(const std::string& path) const;

  // Runs the task on the game thread while it is parked: anything that may
  // call into the game's scripts (the interpreter keeps to its own thread).
  void run_on_game(std::function<void()> task);

  // Frames.
  frame capture();
  // Writes the frame as build/<preset>/e2e/<test>_<name>.png; the path.
  std::string save_capture(const frame& f, const std::string& name) const;

  // The end. wait_for_exit steps until game_main has returned: false when
  // `limit` steps did not end it.
  bool wait_for_exit(int limit = 300);
  bool finished() const;
  int exit_code() const { return i_exit_code; }

  // The per-user data folder, ending with '/'.
  const std::string& user_folder() const { return s_user_folder; }
  std::string log() const;
  // Log lines that report an error, apart from the two of a missing sound
  // device (the harness runs without one).
  std::vector<std::string> log_errors() const;
  // Message boxes shown since the run started.
  std::vector<test_support::recorded_message> messages() const;

 private:
  class pump;
  class watcher;
  enum class turn { game, test };

  // Gives the game thread its turn and waits until it parks again or ends.
  void hand_over();
  void push(const platform::event& e);
  // Game thread: waits until no loader thread works (bounded).
  void settle_loads();
  // Game thread, inside the window's poll.
  bool next_event(platform::event& e);

  test_support::stepped_clock m_clock;
  std::function<void()> m_on_created;
  std::unique_ptr<pump> p_pump;
  std::unique_ptr<watcher> p_watcher;
  std::thread m_thread;
  std::string s_user_folder;
  std::string s_old_xdg;
  bool b_had_xdg = false;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  turn m_turn = turn::game;
  std::deque<platform::event> m_events;
  int i_steps_left = 0;
  std::function<void()> m_task;
  bool b_finished = false;

  // Set on the game thread before its first park; read while it is parked.
  bool b_started = false;
  e_engine::i_app* p_app = nullptr;
  e_gui::s_gui_manager* p_gui = nullptr;
  s_game_app* p_game = nullptr;
  int i_steps = 0;
  int i_exit_code = -1;
};

// Whether the frame, shrunk by 4, matches tests/fixtures/e2e/<name>.png: no
// channel of any pixel off by more than `tolerance`. With AMB_WRITE_GOLDEN
// set, written beside it as <name>_got.png, and a failure.
testing::AssertionResult matches_golden(const frame& f, const std::string& name, int tolerance = 4);

// Players.
// Options whose user folder holds a profile with one player, the active
// one, and the window mode (1 windowed, 0 full screen); `edit`, when given,
// changes the player's record before the profile is written (a difficulty
// chosen, a location reached).
run_options stored_player(const std::u16string& name, uint32_t windowed = 0,
                          std::function<void(s_user_struct&)> edit = nullptr);
// Options whose user folder holds a profile file of these bytes (a damaged
// one).
run_options stored_profile(const std::string& bytes);
// Where the user folder keeps the profile.
std::string profile_path(const std::string& user_folder);
// The name the main menu greets: its welcome text after the last line
// break; "" without the menu.
std::u16string greeted_name(const game_run& run);
// The profile the run has written, read into `users`; false when it does
// not load.
bool read_profile(const game_run& run, s_user_mgr& users);

// Objects on the screen.
// The middle of the object's quad as it stands now (the main menu's buttons
// slide).
e_engine::s_point middle_of(const e_gui::s_obj* obj);
// Presses the object of that path (run.find) in its middle; a test failure
// when there is none.
void press_middle(game_run& run, const std::string& path);
// Steps until the dialog of that path holds its opener's focus (it has faded
// in); a failure naming it after `limit` steps.
testing::AssertionResult dialog_open(game_run& run, const std::string& path, int limit = 100);
// The children of `parent` that are of type T, in their order.
template <class T>
std::vector<T*> children_of(const e_gui::s_obj* parent) {
  std::vector<T*> out;
  for (e_gui::s_obj* child : parent->m_children)
    if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
  return out;
}

}  // namespace e2e
