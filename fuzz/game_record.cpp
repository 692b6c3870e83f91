// Reads arbitrary bytes as the saved record of one of the game's levels and
// scene parts (the first byte picks which). A record that reads cleanly must
// write back into exactly the size its count gives.
#include <cstdint>
#include <memory>

#include "gui/gui_manager.h"
#include "gui/gui_stream.h"
#include "game/minigames/action_game.h"
#include "game/minigames/base_level.h"
#include "game/minigames/chain_game.h"
#include "game/minigames/changer_game.h"
#include "game/minigames/choice_game.h"
#include "game/minigames/color_game.h"
#include "game/minigames/connect_game.h"
#include "game/minigames/difference_game.h"
#include "game/minigames/fiftheen_game.h"
#include "game/minigames/gears_game.h"
#include "game/minigames/ident_game.h"
#include "game/minigames/miner_game.h"
#include "game/minigames/place_game.h"
#include "game/minigames/puzzle_game.h"
#include "game/minigames/rotate_game.h"
#include "game/minigames/switch_game.h"
#include "game/minigames/totem_game.h"
#include "game/minigames/triangle_game.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_navi.h"
#include "game/quest/quest_object.h"
#include "record_fuzz.h"

namespace {

// The navigation by itself, as the scene holds it.
class navi : public quest_game::s_game_navi {
 public:
  bool report(e_gui::s_obj*, int, intptr_t) override { return true; }
};

// The seeds name their record by its index here: new records go at the end.
enum record_kind {
  kind_level,
  kind_navi,
  kind_connect_game,
  kind_connect_kind,
  kind_ident_tile,
  kind_ident_bug,
  kind_miner_elem,
  kind_miner_mech,
  kind_miner_chupa,
  kind_chain_game,
  kind_chain_ring,
  kind_chain_elem,
  kind_scene,
  kind_scene_object,
  kind_flying_object,
  kind_totem_game,
  kind_totem_post,
  kind_totem_elem,
  kind_gears_game,
  kind_gear,
  kind_gear_axle,
  kind_triangle_game,
  kind_triangle_field,
  kind_triangle_figure,
  kind_triangle_conveyor,
  kind_difference_level,
  kind_difference,
  kind_copy_sprite,
  kind_fifteen_level,
  kind_picture_grid,
  kind_color_level,
  kind_color_picture,
  kind_choice_scroll,
  kind_choice_color,
  kind_action_game,
  kind_action_object,
  kind_changer_game,
  kind_changer_elem,
  kind_switch_game,
  kind_switch_type,
  kind_switch_lamp_type,
  kind_switch,
  kind_rotate_elem,
  kind_puzzle_piece,
  kind_place_game,
  kind_count
};

// A game object's record: read, and when it reads cleanly, laid out,
// initialised as restored (unless `init` is false), stepped once and written back.
template <class T>
void element_record(e_gui::i_gui_env* env, gui_stream& in, bool init = true) {
  std::unique_ptr<T> obj(new T(env));
  obj->serialise(in);
  if (in.is_ok()) {
    obj->update_layout();
    if (init) obj->init_object(true);
    obj->dispatch_event(gui_event_rebuild, 0);
    obj->update(10);
    expect_writes_back(*obj);
  }
  obj->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  // An environment without an application: names in the record load nothing.
  static e_gui::s_gui_manager env(nullptr);
  gui_stream in = gui_stream::reader(data + 1, static_cast<uint32_t>(size - 1));
  switch (data[0] % kind_count) {
    case kind_level: {
      std::unique_ptr<s_base_level> level(new s_base_level(&env));
      level->serialise(in);
      if (in.is_ok()) {
        level->update_layout();
        level->init_object(true);
        level->update(10);
        expect_writes_back(*level);
      }
      level->release();
      break;
    }
    case kind_navi: {
      navi n;
      n.serialise(in);
      if (in.is_ok()) expect_writes_back(n);
      break;
    }
    // A connect level without its templates would report a content error
    // on its initialisation: its record is only read and written back.
    case kind_connect_game:
      element_record<connect_game::s_game>(&env, in, false);
      break;
    case kind_connect_kind:
      element_record<connect_game::s_ceil_type>(&env, in);
      break;
    case kind_ident_tile:
      element_record<ident_game::s_plitka>(&env, in);
      break;
    case kind_ident_bug:
      element_record<ident_game::s_bug>(&env, in);
      break;
    case kind_miner_elem:
      element_record<miner_game::s_game_elem>(&env, in);
      break;
    case kind_miner_mech:
      element_record<miner_game::s_game_mech>(&env, in);
      break;
    case kind_miner_chupa:
      element_record<miner_game::s_game_chupa>(&env, in);
      break;
    case kind_chain_game:
      element_record<chain_game::s_game>(&env, in);
      break;
    case kind_chain_ring:
      element_record<chain_game::s_chain>(&env, in);
      break;
    case kind_chain_elem:
      element_record<chain_game::s_elem>(&env, in);
      break;
    // A scene without its location's script does not start: its record is
    // only read, stepped and written back.
    case kind_scene:
      element_record<quest_game::s_game>(&env, in, false);
      break;
    case kind_scene_object:
      element_record<quest_game::s_game_object>(&env, in);
      break;
    case kind_flying_object:
      element_record<quest_game::s_fly_game_object>(&env, in);
      break;
    case kind_totem_game:
      element_record<totem_game::s_game>(&env, in);
      break;
    case kind_totem_post:
      element_record<totem_game::s_ceil>(&env, in);
      break;
    case kind_totem_elem:
      element_record<totem_game::s_elem>(&env, in);
      break;
    case kind_gears_game:
      element_record<gears_game::s_game>(&env, in);
      break;
    case kind_gear:
      element_record<gears_game::s_gear>(&env, in);
      break;
    case kind_gear_axle:
      element_record<gears_game::s_axe_spin>(&env, in);
      break;
    // The level-shape file a triangle level names is read again from the
    // working folder, as a restored level does.
    case kind_triangle_game:
      element_record<triangle_game::s_game>(&env, in);
      break;
    case kind_triangle_field:
      element_record<triangle_game::s_piece_field>(&env, in);
      break;
    case kind_triangle_figure:
      element_record<triangle_game::s_figure>(&env, in);
      break;
    case kind_triangle_conveyor:
      element_record<triangle_game::s_elevator>(&env, in);
      break;
    // The difference and colour levels look for their named children on
    // their initialisation: their records are only read, stepped and written back.
    case kind_difference_level:
      element_record<difference_game::s_game>(&env, in, false);
      break;
    case kind_difference:
      element_record<difference_game::s_difference>(&env, in);
      break;
    case kind_copy_sprite:
      element_record<difference_game::s_copy_sprite>(&env, in);
      break;
    case kind_fifteen_level:
      element_record<fiftheen_game::s_game>(&env, in);
      break;
    case kind_picture_grid:
      element_record<fiftheen_game::s_elem>(&env, in);
      break;
    case kind_color_level:
      element_record<color_game::s_game>(&env, in, false);
      break;
    case kind_color_picture:
      element_record<color_game::s_game_elem>(&env, in);
      break;
    case kind_choice_scroll:
      element_record<choice_game::s_scroll_elem>(&env, in);
      break;
    case kind_choice_color:
      element_record<choice_game::s_color_elem>(&env, in);
      break;
    case kind_action_game:
      element_record<action_game::s_game>(&env, in);
      break;
    case kind_action_object:
      element_record<action_game::s_game_object>(&env, in);
      break;
    case kind_changer_game:
      element_record<changer_game::s_game>(&env, in);
      break;
    case kind_changer_elem:
      element_record<changer_game::s_elem>(&env, in);
      break;
    case kind_switch_game:
      element_record<switch_game::s_game>(&env, in);
      break;
    case kind_switch_type:
      element_record<switch_game::s_switch_type>(&env, in);
      break;
    case kind_switch_lamp_type:
      element_record<switch_game::s_switch_lamp_type>(&env, in);
      break;
    case kind_switch:
      element_record<switch_game::s_switch>(&env, in);
      break;
    case kind_rotate_elem:
      element_record<rotate_game::s_elem>(&env, in);
      break;
    case kind_puzzle_piece:
      element_record<puzzle_game::s_piece>(&env, in);
      break;
    case kind_place_game:
      element_record<place_game::s_game>(&env, in);
      break;
    default:
      break;
  }
  return 0;
}
