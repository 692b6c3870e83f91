// Walkthroughs: the clicks that play a location through, written as a file
// (tests/fixtures/walkthrough/loc_N.txt, its README gives the commands) and
// played in the real game, like a player, by a walker over the end-to-end
// harness.
//
//   std::vector<e2e::walk_step> steps;
//   std::string error;
//   ASSERT_TRUE(e2e::read_walkthrough(e2e::walkthrough_path(4), steps, error)) << error;
//   e2e::walker walker(run, 4);
//   for (const e2e::walk_step& s : steps) ASSERT_TRUE(walker.play(s));
//
// The walker finds everything by name in the running game: the scene
// "game_menu/loc_N", its groups and glow objects, the inventory's cells, the
// tool panel's buttons, the open tab's frame. Every press is a real one, at a
// point where the object itself takes the cursor; after each command it
// steps until the scene is still again (no sub-level change or tab
// animation, no tool timer, nothing flying into the inventory, the frames
// in).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

class s_base_level;
class s_menu_game_interface;
namespace e_gui {
class s_obj;
}
namespace quest_game {
class s_game;
class s_game_object;
}  // namespace quest_game

namespace e2e {

struct walk_step {
  int line = 0;
  std::string command;
  std::vector<std::string> args;
};

// tests/fixtures/walkthrough/loc_<location>.txt
std::string walkthrough_path(int location);

// Reads a walkthrough; false with `error` naming the line of an unknown
// command or a wrong number of words, or the file that does not open.
bool read_walkthrough(const std::string& path, std::vector<walk_step>& steps, std::string& error);

class walker {
 public:
  // How long a command may wait for the game, in steps.
  static constexpr int patience = 1500;

  walker(game_run& run, int location) : m_run(run), i_location(location) {}

  // Plays one command; a failure says what did not happen, with the line.
  testing::AssertionResult play(const walk_step& step);

  // Plays a mini-game that is open: true when it solved it. Without one (or
  // when it answers false) the walker passes the level with its pass button
  // once the countdown has run.
  std::function<bool(game_run&, s_base_level*)> solve;

  quest_game::s_game* scene() const;
  s_menu_game_interface* interface() const;
  // The group's current object, or the glow object of that state.
  quest_game::s_game_object* object(const std::string& group) const;
  // Nothing moves that a command must wait for.
  bool still() const;
  // Moves the cursor onto a point of the object where the object itself
  // takes it, and presses there; false when no such point is found.
  bool press_on(e_gui::s_obj* obj);

 private:
  testing::AssertionResult fail(const walk_step& step, const std::string& what) const;
  bool wait(const std::function<bool()>& done, int limit = patience);
  bool press_tool(const std::string& tool);
  bool pick_up(const std::string& item);
  bool play_game(const std::string& name);
  bool close_tab(const std::string& name);
  bool press_modal(bool dialogue);

  game_run& m_run;
  int i_location;
};

}  // namespace e2e
