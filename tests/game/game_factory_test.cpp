// The game-wide object factory behind the GUI manager's own: every type name
// of the game makes its class, names are exact and case-sensitive, an
// unknown name makes a plain object, and the GUI library's own type names
// never reach the game's factory.
#include "game/app/game_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "common/fake_app.h"
#include "game/base/hero_object.h"
#include "game/screens/dialogs_creators.h"
#include "game/screens/menu_game_interface.h"
#include "game/screens/screens_creators.h"
#include "gui/gui_manager.h"
#include "gui/o_obj.h"
#include "gui/o_sprite.h"
#include "game/minigames/action_game.h"
#include "game/minigames/chain_game.h"
#include "game/minigames/changer_game.h"
#include "game/minigames/choice_game.h"
#include "game/minigames/color_game.h"
#include "game/minigames/connect_game.h"
#include "game/minigames/difference_game.h"
#include "game/minigames/fiftheen_game.h"
#include "game/minigames/findpath_game.h"
#include "game/minigames/gears_game.h"
#include "game/minigames/ident_game.h"
#include "game/minigames/miner_game.h"
#include "game/minigames/picmove_game.h"
#include "game/minigames/place_game.h"
#include "game/minigames/puzzle_game.h"
#include "game/minigames/rotate_game.h"
#include "game/minigames/switch_game.h"
#include "game/minigames/totem_game.h"
#include "game/minigames/triangle_game.h"
#include "game/quest/animal_bird.h"
#include "game/quest/animal_fish.h"
#include "game/quest/animal_fly.h"
#include "game/quest/animal_spider.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_task_panel.h"
#include "game/quest/quest_tutorial.h"

