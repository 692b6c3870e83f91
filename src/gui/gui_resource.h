// The resource catalogue: the game settings read from "data\resource.xml"
// (window size, title, language files) and the named resource sections,
// each preloaded as a whole on a loader thread of its own with progress
// reports, and unloaded as a whole. It also holds the object creator and
// loads XML object files; the GUI manager owns one and forwards to it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "gui/gui_xml.h"
#include "gui/i_gui_env.h"

struct s_xml_node;

namespace e_gui {

class s_obj;

// Progress of a section preload, called on the loader thread.
class s_listener_preload {
 public:
  virtual ~s_listener_preload() {}
  // After each resource with the share of the resources before it (0 for the
  // first), then once with the resource name "" and 1.0 when the section is
  // complete. A stopped load makes no final call.
  virtual void on_preload_progress(const char* section_name, const char* resource_name, float fraction) = 0;
  // Never called by the catalogue: completion is the progress call with 1.0.
  virtual void on_preload_end() {}
};

enum resource_kind : int32_t {
  res_image = 0,
  res_sound = 1,
  res_music = 2,
  res_font = 3,
  res_effect = 4,
  res_ani_set = 5,
};

struct s_resource {
  resource_kind kind = res_image;
  // Set by the loader thread, read by the main thread after it joined it.
  uint8_t b_loaded = 0;
  int32_t i_cols = 1;  // images: kept with the record, not used by the loader
  int32_t i_rows = 1;
  float f_volume = 1.0f;  // sounds
};

using resource_map = std::unordered_map<std::string, s_resource>;

struct s_section {
  resource_map m_resources;
  std::atomic<uint8_t> b_loading{0};  // 1 while a loader works on it (left 1 by a stopped load)
  std::atomic<uint8_t> b_loaded{0};   // 1 after a complete load
};

using section_map = std::unordered_map<std::string, s_section>;

// One loader slot. The main thread fills it while it is free and joins its
// thread before reusing it; the loader thread clears `busy` as its very last
// action. The listeners are guarded by the catalogue's mutex, since a second
// preload of the same section joins the running load.
struct s_res_load {
  std::vector<s_listener_preload*> m_listeners;
  s_section* p_section = nullptr;
  std::string s_section_name;
  e_engine::i_app* p_app = nullptr;
  i_gui_env* p_env = nullptr;
  std::atomic<uint8_t> busy{0};
  std::atomic<uint8_t> cancel{0};
  // Set under the mutex once the loader takes its last listener list: no
  // listener may join the load any more.
  bool b_closed = false;
  // Set by the loader when it ended on an exception.
  std::atomic<uint8_t> b_failed{0};
  std::thread m_thread;
};

class s_gui_resource {
 public:
  static constexpr int slot_count = 10;

  struct s_game_record {
    std::string s_game_name;
    uint8_t i_language = 0;
    std::vector<std::string> m_text_files;
    int32_t i_width = 0;
    int32_t i_height = 0;
    section_map m_sections;
  };

  explicit s_gui_resource(i_gui_env* env);
  // Stops and joins every loader, then unloads every section.
  virtual ~s_gui_resource();
  s_gui_resource(const s_gui_resource&) = delete;
  s_gui_resource& operator=(const s_gui_resource&) = delete;

  // Reads path + ".xml". False when it cannot be read or lacks a required
  // setting (with a log line for the latter).
  bool load_resource_catalogue(const char* path);
  // Empty name, no language files, language 0, no sections.
  void init_game_record();

  // 0 not started (no listener, unknown section, every slot busy, the thread
  // could not start, or a waited load failed or was given up), 1 started (or
  // joined a load of the section already running), 2 the section is loaded
  // already. A wait asks `give_up`, when given, every few milliseconds: once
  // it answers true the load is stopped.
  uint8_t preload_section(const char* name, s_listener_preload* listener, bool wait,
                          const std::function<bool()>& give_up = nullptr);
  // Stops a running load of the section and releases what its preloads
  // loaded; false for an unknown section.
  bool unload_section(const char* name);
  void unload_all_sections();
  // Asks every running load to stop after the resource it is loading,
  // without waiting: loads stopped one section after another would each go
  // on until their own turn.
  void stop_all_loads();

  bool any_loader_busy() const;

  const s_game_record& game() const { return m_game; }
  int32_t get_width() const { return m_game.i_width; }
  int32_t get_height() const { return m_game.i_height; }
  const char* get_game_name() const { return m_game.s_game_name.c_str(); }
  uint8_t get_language_index() const { return m_game.i_language; }
  // The language text file of the language index, or "" when there is none.
  const char* get_language() const { return get_text_file(m_game.i_language); }
  // The n-th language text file, or "" past the list.
  const char* get_text_file(uint32_t n) const;
  const s_section* find_section(const char* name) const;
  const s_res_load& get_slot(int i) const { return m_slots[i]; }
  bool is_abort_requested() const { return b_abort.load(); }

  // Object creation and XML object files (the factory of gui_xml.h).
  s_obj* create_object_by_type(const char* type_name) { return m_factory.create_object_by_type(type_name); }
  s_obj* load_object_file(const char* path, s_obj* parent) { return m_factory.load_object_file(path, parent); }
  bool load_object_file_into(const char* path, s_obj* obj, s_obj* parent) {
    return m_factory.load_object_file_into(path, obj, parent);
  }
  void set_object_creator(object_creator creator) { m_factory.set_object_creator(creator); }
  object_creator get_object_creator() const { return m_factory.get_object_creator(); }

 private:
  bool parse_resource_section(const s_xml_node* section, resource_map& resources);
  // A free slot (its finished thread joined), or null. Under the mutex.
  s_res_load* find_free_slot();
  // The busy slot loading that section, or null; a closed slot (its loader
  // past its last listener call) only with `include_closed`. Under the mutex.
  s_res_load* find_slot_for_section(const std::string& name, bool include_closed);
  // Waits for the slot's loader to end and joins it; false when the loader
  // ended on an exception. Does not wait when called on that loader's own thread.
  // With `give_up`, asked every few milliseconds: once it answers true the
  // loader is stopped (after the resource it is loading) and the answer is false.
  bool wait_for_slot(s_res_load& slot, const std::function<bool()>& give_up = nullptr);
  void res_load_thread_proc(s_res_load* slot);
  // Loads one resource through its owner; true on success.
  static bool load_one(s_res_load& slot, const std::string& name, const s_resource& res);
  // Calls every listener of the slot; `last` closes the list first.
  void report(s_res_load& slot, const std::string& section_name, const char* resource_name, float fraction,
              bool last);
  // Stops the loader: no listener may join any more, then the slot is free.
  void release_slot(s_res_load& slot);

  s_game_record m_game;
  i_gui_env* p_env;
  s_res_load m_slots[slot_count];
  s_object_factory m_factory;
  // Tells every loader of this catalogue to stop.
  std::atomic<bool> b_abort{false};
  // Guards the slots' listeners, names and thread handles; the loaders signal
  // the end of their slot through the condition.
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
};

}  // namespace e_gui
