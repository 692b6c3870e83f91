// Reads arbitrary bytes as the saved record of one of the game's levels and
// scene parts (the first byte picks which). A record that reads cleanly must
// write back into exactly the size its count gives.
#include <cstdint>
#include <memory>

#include "gui/gui_manager.h"
#include "gui/gui_stream.h"
#include "minigames/base_level.h"
#include "minigames/gears_game.h"
#include "minigames/totem_game.h"
#include "minigames/triangle_game.h"
#include "quest/quest_navi.h"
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
  kind_totem_game,
  kind_totem_post,
  kind_totem_piece,
  kind_gears_game,
  kind_gear,
  kind_gear_axle,
  kind_triangle_game,
  kind_triangle_field,
  kind_triangle_figure,
  kind_triangle_conveyor,
  kind_count
};

// An object of the tree read from the record; one that reads cleanly is set
// up as a restored object, takes a step and must write back whole.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  // An environment without an application: names in the record load nothing.
  static e_gui::s_gui_manager env(nullptr);
  gui_stream in = gui_stream::reader(data + 1, static_cast<uint32_t>(size - 1));
  switch (data[0] % kind_count) {
    case kind_level: read_object<s_base_level>(&env, in); break;
    case kind_navi: {
      navi n;
      n.serialise(in);
      if (in.is_ok()) expect_writes_back(n);
      break;
    }
    case kind_totem_game: read_object<totem_game::s_game>(&env, in); break;
    case kind_totem_post: read_object<totem_game::s_ceil>(&env, in); break;
    case kind_totem_piece: read_object<totem_game::s_elem>(&env, in); break;
    case kind_gears_game: read_object<gears_game::s_game>(&env, in); break;
    case kind_gear: read_object<gears_game::s_gear>(&env, in); break;
    case kind_gear_axle: read_object<gears_game::s_axe_spin>(&env, in); break;
    case kind_triangle_game: read_object<triangle_game::s_game>(&env, in); break;
    case kind_triangle_field: read_object<triangle_game::s_piece_field>(&env, in); break;
    case kind_triangle_figure: read_object<triangle_game::s_figure>(&env, in); break;
    case kind_triangle_conveyor: read_object<triangle_game::s_elevator>(&env, in); break;
    default:
      break;
  }
  return 0;
}
