/*
 * Runs the stacking puzzle: pieces and posts announce themselves through on_child_event as they
 * are initialised, and the game collects them into m_elems and m_ceils and makes itself each
 * post's listener. A fresh level is then dealt by rand_mix_to_ceils; a restored one turns the
 * stack names each post read in serialise, and the carried piece's name, back into pointers, so
 * those records must be read before the game's init_object runs. Presses on a post come back to
 * the game as msg_totem_ceil_pressed, which lifts or puts pieces through the post's pop_elem,
 * can_put and push_elem. Each update the carried piece follows the cursor, and every post asks the
 * game through the listener whether its stack would react. A put that lands is followed by the win
 * check, and the pass rebuilds every stack in type order.
 */
#include "game/minigames/totem_game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace totem_game {

namespace {

// Loaded in the game's constructor and played by play_once when a piece is lifted, put down or
// refused; effect_put names the emitter started at a put piece's corners.
const char* const snd_get = "data\\sound\\minigame\\totem_get.ogg";
const char* const snd_put = "data\\sound\\minigame\\totem_put.ogg";
const char* const snd_refuse = "data\\sound\\minigame\\totem_refuse.ogg";
const char* const effect_put = "brush_dust";

// Base 10 with no error check: leading digits are taken and text that is not a number gives 0, so
// "4x" reads as 4 and "x" as 0.
int32_t to_int(const std::string& value) { return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10)); }

}  // namespace

// ---------------------------------------------------------------------------
// The piece

s_elem::s_elem(e_gui::i_gui_env* env) : s_sprite(env) { b_moved = 1; }

bool s_elem::set_param(const std::string& key, const std::string& value) {
  // The sprite sees every key first; true is returned only for the four piece keys, and head is
  // kept as a byte, so any nonzero number marks a head.
  s_sprite::set_param(key, value);
  if (key == "id") {
    i_id = to_int(value);
  } else if (key == "type") {
    i_type = to_int(value);
  } else if (key == "offset_up") {
    f_offset_up = static_cast<float>(std::atof(value.c_str()));
  } else if (key == "head") {
    b_head = static_cast<uint8_t>(to_int(value));
  } else {
    return false;
  }
  return true;
}

bool s_elem::init_object(bool restored) {
  if (!s_sprite::init_object(restored)) return false;
  // Sent with the piece itself as sender; the game hides a fresh piece (param 0) until the deal
  // pushes it onto a post, and leaves a restored piece as it is.
  on_child_event(this, msg_totem_elem_register, restored ? 1 : 0);
  return true;
}

void s_elem::serialise(gui_stream& stream) {
  // One field sequence serves both reading and writing, so a field can only be added or moved on
  // both sides at once; a read record with a non-finite offset or a glow outside 0 to 255 is
  // rejected.
  s_sprite::serialise(stream);
  stream.io_i32(i_id);
  stream.io_i32(i_type);
  stream.io_i32(i_ceil_id);
  stream.io_f32(f_offset_up);
  stream.io_u8(b_head);
  stream.io_u8(b_highlight);
  stream.io_f32(f_glow);
  if (stream.is_reading() && stream.is_ok())
    check_record(stream, std::isfinite(f_offset_up) && f_glow >= 0.0f && f_glow <= 255.0f, "totem piece", m_object_name,
                 "values no piece can have");
}

bool s_elem::draw() {
  s_sprite::draw();
  // The glow is cut to a whole number; below 1 it adds no pass at all.
  const uint32_t glow = static_cast<uint32_t>(f_glow);
  if (glow != 0) game_parts::draw_additive(*this, game_parts::faded(i_color, glow));
  return false;
}

bool s_elem::update(uint32_t step_ms) {
  // Moves by 10 per call whatever step_ms says: from 0 a highlighted piece reaches 255 after 26
  // updates (250, then capped), and fades out in as many.
  f_glow = b_highlight ? std::min(f_glow + 10.0f, 255.0f) : std::max(f_glow - 10.0f, 0.0f);
  return s_sprite::update(step_ms);
}

// Indices 1, 3, 5 and 7 hold the y values of the four corners, so top and bottom hold for a turned
// rectangle too.
float s_elem::top() const { return std::min({m_rect[1], m_rect[3], m_rect[5], m_rect[7]}); }

