// The objects of a location that the player points at and clicks.
//
//   s_game_object      ("quest_game_object", "quest_game_object_glow") one
//                      named state of a logical object (its group, "go") that
//                      fades in and out; it chooses the cursor icon while
//                      hovered, hit-tests its opaque pixels, judges what a
//                      click with a tool or an item means, takes brush
//                      strokes, and draws itself whole, as a ghost in its
//                      inventory cell, on the cursor, or cut to its found
//                      pieces.
//   s_fly_game_object  ("quest_game_object_fly") wanders by itself inside
//                      "rc_bound" and darts away from the cursor.
//   s_unical_gobj      ("quest_game_uniobject") a tool sprite that flies back
//                      to its button with a trail of "shelf_item" particles.
//
// A scene object reports itself to the scene with msg_object_register when it
// has initialised; the scene sets its listener and files it into its group
// (quest_group.h). A left press on it goes to the listener, which judges it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/e_app.h"
#include "game/base/script_handles.h"
#include "game/base/wraper_controller.h"
#include "gui/o_sprite.h"
#include "game/quest/quest_codes.h"

namespace quest_game {

class s_game_object;
class s_group_object;
class s_unical_gobj;

// Told when a tool sprite has landed on its button. The scene implements it.
class s_listener_unical {
 public:
  virtual ~s_listener_unical() = default;
  virtual void on_unical_flight_end(s_unical_gobj* obj) = 0;
};

// A tool sprite ("quest_game_uniobject"): hidden until the scene starts its
// flight; leaves a trail of "shelf_item" particles and tells its listener
// when it arrives. Only the flight is saved.
class s_unical_gobj : public t_s_wraper_controller_quad_fly<e_gui::s_sprite> {
 public:
  explicit s_unical_gobj(e_gui::i_gui_env* env);

  // Drawing and updating off, then the listener.
  void on_fly_end() override;
  void on_fly_step() override;

  // The scene, held weakly: the sprite lives in the interface, beside it.
  script_handles::weak_obj<s_listener_unical> listener;
};

// What the scene object asks of the scene. Implemented by the scene.
class s_game_object_listener {
 public:
  virtual ~s_game_object_listener() = default;
  // A left press on the object, to be judged.
  virtual void on_game_object_mouse_down(s_game_object* obj) = 0;
  // What a press would be judged by now: the tool in hand ("brush"), else
  // the carried item's group, else empty.
  virtual std::string action_in_hand() = 0;
  virtual bool is_brush_active() = 0;
  virtual bool is_hummer_active() = 0;
  virtual bool is_spade_active() = 0;
};

// What a click on a scene object means, by the action the player holds.
enum click_result : int32_t {
  click_wrong = 0,
  click_take = 1,
  click_applied = 2,   // the tool or item is one the object waits for
  click_open = 3,      // open a mini-game or a tab
  click_sublevel = 4,  // go to a sub-level
  click_blocked = 5,
};

class s_game_object : public t_s_wraper_controller_show_alpha<e_gui::s_sprite> {
 public:
  // g_type_action: what the object does when clicked.
  enum action_type : int32_t {
    action_take = 0,
    action_use = 1,       // waits for go_action or go_action_1
    action_minigame = 2,
    action_sublevel = 3,
    action_tab = 4,
    action_blocked = 5,
    action_locked = 6,    // waits for an item, but every click is wrong
  };

  // Hidden (fade state 1, drawing and updating off), fading at 10 a step.
  explicit s_game_object(e_gui::i_gui_env* env);
  // Leaves its group, whose table must not keep it.
  ~s_game_object() override;

  // The sprite's layout; then the state name is the object's name when no
  // "gst" gave one.
  void update_layout() override;
  // Reports msg_object_register, with the restored flag, to the scene;
  // "Cannot initiate game object '%s'" and false when the object's
  // initialisation fails.
  bool init_object(bool restored) override;
  // The fade's record, then the object's fields and its connection target's
  // group name. Read numbers must be numbers.
  void serialise(gui_stream& stream) override;
  // Its ghost in its inventory cell first; then whole, on the cursor while
  // carried, or, at rest in the panel, cut to found / needed.
  bool draw() override;
  // A left press goes to the listener (taken, with or without one); other
  // buttons go the usual way.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // Also lets go of the parent's focus unless the object is modal.
  bool on_focus_lost() override;
  // The cursor icon of what a press would do (cursor_icon) and the hover
  // text.
  bool on_focus_gained() override;
  // No icon, no hover text.
  bool on_unfocus_event() override;
  // Opaque pixels of its image while no animation of its own plays, else
  // its quad.
  bool hit_test(float x, float y) override;
  // Active, mouse-enabled and not carried.
  bool uses_focus() override;
  bool set_param(const std::string& key, const std::string& value) override;
  // An item at rest in the panel stops updating once shown.
  void on_shown() override;

  // The logical object's position: the rectangle's centre.
  virtual e_engine::s_point get_pos() const;

  // The cursor icon over the object with the action in hand ("" for none),
  // judged by check_click_action as the press will be, so the sign never
  // promises what the press does not do: the hand where it is taken,
  // "obj_obj" where the tool or item in hand is applied, the mini-game,
  // close-up and path signs where they open; where it does nothing, "lock"
  // on what is locked against an item, "hero_obj" on anything else that
  // waits for a tool or an item, else no icon.
  const char* cursor_icon(const std::string& action) const;
  // The icon of the action the listener has in hand is shown.
  void show_cursor_icon();

