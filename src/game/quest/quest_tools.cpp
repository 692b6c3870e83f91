/*
 * Keeps which of the three tools is in hand and drives their buttons, blocked twins, cursor and
 * fly-back sprites from one table whose rows hold pointers to members, so each operation is
 * written once and applied to the row picked by tool_id or found by active(). Turning a tool on
 * sets its cursor and flag and disables its button; turning it off restores the arrow and either
 * flies the sprite back, whose landing re-enables the button through on_sprite_landed, or enables
 * the button at once. hold_press starts the tool timer, step_tool_timer releases the held press,
 * and step_drop_timer puts the tool away after start_drop.
 */
#include "game/quest/quest_tools.h"

#include "gui/o_common.h"
#include "game/quest/quest_hint.h"
#include "game/quest/quest_object.h"

namespace quest_game {

// Each slot is a pointer to a member of s_tool_state, so one static row serves whatever instance
// applies it with this->*.
struct s_tool_state::tool {
  const char* name;    // its cursor, and the action a press with it is judged by
  const char* action_state;
  const char* sound;   // played when a press with the tool is held back
  const char* effect;  // started at the cursor when the press is delivered
  uint8_t s_tool_state::*flag;
  script_handles::weak_obj<e_gui::s_button> s_tool_state::*button;
  script_handles::weak_obj<e_gui::s_button> s_tool_state::*blocked;
  script_handles::weak_obj<s_unical_gobj> s_tool_state::*sprite;
};

namespace {

using tool = s_tool_state::tool;

// In the order of tool_id.
const tool tools[] = {
    {"brush", "on_user_brush", "data\\sound\\quest\\q_brush.ogg", "dust_portion", &s_tool_state::brush_on,
     &s_tool_state::btn_brush, &s_tool_state::btn_brush_blocked, &s_tool_state::obj_brush},
    {"hummer", "on_user_hummer", "data\\sound\\quest\\q_hammer.ogg", "hummer", &s_tool_state::hummer_on,
     &s_tool_state::btn_hummer, &s_tool_state::btn_hummer_blocked, &s_tool_state::obj_hummer},
    {"spade", "on_user_spade", "data\\sound\\quest\\q_spade.ogg", "dust_portion", &s_tool_state::spade_on,
     &s_tool_state::btn_spade, &s_tool_state::btn_spade_blocked, &s_tool_state::obj_spade},
};

// A button whose handle is empty counts as not enabled, so ready_state answers null for it.
bool button_enabled(const e_gui::s_button* button) {
  return button && button->get_state() != e_gui::s_button::state_disabled;
}

}  // namespace

// set can turn a tool on without clearing another flag; with two flags set the earlier row wins,
// e.g. brush and spade both on gives brush.
const s_tool_state::tool* s_tool_state::active() const {
  for (const tool& t : tools)
    if (this->*t.flag) return &t;
  return nullptr;
}

bool s_tool_state::action(std::string& action, std::string& state) const {
  const tool* t = active();
  if (!t) return false;
  action = t->name;
  state = t->action_state;
  return true;
}

// Example: "spade" while the spade sprite is still flying back has its button disabled, so the
// answer is null until it lands.
const char* s_tool_state::ready_state(const std::string& name) const {
  for (const tool& t : tools)
    if (name == t.name && button_enabled(this->*t.button)) return t.action_state;
  return nullptr;
}

// id indexes the table directly, so it must be 0..2.
void s_tool_state::set(tool_id id, bool on, bool fly_back) { set_tool(tools[id], on, fly_back); }

void s_tool_state::put_away(bool fly_back) {
  if (const tool* t = active()) set_tool(*t, false, fly_back);
}

void s_tool_state::take(tool_id id, bool item_held) {
  const tool& wanted = tools[id];
  const tool* in_hand = active();
  // With the hummer in hand, take(hummer) turns it on again (cursor set, button kept disabled) and
  // take(brush) does nothing.
  if ((!in_hand || in_hand == &wanted) && !item_held) set_tool(wanted, true, true);
}

void s_tool_state::enable(tool_id id, bool flag) { enable_tool(tools[id], flag); }

void s_tool_state::show_blocked(tool_id id, bool flag) { show_blocked_tool(tools[id], flag); }

// The sprite is compared with all three sprite slots; a sprite that is none of them changes
// nothing.
void s_tool_state::on_sprite_landed(const s_unical_gobj* sprite) {
  if (!sprite) return;
  for (const tool& t : tools)
    if (sprite == this->*t.sprite) enable_tool(t, true);
}

void s_tool_state::set_tool(const tool& t, bool on, bool fly_back) {
  e_engine::i_app* app = m_host.host_app();
  if (on) {
    if (app) app->set_cursor(t.name);
    this->*t.flag = 1;
    // The button stays disabled while the tool is in hand; put-away enables it, at once or when
    // the sprite lands.
    enable_tool(t, false);
    return;
  }
  // A press still held back by the tool timer is dropped.
  tool_left = 0.0f;
  if (app) app->set_cursor("arrow");
  this->*t.flag = 0;
  s_unical_gobj* sprite = this->*t.sprite;
  e_gui::s_button* button = this->*t.button;
  // Fly-back needs both the sprite and the button; if either handle is empty the button is enabled
  // at once instead.
  if (fly_back && sprite && button) {
    // From the cursor back to the button, which its landing enables.
    e_engine::s_point at;
    if (app) app->get_cursor_pos(&at);
    // The quad is shifted by the same offset as the centre, e.g. centre (100,50) and cursor
    // (300,200) shift it by (200,150).
    const float dx = at.x - sprite->m_center.x, dy = at.y - sprite->m_center.y;
    e_gui::shift_quad(sprite->m_rect, dx, dy);
    sprite->m_center = at;
    sprite->enable_draw(true);
    sprite->enable_update(true);
    sprite->dispatch_event(gui_event_rebuild, 0);
    const e_engine::s_point end = screen_centre(*button);
    sprite->pt_start[0] = at.x;
    sprite->pt_start[1] = at.y;
    sprite->pt_end[0] = end.x;
    sprite->pt_end[1] = end.y;
    // The flight restarts at t 0 from the cursor towards the button's centre.
    sprite->f_fly_t = 0.0f;
    sprite->b_flying = 1;
  } else {
    enable_tool(t, true);
  }
  // The host hears in both branches, after the button state has been set.
  m_host.on_tool_put_away();
}

void s_tool_state::enable_tool(const tool& t, bool flag) {
  if (e_gui::s_button* button = this->*t.button) button->enable(flag);
  // Only enabling hides the blocked twin; disabling leaves it as it is.
  if (flag) show_blocked_tool(t, false);
}

void s_tool_state::show_blocked_tool(const tool& t, bool flag) {
  e_gui::s_button* button = this->*t.blocked;
  if (!button) return;
  button->enable(flag);
  button->enable_draw(flag);
  button->enable_update(flag);
}

bool s_tool_state::hold_press() {
  // One tool press at a time.
  if (is_tool_timer_armed()) return true;
  const tool* t = active();
  if (!t) return false;
  if (e_engine::i_app* app = m_host.host_app()) {
    app->play_sound(t->sound, false);
    app->reset_cursor_anim();
  }
  // Both are set so is_tool_timer_armed holds until tool_left counts down to zero.
  tool_delay = tool_left = tool_time;
  return true;
}

bool s_tool_state::step_tool_timer(const char*& effect) {
  if (!is_tool_timer_armed()) return false;
  e_gui::count_down(tool_left);
  // True only on the step where tool_left reaches zero; that disarms the timer, so the press is
  // delivered once.
  if (tool_left != 0.0f) return false;
  const tool* t = active();
  // set_tool zeroes tool_left when a tool goes off, yet the lookup still allows no tool.
  effect = t ? t->effect : nullptr;
  return true;
}

void s_tool_state::step_drop_timer() {
  if (!is_drop_timer_armed()) return;
  e_gui::count_down(drop_left);
  // The active tool flies back to its button.
  if (drop_left == 0.0f) put_away(true);
}

}  // namespace quest_game