float s_elem::bottom() const { return std::max({m_rect[1], m_rect[3], m_rect[5], m_rect[7]}); }

// ---------------------------------------------------------------------------
// The post

s_ceil::s_ceil(e_gui::i_gui_env* env) : s_obj(env) {
  b_modal = 0;
  // The post takes focus, which the has_global_focus test in update needs; on_pass turns it off
  // again.
  b_use_focus = 1;
}

bool s_ceil::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  if (key == "id") {
    i_id = to_int(value);
  } else if (key == "max") {
    const int32_t max = to_int(value);
    // Clamped to 0 to max_capacity with a log line, so max="100" becomes 64 and max="-2" becomes
    // 0; cnt_must_stay is not clamped here but checked by the game's deal_fits.
    i_max = std::min(std::max(max, 0), max_capacity);
    if (i_max != max)
      write_log("> totem post '%s': max %d taken as %d (0 to %d)\n", m_object_name.c_str(), max, i_max, max_capacity);
  } else if (key == "cnt_must_stay") {
    i_cnt_must_stay = to_int(value);
  } else {
    return false;
  }
  return true;
}

bool s_ceil::init_object(bool restored) {
  if (!s_obj::init_object(restored)) return false;
  // One slot more than max: the player may only put while fewer than max stand (can_put), but the
  // deal may fill all max + 1, the base included.
  m_elems.resize(static_cast<size_t>(i_max) + 1, nullptr);
  // The game sets p_listener in answer; until then update highlights nothing.
  on_child_event(this, msg_totem_ceil_register, 0);
  return true;
}

void s_ceil::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  stream.io_i32(i_id);
  stream.io_i32(i_max);
  stream.io_i32(i_cnt_must_stay);
  stream.io_i32(i_cnt_elems);
  stream.io_u8(b_highlight);
  if (stream.is_reading()) {
    // The stack's size bounds what follows: a post holds at most max + 1 pieces.
    if (!stream.is_ok()) return;
    // Checked before any name is read, so a damaged count cannot make the loop read more names
    // than a post can hold; reading stops at the first stream failure, which can leave
    // m_elem_names shorter than the count.
    const bool ok = i_max >= 0 && i_max <= max_capacity && i_cnt_elems >= 0 && i_cnt_elems <= i_max + 1;
    if (!check_record(stream, ok, "totem post", m_object_name, "a stack no post can have")) return;
    m_elem_names.clear();
    for (int32_t j = 0; j < i_cnt_elems && stream.is_ok(); ++j) {
      std::string name;
      stream.io_text(name);
      m_elem_names.push_back(name);
    }
    return;
  }
  for (int32_t j = 0; j < i_cnt_elems; ++j) {
    // A null slot is written as an empty name, so the number of names still matches i_cnt_elems.
    const s_elem* elem = static_cast<size_t>(j) < m_elems.size() ? m_elems[static_cast<size_t>(j)] : nullptr;
    std::string name = elem ? elem->m_object_name : std::string();
    stream.io_text(name);
  }
}

bool s_ceil::update(uint32_t step_ms) {
  // Cleared each update and set again only while this post has the focus: when carrying, if the
  // piece could be put here; empty-handed, if more than the base stands, the same test pop_elem
  // uses.
  b_highlight = 0;
  if (has_global_focus()) {
    if (p_listener) {
      const s_elem* carried = p_listener->get_held_elem();
      if (carried ? can_put(carried) : i_cnt_elems > 1) {
        b_highlight = 1;
        set_elems_highlight(true);
      }
    }
  } else {
    set_elems_highlight(false);
  }
  return s_obj::update(step_ms);
}

bool s_ceil::on_mouse_down(const e_engine::s_point*, int button) {
  // The post decides nothing: the button goes on as param and the press is always taken.
  on_child_event(this, msg_totem_ceil_pressed, button);
  return true;
}

bool s_ceil::push_elem(s_elem* elem) {
  // A stack never grows past the room init_object gave it.
  if (!elem || i_cnt_elems < 0 || static_cast<size_t>(i_cnt_elems) >= m_elems.size()) return false;
  elem->enable_draw(true);
  elem->i_ceil_id = i_id;
  const s_elem* below = top();
  // A base piece, or any piece on an empty post, keeps its place; others are centred on the piece
  // below and shifted so their bottom lies f_offset_up below its top: top 100, offset 6, bottom 70
  // and centre 50 give a new centre of 86 and a bottom at 106.
  if (elem->i_type != 0 && below) {
    const float target_y = below->top() + below->f_offset_up;
    game_parts::move_centre_to(*elem, below->m_center.x, elem->m_center.y + target_y - elem->bottom());
  }
  // The slot is filled and the count raised together, so top() returns this piece at once.
  m_elems[static_cast<size_t>(i_cnt_elems++)] = elem;
  p_env->bring_to_top(elem);
  return true;
}

