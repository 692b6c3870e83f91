/*
 * Runs a swap puzzle on a row of pieces. Each piece registers with the level, which gives a fresh
 * piece its home place in registration order and then mixes the row. The first press selects a
 * piece and the second swaps the two. Their places change at once, while each piece animates
 * through the phases of targets: lighting up, fading out, jumping to the other's x, and fading
 * back in. Each piece then reports msg_changer_swapped so the level checks the win; after the win,
 * pieces stop taking focus.
 */
#include "game/minigames/changer_game.h"

#include <algorithm>

#include "engine/e_log.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace changer_game {

namespace {

// Glow and alpha each phase of the swap moves toward.
struct phase_targets {
  float glow;
  float alpha;
};
// Indexed by i_phase: light up at full alpha, fade out, then fade back in.
constexpr phase_targets targets[4] = {{255.0f, 255.0f}, {0.0f, 0.0f}, {0.0f, 255.0f}, {0.0f, 255.0f}};

// Moves by at most step and never passes the target: 250 toward 255 by 10 gives 255.
float toward(float value, float target, float step) {
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

bool in_byte_range(float v) { return v >= 0.0f && v <= 255.0f; }

void drop_focus(e_gui::s_obj* obj) {
  if (obj->p_parent && obj->p_parent->p_focus == obj) obj->get_env()->clear_focus(obj);
}

}  // namespace

// ---------------------------------------------------------------------------
// The piece

s_elem::s_elem(e_gui::i_gui_env* env) : s_sprite(env) {
  b_modal = 0;
  b_use_focus = 1;
}

bool s_elem::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) return false;
  on_child_event(this, msg_changer_register, restored ? 1 : 0);
  return true;
}

void s_elem::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  stream.io_f32s(swap_target, 2);
  stream.io_i32(i_place);
  stream.io_f32(f_glow);
  stream.io_f32(f_alpha);
  stream.io_f32(f_timer);
  stream.io_flag(b_selected);
  stream.io_flag(b_swapping);
  stream.io_i32(i_phase);
  if (!stream.is_reading() || !stream.is_ok()) return;
  // Only a negative place is rejected here; the upper end is not checked.
  const bool ok = game_parts::all_finite(swap_target, 2) && i_place >= 0 &&
                  in_byte_range(f_glow) && in_byte_range(f_alpha) && in_byte_range(f_timer) &&
                  i_phase >= phase_light && i_phase <= phase_end;
  check_record(stream, ok, "changer piece", m_object_name, "values no piece can have");
}

bool s_elem::draw() {
  const uint32_t saved = i_color;
  const uint32_t rgb = saved & 0x00FFFFFFu;
  const uint32_t a = saved >> 24;
  // While swapping, the alpha byte scales by f_alpha: 255 times 128 over 255 gives 128.
  if (b_swapping) i_color = (a * static_cast<uint32_t>(f_alpha) / 255u) << 24 | rgb;
  s_sprite::draw();
  // The glow copy's alpha scales the same way and is skipped at 0; i_color is restored after both
  // draws.
  const uint32_t glow = a * static_cast<uint32_t>(f_glow) / 255u;
  if (glow) game_parts::draw_additive(*this, glow << 24 | rgb);
  i_color = saved;
  return false;
}

bool s_elem::update(uint32_t step_ms) {
  const float glow = f_glow, alpha = f_alpha;
  // A piece glows while selected or during a phase whose glow target is 255.
  const bool lit = b_selected || (b_swapping && targets[i_phase].glow == 255.0f);
  f_glow = toward(f_glow, lit ? 255.0f : 0.0f, fade_step);
  if (b_swapping) {
    f_alpha = toward(f_alpha, targets[i_phase].alpha, fade_step);
    // f_timer counts down by fade_step per update. Once it runs out, the phase ends only when glow
    // and alpha sit on the phase's targets.
    const float left = f_timer - fade_step;
    if (left > 0.0f) {
      f_timer = left;
    } else {
      f_timer = 0.0f;
      if (f_glow == targets[i_phase].glow && f_alpha == targets[i_phase].alpha) end_phase();
    }
  }
  if (f_glow != glow || f_alpha != alpha) p_env->set_dirty();
  return s_sprite::update(step_ms);
}

void s_elem::end_phase() {
  // The jump to the other piece's x happens as the fade-out ends, while the piece is invisible.
  if (i_phase == phase_fade_out) {
    game_parts::move_centre_to(*this, swap_target[0], swap_target[1]);
  }
  if (i_phase < phase_end) {
    ++i_phase;
    return;
  }
  // After the last phase the piece resets, takes focus again and reports the swap.
  b_swapping = 0;
  i_phase = phase_light;
  b_use_focus = 1;
  on_child_event(this, msg_changer_swapped, 0);
}

bool s_elem::on_mouse_down(const e_engine::s_point*, int) {
  on_child_event(this, msg_changer_pressed, 0);
  return true;
}

