#include "gui/o_common.h"

#include "engine/e_app.h"

namespace e_gui {

void replace_image(e_engine::i_app* app, e_engine::i_image*& slot, const std::string& name) {
  if (!app) return;
  e_engine::i_image* img = app->load_image(name.c_str(), false);
  if (slot) app->release_image(slot);
  slot = img;
}

void give_back_image(e_engine::i_app* app, e_engine::i_image*& slot) {
  if (slot && app) app->release_image(slot);
  slot = nullptr;
}

}  // namespace e_gui
