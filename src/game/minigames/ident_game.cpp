/*
 * Runs the pairs level and its fading selector frames. The level holds the current turn in p_first
 * and p_second: an element's msg_ident_press opens it into the turn, and the later
 * msg_ident_tile_opened or msg_ident_bug_opened from the second element settles the turn by
 * comparing ids. Each msg_ident_gone rechecks all_gone to pass the level. Selectors register
 * themselves during init, filling p_selector_1 and then p_selector_2, and any further selector is
 * ignored. The click and match sounds live in file-level strings shared by every pairs level and
 * are set through set_param.
 */
#include "game/minigames/ident_game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "engine/e_log.h"
#include "engine/e_math.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "gui/o_effect.h"
#include "game/minigames/game_parts.h"

namespace ident_game {

namespace {

std::string g_snd_chelk;
std::string g_snd_right;


}  // namespace

// The reference names the file-level string itself, so a sound later set by any level is seen
// through it.
const std::string& click_sound() { return g_snd_chelk; }
const std::string& match_sound() { return g_snd_right; }

// ---------------------------------------------------------------------------
// Selectors

s_selector::s_selector(e_gui::i_gui_env* env) : s_sprite(env) {}

// A selector whose sprite init fails returns before registering, so the level never keeps it.
bool s_selector::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) return false;
  on_child_event(this, msg_ident_selector_register, 0);
  return true;
}

bool s_selector::draw() {
  // The colour is faded only for this draw and then restored, so the stored colour keeps full
  // strength and the fade never builds up from frame to frame.
  const uint32_t color = i_color;
  i_color = game_parts::faded(color, i_alpha);
  s_sprite::draw();
  i_color = color;
  return false;
}

// Alpha moves 15 per step towards 255 while shown and towards 0 while hidden, so a full fade from
// 0 takes 17 steps. A redraw is requested only when the value changed.
bool s_selector::update(uint32_t step_ms) {
  const uint8_t before = i_alpha;
  if (b_shown)
    i_alpha = static_cast<uint8_t>(std::min(255, i_alpha + 15));
  else
    i_alpha = static_cast<uint8_t>(std::max(0, i_alpha - 15));
  if (i_alpha != before) p_env->set_dirty();
  return s_sprite::update(step_ms);
}

// Alpha is not reset here, so a frame still fading out fades back in from its current alpha.
void s_selector::show_at(const e_engine::s_point& point) {
  b_shown = 1;
  game_parts::move_centre_to(*this, point.x, point.y);
  game_parts::play_once(p_env, g_snd_chelk.c_str());
}

// ---------------------------------------------------------------------------
// The level

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {}

// The base level sees every key first; only the two sound keys return true here.
bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  if (key == "snd_chelk") {
    game_parts::replace_shared_sound(p_env, g_snd_chelk, value);
    return true;
  }
  if (key == "snd_right") {
    game_parts::replace_shared_sound(p_env, g_snd_right, value);
    return true;
  }
  return false;
}

// b_ready is set after the base init, so msg_ident_gone reports that arrive during it cannot pass
// the level; the all_gone check at the end of this method covers them instead.
bool s_game::init_object(bool restored) {
  s_base_level::init_object(restored);
  b_ready = 1;
  if (!restored) {
    // Only direct s_elem children are counted. For example, ids 1, 1 and 7 give id 7 a count of 1,
    // which is logged and shown, but the level still runs.
    std::map<int32_t, int> counts;
    for (e_gui::s_obj* child : m_children)
      if (auto* elem = dynamic_cast<s_elem*>(child)) ++counts[elem->i_id];
    for (const auto& c : counts) {
      if (c.second % 2 != 0) {
        write_log("> pairs level '%s': id %d comes %d times and cannot be matched\n", m_object_name.c_str(), c.first,
                  c.second);
        show_msg("Pairs level '%s': id %d comes %d times; every id must come in pairs", m_object_name.c_str(), c.first,
                 c.second);
      }
    }
  }
  // A tile that was falling when the game was saved is gone at once; the
  // level may thus be won as it is restored.
  if (!is_passed() && all_gone()) pass();
  return true;
}

// A level with no elements counts as all gone. A tile still falling is leaving, not gone, so it
// keeps the level open.
bool s_game::all_gone() const {
  for (e_gui::s_obj* child : m_children) {
    const auto* elem = dynamic_cast<const s_elem*>(child);
    if (elem && elem->i_removal != s_elem::gone) return false;
  }
  return true;
}

