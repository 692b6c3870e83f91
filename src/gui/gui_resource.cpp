/*
 * Reads a game catalogue XML (window size, name, language text files and named sections of
 * resources), then loads or releases those sections as wholes. A preload takes a slot under
 * m_mutex, fills it and starts res_load_thread_proc. That thread loads each resource through the
 * app or GUI env and reports progress to the slot's listeners with the lock released. It ends in
 * release_slot, which clears busy and notifies m_cv. Waiters block on m_cv until busy drops, then
 * join the thread. Unloading cancels a running loader, waits for it, and releases only the
 * resources marked loaded.
 */
#include "gui/gui_resource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "engine/e_log.h"
#include "engine/e_xml.h"
#include "gui/o_obj.h"

namespace e_gui {

namespace {

// parse_resource_section scans this table linearly by element name; an element whose name is not
// in it is skipped.
struct kind_tag {
  const char* tag;
  resource_kind kind;
};

const kind_tag kind_tags[] = {
    {"image", res_image}, {"sound", res_sound},   {"music", res_music},
    {"font", res_font},   {"effect", res_effect}, {"ani_set", res_ani_set},
};

}  // namespace

s_gui_resource::s_gui_resource(i_gui_env* env) : p_env(env), m_factory(env) { init_game_record(); }

// Loaders hold pointers into the sections and the slots own joinable threads, so every loader must
// end and be joined before the members go; destroying a joinable std::thread terminates the
// program.
s_gui_resource::~s_gui_resource() { unload_all_sections(); }

void s_gui_resource::init_game_record() {
  m_game.s_game_name.clear();
  m_game.i_language = 0;
  m_game.m_text_files.clear();
  // Assigning a fresh map drops every earlier section; 11 is only the initial bucket hint.
  m_game.m_sections = section_map(11);
}

const char* s_gui_resource::get_text_file(uint32_t n) const {
  // Past the list the literal "" is returned; the other pointers stay valid only while
  // m_text_files is unchanged.
  return n < m_game.m_text_files.size() ? m_game.m_text_files[n].c_str() : "";
}

const s_section* s_gui_resource::find_section(const char* name) const {
  auto it = m_game.m_sections.find(name ? name : "");
  return it == m_game.m_sections.end() ? nullptr : &it->second;
}

bool s_gui_resource::load_resource_catalogue(const char* path) {
  if (!path) return false;
  // Unloading first ends every loader, which points into m_sections, before init_game_record
  // replaces that map.
  unload_all_sections();
  // A second read starts from an empty record, so language files do not pile up.
  init_game_record();
  s_xml_document doc;
  const std::string file = std::string(path) + ".xml";
  if (!xml_load_file(doc, file.c_str())) return false;

  const s_xml_node* game = xml_list_front(doc);
  if (!game || game->name != "game") {
    write_log("\n\n>ERROR(Cannot find section 'game' in file: '%s')\n\n", path);
    return false;
  }
  // The checks run in the order h, w, name; the first missing one returns false and leaves the
  // record partly filled.
  if (!game->get_attr_int("h", m_game.i_height)) {
    write_log("\n\n>ERROR(Cannot find section 'h' in file: '%s')\n\n", path);
    return false;
  }
  if (!game->get_attr_int("w", m_game.i_width)) {
    write_log("\n\n>ERROR(Cannot find section 'w' in file: '%s')\n\n", path);
    return false;
  }
  m_game.s_game_name = game->get_attr_str("name");
  if (m_game.s_game_name.empty()) {
    write_log("\n\n>ERROR(Cannot find section 'name' in file: '%s')\n\n", path);
    return false;
  }
  int32_t language = 0;
  // lang_def is optional, and the cast keeps only the low 8 bits: 257 becomes language 1.
  if (game->get_attr_int("lang_def", language)) m_game.i_language = static_cast<uint8_t>(language);
  // Keys txts_0, txts_1, ... are read until the first empty or missing one, so a gap ends the
  // list: txts_0 and txts_2 give one file.
  for (int i = 0;; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "txts_%d", i);
    std::string value = game->get_attr_str(key);
    if (value.empty()) break;
    m_game.m_text_files.push_back(std::move(value));
  }
  // The language must index a read file: lang_def 2 with two files (indices 0 and 1) fails, and an
  // empty list always fails.
  if (m_game.i_language >= m_game.m_text_files.size()) {
    write_log("\n\n>ERROR(Cannot find section 'txts_%d' in file: '%s')\n\n", int(m_game.i_language), path);
    return false;
  }

