// The scene's judging of clicks on its objects, its heroes' dialogue, its
// hint search and the script operations that act on sub-levels, objects,
// the inventory panel, heroes, the tutorial and the diary.
#include <algorithm>
#include <set>

#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/diary_bookmarks.h"
#include "game/base/game_codes.h"
#include "game/base/user_mgr.h"
#include "gui/i_gui_env.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_tutorial.h"

namespace quest_game {

namespace {

const char* const main_hero = "hero_main";
const char* const glow_name = "glow";
const char* const snd_take = "data\\sound\\quest\\q_obj.ogg";
const char* const snd_item_applied = "data\\sound\\quest\\q_obj_to_obj.ogg";
const char* const snd_loose = "data\\sound\\quest\\q_loose.ogg";
const char* const snd_win = "data\\sound\\quest\\q_level_win.ogg";
const char* const snd_begin_fly = "data\\sound\\quest\\q_begin_fly.ogg";
const char* const wrong_click_stem = "m_error_click_";
constexpr float anim_rate = 100.0f;
// The player's answer to the tutorial dialog: no tutorial.
constexpr int32_t tutorial_declined = 2;
constexpr float guide_seconds = 2.0f;
// The source named in the hero message.
const char* const ops_source = "quest_game_ops.cpp";

// How long a wandering thing the hint points at stays where it is.
constexpr float hint_hold_seconds = 6.0f;
// The point where the hint shows the tool buttons.
constexpr float tool_hint_x = 975.0f;
constexpr float tool_hint_y = 50.0f;

// An empty text counts as none, as the guide shows none.
bool has_text(e_engine::i_app* app, const std::string& key) {
  const char16_t* text = app ? app->get_text(key.c_str()) : nullptr;
  return text && *text;
}

void play_once(e_engine::i_app* app, const std::string& sound) {
  if (app) app->play_sound(sound.c_str(), false);
}

bool button_enabled(const e_gui::s_button* button) {
  return button && button->get_state() != e_gui::s_button::state_disabled;
}

// The name of the sequence bound to the object, or "".
std::string bound_anim(const e_gui::s_obj* obj) { return obj->p_sequence ? obj->p_sequence->m_name : std::string(); }

}  // namespace

// ---------------------------------------------------------------------------
// Lookups

s_group_object* s_game::need_gobj(const std::string& name, int line) {
  s_group_object* group = find_gobj(name);
  if (!group) show_msg("Cannot find initiated object '%s'  line - %d", name.c_str(), line);
  return group;
}

s_game_object* s_game::find_state_object(const std::string& name, const std::string& state, int line) {
  if (name == glow_name) return glow.find_state(state);
  s_group_object* group = need_gobj(name, line);
  return group ? group->find_state(state) : nullptr;
}

s_hero_object* s_game::need_hero(const std::string& name, int line) {
  auto it = heroes.find(name);
  if (it != heroes.end() && it->second) return it->second;
  show_msg("Cannot find hero '%s'  file-'%s', line ='%d'", name.c_str(), ops_source, line);
  return nullptr;
}

void s_game::say(const std::string& key) { mess_hero(main_hero, key, guide_seconds); }


// ---------------------------------------------------------------------------
// Clicks

void s_game::on_game_object_mouse_down(s_game_object* obj) {
  if (!obj || is_tool_timer_armed() || dialog_state != 0) return;
  std::string action, action_state, item_sound;
  const bool with_tool = tool_action(action, action_state);
  if (!with_tool && panel && panel->held) {
    s_game_object* item = panel->held;
    action = item->go;
    s_group_object* item_group = item->get_group();
    if (item_group && item_group->current) action_state = item_group->current->gst;
    item_sound = item->gdsnd.empty() ? snd_item_applied : item->gdsnd;
  }
  std::string part;
  const click_result result = obj->check_click_action(action, part);
  // Everything the steps need is taken now: the callback may change or
  // remove the pressed object's group.
  const std::string key = std::to_string(location) + "_" + part;
  s_game_object* lit = glow.current;
  s_game_object* focus = lit ? lit : obj;
  const std::string glow_state = lit ? lit->gst : std::string();
  const std::string target_action = focus->go_action;
  // The pressed object's group and its state as the callback finds them (a
  // last brush stroke has taken the state away).
  std::string group_name, state;
  auto take_group = [&] {
    const s_group_object* group = obj->get_group();
    group_name = group ? group->name : obj->go;
    state = group && group->current ? group->current->gst : std::string();
  };

  switch (result) {
    case click_take:
      play_once(app, obj->gdsnd.empty() ? snd_take : obj->gdsnd);
      p_env->clear_focus(focus);
      take_group();
      if (lit)
        invoke_on_m_down_glow(glow_state, std::string(), std::string());
      else
        invoke_on_m_down_game_object(group_name, state);
      say(key);
      break;
    case click_applied:
      if (brush_on)
        obj->brush_stroke();
      else if (!with_tool)
        play_once(app, item_sound);
      p_env->clear_focus(focus);
      take_group();
      if (lit)
        invoke_on_m_down_glow(glow_state, action, action_state);
      else
        invoke_on_m_down_obj_obj(group_name, state, action, action_state);
      say(key);
      break;
    case click_open:
      p_env->clear_focus(focus);
      say(key);
      invoke_on_activate_minigame(target_action);
      break;
    case click_sublevel:
      p_env->clear_focus(focus);
      say(key);
      invoke_on_change_sublevel(target_action, current_name);
      break;
    case click_blocked:
      play_once(app, snd_loose);
      say(key);
      break;
    default:
      play_once(app, snd_loose);
      if (has_text(app, key))
        say(key);
      else
        mess_hero_rnd(main_hero, wrong_click_stem, guide_seconds);
      break;
  }
}

// ---------------------------------------------------------------------------
// Heroes' dialogue

void s_game::on_hero_message(s_hero_object* hero, int32_t shown) {
  if (!hero) return;
  if (dialog_state != 0) {
    // Each hidden balloon brings the next line; the dialogue's own hiding
    // before it shows a line does not.
    if (!shown && !b_dialog_showing) next_dialog_line();
    return;
  }
  invoke_on_mess_hero(hero->m_object_name, hero->m_last_key, shown != 0);
}

std::string s_game::dialog_line_key(int32_t line, int32_t hero) const {
  return dialog_key + std::to_string(line) + "_" + std::to_string(hero);
}

void s_game::say_dialog_line(const std::string& hero, const std::string& key) {
  b_dialog_showing = 1;
  mess_hero_modal(hero, key, 0.0f);
  b_dialog_showing = 0;
}

void s_game::next_dialog_line() {
  for (;;) {
    if (dialog_state == 1) {
      dialog_state = 2;
      const std::string first_key = dialog_line_key(dialog_line, 1);
      if (has_text(app, first_key)) return say_dialog_line(dialog_first, first_key);
      dialog_state = 1;
      const std::string second_key = dialog_line_key(dialog_line, 2);
      if (has_text(app, second_key)) {
        ++dialog_line;
        return say_dialog_line(dialog_second, second_key);
      }
      // Neither hero has a line of this number: the dialogue ends.
      dialog_state = 0;
      break;
    }
    if (dialog_state != 2) return;
    dialog_state = 1;
    const std::string second_key = dialog_line_key(dialog_line, 2);
    ++dialog_line;
    if (has_text(app, second_key)) return say_dialog_line(dialog_second, second_key);
    // A missing line is skipped: the first hero's of the next number.
  }
  // However it ended, at its delay or at a hidden balloon, the script hears.
  on_child_event(this, msg_heroes_dialog_end, 0);
}

// ---------------------------------------------------------------------------
// Connections

void s_game::on_connection_end(const std::string& name, const std::string& target, int32_t kind,
                               const std::string& target_state) {
  if (name == "brush") return set_brush(false, false);
  if (name == "hummer") return set_hummer(false, false);
  if (name == "spade") return set_spade(false, false);
  const std::string key = kind == 0 ? std::to_string(location) + "_mess_collected_" + target + "_" + target_state
                                    : std::to_string(location) + "_mess_connected_coord_" + name;
  if (has_text(app, key)) say(key);
  invoke_on_connections_obj(name, target);
}

// ---------------------------------------------------------------------------
// Hints

template <class F>
void s_game::for_each_candidate(bool with_glow, F f) const {
  for (const auto& entry : objects)
    if (entry.second.current) f(*entry.second.current, false);
  if (!with_glow) return;
  for (const auto& entry : glow.states)
    if (entry.second) f(*entry.second, true);
}

void s_game::search_hint(s_hint_record* record) {
  if (!record) return;
  for (void (s_game::*finder)(s_hint_record&) :
       {&s_game::find_take_hints, &s_game::find_use_hints, &s_game::find_minigame_hints, &s_game::find_level_hints,
        &s_game::find_door_hints}) {
    (this->*finder)(*record);
    if (record->count > 0) return;
  }
  record->kind = s_hint_record::kind_none;
  if (p_focus) p_focus->dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(record));
}

