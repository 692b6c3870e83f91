// A small stand-in for the GUI manager, enough to drive objects in tests: it
// keeps a real animation controller, attaches children, finds them by name,
// counts redraw requests and records the calls objects make. The particle
// manager, renderer, application and object creator are the test's to set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/e_anim_controller.h"
#include "gui/e_frame_object_2d.h"
#include "gui/i_gui_env.h"

namespace test_support {

// Most manager and environment calls are inert, answering null, false, zero or an empty string.
// The working ones are attaching, child lookup, messages, the animation calls, loading and
// unloading animation sets, and object creation through p_creator.
class fake_gui_env : public e_gui::i_gui_env {
 public:
  using controller = e_engine::t_s_anim_controller<e_gui::s_frame_object_2d>;

  fake_gui_env();
  ~fake_gui_env() override;

  // i_gui_mgr
  bool init() override { return true; }
  void update(uint32_t) override {}
  void pre_draw() override {}
  void post_draw() override {}
  void draw() override {}
  void flush_deleted() override {}
  // Dirty means set_dirty was called at least once; nothing lowers the count, so once set the fake
  // stays dirty for good.
  bool is_dirty() override { return i_dirty_calls > 0; }
  void set_dirty() override { ++i_dirty_calls; }
  // Hands out the address of i_root_color, so a caller that writes through it changes the colour
  // the fake keeps.
  uint32_t* get_root_color() override { return &i_root_color; }
  void on_left_down(float, float) override {}
  void on_left_up(float, float) override {}
  void on_right_down(float, float) override {}
  void on_right_up(float, float) override {}
  void on_mouse_move(float, float) override {}
  void on_char(int) override {}
  void on_key_down(int) override {}
  bool notify_focused() override { return false; }

  // i_gui_env
  e_gui::s_obj* get_root() override { return nullptr; }
  void delete_object(e_gui::s_obj*) override {}
  void attach_object(e_gui::s_obj* parent, e_gui::s_obj* child) override;
  void insert_object_after(e_gui::s_obj*, e_gui::s_obj*) override {}
  // Children added by attach_object are never removed; detaching always reports failure.
  bool detach_object(e_gui::s_obj*) override { return false; }
  e_gui::s_obj* get_child(e_gui::s_obj* parent, const char* name) override;
  void send_to_back(e_gui::s_obj*) override {}
  void bring_to_top(e_gui::s_obj*) override {}
  bool set_focus_object(e_gui::s_obj*) override { return false; }
  bool force_focus_object(e_gui::s_obj*) override { return false; }
  void clear_focus(e_gui::s_obj*) override {}
  bool send_message(e_gui::s_obj* obj, int code, intptr_t param) override;
  e_gui::s_obj* get_focus_object() override { return nullptr; }
  bool load_emmiter(const char*) override { return false; }
  e_engine::e_particles::s_particle_storage* get_particle_storage() override { return nullptr; }
  // Returns whatever the test stored in p_particles, while the particle storage above is always
  // null.
  e_engine::e_particles::s_particle_manager* get_particle_manager() override { return p_particles; }
  void start_emmiter(const e_engine::s_point*, const char*) override {}
  void set_modal_object(e_gui::s_obj*) override {}
  void send_modal_message(intptr_t) override {}
  e_gui::s_obj* get_modal_object() override { return nullptr; }
  void stop_anim(e_gui::s_obj*, float) override {}
  void update_anim(e_gui::s_obj* obj, uint32_t step_ms) override;
  bool apply_anim_frame(e_gui::s_obj* obj) override;
  void set_anim(e_gui::s_obj* obj, const char* name) override;
  void play_anim(e_gui::s_obj*, float, const char*, int32_t, float) override {}
  void set_anim_pos(e_gui::s_obj*, float) override {}
  void set_anim_rate(e_gui::s_obj*, float) override {}
  float get_anim_pos(e_gui::s_obj*) override { return 0.0f; }
  // Animation sets load into m_anim, the same controller that apply_anim_frame and set_anim use.
  bool load_ani_set(const char* path) override { return m_anim.load(path); }
  void unload_ani_set(const char* name) override { m_anim.unload_ani_set(name); }
  bool load_resources(const char*) override { return false; }
  e_gui::s_obj* load_object_file(const char*, e_gui::s_obj*) override { return nullptr; }
  bool load_object_file_into(const char*, e_gui::s_obj*, e_gui::s_obj*) override { return false; }
  void set_object_creator(e_gui::object_creator) override {}
  void clear_object_creator() override {}
  // A fixed 800 by 600 size, whatever application the test sets.
  int32_t get_width() override { return 800; }
  int32_t get_height() override { return 600; }
  const char* get_game_name() override { return ""; }
  const char* get_language() override { return ""; }
  uint8_t get_language_index() override { return 0; }
  const char* get_text_file(uint32_t) override { return ""; }
  uint8_t preload_section(const char*, e_gui::s_listener_preload*, bool) override { return 0; }
  bool unload_section(const char*) override { return false; }
  // Without p_creator every type name yields null; with it, the creator gets this fake as the
  // environment of the object it makes.
  e_gui::s_obj* create_object(const char* type_name) override {
    return p_creator ? p_creator(type_name, this) : nullptr;
  }
  bool save_object_tree(const char*, e_gui::s_obj*) override { return false; }
  e_gui::s_obj* load_object_tree(const char*) override { return nullptr; }
  e_engine::i_app* get_app() override { return p_app; }
  e_engine::i_graph* get_graph() override { return p_graph; }

  // A real controller over 2D frame objects, so sequences bind and frames apply as in the game.
  controller m_anim;
  // Counts set_dirty calls; tests read it to count redraw requests.
  int i_dirty_calls = 0;
  // Starts with every bit set; get_root_color exposes it by address.
  uint32_t i_root_color = 0xFFFFFFFFu;
  // Objects handed to update_anim and set_anim, in call order.
  std::vector<e_gui::s_obj*> m_update_anim_calls;
  // Names given to set_anim, in call order, including names that did not bind.
  std::vector<std::string> m_set_anim_calls;

  // Set by the test; null by default.
  e_engine::e_particles::s_particle_manager* p_particles = nullptr;
  // The renderer and application returned by get_graph and get_app.
  e_engine::i_graph* p_graph = nullptr;
  e_engine::i_app* p_app = nullptr;
  // Used by create_object; while null, every creation fails.
  e_gui::object_creator p_creator = nullptr;
};

}  // namespace test_support
