// Reads arbitrary bytes as the saved record of one of the game's levels and
// scene parts (the first byte picks which). A record that reads cleanly must
// write back into exactly the size its count gives.
#include <cstdint>
#include <memory>

#include "gui/gui_manager.h"
#include "gui/gui_stream.h"
#include "minigames/base_level.h"
#include "quest/quest_navi.h"
#include "record_fuzz.h"

namespace {

// The navigation by itself, as the scene holds it.
class navi : public quest_game::s_game_navi {
 public:
  bool report(e_gui::s_obj*, int, intptr_t) override { return true; }
};

// The seeds name their record by its index here: new records go at the end.
enum record_kind { kind_level, kind_navi, kind_count };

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
    default:
      break;
  }
  return 0;
}
