// The check of a restored save against what the game makes, over a small
// data folder of its own: an interface with a child on its tool panel,
// location 2 with two levels, one of whose objects appear twice under one
// parent, and a mini-game.
#include "game/screens/saved_game_check.h"

#include <gtest/gtest.h>

#include <string>

#include "common/game_harness.h"
#include "common/work_folder.h"
#include "gui/gui_serialisation.h"

namespace {

using game_test::game_harness;

// The interface's data file: under the root `game_menu` sit the `u_frame` sprite, the task panel
// `panel_tasks` and the sprite `menu_hero` that holds the button `btnBrush`. The honest save adds
// a task line under the panel and the `loc_2` scene under the root, and still matches, so children
// the save holds beyond the data are not reported.
const char interface_xml[] =
    "<game_menu>game_menu<sprite>u_frame</sprite>"
    "<quest_task_panel_game>panel_tasks</quest_task_panel_game>"
    "<sprite>menu_hero<button>btnBrush</button></sprite></game_menu>";
// The hero `baker` holds two balloons both named `say`, each with a sprite `bg`. The case that
// removes one of them expects a missing balloon, so the check must count children of one name and
// not only find a child of that name.
const char square_xml[] =
    "<quest_level>a_square"
    "<sprite>back</sprite>"
    "<quest_game_object>key</quest_game_object>"
    "<hero>baker<hero_baloon>say<sprite>bg</sprite></hero_baloon><hero_baloon>say<sprite>bg</sprite></hero_baloon>"
    "</hero></quest_level>";
const char house_xml[] = "<quest_level>b_house<quest_game_object>door</quest_game_object></quest_level>";
// The one mini-game the honest save has opened; `puzzle.xml`, written beside it, is never in the
// save and must not be asked for.
const char gears_xml[] = "<gears_game>gears<gear_elem>g1</gear_elem></gears_game>";

// An honest save of location 2: the interface (the scene first, a task line
// in its list), its scene with both levels (the house first, with an object
// a script made) and the opened mini-game with a piece it made.
const std::string honest =
    "<game_menu>game_menu"
    "<quest_game>loc_2"
    "<quest_level>b_house<quest_game_object>door</quest_game_object><sprite>made</sprite></quest_level>"
    "<quest_level>a_square"
    "<quest_game_object>key</quest_game_object>"
    "<sprite>back</sprite>"
    "<hero>baker<hero_baloon>say<sprite>bg</sprite></hero_baloon><hero_baloon>say<sprite>bg</sprite></hero_baloon>"
    "</hero></quest_level>"
    "<gears_game>gears<gear_elem>g1</gear_elem><switch>made</switch></gears_game>"
    "</quest_game>"
    "<sprite>u_frame</sprite>"
    "<quest_task_panel_game>panel_tasks<quest_task>task_line</quest_task></quest_task_panel_game>"
    "<sprite>menu_hero<button>btnBrush</button></sprite>"
    "</game_menu>";

// Replaces the first occurrence only. A piece missing from the text fails the calling test at once
// and returns the text unchanged, so a mistyped case cannot pass by checking the honest save
// instead.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One harness with its own data folder. Each call of `mismatch` builds a tree from save text,
// checks it against the data files and destroys it again, so one fixture serves many cases in
// turn.
struct checked_save {
  checked_save() {
    // These paths are relative to the work folder and come back unchanged as the file named in
    // each mismatch message.
    folder.write("data/menu/game_menu.xml", interface_xml);
    folder.write("data/menu/levels/loc_2/a_square.xml", square_xml);
    folder.write("data/menu/levels/loc_2/b_house.xml", house_xml);
    folder.write("data/menu/levels/minigames/gears.xml", gears_xml);
    // Another mini-game, which this save has not opened.
    folder.write("data/menu/levels/minigames/puzzle.xml", "<puzzle_game>puzzle<object>p</object></puzzle_game>");
  }
  // The mismatch of the tree that the text builds (every type is known here).
  std::string mismatch(const std::string& tree, int location = 2) {
    // A null result means the text did not build a tree; that case is reported as "no tree" and
    // never reaches the check.
    e_gui::s_obj* game = h.load_xml(tree);
    EXPECT_NE(game, nullptr);
    if (!game) return "no tree";
    // Returns "" for a match, otherwise one line naming the first difference found, as the case
    // table spells them out.
    const std::string found = saved_game_mismatch(game, location);
    // The tree is taken out of the environment before it is destroyed, so the next case loads into
    // the same harness without the one before.
    h.env()->detach_object(game);
    e_gui::s_serialisation::destroy_subtree(game);
    return found;
  }

