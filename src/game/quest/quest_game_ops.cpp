// The script operations of the scene that act on sub-levels, objects, the
// inventory panel, heroes, the tutorial and the diary, and the scene's
// answers to its objects, its heroes and the panel's connections.
#include <algorithm>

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

// The name that scripts use for the glow group; each lookup that sees it goes to the scene's glow
// group instead of the object table.
const char* const glow_name = "glow";
const char* const snd_win = "data\\sound\\quest\\q_level_win.ogg";
const char* const snd_begin_fly = "data\\sound\\quest\\q_begin_fly.ogg";
constexpr float anim_rate = 100.0f;
// The player's answer to the tutorial dialog: no tutorial.
constexpr int32_t tutorial_declined = 2;
// The source named in the hero message.
const char* const ops_source = "quest_game_ops.cpp";

// The name of the sequence bound to the object, or "".
std::string bound_anim(const e_gui::s_obj* obj) { return obj->p_sequence ? obj->p_sequence->m_name : std::string(); }

}  // namespace

// ---------------------------------------------------------------------------
// Lookups

s_group_object* s_game::need_gobj(const std::string& name, int line) {
  // Like find_gobj, but a miss also shows a message with the caller's line number, which callers
  // pass as __LINE__. The result is still null then.
  s_group_object* group = find_gobj(name);
  if (!group) show_msg("Cannot find initiated object '%s'  line - %d", name.c_str(), line);
  return group;
}

// "glow" skips the group table. For any other name, an unknown group gives a message and null,
// while an unknown state in a known group gives null with no message.
s_game_object* s_game::find_state_object(const std::string& name, const std::string& state, int line) {
  if (name == glow_name) return glow.find_state(state);
  s_group_object* group = need_gobj(name, line);
  return group ? group->find_state(state) : nullptr;
}

// Null with a message naming this source and the caller's line when the dialogue holds no hero of
// that name.
s_hero_object* s_game::need_hero(const std::string& name, int line) {
  if (s_hero_object* hero = dialogue.find(name)) return hero;
  show_msg("Cannot find hero '%s'  file-'%s', line ='%d'", name.c_str(), ops_source, line);
  return nullptr;
}

// ---------------------------------------------------------------------------
// The objects' presses and the heroes' balloons (quest_click.h, quest_dialogue.h)

void s_game::on_game_object_mouse_down(s_game_object* obj) { judge.on_object_press(obj); }

// Only a real hero's shown message is counted. The running dialogue sees the answer first, and
// when it returns true the script's handler is not called.
void s_game::on_hero_message(s_hero_object* hero, int32_t shown) {
  if (hero && shown) ++messages_said;
  if (!hero || dialogue.on_hero_message(shown != 0)) return;
  invoke_on_mess_hero(hero->m_object_name, hero->m_last_key, shown != 0);
}

void s_game::next_dialog_line() { dialogue.next_line(); }

// ---------------------------------------------------------------------------
// Connections

void s_game::on_connection_end(const std::string& name, const std::string& target, int32_t kind,
                               const std::string& target_state) {
  // The three tools end their connection by being put down with both flags false; no text is said
  // and no script handler runs for them.
  if (name == "brush") return set_brush(false, false);
  if (name == "hummer") return set_hummer(false, false);
  if (name == "spade") return set_spade(false, false);
  // For kind 0 at location 3, target "door" and state "open", the key is
  // "3_mess_collected_door_open". Any other kind with name "key" gives
  // "3_mess_connected_coord_key". The text is said only if it exists, but the script handler runs
  // either way.
  const std::string key = kind == 0 ? std::to_string(location) + "_mess_collected_" + target + "_" + target_state
                                    : std::to_string(location) + "_mess_connected_coord_" + name;
  if (has_text(key)) say(key);
  invoke_on_connections_obj(name, target);
}

// ---------------------------------------------------------------------------
// Sub-levels, win

int32_t s_game::add_sublev(const std::string& path) {
  // Loaded with the scene as owner. Only an s_base_level counts as a sub-level.
  e_gui::s_obj* loaded = p_env->load_object_file(path.c_str(), this);
  auto* level = dynamic_cast<s_base_level*>(loaded);
  if (!level) {
    show_msg("Cannot add sublevel '%s'", path.c_str());
    // What was loaded is no level: it does not stay under the scene.
    if (loaded) p_env->delete_object(loaded);
    return 0;
  }
  // add_level refuses a name that is already filed.
  if (add_level(level)) return 1;
  // A level of that name is filed already: the copy goes.
  p_env->delete_object(level);
  return 0;
}

s_base_level* s_game::get_obj_sublev(const std::string& name) { return find_level(name); }

// Null when current_name names no filed level.
s_base_level* s_game::get_active_sublev() { return find_level(current_name); }

void s_game::activate_sublev(s_base_level* level, int32_t show, int32_t make_current) {
  if (!level) return;
  // A level playing a one-shot animation ignores the call until that animation stops.
  if (level->i_state == e_engine::anim_playing && level->i_mode == e_engine::anim_once) return;
  if (app) app->set_cursor_and_icon("arrow", "");
  show_level(level, show != 0, make_current != 0);
}

