// The action game: picture objects that, pressed under their condition, run
// up to two actions on other objects of the level (show one, hide one, pick
// one up so it follows the cursor and can be used on another). Every
// successful use goes to the scene's script as msg_action_used naming the
// object; the script decides when the level is over. Scripts also switch
// objects on and off through __api__.activate_action_gobj.
//
//   <action_game>lock_box ...frame...
//     <action_game_object img="..." is_active="1" type_condition="1"
//                         type_action_1="3" action_param_1_1="key">key_on_shelf</action_game_object>
//     <action_game_object img="..." type_condition="2" condition_param_1="key"
//                         type_action_1="1" action_param_1_1="open_lid">lock</action_game_object>
//   </action_game>
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "game/base/activatable.h"
#include "game/base/code_range.h"
#include "game/base/wraper_controller.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// The action game's objects report to their game (sender: the object).
enum action_code : int {
  msg_action_register = 10180,  // object -> game
  msg_action_pressed = 10181,   // object -> game: a left press
  msg_action_used = 10182,      // an object was used; goes on to the scene's script
};
inline constexpr code_range action_code_range{10180, 10182};
static_assert(codes_in(action_code_range, msg_action_register, msg_action_pressed, msg_action_used),
              "an action code lies outside action_code_range");

namespace action_game {

class s_game_object;

// What an object asks of its game.
class s_game_object_listener {
 public:
  virtual ~s_game_object_listener() = default;
  // Puts the carried object back home, if one is carried.
  virtual void release_dragged_object() = 0;
  // The object is about to be deleted: the game forgets it.
  virtual void forget_object(s_game_object* obj) = 0;
};

// "action_game_object": hidden until activated; fades in and out at 10 a step.
class s_game_object : public t_s_wraper_controller_show_alpha<e_gui::s_sprite>, public i_activatable {
 public:
  enum condition_type : int32_t { condition_free_hand = 1, condition_carrying = 2 };
  enum action_type : int32_t { action_none = 0, action_activate = 1, action_deactivate = 2, action_pick_up = 3 };

  // An object name and what to do with it.
  struct s_target {
    std::string name;
    int32_t type = 0;
  };

  explicit s_game_object(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The sprite's layout and the action count; a fresh object takes its
  // centre as its home, a restored one keeps the home of its record.
  void update_layout() override;
  // Registers with the game (msg_action_register); a fresh active object starts
  // showing.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  void release() override;
  // A left press reports msg_action_pressed to the game.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // Opaque pixels of the image while no animation runs; else the quad.
  bool hit_test(float x, float y) override;
  // Active, not carried, and usable under some condition.
  bool uses_focus() override;

  void activate() override;
  void deactivate() override;

  // Its centre onto the point (rectangle, key-frame corners, centre).
  void move_to(float x, float y);
  void move_home() { move_to(home[0], home[1]); }

  s_target condition;
  s_target actions[2];
  float home[2] = {0.0f, 0.0f};
  int32_t i_action_count = 0;
  uint8_t is_active = 0;
  uint8_t b_carried = 0;
  uint8_t is_return_after_use = 0;
  s_game_object_listener* p_listener = nullptr;

 private:
  // Set by reading a record, so the layout that follows keeps its home.
  bool b_home_restored = false;
};

// "action_game": the level and its table of objects by name.
class s_game : public s_base_level, public s_game_object_listener {
 public:
  explicit s_game(e_gui::i_gui_env* env);
  ~s_game() override;

  bool set_param(const std::string& key, const std::string& value) override;
  void serialise(gui_stream& stream) override;
  void release() override;
  // The carried object follows the cursor.
  bool update(uint32_t step_ms) override;
  // A press off the content, with nothing carried, asks to close the level;
  // a press of another button than the left first puts the carried object back.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  void release_dragged_object() override;
  void forget_object(s_game_object* obj) override;

  // The registered object of that name, or null.
  s_game_object* find(const std::string& name) const;
  s_game_object* carried() const { return p_carried; }

  // The click sound, one name for every action game.
  static const std::string& click_sound();

 private:
  void on_register(e_gui::s_obj* sender);
  void on_press(e_gui::s_obj* sender);
  bool condition_holds(const s_game_object& obj) const;
  void pick_up(s_game_object* obj);

  std::unordered_map<std::string, s_game_object*> m_objects;
  s_game_object* p_carried = nullptr;
};

// "action_game" and "action_game_object"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace action_game
