/*
 * Implements the quest scene object: it tracks which of three tools is held, registers hero
 * objects by name, passes hint searches to its focused child and saves its location and tool
 * flags. Each tool is a record of pointers to members, so set_tool, enable_tool and show_blocked
 * serve whichever record a per-tool wrapper passes. Putting a tool back may fly its sprite from
 * the cursor to its button, which is enabled only when on_unical_flight_end reports the landing.
 */
#include "quest/quest_game.h"

#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "quest/quest_object_panel.h"
#include "quest/quest_tutorial.h"

namespace quest_game {

// Pointers to members let one record name a tool's flag, button, blocked button and flying sprite
// within any s_game.
struct s_game::tool {
  const char* cursor;
  uint8_t s_game::*flag;
  e_gui::s_button* s_game::*button;
  e_gui::s_button* s_game::*blocked;
  s_unical_gobj* s_game::*sprite;
};

namespace {

const s_game::tool brush_tool = {"brush", &s_game::brush_on, &s_game::btn_brush, &s_game::btn_brush_blocked,
                                 &s_game::obj_brush};
const s_game::tool hummer_tool = {"hummer", &s_game::hummer_on, &s_game::btn_hummer, &s_game::btn_hummer_blocked,
                                  &s_game::obj_hummer};
const s_game::tool spade_tool = {"spade", &s_game::spade_on, &s_game::btn_spade, &s_game::btn_spade_blocked,
                                 &s_game::obj_spade};

// The seconds the interface keeps its tool panel in after a tool is put back.
constexpr intptr_t tool_panel_seconds = 2;

// The centre of an object's four screen corners.
e_engine::s_point screen_centre(const e_gui::s_obj& obj) {
  // Corners are four x, y pairs: (0,0), (10,0), (10,20), (0,20) give (5,10).
  const float* c = obj.m_frame.corners;
  return e_engine::s_point{(c[0] + c[2] + c[4] + c[6]) * 0.25f, (c[1] + c[3] + c[5] + c[7]) * 0.25f};
}

}  // namespace

s_game::s_game(e_gui::i_gui_env* env) : s_obj(env), heroes(11) {
  b_modal = 0;
  b_use_focus = 1;
}

bool s_game::init_object(bool restored) {
  // The panel is found among the parent's children by name and may be absent; when found it gets a
  // pointer back to this scene.
  panel = dynamic_cast<s_game_object_panel*>(p_env->get_child(p_parent, "panel_objects"));
  if (panel) panel->scene = this;
  return s_obj::init_object(restored);
}

void s_game::serialise(gui_stream& stream) {
  // Base fields come first; the fields after them must keep this order on both load and save.
  s_obj::serialise(stream);
  stream.io_i32(location);
  stream.io_flag(brush_on);
  stream.io_flag(hummer_on);
  stream.io_flag(spade_on);
}

bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) {
  // Hero messages close on any press in the scene, before the parent and the base class hear of
  // it; the press always counts as handled.
  hide_hero_messages();
  if (p_parent) p_parent->on_child_event(this, msg_scene_pressed, 0);
  s_obj::on_mouse_down(pos, button);
  return true;
}

bool s_game::dispatch_event(int code, intptr_t param) {
  switch (code) {
    case msg_drop_tool:
      // Only one tool is put down, checked in this order, with no flight back; the base class then
      // gets the message too.
      if (brush_on)
        set_brush(false, false);
      else if (hummer_on)
        set_hummer(false, false);
      else if (spade_on)
        set_spade(false, false);
      return s_obj::dispatch_event(code, param);
    case msg_interface_shown:
    case msg_interface_hide:
      on_child_event(this, code, param);
      return true;
    case msg_take_brush:
    case msg_take_hummer:
    case msg_take_spade: {
      // A tool is taken only when no other tool is on and the panel holds nothing.
      const bool held = panel && panel->held;
      if (code == msg_take_brush && !hummer_on && !spade_on && !held) set_brush(true, true);
      if (code == msg_take_hummer && !brush_on && !spade_on && !held) set_hummer(true, true);
      if (code == msg_take_spade && !brush_on && !hummer_on && !held) set_spade(true, true);
      return true;
    }
    case msg_find_hint:
      search_hint(reinterpret_cast<s_hint_result*>(param));
      return true;
    default:
      return s_obj::dispatch_event(code, param);
  }
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == msg_hero_registers) {
    if (auto* hero = dynamic_cast<s_hero_object*>(sender)) add_hero(hero);
    return true;
  }
  // Codes from msg_level_title upward go to the base class; lower ones are swallowed.
  if (code >= msg_level_title) return s_obj::on_child_event(sender, code, param);
  // The location's script takes the rest.
  return true;
}

void s_game::on_hero_message(s_hero_object*, int32_t) {
  // The location's script hears of its guides' messages.
}