void s_elem::start_swap(float x, float y) {
  swap_target[0] = x;
  swap_target[1] = y;
  b_swapping = 1;
  b_selected = 0;
  b_use_focus = 0;
  drop_focus(this);
}

// ---------------------------------------------------------------------------
// The game

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {}

bool s_game::init_object(bool restored) {
  if (!s_base_level::init_object(restored)) return false;
  if (!restored) {
    mix();
  } else if (!m_saved_selected.empty()) {
    for (s_elem* piece : m_pieces) {
      if (piece->m_object_name == m_saved_selected) {
        p_selected = piece;
        break;
      }
    }
  }
  return true;
}

void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  uint8_t selected = p_selected ? 1 : 0;
  stream.io_flag(selected);
  if (!selected) return;
  std::string name = p_selected ? p_selected->m_object_name : std::string();
  stream.io_text(name);
  if (stream.is_reading() && stream.is_ok()) m_saved_selected = name;
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  auto* piece = dynamic_cast<s_elem*>(sender);
  switch (code) {
    case msg_changer_register:
      if (piece) {
        // Fresh pieces get their registration order as home place; restored ones keep their saved
        // place.
        if (param == 0) piece->i_place = static_cast<int32_t>(m_pieces.size());
        m_pieces.push_back(piece);
      }
      return true;
    case msg_changer_pressed:
      if (piece) on_press(piece);
      return true;
    case msg_changer_swapped:
      if (!is_passed() && is_solved()) pass();
      // A piece whose swap ends after the win stays as the win left it.
      if (is_passed() && piece) lock(piece);
      return true;
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  m_pieces.erase(std::remove(m_pieces.begin(), m_pieces.end(), child), m_pieces.end());
  if (p_selected == child) p_selected = nullptr;
}

void s_game::on_pass() {
  for (s_elem* piece : m_pieces) lock(piece);
}

void s_game::lock(s_elem* piece) {
  piece->b_use_focus = 0;
  drop_focus(piece);
}

bool s_game::is_solved() const {
  // Solved when the piece at index i of m_pieces sits at place i.
  for (size_t i = 0; i < m_pieces.size(); ++i)
    if (m_pieces[i]->i_place != static_cast<int32_t>(i)) return false;
  return true;
}

// Swaps the two pieces' x positions and their places; y stays.
void s_game::exchange(s_elem* a, s_elem* b) {
  if (a == b) return;
  const float dx = b->m_center.x - a->m_center.x;
  game_parts::shift(*a, dx, 0.0f);
  game_parts::shift(*b, -dx, 0.0f);
  a->dispatch_event(gui_event_rebuild, 0);
  b->dispatch_event(gui_event_rebuild, 0);
  std::swap(a->i_place, b->i_place);
}

void s_game::mix() {
  const size_t n = m_pieces.size();
  // Pairs piece j with piece k, where k starts at 2 and wraps to 0. With three pieces A, B, C the
  // exchanges are A-C, B-A, C-B, leaving places 1, 0, 2. With two pieces, both pairs are a piece
  // with itself.
  size_t k = 2;
  for (size_t j = 0; j < n; ++j) {
    if (k >= n) k = 0;
    exchange(m_pieces[j], m_pieces[k]);
    ++k;
  }
  // Some counts come out of the mix solved (two and four pieces, and more):
  // then every piece moves on by one place.
  if (n < 2 || !is_solved()) return;
  // place_x maps each place to its x; each piece then moves to the next place's x, and the last
  // wraps to place 0.
  std::vector<float> place_x(n);
  for (const s_elem* piece : m_pieces) place_x[static_cast<size_t>(piece->i_place)] = piece->m_center.x;
  for (s_elem* piece : m_pieces) {
    const size_t next = (static_cast<size_t>(piece->i_place) + 1) % n;
    game_parts::shift(*piece, place_x[next] - piece->m_center.x, 0.0f);
    piece->dispatch_event(gui_event_rebuild, 0);
    piece->i_place = static_cast<int32_t>(next);
  }
}

void s_game::on_press(s_elem* piece) {
  if (piece == p_selected || piece->b_swapping) return;
  s_elem* first = p_selected;
  if (!first) {
    piece->b_selected = 1;
    piece->b_use_focus = 0;
    drop_focus(piece);
    p_selected = piece;
    return;
  }
  // Places swap at once, so the win check when the animation ends already sees the new order.
  std::swap(first->i_place, piece->i_place);
  const float first_x = first->m_center.x;
  first->start_swap(piece->m_center.x, first->m_center.y);
  piece->start_swap(first_x, piece->m_center.y);
  // The first piece glows already and waits while the second one lights up.
  first->f_timer = 255.0f;
  p_selected = nullptr;
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("changer_game", type_name, env)) return obj;
  return e_gui::create_named<s_elem>("changer_elem", type_name, env);
}

}  // namespace changer_game
