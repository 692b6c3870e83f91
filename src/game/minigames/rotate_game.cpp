/*
 * Turns sprite elements one step of a full turn per left press and reports their combined position
 * upward. Each s_elem eases f_angle from f_start to f_target over 100 update steps. It then
 * advances i_pos modulo cnt_rot and sends msg_rotate_turned through its own event handler. s_game
 * answers by passing the mul-weighted sum of all element positions to its parent. Effect children
 * of an element are laid over it and started with each turn.
 */
#include "game/minigames/rotate_game.h"

#include <cmath>
#include <cstdlib>

#include "engine/e_image.h"
#include "engine/e_log.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "gui/o_effect.h"
#include "game/minigames/game_parts.h"

namespace rotate_game {

namespace {

const char* const snd_turn = "data\\sound\\minigame\\rg_chelk.ogg";
constexpr double full_turn = 6.283185307179586;
// A turn advances by this much each update step.
constexpr float turn_rate = 0.01f;

}  // namespace

// ---------------------------------------------------------------------------
// The element

s_elem::s_elem(e_gui::i_gui_env* env) : s_sprite(env) {
  b_modal = 0;
  b_moved = 1;
}

bool s_elem::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  // Parsed once for every key. A cnt_rot below 1 is refused, but the key still counts as taken.
  const int v = std::atoi(value.c_str());
  if (key == "cnt_rot") {
    // A full turn of no steps has no step angle.
    if (v < 1)
      show_msg("rotate_elem: cnt_rot %d is below 1; %d steps kept", v, static_cast<int>(cnt_rot));
    else
      cnt_rot = v;
  } else if (key == "dir") {
    dir = static_cast<uint8_t>(v);
  } else if (key == "mul") {
    mul = v;
  } else {
    return false;
  }
  return true;
}

bool s_elem::init_object(bool restored) {
  // A cnt_rot of 4 gives about 1.5708; the default step of pi matches the default cnt_rot of 2.
  f_step = static_cast<float>(full_turn / cnt_rot);
  return s_sprite::init_object(restored);
}

void s_elem::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_u8(turning);
  stream.io_f32(f_step);
  stream.io_f32(f_angle);
  stream.io_f32(f_target);
  stream.io_f32(f_start);
  stream.io_f32(f_progress);
  stream.io_i32(i_pos);
  stream.io_i32(cnt_rot);
  stream.io_i32(mul);
  stream.io_u8(dir);
  if (!stream.is_reading() || !stream.is_ok()) return;
  // turn_forward is the highest state, so the first test bounds turning to the three states.
  bool ok = turning <= turn_forward && cnt_rot >= 1 && i_pos >= 0 && i_pos < cnt_rot && f_progress >= 0.0f &&
            f_progress <= 1.0f;
  ok = ok && game_parts::all_finite({f_step, f_angle, f_target, f_start});
  check_record(stream, ok, "rotate element", m_object_name, "values no element can have");
}

bool s_elem::update(uint32_t step_ms) {
  if (turning != turn_idle) {
    // Progress grows by a fixed amount per update rather than by step_ms, so a turn lasts 100
    // updates whatever their length.
    f_progress += turn_rate;
    if (f_progress >= 1.0f) {
      f_progress = 1.0f;
      // i_pos wraps: with cnt_rot 4 it goes from 3 back to 0.
      if (++i_pos >= cnt_rot) i_pos = 0;
      end_turn();
    }
    // The angle of the last step stands in the middle term.
    const float t = f_progress, u = 1.0f - t;
    // A quadratic blend: at t = 1 the angle lands exactly on f_target.
    f_angle = u * u * f_start + 2.0f * t * u * f_angle + t * t * f_target;
    m_frame.a = f_angle;
    dispatch_event(gui_event_rebuild, 0);
  }
  return s_sprite::update(step_ms);
}

void s_elem::end_turn() {
  turning = turn_idle;
  // Sent with the element itself as sender; s_game forwards msg_rotate_turned only when it comes
  // from an s_elem.
  on_child_event(this, msg_rotate_turned, 0);
}

bool s_elem::on_mouse_down(const e_engine::s_point*, int button) {
  // Presses during a turn and buttons above zero are swallowed without starting a turn.
  if (turning != turn_idle || button > 0) return true;
  game_parts::play_once(p_env, snd_turn);
  start_turn();
  for (e_gui::s_obj* child : m_children) {
    auto* effect = dynamic_cast<e_gui::s_effect*>(child);
    if (!effect) continue;
    // Each effect is laid over the element's current rectangle, frame corners and centre before it
    // starts.
    for (int i = 0; i < 8; ++i) {
      effect->m_rect[i] = m_rect[i];
      effect->m_frame.corners[i] = m_frame.corners[i];
    }
    effect->m_center = m_center;
    effect->start(nullptr);
  }
  return true;
}

void s_elem::start_turn() {
  f_start = f_angle;
  f_progress = 0.0f;
  if (dir) {
    f_target = f_angle - f_step;
    turning = turn_backward;
  } else {
    f_target = f_angle + f_step;
    turning = turn_forward;
  }
}

bool s_elem::hit_test(float x, float y) {
  if (!p_img) return false;
  // Measured from the rectangle's second corner, ignoring the turned frame.
  const float dx = x - m_rect[2], dy = y - m_rect[3];
  // Differences no pixel index holds (far away, or not numbers) miss.
  const float limit = 2147483520.0f;
  // The negated test also rejects NaN.
  if (!(std::fabs(dx) < limit && std::fabs(dy) < limit)) return false;
  return p_img->is_pixel_set(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

// ---------------------------------------------------------------------------
// The game

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {
  // Loads the turn sound up front when an app exists.
  if (e_engine::i_app* app = env ? env->get_app() : nullptr) app->load_sound(snd_turn);
}

intptr_t s_game::position_sum() const {
  intptr_t sum = 0;
  for (e_gui::s_obj* child : m_children)
    if (auto* elem = dynamic_cast<s_elem*>(child)) sum += static_cast<intptr_t>(elem->mul) * elem->i_pos;
  return sum;
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == msg_rotate_turned && dynamic_cast<s_elem*>(sender)) {
    if (p_parent) p_parent->on_child_event(this, msg_rotate_turned, position_sum());
    return true;
  }
  return s_base_level::on_child_event(sender, code, param);
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("rotate_game", type_name, env)) return obj;
  return e_gui::create_named<s_elem>("rotate_elem", type_name, env);
}

}  // namespace rotate_game