namespace {

// Counts calls to the game's factory; it is reset before each case, so the value read after a
// single create_object call belongs to that case alone.
int g_asked = 0;

// Installed as the manager's object creator, it counts each request and passes the name and
// environment on unchanged to create_object_by_class. A count of 0 after a create_object call
// shows the manager made the object without asking the game's factory, as the "sprite" row
// expects.
e_gui::s_obj* counted_factory(const char* type_name, e_gui::i_gui_env* env) {
  ++g_asked;
  return create_object_by_class(type_name, env);
}

// Each row is created through the manager rather than through create_object_by_class directly, so
// the manager's lookup order is tested along with the game's name table.
TEST(GameFactory, EveryNameMakesItsClassAndAnythingElseAPlainObject) {
  // The row type is a local unnamed struct, so the expected class, the name and whether the game
  // is asked stay side by side in one table that the loop below walks.
  struct {
    const char* name;
    // typeid yields an lvalue naming a type_info object that lasts until the program ends, so each
    // row can hold a reference instead of a copy.
    const std::type_info& made;
    // False only where the GUI library makes the object itself. Names nobody knows, such as
    // "Chain" or "", still reach the game's factory once and come back as a plain e_gui::s_obj.
    bool asks_the_game;
  } cases[] = {
      {"loading_menu", typeid(s_menu_loading), true},
      {"exit_menu", typeid(s_menu_exit), true},
      {"notice_menu", typeid(s_menu_player_notice), true},
      {"game_menu", typeid(s_menu_game_interface), true},
      {"main_menu", typeid(s_menu_main), true},
      {"options_menu", typeid(s_menu_options), true},
      {"profile_menu", typeid(s_menu_profile), true},
      {"name_menu", typeid(s_menu_name), true},
      {"dublicate_menu", typeid(s_menu_dublicate), true},
      {"maximum_user_menu", typeid(s_menu_maximum_user), true},
      {"message_menu", typeid(s_menu_message), true},
      {"delete_menu", typeid(s_menu_delete), true},
      {"ingame_menu", typeid(s_menu_ingame), true},
      {"difficulty_menu", typeid(s_menu_difficult), true},
      {"tutorial_menu", typeid(s_menu_tutorial), true},
      {"slide_text", typeid(s_text_slide), true},
      {"slide_scene", typeid(s_slide_scene), true},
      {"slide_menu", typeid(s_menu_slide), true},
      {"splash_menu", typeid(s_menu_splash), true},
      {"splash_sprite", typeid(s_splash_sprite), true},
      {"credits_menu", typeid(s_menu_credits), true},
      {"diary_bookmark", typeid(s_bookmark_diary), true},
      {"diary_page", typeid(s_diary_page), true},
      {"diary_item", typeid(s_diary_item), true},
      {"diary_menu", typeid(s_menu_diary), true},
      {"quest_game", typeid(quest_game::s_game), true},
      {"quest_object_panel_game", typeid(quest_game::s_game_object_panel), true},
      {"quest_game_uniobject", typeid(quest_game::s_unical_gobj), true},
      {"place_game", typeid(place_game::s_game), true},
      {"puzzle_game", typeid(puzzle_game::s_game), true},
      {"puzzle_piece", typeid(puzzle_game::s_piece), true},
      {"switch_game", typeid(switch_game::s_game), true},
      {"switch_elem", typeid(switch_game::s_switch_type), true},
      {"switch_lamp_elem", typeid(switch_game::s_switch_lamp_type), true},
      {"switch", typeid(switch_game::s_switch), true},
      {"findpath_game", typeid(findpath_game::s_game), true},
      {"findpath_block", typeid(findpath_game::s_block_object), true},
      {"findpath_pointer", typeid(findpath_game::s_pointer_object), true},
      {"findpath_exit", typeid(findpath_game::s_exit_object), true},
      {"rotate_game", typeid(rotate_game::s_game), true},
      {"rotate_elem", typeid(rotate_game::s_elem), true},
      {"changer_game", typeid(changer_game::s_game), true},
      {"changer_elem", typeid(changer_game::s_elem), true},
      {"action_game", typeid(action_game::s_game), true},
      {"action_game_object", typeid(action_game::s_game_object), true},
      {"quest_task_panel_game", typeid(quest_game::s_game_task_panel), true},
      {"quest_task", typeid(quest_game::s_task), true},
      {"tutorial", typeid(s_tutorial_object), true},
      {"tutorial_task", typeid(s_tutorial_task), true},
      {"connect_game", typeid(connect_game::s_game), true},
      {"conn_elem", typeid(connect_game::s_ceil_type), true},
      {"conn_lamp", typeid(connect_game::s_lamp_type), true},
      {"conn_field", typeid(connect_game::s_piece_field), true},
      {"differ_game", typeid(difference_game::s_game), true},
      {"diff_obj", typeid(difference_game::s_difference), true},
      {"diff_spr", typeid(difference_game::s_copy_sprite), true},
      {"choice_game", typeid(choice_game::s_game), true},
      {"choice_scroll_elem", typeid(choice_game::s_scroll_elem), true},
      {"choice_color_elem", typeid(choice_game::s_color_elem), true},
      {"choice_glow", typeid(choice_game::s_glow), true},
      {"fifteenth_game", typeid(fiftheen_game::s_game), true},
      {"pic_elem", typeid(fiftheen_game::s_elem), true},
      {"ident_game", typeid(ident_game::s_game), true},
      {"ident_plitka", typeid(ident_game::s_plitka), true},
      {"ident_bug", typeid(ident_game::s_bug), true},
      {"ident_selector", typeid(ident_game::s_selector), true},
      {"picmove_game", typeid(picmove_game::s_game), true},
      {"colors_game", typeid(color_game::s_game), true},
      {"colors_elem", typeid(color_game::s_game_elem), true},
      {"chain_game", typeid(chain_game::s_game), true},
      {"chain", typeid(chain_game::s_chain), true},
      {"chain_elem", typeid(chain_game::s_elem), true},
      {"miner_game", typeid(miner_game::s_game), true},
      {"miner_elem", typeid(miner_game::s_game_elem), true},
      {"miner_mech", typeid(miner_game::s_game_mech), true},
      {"miner_chupa", typeid(miner_game::s_game_chupa), true},
      {"triangle_game", typeid(triangle_game::s_game), true},
      {"triangle_figure", typeid(triangle_game::s_figure), true},
      {"triangle_field", typeid(triangle_game::s_piece_field), true},
      {"triangle_conveer", typeid(triangle_game::s_elevator), true},
      {"totem_game", typeid(totem_game::s_game), true},
      {"totem_ceil", typeid(totem_game::s_ceil), true},
      {"totem_elem", typeid(totem_game::s_elem), true},
      {"gears_game", typeid(gears_game::s_game), true},
      {"gear_os", typeid(gears_game::s_axe_spin), true},
      {"gear_elem", typeid(gears_game::s_gear), true},
      {"gear_panel", typeid(gears_game::s_gears_panel), true},
      {"hero", typeid(s_hero_object), true},
      {"hero_body", typeid(s_hero_body), true},
      {"hero_mouth", typeid(s_hero_mouth), true},
      {"hero_eyes", typeid(s_hero_eyes), true},
      {"hero_baloon", typeid(s_hero_baloon), true},
      {"fish_areal", typeid(animal::s_fish_areal), true},
      {"fish_type", typeid(animal::s_fish_type), true},
      {"spider_areal", typeid(animal::s_spider_areal), true},
      {"spider", typeid(animal::s_spider), true},
      {"fly_areal", typeid(animal::s_fly_areal), true},
      {"fly_type", typeid(animal::s_fly_type), true},
      {"bird_areal", typeid(animal::s_bird_areal), true},
      {"bird", typeid(animal::s_bird), true},
      {"bird_fly", typeid(animal::s_fly_bird), true},
      // Names are whole and case-sensitive.
      {"Main_menu", typeid(e_gui::s_obj), true},
      {"main_men", typeid(e_gui::s_obj), true},
      {"Chain", typeid(e_gui::s_obj), true},
      {"miner_game ", typeid(e_gui::s_obj), true},
      {"", typeid(e_gui::s_obj), true},
      // The GUI library answers its own names first.
      {"sprite", typeid(e_gui::s_sprite), false},
  };
  // The manager is owned by unique_ptr and deleted when the test ends, after every object made in
  // the loop has already been deleted.
  test_support::fake_app app;
  std::unique_ptr<e_gui::s_gui_manager> gui(e_gui::create_gui_manager(&app));
  // Set once before the loop, so every case in the table is created through counted_factory and
  // can be counted.
  gui->set_object_creator(&counted_factory);
  for (auto& c : cases) {
    // Tags any failure in this pass with the row's name; for the "" row the trace shows an empty
    // name.
    SCOPED_TRACE(c.name);
    // Without this reset the count would keep growing across rows, and the check below would see
    // the running total instead of this case's calls.
    g_asked = 0;
    // The object is deleted at the end of each pass, so objects from earlier rows do not pile up
    // under the manager while the table runs.
    std::unique_ptr<e_gui::s_obj> obj(gui->create_object(c.name));
    // ASSERT rather than EXPECT, because the checks below dereference obj and must not run on a
    // null result.
    ASSERT_NE(obj, nullptr);
    // typeid on the dereferenced polymorphic object gives its dynamic type, so the match is exact.
    // For example, "Main_menu" must yield e_gui::s_obj itself; an s_menu_main would fail here even
    // though it derives from s_obj.
    EXPECT_EQ(typeid(*obj), c.made);
    // Requires exactly one call for a game-side name, which shows the factory is asked once and
    // not retried. Requires zero calls for "sprite", which shows the library's own name never
    // reaches the game.
    EXPECT_EQ(g_asked, c.asks_the_game ? 1 : 0);
    // A plain object keeps the default type name; every other carries its name.
    EXPECT_EQ(obj->m_type_name, c.made == typeid(e_gui::s_obj) ? std::string("object") : std::string(c.name));
  }
}

}  // namespace
