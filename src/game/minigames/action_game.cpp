/*
 * Runs the action game: each s_game_object registers itself with the s_game by name, and a press
 * on it reaches the game, which checks the object's condition against what is carried and then
 * runs the object's actions on other registered objects. Objects hold a pointer back to the game
 * as their listener, and the game holds a name table of raw object pointers, so each side clears
 * the other's pointer in release or the destructor. The one carried object is kept in p_carried,
 * follows the cursor in update and goes back home whenever it is put down.
 */
#include "game/minigames/action_game.h"

#include <cstdlib>

#include "engine/e_log.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace action_game {

namespace {

// Objects fade by 10 a step toward 255.
constexpr float fade_step = 10.0f;

// A function-local static, so every s_game in the program reads and writes the same click-sound
// name, and it outlives any one level.
std::string& shared_click_sound() {
  static std::string name;
  return name;
}

// Any text that is not a number reads as 0, which is action_none for the action types; "3" gives
// 3.
int32_t read_int(const std::string& value) { return static_cast<int32_t>(std::atoi(value.c_str())); }

}  // namespace

// ---------------------------------------------------------------------------
// The object

s_game_object::s_game_object(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, fade_step) {
  // Unlike the level, which is modal, the object is not.
  b_modal = 0;
}

// The sprite sees every pair first; the return value tells only whether one of the object's own
// keys matched.
bool s_game_object::set_param(const std::string& key, const std::string& value) {
  t_s_wraper_controller_show_alpha::set_param(key, value);
  if (key == "type_condition") {
    condition.type = read_int(value);
  } else if (key == "condition_param_1") {
    condition.name = value;
  } else if (key == "type_action_1") {
    actions[0].type = read_int(value);
  } else if (key == "action_param_1_1") {
    actions[0].name = value;
  } else if (key == "type_action_2") {
    actions[1].type = read_int(value);
  } else if (key == "action_param_2_1") {
    actions[1].name = value;
  } else if (key == "is_active") {
    is_active = static_cast<uint8_t>(read_int(value));
  } else if (key == "is_return_after_use") {
    is_return_after_use = static_cast<uint8_t>(read_int(value));
  } else {
    return false;
  }
  return true;
}

void s_game_object::update_layout() {
  t_s_wraper_controller_show_alpha::update_layout();
  // Action 2 counts only after action 1.
  i_action_count = 0;
  while (i_action_count < 2 && actions[i_action_count].type != action_none) ++i_action_count;
  // The first layout takes the current centre as home; a record read earlier has set
  // b_home_restored, so its saved home is kept, and later layouts never move the home.
  if (!b_home_restored) {
    home[0] = m_center.x;
    home[1] = m_center.y;
    b_home_restored = true;
  }
}

bool s_game_object::init_object(bool restored) {
  if (!e_gui::s_obj::init_object(restored)) return false;
  // The registration goes out through the object's own on_child_event, and the game handles it in
  // on_register; it must come before any press can name this object.
  on_child_event(this, msg_action_register, 0);
  // A restored object keeps the fade state of its record instead of starting again.
  if (!restored && is_active) start_showing(*this);
  return true;
}

void s_game_object::serialise(gui_stream& stream) {
  // A save never holds a carried object.
  if (!stream.is_reading() && b_carried && p_listener) p_listener->release_dragged_object();
  t_s_wraper_controller_show_alpha::serialise(stream);
  stream.io_text(condition.name);
  stream.io_i32(condition.type);
  for (s_target& action : actions) {
    stream.io_text(action.name);
    stream.io_i32(action.type);
  }
  stream.io_f32s(home, 2);
  stream.io_u8(is_active);
  stream.io_u8(is_return_after_use);
  // Writing and counting end here; only a successful read checks the home.
  if (!stream.is_reading() || !stream.is_ok()) return;
  if (!game_parts::all_finite(home, 2)) {
    write_log("> action object '%s': the saved home is not a place\n", m_object_name.c_str());
    stream.fail();
    return;
  }
  b_home_restored = true;
}

void s_game_object::release() {
  // The game drops this object from its table and from p_carried before the object goes away.
  if (p_listener) p_listener->forget_object(this);
  p_listener = nullptr;
  t_s_wraper_controller_show_alpha::release();
}

bool s_game_object::on_mouse_down(const e_engine::s_point* pos, int button) {
  // A negative button code is taken as the press and reported to the game; it is handled here and
  // never reaches the sprite's own press handling.
  if (button < 0) {
    on_child_event(this, msg_action_pressed, 0);
    return true;
  }
  return e_gui::s_obj::on_mouse_down(pos, button);
}

bool s_game_object::hit_test(float x, float y) {
  // The pixel test needs an image and no running animation; otherwise the quad is tested.
  if (i_state != e_engine::anim_playing && p_img) return hit_test_pixel(x, y);
  return e_gui::s_obj::hit_test(x, y);
}

bool s_game_object::uses_focus() {
  return is_active && !b_carried && (condition.type == condition_free_hand || condition.type == condition_carrying);
}

void s_game_object::activate() {
  if (is_active) return;
  is_active = 1;
  start_showing(*this);
}

void s_game_object::deactivate() {
  if (!is_active) return;
  is_active = 0;
  // Only the state changes; the fade's update lowers the alpha and turns off drawing and updating
  // once it reaches 0.
  i_show_state = show_state_hiding;
}

void s_game_object::move_to(float x, float y) {
  game_parts::move_centre_to(*this, x, y);
}

// ---------------------------------------------------------------------------
// The game

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env), m_objects(11) {}