  // Declared before `folder` so that it is built first: the folder's path is taken from `h.dir`.
  game_harness h;
  test_support::work_folder folder{h.dir + "work"};
};

TEST(SavedGameCheck, AnHonestSaveMatchesWhateverItHoldsBeyondItsData) {
  checked_save c;
  // The honest save holds a made sprite in `b_house`, a made switch in `gears` and a task line,
  // none of them in the data, and still gives no mismatch.
  EXPECT_EQ(c.mismatch(honest), "");
  // The mini-game not yet opened is no part of it.
  EXPECT_EQ(
      c.mismatch(replaced(honest, "<gears_game>gears<gear_elem>g1</gear_elem><switch>made</switch></gears_game>", "")),
      "");
}

TEST(SavedGameCheck, TheFirstDifferenceIsNamed) {
  checked_save c;
  const std::string square = "data/menu/levels/loc_2/a_square.xml";
  struct {
    const char* what;
    std::string tree;
    std::string mismatch;
    // Defaults to the honest save's location. The `loc_3` case passes 3 with the unchanged save
    // and so gets "no scene 'loc_3'".
    int location = 2;
  } cases[] = {
      {"the root's type", replaced(honest, "<game_menu>game_menu", "<gale_menu>game_menu"),
       "the root is 'game_menu' (gale_menu), not the in-game interface 'game_menu' (game_menu)"},
      {"the root's name", replaced(honest, "<game_menu>game_menu", "<game_menu>fame_menu"),
       "the root is 'fame_menu' (game_menu), not the in-game interface 'game_menu' (game_menu)"},
      {"the interface's task list",
       replaced(honest, "<quest_task_panel_game>panel_tasks<quest_task>task_line</quest_task></quest_task_panel_game>",
                ""),
       "data/menu/game_menu.xml: 'game_menu/panel_tasks' (quest_task_panel_game) is missing"},
      {"a child's type in the interface", replaced(honest, "<sprite>u_frame", "<object>u_frame"),
       "data/menu/game_menu.xml: 'game_menu/u_frame' is a 'object' in the save, the data makes a 'sprite'"},
      {"a child of the interface's tool panel", replaced(honest, "<button>btnBrush</button>", ""),
       "data/menu/game_menu.xml: 'game_menu/menu_hero/btnBrush' (button) is missing"},
      {"the scene of another location", honest, "the interface holds no scene 'loc_3'", 3},
      {"the scene's type", replaced(honest, "<quest_game>loc_2", "<object>loc_2"),
       "the scene 'loc_2' is a 'object', not a 'quest_game'"},
      {"a level", replaced(honest, "<quest_level>b_house", "<quest_level>b_hut"),
       "data/menu/levels/loc_2/b_house.xml: 'b_house' (quest_level) is missing"},
      {"an object", replaced(honest, "<quest_game_object>key</quest_game_object>", ""),
       square + ": 'a_square/key' (quest_game_object) is missing"},
      {"an object's type", replaced(honest, "<quest_game_object>key", "<sprite>key"),
       square + ": 'a_square/key' is a 'sprite' in the save, the data makes a 'quest_game_object'"},
      {"one of two of a name", replaced(honest, "<hero_baloon>say<sprite>bg</sprite></hero_baloon></hero>", "</hero>"),
       square + ": 'a_square/baker/say' (hero_baloon) is missing"},
      {"deep down", replaced(honest, "say<sprite>bg</sprite></hero_baloon></hero>", "say</hero_baloon></hero>"),
       square + ": 'a_square/baker/say/bg' (sprite) is missing"},
      {"in a mini-game", replaced(honest, "<gear_elem>g1</gear_elem>", "<gear_os>g1</gear_os>"),
       "data/menu/levels/minigames/gears.xml: 'gears/g1' is a 'gear_os' in the save, the data makes a 'gear_elem'"},
  };
  for (const auto& k : cases) {
    // Labels any failure with the case's description, since all cases share one loop and one
    // fixture.
    SCOPED_TRACE(k.what);
    EXPECT_EQ(c.mismatch(k.tree, k.location), k.mismatch);
  }
}

TEST(SavedGameCheck, ADataFileThatDoesNotReadIsNamed) {
  // `c_broken.xml` is a level file of `loc_2` that no level in the save matches, yet its failure
  // to read is still reported. The check therefore reads every file of the location's folder, not
  // only those the save uses.
  const std::string broken[] = {"data/menu/levels/loc_2/c_broken.xml", "data/menu/game_menu.xml"};
  for (const std::string& file : broken) {
    SCOPED_TRACE(file);
    // A fresh fixture for each file, so an empty `game_menu.xml` from one round is not left behind
    // for the next.
    checked_save c;
    c.folder.write(file, "");
    EXPECT_EQ(c.mismatch(honest), file + ": the data file does not read");
  }
}

}  // namespace