void s_game::win() {
  // Focus goes off and is cleared before the parent hears of the win. The sound plays last.
  b_use_focus = 0;
  p_env->clear_focus(this);
  if (p_parent) p_parent->on_child_event(this, msg_location_won, 0);
  play_once(snd_win);
}

// ---------------------------------------------------------------------------
// Logical objects and their states

void s_game::delete_gobj(const std::string& name) {
  // Looked up directly rather than through need_gobj, because the entry is needed for the erase;
  // the message is the same.
  auto it = objects.find(name);
  if (it == objects.end()) {
    show_msg("Cannot find initiated object '%s'  line - %d", name.c_str(), __LINE__);
    return;
  }
  // The shown object stops taking presses. Erasing the entry runs the group's destructor, which
  // clears the objects' pointers back to it.
  if (it->second.current) it->second.current->set_mouse_enabled(false);
  // The group's objects stay in the tree and forget it as it goes.
  objects.erase(it);
}

void s_game::change_state_gobj(const std::string& state, const std::string& name) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group) return;
  if (panel) {
    // An item held on the mouse that belongs to this group is released and taken off the panel
    // whatever the new state. Otherwise only the empty state takes the group's item off the panel.
    if (panel->held && panel->held->go == name) {
      panel->release_held();
      panel->remove_item(name);
    } else if (state.empty()) {
      panel->remove_item(name);
    }
  }
  group->set_state(state);
  // At location 3, the group "door" going to "open" says "3_mess_change_door__open". Nothing is
  // said for the empty state.
  if (!state.empty()) say(std::to_string(location) + "_mess_change_" + name + "__" + state);
}

void s_game::change_state_gobj_in_panel(const std::string& state, const std::string& name) {
  s_group_object* group = need_gobj(name, __LINE__);
  // A group with no current state has no panel cell to update.
  if (!group || !group->current) return;
  s_game_object* old_obj = group->current;
  group->set_state(state);
  // The panel cell of the old object now shows the new one. If the state is unknown, the group has
  // no current object and the panel is left as it was.
  if (group->current && panel) panel->replace_item(old_obj, group->current);
}

void s_game::enable_hint(const std::string& name, const std::string& state, int32_t flag) {
  // The flag is stored truncated to one byte.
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
  // Glow counters never touch the panel.
  if (name == glow_name) {
    if (s_game_object* obj = glow.find_state(state)) obj->set_counts(found, needed);
    return;
  }
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group) return;
  if (s_game_object* obj = group->find_state(state)) obj->set_counts(found, needed);
  // The panel counters refresh even when the state is unknown.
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

// An empty optional means no such object, which is distinct from a stored empty text.
std::optional<std::string> s_game::get_state_data(const std::string& name, const std::string& state) {
  s_game_object* obj = find_state_object(name, state, __LINE__);
  if (!obj) return std::nullopt;
  return obj->state_data;
}

std::string s_game::get_state_gobj(const std::string& name) {
  // A tool that answers for the name wins, and the groups are not searched. Otherwise the result
  // is the current object's state, or "" when there is no group or no current state.
  if (const char* tool_state = tools.ready_state(name)) return tool_state;
  s_group_object* group = need_gobj(name, __LINE__);
  return group && group->current ? group->current->gst : std::string();
}

void s_game::activate_state_gobj(const std::string& name, const std::string& state, int32_t flag) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group) return;
  group->set_state_mouse(state, static_cast<uint8_t>(flag) != 0);
  // The activation text is said only when the flag is nonzero; clearing the mouse flag says
  // nothing.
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
  // obj is taken before the call so the check below tests the same object that was asked to play.
  group->play_anim(anim, duration, track);
  // The animation counts as started only if the object is playing and its bound sequence has the
  // requested name.
  if (obj->i_state == e_engine::anim_playing && bound_anim(obj) == anim) return;
  // An animation that cannot start ends at once, so a script waiting for
  // its end goes on.
  write_log("> scene '%s': '%s' cannot play the animation '%s'; it ends at once\n", m_object_name.c_str(),
            obj->m_object_name.c_str(), anim.c_str());
  // The stopped event goes to the object itself with the requested track, as a real animation end
  // would.
  obj->on_child_event(obj, gui_msg_anim_stopped, track);
}

void s_game::activate_glow(const std::string& state, int32_t flag) {
  // Deactivating the glow's current state also leaves the glow with no current state. The mouse
  // flag is set in both cases.
  if (flag)
    say(std::to_string(location) + "_mess_activate_glow__" + state);
  else if (glow.current && glow.current->gst == state)
    glow.set_state(std::string());
  glow.set_state_mouse(state, static_cast<uint8_t>(flag) != 0);
}