namespace {

bool full(const s_hint_record& record) { return record.count >= s_hint_record::max_entries; }

void start_finder(s_hint_record& record, uint8_t kind) {
  record.count = 0;
  record.kind = kind;
}

void add_from(s_hint_record& record, const e_engine::s_point& from) {
  s_hint_record::entry& e = record.entries[record.count++];
  e.x1 = from.x;
  e.y1 = from.y;
}

}  // namespace

void s_game::find_take_hints(s_hint_record& record) {
  start_finder(record, s_hint_record::kind_point);
  for_each_candidate(true, [&](s_game_object& obj, bool) {
    std::string a, b;
    if (full(record) || obj.hint_kind(a, b) != 1) return;
    // A wandering thing waits where the hint shows it, not somewhere past it.
    if (auto* fly = dynamic_cast<s_fly_game_object*>(&obj)) fly->hold(hint_hold_seconds);
    add_from(record, hint_point(obj));
  });
}

bool s_game::find_panel_item(s_hint_record::entry& entry, const std::string& a, const std::string& b) {
  for (const auto& group : objects) {
    s_game_object* obj = group.second.current;
    std::string x = a, y = b;
    if (!obj || obj->hint_kind(x, y) != 3) continue;
    const e_engine::s_point p = hint_point(*obj);
    entry.x1 = p.x;
    entry.y1 = p.y;
    return true;
  }
  return false;
}

