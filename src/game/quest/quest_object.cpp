/*
 * Three scene objects are built here. s_unical_gobj is a hidden sprite: its fly controller starts
 * an emitter at each step, and when the flight ends the sprite hides again and tells its listener.
 * s_game_object is an item with a fading alpha, and its text params decide what a click does.
 * check_click_action turns the item's action type and the action in hand into a result and a text
 * key, and cursor_icon uses that result. An item can be held on the cursor, shown with a ghost in
 * a panel cell, and drawn cut to the share of its pieces found. s_fly_game_object wanders: each
 * update moves it along a velocity aimed at a random point inside rc_bound.
 */
#include "game/quest/quest_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/e_graph.h"
#include "engine/e_log.h"
#include "engine/e_math.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "game/base/record_io.h"
#include "gui/i_gui_env.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_group.h"

namespace quest_game {

namespace {

// Fade step handed to the alpha controller of every s_game_object.
constexpr float fade_step = 10.0f;
// The share of the alpha target a brush stroke takes away.
constexpr float brush_share = 0.3f;
// The ghost in an inventory cell: this many 255ths of the object's alpha.
constexpr uint32_t ghost_alpha = 120;
// Group of objects that only light up. Such objects keep the focus when deactivated, still hint
// while inactive, and show no take hand when they give no hint.
const char* const glow_group = "glow";

// These action names count as tools: a locked object whose go_action is one of them shows hero_obj
// rather than lock.
bool is_tool(const std::string& action) { return action == "brush" || action == "hummer" || action == "spade"; }

int32_t to_int(const std::string& value) { return static_cast<int32_t>(std::atoi(value.c_str())); }
// atoi cut to eight bits, so "300" becomes 44 while "1" stays 1.
uint8_t low_byte(const std::string& value) { return static_cast<uint8_t>(std::atoi(value.c_str())); }

}  // namespace

// ---------------------------------------------------------------------------
// The tool sprite

s_unical_gobj::s_unical_gobj(e_gui::i_gui_env* env) : t_s_wraper_controller_quad_fly(env) {
  pt_control[0] = 512.0f;
  pt_control[1] = 300.0f;
  f_fly_step = 0.02f;
  // The sprite starts hidden and idle, and on_fly_end puts it back in that state.
  enable_draw(false);
  enable_update(false);
}

void s_unical_gobj::on_fly_end() {
  enable_draw(false);
  enable_update(false);
  if (listener) listener->on_unical_flight_end(this);
}

// An emitter starts at the sprite's centre on every step of the flight.
void s_unical_gobj::on_fly_step() { p_env->start_emmiter(&m_center, "shelf_item"); }

// ---------------------------------------------------------------------------
// The scene object

s_game_object::s_game_object(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, fade_step) { b_modal = 0; }

s_game_object::~s_game_object() {
  // The object takes itself out of its group when destroyed, so the group keeps no pointer to it.
  if (group) group->forget(this);
}

void s_game_object::update_layout() {
  t_s_wraper_controller_show_alpha::update_layout();
  // gst falls back to the object name when no param set it, so the text keys built from gst always
  // have that part.
  if (gst.empty()) gst = m_object_name;
}

bool s_game_object::init_object(bool restored) {
  if (!t_s_wraper_controller_show_alpha::init_object(restored)) {
    show_msg("Cannot initiate game object '%s'", m_object_name.c_str());
    return false;
  }
  // The registration message carries 1 for a restored object and 0 for a new one.
  on_child_event(this, msg_object_register, restored ? 1 : 0);
  return true;
}

void s_game_object::serialise(gui_stream& stream) {
  t_s_wraper_controller_show_alpha::serialise(stream);
  for (std::string* text : {&gst, &go, &gftxt, &gdtxt, &gdsnd, &go_action, &go_action_1, &state_data})
    stream.io_text(*text);
  io_finite(stream, fly_t);
  for (e_engine::s_point* p : {&fly_from, &fly_to, &panel_pos}) {
    io_finite(stream, p->x);
    io_finite(stream, p->y);
  }
  stream.io_i32(found);
  stream.io_i32(needed);
  stream.io_i32(brush_strokes);
  stream.io_i32(g_type_action);
  stream.io_flag(is_held);
  stream.io_u8(ghint);
  stream.io_flag(in_cells);
  stream.io_flag(arrived);
  stream.io_flag(in_panel);
  stream.io_u8(ga);
  stream.io_u8(gm);
  stream.io_flag(is_brush);
  // The target by its group's name; the scene finds it again after loading.
  uint8_t has_target = !stream.is_reading() && target ? 1 : 0;
  stream.io_flag(has_target);
  if (!has_target) return;
  std::string name = stream.is_reading() ? std::string() : target->go;
  stream.io_text(name);
  // Only the name is kept after a read; target itself stays as it was.
  if (stream.is_reading() && stream.is_ok()) target_name = name;
}

bool s_game_object::draw() {
  // With both in_cells and in_panel set, a translucent copy is drawn at panel_pos before the item
  // itself is drawn.
  if (in_cells && in_panel) {
    // The ghost in its cell, under whatever the item does meanwhile.
    const uint32_t color = i_color;
    float rect[8], corners[8];
    std::copy(m_rect, m_rect + 8, rect);
    std::copy(m_frame.corners, m_frame.corners + 8, corners);
    const e_engine::s_point centre = m_center;
    // The alpha is scaled by 120/255: 255 gives 120, and 200 gives 94 (24000 / 255, rounded down).
    const uint32_t alpha = (color >> 24) * ghost_alpha / 255;
    i_color = (color & 0x00FFFFFFu) | alpha << 24;
    // move_center_to rewrites m_rect, the corners and the centre, so these and the colour are
    // saved above and put back after the ghost.
    std::copy(m_rect, m_rect + 8, m_frame.corners);
    move_center_to(panel_pos.x, panel_pos.y);
    draw_sprite();
    std::copy(rect, rect + 8, m_rect);
    std::copy(corners, corners + 8, m_frame.corners);
    m_center = centre;
    i_color = color;
  }
  // While flying (fly_t short of 1) and not held, the sprite is drawn where the flight has put it.
  if (fly_t != 1.0f && !is_held) return draw_sprite();
  if (is_held) {
    e_engine::s_point cursor;
    if (e_engine::i_app* app = p_env->get_app()) app->get_cursor_pos(&cursor);
    // A held item moves to the cursor each frame, and unlike the ghost's move, this move is kept.
    move_center_to(cursor.x, cursor.y);
    return draw_sprite();
  }
  if (found == needed) return draw_sprite();
  // At rest in its cell with pieces missing: the image cut to the share found.
  e_engine::i_graph* graph = p_env->get_graph();
  if (!graph) return false;
  graph->set_color_argb(i_color);
  if (p_img) {
    // The share is found / needed, clamped to 0..1: 1 of 3 gives about 0.33, and a needed count of
    // 0 or less passes 1.
    float share = needed > 0 ? static_cast<float>(found) / static_cast<float>(needed) : 1.0f;
    share = std::min(1.0f, std::max(0.0f, share));
    graph->draw_image_cut_c(p_img, m_frame.corners, share);
  }
  return false;
}

bool s_game_object::on_mouse_down(const e_engine::s_point* pos, int button) {
  // A negative button goes to the listener instead of the base class and is always reported as
  // handled.
  if (button >= 0) return t_s_wraper_controller_show_alpha::on_mouse_down(pos, button);
  if (listener) listener->on_game_object_mouse_down(this);
  return true;
}

bool s_game_object::on_focus_lost() {
  const bool answer = t_s_wraper_controller_show_alpha::on_focus_lost();
  // A non-modal object removes itself as its parent's focus when it loses the focus, so the parent
  // keeps no stale focus pointer.
  if (!b_modal && p_parent && p_parent->p_focus == this) p_parent->p_focus = nullptr;
  return answer;
}

const char* s_game_object::cursor_icon(const std::string& action) const {
  std::string key;
  // The icon follows check_click_action for the action in hand; the text key it fills is not used
  // here.
  switch (check_click_action(action, key)) {
    case click_take:
      // A decoration only lights up: no take hand over it.
      return is_decoration() ? "" : "hand";
    case click_applied:
      return "obj_obj";
    case click_open:
      return g_type_action == action_tab ? "vkladka" : "minigame";
    case click_sublevel:
      return "sublevel";
    default:
      break;
  }
  // The press would do nothing here.
  if (g_type_action == action_locked && !is_tool(go_action)) return "lock";
  // A wrong action on a use object, or on a locked object holding a tool action, shows hero_obj;
  // other refusals show no icon.
  if (g_type_action == action_use || g_type_action == action_locked) return "hero_obj";
  return "";
}

void s_game_object::show_cursor_icon() {
  s_game_object_listener* judge = listener;
  // Without a listener the hand counts as empty.
  const std::string action = judge ? judge->action_in_hand() : std::string();
  if (e_engine::i_app* app = p_env->get_app()) app->set_icon(cursor_icon(action));
}

bool s_game_object::on_focus_gained() {
  show_cursor_icon();
  // The hover text is sent as a pointer to gftxt's characters; on_unfocus_event sends 0 to clear
  // it.
  if (!gftxt.empty()) p_env->send_modal_message(reinterpret_cast<intptr_t>(gftxt.c_str()));
  return t_s_wraper_controller_show_alpha::on_focus_gained();
}

bool s_game_object::on_unfocus_event() {
  if (e_engine::i_app* app = p_env->get_app()) app->set_icon("");
  p_env->send_modal_message(0);
  return false;
}

bool s_game_object::hit_test(float x, float y) {
  // Picking is pixel-exact while no animation plays and the item has an image; otherwise the base
  // test decides.
  if (i_state != e_engine::anim_playing && p_img) return hit_test_pixel(x, y);
  return t_s_wraper_controller_show_alpha::hit_test(x, y);
}

// A held item gives up the focus, so the object under it can take the focus.
bool s_game_object::uses_focus() { return ga && gm && !is_held; }

bool s_game_object::set_param(const std::string& key, const std::string& value) {
  // The base class sees every key first; false here only means the key is none of this class's
  // own.
  t_s_wraper_controller_show_alpha::set_param(key, value);
  if (key == "go") {
    go = value;
  } else if (key == "gst") {
    gst = value;
  } else if (key == "ga") {
    ga = low_byte(value);
  } else if (key == "gm") {
    gm = low_byte(value);
  } else if (key == "gftxt") {
    gftxt = value;
  } else if (key == "gdtxt") {
    gdtxt = value;
  } else if (key == "gdsnd") {
    gdsnd = value;
  } else if (key == "brush") {
    brush_strokes = to_int(value);
    is_brush = 1;
  } else if (key == "ghint") {
    ghint = low_byte(value);
  } else if (key == "go_action") {
    go_action = value;
  } else if (key == "go_action_1") {
    go_action_1 = value;
  } else if (key == "g_cnt_find") {
    // A count set before it is the default's, not the file's.
    needed = to_int(value);
    if (found == 1) found = 0;
  } else if (key == "g_cnt_finded") {
    found = to_int(value);
  } else if (key == "g_type_action") {
    g_type_action = to_int(value);
  } else {
    return false;
  }
  return true;
}

void s_game_object::on_shown() {
  if (in_panel) enable_update(false);
}

e_engine::s_point s_game_object::get_pos() const { return m_center; }

void s_game_object::drop_hover_focus() {
  // The focus is cleared only when this object holds it, so a change in how the object reacts gets
  // a fresh icon on the next hover.
  if (p_parent && p_parent->p_focus == this) p_env->clear_focus(this);
}

void s_game_object::set_type_action(int32_t type) {
  g_type_action = type;
  drop_hover_focus();
}

void s_game_object::set_action(int32_t type, const std::string& action) {
  g_type_action = type;
  go_action = action;
  // A custom text would not fit the new action, so the keys are built from go and gst again.
  gdtxt.clear();
  drop_hover_focus();
}

void s_game_object::set_action_1(const std::string& action) { go_action_1 = action; }

void s_game_object::set_counts(int32_t found_count, int32_t needed_count) {
  // A needed count of 0 is ignored and both counts stay as they were.
  if (needed_count == 0) return;
  needed = needed_count;
  found = found_count;
}

void s_game_object::set_mouse_enabled(bool flag) {
  gm = flag ? 1 : 0;
  drop_hover_focus();
}

void s_game_object::set_active(bool flag) {
  ga = flag ? 1 : 0;
  if (flag) {
    // Activating starts the fade-in and returns, leaving the hold and the focus as they are.
    start_showing(*this);
    return;
  }
  is_held = 0;
  i_show_state = show_state_hiding;
  // A glow object keeps the focus: the scene's highlight follows it.
  if (go != glow_group) drop_hover_focus();
}

void s_game_object::set_held(bool flag) {
  is_held = flag ? 1 : 0;
  arrived = 0;
  // Any change of the hold restarts the flight at 0 and clears arrived; on release the flight
  // starts from where the item was let go.
  fly_t = 0.0f;
  if (!flag) fly_from = m_center;
}

void s_game_object::move_center_to(float x, float y) {
  const float dx = x - m_center.x, dy = y - m_center.y;
  // Every corner shifts by the same amount: moving the centre from 100,100 to 130,90 adds +30,-10.
  e_gui::shift_quad(m_rect, dx, dy);
  std::copy(m_rect, m_rect + 8, m_frame.corners);
  m_center = e_gui::quad_centre(m_rect);
}

bool s_game_object::is_in_focused_level(const e_gui::s_obj* obj) {
  // The nearest enclosing level decides; an object under no level is never in a focused one.
  for (const e_gui::s_obj* o = obj; o; o = o->p_parent) {
    if (dynamic_cast<const s_base_level*>(o)) return o->is_focused();
  }
  return false;
}

bool s_game_object::is_available() const { return !in_panel && is_in_focused_level(p_parent) && gm; }

bool s_game_object::can_hint() const { return ghint && gm && ga && g_type_action == action_take; }

bool s_game_object::is_decoration() const { return go == glow_group && !ghint; }

int32_t s_game_object::hint_kind(std::string& a, std::string& b) const {
  // In the panel the result is 3 only for a complete, active item whose go equals a or b; here a
  // and b are only read, while hint_kind_where_it_lies fills them.
  if (in_panel) return found == needed && ga && (go == a || go == b) ? 3 : 0;
  return is_in_focused_level(p_parent) ? hint_kind_where_it_lies(a, b) : 0;
}

int32_t s_game_object::hint_kind_where_it_lies(std::string& a, std::string& b) const {
  // What does not take the cursor now (not shown, or fading out) is not
  // pointed at; a glow object shows only while the cursor is on it.
  if (in_panel || !ghint || !gm || (!ga && go != glow_group)) return 0;
  // Kinds: 1 take, 2 use and 4 locked with both action names put in a and b, 5 sublevel or tab
  // with a only, 6 minigame, and 0 otherwise.
  switch (g_type_action) {
    case action_take:
      return 1;
    case action_use:
      a = go_action;
      b = go_action_1;
      return 2;
    case action_locked:
      a = go_action;
      b = go_action_1;
      return 4;
    case action_sublevel:
    case action_tab:
      a = go_action;
      return 5;
    case action_minigame:
      return 6;
    default:
      return 0;
  }
}

void s_game_object::brush_stroke() {
  if (!is_brush || brush_strokes == 0) return;
  --brush_strokes;
  // Each stroke removes 30% of what is left: a target of 1.0 becomes 0.7, then 0.49, then 0.343.
  f_target -= f_target * brush_share;
  // Shown: the fade carries the alpha down to the new target.
  if (i_show_state == show_state_shown) i_show_state = show_state_showing;
  // The message fires once, on the stroke that reaches zero; later strokes return early.
  if (brush_strokes == 0) on_child_event(this, msg_object_brushed, 0);
}

click_result s_game_object::check_click_action(const std::string& action, std::string& key) const {
  // Without gdtxt, go "key", gst "k1" and go_action "door" give "mess_key__k1" and
  // "m_err_key_k1__door"; a set gdtxt stands for both.
  const std::string said = gdtxt.empty() ? "mess_" + go + "__" + gst : gdtxt;
  const std::string wrong = gdtxt.empty() ? "m_err_" + go + "_" + gst + "__" + go_action : gdtxt;
  switch (g_type_action) {
    case action_take:
      key = said;
      return action.empty() ? click_take : click_wrong;
    case action_use:
      // An empty hand never applies, even when go_action is empty.
      if (!action.empty() && (action == go_action || action == go_action_1)) {
        // A right action always uses this built key, even when gdtxt is set.
        key = "mess_" + go + "__" + go_action;
        return click_applied;
      }
      key = wrong;
      return click_wrong;
    case action_minigame:
    case action_tab:
      key = said;
      // Minigames and tabs open whatever is in hand.
      return click_open;
    case action_sublevel:
      key = said;
      return action.empty() ? click_sublevel : click_wrong;
    case action_blocked:
      key = gdtxt.empty() ? "m_block_" + go + "__" + gst : gdtxt;
      return click_blocked;
    case action_locked:
      key = wrong;
      return click_wrong;
    default:
      return click_wrong;
  }
}

// ---------------------------------------------------------------------------
// The wandering object

s_fly_game_object::s_fly_game_object(e_gui::i_gui_env* env) : s_game_object(env) {
  b_moved = 1;
  if (e_engine::i_app* app = env->get_app()) {
    // The bound's right and bottom start at the window size; an rc_bound param replaces the bound.
    rc_bound[2] = static_cast<float>(app->get_width());
    rc_bound[3] = static_cast<float>(app->get_height());
  }
}

bool s_fly_game_object::init_object(bool restored) {
  if (!s_game_object::init_object(restored)) {
    show_msg("Cannot initiate game object '%s'", m_object_name.c_str());
    return false;
  }
  // The first leg lasts between 1 and 2 and runs at half to full max_vel.
  const float duration = rnd_float_range(1.0f, 2.0f);
  aim(duration, rnd_float_range(0.5f * max_vel, max_vel));
  return true;
}

void s_fly_game_object::serialise(gui_stream& stream) {
  s_game_object::serialise(stream);
  io_finite(stream, velocity, 2);
  io_finite(stream, max_vel);
  io_finite(stream, leg_duration);
  io_finite(stream, leg_left);
  io_finite(stream, rc_bound, 4);
}

bool s_fly_game_object::update(uint32_t step_ms) {
  if (hold_left > 0.0f) {
    // The timers drop by 0.01 per call whatever step_ms is, so a leg of 1.5 lasts 150 updates.
    hold_left = std::max(hold_left - 0.01f, 0.0f);
  } else if (ga) {
    if (leg_left != 0.0f && leg_duration != 0.0f) {
      const float left = leg_left - 0.01f;
      leg_left = left > 0.0f ? left : 0.0f;
    }
    // The cursor on it: off at full speed once a fifth of the leg has gone.
    if (p_parent && p_parent->p_focus == this && leg_duration != 0.0f && 1.0f - leg_left / leg_duration > 0.2f)
      aim(3.0f, max_vel);
    if (is_leg_over()) {
      const float duration = rnd_float_range(1.0f, 2.0f);
      aim(duration, rnd_float_range(0.5f * max_vel, max_vel));
    } else {
      // Motion goes into the frame's translation, not into m_rect; get_pos adds it back.
      m_frame.tr[0] += velocity[0];
      m_frame.tr[1] += velocity[1];
      dispatch_event(gui_event_rebuild, 0);
    }
  }
  return s_game_object::update(step_ms);
}

bool s_fly_game_object::set_param(const std::string& key, const std::string& value) {
  s_game_object::set_param(key, value);
  if (key == "max_vel") {
    max_vel = static_cast<float>(std::atof(value.c_str()));
  } else if (key == "rc_bound") {
    parse_bound(value, rc_bound);
  } else {
    return false;
  }
  return true;
}

e_engine::s_point s_fly_game_object::get_pos() const {
  return e_engine::s_point{m_center.x + m_frame.tr[0], m_center.y + m_frame.tr[1]};
}

void s_fly_game_object::aim(float duration, float speed) {
  const float x = rnd_float_range(rc_bound[0], rc_bound[2]);
  const float y = rnd_float_range(rc_bound[1], rc_bound[3]);
  const float dx = x - m_center.x, dy = y - m_center.y;
  const float square = dx * dx + dy * dy;
  // Already at the point drawn: it waits out the leg where it is.
  if (square > 0.0f && std::isfinite(square)) {
    // The velocity has length speed: dx 30, dy 40 and speed 5 give 3,4, approximately, since
    // fast_inv_sqrt is an approximation.
    const float scale = fast_inv_sqrt(square) * speed;
    velocity[0] = dx * scale;
    velocity[1] = dy * scale;
  } else {
    velocity[0] = velocity[1] = 0.0f;
  }
  leg_duration = leg_left = duration;
}

bool s_fly_game_object::is_leg_over() const {
  const float* c = m_frame.corners;
  const float min_x = std::min(std::min(c[0], c[2]), std::min(c[4], c[6]));
  const float max_x = std::max(std::max(c[0], c[2]), std::max(c[4], c[6]));
  const float min_y = std::min(std::min(c[1], c[3]), std::min(c[5], c[7]));
  const float max_y = std::max(std::max(c[1], c[3]), std::max(c[5], c[7]));
  // A leg ends when the box touches a side while still heading out through it, so an object at a
  // wall can still move away from it.
  return (min_x <= rc_bound[0] && velocity[0] < 0.0f) || (max_x >= rc_bound[2] && velocity[0] > 0.0f) ||
         (min_y <= rc_bound[1] && velocity[1] < 0.0f) || (max_y >= rc_bound[3] && velocity[1] > 0.0f) ||
         leg_left == 0.0f || leg_duration == 0.0f;
}

void s_fly_game_object::parse_bound(const std::string& value, float bound[4]) {
  std::string number;
  int commas = 0;
  for (char c : value) {
    // Only digits, '.' and '-' build a number; other characters, such as spaces, are skipped.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-') {
      number += c;
    } else if (c == ',') {
      if (commas < 3) bound[commas] = static_cast<float>(std::atof(number.c_str()));
      ++commas;
      number.clear();
    }
  }
  // "0,0,1024,768" fills all four values. With fewer than three commas the later values keep their
  // old values; with more than three, bound[3] does.
  if (commas == 3) bound[3] = static_cast<float>(std::atof(number.c_str()));
}

}  // namespace quest_game
