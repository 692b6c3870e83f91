/*
 * Implements the base level shared by every mini-game: construction sizes it to the app's screen,
 * set_param and serialise fill and save its fields, and init_object finds the optional frame
 * children by name. Each update step either runs the pass countdown, which enables the pass button
 * at 0, or, once pass() has run, the after-pass delay, which sends the unlock and finish events at
 * 0. The frame buttons arrive as child events, and showing, hiding and the ambient slot functions
 * start or stop the looping ambient sounds.
 */
#include "game/minigames/base_level.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/e_log.h"
#include "engine/e_random.h"
#include "engine/e_util.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_button.h"
#include "gui/o_progress.h"
#include "game/base/record_io.h"

namespace {

const char* const snd_level_win = "data\\sound\\quest\\q_mini_win.ogg";
const char* const snd_button_press = "data\\sound\\i_btn_press.ogg";
const char* const effect_win = "excellent";
constexpr int win_effects = 25;

// One step of a level timer: 0.01 less, and 0 at or below 0.
float timer_step(float value) {
  value -= 0.01f;
  return value <= 0.0f ? 0.0f : value;
}

// A timer read from a save: a number, not negative.
bool timer_value_ok(float v) { return std::isfinite(v) && v >= 0.0f; }

template <class T>
T* child_as(e_gui::i_gui_env* env, e_gui::s_obj* parent, const char* name) {
  return dynamic_cast<T*>(env->get_child(parent, name));
}

}  // namespace

s_base_level::s_base_level(e_gui::i_gui_env* env) : s_obj(env) {
  e_engine::i_app* app = env ? env->get_app() : nullptr;
  const float w = app ? static_cast<float>(app->get_width()) : 0.0f;
  const float h = app ? static_cast<float>(app->get_height()) : 0.0f;
  // Corner pairs (x, y) of the whole screen; without an app the level is a zero-sized rectangle at
  // the origin.
  const float rect[8] = {0, h, 0, 0, w, h, w, 0};
  for (int i = 0; i < 8; ++i) m_rect[i] = m_frame.corners[i] = rect[i];
  s_obj::update_layout();
  // The win particles cover the whole screen unless rc_particles gives a rectangle.
  m_rc_particles[0] = 0.0f;
  m_rc_particles[1] = 0.0f;
  m_rc_particles[2] = w;
  m_rc_particles[3] = h;
  b_modal = 1;
}

bool s_base_level::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  if (key == "title_txt") {
    m_title_txt = value;
  } else if (key == "help_txt") {
    m_help_txt = value;
  } else if (key == "block_buttons") {
    b_block_buttons = static_cast<uint8_t>(std::strtol(value.c_str(), nullptr, 10));
  } else if (key == "music") {
    m_music = value;
  } else if (key == "sound") {
    m_sound = value;
  } else if (key == "rc_particles") {
    // The four values are x1, y1, x2, y2, read as numbers and stored as floats.
    e_engine::read_number_list(value, m_rc_particles, 4, [](double v) { return static_cast<float>(v); });
  } else if (key.find("snd_amb_") != std::string::npos) {
    // A fourth and later ambient sound is accepted and ignored.
    if (i_ambient_count < ambient_slots) {
      // Slots fill in the order the keys arrive, and a filled slot starts silent; any key
      // containing "snd_amb_" counts.
      s_ambient& slot = m_ambient[i_ambient_count++];
      slot.m_name = value;
      slot.i_state = ambient_silent;
    }
  } else {
    return false;
  }
  return true;
}

bool s_base_level::init_object(bool restored) {
  s_obj::init_object(restored);
  p_btn_pass = child_as<e_gui::s_button>(p_env, this, "btn_pass");
  p_bar_pass = child_as<e_gui::s_progress>(p_env, this, "bar_pass");
  p_btn_close = child_as<e_gui::s_button>(p_env, this, "btn_close");
  p_btn_hint = child_as<e_gui::s_button>(p_env, this, "btn_hint");
  p_obj_pass = p_env->get_child(this, "obj_pass");
  // A restored level keeps its saved countdown and button state; a level without both children
  // never counts down, since f_pass_cur stays 0.
  if (!restored && p_btn_pass && p_bar_pass) {
    p_bar_pass->b_uses_focus = 0;
    p_btn_pass->enable(false);
    f_pass_cur = f_pass_total;
  }
  return true;
}