void s_game::on_unical_flight_end(s_unical_gobj* obj) {
  if (!obj) return;
  if (obj == obj_brush) enable_btn_brush(true);
  if (obj == obj_hummer) enable_btn_hummer(true);
  if (obj == obj_spade) enable_btn_spade(true);
}

void s_game::on_diary_page_showed(const std::string&, int32_t) {
  // The location's script hears of the diary's pages.
}

void s_game::add_hero(s_hero_object* hero) {
  // A second hero of the same name is ignored, so the first keeps its place and its listener.
  if (!hero || heroes.count(hero->m_object_name)) return;
  hero->p_listener = this;
  heroes[hero->m_object_name] = hero;
}

void s_game::hide_hero_messages() {
  for (auto& entry : heroes)
    if (!entry.second->uses_focus()) entry.second->hide_message();
}

void s_game::set_brush(bool on, bool fly_back) { set_tool(brush_tool, on, fly_back); }
void s_game::set_hummer(bool on, bool fly_back) { set_tool(hummer_tool, on, fly_back); }
void s_game::set_spade(bool on, bool fly_back) { set_tool(spade_tool, on, fly_back); }

void s_game::set_tool(const tool& t, bool on, bool fly_back) {
  e_engine::i_app* app = p_env->get_app();
  // Taking a tool sets its cursor and flag and disables its button; no panel message is sent on
  // this path.
  if (on) {
    if (app) app->set_cursor(t.cursor);
    this->*t.flag = 1;
    enable_tool(t, false);
    return;
  }
  if (app) app->set_cursor("arrow");
  this->*t.flag = 0;
  s_unical_gobj* sprite = this->*t.sprite;
  e_gui::s_button* button = this->*t.button;
  // Without a sprite or button, or when no flight is asked for, the button is enabled at once.
  if (fly_back && sprite && button) {
    // From the cursor back to the button, which its landing enables.
    e_engine::s_point at;
    if (app) app->get_cursor_pos(&at);
    // The sprite's corners shift by the cursor's offset from its centre: centre (100,100) and
    // cursor (130,90) move each corner by (30,-10).
    const float dx = at.x - sprite->m_center.x, dy = at.y - sprite->m_center.y;
    for (int i = 0; i < 8; i += 2) {
      sprite->m_rect[i] += dx;
      sprite->m_rect[i + 1] += dy;
    }
    sprite->m_center = at;
    sprite->enable_draw(true);
    sprite->enable_update(true);
    sprite->dispatch_event(gui_event_rebuild, 0);
    const e_engine::s_point end = screen_centre(*button);
    sprite->pt_start[0] = at.x;
    sprite->pt_start[1] = at.y;
    sprite->pt_end[0] = end.x;
    sprite->pt_end[1] = end.y;
    // The flight restarts from its beginning; on_unical_flight_end enables the button when the
    // sprite lands.
    sprite->f_fly_t = 0.0f;
    sprite->b_flying = 1;
  } else {
    enable_tool(t, true);
  }
  if (p_parent) p_parent->on_child_event(this, msg_show_tool_panel, tool_panel_seconds);
}

void s_game::enable_tool(const tool& t, bool flag) {
  if (e_gui::s_button* button = this->*t.button) button->enable(flag);
  // Enabling a tool's button also hides its blocked button; disabling leaves that as it is.
  if (flag) show_blocked(t, false);
}

void s_game::show_blocked(const tool& t, bool flag) {
  e_gui::s_button* button = this->*t.blocked;
  if (!button) return;
  button->enable(flag);
  button->enable_draw(flag);
  button->enable_update(flag);
}

void s_game::enable_btn_brush(bool flag) { enable_tool(brush_tool, flag); }
void s_game::enable_btn_hummer(bool flag) { enable_tool(hummer_tool, flag); }
void s_game::enable_btn_spade(bool flag) { enable_tool(spade_tool, flag); }
void s_game::show_btn_brush_blocked(bool flag) { show_blocked(brush_tool, flag); }
void s_game::show_btn_hummer_blocked(bool flag) { show_blocked(hummer_tool, flag); }
void s_game::show_btn_spade_blocked(bool flag) { show_blocked(spade_tool, flag); }

void s_game::search_hint(s_hint_result* record) {
  if (!record) return;
  // The record is cleared first, so without a focused child the caller gets an empty result.
  record->count = 0;
  record->kind = s_hint_result::kind_none;
  if (p_focus) p_focus->dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(record));
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  // Each type name is tried in turn and the first object made is returned; otherwise the result of
  // the last attempt.
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("quest_game", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_game_object_panel>("quest_object_panel_game", type_name, env))
    return obj;
  return e_gui::create_named<s_unical_gobj>("quest_game_uniobject", type_name, env);
}

}  // namespace quest_game
