// Reads arbitrary bytes as the saved record of one of the game's levels and
// scene parts (the first byte picks which). A record that reads cleanly must
// write back into exactly the size its count gives.
#include <cstdint>
#include <memory>

#include "gui/gui_manager.h"
#include "gui/gui_stream.h"
#include "minigames/action_game.h"
#include "minigames/base_level.h"
#include "minigames/changer_game.h"
#include "minigames/place_game.h"
#include "minigames/puzzle_game.h"
#include "minigames/rotate_game.h"
#include "minigames/switch_game.h"
#include "quest/quest_navi.h"
#include "record_fuzz.h"

namespace {

// The navigation by itself, as the scene holds it.
class navi : public quest_game::s_game_navi {
 public:
  bool report(e_gui::s_obj*, int, intptr_t) override { return true; }
};

// An object of class T read from the record; when it reads, it starts as a
// restored object, takes a step and must write back.
template <class T>
void read_object(e_gui::i_gui_env* env, gui_stream& in) {
  std::unique_ptr<T> obj(new T(env));
  obj->serialise(in);
  if (in.is_ok()) {
    obj->update_layout();
    obj->init_object(true);
    obj->update(10);
    expect_writes_back(*obj);
  }
  obj->release();
}

// The seeds name their record by its index here: new records go at the end.
enum record_kind {
  kind_level,
  kind_navi,
  kind_action_game,
  kind_action_object,
  kind_changer_game,
  kind_changer_piece,
  kind_switch_game,
  kind_switch_type,
  kind_switch_lamp_type,
  kind_switch,
  kind_rotate_elem,
  kind_puzzle_piece,
  kind_place_game,
  kind_count
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  // An environment without an application: names in the record load nothing.
  static e_gui::s_gui_manager env(nullptr);
  gui_stream in = gui_stream::reader(data + 1, static_cast<uint32_t>(size - 1));
  switch (data[0] % kind_count) {
    case kind_level:
      read_object<s_base_level>(&env, in);
      break;
    case kind_navi: {
      navi n;
      n.serialise(in);
      if (in.is_ok()) expect_writes_back(n);
      break;
    }
    case kind_action_game:
      read_object<action_game::s_game>(&env, in);
      break;
    case kind_action_object:
      read_object<action_game::s_game_object>(&env, in);
      break;
    case kind_changer_game:
      read_object<changer_game::s_game>(&env, in);
      break;
    case kind_changer_piece:
      read_object<changer_game::s_elem>(&env, in);
      break;
    case kind_switch_game:
      read_object<switch_game::s_game>(&env, in);
      break;
    case kind_switch_type:
      read_object<switch_game::s_switch_type>(&env, in);
      break;
    case kind_switch_lamp_type:
      read_object<switch_game::s_switch_lamp_type>(&env, in);
      break;
    case kind_switch:
      read_object<switch_game::s_switch>(&env, in);
      break;
    case kind_rotate_elem:
      read_object<rotate_game::s_elem>(&env, in);
      break;
    case kind_puzzle_piece:
      read_object<puzzle_game::s_piece>(&env, in);
      break;
    case kind_place_game:
      read_object<place_game::s_game>(&env, in);
      break;
    default:
      break;
  }
  return 0;
}
