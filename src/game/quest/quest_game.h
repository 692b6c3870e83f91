// The location scene "quest_game": one location of the game, the first child
// of the in-game interface, which names it "loc_%d", sets its location
// number and hands it the tool buttons, the tool sprites and the guide.
//
// The scene hosts the location's script (the module named like the scene,
// quest_script.h), owns the logical objects of the location (groups of scene
// objects, quest_group.h) and the "glow" group of hover highlights, and
// navigates between its sub-levels and tabs (quest_navi.h). Per update step,
// while no heroes' dialogue runs and it holds the interface's focus, it runs
//   - the tool timer: a left press with a tool plays the tool's sound at
//     once and is delivered 0.3 later, with the tool's effect at the cursor;
//   - the tool-drop timer: 0.6 after a tool was applied it is put away;
//   - the glow highlight: the glow object under the cursor is current;
//   - the glint: every 2 to 6 seconds (5 to 10 when the player chose the
//     hard game) a "glint" on a random object the player can take, while no
//     tutorial step is shown.
// During a dialogue only the dialogue's opening delay runs.
//
// The scene's own codes: msg_object_register files a scene object into its
// group, msg_hero_registers registers a guide, gui_msg_anim_stopped ends the
// navigation's animations, msg_level_close closes a tab,
// msg_level_first_shown, msg_level_first_hidden and
// msg_level_first_hidden_passed let the guide comment on a level's first
// showing and hiding (the first showing also starts the level's
// "tutorial_<name>"), msg_heroes_dialog_end tells the script a heroes'
// dialogue has ended and msg_object_brushed makes a brushed-away object
// disappear; the rest goes to the script (s_quest_menu_basic), and 11000 and
// up on to the interface. The interface's commands (dispatch_event):
// msg_drop_tool put the tool back, msg_take_brush, msg_take_hummer and
// msg_take_spade take a tool, msg_find_hint find a hint, msg_interface_shown
// and msg_interface_hide for the script.
//
// The scene delegates to components it owns, each reaching the scene only
// through its own small host interface: the click judge (quest_click.h), the
// heroes and their dialogue (quest_dialogue.h) and the tools
// (quest_tools.h); the hint search is a function over the scene's objects
// (quest_hint.h). The script's operations are in quest_game_ops.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <boost/unordered_map.hpp>

#include "game/base/diary_listener.h"
#include "game/base/hero_object.h"
#include "game/base/hint_result.h"
#include "game/base/script_handles.h"
#include "gui/o_button.h"
#include "game/quest/quest_click.h"
#include "game/quest/quest_dialogue.h"
#include "game/quest/quest_group.h"
#include "game/quest/quest_hint.h"
#include "game/quest/quest_navi.h"
#include "game/quest/quest_object.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_script.h"
#include "game/quest/quest_tools.h"

class s_tutorial_object;

