// The game folder of this build (its working folder), checked through the
// real engine: every resource of every section loads, every object file
// builds, every text key and font an object file or script names exists,
// and the cursors are the strips the game registers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <SDL.h>

#include <string>

#include "common/scene_without_script.h"
#include "data/data_check.h"
#include "game/base/hero_object.h"
#include "game/screens/dialogs_creators.h"
#include "game/screens/menu_diary.h"
#include "game/screens/menu_game_interface.h"
#include "game/screens/menu_slide.h"
#include "gui/o_obj.h"
#include "minigames/chain_game.h"
#include "minigames/choice_game.h"
#include "minigames/color_game.h"
#include "minigames/connect_game.h"
#include "minigames/difference_game.h"
#include "minigames/fiftheen_game.h"
#include "minigames/gears_game.h"
#include "minigames/ident_game.h"
#include "minigames/miner_game.h"
#include "minigames/picmove_game.h"
#include "minigames/totem_game.h"
#include "minigames/triangle_game.h"
#include "quest/quest_game.h"
#include "quest/quest_tutorial.h"
#include "quest/animal_bird.h"
#include "quest/animal_fish.h"
#include "quest/animal_fly.h"
#include "quest/animal_spider.h"

namespace {

// Until the game has its game-wide object factory, the object files build
// with the GUI library's own types, the classes whose creators stand so far,
// and a plain object for any other type name, as without a factory. The check
// runs no interpreter, so a location scene starts without its script; the
// scripts' text keys are checked on their own.
e_gui::s_obj* interim_factory(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* scene = game_test::create_scene_without_script(type_name, env)) return scene;
  for (auto create : {create_game_menu_object, create_slide_menu_object, create_diary_object,
                      quest_game::create_object, create_tutorial_object,
                      create_hero_object, animal::create_bird_object, animal::create_fish_object,
                      animal::create_fly_object, animal::create_spider_object, chain_game::create_object,
                      connect_game::create_object, ident_game::create_object,
                      miner_game::create_object, choice_game::create_object, color_game::create_object,
                      difference_game::create_object, fiftheen_game::create_object, picmove_game::create_object,
                      create_profile_menu_object, create_name_menu_object,
                      create_dublicate_menu_object, create_maximum_user_menu_object, create_delete_menu_object,
                      create_options_menu_object, create_difficulty_menu_object, gears_game::create_object,
                      totem_game::create_object, triangle_game::create_object})
    if (e_gui::s_obj* obj = create(type_name, env)) return obj;
  e_gui::s_obj* obj = new e_gui::s_obj(env);
  obj->m_type_name = type_name;
  return obj;
}
const e_gui::object_creator game_factory = interim_factory;

// The cursors and icons the game registers when "main_section" has loaded
// (frames are the strip's rows), and the system cursor files.
const std::vector<data_check::cursor_entry> game_cursors = {
    {"data\\img\\cursors\\cursor.jpg", 1},          {"data\\img\\lev\\cursors\\kist.jpg", 20},
    {"data\\img\\lev\\cursors\\lopata.jpg", 20},    {"data\\img\\lev\\cursors\\molotok.jpg", 20},
    {"data\\img\\lev\\cursors\\kist.cur", 0},       {"data\\img\\lev\\cursors\\lopata.cur", 0},
    {"data\\img\\lev\\cursors\\molotok.cur", 0},    {"data\\img\\cursors\\cursor_hand.jpg", 21},
    {"data\\img\\lev\\cursors\\legs.jpg", 15},      {"data\\img\\lev\\cursors\\shester.jpg", 20},
    {"data\\img\\lev\\cursors\\pir.jpg", 26},       {"data\\img\\lev\\cursors\\eye.jpg", 21},
    {"data\\img\\lev\\cursors\\item.jpg", 21},      {"data\\img\\lev\\cursors\\lock.jpg", 21},
};