void s_game::find_use_hints(s_hint_record& record) {
  start_finder(record, s_hint_record::kind_flight);
  const struct {
    const char* name;
    e_gui::s_button* button;
  } tools[] = {{"brush", btn_brush}, {"hummer", btn_hummer}, {"spade", btn_spade}};
  for_each_candidate(true, [&](s_game_object& obj, bool is_glow) {
    std::string wanted, wanted_1;
    if (full(record) || obj.hint_kind(wanted, wanted_1) != 2) return;
    s_hint_record::entry& e = record.entries[record.count];
    bool from_found = false;
    if (!is_glow) {
      for (const auto& t : tools)
        if (wanted == t.name && button_enabled(t.button)) {
          // The tool waits on its button.
          e.x1 = tool_hint_x;
          e.y1 = tool_hint_y;
          from_found = true;
        }
    }
    if (!from_found) from_found = find_panel_item(e, wanted, wanted_1);
    if (!from_found) return;
    const e_engine::s_point to = hint_point(obj);
    e.x2 = to.x;
    e.y2 = to.y;
    ++record.count;
  });
}

void s_game::find_minigame_hints(s_hint_record& record) {
  start_finder(record, s_hint_record::kind_one_point);
  for_each_candidate(true, [&](s_game_object& obj, bool) {
    std::string a, b;
    if (!full(record) && obj.hint_kind(a, b) == 6) add_from(record, hint_point(obj));
  });
}