// Selectors are dropped first. When the removed child belongs to the turn, the other element
// closes and the turn starts empty.
void s_game::on_child_removed(e_gui::s_obj* child) {
  if (static_cast<e_gui::s_obj*>(p_selector_1) == child) p_selector_1 = nullptr;
  if (static_cast<e_gui::s_obj*>(p_selector_2) == child) p_selector_2 = nullptr;
  if (static_cast<e_gui::s_obj*>(p_first) != child && static_cast<e_gui::s_obj*>(p_second) != child) return;
  s_elem* other = static_cast<e_gui::s_obj*>(p_first) == child ? p_second : p_first;
  p_first = p_second = nullptr;
  if (other) other->set_open(false);
  hide_selectors();
}

void s_game::hide_selectors() {
  if (p_selector_1) p_selector_1->hide();
  if (p_selector_2) p_selector_2->hide();
}

// The first press fills p_first and the second fills p_second. A press on p_first again, or any
// press while p_second is pending, is ignored. A missing selector does not stop the element from
// opening.
void s_game::open_turn(s_elem* elem) {
  s_selector* selector = nullptr;
  if (!p_first) {
    p_first = elem;
    selector = p_selector_1;
  } else {
    if (p_second || elem == p_first) return;
    p_second = elem;
    selector = p_selector_2;
  }
  if (selector) selector->show_at(elem->m_center);
  elem->set_open(true);
}

// The callers check that both elements are set. The turn is cleared on a match and on a miss
// alike.
void s_game::resolve_tiles() {
  if (p_first->i_id == p_second->i_id) {
    game_parts::play_once(p_env, g_snd_right.c_str());
    p_first->remove();
    p_second->remove();
  } else {
    p_first->set_open(false);
    p_second->set_open(false);
  }
  p_first = p_second = nullptr;
  hide_selectors();
}

// With bugs A (id 3) and B (id 5), A closes and B becomes p_first. The selectors are swapped so
// p_selector_1 still marks B, and A's old frame hides.
void s_game::resolve_bug() {
  if (p_first->i_id == p_second->i_id) {
    resolve_tiles();
    return;
  }
  // The second bug stays selected and starts the next turn.
  p_first->set_open(false);
  p_first = p_second;
  p_second = nullptr;
  std::swap(p_selector_1, p_selector_2);
  if (p_selector_2) p_selector_2->hide();
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case msg_ident_press:
      if (auto* elem = dynamic_cast<s_elem*>(sender)) open_turn(elem);
      return true;
    case msg_ident_tile_opened:
      // Only the second element's finished opening settles the turn. The first element's report
      // arrives while p_second is null and is ignored.
      if (sender && sender == p_second && p_first) resolve_tiles();
      return true;
    case msg_ident_bug_opened:
      if (sender && sender == p_second && p_first) resolve_bug();
      return true;
    case msg_ident_gone:
      if (b_ready && !is_passed() && all_gone()) pass();
      return s_base_level::on_child_event(sender, code, param);
    case msg_ident_selector_register:
      if (auto* selector = dynamic_cast<s_selector*>(sender)) {
        if (!p_selector_1)
          p_selector_1 = selector;
        else if (!p_selector_2)
          p_selector_2 = selector;
      }
      return s_base_level::on_child_event(sender, code, param);
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

// Elements already falling or flying are skipped, so they keep updating until they leave the
// screen.
void s_game::on_pass() {
  for (e_gui::s_obj* child : m_children) {
    auto* elem = dynamic_cast<s_elem*>(child);
    if (elem && !elem->is_removed()) {
      elem->enable_draw(false);
      elem->enable_update(false);
    }
  }
  for (s_selector* selector : {p_selector_1, p_selector_2}) {
    if (!selector) continue;
    selector->enable_draw(false);
    selector->enable_update(false);
  }
}

// Each name is tried in turn, and the last call yields null for a name none of them matches.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* o = e_gui::create_named<s_game>("ident_game", type_name, env)) return o;
  if (e_gui::s_obj* o = e_gui::create_named<s_plitka>("ident_plitka", type_name, env)) return o;
  if (e_gui::s_obj* o = e_gui::create_named<s_bug>("ident_bug", type_name, env)) return o;
  return e_gui::create_named<s_selector>("ident_selector", type_name, env);
}

}  // namespace ident_game
