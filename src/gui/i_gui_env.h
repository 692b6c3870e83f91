// The services every object of the tree reaches through its environment: the
// tree, focus, messages, the modal object, particle effects, animations, the
// resource catalogue, object files and creation, the game settings, the
// application and the renderer. The GUI manager implements it.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/e_app.h"
#include "engine/i_gui_mgr.h"

namespace e_engine {
class i_graph;
namespace e_particles {
class s_particle_storage;
class s_particle_manager;
}  // namespace e_particles
}  // namespace e_engine

namespace e_gui {

class s_obj;
class i_gui_env;
class s_listener_preload;

// The game's creator of objects by type name: a new object, or null for a
// name it does not know.
using object_creator = s_obj* (*)(const char* type_name, i_gui_env* env);

class i_gui_env : public i_gui_mgr {
 public:
  ~i_gui_env() override {}

  // The tree.
  virtual s_obj* get_root() = 0;
  // Queues the object for deletion at the next flush; it stops being drawn
  // and updated at once.
  virtual void delete_object(s_obj* obj) = 0;
  virtual void attach_object(s_obj* parent, s_obj* child) = 0;
  virtual void insert_object_after(s_obj* sibling, s_obj* obj) = 0;
  virtual bool detach_object(s_obj* obj) = 0;
  // The first direct child of that name, or null.
  virtual s_obj* get_child(s_obj* parent, const char* name) = 0;
  virtual void send_to_back(s_obj* obj) = 0;
  virtual void bring_to_top(s_obj* obj) = 0;

  // Focus and messages.
  virtual bool set_focus_object(s_obj* obj) = 0;
  virtual bool force_focus_object(s_obj* obj) = 0;
  virtual void clear_focus(s_obj* obj) = 0;
  // The object's dispatch_event (code, parameter) and its answer.
  virtual bool send_message(s_obj* obj, int code, intptr_t param) = 0;
  virtual s_obj* get_focus_object() = 0;

  // Particle effects.
  virtual bool load_emmiter(const char* file_name) = 0;
  virtual e_engine::e_particles::s_particle_storage* get_particle_storage() = 0;
  virtual e_engine::e_particles::s_particle_manager* get_particle_manager() = 0;
  virtual void start_emmiter(const e_engine::s_point* pos, const char* effect_name) = 0;

  // The modal object.
  virtual void set_modal_object(s_obj* obj) = 0;
  virtual void send_modal_message(intptr_t param) = 0;
  // The modal object (the tooltip), or null.
  virtual s_obj* get_modal_object() = 0;

  // Animations.
  virtual void stop_anim(s_obj* obj, float position) = 0;
  virtual void update_anim(s_obj* obj, uint32_t step_ms) = 0;
  // Applies the object's bound sequence at its time to its key frame; true
  // when the object must rebuild its transform.
  virtual bool apply_anim_frame(s_obj* obj) = 0;
  virtual void set_anim(s_obj* obj, const char* sequence_name) = 0;
  virtual void play_anim(s_obj* obj, float duration_s, const char* sequence_name, int32_t mode, float rate) = 0;
  virtual void set_anim_pos(s_obj* obj, float fraction) = 0;
  // The frames a second at which a playing animation moves its object from
  // now on, its time and direction kept.
  virtual void set_anim_rate(s_obj* obj, float rate) = 0;
  virtual float get_anim_pos(s_obj* obj) = 0;
  virtual bool load_ani_set(const char* file_path) = 0;
  // Destroys the named sequence when nothing holds it.
  virtual void unload_ani_set(const char* sequence_name) = 0;

  // The resource catalogue, object files and creation.
  virtual bool load_resources(const char* path) = 0;
  virtual s_obj* load_object_file(const char* path, s_obj* parent) = 0;
  virtual bool load_object_file_into(const char* path, s_obj* obj, s_obj* parent) = 0;
  virtual void set_object_creator(object_creator creator) = 0;
  virtual void clear_object_creator() = 0;
  virtual int32_t get_width() = 0;
  virtual int32_t get_height() = 0;
  virtual const char* get_game_name() = 0;
  virtual const char* get_language() = 0;
  virtual uint8_t get_language_index() = 0;
  virtual const char* get_text_file(uint32_t n) = 0;
  // 0 not started, 1 started, 2 already loaded.
  virtual uint8_t preload_section(const char* section_name, s_listener_preload* listener, bool wait) = 0;
  // preload_section with its wait, `give_up` asked every few milliseconds
  // meanwhile: once it answers true the load is stopped (no final progress
  // call) and 0 is answered.
  virtual uint8_t preload_section_until(const char* section_name, s_listener_preload* listener,
                                        const std::function<bool()>& give_up) {
    return preload_section(section_name, listener, true);
  }
  virtual bool unload_section(const char* section_name) = 0;
  virtual s_obj* create_object(const char* type_name) = 0;
  // Writes the object's subtree as a binary object file; false when nothing
  // was written (the old file then stays).
  virtual bool save_object_tree(const char* path, s_obj* obj) = 0;
  virtual s_obj* load_object_tree(const char* path) = 0;

  virtual e_engine::i_app* get_app() = 0;
  virtual e_engine::i_graph* get_graph() = 0;
};

}  // namespace e_gui
