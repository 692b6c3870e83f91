#include "gui/gui_resource.h"

#include "engine/e_log.h"
#include "gui/o_obj.h"

namespace e_gui {

s_gui_resource::s_gui_resource(i_gui_env* env) : p_env(env) {}

s_gui_resource::~s_gui_resource() { unload_all_sections(); }

bool s_gui_resource::load_resource_catalogue(const char* path) {
  write_log("> resource catalogue '%s' not read: no catalogue reader\n", path ? path : "");
  return false;
}

uint8_t s_gui_resource::preload_section(const char*, s_listener_preload*, bool) { return 0; }

bool s_gui_resource::unload_section(const char*) { return false; }

void s_gui_resource::unload_all_sections() {}

s_obj* s_gui_resource::create_object_by_type(const char* type_name) {
  if (!type_name) return nullptr;
  if (p_creator) return p_creator(type_name, p_env);
  s_obj* obj = new s_obj(p_env);
  obj->m_type_name = type_name;
  return obj;
}

s_obj* s_gui_resource::load_object_file(const char* path, s_obj*) {
  write_log("> object file '%s' not loaded: no object file reader\n", path ? path : "");
  return nullptr;
}

bool s_gui_resource::load_object_file_into(const char* path, s_obj*, s_obj*) {
  write_log("> object file '%s' not loaded: no object file reader\n", path ? path : "");
  return false;
}

}  // namespace e_gui