std::string s_game::get_group_level(const std::string& group) const {
  auto it = objects.find(group);
  if (it == objects.end() || !it->second.current) return std::string();
  for (const e_gui::s_obj* o = it->second.current->p_parent; o; o = o->p_parent)
    if (dynamic_cast<const s_base_level*>(o)) return o->m_object_name;
  return std::string();
}

s_game_object* s_game::find_door_to(const std::string& level) const {
  s_game_object* door = nullptr;
  auto check = [&](s_game_object& obj) {
    std::string where, unused;
    if (!door && obj.hint_kind(where, unused) == 5 && where == level) door = &obj;
  };
  for (const auto& entry : glow.states)
    if (entry.second) check(*entry.second);
  for (const auto& entry : objects)
    if (entry.second.current) check(*entry.second.current);
  return door;
}

void s_game::find_level_hints(s_hint_record& record) {
  start_finder(record, s_hint_record::kind_every_point);
  // One entry per door, however many things to take lie behind it.
  std::set<const s_game_object*> doors;
  for (const auto& entry : objects) {
    if (full(record)) break;
    const s_game_object* obj = entry.second.current;
    if (!obj || !obj->can_hint()) continue;
    const std::string level = get_group_level(entry.first);
    if (level.empty()) continue;
    s_game_object* door = find_door_to(level);
    if (!door || !doors.insert(door).second) continue;
    add_from(record, hint_point(*door));
  }
}

void s_game::find_door_hints(s_hint_record& record) {
  start_finder(record, s_hint_record::kind_every_point);
  for_each_candidate(true, [&](s_game_object& obj, bool) {
    std::string a, b;
    if (!full(record) && obj.hint_kind(a, b) == 5) add_from(record, hint_point(obj));
  });
}

// ---------------------------------------------------------------------------
// Sub-levels, win

int32_t s_game::add_sublev(const std::string& path) {
  e_gui::s_obj* loaded = p_env->load_object_file(path.c_str(), this);
  auto* level = dynamic_cast<s_base_level*>(loaded);
  if (!level) {
    show_msg("Cannot add sublevel '%s'", path.c_str());
    // What was loaded is no level: it does not stay under the scene.
    if (loaded) p_env->delete_object(loaded);
    return 0;
  }
  if (add_level(level)) return 1;
  // A level of that name is filed already: the copy goes.
  p_env->delete_object(level);
  return 0;
}

s_base_level* s_game::get_obj_sublev(const std::string& name) { return find_level(name); }

s_base_level* s_game::get_active_sublev() { return find_level(current_name); }

void s_game::activate_sublev(s_base_level* level, int32_t show, int32_t make_current) {
  if (!level) return;
  if (level->i_state == e_engine::anim_playing && level->i_mode == e_engine::anim_once) return;
  if (app) app->set_cursor_and_icon("arrow", "");
  show_level(level, show != 0, make_current != 0);
}

void s_game::win() {
  b_use_focus = 0;
  p_env->clear_focus(this);
  if (p_parent) p_parent->on_child_event(this, msg_location_won, 0);
  play_once(app, snd_win);
}

// ---------------------------------------------------------------------------
// Logical objects and their states

void s_game::delete_gobj(const std::string& name) {
  auto it = objects.find(name);
  if (it == objects.end()) {
    show_msg("Cannot find initiated object '%s'  line - %d", name.c_str(), __LINE__);
    return;
  }
  if (it->second.current) it->second.current->set_mouse_enabled(false);
  // The group's objects stay in the tree and forget it as it goes.
  objects.erase(it);
}

