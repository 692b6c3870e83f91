#include "game/quest/quest_game.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "game/base/record_io.h"
#include "game/base/user_mgr.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_task_panel.h"
#include "game/quest/quest_tutorial.h"

namespace quest_game {

struct s_game::tool {
  const char* name;    // its cursor, and the action a press with it is judged by
  const char* action_state;
  const char* sound;   // played when a press with the tool is held back
  const char* effect;  // started at the cursor when the press is delivered
  uint8_t s_game::*flag;
  script_handles::weak_obj<e_gui::s_button> s_game::*button;
  script_handles::weak_obj<e_gui::s_button> s_game::*blocked;
  script_handles::weak_obj<s_unical_gobj> s_game::*sprite;
};

namespace {

// Tested in this order wherever "the active tool" is asked for.
const s_game::tool brush_tool = {"brush",           "on_user_brush",      "data\\sound\\quest\\q_brush.ogg",
                                 "dust_portion",    &s_game::brush_on,    &s_game::btn_brush,
                                 &s_game::btn_brush_blocked, &s_game::obj_brush};
const s_game::tool hummer_tool = {"hummer",           "on_user_hummer",      "data\\sound\\quest\\q_hammer.ogg",
                                  "hummer",           &s_game::hummer_on,    &s_game::btn_hummer,
                                  &s_game::btn_hummer_blocked, &s_game::obj_hummer};
const s_game::tool spade_tool = {"spade",           "on_user_spade",      "data\\sound\\quest\\q_spade.ogg",
                                 "dust_portion",    &s_game::spade_on,    &s_game::btn_spade,
                                 &s_game::btn_spade_blocked, &s_game::obj_spade};

const char* const snd_loose = "data\\sound\\quest\\q_loose.ogg";
const char* const glint_effect = "glint";
const char* const glow_name = "glow";

// Lowers a per-step timer by one step, not below 0.
float count_down(float left) { return std::max(left - 0.01f, 0.0f); }

// The centre of an object's four screen corners.
e_engine::s_point screen_centre(const e_gui::s_obj& obj) {
  return e_gui::quad_centre(obj.m_frame.corners);
}

}  // namespace

std::string s_game::level_key(const char* stem, const std::string& name) const {
  return std::to_string(location) + "_" + stem + name;
}

// ---------------------------------------------------------------------------
// Life

s_game::s_game(e_gui::i_gui_env* env)
    : s_game_script(env), heroes(11), objects(11), glow(glow_name), app(env->get_app()) {
  b_modal = 0;
  b_use_focus = 1;
  glint_period = new_glint_period();
  glint_left = glint_period;
}

s_game::~s_game() {
  if (app) app->stop_all_sounds();
}

float s_game::new_glint_period() {
  const s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
  return static_cast<float>(user && user->difficulty ? rnd_range(5, 10) : rnd_range(2, 6));
}

bool s_game::init_object(bool restored) {
  glow.name = glow_name;
  panel = p_parent ? dynamic_cast<s_game_object_panel*>(p_env->get_child(p_parent, "panel_objects")) : nullptr;
  if (panel) panel->scene = this;
  e_gui::s_obj* tasks = p_parent ? p_env->get_child(p_parent, "panel_tasks") : nullptr;
  task_panel = dynamic_cast<s_game_task_panel*>(tasks);
  if (!task_panel)
    write_log("> scene '%s': no task list 'panel_tasks' beside it, tasks are not shown\n", m_object_name.c_str());
  // Once only: a second fresh start would build its lines again.
  if (tasks && !tasks->b_initialised) tasks->init_object(restored);
  if (!s_game_navi::init(restored, this)) {
    show_msg("Cannot initiate game navi '%s'", m_object_name.c_str());
    return false;
  }
  if (!init_script(restored)) return false;
  if (restored) {
    for (auto& entry : objects) {
      s_game_object* obj = entry.second.current;
      if (!obj || obj->target_name.empty()) continue;
      auto it = objects.find(obj->target_name);
      if (it != objects.end()) obj->target = it->second.current;
    }
  }
  return true;
}

bool s_game::init_script(bool restored) { return s_game_script::init_object(restored); }

void s_game::release() {
  objects.clear();
  s_game_script::release();
}

// ---------------------------------------------------------------------------
// Save record

void s_game::serialise(gui_stream& stream) {
  s_game_script::serialise(stream);
  s_game_navi::serialise(stream);
  stream.io_text(dialog_key);
  stream.io_text(dialog_second);
  stream.io_text(dialog_first);
  for (float* value : {&tool_delay, &tool_left, &drop_delay, &drop_left, &glint_period, &glint_left, &dialog_delay,
                       &dialog_left})
    io_finite(stream, *value);
  stream.io_i32(location);
  stream.io_i32(dialog_line);
  stream.io_flag(brush_on);
  stream.io_flag(hummer_on);
  stream.io_flag(spade_on);
  io_state(stream, dialog_state, 2);
  if (stream.is_reading() && stream.is_ok() && brush_on + hummer_on + spade_on > 1) {
    write_log("> scene '%s': a save with two tools in hand refused\n", m_object_name.c_str());
    stream.fail();
  }
}

// ---------------------------------------------------------------------------
// Update

bool s_game::update(uint32_t step_ms) {
  update_focus();
  e_engine::s_point cursor;
  if (app) app->get_cursor_pos(&cursor);
  if (dialog_state != 0) {
    // Only the dialogue's opening delay runs while it lasts.
    if (dialog_delay != 0.0f && dialog_left != 0.0f) {
      dialog_left = count_down(dialog_left);
      if (dialog_left == 0.0f) next_dialog_line();
    }
  } else if (is_focused()) {
    if (is_tool_timer_armed()) {
      tool_left = count_down(tool_left);
      if (tool_left == 0.0f) {
        if (const tool* t = active_tool()) p_env->start_emmiter(&cursor, t->effect);
        // The press held back reaches the object under the cursor now.
        s_game_script::on_mouse_down(&cursor, -1);
      }
    }
    if (is_drop_timer_armed()) {
      drop_left = count_down(drop_left);
      if (drop_left == 0.0f) {
        if (const tool* t = active_tool()) set_tool(*t, false, true);
      }
    }
    update_glow(cursor);
    update_glint();
  }
  return s_game_script::update(step_ms);
}

void s_game::update_glow(const e_engine::s_point& cursor) {
  std::string under;
  for (const auto& entry : glow.states) {
    s_game_object* obj = entry.second;
    if (!obj || !obj->p_parent || !obj->p_parent->has_global_focus() || !obj->gm) continue;
    if (obj->hit_test(cursor.x, cursor.y)) {
      under = entry.first;
      break;
    }
  }
  glow.set_state(under);
}

void s_game::update_glint() {
  // A tutorial step on screen holds the glint.
  if (tutorial && tutorial->step_index != -1) return;
  glint_left = count_down(glint_left);
  if (glint_left != 0.0f && glint_period != 0.0f) return;
  glint_period = new_glint_period();
  glint_left = glint_period;
  collect_glint_points(glint_points);
  if (glint_points.count <= 0) return;
  const s_hint_record::entry& e = glint_points.entries[rnd_below(static_cast<uint32_t>(glint_points.count))];
  const e_engine::s_point at{e.x1, e.y1};
  p_env->start_emmiter(&at, glint_effect);
}

void s_game::collect_glint_points(s_hint_record& record) {
  record.count = 0;
  record.kind = s_hint_record::kind_point;
  auto take = [&record](s_game_object* obj) {
    if (record.count >= s_hint_record::max_entries || !obj || !obj->is_available()) return;
    const e_engine::s_point p = hint_point(*obj);
    record.entries[record.count].x1 = p.x;
    record.entries[record.count].y1 = p.y;
    ++record.count;
  };
  for (auto& entry : objects) take(entry.second.current);
  for (auto& entry : glow.states) take(entry.second);
}

e_engine::s_point s_game::hint_point(s_game_object& obj) {
  e_engine::s_point p = screen_centre(obj);
  if (obj.p_img && obj.i_state != e_engine::anim_playing && !obj.hit_test_pixel(p.x, p.y)) {
    float x, y;
    if (obj.get_random_opaque_point(&x, &y)) p = e_engine::s_point{x, y};
  }
  return p;
}

// ---------------------------------------------------------------------------
// Input and focus

bool s_game::on_mouse_down(const e_engine::s_point* pos, int button) {
  b_press_hushed = !is_busy() && hide_hero_messages() ? 1 : 0;
  const bool taken = on_press(pos, button);
  b_press_hushed = 0;
  return taken;
}

bool s_game::on_press(const e_engine::s_point* pos, int button) {
  if (p_parent) p_parent->on_child_event(this, msg_scene_pressed, 0);
  restart_glint();
  if (button < 0) {
    // One tool press at a time.
    if (is_tool_timer_armed()) return true;
    if (const tool* t = active_tool()) {
      if (app) {
        app->play_sound(t->sound, false);
        app->reset_cursor_anim();
      }
      tool_delay = tool_left = tool_time;
      return true;
    }
  }
  if (s_game_script::on_mouse_down(pos, button)) return true;
  if (button <= 0) {
    if (app) app->play_sound(snd_loose, false);
  } else if (const tool* t = active_tool()) {
    set_tool(*t, false, true);
  } else if (panel && panel->held) {
    attach_to_mouse_gobj(panel->held->go, 0);
  }
  return true;
}

bool s_game::on_focus_lost() {
  glow.set_state("");
  return s_game_script::on_focus_lost();
}

// ---------------------------------------------------------------------------
// Codes and commands

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case gui_msg_anim_stopped:
      if (is_changing()) {
        if (on_transition_anim_end(sender)) return true;
      } else if (is_tab_running()) {
        if (on_tab_anim_end(sender)) return true;
      }
      break;
    case msg_object_register:
      if (auto* obj = dynamic_cast<s_game_object*>(sender)) register_game_object(obj);
      return true;
    case msg_hero_registers:
      if (auto* hero = dynamic_cast<s_hero_object*>(sender)) add_hero(hero);
      return true;
    case msg_level_close:
      // A close-up that closes on a press beside its things stays open when
      // that press only sent the guide's balloon away.
      if (sender && !b_press_hushed) activate_minigame(false, sender->m_object_name);
      return true;
    case msg_level_first_shown:
      if (sender) {
        say(level_key("m_first_open_", sender->m_object_name));
        // The level's own tutorial starts with its first showing.
        const std::string name = "tutorial_" + sender->m_object_name;
        if (auto* t = dynamic_cast<s_tutorial_object*>(p_env->get_child(sender, name.c_str()))) start_tutorial(t);
      }
      break;
    case msg_level_first_hidden:
      if (sender) say(level_key("m_first_hide_", sender->m_object_name));
      break;
    case msg_level_first_hidden_passed:
      if (sender) say(level_key("m_first_hide_win_", sender->m_object_name));
      break;
    case msg_heroes_dialog_end:
      invoke_on_end_heros_dialog(dialog_key);
      return true;
    case msg_object_brushed:
      if (auto* obj = dynamic_cast<s_game_object*>(sender)) {
        // Brushed away: it disappears and counts as the tool applied.
        change_state_gobj(std::string(), obj->go);
        right_applyed();
      }
      break;
    default:
      break;
  }
  return s_game_script::on_child_event(sender, code, param);
}