s_elem* s_ceil::pop_elem() {
  // A count of 1 means only the base is left, and the base is never lifted.
  if (i_cnt_elems <= 1) return nullptr;
  s_elem* elem = m_elems[static_cast<size_t>(--i_cnt_elems)];
  m_elems[static_cast<size_t>(i_cnt_elems)] = nullptr;
  if (elem) {
    // An i_ceil_id of -1 makes the piece count as free for the random deal and as misplaced for
    // the win check.
    elem->i_ceil_id = -1;
    elem->b_highlight = 0;
  }
  return elem;
}

s_elem* s_ceil::top() const {
  // Also null when the top slot was cleared by a removed child.
  if (i_cnt_elems <= 0 || static_cast<size_t>(i_cnt_elems) > m_elems.size()) return nullptr;
  return m_elems[static_cast<size_t>(i_cnt_elems - 1)];
}

bool s_ceil::can_put(const s_elem* elem) const {
  const s_elem* below = top();
  // Equal types stack: a carried type 2 goes on a type 1 or 2 top, not on a type 3; an empty post
  // takes nothing, having no top piece.
  return elem && below && i_cnt_elems < i_max && !below->b_head && below->i_type <= elem->i_type;
}

void s_ceil::set_elems_highlight(bool flag) {
  for (int32_t j = 0; j < i_cnt_elems && static_cast<size_t>(j) < m_elems.size(); ++j)
    if (s_elem* elem = m_elems[static_cast<size_t>(j)]) elem->b_highlight = flag ? 1 : 0;
}

// Only the count drops; the slots above keep their pointers until a push writes over them.
void s_ceil::keep_base_only() { i_cnt_elems = std::min(i_cnt_elems, 1); }

// ---------------------------------------------------------------------------
// The game

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {
  // Without an environment or app the sounds are not preloaded.
  if (e_engine::i_app* app = env ? env->get_app() : nullptr) {
    app->load_sound(snd_get);
    app->load_sound(snd_put);
    app->load_sound(snd_refuse);
  }
}

bool s_game::set_param(const std::string& key, const std::string& value) {
  s_base_level::set_param(key, value);
  // The level has no keys of its own: every key goes to the base level and false is returned.
  return false;
}

bool s_game::init_object(bool restored) {
  if (!s_base_level::init_object(restored)) return false;
  if (!restored) {
    rand_mix_to_ceils();
    return true;
  }
  // Each saved name is looked up among the registered pieces; a name that finds none leaves its
  // slot null.
  for (s_ceil* ceil : m_ceils) {
    for (int32_t j = 0; j < ceil->i_cnt_elems && static_cast<size_t>(j) < ceil->m_elem_names.size(); ++j)
      if (s_elem* elem = find_elem_by_name(ceil->m_elem_names[static_cast<size_t>(j)]))
        ceil->m_elems[static_cast<size_t>(j)] = elem;
  }
  // The carried piece is found again, but i_held_from stays -1, so put_back later picks the first
  // post that takes it.
  if (!m_held_name.empty()) p_held = find_elem_by_name(m_held_name);
  return true;
}

void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  // A flag, then the name only when a piece is carried; on reading the name waits in m_held_name
  // until init_object links it.
  uint8_t carried = p_held ? 1 : 0;
  stream.io_flag(carried);
  if (!carried) return;
  std::string name = p_held ? p_held->m_object_name : std::string();
  stream.io_text(name);
  if (stream.is_reading() && stream.is_ok()) m_held_name = name;
}