namespace quest_game {

class s_game_task_panel;

class s_game : public s_game_script,
               public s_game_navi,
               public s_hero_listener,
               public s_game_object_listener,
               public s_listener_unical,
               public s_diary_listener,
               public s_panel_scene {
 public:
  // Timer start values.
  static constexpr float tool_time = s_tool_state::tool_time;
  static constexpr float drop_time = s_tool_state::drop_time;
  static constexpr float dialog_time = s_heroes_dialogue::default_delay;
  // The seconds the interface keeps its tool panel in after a tool is put away.
  static constexpr intptr_t tool_panel_seconds = 2;

  // Not modal, takes part in the focus; the glint period from the active
  // player's difficulty.
  explicit s_game(e_gui::i_gui_env* env);
  // Silences every sound effect.
  ~s_game() override;

  // Finds the inventory panel and the task list beside it (initialising
  // the task list unless it is already), starts the navigation ("Cannot
  // initiate game navi '%s'" and false when it cannot), binds the script
  // (false when that fails) and, restored, finds the connection targets
  // again by group name.
  bool init_object(bool restored) override;
  // The object's record, the navigation's, then the scene's own fields. A
  // record read back with values the scene cannot use is refused.
  void serialise(gui_stream& stream) override;
  bool update(uint32_t step_ms) override;
  // The groups go; the scene objects stay in the tree.
  void release() override;
  // Hides the guides' messages that are not modal (not during a change of
  // sub-level or tab), reports msg_scene_pressed, restarts the glint; a left
  // press with a tool is held back for the tool timer (one at a time); else the
  // press goes to the focused child, and one nobody takes answers with
  // "q_loose" and a puff (left) or puts the tool or the carried item back
  // (right). Always handled.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // No glow object stays highlighted.
  bool on_focus_lost() override;
  bool dispatch_event(int code, intptr_t param) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  // s_game_navi: its reports are the scene's children's.
  bool report(e_gui::s_obj* sender, int code, intptr_t data) override { return on_child_event(sender, code, data); }

  // The script's operations (quest_scene_ops.h).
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
  // "Object '%s' duplicated call create" for a name that exists.
  void create_gobj(const std::string& name) override;
  void delete_gobj(const std::string& name) override;
  s_group_object* find_gobj(const std::string& name) override;
  void change_state_gobj(const std::string& state, const std::string& name) override;
  void change_state_gobj_in_panel(const std::string& state, const std::string& name) override;
  void enable_hint(const std::string& name, const std::string& state, int32_t flag) override;
  void set_action_gobj(const std::string& name, const std::string& state, int32_t type,
                       const std::string& action) override;
  void set_action_gobj_1(const std::string& name, const std::string& state, const std::string& action) override;
  void chg_action_gobj(const std::string& name, const std::string& state, int32_t type) override;
  void set_mdown_text(const std::string& name, const std::string& state, const std::string& key) override;
  void set_cnt_to_collect(const std::string& name, const std::string& state, int32_t found, int32_t needed) override;
  void get_center_gobj(const std::string& name, e_engine::s_point* point) override;
  void right_applyed() override;
  void right_applyed_no_return() override;
  void set_state_data(const std::string& name, const std::string& state, const std::string& text) override;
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
  // Enabling a tool button also hides its blocked twin.
  void enable_btn_brush(bool flag) override;
  void enable_btn_hummer(bool flag) override;
  void enable_btn_spade(bool flag) override;
  // The blocked twin enabled, drawn and updated, or none of these.
  void show_btn_brush_blocked(bool flag) override;
  void show_btn_hummer_blocked(bool flag) override;
  void show_btn_spade_blocked(bool flag) override;
  void start_emmiter_spr_gobj(const std::string& name, const std::string& effect, int32_t count) override;
  void start_tutorial(e_gui::s_obj* tutorial) override;
  void stop_tutorial() override;
  void open_item_diary(int32_t index) override;
  void set_opened_items_diary(int32_t index, int32_t value) override;
  // msg_frames_out (flag set) or msg_frames_in up to the interface.
  void show_kashka(int32_t flag) override;

  // s_hero_listener
  void on_hero_message(s_hero_object* hero, int32_t shown) override;
  // Not while a sub-level change or a tab animation runs.
  bool can_hide_hero_message() override { return !is_busy(); }
  // s_game_object_listener
  void on_game_object_mouse_down(s_game_object* obj) override;
  std::string action_in_hand() override;
  bool is_brush_active() override { return tools.brush_on != 0; }
  bool is_hummer_active() override { return tools.hummer_on != 0; }
  bool is_spade_active() override { return tools.spade_on != 0; }
  // s_listener_unical: the tool's button is enabled again.
  void on_unical_flight_end(s_unical_gobj* obj) override;
  // s_diary_listener: the script's on_diary_page_showed.
  void on_diary_page_showed(const std::string& bookmark, int32_t page) override;

  // The guide becomes the scene's to speak through, unless one of its name
  // is registered.
  void add_hero(s_hero_object* hero);
  // Hides every balloon that does not hold the presses; whether one was up.
  bool hide_hero_messages();
  // Files a scene object: into the glow group, or into the group its "go"
  // names (made when missing), current and shown when it is active, current
  // but hidden when the inventory panel holds it (in a cell or in flight).
  // Restored from a save, an active object becomes current as its record
  // left it, shown or not: a find that flew off the scene is not drawn
  // again.
  void register_game_object(s_game_object* obj, bool restored);

  // A tool on (its cursor, its flag, its button disabled) or off (the held
  // press dropped, cursor "arrow"; the sprite flies from the cursor back to
  // the button, or the button is enabled at once; msg_show_tool_panel with 2
  // up).
  void set_brush(bool on, bool fly_back) override;
  void set_hummer(bool on, bool fly_back) override;
  void set_spade(bool on, bool fly_back) override;
  // The glint's countdown starts again from its period.
  void restart_glint() { glint_left = glint_period; }
  // The glint's candidates: the current objects of the groups, then the
  // glow objects, that the player can reach and take now (no decoration);
  // at most six.
  void collect_glint_points(s_hint_record& record);
  // Where a hint or glint shows on the object: the middle of its quad, or
  // a random opaque pixel when the middle of its image is transparent.
  static e_engine::s_point hint_point(s_game_object& obj);
  // While a tutorial step is on, the record shows the press it waits for
  // (quest_hint.h). Else fills it with the first kind of hint the location
  // has (take, use, mini-game, the door on the way to something to do, any
  // door), at most six entries; with none, kind 0 and the request goes on to
  // the focused child (an open level or mini-game). A close-up that leaves
  // it empty shows its close button: a press always shows the way on.
  void search_hint(s_hint_record* record);
  // The heroes' dialogue's next line: the first hero's line of the number,
  // else the second's; a dialogue with neither ends and reports
  // msg_heroes_dialog_end.
  void next_dialog_line();
  // A connection flight of the inventory panel has ended: a tool put back,
  // or the guide's comment (when it has a text) and on_connections_obj.
  // Kind 0: the object completed its target (target's group and state);
  // kind 1: it was placed at a point.
  void on_connection_end(const std::string& name, const std::string& target, int32_t kind,
                         const std::string& target_state) override;
  // s_panel_scene: whether a change of sub-level runs.
  bool is_sublevel_changing() override { return is_changing(); }

  // A mark of what a take may change (i_click_host::state_mark).
  std::string state_mark() const;
  // A left press that nothing takes (on the scene, or one a tutorial step
  // keeps from the game): "q_loose" and the puff "click_miss" at the point.
  void answer_miss(const e_engine::s_point* pos);

  bool is_tool_timer_armed() const { return tools.is_tool_timer_armed(); }
  bool is_drop_timer_armed() const { return tools.is_drop_timer_armed(); }

  s_hint_record glint_points;
  boost::unordered_map<std::string, s_group_object> objects;  // groups by name, built in place
  // What the scene does not own is held weakly: a script may delete any of it.
  script_handles::weak_obj<s_game_object_panel> panel;    // "panel_objects"
  script_handles::weak_obj<s_game_task_panel> task_panel;  // "panel_tasks"
  s_group_object glow;
  e_engine::i_app* app = nullptr;
  float glint_period = 0.0f;
  float glint_left = 0.0f;
  int32_t location = -1;  // the location number, from 1
  uint32_t messages_said = 0;  // lines the heroes have begun to say; not saved
  // The running tutorial, or none; it belongs to its level, which may go.
  script_handles::weak_obj<s_tutorial_object> tutorial;

 private:
  // What the components ask of the scene (quest_game.cpp); made before them.
  class component_host;
  std::unique_ptr<component_host> m_host;

 public:
  // The scene's components, which hold their own state.
  s_tool_state tools;
  s_heroes_dialogue dialogue;
  s_click_judge judge;

 protected:
  // Binds the location's script (s_game_script::init_object).
  virtual bool init_script(bool restored);
  // A new glint period for the active player: 5 to 10 seconds for the hard
  // game, else 2 to 6, whole.
  static float new_glint_period();

 private:
  // The scene object of a group's state, for the state-level operations:
  // "glow" looks in the glow group; a missing group shows "Cannot find
  // initiated object" with the line of the check. Null when either is
  // missing.
  s_game_object* find_state_object(const std::string& name, const std::string& state, int line);
  // The group, or null after "Cannot find initiated object".
  s_group_object* need_gobj(const std::string& name, int line);
  // The tool or the held item was applied: right_applyed (the item goes
  // back to its cell) and right_applyed_no_return (it stays on the mouse).
  void applied(bool back_to_cell);
  // What an object does as it starts a flight from the scene: track 0,
  // "q_begin_fly", the animation once and "brush_dust" at its centre.
  void start_flight_show(s_game_object* obj, const char* anim);
  // The guide "hero_main" says the key.
  void say(const std::string& key);
  // Whether the text key has a text; an empty one counts as none.
  bool has_text(const std::string& key) const;
  // The sound, once.
  void play_once(const std::string& sound);
  // "<location>_<stem><name>": the guide's text keys of a level.
  std::string level_key(const char* stem, const std::string& name) const;
  // The hero of that name, or null after "Cannot find hero".
  s_hero_object* need_hero(const std::string& name, int line);
  // The glow object under the cursor becomes the glow group's current one.
  void update_glow(const e_engine::s_point& cursor);
  void update_glint();
  // When the tool or item in hand has changed, the object under the cursor
  // shows the sign of the new one.
  void update_cursor_icon();

  std::string m_icon_action;  // the action in hand at the last update; not saved
};

// "quest_game" (the scene), "quest_object_panel_game" (the inventory panel),
// "quest_task_panel_game" and "quest_task" (the task list and its lines),
// "quest_level" (a plain sub-level), "quest_game_object" and
// "quest_game_object_glow" (a scene object), "quest_game_object_fly" (a
// wandering one), "quest_game_uniobject" (a tool sprite); null for any other
// name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace quest_game
