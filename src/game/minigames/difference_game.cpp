/*
 * Runs the spot-the-difference level on two copies of a picture set apart by (hor, vert). Parts
 * that both copies show draw themselves twice. Each difference registers with the level, which
 * counts it, places it in one copy and keeps the offset to the other, so a press in either copy
 * counts. A press flies the difference along a curve to the progress bar. When the flight ends,
 * the level hides the difference, updates the counter text and bar, and passes once none remain.
 * Hints point at the first difference not yet pressed.
 */
#include "game/minigames/difference_game.h"

#include <cmath>
#include <cstdlib>

#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "game/base/hint_result.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "gui/o_progress.h"
#include "gui/o_text.h"
#include "game/minigames/game_parts.h"

namespace difference_game {

namespace {

const char* const snd_press = "data\\sound\\minigame\\dg_chelk.ogg";
const char* const effect_trail = "shelf_item";
const char* const key_complete = "complete";

std::u16string ascii_text(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

// ---------------------------------------------------------------------------
// A difference

s_difference::s_difference(e_gui::i_gui_env* env) : t_s_wraper_controller_quad_fly<e_gui::s_sprite>(env) {
  // Sets up the quad flight: the fixed control point of its curve and the step per update.
  // b_use_focus marks the difference as still unfound for hints.
  pt_control[0] = 512.0f;
  pt_control[1] = 300.0f;
  f_fly_step = 0.02f;
  b_use_focus = 1;
  b_modal = 0;
}

bool s_difference::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) return false;
  // Registers only after a successful base initialisation. Param 1 tells the level that a restored
  // difference is already counted and placed.
  on_child_event(this, msg_difference_registers, restored ? 1 : 0);
  return true;
}

void s_difference::serialise(gui_stream& stream) {
  t_s_wraper_controller_quad_fly<e_gui::s_sprite>::serialise(stream);
  // The offset to the other copy is saved, so a restored difference keeps the copy it was put in.
  game_parts::io_point(stream, m_other_offset, m_object_name);
}

bool s_difference::on_mouse_down(const e_engine::s_point*, int) {
  on_child_event(this, msg_difference_pressed, 0);
  // Once pressed, the difference no longer takes focus, and find_hint skips it.
  b_use_focus = 0;
  p_env->clear_focus(this);
  return true;
}

bool s_difference::hit_test(float x, float y) {
  // A press in either copy counts: the point is tested as given and again moved by the offset to
  // the other copy. For example, with hor 400 and a difference moved 400 along x, a press 400
  // before it tests at its own place.
  return s_sprite::hit_test(x, y) || s_sprite::hit_test(x + m_other_offset[0], y + m_other_offset[1]);
}

void s_difference::on_fly_end() {
  if (p_listener) p_listener->on_difference_found(this);
}

// Leaves a trail effect at the centre on each flight step.
void s_difference::on_fly_step() { p_env->start_emmiter(&m_center, effect_trail); }

// ---------------------------------------------------------------------------
// A part both copies show

bool s_copy_sprite::init_object(bool restored) {
  // Registers before the base initialisation, and the level sets m_copy_offset from hor and vert.
  on_child_event(this, msg_copy_sprite_registers, restored ? 1 : 0);
  return s_sprite::init_object(restored);
}

void s_copy_sprite::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  game_parts::io_point(stream, m_copy_offset, m_object_name);
}

bool s_copy_sprite::draw() {
  s_sprite::draw();
  // The frame is moved by the copy offset for the second draw and moved back afterwards, so its
  // place and hit tests stay at the first copy.
  e_gui::shift_quad(m_frame.corners, m_copy_offset[0], m_copy_offset[1]);
  s_sprite::draw();
  e_gui::shift_quad(m_frame.corners, -m_copy_offset[0], -m_copy_offset[1]);
  return false;
}