// What the game's code names: the press sound, the menu music, the sounds of
// the levels, tabs, the hint button, the scene's tools, the inventory, the
// task list and the mini-games (a game's in the section of the location that
// opens it), the animations the loading screen, main menu, credits, in-game
// interface and location scene play, and the effects of a won level, the
// hint, the tools, the glint, the inventory, the task list and the mini-games.
const std::vector<data_check::named_resource> game_resources = {
    {"main_section", "data\\sound\\i_btn_press.ogg"},
    {"loading_section", "data\\sound\\music\\m_menu.ogg"},
    {"loading_section", "data\\sound\\quest\\q_mini_win.ogg"},
    {"loading_section", "data\\sound\\quest\\q_chg_sublevel.ogg"},
    {"loading_section", "data\\sound\\quest\\q_open_vkl.ogg"},
    {"loading_section", "data\\sound\\quest\\q_hint.ogg"},
    {"loading_section", "data\\sound\\quest\\q_hint_full.ogg"},
    {"loading_section", "data\\sound\\minigame\\wg_electric.ogg"},
    {"loading_section", "data\\sound\\minigame\\wg_connect_energy.ogg"},
    {"loading_section", "data\\sound\\minigame\\wg_rotate_wire.ogg"},
    {"loading_section", "data\\sound\\minigame\\chaing_chelk.ogg"},
    {"loading_section", "data\\sound\\quest\\q_brush.ogg"},
    {"loading_section", "data\\sound\\quest\\q_hammer.ogg"},
    {"loading_section", "data\\sound\\quest\\q_spade.ogg"},
    {"loading_section", "data\\sound\\quest\\q_loose.ogg"},
    {"loading_section", "data\\sound\\quest\\q_to_panel.ogg"},
    {"loading_section", "data\\sound\\quest\\q_begin_fly.ogg"},
    {"loading_section", "data\\sound\\quest\\q_obj_to_obj_panel.ogg"},
    {"loading_section", "data\\sound\\quest\\q_to_task.ogg"},
        {"loading_section", "data\\sound\\minigame\\dg_chelk.ogg"},
    {"loading_section", "data\\sound\\minigame\\colg_chelk.ogg"},
    {"loading_section", "data\\sound\\minigame\\colg_composite.ogg"},
    {"loc_4", "data\\sound\\minigame\\totem_get.ogg"},
    {"loc_4", "data\\sound\\minigame\\totem_put.ogg"},
};
const std::vector<std::string> game_sequences = {"loading_bar",     "main_play_btn",    "main_option_btn",
                                                 "main_quit_btn",   "main_credits_btn", "credits_play",
                                                 "slide_frame",     "quest_win_anim",   "quest_menu_hero",
                                                 "quest_tutorial",  "quest_object_finded",
                                                 "quest_object_to_object"};
const std::vector<std::string> game_effects = {"excellent",    "button_hint", "hint",     "shelf_hint", "button_hint_full",
                                               "shelf_item",   "diary_glow",  "glint",    "hummer",     "dust_portion",
                                               "add_task",     "del_task",    "eff_end_connection",     "brush_dust",
                                               "sand_elems"};

std::string lines(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& p : problems) out += "  " + p + "\n";
  return out;
}

}  // namespace

TEST(GameData, TheGameFolderLoadsWholeThroughTheEngine) {
  char buffer[4096];
  const std::string old_cwd = getcwd(buffer, sizeof buffer) ? buffer : "";
  ASSERT_EQ(chdir(AMB_GAME_DIR), 0) << "no game folder at " << AMB_GAME_DIR;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  data_check::options opts;
  opts.creator = game_factory;
  opts.cursors = game_cursors;
  opts.resources = game_resources;
  opts.sequences = game_sequences;
  opts.effects = game_effects;
  const data_check::result checked = data_check::check_game_folder(opts);
  EXPECT_TRUE(checked.problems.empty()) << "The game folder " << AMB_GAME_DIR << " has faults:\n"
                                        << lines(checked.problems);
  // The catalogue's seven sections, and the front end's resources in them.
  EXPECT_EQ(checked.sections, 7);
  EXPECT_GE(checked.resources, 60);

  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(chdir(old_cwd.c_str()), 0);
}
