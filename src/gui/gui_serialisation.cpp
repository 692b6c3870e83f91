#include "gui/gui_serialisation.h"

#include "engine/e_log.h"

namespace e_gui {

void s_serialisation::save(const char* path, s_obj*) {
  write_log("> object tree not saved to '%s': no object file writer\n", path ? path : "");
}

s_obj* s_serialisation::load(const char* path) {
  write_log("> object tree not loaded from '%s': no object file reader\n", path ? path : "");
  return nullptr;
}

}  // namespace e_gui