void s_base_level::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  stream.io_f32s(m_rc_particles, 4);
  stream.io_f32(f_pass_total);
  stream.io_f32(f_pass_cur);
  stream.io_text(m_help_txt);
  stream.io_text(m_title_txt);
  stream.io_text(m_music);
  stream.io_text(m_sound);
  stream.io_i32(i_ambient_count);
  stream.io_f32(f_delay_total);
  stream.io_f32(f_delay_cur);
  stream.io_u32(i_passed);
  stream.io_u8(b_shown_once);
  stream.io_u8(b_hidden_once);
  stream.io_u8(b_hidden_passed_once);
  stream.io_u8(b_block_buttons);
  for (s_ambient& slot : m_ambient) {
    stream.io_text(slot.m_name);
    // The state goes through a byte: ambient_free (-1) is written as 255 and read back as -1.
    uint8_t state = static_cast<uint8_t>(slot.i_state);
    stream.io_u8(state);
    slot.i_state = static_cast<int8_t>(state);
  }
  // Writing and counting end here; a successful read is checked for an ambient count in 0..3, slot
  // states in -1..1 and timers that are finite and not negative.
  if (!stream.is_reading() || !stream.is_ok()) return;
  bool ok = i_ambient_count >= 0 && i_ambient_count <= ambient_slots;
  for (const s_ambient& slot : m_ambient) ok = ok && slot.i_state >= ambient_free && slot.i_state <= ambient_on;
  for (float v : {f_pass_total, f_pass_cur, f_delay_total, f_delay_cur}) ok = ok && timer_value_ok(v);
  check_record(stream, ok, "level", m_object_name, "values no level can have");
}

bool s_base_level::update(uint32_t step_ms) {
  if (!i_passed) {
    // The countdown pauses while the level lacks the global focus, and stops for good once
    // f_pass_cur reaches 0.
    if (f_pass_cur != 0.0f && f_pass_total != 0.0f && has_global_focus()) {
      f_pass_cur = timer_step(f_pass_cur);
      if (p_bar_pass) {
        // The bar shows the part used: 10.0 left of 40.0 gives 0.75, held to 0..1; target and
        // value are set together, so the bar jumps instead of moving.
        float shown = 1.0f - f_pass_cur / f_pass_total;
        shown = shown < 0.0f ? 0.0f : (shown > 1.0f ? 1.0f : shown);
        p_bar_pass->f_target = p_bar_pass->f_value = shown;
      }
      if (f_pass_cur == 0.0f && p_btn_pass) p_btn_pass->enable(true);
    }
  } else if (f_delay_cur != 0.0f && f_delay_total != 0.0f) {
    f_delay_cur = timer_step(f_delay_cur);
    // Unlock goes to the parent before finished goes to the level itself, both in this step.
    if (f_delay_cur == 0.0f) {
      tell_parent(msg_level_unlock, 0);
      on_child_event(this, msg_level_finished, 0);
    }
  }
  return s_obj::update(step_ms);
}

bool s_base_level::on_focus_gained() {
  e_engine::i_app* app = p_env->get_app();
  if (app && !m_music.empty()) {
    const std::string playing = app->get_playing_music();
    // The music changes only when it differs from what plays and loads; the old piece fades out
    // over 1.0 and the new fades in over 2.0.
    if (m_music != playing && app->load_music(m_music.c_str())) {
      app->fade_out_music(playing.c_str(), 1.0f);
      app->fade_in_music(m_music.c_str(), 2.0f);
    }
  }
  if (m_title_txt.empty()) return true;
  // A key without a text still tells the title, as an empty one.
  static const char16_t no_text[1] = {0};
  // A title key without a text still sends the empty text, so the parent always receives a valid
  // pointer.
  const char16_t* title = app ? app->get_text(m_title_txt.c_str()) : nullptr;
  tell_parent(msg_level_title, reinterpret_cast<intptr_t>(title ? title : no_text));
  return s_obj::on_focus_gained();
}

bool s_base_level::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == gui_msg_button_released && sender) {
    if (sender->m_object_name == "btn_close") {
      play(snd_button_press, false);
      return tell_parent(msg_level_close, 0);
    }
    if (sender->m_object_name == "btn_pass") {
      // pass() runs before the click sound; btn_close and btn_hint play theirs before telling the
      // parent.
      pass();
      play(snd_button_press, false);
      return true;
    }
    if (sender->m_object_name == "btn_hint") {
      play(snd_button_press, false);
      return tell_parent(msg_level_hint, reinterpret_cast<intptr_t>(m_help_txt.c_str()));
    }
  }
  return s_obj::on_child_event(sender, code, param);
}

