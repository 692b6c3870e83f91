// A location scene for the script tests: the real script host with every
// scene operation recorded as "operation(arguments)" and answered from
// settable answers.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/quest/quest_script.h"

namespace script_test {

// A script-host scene whose operations only record and answer. Binding the module, invoking
// callbacks and being the current scene are left to s_game_script, so tests exercise the real host
// while every scene operation a script makes is captured as text.
class recording_scene : public quest_game::s_game_script {
 public:
  using s_game_script::s_game_script;

  // The operations called, in order. Texts as they arrived (8-bit), ints
  // and floats as numbers, bools as true/false, objects by name.
  std::vector<std::string> ops;

  // Answers.
  int32_t add_sublev_answer = 1;
  // One pointer answers both sublevel queries. It stays null unless a test sets it.
  s_base_level* level = nullptr;                                    // get_obj_sublev, get_active_sublev
  // Set per group; get_state_gobj answers empty text for a group not in the map.
  std::map<std::string, std::string> states;                        // get_state_gobj by group
  // Keyed by group and state together; a missing pair answers std::nullopt.
  std::map<std::pair<std::string, std::string>, std::string> data;  // get_state_data by group and state
  // A group missing here leaves the caller's point unchanged.
  std::map<std::string, e_engine::s_point> centres;                 // get_center_gobj by group
  // A hero missing here answers empty text.
  std::map<std::string, std::string> node_ids;                      // get_id_node_hero by hero

  // Every override below records its call first and then answers from the fields above.
  int32_t add_sublev(const std::string& path) override;
  void change_sublev(const std::string& out_anim, int32_t out_track, const std::string& target,
                     const std::string& in_anim, int32_t in_track) override;
  void activate_minigame(bool open, const std::string& name) override;
  s_base_level* get_obj_sublev(const std::string& name) override;
  s_base_level* get_active_sublev() override;
  void activate_sublev(s_base_level* level, int32_t show, int32_t make_current) override;
  void win() override;
  void start_ambient_snd(s_base_level* level, const std::string& name) override;
  void stop_ambient_snd(s_base_level* level, const std::string& name) override;
  void create_gobj(const std::string& name) override;
  void delete_gobj(const std::string& name) override;
  quest_game::s_group_object* find_gobj(const std::string& name) override;
  void change_state_gobj(const std::string& state, const std::string& name) override;
  void change_state_gobj_in_panel(const std::string& state, const std::string& name) override;
  void enable_hint(const std::string& name, const std::string& state, int32_t flag) override;
  void set_action_gobj(const std::string& name, const std::string& state, int32_t type,
                       const std::string& action) override;
  void set_action_gobj_1(const std::string& name, const std::string& state, const std::string& action) override;
  void chg_action_gobj(const std::string& name, const std::string& state, int32_t type) override;
  void set_mdown_text(const std::string& name, const std::string& state, const std::string& key) override;
  void set_cnt_to_collect(const std::string& name, const std::string& state, int32_t found, int32_t needed) override;
  // The centre is written through point only when one is set for the group.
  void get_center_gobj(const std::string& name, e_engine::s_point* point) override;
  void right_applyed() override;
  void right_applyed_no_return() override;
  void set_state_data(const std::string& name, const std::string& state, const std::string& text) override;
  // Unlike the other getters, this one answers std::nullopt rather than empty text when nothing is
  // set.
  std::optional<std::string> get_state_data(const std::string& name, const std::string& state) override;
  std::string get_state_gobj(const std::string& name) override;
  void activate_state_gobj(const std::string& name, const std::string& state, int32_t flag) override;
  void attach_to_mouse_gobj(const std::string& name, int32_t flag) override;
  void move_gobj(const std::string& name, int32_t x, int32_t y) override;
  void play_anim_gobj(const std::string& name, const std::string& anim, float duration, int32_t track) override;
  void activate_glow(const std::string& state, int32_t flag) override;
  void attach_to_panel_gobj(const std::string& name, int32_t mode) override;
  void attach_gobj_to_gobj(const std::string& target, const std::string& name) override;
  void attach_gobj_to_coord(const e_engine::s_point& point, const std::string& name) override;
  void add_task(const std::string& name, const std::string& key) override;
  void del_task(const std::string& name) override;
  void enable_task(const std::string& name, bool flag) override;
  void mess_hero(const std::string& hero, const std::string& key, float duration) override;
  void mess_hero_modal(const std::string& hero, const std::string& key, float duration) override;
  void mess_hero_rnd(const std::string& hero, const std::string& stem, float duration) override;
  void hide_hero(const std::string& hero) override;
  void char_hero(const std::string& hero, const std::string& body, const std::string& eyes,
                 const std::string& mouth) override;
  void set_id_node_hero(const std::string& hero, const std::string& id) override;
  std::string get_id_node_hero(const std::string& hero) override;
  void start_dialog_heroes(const std::string& first, const std::string& second, const std::string& dialogue) override;
  void start_dialog_heroes_delay(const std::string& first, const std::string& second, const std::string& dialogue,
                                 float delay) override;
  void enable_btn_brush(bool flag) override;
  void enable_btn_hummer(bool flag) override;
  void enable_btn_spade(bool flag) override;
  void show_btn_brush_blocked(bool flag) override;
  void show_btn_hummer_blocked(bool flag) override;
  void show_btn_spade_blocked(bool flag) override;
  void start_emmiter_spr_gobj(const std::string& name, const std::string& effect, int32_t count) override;
  void start_tutorial(e_gui::s_obj* tutorial) override;
  void stop_tutorial() override;
  void open_item_diary(int32_t index) override;
  void set_opened_items_diary(int32_t index, int32_t value) override;
  // The flag is recorded as a number, like the other int32_t flags.
  void show_kashka(int32_t flag) override;

 private:
  // Defined in recording_scene.cpp, the only file that instantiates it, so it needs no definition
  // in this header.
  template <class... A>
  void record(const char* op, const A&... args);
};

}  // namespace script_test