  // The script's changes; those that change how the object is clicked let
  // go of the hover focus, so the cursor icon is chosen again.
  void set_type_action(int32_t type);
  void set_action(int32_t type, const std::string& action);
  void set_action_1(const std::string& action);
  // Needed 0 changes nothing.
  void set_counts(int32_t found_count, int32_t needed_count);
  void set_mouse_enabled(bool flag);
  // Fades in (drawing and updating on) or out; fading out drops the hover
  // focus unless the object belongs to the group "glow".
  void set_active(bool flag);
  // Carried on the mouse or not; let go, its flight starts where it is.
  void set_held(bool flag);
  void set_group(s_group_object* g) { group = g; }
  s_group_object* get_group() const { return group; }
  // Moves the rectangle (and corners and centre) so its centre is (x, y).
  void move_center_to(float x, float y);

  // Whether the nearest level (s_base_level) above the object is focused;
  // false for null and for an object in no level.
  static bool is_in_focused_level(const e_gui::s_obj* obj);
  // Not in the panel, in the focused level, mouse-enabled.
  bool is_available() const;
  // Hint-enabled, mouse-enabled, active and taken by hand.
  bool can_hint() const;
  // A glow object with its hint off: it lights up under the cursor and
  // answers a word, but is nothing to take or use, so it shows no take hand
  // and never glints.
  bool is_decoration() const;
  // What a hint may point out here, once the object is shown, hint- and
  // mouse-enabled in the focused level (or whole in the panel): 1 take; 2 wants an item (a, b := the
  // wanted names); 3 a whole panel item whose group is a or b; 4 locked
  // (a, b := the wanted names); 5 a door (a := where it leads); 6 a
  // mini-game; 0 nothing.
  int32_t hint_kind(std::string& a, std::string& b) const;
  // The same for the object where it lies, in whatever level: what a hint
  // would point out once the player stands there (0 for a panel item).
  int32_t hint_kind_where_it_lies(std::string& a, std::string& b) const;
  // One stroke takes 0.3 of the alpha target away; the last one reports
  // msg_object_brushed. Nothing without strokes left.
  void brush_stroke();
  // The click's meaning for the action the player holds ("brush", "hummer",
  // "spade", an item's group name, or ""), and the guide's text key part
  // (left as it was for an unknown action type).
  click_result check_click_action(const std::string& action, std::string& key) const;

  std::string gst;          // state name
  std::string go;           // group name
  std::string gftxt;        // hover text key
  std::string gdtxt;        // replaces the click's built text key
  std::string gdsnd;        // sound played when this object, as an item, is applied
  std::string go_action;    // the tool or item it waits for, or where it leads
  std::string go_action_1;  // a second accepted action
  std::string state_data;   // free text of the script
  s_group_object* group = nullptr;              // not owned
  // The scene; weak, as a script may move the object out of it.
  script_handles::weak_obj<s_game_object_listener> listener;
  float fly_t = 0.0f;                           // panel flight, 1 at rest
  e_engine::s_point fly_from;
  e_engine::s_point fly_to;
  e_engine::s_point panel_pos{-100.0f, -100.0f};  // centre of its inventory cell
  script_handles::weak_obj<s_game_object> target;  // of a connection flight
  std::string target_name;                      // target's group, as read from a save
  int32_t found = 1;          // "g_cnt_finded"
  int32_t needed = 1;         // "g_cnt_find"
  int32_t brush_strokes = 0;  // "brush"
  int32_t g_type_action = action_take;
  uint8_t is_held = 0;
  uint8_t ghint = 1;
  uint8_t in_cells = 1;
  uint8_t arrived = 0;
  uint8_t in_panel = 0;
  uint8_t ga = 0;
  uint8_t gm = 0;
  uint8_t is_brush = 0;

 protected:
  // The hover focus is let go when the object holds it.
  void drop_hover_focus();
  // The sprite's own drawing.
  bool draw_sprite() { return e_gui::s_sprite::draw(); }
};

// Wanders within rc_bound (x0, y0, x1, y1): legs of 1 to 2 seconds toward a
// random point at 0.5 to 1 of max_vel; with the cursor on it, a 3.0 leg at
// full speed once a fifth of the leg has passed. Only while active.
class s_fly_game_object : public s_game_object {
 public:
  explicit s_fly_game_object(e_gui::i_gui_env* env);

  // The object's initialisation, then the first leg.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  bool update(uint32_t step_ms) override;
  // "max_vel" and "rc_bound" after the scene object's keys.
  bool set_param(const std::string& key, const std::string& value) override;
  // The centre moved by the wandering (the key frame's translation).
  e_engine::s_point get_pos() const override;

  // Starts a leg of that duration toward a random point of rc_bound.
  void aim(float duration, float speed);
  // Stays where it is for that long, the cursor on it or not: a hint points
  // at it and the player must find it there.
  void hold(float seconds) { hold_left = seconds; }
  // The leg has run out, or the object touches the side of rc_bound it
  // moves toward.
  bool is_leg_over() const;
  // "rc_bound": x0, y0, x1 at the first three commas, y1 only with exactly
  // three; the rest keep their values.
  static void parse_bound(const std::string& value, float bound[4]);

  float leg_duration = 0.0f;
  float leg_left = 0.0f;
  float rc_bound[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float velocity[2] = {0.0f, 0.0f};
  float max_vel = 2.0f;
  float hold_left = 0.0f;  // not saved: a hint of a saved game is over
};

}  // namespace quest_game
