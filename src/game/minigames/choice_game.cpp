/*
 * Runs a "pick the right variant" level. Each element reports itself to the level from its
 * init_object, and a fresh level then gives every element its choices. Each press calls the
 * element's next_variant. A scroll element eases its image strip to the next frame column and
 * reports when it comes to rest on its right column. A colour element steps through the right
 * colours of all colour elements, moves its effect children and reports after a wait. The level
 * passes once every registered element is right, and then switches off their focus. A glow fades
 * with the cursor focus. One click sound in this namespace serves every choice level.
 */
#include "game/minigames/choice_game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "gui/o_effect.h"
#include "game/minigames/game_parts.h"

namespace choice_game {

namespace {

// Holds the click for every choice element of every choice level; each "snd_chelk" replaces
// whatever sound an earlier level set.
std::string g_click_sound;
// Caps the effect children a colour element moves per press: the counter check in next_variant
// breaks at the sixteenth effect, so at most 15 are moved.
constexpr int max_effect_moves = 15;
// Draws of a start colour before the first other colour is taken.
constexpr int start_draws = 12;

// Returns one 8-bit channel of an ARGB colour; for example, channel(0xFF804020, 8) is 0x40.
uint32_t channel(uint32_t color, int shift) { return (color >> shift) & 0xFFu; }

}  // namespace

const std::string& click_sound() { return g_click_sound; }

// ---------------------------------------------------------------------------
// Elements

s_elem::s_elem(e_gui::i_gui_env* env) : s_sprite(env) {
  b_use_focus = 1;
  b_modal = 0;
}

// Any button counts and the press is always consumed; whether a running scroll or wait blocks the
// change is left to each next_variant.
bool s_elem::on_mouse_down(const e_engine::s_point*, int) {
  next_variant();
  return true;
}

void s_elem::restart_effects() {
  for (e_gui::s_obj* child : m_children)
    if (auto* effect = dynamic_cast<e_gui::s_effect*>(child)) effect->start("");
}

// The base always sees the key first. Only "right_col" returns true, and atoi turns a non-number
// into 0, which init_object then rejects because columns start at 1.
bool s_scroll_elem::set_param(const std::string& key, const std::string& value) {
  s_elem::set_param(key, value);
  if (key != "right_col") return false;
  i_right_col = std::atoi(value.c_str());
  return true;
}

bool s_scroll_elem::init_object(bool restored) {
  bool ok = true;
  // A restored element keeps its saved column. Without an image there are no columns to pick or
  // check.
  if (!restored && p_img) {
    const int32_t cols = p_img->get_columns();
    m_frame.col = static_cast<float>(rnd_range(1, cols));
    if (i_right_col < 1 || i_right_col > cols) {
      show_msg("Choice element '%s': right_col %d is not one of its %d columns", m_object_name.c_str(), i_right_col,
               cols);
      ok = false;
    }
  }
  // The element registers before the base initialisation, so the level counts it even when its
  // right column is invalid; the false result is still returned.
  report(msg_choice_elem_registers);
  return s_elem::init_object(restored) && ok;
}

void s_scroll_elem::serialise(gui_stream& stream) {
  s_elem::serialise(stream);
  stream.io_i32(i_right_col);
  stream.io_f32(f_scroll_time);
  stream.io_f32(f_scroll_left);
  stream.io_flag(b_forward);
  stream.io_f32(f_target_col);
  stream.io_f32(f_start_col);
  // Only a successful read is checked. A timer that timer_ok rejects or a non-finite column fails
  // the whole stream.
  if (!stream.is_reading() || !stream.is_ok()) return;
  if (!game_parts::timer_ok(f_scroll_time) || !game_parts::timer_ok(f_scroll_left) ||
      !game_parts::all_finite({f_target_col, f_start_col})) {
    write_log("> choice element '%s': the saved scroll is impossible\n", m_object_name.c_str());
    stream.fail();
  }
}

void s_scroll_elem::next_variant() {
  // Presses during a scroll are ignored, and a one-column strip has no other variant.
  if (is_scrolling() || !p_img || p_img->get_columns() <= 1) return;
  const float c = std::floor(m_frame.col);
  const float n = static_cast<float>(p_img->get_columns());
  // The columns run 1, 2, ..., n, n - 1, ..., 1, 2, ...
  if (b_forward && c >= n) b_forward = 0;
  else if (!b_forward && c <= 1.0f) b_forward = 1;
  // Example with n = 3: at column 3 going forward, the direction turns, giving start 3 and target
  // 2. At column 1 going back, it turns again and the target is 2.
  f_start_col = c;
  f_target_col = b_forward ? c + 1.0f : c - 1.0f;
  game_parts::play_once(p_env, g_click_sound);
  // Setting the time left is what starts the scroll; update then runs it.
  f_scroll_left = f_scroll_time;
}

bool s_scroll_elem::update(uint32_t step_ms) {
  if (is_scrolling()) {
    e_gui::count_down(f_scroll_left);
    // e rises from 0 to 1 as the time runs out.
    const float e = 1.0f - f_scroll_left / f_scroll_time;
    // The weights reduce to start + e² × (target − start). This eases in and ends exactly on the
    // target, which is_right compares with ==. For example, going from 2 to 3 at e = 0.5 gives
    // column 2.25.
    m_frame.col = e * e * f_target_col + f_start_col * ((1.0f - e) * (1.0f - e) + 2.0f * e * (1.0f - e));
    p_env->set_dirty();
    // Only at the end does the level hear of a right column; the effects restart whichever column
    // was reached.
    if (f_scroll_left == 0.0f) {
      if (is_right()) report(msg_choice_elem_right);
      restart_effects();
    }
  }
  return s_elem::update(step_ms);
}

bool s_scroll_elem::draw() {
  if (!p_img) return false;
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  e_gui::select_blend(graph, i_mode);
  graph->set_color_argb(i_color);
  const float row = static_cast<float>(frame_row(m_frame.row, std::max(1, p_img->get_rows())));
  // A still element draws its column snapped to the frame grid. During an animation, a move or a
  // scroll, the fractional column is drawn unsnapped so the strip slides between frames.
  if (i_state != e_engine::anim_playing && !b_moved && !is_scrolling())
    graph->draw_image_frame(p_img, m_frame.corners, m_frame.col, row);
  else
    graph->draw_image_frame_unsnapped(p_img, m_frame.corners, m_frame.col, row);
  return false;
}

s_color_elem::s_color_elem(e_gui::i_gui_env* env) : s_elem(env) {
  // Unused colour slots are opaque white.
  std::fill(m_colors, m_colors + max_colors, 0xFFFFFFFFu);
}

bool s_color_elem::init_object(bool restored) {
  // The element registers before its own initialisation, so it is in the level's list even if that
  // initialisation fails.
  report(msg_choice_elem_registers);
  if (!s_elem::init_object(restored)) return false;
  // On a fresh start, i_color as it stands after the base initialisation becomes the right colour;
  // a restored element keeps its saved one.
  if (!restored) i_right_color = i_color;
  return true;
}

void s_color_elem::serialise(gui_stream& stream) {
  s_elem::serialise(stream);
  stream.io_u32(i_right_color);
  stream.io_f32(f_cycle_time);
  stream.io_f32(f_cycle_left);
  stream.io_i32(i_color_index);
  stream.io_i32(i_color_count);
  for (uint32_t& color : m_colors) stream.io_u32(color);
  if (!stream.is_reading() || !stream.is_ok()) return;
  // A count of 0 still allows index 0, the first slot, which is white.
  const bool counts = i_color_count >= 0 && i_color_count <= max_colors && i_color_index >= 0 &&
                      i_color_index < std::max(1, i_color_count);
  if (!counts || !game_parts::timer_ok(f_cycle_time) || !game_parts::timer_ok(f_cycle_left)) {
    write_log("> choice element '%s': the saved colours or wait are impossible\n", m_object_name.c_str());
    stream.fail();
  }
}

void s_color_elem::set_choices(const std::vector<s_elem*>& elements) {
  // Scroll elements have no right colour: only colour elements count.
  for (s_elem* element : elements) {
    const auto* other = dynamic_cast<const s_color_elem*>(element);
    // This element's own right colour is included when it is in the list. Entries beyond
    // max_colors are dropped, and two elements with equal right colours give two entries.
    if (other && i_color_count < max_colors) m_colors[i_color_count++] = other->i_right_color;
  }
  // The object colour and every frame channel go to white, so update_vertices shows exactly the
  // chosen colour.
  i_color = 0xFFFFFFFFu;
  for (float& c : m_frame.c) c = 255.0f;
  const uint32_t count = static_cast<uint32_t>(i_color_count);
  i_color_index = static_cast<int32_t>(rnd_int(count));
  // Up to start_draws random draws in all try to land on a colour other than the right one.
  for (int i = 1; i < start_draws && shown_color() == i_right_color; ++i)
    i_color_index = static_cast<int32_t>(rnd_int(count));
  // If the draws still show the right colour, the first differing entry is taken. If every entry
  // equals the right colour (say, a single colour element), index 0 stays and the element starts
  // right.
  if (shown_color() == i_right_color) {
    i_color_index = 0;
    for (int32_t k = 0; k < i_color_count; ++k) {
      if (m_colors[k] != i_right_color) {
        i_color_index = k;
        break;
      }
    }
  }
  dispatch_event(gui_event_rebuild, 0);
}

void s_color_elem::update_vertices() {
  s_elem::update_vertices();
  const uint32_t shown = shown_color();
  uint32_t out = 0;
  // Multiplies channel by channel and scales back to 0..255; for example, 0xFF808080 times
  // 0xFFFF0000 gives 0xFF800000.
  for (int shift = 24; shift >= 0; shift -= 8) out |= (channel(i_color, shift) * channel(shown, shift) / 255u) << shift;
  i_color = out;
}

void s_color_elem::next_variant() {
  // Wraps round: with 3 colours, index 2 goes to 0. An empty list keeps index 0.
  if (i_color_count > 0) i_color_index = (i_color_index + 1) % i_color_count;
  game_parts::play_once(p_env, g_click_sound);
  int moves = 0;
  for (e_gui::s_obj* child : m_children) {
    auto* effect = dynamic_cast<e_gui::s_effect*>(child);
    if (!effect) continue;
    if (moves++ == max_effect_moves) break;
    float x, y;
    // Stops at the first effect for which no opaque point is found.
    if (!get_random_opaque_point(&x, &y)) break;
    const float dx = x - effect->m_center.x, dy = y - effect->m_center.y;
    // The rect and the frame shift by the same delta, so the effect keeps its shape and ends
    // centred on the chosen point.
    e_gui::shift_quad(effect->m_rect, dx, dy);
    e_gui::shift_quad(effect->m_frame.corners, dx, dy);
    effect->m_center.x = x;
    effect->m_center.y = y;
    effect->start("");
  }
  // The right-colour check waits for this countdown, and each press restarts it, so only the
  // colour left showing at the end of a full wait is reported.
  f_cycle_left = f_cycle_time;
  dispatch_event(gui_event_rebuild, 0);
}

bool s_color_elem::update(uint32_t step_ms) {
  if (f_cycle_left != 0.0f && f_cycle_time != 0.0f) {
    e_gui::count_down(f_cycle_left);
    if (f_cycle_left == 0.0f && is_right()) report(msg_choice_elem_right);
  }
  return s_elem::update(step_ms);
}

bool s_color_elem::hit_test(float x, float y) {
  // Outside an animation, only opaque pixels take the cursor.
  return i_state != e_engine::anim_playing ? hit_test_pixel(x, y) : s_elem::hit_test(x, y);
}

// ---------------------------------------------------------------------------
// The glow

s_glow::s_glow(e_gui::i_gui_env* env) : s_sprite(env) {
  // The glow starts fully transparent: both its alpha byte and its frame alpha are zero.
  i_color &= 0x00FFFFFFu;
  m_frame.c[0] = 0.0f;
  b_use_focus = 1;
  b_modal = 0;
}

bool s_glow::update(uint32_t step_ms) {
  float& alpha = m_frame.c[0];
  const uint32_t before = i_color;
  // Moves by 8 per update, so going from 0 to full takes 32 updates.
  if (has_global_focus())
    alpha = std::min(alpha + 8.0f, 255.0f);
  else if (alpha != 0.0f)
    alpha = std::max(alpha - 8.0f, 0.0f);
  if (p_parent && b_inherit) {
    // With inherit set, the glow's alpha is scaled by the parent's: alpha 128 under a parent alpha
    // of 0x80 gives 128 × 128 / 255 = 64.
    const uint32_t a = static_cast<uint32_t>(alpha) * (p_parent->i_color >> 24) / 255u;
    i_color = (i_color & 0x00FFFFFFu) | a << 24;
  }
  // A redraw is requested only when the colour actually changed.
  if (i_color != before) p_env->set_dirty();
  return s_sprite::update(step_ms);
}

// ---------------------------------------------------------------------------
// The level

bool s_game::init_object(bool restored) {
  // Elements register during the base initialisation, so m_elements is complete before
  // set_choices. The base result is not passed on; this always returns true.
  s_base_level::init_object(restored);
  if (!restored)
    for (s_elem* element : m_elements) element->set_choices(m_elements);
  return true;
}

bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  if (key != "snd_chelk") return false;
  game_parts::replace_shared_sound(p_env, g_click_sound, value);
  return true;
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case msg_choice_elem_registers:
      if (auto* element = dynamic_cast<s_elem*>(sender))
        if (std::find(m_elements.begin(), m_elements.end(), element) == m_elements.end()) m_elements.push_back(element);
      return true;
    case msg_choice_elem_right:
      // Every element is checked, not only the sender, so whichever one comes right last passes
      // the level.
      if (std::all_of(m_elements.begin(), m_elements.end(), [](const s_elem* e) { return e->is_right(); })) pass();
      if (is_passed() && sender) p_env->clear_focus(sender);
      return true;
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

void s_game::on_pass() {
  for (s_elem* element : m_elements) element->b_use_focus = 0;
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  // Drops a removed element so the all-right check no longer looks at it.
  m_elements.erase(std::remove(m_elements.begin(), m_elements.end(), child), m_elements.end());
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  // Tries each type name in turn; the first match creates the object.
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("choice_game", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_scroll_elem>("choice_scroll_elem", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_color_elem>("choice_color_elem", type_name, env)) return obj;
  return e_gui::create_named<s_glow>("choice_glow", type_name, env);
}

}  // namespace choice_game