void s_base_level::pass() {
  // Repeated clicks or calls do nothing once passed.
  if (i_passed) return;
  tell_parent(msg_level_passed, 0);
  // on_pass runs while is_passed() is still false.
  on_pass();
  i_passed = 1;
  if (p_btn_hint) p_btn_hint->enable(false);
  // btn_close is locked only when block_buttons is set; the pass button, obj_pass and the bar are
  // hidden instead of disabled.
  if (p_btn_close && b_block_buttons) p_btn_close->enable(false);
  if (p_btn_pass) p_btn_pass->enable_draw(false);
  if (p_obj_pass) p_obj_pass->enable_draw(false);
  if (p_bar_pass) p_bar_pass->enable_draw(false);
  // Starts the after-pass delay that update counts down.
  f_delay_cur = f_delay_total;
  for (int i = 0; i < win_effects; ++i) {
    e_engine::s_point at;
    // Each of the 25 effects starts at its own random point of the particle rectangle.
    at.x = rnd_float_range(m_rc_particles[0], m_rc_particles[2]);
    at.y = rnd_float_range(m_rc_particles[1], m_rc_particles[3]);
    p_env->start_emmiter(&at, effect_win);
  }
  play(snd_level_win, false);
}

void s_base_level::on_shown() {
  if (!b_shown_once) {
    b_shown_once = 1;
    on_child_event(this, msg_level_first_shown, 0);
  } else {
    on_child_event(this, msg_level_shown, 0);
  }
  // Loops left on while hidden play again here.
  for (const s_ambient& slot : m_ambient)
    if (slot.i_state == ambient_on) play(slot.m_name.c_str(), true);
}

void s_base_level::on_hidden() {
  if (!b_hidden_once) {
    b_hidden_once = 1;
    on_child_event(this, msg_level_first_hidden, 0);
  }
  if (!b_hidden_passed_once && i_passed) {
    b_hidden_passed_once = 1;
    on_child_event(this, msg_level_first_hidden_passed, 0);
  }
  e_engine::i_app* app = p_env->get_app();
  for (const s_ambient& slot : m_ambient)
    if (slot.i_state == ambient_on && app) app->stop_sound(slot.m_name.c_str());
}

s_base_level::s_ambient* s_base_level::find_ambient(const std::string& name) {
  for (s_ambient& slot : m_ambient)
    if (slot.i_state != ambient_free && slot.m_name == name) return &slot;
  return nullptr;
}

void s_base_level::start_ambient_snd(const std::string& name) {
  s_ambient* slot = find_ambient(name);
  if (!slot) return;
  // A slot already on is not played a second time.
  if (slot->i_state == ambient_silent) play(slot->m_name.c_str(), true);
  slot->i_state = ambient_on;
}

void s_base_level::stop_ambient_snd(const std::string& name) {
  s_ambient* slot = find_ambient(name);
  if (!slot) return;
  // A silent slot has no sound to stop.
  if (slot->i_state == ambient_on)
    if (e_engine::i_app* app = p_env->get_app()) app->stop_sound(slot->m_name.c_str());
  slot->i_state = ambient_silent;
}

bool s_base_level::is_on_content(const e_gui::s_obj* obj, float x, float y) {
  if (!obj) return false;
  for (e_gui::s_obj* child : obj->m_children) {
    // rc_back itself is skipped, but the recursion below still tests its children, and the
    // children of undrawn objects too.
    if (child->m_object_name != "rc_back" && child->hit_test(x, y) && child->is_draw_enabled()) return true;
    if (is_on_content(child, x, y)) return true;
  }
  return false;
}

bool s_base_level::tell_parent(int code, intptr_t param) {
  return p_parent ? p_parent->on_child_event(this, code, param) : false;
}

void s_base_level::play(const char* sound, bool loop) {
  if (e_engine::i_app* app = p_env->get_app()) app->play_sound(sound, loop);
}

e_gui::s_obj* create_level_object(const char* type_name, e_gui::i_gui_env* env) {
  // A null type name gives null instead of a comparison.
  if (!type_name || std::strcmp(type_name, "quest_level") != 0) return nullptr;
  auto* level = new s_base_level(env);
  level->m_type_name = type_name;
  return level;
}