bool s_game::dispatch_event(int code, intptr_t param) {
  switch (code) {
    case msg_drop_tool:
      if (const tool* t = active_tool()) set_tool(*t, false, false);
      return s_game_script::dispatch_event(code, param);
    case msg_interface_shown:
    case msg_interface_hide:
      on_child_event(this, code, param);
      return true;
    case msg_take_brush:
    case msg_take_hummer:
    case msg_take_spade: {
      const tool& wanted = code == msg_take_brush ? brush_tool : code == msg_take_hummer ? hummer_tool : spade_tool;
      const tool* in_hand = active_tool();
      const bool held = panel && panel->held;
      if ((!in_hand || in_hand == &wanted) && !held) set_tool(wanted, true, true);
      return true;
    }
    case msg_find_hint:
      search_hint(reinterpret_cast<s_hint_record*>(param));
      return true;
    default:
      return s_game_script::dispatch_event(code, param);
  }
}

// ---------------------------------------------------------------------------
// Groups

void s_game::register_game_object(s_game_object* obj) {
  if (!obj) return;
  obj->listener = this;
  if (obj->go == glow_name) {
    glow.add_state(obj);
    return;
  }
  auto it = objects.find(obj->go);
  if (it == objects.end()) {
    create_gobj(obj->go);
    it = objects.find(obj->go);
  }
  s_group_object& group = it->second;
  group.add_state(obj);
  if (obj->ga)
    group.set_state(obj->gst);
  else if (obj->in_cells && obj->in_panel)
    group.set_state_hidden(obj->gst);
}