  const s_xml_node* list = xml_first_child(game);
  // Only the first child of game is looked at; anything else there means no sections, which still
  // counts as success.
  if (!list || list->name != "resource_sections") return true;  // a catalogue without sections
  for (const s_xml_node* element = xml_first_child(list); element; element = xml_next_sibling(element)) {
    if (element->name != "section") continue;
    const std::string& name = element->text;
    // The duplicate test comes before the empty test, so the first section of a name wins and
    // later ones only log.
    if (m_game.m_sections.count(name)) {
      write_log("\n\n>ERROR(Dublicate of section: '%s')\n\n", name.c_str());
      continue;
    }
    if (name.empty()) continue;
    resource_map resources(11);
    parse_resource_section(element, resources);
    // operator[] builds the s_section in place, which its atomics require, and only the resource
    // map is moved in.
    m_game.m_sections[name].m_resources = std::move(resources);
  }
  return true;
}

bool s_gui_resource::parse_resource_section(const s_xml_node* section, resource_map& resources) {
  for (const s_xml_node* element = xml_first_child(section); element; element = xml_next_sibling(element)) {
    const kind_tag* found = nullptr;
    for (const kind_tag& k : kind_tags)
      if (element->name == k.tag) found = &k;
    if (!found) continue;
    s_resource res;
    res.kind = found->kind;
    if (res.kind == res_image) {
      element->get_attr_int("cols", res.i_cols);
      element->get_attr_int("rows", res.i_rows);
    } else if (res.kind == res_sound) {
      element->get_attr_float("volume", res.f_volume);
    }
    // Resources are keyed by the element text; a repeated name logs, and the first record is kept.
    if (!resources.emplace(element->text, res).second)
      write_log("\n\n>ERROR(Dublicate of resource: '%s')\n\n", element->text.c_str());
  }
  return true;
}

bool s_gui_resource::any_loader_busy() const {
  for (const s_res_load& slot : m_slots)
    if (slot.busy.load()) return true;
  return false;
}

s_res_load* s_gui_resource::find_free_slot() {
  for (s_res_load& slot : m_slots) {
    if (slot.busy.load()) continue;
    // The loader cleared busy as its last action under this mutex: the join is immediate.
    if (slot.m_thread.joinable()) slot.m_thread.join();
    return &slot;
  }
  return nullptr;
}

s_res_load* s_gui_resource::find_slot_for_section(const std::string& name, bool include_closed) {
  for (s_res_load& slot : m_slots)
    if (slot.busy.load() && (include_closed || !slot.b_closed) && slot.s_section_name == name) return &slot;
  return nullptr;
}

bool s_gui_resource::wait_for_slot(s_res_load& slot, const std::function<bool()>& give_up) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A listener stopping its own section cannot wait for itself.
  if (slot.busy.load() && slot.m_thread.get_id() == std::this_thread::get_id()) return true;
  const auto ended = [&] { return !slot.busy.load(); };
  bool gave_up = false;
  if (give_up) {
    // wait_for with a predicate returns false on each 10 ms timeout in which busy is still set,
    // which is when give_up gets asked.
    while (!m_cv.wait_for(lock, std::chrono::milliseconds(10), ended)) {
      // Asked without the lock: the loader's listeners may be waiting for it.
      lock.unlock();
      gave_up = give_up();
      lock.lock();
      if (gave_up) {
        // Cancelling only asks the loader to stop after its current resource; the full wait below
        // still runs so the join is sound.
        slot.cancel.store(1);
        break;
      }
    }
  }
  m_cv.wait(lock, ended);
  // The loader released m_mutex right after clearing busy, so joining while holding the lock
  // cannot block on it. A slot never used has no thread and returns at once, with b_failed from
  // its last run.
  if (slot.m_thread.joinable()) slot.m_thread.join();
  return !slot.b_failed.load() && !gave_up;
}