void s_game::start_emmiter_spr_gobj(const std::string& name, const std::string& effect, int32_t count) {
  s_group_object* group = need_gobj(name, __LINE__);
  // Counts of zero or below do nothing, and larger counts are capped; for example, 50 becomes
  // max_script_sprite_effects if that is smaller.
  if (!group || !group->current || count <= 0) return;
  count = std::min(count, max_script_sprite_effects);
  s_game_object* obj = group->current;
  // For a still object with a picture, effects start at random opaque pixels. The loop stops at
  // the first failed pick, so fewer than count may start.
  if (obj->i_state != e_engine::anim_playing && obj->p_img) {
    for (int32_t i = 0; i < count; ++i) {
      e_engine::s_point at;
      if (!obj->get_random_opaque_point(&at.x, &at.y)) break;
      p_env->start_emmiter(&at, effect.c_str());
    }
    return;
  }
  // Otherwise the area is the bounding box of the frame's four corners, with x at even indices and
  // y at odd ones. A box of zero width or height starts nothing.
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
  // While the drop timer runs, further applications are ignored.
  if (is_drop_timer_armed()) return;
  if (tools.any_in_hand()) {
    // The tool is put away once the drop timer has run out.
    tools.start_drop();
    return;
  }
  s_game_object* item = panel ? panel->held : nullptr;
  if (!item) return;
  // Both counts drop by one, so found 2 and needed 3 become 1 and 2.
  --item->found;
  --item->needed;
  panel->refresh_counters();
  // At zero found, the empty state takes the held item off the mouse and the panel and leaves its
  // group with no current state.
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
  // A zero flag releases whatever is held, whatever its name.
  if (!flag) return panel->release_held();
  // The panel names a group without a current object itself.
  if (s_group_object* group = find_gobj(name)) panel->hold_item(group->current);
}

void s_game::start_flight_show(s_game_object* obj, const char* anim) {
  // Track 0 tags the end event of this animation.
  obj->i_track = 0;
  play_once(snd_begin_fly);
  p_env->play_anim(obj, 1.0f, anim, e_engine::anim_once, anim_rate);
  p_env->start_emmiter(&obj->m_center, "brush_dust");
}

void s_game::attach_to_panel_gobj(const std::string& name, int32_t mode) {
  s_group_object* group = need_gobj(name, __LINE__);
  if (!group) return;
  // Mode 0 takes the group's item off the panel. Mode 1 adds it with the flight show, mode 2 adds
  // it straight into its cell, and any other nonzero mode adds it with neither.
  if (mode == 0) {
    if (panel) panel->remove_item(group->name);
    return;
  }
  s_game_object* obj = group->current;
  if (!obj) return;
  obj->move_center_to(group->pos.x, group->pos.y);
  if (!panel) return;
  // An object already on the panel is not added twice; only the cells are laid out again.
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
  // The object starts from the group's position, plays the flight show, and the panel links it to
  // the target's item.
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
  // Unlike attach_gobj_to_gobj, no flight show is played.
  if (panel) panel->connect_to_point(point, obj);
}

// ---------------------------------------------------------------------------
// Heroes

void s_game::mess_hero(const std::string& hero, const std::string& key, float) {
  // The float argument is not used.
  if (s_hero_object* h = need_hero(hero, __LINE__)) h->show_message(key, false);
}

void s_game::mess_hero_modal(const std::string& hero, const std::string& key, float) {
  s_hero_object* h = need_hero(hero, __LINE__);
  if (!h) return;
  // Any message the hero shows is hidden first.
  h->hide_message();
  h->show_message(key, true);
}

void s_game::mess_hero_rnd(const std::string& hero, const std::string& stem, float) {
  // The key is the stem followed by rnd_below(3) + 1 written in decimal.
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
  // The scene's dialog_time is the delay.
  start_dialog_heroes_delay(first, second, dialogue, dialog_time);
}

void s_game::start_dialog_heroes_delay(const std::string& first, const std::string& second, const std::string& dialogue,
                                       float delay) {
  // this-> is needed because the parameter shadows the dialogue member.
  this->dialogue.start(first, second, dialogue, delay);
}

// ---------------------------------------------------------------------------
// Tutorial, diary

void s_game::start_tutorial(e_gui::s_obj* obj) {
  // The glint restarts even when the tutorial is refused.
  restart_glint();
  const s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
  // Refused when the active user declined the tutorial, or when one is already running.
  if ((user && user->tutorial == tutorial_declined) || tutorial) return;
  // An object that is not a tutorial, or one whose start fails, is not kept.
  auto* t = dynamic_cast<s_tutorial_object*>(obj);
  // A tutorial without steps is refused: it would hold every judged press.
  if (t && t->start()) tutorial = t;
}

void s_game::stop_tutorial() {
  if (s_tutorial_object* t = tutorial.get()) t->stop();
  tutorial = nullptr;
}

void s_game::open_item_diary(int32_t index) {
  // The parent is told only when the counter actually went up.
  if (!increment_bookmark_counter(index)) return;
  if (p_parent) p_parent->on_child_event(this, msg_diary_updated, 0);
}

void s_game::set_opened_items_diary(int32_t index, int32_t value) { set_bookmark_counter(index, value); }

}  // namespace quest_game
