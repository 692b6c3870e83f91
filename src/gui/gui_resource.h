// The resource catalogue: the game record ("game" element of the catalogue
// file), the resource sections and their loader threads, the object creator
// and the XML object files. The GUI manager owns one and forwards to it.
//
// This is the catalogue's interface with a minimal body: the reader, the
// section loaders and the object files come with their own change; until
// then reads and loads fail cleanly and objects are created plain.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/i_gui_env.h"

namespace e_gui {

class s_obj;

// Progress of a section preload, called on the loader thread.
class s_listener_preload {
 public:
  virtual ~s_listener_preload() {}
  // After each resource with the share done before it, and once more with
  // the resource name "" and 1.0 when the section is complete.
  virtual void on_preload_progress(const char* section, const char* resource, float fraction) = 0;
  virtual void on_preload_end() {}
};

class s_gui_resource {
 public:
  explicit s_gui_resource(i_gui_env* env);
  virtual ~s_gui_resource();
  s_gui_resource(const s_gui_resource&) = delete;
  s_gui_resource& operator=(const s_gui_resource&) = delete;

  // Reads "<path>.xml"; false when it cannot be read.
  bool load_resource_catalogue(const char* path);
  // 0 not started, 1 started, 2 already loaded.
  uint8_t preload_section(const char* name, s_listener_preload* listener, bool wait);
  bool unload_section(const char* name);
  // Stops every loader thread, joins it, and unloads every section.
  void unload_all_sections();

  // A new object for the type name: the game's creator when one is set (its
  // answer, null included, is final), else a plain object of that type name.
  s_obj* create_object_by_type(const char* type_name);
  s_obj* load_object_file(const char* path, s_obj* parent);
  bool load_object_file_into(const char* path, s_obj* obj, s_obj* parent);
  void set_object_creator(object_creator creator) { p_creator = creator; }
  object_creator get_object_creator() const { return p_creator; }

  // The game record.
  std::string m_game_name;
  uint8_t i_language = 0;
  std::vector<std::string> m_text_files;
  int32_t i_width = 0;
  int32_t i_height = 0;

 private:
  i_gui_env* p_env;
  object_creator p_creator = nullptr;
};

}  // namespace e_gui