uint8_t s_gui_resource::preload_section(const char* name, s_listener_preload* listener, bool wait,
                                        const std::function<bool()>& give_up) {
  if (!listener || !name) return 0;
  s_res_load* slot = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_game.m_sections.find(name);
    if (it == m_game.m_sections.end()) return 0;
    s_section& section = it->second;
    // A loaded section returns 2 without adding the listener, which then gets no progress call.
    if (section.b_loaded.load()) return 2;
    // Closed slots are skipped because their loader calls no listener any more.
    slot = find_slot_for_section(it->first, false);
    if (slot) {
      // The section is loading already: this listener joins that load rather
      // than a second loader taking every resource again.
      if (std::find(slot->m_listeners.begin(), slot->m_listeners.end(), listener) == slot->m_listeners.end())
        slot->m_listeners.push_back(listener);
    } else {
      slot = find_free_slot();
      if (!slot) return 0;
      // assign drops the listeners left from the slot's previous load.
      slot->m_listeners.assign(1, listener);
      slot->p_section = &section;
      slot->s_section_name = it->first;
      slot->p_app = p_env ? p_env->get_app() : nullptr;
      slot->p_env = p_env;
      slot->cancel.store(0);
      slot->b_failed.store(0);
      slot->b_closed = false;
      // The loader sets b_loading to 1 as its first step; a stopped earlier load may have left it
      // at 1.
      section.b_loading.store(0);
      // busy is set before the thread starts, so a preload of the same section issued meanwhile
      // joins this slot; a failed start clears it again.
      slot->busy.store(1);
      try {
        // The std::thread constructor throws std::system_error when no thread can be started.
        slot->m_thread = std::thread(&s_gui_resource::res_load_thread_proc, this, slot);
      } catch (const std::exception& e) {
        write_log("> cannot start the loader of section '%s': %s\n", name, e.what());
        slot->m_listeners.clear();
        slot->busy.store(0);
        return 0;
      }
    }
  }
  if (!wait) return 1;
  // The lock was released above, so the loader's reports, which take m_mutex, can run during the
  // wait; the slot pointer stays valid as an array element.
  return wait_for_slot(*slot, give_up) ? 1 : 0;
}

void s_gui_resource::report(s_res_load& slot, const std::string& section_name, const char* resource_name,
                            float fraction, bool last) {
  std::vector<s_listener_preload*> listeners;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closing under the same lock that preload_section holds means no listener can be added after
    // this last list is taken.
    if (last) slot.b_closed = true;
    listeners = slot.m_listeners;
  }
  // Listeners run without the lock, so one may call preload_section or stop_all_loads, which take
  // m_mutex, without deadlock.
  for (s_listener_preload* listener : listeners)
    listener->on_preload_progress(section_name.c_str(), resource_name, fraction);
}

void s_gui_resource::release_slot(s_res_load& slot) {
  std::lock_guard<std::mutex> lock(m_mutex);
  slot.b_closed = true;
  // Clearing busy and notifying under the lock means a waiter cannot test the predicate between
  // the two and miss the wake.
  slot.busy.store(0);
  m_cv.notify_all();
}

bool s_gui_resource::load_one(s_res_load& slot, const std::string& name, const s_resource& res) {
  e_engine::i_app* app = slot.p_app;
  i_gui_env* env = slot.p_env;
  const char* n = name.c_str();
  switch (res.kind) {
    case res_image:
      return app && app->load_image(n, false) != nullptr;
    case res_sound:
      if (!app || !app->load_sound(n)) return false;
      // The section's volume is applied only once the sound has loaded.
      app->set_local_volume(n, res.f_volume);
      return true;
    case res_music:
      return app && app->load_music(n);
    case res_font:
      return app && app->load_font(n);
    case res_effect:
      return env && env->load_emmiter(n);
    case res_ani_set:
      return env && env->load_ani_set(n);
  }
  // Reached only by a kind value outside the enum, which loads nothing.
  return false;
}