// Objects that outlive the game must not call forget_object on it.
s_game::~s_game() {
  for (auto& entry : m_objects) entry.second->p_listener = nullptr;
}

const std::string& s_game::click_sound() { return shared_click_sound(); }

bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  if (key != "snd_chelk") return false;
  game_parts::replace_shared_sound(p_env, shared_click_sound(), value);
  return true;
}

void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  std::string name = shared_click_sound();
  stream.io_text(name);
  // The name replaces the shared one; its sound is not loaded again.
  if (stream.is_reading() && stream.is_ok()) shared_click_sound() = name;
}

void s_game::release() {
  // The objects go after the game: they must not report to it any more.
  for (auto& entry : m_objects) entry.second->p_listener = nullptr;
  m_objects.clear();
  p_carried = nullptr;
  s_base_level::release();
}

bool s_game::update(uint32_t step_ms) {
  if (p_carried) {
    e_engine::s_point at;
    if (e_engine::i_app* app = p_env->get_app()) {
      app->get_cursor_pos(&at);
      p_carried->move_to(at.x, at.y);
    }
  }
  return s_base_level::update(step_ms);
}

bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) {
  // A press with a button code of 0 or more puts the carried object back first, so p_carried is
  // already null in the check that follows.
  if (button >= 0) release_dragged_object();
  if (is_on_content(this, pos->x, pos->y) || i_state == e_engine::anim_playing || p_carried)
    return e_gui::s_obj::on_mouse_down(pos, button);
  return on_child_event(this, msg_level_close, 0);
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  // Once the level is passed, register and press codes go to the base level like any other, so
  // late objects are not registered and presses do nothing.
  if (!is_passed()) {
    if (code == msg_action_register) {
      on_register(sender);
      return true;
    }
    if (code == msg_action_pressed) {
      on_press(sender);
      return true;
    }
  }
  return s_base_level::on_child_event(sender, code, param);
}

void s_game::on_register(e_gui::s_obj* sender) {
  auto* obj = dynamic_cast<s_game_object*>(sender);
  if (!obj) return;
  auto it = m_objects.find(obj->m_object_name);
  if (it != m_objects.end()) {
    // The first object registered under a name stays; the same object registering twice is ignored
    // without a message.
    if (it->second != obj) show_msg("Dublicated gobject: '%s'", obj->m_object_name.c_str());
    return;
  }
  m_objects.emplace(obj->m_object_name, obj);
  obj->p_listener = this;
}

bool s_game::condition_holds(const s_game_object& obj) const {
  switch (obj.condition.type) {
    case s_game_object::condition_free_hand:
      return !p_carried;
    case s_game_object::condition_carrying:
      // For example, an object with condition 2 and condition name "key" is usable only while the
      // object named "key" is carried; any other condition type never holds.
      return p_carried && p_carried->m_object_name == obj.condition.name;
    default:
      return false;
  }
}

void s_game::on_press(e_gui::s_obj* sender) {
  auto* obj = dynamic_cast<s_game_object*>(sender);
  // The carried object cannot be used on itself.
  if (!obj || obj == p_carried || !condition_holds(*obj)) return;
  if (!shared_click_sound().empty()) game_parts::play_once(p_env, shared_click_sound().c_str());
  // The carried object is used up before the actions run: it goes home or starts hiding, and
  // nothing is carried any more.
  if (s_game_object* used = p_carried) {
    if (used->is_return_after_use)
      used->move_home();
    else
      used->deactivate();
    used->b_carried = 0;
    p_carried = nullptr;
  }
  // Actions run in order, at most i_action_count of them; an action naming an unregistered object
  // is skipped.
  for (int i = 0; i < obj->i_action_count; ++i) {
    s_game_object* target = find(obj->actions[i].name);
    if (!target) continue;
    switch (obj->actions[i].type) {
      case s_game_object::action_activate:
        target->activate();
        break;
      case s_game_object::action_deactivate:
        target->deactivate();
        break;
      case s_game_object::action_pick_up:
        pick_up(target);
        break;
      default:
        break;
    }
  }
  // Sent with the pressed object as sender, so the scene's script learns which object was used.
  on_child_event(obj, msg_action_used, 0);
}

void s_game::pick_up(s_game_object* obj) {
  // At most one object is carried; the previous one goes home first.
  release_dragged_object();
  obj->b_carried = 1;
  p_carried = obj;
  p_env->bring_to_top(obj);
  // A carried object must not keep its parent's focus.
  if (obj->p_parent && obj->p_parent->p_focus == obj) p_env->clear_focus(obj);
  e_engine::s_point at;
  if (e_engine::i_app* app = p_env->get_app()) {
    // The object jumps to the cursor at once instead of waiting for the next update.
    app->get_cursor_pos(&at);
    obj->move_to(at.x, at.y);
  }
}

void s_game::release_dragged_object() {
  if (!p_carried) return;
  p_carried->move_home();
  p_carried->b_carried = 0;
  p_carried = nullptr;
}

void s_game::forget_object(s_game_object* obj) {
  if (p_carried == obj) p_carried = nullptr;
  auto it = m_objects.find(obj->m_object_name);
  // The entry is erased only when it points at this object, so releasing a duplicate of the same
  // name leaves the registered one in place.
  if (it != m_objects.end() && it->second == obj) m_objects.erase(it);
}

s_game_object* s_game::find(const std::string& name) const {
  auto it = m_objects.find(name);
  return it == m_objects.end() ? nullptr : it->second;
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  // The level's type name is tried first, then the object's.
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("action_game", type_name, env)) return obj;
  return e_gui::create_named<s_game_object>("action_game_object", type_name, env);
}

}  // namespace action_game