void s_game::create_gobj(const std::string& name) {
  if (objects.count(name)) {
    show_msg("Object '%s' duplicated call create", name.c_str());
    return;
  }
  // In place: the scene objects will point at it.
  objects.emplace(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(name));
}

s_group_object* s_game::find_gobj(const std::string& name) {
  auto it = objects.find(name);
  return it == objects.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// Sub-levels and tabs

void s_game::change_sublev(const std::string& out_anim, int32_t out_track, const std::string& target,
                           const std::string& in_anim, int32_t in_track) {
  restart_glint();
  change_sublevel(out_anim, out_track, target, in_anim, in_track);
}

void s_game::activate_minigame(bool open, const std::string& name) {
  restart_glint();
  open_tab(open, name);
}

void s_game::start_ambient_snd(s_base_level* level, const std::string& name) {
  if (level) level->start_ambient_snd(name);
}

void s_game::stop_ambient_snd(s_base_level* level, const std::string& name) {
  if (level) level->stop_ambient_snd(name);
}

// ---------------------------------------------------------------------------
// Tasks: the task list "panel_tasks" of the interface

void s_game::add_task(const std::string& name, const std::string& key) {
  if (task_panel) task_panel->add_task(name, key);
}

void s_game::del_task(const std::string& name) {
  if (task_panel) task_panel->del_task(name);
}

void s_game::enable_task(const std::string& name, bool flag) {
  if (task_panel) task_panel->enable_task(name, flag ? 1 : 0);
}

// ---------------------------------------------------------------------------
// The interface

void s_game::show_kashka(int32_t flag) { on_child_event(this, flag ? msg_frames_out : msg_frames_in, 0); }

void s_game::on_unical_flight_end(s_unical_gobj* obj) {
  if (!obj) return;
  for (const tool* t : {&brush_tool, &hummer_tool, &spade_tool})
    if (obj == this->*t->sprite) enable_tool(*t, true);
}

void s_game::on_diary_page_showed(const std::string& bookmark, int32_t page) {
  invoke_on_diary_page_showed(bookmark, page);
}

void s_game::add_hero(s_hero_object* hero) {
  if (!hero) return;
  auto it = heroes.find(hero->m_object_name);
  if (it != heroes.end() && it->second) return;
  hero->p_listener = this;
  heroes[hero->m_object_name] = hero;
}

bool s_game::hide_hero_messages() {
  bool hid = false;
  for (auto& entry : heroes) {
    s_hero_object* hero = entry.second;
    if (!hero || hero->uses_focus() || !hero->p_cur_baloon) continue;
    hero->hide_message();
    hid = true;
  }
  return hid;
}

// ---------------------------------------------------------------------------
// Tools

const s_game::tool* s_game::active_tool() const {
  for (const tool* t : {&brush_tool, &hummer_tool, &spade_tool})
    if (this->*t->flag) return t;
  return nullptr;
}

bool s_game::tool_action(std::string& action, std::string& state) const {
  const tool* t = active_tool();
  if (!t) return false;
  action = t->name;
  state = t->action_state;
  return true;
}

void s_game::set_brush(bool on, bool fly_back) { set_tool(brush_tool, on, fly_back); }
void s_game::set_hummer(bool on, bool fly_back) { set_tool(hummer_tool, on, fly_back); }
void s_game::set_spade(bool on, bool fly_back) { set_tool(spade_tool, on, fly_back); }

void s_game::set_tool(const tool& t, bool on, bool fly_back) {
  if (on) {
    if (app) app->set_cursor(t.name);
    this->*t.flag = 1;
    enable_tool(t, false);
    return;
  }
  // A press still held back by the tool timer is dropped.
  tool_left = 0.0f;
  if (app) app->set_cursor("arrow");
  this->*t.flag = 0;
  s_unical_gobj* sprite = this->*t.sprite;
  e_gui::s_button* button = this->*t.button;
  if (fly_back && sprite && button) {
    // From the cursor back to the button, which its landing enables.
    e_engine::s_point at;
    if (app) app->get_cursor_pos(&at);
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
    sprite->f_fly_t = 0.0f;
    sprite->b_flying = 1;
  } else {
    enable_tool(t, true);
  }
  if (p_parent) p_parent->on_child_event(this, msg_show_tool_panel, tool_panel_seconds);
}

void s_game::enable_tool(const tool& t, bool flag) {
  if (e_gui::s_button* button = this->*t.button) button->enable(flag);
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

// ---------------------------------------------------------------------------
// The creator

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("quest_game", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_game_object_panel>("quest_object_panel_game", type_name, env))
    return obj;
  if (e_gui::s_obj* obj = create_task_object(type_name, env)) return obj;
  if (e_gui::s_obj* obj = create_level_object(type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_game_object>("quest_game_object", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_game_object>("quest_game_object_glow", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_fly_game_object>("quest_game_object_fly", type_name, env))
    return obj;
  return e_gui::create_named<s_unical_gobj>("quest_game_uniobject", type_name, env);
}

}  // namespace quest_game
