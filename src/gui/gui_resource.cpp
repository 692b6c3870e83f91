#include "gui/gui_resource.h"

#include "engine/e_log.h"
#include "gui/o_obj.h"

namespace e_gui {

s_gui_resource::s_gui_resource(i_gui_env* env) : p_env(env), m_factory(env) {}

s_gui_resource::~s_gui_resource() { unload_all_sections(); }

bool s_gui_resource::load_resource_catalogue(const char* path) {
  write_log("> resource catalogue '%s' not read: no catalogue reader\n", path ? path : "");
  return false;
}

uint8_t s_gui_resource::preload_section(const char*, s_listener_preload*, bool) { return 0; }

bool s_gui_resource::unload_section(const char*) { return false; }

void s_gui_resource::unload_all_sections() {}

}  // namespace e_gui
