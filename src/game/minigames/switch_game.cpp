/*
 * Builds and runs a grid of switches. s_game lays out row x col switches under the registered
 * switch type. The switch type flips a pressed switch together with every switch in its row and
 * column, and the level passes when a finished turn leaves all switches on. Type objects announce
 * themselves upward at init, lamp type to switch type and switch type to game; the receivers keep
 * pointers that on_child_removed clears. Each flip plays "switch_rotate", and the lamp frame and
 * win check wait for that animation to stop, or run at once when it never starts.
 */
#include "game/minigames/switch_game.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/e_log.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace switch_game {

namespace {

const char* const snd_press = "data\\sound\\minigame\\sw_chelk.ogg";
const char* const anim_turn = "switch_rotate";
const char* const switch_name = "__switch__";
const char* const lamp_name = "__switch_lamp__";

// Lamp frame columns.
constexpr float lamp_off = 1.0f;
constexpr float lamp_on = 2.0f;

}  // namespace

// ---------------------------------------------------------------------------
// The look of generated sprites

bool s_look::set(const std::string& key, const std::string& value) {
  // Returns whether the key is one of the look's four keys.
  if (key == "img")
    img = value;
  else if (key == "mode")
    mode = std::atoi(value.c_str());
  else if (key == "cols")
    cols = std::atoi(value.c_str());
  else if (key == "rows")
    rows = std::atoi(value.c_str());
  else
    return false;
  return true;
}

// Only mode, cols and rows go into the save; img is not written.
void s_look::io(gui_stream& stream) {
  stream.io_i32(mode);
  stream.io_i32(cols);
  stream.io_i32(rows);
}

void s_look::apply(e_gui::s_sprite* sprite, float x, float y) const {
  // An empty img leaves the sprite's current image.
  if (!img.empty()) sprite->set_param("img", img);
  sprite->i_mode = mode;
  // A grid below one frame would divide by zero.
  sprite->i_cols = std::max(1, cols);
  sprite->i_rows = std::max(1, rows);
  // The layout is refreshed before centring so the centre is placed with the updated frame grid.
  sprite->update_layout();
  const e_engine::s_point centre{x, y};
  sprite->set_center(&centre);
}

// ---------------------------------------------------------------------------
// The lamp type

s_switch_lamp_type::s_switch_lamp_type(e_gui::i_gui_env* env) : s_obj(env) {}

bool s_switch_lamp_type::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  // Base params are applied too; the result reports only look keys.
  return look.set(key, value);
}

bool s_switch_lamp_type::init_object(bool restored) {
  if (!s_obj::init_object(restored)) return false;
  // Announced only after a successful init; s_switch_type keeps the sender as p_lamp_type.
  on_child_event(this, msg_switch_lamp_type_register, 0);
  return true;
}

void s_switch_lamp_type::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  look.io(stream);
}

// ---------------------------------------------------------------------------
// The switch

s_switch::s_switch(e_gui::i_gui_env* env) : s_sprite(env) {
  b_modal = 0;
  b_moved = 1;
}

bool s_switch::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) return false;
  // The lamp pointer is not saved, so a restored switch finds its lamp child by name.
  if (restored) p_lamp = dynamic_cast<e_gui::s_sprite*>(p_env->get_child(this, lamp_name));
  return true;
}

void s_switch::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_i32(i_col);
  stream.io_i32(i_row);
  stream.io_i32(is_on);
  if (stream.is_reading() && stream.is_ok() && is_on != 0 && is_on != 1) {
    write_log("> switch '%s': the saved state %d is neither off nor on\n", m_object_name.c_str(),
              static_cast<int>(is_on));
    // A state other than 0 or 1 fails the whole load.
    stream.fail();
  }
}

void s_switch::on_child_removed(e_gui::s_obj* child) {
  if (child == p_lamp) p_lamp = nullptr;
}

bool s_switch::on_mouse_down(const e_engine::s_point*, int) {
  // Presses while the turn animation plays are swallowed without effect.
  if (i_state != e_engine::anim_playing) {
    game_parts::play_once(p_env, snd_press);
    on_child_event(this, msg_switch_pressed, 0);
  }
  return true;
}

bool s_switch::toggle() {
  // A turn still running is jumped to its end before the next one starts.
  if (i_state == e_engine::anim_playing) p_env->set_anim_pos(this, 1.0f);
  is_on = 1 - is_on;
  p_env->play_anim(this, 0.2f, anim_turn, e_engine::anim_once, 100.0f);
  // True only when the turn animation really started; false tells the caller to finish the turn
  // itself.
  return i_state == e_engine::anim_playing && p_sequence && p_sequence->m_name == anim_turn;
}

// ---------------------------------------------------------------------------
// The switch type

s_switch_type::s_switch_type(e_gui::i_gui_env* env) : s_obj(env) { b_modal = 0; }

bool s_switch_type::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  return look.set(key, value);
}

bool s_switch_type::init_object(bool restored) {
  if (!s_obj::init_object(restored)) return false;
  // A qualified call, so this type's own on_child_event override does not see its registration.
  s_obj::on_child_event(this, msg_switch_type_register, 0);
  return true;
}

void s_switch_type::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  look.io(stream);
}

bool s_switch_type::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  // A lamp type registration is noted and still passed on to the base handler.
  if (code == msg_switch_lamp_type_register) {
    if (auto* lamp_type = dynamic_cast<s_switch_lamp_type*>(sender)) p_lamp_type = lamp_type;
  } else if (code == msg_switch_pressed) {
    if (auto* sw = dynamic_cast<s_switch*>(sender)) flip(sw);
    return true;
  } else if (code == gui_msg_anim_stopped) {
    auto* sw = dynamic_cast<s_switch*>(sender);
    // Only the end of the turn animation counts; other animations go to the base handler.
    if (sw && sw->p_sequence && sw->p_sequence->m_name == anim_turn) {
      turned(sw);
      return true;
    }
  }
  return s_obj::on_child_event(sender, code, param);
}