// ---------------------------------------------------------------------------
// The level

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {
  e_engine::i_app* app = env ? env->get_app() : nullptr;
  if (!app) return;
  app->load_sound(snd_press);
  const char16_t* word = app->get_text(key_complete);
  // A missing or empty word leaves the counter showing only the numbers and a space.
  if (word && *word)
    m_complete_text = word;
  else
    show_msg("Cannot find text key '%s'", key_complete);
}

bool s_game::set_param(const std::string& key, const std::string& value) {
  // The base level reads its keys first; only hor and vert return true. on_registered and the copy
  // parts read these values when they register.
  s_base_level::set_param(key, value);
  if (key == "hor") {
    f_hor = static_cast<float>(std::atof(value.c_str()));
  } else if (key == "vert") {
    f_vert = static_cast<float>(std::atof(value.c_str()));
  } else {
    return false;
  }
  return true;
}

bool s_game::init_object(bool restored) {
  s_base_level::init_object(restored);
  p_bar = dynamic_cast<e_gui::s_progress*>(p_env->get_child(this, "bar_cnt_diff"));
  p_cnt_progress = dynamic_cast<e_gui::s_text*>(p_env->get_child(this, "cnt_object"));
  if (p_bar) p_bar->b_uses_focus = 0;
  // The counter is shown even when a widget is missing, since show_counter skips absent ones.
  // False is still returned.
  show_counter();
  if (!p_bar || !p_cnt_progress) {
    // The game still plays; what is missing just does not show.
    show_msg("Difference game '%s': no %s", m_object_name.c_str(),
             !p_bar ? "progress bar 'bar_cnt_diff'" : "counter text 'cnt_object'");
    return false;
  }
  return true;
}

void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  stream.io_f32(f_hor);
  stream.io_f32(f_vert);
  stream.io_i32(i_remaining);
  stream.io_i32(i_total);
  // Checked only after a good read: both distances must be finite and 0 <= remaining <= total.
  if (!stream.is_reading() || !stream.is_ok()) return;
  if (!game_parts::all_finite({f_hor, f_vert}) || i_total < 0 || i_remaining < 0 || i_remaining > i_total) {
    write_log("> difference game '%s': the saved counts or distances are impossible\n", m_object_name.c_str());
    stream.fail();
  }
}

std::u16string s_game::format_counter(int32_t found, int32_t total, const std::u16string& word) {
  // For example, 3 found of 7 with word w gives "3/7 w", cut to counter_capacity characters.
  std::u16string text = ascii_text(std::to_string(found) + "/" + std::to_string(total) + " ") + word;
  if (text.size() > counter_capacity) text.resize(counter_capacity);
  return text;
}