bool s_game::update(uint32_t step_ms) {
  if (p_held) {
    e_engine::s_point cursor;
    p_env->get_app()->get_cursor_pos(&cursor);
    // The piece's centre is placed on the cursor every update.
    game_parts::move_centre_to(*p_held, cursor.x, cursor.y);
  }
  return s_base_level::update(step_ms);
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case msg_totem_elem_register:
      if (auto* elem = dynamic_cast<s_elem*>(sender)) {
        // A fresh piece stays hidden until push_elem shows it during the deal.
        if (!param) elem->enable_draw(false);
        m_elems.push_back(elem);
      }
      return true;
    case msg_totem_ceil_register:
      if (auto* ceil = dynamic_cast<s_ceil*>(sender)) {
        // The post reaches the carried piece through this pointer in its update.
        ceil->p_listener = this;
        m_ceils.push_back(ceil);
      }
      return true;
    case msg_totem_ceil_pressed:
      if (auto* ceil = dynamic_cast<s_ceil*>(sender)) {
        // The right button takes a piece as the left one does, and puts a carried one back.
        if (param > 0 && p_held)
          put_back();
        else
          on_ceil_pressed(ceil);
      }
      return true;
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  // Every pointer to the child is dropped: from both lists, from any stack slot and as the carried
  // piece; stack counts stay as they were, so a stack may keep a null slot.
  m_elems.erase(std::remove(m_elems.begin(), m_elems.end(), child), m_elems.end());
  m_ceils.erase(std::remove(m_ceils.begin(), m_ceils.end(), child), m_ceils.end());
  for (s_ceil* ceil : m_ceils)
    for (s_elem*& elem : ceil->m_elems)
      if (elem == child) elem = nullptr;
  if (p_held == child) p_held = nullptr;
  s_base_level::on_child_removed(child);
}

bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) {
  // A right press off the posts lets go of the carried piece as well.
  if (button > 0 && p_held) {
    put_back();
    return true;
  }
  return s_base_level::on_mouse_down(pos, button);
}

void s_game::settle_held() {
  game_parts::play_once(p_env, snd_put);
  // Callers only come here with a carried piece; p_held and i_held_from are cleared at the end.
  p_held->b_moved = 0;
  // Dust at the piece's bottom-left and bottom-right corners.
  for (int corner : {0, 2}) {
    e_engine::s_point at;
    at.x = p_held->m_frame.corners[2 * corner];
    at.y = p_held->m_frame.corners[2 * corner + 1];
    p_env->start_emmiter(&at, effect_put);
  }
  p_held = nullptr;
  i_held_from = -1;
}

void s_game::put_back() {
  if (!p_held) return;
  // The post it was lifted from has its room still; a piece carried since a
  // restore goes to the first post that takes it.
  s_ceil* home = nullptr;
  // There is no break, so of several posts with that id the last is taken.
  for (s_ceil* ceil : m_ceils)
    if (ceil->i_id == i_held_from) home = ceil;
  if (!home)
    for (s_ceil* ceil : m_ceils)
      if (ceil->can_put(p_held)) {
        home = ceil;
        break;
      }
  // The home post is not asked can_put; if its push fails too, the piece stays carried.
  if (!home || !home->push_elem(p_held)) return;
  settle_held();
}

void s_game::on_ceil_pressed(s_ceil* ceil) {
  if (p_held) {
    // can_put runs first so push_elem only sees a legal put; both failing paths knock.
    if (!ceil->can_put(p_held) || !ceil->push_elem(p_held)) {
      // A full post, or a top piece that takes nothing: a dull knock says no.
      game_parts::play_once(p_env, snd_refuse);
      return;
    }
    settle_held();
    // Only a successful put here is followed by the win check.
    check_win();
    return;
  }
  // Empty-handed: only a piece above the base can be lifted, so a post holding just its base does
  // nothing.
  s_elem* elem = ceil->pop_elem();
  if (!elem) return;
  p_held = elem;
  // Remembered so that a right press can return the piece here.
  i_held_from = ceil->i_id;
  game_parts::play_once(p_env, snd_get);
  elem->b_moved = 1;
  p_env->bring_to_top(elem);
}

s_elem* s_game::find_elem_by_name(const std::string& name) {
  // A linear search taking the first match, so pieces sharing a name resolve to the first
  // registered.
  for (s_elem* elem : m_elems)
    if (elem->m_object_name == name) return elem;
  return nullptr;
}

s_elem* s_game::find_elem(int32_t type, int32_t id) const {
  for (s_elem* elem : m_elems)
    if (elem->i_type == type && elem->i_id == id) return elem;
  return nullptr;
}