void s_game::change_state_gobj(const std::string& state, const std::string& name) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group) return;
  if (panel) {
    if (panel->held && panel->held->go == name) {
      panel->release_held();
      panel->remove_item(name);
    } else if (state.empty()) {
      panel->remove_item(name);
    }
  }
  group->set_state(state);
  if (!state.empty()) say(std::to_string(location) + "_mess_change_" + name + "__" + state);
}

void s_game::change_state_gobj_in_panel(const std::string& state, const std::string& name) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group || !group->current) return;
  s_game_object* old_obj = group->current;
  group->set_state(state);
  if (group->current && panel) panel->replace_item(old_obj, group->current);
}

void s_game::enable_hint(const std::string& name, const std::string& state, int32_t flag) {
  if (s_game_object* obj = find_state_object(name, state, __LINE__)) obj->ghint = static_cast<uint8_t>(flag);
}

void s_game::set_action_gobj(const std::string& name, const std::string& state, int32_t type,
                             const std::string& action) {
  if (s_game_object* obj = find_state_object(name, state, __LINE__)) obj->set_action(type, action);
}

void s_game::set_action_gobj_1(const std::string& name, const std::string& state, const std::string& action) {
  if (s_game_object* obj = find_state_object(name, state, __LINE__)) obj->set_action_1(action);
}

void s_game::chg_action_gobj(const std::string& name, const std::string& state, int32_t type) {
  if (s_game_object* obj = find_state_object(name, state, __LINE__)) obj->set_type_action(type);
}

void s_game::set_mdown_text(const std::string& name, const std::string& state, const std::string& key) {
  if (s_game_object* obj = find_state_object(name, state, __LINE__)) obj->gdtxt = key;
}

void s_game::set_cnt_to_collect(const std::string& name, const std::string& state, int32_t found, int32_t needed) {
  if (name == glow_name) {
    if (s_game_object* obj = glow.find_state(state)) obj->set_counts(found, needed);
    return;
  }
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group) return;
  if (s_game_object* obj = group->find_state(state)) obj->set_counts(found, needed);
  if (panel) panel->refresh_counters();
}

void s_game::get_center_gobj(const std::string& name, e_engine::s_point* point) {
  if (!point) return;
  // "glow" and a missing group answer the origin.
  *point = e_engine::s_point{};
  if (name == glow_name) return;
  if (s_group_object* group = need_gobj(name, __LINE__)) *point = group->pos;
}

void s_game::set_state_data(const std::string& name, const std::string& state, const std::string& text) {
  if (s_game_object* obj = find_state_object(name, state, __LINE__)) obj->state_data = text;
}

std::optional<std::string> s_game::get_state_data(const std::string& name, const std::string& state) {
  s_game_object* obj = find_state_object(name, state, __LINE__);
  if (!obj) return std::nullopt;
  return obj->state_data;
}

std::string s_game::get_state_gobj(const std::string& name) {
  if (name == "brush" && button_enabled(btn_brush)) return "on_user_brush";
  if (name == "hummer" && button_enabled(btn_hummer)) return "on_user_hummer";
  if (name == "spade" && button_enabled(btn_spade)) return "on_user_spade";
  s_group_object* group = need_gobj(name, __LINE__);
  return group && group->current ? group->current->gst : std::string();
}

void s_game::activate_state_gobj(const std::string& name, const std::string& state, int32_t flag) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group) return;
  group->set_state_mouse(state, static_cast<uint8_t>(flag) != 0);
  if (flag) say(std::to_string(location) + "_mess_activate_" + name + "__" + state);
}

void s_game::move_gobj(const std::string& name, int32_t x, int32_t y) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (group && group->current) group->current->move_center_to(static_cast<float>(x), static_cast<float>(y));
}