void s_gui_resource::res_load_thread_proc(s_res_load* slot) {
  // The loader's own copy: the slot's name belongs to the main thread once the slot is free.
  const std::string name = slot->s_section_name;
  s_section& section = *slot->p_section;
  try {
    section.b_loading.store(1);
    const size_t n = section.m_resources.size();
    // With 4 resources the step is 0.25 and the reports carry 0, 0.25, 0.5, 0.75, then the final
    // 1.0; with none only the final report is made.
    const float step = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
    float fraction = 0.0f;
    bool stopped = false;
    for (auto& entry : section.m_resources) {
      // Stops are checked before and after each load, so a stop takes effect after at most one
      // resource; one loaded just before it keeps b_loaded and is released by unload.
      if (b_abort.load() || slot->cancel.load()) {
        stopped = true;
        break;
      }
      // A failed resource stays unmarked, but the loop goes on and the section still ends as
      // loaded.
      if (load_one(*slot, entry.first, entry.second)) entry.second.b_loaded = 1;
      if (b_abort.load() || slot->cancel.load()) {
        stopped = true;
        break;
      }
      report(*slot, name, entry.first.c_str(), fraction, false);
      fraction += step;
    }
    // A stopped load leaves b_loading at 1 and b_loaded at 0 and sends no final report.
    if (!stopped) {
      section.b_loading.store(0);
      section.b_loaded.store(1);
      report(*slot, name, "", 1.0f, true);
    }
  } catch (const std::exception& e) {
    write_log("> loading of section '%s' failed: %s\n", name.c_str(), e.what());
    slot->b_failed.store(1);
  } catch (...) {
    write_log("> loading of section '%s' failed\n", name.c_str());
    slot->b_failed.store(1);
  }
  // Once busy is cleared the main thread may refill the slot, so nothing touches it afterwards.
  release_slot(*slot);  // the last touch of the slot
}

bool s_gui_resource::unload_section(const char* name) {
  auto it = m_game.m_sections.find(name ? name : "");
  if (it == m_game.m_sections.end()) return false;
  s_res_load* slot;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // include_closed also catches a loader between its final report and release_slot.
    slot = find_slot_for_section(it->first, true);
    if (slot) slot->cancel.store(1);
  }
  if (slot) wait_for_slot(*slot);
  e_engine::i_app* app = p_env ? p_env->get_app() : nullptr;
  for (auto& entry : it->second.m_resources) {
    s_resource& res = entry.second;
    // Only resources this catalogue marked loaded are released, so failed or never-reached ones
    // are left alone.
    if (!res.b_loaded) continue;
    const char* n = entry.first.c_str();
    switch (res.kind) {
      case res_image:
        if (app) app->release_image_by_name(n);
        break;
      case res_font:
        if (app) app->release_font_by_name(n);
        break;
      case res_sound:
        if (app) app->unload_sound(n);
        break;
      case res_music:
        if (app) app->unload_music(n);
        break;
      case res_ani_set:
        if (p_env) p_env->unload_ani_set(n);
        break;
      // Effects are not released, but their mark is still cleared below.
      case res_effect:  // effects stay in the particle storage
        break;
    }
    res.b_loaded = 0;
  }
  return true;
}

void s_gui_resource::stop_all_loads() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (s_res_load& slot : m_slots)
    if (slot.busy.load()) slot.cancel.store(1);
}

void s_gui_resource::unload_all_sections() {
  // b_abort stops every loader after its current resource; waiting on each slot in turn joins
  // them, and idle slots return at once.
  b_abort.store(true);
  for (s_res_load& slot : m_slots) wait_for_slot(slot);
  b_abort.store(false);
  // No loader runs now, so each unload only releases resources; the map is cleared afterwards
  // because loaders pointed into it.
  for (auto& entry : m_game.m_sections) unload_section(entry.first.c_str());
  m_game.m_sections.clear();
  std::lock_guard<std::mutex> lock(m_mutex);
  // Free slots drop their listener pointers and their section pointer, which would otherwise name
  // a removed section.
  for (s_res_load& slot : m_slots) {
    if (slot.busy.load()) continue;
    slot.m_listeners.clear();
    slot.p_section = nullptr;
    slot.s_section_name.clear();
  }
}

}  // namespace e_gui
