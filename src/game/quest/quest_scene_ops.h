// The operations a location's script drives its scene with. The module
// __quest__ calls them on the current scene (quest_script.h); the location
// scene implements them, and uses several of them itself.
//
// Texts are 8-bit, in the system's code page, and valid for the call only:
// what the scene keeps it copies. Flags are integers tested for non-zero
// unless they are bool. Objects the script named by handle arrive already
// looked up in the registry and checked for their kind; a level or tutorial
// pointer may still be null where the operation says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/e_math.h"

class s_base_level;

namespace e_gui {
class s_obj;
}

namespace quest_game {

class s_group_object;

class i_scene_ops {
 public:
  virtual ~i_scene_ops() = default;

  // Sub-levels, mini-games, ambient sounds, win.

  // Loads the sub-level's XML object file under the scene and files it:
  // 1 when filed, 0 when nothing (or no level) was loaded or a level of that
  // name is filed already.
  virtual int32_t add_sublev(const std::string& path) = 0;
  virtual void change_sublev(const std::string& out_anim, int32_t out_track, const std::string& target,
                             const std::string& in_anim, int32_t in_track) = 0;
  // Opens (true) or closes the tab of that name.
  virtual void activate_minigame(bool open, const std::string& name) = 0;
  // The filed level of that name, or null.
  virtual s_base_level* get_obj_sublev(const std::string& name) = 0;
  // The current sub-level, or null.
  virtual s_base_level* get_active_sublev() = 0;
  // Shows or hides the level (never null), making it current when asked.
  virtual void activate_sublev(s_base_level* level, int32_t show, int32_t make_current) = 0;
  virtual void win() = 0;
  // On the level (never null).
  virtual void start_ambient_snd(s_base_level* level, const std::string& name) = 0;
  virtual void stop_ambient_snd(s_base_level* level, const std::string& name) = 0;

  // Logical objects and their states.

  virtual void create_gobj(const std::string& name) = 0;
  virtual void delete_gobj(const std::string& name) = 0;
  // The group of that name, or null; no message.
  virtual s_group_object* find_gobj(const std::string& name) = 0;
  // The state first: "" leaves the group without a current state.
  virtual void change_state_gobj(const std::string& state, const std::string& name) = 0;
  virtual void change_state_gobj_in_panel(const std::string& state, const std::string& name) = 0;
  virtual void enable_hint(const std::string& name, const std::string& state, int32_t flag) = 0;
  virtual void set_action_gobj(const std::string& name, const std::string& state, int32_t type,
                               const std::string& action) = 0;
  virtual void set_action_gobj_1(const std::string& name, const std::string& state, const std::string& action) = 0;
  virtual void chg_action_gobj(const std::string& name, const std::string& state, int32_t type) = 0;
  virtual void set_mdown_text(const std::string& name, const std::string& state, const std::string& key) = 0;
  virtual void set_cnt_to_collect(const std::string& name, const std::string& state, int32_t found, int32_t needed) = 0;
  // Writes the group's position into the point; the origin for "glow" and
  // for a missing group.
  virtual void get_center_gobj(const std::string& name, e_engine::s_point* point) = 0;
  virtual void right_applyed() = 0;
  virtual void right_applyed_no_return() = 0;
  virtual void set_state_data(const std::string& name, const std::string& state, const std::string& text) = 0;
  // The state's data text ("" when never set); none when the group or the
  // state is missing.
  virtual std::optional<std::string> get_state_data(const std::string& name, const std::string& state) = 0;
  // The current state's name, "" for none (and for a missing group).
  virtual std::string get_state_gobj(const std::string& name) = 0;
  virtual void activate_state_gobj(const std::string& name, const std::string& state, int32_t flag) = 0;
  virtual void attach_to_mouse_gobj(const std::string& name, int32_t flag) = 0;
  virtual void move_gobj(const std::string& name, int32_t x, int32_t y) = 0;
  // The duration before the track.
  virtual void play_anim_gobj(const std::string& name, const std::string& anim, float duration, int32_t track) = 0;
  virtual void activate_glow(const std::string& state, int32_t flag) = 0;
  virtual void attach_to_panel_gobj(const std::string& name, int32_t mode) = 0;
  // The target first.
  virtual void attach_gobj_to_gobj(const std::string& target, const std::string& name) = 0;
  // The point first.
  virtual void attach_gobj_to_coord(const e_engine::s_point& point, const std::string& name) = 0;

  // Tasks.

  virtual void add_task(const std::string& name, const std::string& key) = 0;
  virtual void del_task(const std::string& name) = 0;
  virtual void enable_task(const std::string& name, bool flag) = 0;

  // Heroes.

  virtual void mess_hero(const std::string& hero, const std::string& key, float duration) = 0;
  virtual void mess_hero_modal(const std::string& hero, const std::string& key, float duration) = 0;
  virtual void mess_hero_rnd(const std::string& hero, const std::string& stem, float duration) = 0;
  virtual void hide_hero(const std::string& hero) = 0;
  virtual void char_hero(const std::string& hero, const std::string& body, const std::string& eyes,
                         const std::string& mouth) = 0;
  virtual void set_id_node_hero(const std::string& hero, const std::string& id) = 0;
  // "" when the scene has no hero of that name.
  virtual std::string get_id_node_hero(const std::string& hero) = 0;
  virtual void start_dialog_heroes(const std::string& first, const std::string& second,
                                   const std::string& dialogue) = 0;
  virtual void start_dialog_heroes_delay(const std::string& first, const std::string& second,
                                         const std::string& dialogue, float delay) = 0;

  // Tool buttons.

  virtual void enable_btn_brush(bool flag) = 0;
  virtual void enable_btn_hummer(bool flag) = 0;
  virtual void enable_btn_spade(bool flag) = 0;
  virtual void show_btn_brush_blocked(bool flag) = 0;
  virtual void show_btn_hummer_blocked(bool flag) = 0;
  virtual void show_btn_spade_blocked(bool flag) = 0;

  // Effects, tutorial, diary, the interface.

  virtual void start_emmiter_spr_gobj(const std::string& name, const std::string& effect, int32_t count) = 0;
  // An object of type "tutorial" (never null), which only the tutorial's
  // creator makes.
  virtual void start_tutorial(e_gui::s_obj* tutorial) = 0;
  virtual void stop_tutorial() = 0;
  virtual void open_item_diary(int32_t index) = 0;
  virtual void set_opened_items_diary(int32_t index, int32_t value) = 0;
  virtual void show_kashka(int32_t flag) = 0;
};

}  // namespace quest_game
