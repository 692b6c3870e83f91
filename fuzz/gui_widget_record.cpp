// Reads arbitrary bytes as the saved record of a widget: a sprite, a text, a
// button, an effect, a player animation, a list or a scroll button (the first
// byte picks which). A record that reads cleanly must write back
// into exactly the size its count gives.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gui/gui_manager.h"
#include "gui/gui_stream.h"
#include "gui/o_button.h"
#include "gui/o_effect.h"
#include "gui/o_list.h"
#include "gui/o_player_animation.h"
#include "gui/o_scroll_button.h"
#include "gui/o_sprite.h"
#include "gui/o_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  // An environment without an application: names in the record load nothing.
  static e_gui::s_gui_manager env(nullptr);
  std::unique_ptr<e_gui::s_obj> obj;
  switch (data[0] % 7) {
    case 0:
      obj.reset(new e_gui::s_sprite(&env));
      break;
    case 1:
      obj.reset(new e_gui::s_text(&env));
      break;
    case 2:
      obj.reset(new e_gui::s_button(&env));
      break;
    case 3:
      obj.reset(new e_gui::s_effect(&env));
      break;
    case 4:
      obj.reset(new e_gui::s_player_animation(&env));
      break;
    case 5:
      obj.reset(new e_gui::s_list(&env));
      break;
    default:
      obj.reset(new e_gui::s_scroll_button(&env));
      break;
  }
  gui_stream in = gui_stream::reader(data + 1, static_cast<uint32_t>(size - 1));
  obj->serialise(in);
  if (in.is_ok()) {
    obj->update_layout();
    gui_stream count = gui_stream::counter();
    obj->serialise(count);
    std::vector<uint8_t> buf(count.get_size());
    gui_stream out = gui_stream::writer(buf.data(), count.get_size());
    obj->serialise(out);
    if (!out.is_complete()) std::abort();
  }
  obj->release();
  return 0;
}
