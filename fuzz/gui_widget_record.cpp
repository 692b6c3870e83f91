// Reads arbitrary bytes as the saved record of one of the GUI library's
// widgets (the first byte picks which). A record that reads cleanly must
// write back into exactly the size its count gives.
#include <cstdint>
#include <memory>

#include "gui/gui_manager.h"
#include "gui/gui_stream.h"
#include "gui/o_baloon.h"
#include "gui/o_button.h"
#include "gui/o_clip_rect.h"
#include "gui/o_edit.h"
#include "gui/o_effect.h"
#include "gui/o_list.h"
#include "gui/o_player_animation.h"
#include "gui/o_progress.h"
#include "gui/o_quad.h"
#include "gui/o_scenery.h"
#include "gui/o_scroll_button.h"
#include "gui/o_sprite.h"
#include "gui/o_sprite_deform.h"
#include "gui/o_sprite_poly.h"
#include "gui/o_text.h"
#include "record_fuzz.h"

namespace {

struct widget {
  const char* name;
  e_gui::object_creator create;
};

// The seeds name their widget by its index here: new widgets go at the end.
const widget widgets[] = {
    {"sprite", e_gui::create_sprite},
    {"text", e_gui::create_text},
    {"button", e_gui::create_button},
    {"effect", e_gui::create_effect},
    {"player_animation", e_gui::create_player_animation},
    {"list", e_gui::create_list},
    {"scroll_button", e_gui::create_scroll_button},
    {"chkbox", e_gui::create_checkbox_object},
    {"progress", e_gui::create_progress_object},
    {"edit", e_gui::create_edit_object},
    {"quad", e_gui::create_quad_object},
    {"water", e_gui::create_water_object},
    {"cloud", e_gui::create_cloud_object},
    {"leaf", e_gui::create_leaf_object},
    {"baloon", e_gui::create_baloon_object},
    {"tooltip", e_gui::create_tooltip_object},
    {"sprite_deform", e_gui::create_sprite_deform_object},
    {"sprite_poly", e_gui::create_sprite_poly_object},
    {"sprite_poly_wave", e_gui::create_sprite_poly_wave_object},
    {"clip_rect", e_gui::create_clip_rect_object},
};
constexpr size_t widget_count = sizeof(widgets) / sizeof(widgets[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  // An environment without an application: names in the record load nothing.
  static e_gui::s_gui_manager env(nullptr);
  const widget& w = widgets[data[0] % widget_count];
  std::unique_ptr<e_gui::s_obj> obj(w.create(w.name, &env));
  gui_stream in = gui_stream::reader(data + 1, static_cast<uint32_t>(size - 1));
  obj->serialise(in);
  if (in.is_ok()) {
    obj->update_layout();
    obj->dispatch_event(gui_event_rebuild, 0);
    obj->update(10);
    expect_writes_back(*obj);
  }
  obj->release();
  return 0;
}