void s_switch_type::on_child_removed(e_gui::s_obj* child) {
  if (child == p_lamp_type) p_lamp_type = nullptr;
}

void s_switch_type::flip(s_switch* pressed) {
  // Switches whose turn could not start end it once every flip is made, so
  // the win check never sees half a press.
  std::vector<s_switch*> ended;
  // In a 3x3 grid, a corner press flips five switches: itself, two in its row and two in its
  // column.
  if (!pressed->toggle()) ended.push_back(pressed);
  for (auto it = m_children.begin(); it != m_children.end();) {
    auto* other = dynamic_cast<s_switch*>(*it++);
    if (!other || other == pressed) continue;
    if (other->i_row == pressed->i_row || other->i_col == pressed->i_col) {
      if (!other->toggle()) ended.push_back(other);
    }
  }
  if (ended.empty()) return;
  // Logged once per switch type.
  if (!b_told_missing_anim) {
    b_told_missing_anim = true;
    write_log("> switch game '%s': no animation '%s', flips end at once\n",
              p_parent ? p_parent->m_object_name.c_str() : "", anim_turn);
  }
  for (s_switch* sw : ended) turned(sw);
}

void s_switch_type::turned(s_switch* sw) {
  // Lamp column 2 shows on, column 1 shows off.
  if (sw->p_lamp) {
    sw->p_lamp->m_frame.col = sw->is_on ? lamp_on : lamp_off;
    p_env->set_dirty();
  }
  // Turning a switch off can never complete the grid, so only switches that end on run the check.
  if (!sw->is_on) return;
  auto* game = dynamic_cast<s_base_level*>(p_parent);
  // A passed level is not passed again.
  if (!game || game->is_passed()) return;
  for (e_gui::s_obj* child : m_children) {
    auto* other = dynamic_cast<s_switch*>(child);
    if (other && !other->is_on) return;
  }
  game->pass();
}

// ---------------------------------------------------------------------------
// The game

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {
  // Loads the press sound up front when an app exists.
  if (e_engine::i_app* app = env ? env->get_app() : nullptr) app->load_sound(snd_press);
}

bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  const char* v = value.c_str();
  if (key == "v_g")
    v_g = static_cast<float>(std::atof(v));
  else if (key == "h_g")
    h_g = static_cast<float>(std::atof(v));
  else if (key == "x_off")
    x_off = static_cast<float>(std::atof(v));
  else if (key == "y_off")
    y_off = static_cast<float>(std::atof(v));
  else if (key == "col")
    col = std::atoi(v);
  else if (key == "row")
    row = std::atoi(v);
  else
    return false;
  return true;
}

bool s_game::init_object(bool restored) {
  if (!s_base_level::init_object(restored)) return false;
  // A restored level already has its switches from the save. A fresh one builds them only if a
  // switch type has registered by now.
  if (!restored && p_switch_type) make_grid();
  return true;
}

void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  stream.io_f32(v_g);
  stream.io_f32(h_g);
  stream.io_f32(x_off);
  stream.io_f32(y_off);
  stream.io_i32(col);
  stream.io_i32(row);
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == msg_switch_type_register) {
    if (auto* type = dynamic_cast<s_switch_type*>(sender)) {
      p_switch_type = type;
      p_env->set_focus_object(type);
    }
    return true;
  }
  return s_base_level::on_child_event(sender, code, param);
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  if (child == p_switch_type) p_switch_type = nullptr;
}

void s_game::make_grid() {
  s_switch_type* type = p_switch_type;
  // A row or col of zero or less makes no switches.
  for (int32_t i = 0; i < row; ++i) {
    for (int32_t j = 0; j < col; ++j) {
      // With h_g 60 and x_off 100, column 2 sits at x 220; rows step by v_g from y_off the same
      // way.
      const float y = static_cast<float>(i) * v_g + y_off;
      const float x = static_cast<float>(j) * h_g + x_off;
      e_gui::s_obj* made = p_env->create_object("switch");
      auto* sw = dynamic_cast<s_switch*>(made);
      if (!sw) {
        // A wrong object from the factory is released and deleted; switches already made stay.
        if (made) {
          made->release();
          delete made;
        }
        write_log("> switch game '%s': the factory makes no switch, the grid stays empty\n", m_object_name.c_str());
        return;
      }
      sw->m_object_name = switch_name;
      type->look.apply(sw, x, y);
      sw->i_col = j;
      sw->i_row = i;
      // Switches hang under the switch type, which handles their presses and animation ends.
      p_env->attach_object(type, sw);
      if (type->p_lamp_type) {
        if (e_gui::s_sprite* lamp = e_gui::make_child_sprite(p_env, lamp_name)) {
          type->p_lamp_type->look.apply(lamp, x, y);
          p_env->attach_object(sw, lamp);
          sw->p_lamp = lamp;
        }
      }
      // Initialised by hand as a fresh switch once its look, position, lamp and parent are set.
      sw->init_object(false);
      sw->dispatch_event(gui_event_rebuild, 0);
    }
  }
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("switch_game", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_switch_type>("switch_elem", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_switch_lamp_type>("switch_lamp_elem", type_name, env)) return obj;
  // Each name is tried in turn; null when none matches.
  return e_gui::create_named<s_switch>("switch", type_name, env);
}

}  // namespace switch_game