void s_game::play_anim_gobj(const std::string& name, const std::string& anim, float duration, int32_t track) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group || !group->current) return;
  s_game_object* obj = group->current;
  group->play_anim(anim, duration, track);
  if (obj->i_state == e_engine::anim_playing && bound_anim(obj) == anim) return;
  // An animation that cannot start ends at once, so a script waiting for
  // its end goes on.
  write_log("> scene '%s': '%s' cannot play the animation '%s'; it ends at once\n", m_object_name.c_str(),
            obj->m_object_name.c_str(), anim.c_str());
  obj->on_child_event(obj, gui_msg_anim_stopped, track);
}

void s_game::activate_glow(const std::string& state, int32_t flag) {
  if (flag)
    say(std::to_string(location) + "_mess_activate_glow__" + state);
  else if (glow.current && glow.current->gst == state)
    glow.set_state(std::string());
  glow.set_state_mouse(state, static_cast<uint8_t>(flag) != 0);
}

void s_game::start_emmiter_spr_gobj(const std::string& name, const std::string& effect, int32_t count) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group || !group->current || count <= 0) return;
  count = std::min(count, max_script_sprite_effects);
  s_game_object* obj = group->current;
  if (obj->i_state != e_engine::anim_playing && obj->p_img) {
    for (int32_t i = 0; i < count; ++i) {
      e_engine::s_point at;
      if (!obj->get_random_opaque_point(&at.x, &at.y)) break;
      p_env->start_emmiter(&at, effect.c_str());
    }
    return;
  }
  const float* c = obj->m_frame.corners;
  const float x0 = std::min(std::min(c[0], c[2]), std::min(c[4], c[6]));
  const float x1 = std::max(std::max(c[0], c[2]), std::max(c[4], c[6]));
  const float y0 = std::min(std::min(c[1], c[3]), std::min(c[5], c[7]));
  const float y1 = std::max(std::max(c[1], c[3]), std::max(c[5], c[7]));
  if (x1 - x0 == 0.0f || y1 - y0 == 0.0f) return;
  for (int32_t i = 0; i < count; ++i) {
    const e_engine::s_point at{rnd_float_range(x0, x1), rnd_float_range(y0, y1)};
    p_env->start_emmiter(&at, effect.c_str());
  }
}

// ---------------------------------------------------------------------------
// The inventory panel

void s_game::right_applyed() { applied(true); }

void s_game::right_applyed_no_return() { applied(false); }

void s_game::applied(bool back_to_cell) {
  if (is_drop_timer_armed()) return;
  if (brush_on || hummer_on || spade_on) {
    // The tool is put away once the drop timer has run out.
    drop_delay = drop_left = drop_time;
    return;
  }
  s_game_object* item = panel ? panel->held : nullptr;
  if (!item) return;
  --item->found;
  --item->needed;
  panel->refresh_counters();
  if (item->found == 0) {
    // Used up: it leaves the panel and the mouse and disappears.
    change_state_gobj(std::string(), item->go);
    item->fly_t = 1.0f;
  } else if (back_to_cell) {
    panel->release_held();
    item->fly_t = 1.0f;
    item->move_center_to(item->panel_pos.x, item->panel_pos.y);
  }
}

void s_game::attach_to_mouse_gobj(const std::string& name, int32_t flag) {
  if (!panel) return;
  if (!flag) return panel->release_held();
  // The panel names a group without a current object itself.
  if (s_group_object* group = find_gobj(name)) panel->hold_item(group->current);
}

void s_game::start_flight_show(s_game_object* obj, const char* anim) {
  obj->i_track = 0;
  play_once(app, snd_begin_fly);
  p_env->play_anim(obj, 1.0f, anim, e_engine::anim_once, anim_rate);
  p_env->start_emmiter(&obj->m_center, "brush_dust");
}

void s_game::attach_to_panel_gobj(const std::string& name, int32_t mode) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group) return;
  if (mode == 0) {
    if (panel) panel->remove_item(group->name);
    return;
  }
  s_game_object* obj = group->current;
  if (!obj) return;
  obj->move_center_to(group->pos.x, group->pos.y);
  if (!panel) return;
  if (panel->contains(obj)) return panel->refresh_cells();
  if (mode == 1) start_flight_show(obj, "quest_object_finded");
  obj->in_cells = 1;
  panel->add_item(obj);
  if (mode != 2) return;
  // Straight into its cell.
  obj->fly_t = 1.0f;
  obj->move_center_to(obj->panel_pos.x, obj->panel_pos.y);
  p_env->start_emmiter(&obj->m_center, "eff_get_item");
}