s_elem* s_game::get_rnd_elem_by_type_ignore_id(int32_t type, int32_t id) {
  const uint32_t n = static_cast<uint32_t>(m_elems.size());
  if (n == 0) return nullptr;
  // The walk starts one past a random index and wraps, visiting every index once: with 5 pieces
  // and start 3 it tries 4, 0, 1, 2, 3. The first free piece of another post returns at once;
  // failing that, the last free piece of this post seen; null when the type has no free piece.
  const uint32_t start = rnd_int(n);
  s_elem* own = nullptr;
  uint32_t i = start;
  do {
    if (++i == n) i = 0;
    s_elem* elem = m_elems[i];
    if (elem->i_ceil_id == -1 && elem->i_type == type) {
      if (elem->i_id != id) return elem;
      own = elem;
    }
  } while (i != start);
  return own;
}

bool s_game::deal_fits() const {
  int32_t dealt = 0;
  for (const s_ceil* ceil : m_ceils) {
    // A post may start with at most its max + 1 slots filled.
    if (ceil->i_cnt_must_stay > ceil->i_max + 1) {
      show_msg("Check minigame totem '%s': post '%s' keeps %d pieces at the start but has room for %d",
               m_object_name.c_str(), ceil->m_object_name.c_str(), ceil->i_cnt_must_stay, ceil->i_max + 1);
      return false;
    }
    // Every post counts at least one piece, its base: posts with cnt_must_stay 3, 3 and 0 need
    // exactly 7 pieces in the level.
    dealt += std::max(ceil->i_cnt_must_stay, 1);
  }
  if (dealt != static_cast<int32_t>(m_elems.size())) {
    show_msg("Check minigame totem '%s': its posts keep %d pieces at the start, but it has %d pieces",
             m_object_name.c_str(), dealt, static_cast<int32_t>(m_elems.size()));
    return false;
  }
  return true;
}

void s_game::rand_mix_to_ceils() {
  // A failed check stops the deal before anything is pushed; pieces not dealt stay hidden with
  // i_ceil_id -1.
  if (!deal_fits()) return;
  for (s_ceil* ceil : m_ceils) {
    s_elem* base = find_elem(0, ceil->i_id);
    // A post with no type 0 piece of its own id stops the deal, and posts already dealt stay as
    // they are.
    if (!base) {
      show_msg("Check minigame totem __rand_mix_to_ceils()");
      return;
    }
    ceil->push_elem(base);
    // Each round raises the type, so a post gets at most one piece of each type: cnt_must_stay 3
    // gives the base, a type 1 and a type 2, preferably pieces of other posts.
    for (int32_t type = 1; ceil->i_cnt_elems < ceil->i_cnt_must_stay; ++type) {
      s_elem* elem = get_rnd_elem_by_type_ignore_id(type, ceil->i_id);
      if (!elem || !ceil->push_elem(elem)) {
        show_msg("Check minigame totem __rand_mix_to_ceils(get_rnd_elem_by_type_ignore_id)");
        return;
      }
    }
  }
}

void s_game::check_win() {
  // Passes once only; every piece, dealt or not, must stand on the post of its own id.
  if (is_passed()) return;
  for (const s_elem* elem : m_elems)
    if (elem->i_ceil_id != elem->i_id) return;
  pass();
}

void s_game::on_pass() {
  for (s_ceil* ceil : m_ceils) {
    // Posts stop taking focus, so no further highlight reaches them; the focused one has its focus
    // cleared.
    ceil->b_use_focus = 0;
    if (p_focus == ceil) p_env->clear_focus(ceil);
  }
  // A carried piece goes home with the others and stops following the cursor.
  if (p_held) p_held->b_moved = 0;
  p_held = nullptr;
  for (s_ceil* ceil : m_ceils) {
    // Each stack is cut back to its base and rebuilt from the post's own pieces in type order 1,
    // 2, ..., stopping at the first missing type or when a push fails.
    ceil->keep_base_only();
    for (int32_t type = 1;; ++type) {
      s_elem* elem = find_elem(type, ceil->i_id);
      if (!elem || !ceil->push_elem(elem)) break;
    }
  }
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  // The names are tried in turn; a name matching none of the three gives null.
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("totem_game", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_ceil>("totem_ceil", type_name, env)) return obj;
  return e_gui::create_named<s_elem>("totem_elem", type_name, env);
}

}  // namespace totem_game
