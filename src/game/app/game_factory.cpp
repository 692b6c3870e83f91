/*
 * Turns a type name into a game object by trying each creator in the table in turn. The first one
 * that returns an object wins, so the table's order decides which creator gets a name that two of
 * them accept. Each creator must return null for names it does not handle. A lookup walks the
 * table from the start every time, so names near the end cost more tries.
 */
#include "game/app/game_factory.h"

#include "game/base/hero_object.h"
#include "game/screens/dialogs_creators.h"
#include "game/screens/menu_game_interface.h"
#include "game/screens/screens_creators.h"
#include "gui/o_obj.h"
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
#include "game/quest/quest_tutorial.h"

namespace {

// One line per creator, in the order the factory asks them.
const e_gui::object_creator game_creators[] = {
    &create_loading_menu_object,
    &create_exit_menu_object,
    &create_notice_menu_object,
    &create_game_menu_object,
    &create_main_menu_object,
    &create_options_menu_object,
    &create_profile_menu_object,
    &create_name_menu_object,
    &create_dublicate_menu_object,
    &create_maximum_user_menu_object,
    &create_message_menu_object,
    &create_delete_menu_object,
    &create_ingame_menu_object,
    &create_difficulty_menu_object,
    &create_tutorial_menu_object,
    &create_slide_menu_object,
    &create_splash_object,
    &create_credits_menu_object,
    &create_diary_object,
    &quest_game::create_object,
    &create_tutorial_object,
    &place_game::create_object,
    &puzzle_game::create_object,
    &connect_game::create_object,
    &switch_game::create_object,
    &triangle_game::create_object,
    &difference_game::create_object,
    &findpath_game::create_object,
    &choice_game::create_object,
    &rotate_game::create_object,
    &fiftheen_game::create_object,
    &ident_game::create_object,
    &picmove_game::create_object,
    &color_game::create_object,
    &chain_game::create_object,
    &totem_game::create_object,
    &changer_game::create_object,
    &miner_game::create_object,
    &gears_game::create_object,
    &action_game::create_object,
    &create_hero_object,
    &animal::create_fish_object,
    &animal::create_spider_object,
    &animal::create_fly_object,
    &animal::create_bird_object,
};

}  // namespace

e_gui::s_obj* create_object_by_class(const char* type_name, e_gui::i_gui_env* env) {
  // A null type name skips the creators entirely, so no creator is ever called with null.
  if (type_name) {
    // A creator that returned an object for every name would hide all the creators after it in the
    // table.
    for (e_gui::object_creator create : game_creators)
      if (e_gui::s_obj* obj = create(type_name, env)) return obj;
  }
  // Reached for a null name and for any name every creator declined, such as "object" from a
  // hand-written file. The result still has the default type name, not the one asked for.
  return new e_gui::s_obj(env);
}