void s_game::attach_gobj_to_gobj(const std::string& target, const std::string& name) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group || !group->current) return;
  s_game_object* obj = group->current;
  obj->move_center_to(group->pos.x, group->pos.y);
  start_flight_show(obj, "quest_object_to_object");
  if (panel) panel->connect_to_item(target, obj);
}

void s_game::attach_gobj_to_coord(const e_engine::s_point& point, const std::string& name) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group || !group->current) return;
  s_game_object* obj = group->current;
  obj->move_center_to(group->pos.x, group->pos.y);
  if (panel) panel->connect_to_point(point, obj);
}

// ---------------------------------------------------------------------------
// Heroes

void s_game::mess_hero(const std::string& hero, const std::string& key, float) {
  if (s_hero_object* h = need_hero(hero, __LINE__)) h->show_message(key, false);
}

void s_game::mess_hero_modal(const std::string& hero, const std::string& key, float) {
  s_hero_object* h = need_hero(hero, __LINE__);
  if (!h) return;
  h->hide_message();
  h->show_message(key, true);
}

void s_game::mess_hero_rnd(const std::string& hero, const std::string& stem, float) {
  if (s_hero_object* h = need_hero(hero, __LINE__)) h->show_message(stem + std::to_string(rnd_below(3) + 1), false);
}

void s_game::hide_hero(const std::string& hero) {
  if (s_hero_object* h = need_hero(hero, __LINE__)) h->hide_message();
}

void s_game::char_hero(const std::string& hero, const std::string& body, const std::string& eyes,
                       const std::string& mouth) {
  if (s_hero_object* h = need_hero(hero, __LINE__)) h->set_character(body, eyes, mouth);
}

void s_game::set_id_node_hero(const std::string& hero, const std::string& id) {
  if (s_hero_object* h = need_hero(hero, __LINE__)) h->m_node_id = id;
}

std::string s_game::get_id_node_hero(const std::string& hero) {
  s_hero_object* h = need_hero(hero, __LINE__);
  return h ? h->m_node_id : std::string();
}

void s_game::start_dialog_heroes(const std::string& first, const std::string& second, const std::string& dialogue) {
  start_dialog_heroes_delay(first, second, dialogue, dialog_time);
}

void s_game::start_dialog_heroes_delay(const std::string& first, const std::string& second, const std::string& dialogue,
                                       float delay) {
  dialog_key = first + "_" + second + "_" + dialogue + "_";
  dialog_first = first;
  dialog_second = second;
  hide_hero(first);
  hide_hero(second);
  dialog_state = 1;
  dialog_line = 1;
  dialog_delay = dialog_left = delay;
}

// ---------------------------------------------------------------------------
// Tutorial, diary

void s_game::start_tutorial(e_gui::s_obj* obj) {
  restart_glint();
  const s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
  if ((user && user->tutorial == tutorial_declined) || tutorial) return;
  auto* t = dynamic_cast<s_tutorial_object*>(obj);
  // A tutorial without steps is refused: it would hold every judged press.
  if (t && t->start()) tutorial = t;
}

void s_game::stop_tutorial() {
  if (s_tutorial_object* t = tutorial.get()) t->stop();
  tutorial = nullptr;
}

void s_game::open_item_diary(int32_t index) {
  if (!increment_bookmark_counter(index)) return;
  if (p_parent) p_parent->on_child_event(this, msg_diary_updated, 0);
}

void s_game::set_opened_items_diary(int32_t index, int32_t value) { set_bookmark_counter(index, value); }

}  // namespace quest_game
