// The GUI manager: the application's per-frame listener (update steps, the
// draw passes, input, deferred deletes, the redraw flag) and the environment
// through which every object reaches the tree, messages, focus, the modal
// object, animations, particle effects and resources.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/e_anim_controller.h"
#include "gui/e_frame_object_2d.h"
#include "gui/i_gui_env.h"
#include "particles/e_particle.h"
#include "particles/e_particle_settings.h"

namespace e_gui {

class s_gui_resource;
class s_serialisation;

class s_gui_manager : public i_gui_env {
 public:
  using anim_controller = e_engine::t_s_anim_controller<s_frame_object_2d>;

  explicit s_gui_manager(e_engine::i_app* app);
  ~s_gui_manager() override;
  s_gui_manager(const s_gui_manager&) = delete;
  s_gui_manager& operator=(const s_gui_manager&) = delete;

  // i_gui_mgr
  bool init() override;
  void update(uint32_t step_ms) override;
  void pre_draw() override;
  void post_draw() override;
  void draw() override;
  void flush_deleted() override;
  bool is_dirty() override { return b_dirty != 0; }
  void set_dirty() override { b_dirty = 1; }
  uint32_t* get_root_color() override;
  void on_left_down(float x, float y) override;
  void on_left_up(float x, float y) override;
  void on_right_down(float x, float y) override;
  void on_right_up(float x, float y) override;
  void on_mouse_move(float x, float y) override;
  void on_char(int c) override;
  void on_key_down(int key) override;
  bool notify_focused() override;

  // i_gui_env: the tree
  s_obj* get_root() override { return p_root; }
  void delete_object(s_obj* obj) override;
  void attach_object(s_obj* parent, s_obj* child) override;
  void insert_object_after(s_obj* sibling, s_obj* obj) override;
  bool detach_object(s_obj* obj) override;
  s_obj* get_child(s_obj* parent, const char* name) override;
  void send_to_back(s_obj* obj) override;
  void bring_to_top(s_obj* obj) override;

  // Focus and messages
  bool set_focus_object(s_obj* obj) override { return give_focus(obj, false); }
  bool force_focus_object(s_obj* obj) override { return give_focus(obj, true); }
  void clear_focus(s_obj* obj) override;
  bool send_message(s_obj* obj, int code, intptr_t param) override;
  s_obj* get_focus_object() override;

  // Particle effects
  bool load_emmiter(const char* file_name) override;
  e_engine::e_particles::s_particle_storage* get_particle_storage() override { return &m_part_storage; }
  e_engine::e_particles::s_particle_manager* get_particle_manager() override { return &m_global_part_manager; }
  void start_emmiter(const e_engine::s_point* pos, const char* effect_name) override;

  // The modal object
  void set_modal_object(s_obj* obj) override;
  void send_modal_message(intptr_t param) override;
  s_obj* get_modal_object() override { return p_modal; }

  // Animations
  void stop_anim(s_obj* obj, float position) override;
  void update_anim(s_obj* obj, uint32_t step_ms) override;
  bool apply_anim_frame(s_obj* obj) override;
  void set_anim(s_obj* obj, const char* sequence_name) override;
  void play_anim(s_obj* obj, float duration_s, const char* sequence_name, int32_t mode, float rate) override;
  void set_anim_pos(s_obj* obj, float fraction) override;
  void set_anim_rate(s_obj* obj, float rate) override;
  float get_anim_pos(s_obj* obj) override;
  bool load_ani_set(const char* file_path) override;
  void unload_ani_set(const char* sequence_name) override;

  // The catalogue, object files and creation
  bool load_resources(const char* path) override;
  s_obj* load_object_file(const char* path, s_obj* parent) override;
  bool load_object_file_into(const char* path, s_obj* obj, s_obj* parent) override;
  void set_object_creator(object_creator creator) override;
  void clear_object_creator() override;
  int32_t get_width() override;
  int32_t get_height() override;
  const char* get_game_name() override;
  const char* get_language() override;
  uint8_t get_language_index() override;
  const char* get_text_file(uint32_t n) override;
  uint8_t preload_section(const char* section_name, s_listener_preload* listener, bool wait) override;
  uint8_t preload_section_until(const char* section_name, s_listener_preload* listener,
                                const std::function<bool()>& give_up) override;
  bool unload_section(const char* section_name) override;
  s_obj* create_object(const char* type_name) override;
  bool save_object_tree(const char* path, s_obj* obj) override;
  s_obj* load_object_tree(const char* path) override;

  e_engine::i_app* get_app() override { return p_app; }
  e_engine::i_graph* get_graph() override { return p_renderer; }

  // Not part of the environment: for the owner and tests.
  s_obj* get_last_focus() const { return p_last_focus; }
  anim_controller* get_anim_controller() const { return p_anim_controller.get(); }
  s_gui_resource* get_resource() const { return p_resource.get(); }
  size_t get_delete_queue_size() const { return m_delete_list.size(); }

 private:
  e_engine::s_point cursor_pos();
  // Each level's focused child follows the point, from `obj` down.
  void hover_walk(s_obj* obj, float x, float y);
  bool give_focus(s_obj* obj, bool force);
  // Event 17 and on_focus_lost for the object that loses its parent's focus.
  void notify_focus_lost(s_obj* obj);
  // An object that leaves the tree (deleted or detached) gives up its
  // parent's focus. When it held the focus from the root down, event 17
  // goes down its focus chain first, as when the cursor leaves it: what it
  // showed for the hover (the tooltip, a cursor icon) goes with it.
  void leave_focus(s_obj* obj);
  void delete_deep(s_obj* obj);
  void draw_particles();
  void clear_clip();
  void release_particle_images();

  std::vector<s_obj*> m_delete_list;
  int32_t i_delete_count = 0;
  s_obj* p_root = nullptr;
  s_obj* p_modal = nullptr;
  s_obj* p_last_focus = nullptr;
  e_engine::i_app* p_app;
  e_engine::i_graph* p_renderer = nullptr;
  std::unique_ptr<anim_controller> p_anim_controller;
  std::unique_ptr<s_gui_resource> p_resource;
  std::unique_ptr<s_serialisation> p_serialisation;
  e_engine::e_particles::s_particle_storage m_part_storage;
  e_engine::e_particles::s_particle_manager m_global_part_manager;
  // Set by the cursor poll thread too (the cursor moved).
  std::atomic<uint8_t> b_dirty{0};
};

// A manager for the application, registered as its listener; null without an
// application. The caller owns it.
s_gui_manager* create_gui_manager(e_engine::i_app* app);

}  // namespace e_gui
