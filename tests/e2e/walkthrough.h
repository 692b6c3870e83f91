// Walkthroughs: a location played in the real game from a file of steps
// that name the story's objects, not pixels (tests/fixtures/walkthrough/).
//
// The file
//   One step a line; "#" starts a note. The verbs:
//     level NAME        wait until the sub-level NAME is the current one and
//                       the scene is at rest
//     click GROUP [N]   press the current object of the group GROUP (N times,
//                       each once the scene is at rest again: tool strokes)
//     glow STATE        press the glow object of that state (it lights up
//                       under the cursor)
//     hold GROUP        press the inventory cell that shows GROUP: it hangs on
//                       the mouse, to be pressed on what wants it
//     tool NAME         take the brush, "hummer" or spade from the tool panel
//                       (the cursor goes to the right edge and the panel
//                       slides in)
//     tutorial          when a tutorial step waits for any press, make it
//                       (at the neutral point); nothing without a tutorial
//     minigame NAME     the mini-game's tab is open: play it (by default
//                       wait out its countdown and press its pass button)
//                       and wait until the script has closed it
//     tab NAME          wait until the tab (a close-up) NAME is open
//     close NAME        press the tab's close button and wait until it closed
//     dialog            press through a dialogue of two heroes to its end
//     expect GROUP STATE  the group's current state is STATE ("-" for none)
//     win               wait until the location is won and the game has gone
//                       on to the next screen, pressing on meanwhile as a
//                       quick player does
//     neutral X Y       where presses that must hit nothing go (dismissing a
//                       modal message, a tutorial's "click to go on")
//     wait N            N steps
//     optional          from here on the player takes a road the hint does
//                       not lead (an optional task): the hint need not show
//                       the step's thing, but must still show something
//     capture NAME      a frame capture, build/<preset>/e2e/<test>_loc_N_NAME.png;
//                       "capture saved" also marks where the story tests quit
//                       the game (it is saved as the window closes) and start
//                       it again, to go on in the restored game
//   Before every step the driver waits for the scene to come to rest (no
//   sub-level change or tab animation, no held-back tool press, no item in
//   flight, no tutorial fading, no frame slide) and dismisses a modal message
//   of the guide with a press at the neutral point.
//
// The note and the hint at every step
//   Before every step that waits for the scene to come to rest, the driver
//   looks at the task note: no task line may ask for what is done (each
//   task's rule is in walkthrough.cpp, task_rules), one task stays open
//   while the location goes on, and none is left once it is won.
//   In the locations led by the hint (hint_led(location)) it then asks for
//   the hint the player would get (the search the hint button makes), at
//   every such step while the hint button can be pressed: a press of the
//   hint must show something (a sparkle on a thing that takes the cursor,
//   never a decoration; a flight onto one; or a close-up's close button).
//
// Led by the hint
//   In these locations a new player with the hint alone could walk the
//   file: at each step that presses something in the scene the hint must
//   show that very thing:
//     click G / glow S  with empty hands: a sparkle on it (one of the
//                       hint's points lies on it), and every other point
//                       the hint may show instead lies on something that
//                       takes the cursor there;
//     hold G / tool T   and the click on Y that follows: a flight from G's
//                       cell (or the tool panel) to a point on Y.
//   The press is then made where the hint shows it, a wandering thing only
//   after a slow player's delay (hint_reach_steps), and it must take or use
//   the thing (its group changes, a tab, level or dialogue opens) without the
//   scene refusing a take; without a hint's demand the press is made at the
//   middle of the object as before.
//
// Use
//   e2e::game_run run(e2e::player_at(2));
//   ASSERT_GE(e2e::enter_location(run), 0);
//   e2e::walker w(run, 2);
//   EXPECT_TRUE(w.walk(e2e::read_walkthrough("loc_2.txt")));
// or, with the reload in the middle that the story tests make:
//   auto run = std::make_unique<e2e::game_run>(e2e::player_at(2));
//   e2e::play_with_a_reload(run, 2);
//
// A mini-game can be given a player of its own (a solver) with set_player;
// the default one passes the level as a player may once its countdown has
// run out (the countdown is cut short first), unless require_players says
// every mini-game must be won by its player. A player is called once the
// tab is open and the scene at rest: the interface's frames have slid away
// from the game, so its buttons take the cursor as a player's presses.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

class s_base_level;
struct s_hint_result;
namespace quest_game {
class s_game;
class s_game_object;
}  // namespace quest_game