float s_game::progress() const {
  if (i_total <= 0) return 0.0f;
  // The share found, clamped to 0..1, and 0 when no difference registered; 7 in total with 4
  // remaining gives 3/7, about 0.43.
  const float v = static_cast<float>(i_total - i_remaining) / static_cast<float>(i_total);
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void s_game::show_counter() {
  m_counter_text = format_counter(i_total - i_remaining, i_total, m_complete_text);
  // Value and target are set together, so the bar jumps instead of moving.
  if (p_bar) p_bar->f_target = p_bar->f_value = progress();
  if (p_cnt_progress) {
    p_cnt_progress->m_text = m_counter_text;
    p_cnt_progress->set_text(m_counter_text.c_str());
  }
}

bool s_game::dispatch_event(int code, intptr_t param) {
  if (code == msg_find_hint) return find_hint(param);
  return s_base_level::dispatch_event(code, param);
}

bool s_game::find_hint(intptr_t param) {
  auto* record = reinterpret_cast<s_hint_record*>(param);
  // Takes the first child difference not yet pressed, writes its centre as a single point hint,
  // and stops. True is returned even when none is left or the record is null.
  for (e_gui::s_obj* child : m_children) {
    auto* difference = dynamic_cast<s_difference*>(child);
    if (!difference || !difference->uses_focus()) continue;
    if (record) {
      // The entry at the record's count, which a stale count cannot push
      // past the record's six entries.
      const int32_t at = record->count >= 0 && record->count < s_hint_record::max_entries ? record->count : 0;
      record->entries[at].x1 = difference->m_center.x;
      record->entries[at].y1 = difference->m_center.y;
      record->count = 1;
      record->kind = s_hint_record::kind_point;
    }
    break;
  }
  return true;
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case msg_difference_registers:
      if (auto* difference = dynamic_cast<s_difference*>(sender)) on_registered(difference, param != 0);
      return true;
    case msg_difference_pressed:
      if (auto* difference = dynamic_cast<s_difference*>(sender)) on_pressed(difference);
      // The click plays for every pressed event, whatever the sender.
      game_parts::play_once(p_env, snd_press);
      return true;
    case msg_copy_sprite_registers:
      if (auto* part = dynamic_cast<s_copy_sprite*>(sender)) {
        part->m_copy_offset[0] = f_hor;
        part->m_copy_offset[1] = f_vert;
      }
      // The copy part's registration also goes on to the base level.
      return s_base_level::on_child_event(sender, code, param);
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

void s_game::on_registered(s_difference* difference, bool restored) {
  difference->p_listener = this;
  // A restored difference was counted and placed before, so only its listener is set again.
  if (restored) return;
  ++i_remaining;
  ++i_total;
  // In two cases of three the difference stays in the copy its description
  // names, in the third it moves into the other copy.
  if (rnd_range(0, 2) != 1) {
    difference->m_other_offset[0] = -f_hor;
    difference->m_other_offset[1] = -f_vert;
    return;
  }
  float* r = difference->m_rect;
  // Moves the difference's rect into the other copy, copies it into the frame corners and
  // recentres it. The offset back to the first copy is then +hor, +vert.
  e_gui::shift_quad(r, f_hor, f_vert);
  for (int i = 0; i < 8; ++i) difference->m_frame.corners[i] = r[i];
  difference->m_center = e_gui::quad_centre(r);
  difference->m_other_offset[0] = f_hor;
  difference->m_other_offset[1] = f_vert;
}

void s_game::on_pressed(s_difference* difference) {
  // Starts the flight at t = 0, from where the difference was pressed toward the bar's centre.
  difference->b_flying = 1;
  difference->pt_start[0] = difference->m_center.x;
  difference->pt_start[1] = difference->m_center.y;
  // Without its bar the difference lands where it was found.
  const e_engine::s_point end = p_bar ? p_bar->m_center : difference->m_center;
  difference->pt_end[0] = end.x;
  difference->pt_end[1] = end.y;
  difference->f_fly_t = 0.0f;
}

void s_game::on_difference_found(s_difference* difference) {
  difference->enable_draw(false);
  difference->enable_update(false);
  // The count never goes below 0, and reaching 0 passes the level.
  if (i_remaining > 0) --i_remaining;
  show_counter();
  if (i_remaining == 0) pass();
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  // Forgets a widget when it is removed, so later counter updates and on_pass skip it.
  if (static_cast<e_gui::s_obj*>(p_bar) == child) p_bar = nullptr;
  if (static_cast<e_gui::s_obj*>(p_cnt_progress) == child) p_cnt_progress = nullptr;
}

void s_game::on_pass() {
  if (p_bar) p_bar->enable_draw(false);
  if (p_cnt_progress) p_cnt_progress->enable_draw(false);
  // Also hides the decoration named obj_cnt_diff when there is one.
  if (e_gui::s_obj* decoration = p_env->get_child(this, "obj_cnt_diff")) decoration->enable_draw(false);
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  // Each name is tried in turn, and the last call decides for every other name.
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("differ_game", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_difference>("diff_obj", type_name, env)) return obj;
  return e_gui::create_named<s_copy_sprite>("diff_spr", type_name, env);
}

}  // namespace difference_game