namespace e2e {

struct walk_step {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

// The steps of tests/fixtures/walkthrough/<file>; a bad file fails the test
// that reads it and gives no steps.
std::vector<walk_step> read_walkthrough(const std::string& file);
// Steps written in a test, one a line as in the file.
std::vector<walk_step> walk_steps(std::initializer_list<const char*> lines);

// Options of a stored player who stands at the start of that location (1 to
// 5), having chosen a difficulty; `tutorial` is the tutorial choice (1 yes,
// 2 no).
run_options player_at(int location, int tutorial = 2);

// From the start of the game to the location: the main menu's Play, then
// the story slides pressed through (through_slides) until the in-game
// interface holds the window and its frames have slid in. The steps made, or
// -1 with a test failure.
int enter_location(game_run& run);
// The same road from the main menu holding the focus.
int enter_from_main_menu(game_run& run);
// From the story slides shown to the location they lead to, pressed through
// by a quick player (a press every few steps): the steps made, or -1 with a
// test failure. A picture of the slide file that did not stand whole on the
// screen for its first moment before a press took it is a test failure.
int through_slides(game_run& run);

class walker;

// Whether the walkthrough of the location (1 to 5) is held to the hint.
bool hint_led(int location);
// The steps a slow player takes from the hint's sparkle to a press on a
// wandering thing it shows.
inline constexpr int hint_reach_steps = 1000;

// The story's mini-games played by their solvers (tests/common/solvers.h),
// pressing on the games' elements, every one of them: a story mini-game
// without a player fails its step instead of being passed by its button.
void story_players(walker& w);

// Plays location `location` (1 to 5) in the running game from its start:
// its walkthrough up to the step "capture saved"; there the player quits (the
// game saves as the window closes) and starts the game again on a copy of the
// user folder, into the saved location; then the rest of the walkthrough.
// `run` is the game started for the first part and becomes the second;
// `setup` gives each part's walker its players; `entered`: the first part
// starts in the location already entered. Failures are the test's.
void play_with_a_reload(std::unique_ptr<game_run>& run, int location,
                        const std::function<void(walker&)>& setup = nullptr, bool entered = false);
// No error in the log, no message box, no traceback in "err.txt".
void expect_clean(const game_run& run);
// Closes the window; a screen that asks first gets a second close.
void quit(game_run& run);

class walker {
 public:
  using player = std::function<testing::AssertionResult(walker&, s_base_level*)>;

  walker(game_run& run, int location);

  // Plays the steps in order; the first that fails ends the walk.
  testing::AssertionResult walk(const std::vector<walk_step>& steps);
  // How the mini-game NAME is played once its tab is open.
  void set_player(const std::string& game, player p) { m_players[game] = std::move(p); }
  // Every mini-game must have a player: none is passed by its button.
  void require_players() { b_require_players = true; }
  // Whether the steps are held to the hint (by default hint_led(location)):
  // off for a walk that goes where the hint does not lead.
  void follow_hint(bool flag) { b_hint_led = flag; }

  // The default player: the countdown cut short, the pass button pressed.
  static testing::AssertionResult pass_level(walker& w, s_base_level* level);

  game_run& run() { return m_run; }
  quest_game::s_game* scene() const;
  // Waits for the scene to come to rest; false after `limit` steps.
  bool settle(int limit = 3000);
  // What keeps the scene from rest, "" at rest.
  std::string unrest() const;
  // Presses the object where it takes the cursor (it must be the object under
  // the cursor that gets the focus): a scene object, a mini-game's element.
  testing::AssertionResult press_object(e_gui::s_obj* obj);
  // Presses the middle of a button or other object of the interface.
  void press_middle(const e_gui::s_obj* obj);
  // The object under the cursor that has the focus (asked on the game thread).
  e_gui::s_obj* focus_object();
  // Steps, one at a time, until the object `obj` gives (asked anew after each
  // step: a step may replace it) has the cursor's focus; at most `limit`
  // steps. The failure names `what` and the object that holds the focus.
  testing::AssertionResult wait_for_focus(const std::function<e_gui::s_obj*()>& obj, const std::string& what,
                                          int limit = 50);
  // Where presses that must hit nothing go.
  const float* neutral() const { return m_neutral; }

 private:
  testing::AssertionResult step(const walk_step& s, const walk_step* next);
  // What the hint shows before the step: the step's own object (or, for a
  // hold or a tool, the flight to the next click's object). Sets where the
  // press that follows is made.
  testing::AssertionResult follow_hint(const walk_step& s, const walk_step* next);
  // The hint as the player gets it: the interface asks the scene, as its
  // hint button does. False without an interface.
  bool ask_hint(s_hint_result& hint);
  // Whether the player can press the hint button now: the frames are in, it
  // is not recharging, and no tutorial step waits for a press of its own.
  bool hint_pressable() const;
  // A press of the hint shows something: every point on a thing that takes
  // the cursor (never a decoration) or on the close-up's close button.
  testing::AssertionResult hint_shows_something();
  // No task line asks for what is done; one task stays open while the
  // location goes on, and none once it is won.
  testing::AssertionResult check_tasks();
  // The object the step presses, or null.
  quest_game::s_game_object* target_of(const walk_step& s) const;
  // Presses the object at the hint's point (after the delay a wandering thing
  // asks for) and waits until the press has taken or used it.
  testing::AssertionResult press_hinted(quest_game::s_game_object* obj);
  testing::AssertionResult click(const std::string& group, int times);
  testing::AssertionResult hold(const std::string& group);
  testing::AssertionResult take_tool(const std::string& name);
  testing::AssertionResult tutorial();
  testing::AssertionResult minigame(const std::string& name);
  testing::AssertionResult wait_tab(const std::string& name, bool open);
  testing::AssertionResult close_tab(const std::string& name);
  testing::AssertionResult dialog();
  testing::AssertionResult win();
  bool at_rest() const;
  bool modal_message() const;

  game_run& m_run;
  int i_location;
  float m_neutral[2] = {200.0f, 620.0f};
  std::map<std::string, player> m_players;
  bool b_require_players = false;
  bool b_hint_led = false;
  // On a road the hint does not lead: it must still show something.
  bool b_optional = false;
  // Where the hint showed the next press, while one is due.
  bool b_press_at = false;
  float m_press_at[2] = {0.0f, 0.0f};
};

}  // namespace e2e
