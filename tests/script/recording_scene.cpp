/*
 * Implements each scene operation of the script host by appending one line "name(arguments)" to
 * ops and answering from the settable answer fields, so a test sees exactly what a script asked
 * the scene to do. A set of arg overloads turns each argument type into text, and the variadic
 * record joins them with ", ". Operations that return something look up their answer field or map.
 * A missing entry answers empty text, std::nullopt, a null pointer or an untouched point, and
 * never fails. No operation changes any scene state beyond ops.
 */
#include "script/recording_scene.h"

#include <cstdio>

#include "game/minigames/base_level.h"

namespace script_test {

namespace {

// Text is kept as passed, byte for byte, so 8-bit text in ops stays in the code page it arrived
// in.
std::string arg(const std::string& text) { return text; }
std::string arg(int32_t value) { return std::to_string(value); }
// Bools print as true/false, which keeps them apart from int flags such as enable_hint's 1 or 0.
std::string arg(bool flag) { return flag ? "true" : "false"; }
// %g drops trailing zeros: 1.0f gives "1", 0.5f gives "0.5", and large or tiny values switch to
// exponent form. A 32-byte buffer holds any %g of a double.
std::string arg(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}
// A null object prints as "null"; otherwise only its object name is shown.
std::string arg(const e_gui::s_obj* obj) { return obj ? obj->m_object_name : "null"; }
// A point prints through the float overload, e.g. x 3, y 4.5 gives "(3, 4.5)".
std::string arg(const e_engine::s_point& point) { return "(" + arg(point.x) + ", " + arg(point.y) + ")"; }

}  // namespace

// The arguments are printed in parameter order. For example, record("move_gobj", "box", 3, 4)
// gives "move_gobj(box, 3, 4)", and record("win") gives "win()".
template <class... A>
void recording_scene::record(const char* op, const A&... args) {
  std::string line = std::string(op) + "(";
  // The separator is empty before the first argument and ", " after it. With no arguments it is
  // never read, hence [[maybe_unused]].
  [[maybe_unused]] const char* separator = "";
  ((line += separator, line += arg(args), separator = ", "), ...);
  ops.push_back(line + ")");
}

int32_t recording_scene::add_sublev(const std::string& path) {
  record("add_sublev", path);
  // The answer defaults to 1 and can be changed by a test before the script runs.
  return add_sublev_answer;
}
void recording_scene::change_sublev(const std::string& out_anim, int32_t out_track, const std::string& target,
                                    const std::string& in_anim, int32_t in_track) {
  record("change_sublev", out_anim, out_track, target, in_anim, in_track);
}
void recording_scene::activate_minigame(bool open, const std::string& name) { record("activate_minigame", open, name); }
s_base_level* recording_scene::get_obj_sublev(const std::string& name) {
  record("get_obj_sublev", name);
  // The same level field answers both get_obj_sublev and get_active_sublev, whatever name is
  // asked, so a script comparing the two sees them equal.
  return level;
}
s_base_level* recording_scene::get_active_sublev() {
  record("get_active_sublev");
  return level;
}
void recording_scene::activate_sublev(s_base_level* obj, int32_t show, int32_t make_current) {
  record("activate_sublev", obj, show, make_current);
}
void recording_scene::win() { record("win"); }
void recording_scene::start_ambient_snd(s_base_level* obj, const std::string& name) {
  record("start_ambient_snd", obj, name);
}
void recording_scene::stop_ambient_snd(s_base_level* obj, const std::string& name) {
  record("stop_ambient_snd", obj, name);
}
void recording_scene::create_gobj(const std::string& name) { record("create_gobj", name); }
void recording_scene::delete_gobj(const std::string& name) { record("delete_gobj", name); }
quest_game::s_group_object* recording_scene::find_gobj(const std::string& name) {
  record("find_gobj", name);
  // No group is ever found; scripts always get the null answer.
  return nullptr;
}
void recording_scene::change_state_gobj(const std::string& state, const std::string& name) {
  // The state is recorded before the name, in the order of the parameters.
  record("change_state_gobj", state, name);
}
void recording_scene::change_state_gobj_in_panel(const std::string& state, const std::string& name) {
  record("change_state_gobj_in_panel", state, name);
}
void recording_scene::enable_hint(const std::string& name, const std::string& state, int32_t flag) {
  record("enable_hint", name, state, flag);
}
void recording_scene::set_action_gobj(const std::string& name, const std::string& state, int32_t type,
                                      const std::string& action) {
  record("set_action_gobj", name, state, type, action);
}
void recording_scene::set_action_gobj_1(const std::string& name, const std::string& state, const std::string& action) {
  record("set_action_gobj_1", name, state, action);
}
void recording_scene::chg_action_gobj(const std::string& name, const std::string& state, int32_t type) {
  record("chg_action_gobj", name, state, type);
}
void recording_scene::set_mdown_text(const std::string& name, const std::string& state, const std::string& key) {
  record("set_mdown_text", name, state, key);
}
void recording_scene::set_cnt_to_collect(const std::string& name, const std::string& state, int32_t found,
                                         int32_t needed) {
  record("set_cnt_to_collect", name, state, found, needed);
}
void recording_scene::get_center_gobj(const std::string& name, e_engine::s_point* point) {
  record("get_center_gobj", name);
  auto it = centres.find(name);
  // When no centre is set for the group, the caller's point is left as it was.
  if (it != centres.end()) *point = it->second;
}
void recording_scene::right_applyed() { record("right_applyed"); }
void recording_scene::right_applyed_no_return() { record("right_applyed_no_return"); }
void recording_scene::set_state_data(const std::string& name, const std::string& state, const std::string& text) {
  record("set_state_data", name, state, text);
}
std::optional<std::string> recording_scene::get_state_data(const std::string& name, const std::string& state) {
  record("get_state_data", name, state);
  auto it = data.find({name, state});
  // std::nullopt keeps "no data" apart from data that is an empty string.
  if (it == data.end()) return std::nullopt;
  return it->second;
}
std::string recording_scene::get_state_gobj(const std::string& name) {
  record("get_state_gobj", name);
  auto it = states.find(name);
  // A group with no set state answers empty text.
  return it == states.end() ? std::string() : it->second;
}
void recording_scene::activate_state_gobj(const std::string& name, const std::string& state, int32_t flag) {
  record("activate_state_gobj", name, state, flag);
}
void recording_scene::attach_to_mouse_gobj(const std::string& name, int32_t flag) {
  record("attach_to_mouse_gobj", name, flag);
}
void recording_scene::move_gobj(const std::string& name, int32_t x, int32_t y) { record("move_gobj", name, x, y); }
void recording_scene::play_anim_gobj(const std::string& name, const std::string& anim, float duration, int32_t track) {
  record("play_anim_gobj", name, anim, duration, track);
}
void recording_scene::activate_glow(const std::string& state, int32_t flag) { record("activate_glow", state, flag); }
void recording_scene::attach_to_panel_gobj(const std::string& name, int32_t mode) {
  record("attach_to_panel_gobj", name, mode);
}
void recording_scene::attach_gobj_to_gobj(const std::string& target, const std::string& name) {
  record("attach_gobj_to_gobj", target, name);
}
void recording_scene::attach_gobj_to_coord(const e_engine::s_point& point, const std::string& name) {
  // The point comes first and prints as "(x, y)".
  record("attach_gobj_to_coord", point, name);
}
void recording_scene::add_task(const std::string& name, const std::string& key) { record("add_task", name, key); }
void recording_scene::del_task(const std::string& name) { record("del_task", name); }
void recording_scene::enable_task(const std::string& name, bool flag) { record("enable_task", name, flag); }
void recording_scene::mess_hero(const std::string& hero, const std::string& key, float duration) {
  record("mess_hero", hero, key, duration);
}
void recording_scene::mess_hero_modal(const std::string& hero, const std::string& key, float duration) {
  record("mess_hero_modal", hero, key, duration);
}
void recording_scene::mess_hero_rnd(const std::string& hero, const std::string& stem, float duration) {
  record("mess_hero_rnd", hero, stem, duration);
}
void recording_scene::hide_hero(const std::string& hero) { record("hide_hero", hero); }
void recording_scene::char_hero(const std::string& hero, const std::string& body, const std::string& eyes,
                                const std::string& mouth) {
  record("char_hero", hero, body, eyes, mouth);
}
void recording_scene::set_id_node_hero(const std::string& hero, const std::string& id) {
  record("set_id_node_hero", hero, id);
}
std::string recording_scene::get_id_node_hero(const std::string& hero) {
  record("get_id_node_hero", hero);
  auto it = node_ids.find(hero);
  // A hero with no set node id answers empty text.
  return it == node_ids.end() ? std::string() : it->second;
}
void recording_scene::start_dialog_heroes(const std::string& first, const std::string& second,
                                          const std::string& dialogue) {
  record("start_dialog_heroes", first, second, dialogue);
}
void recording_scene::start_dialog_heroes_delay(const std::string& first, const std::string& second,
                                                const std::string& dialogue, float delay) {
  record("start_dialog_heroes_delay", first, second, dialogue, delay);
}
void recording_scene::enable_btn_brush(bool flag) { record("enable_btn_brush", flag); }
void recording_scene::enable_btn_hummer(bool flag) { record("enable_btn_hummer", flag); }
void recording_scene::enable_btn_spade(bool flag) { record("enable_btn_spade", flag); }
void recording_scene::show_btn_brush_blocked(bool flag) { record("show_btn_brush_blocked", flag); }
void recording_scene::show_btn_hummer_blocked(bool flag) { record("show_btn_hummer_blocked", flag); }
void recording_scene::show_btn_spade_blocked(bool flag) { record("show_btn_spade_blocked", flag); }
void recording_scene::start_emmiter_spr_gobj(const std::string& name, const std::string& effect, int32_t count) {
  record("start_emmiter_spr_gobj", name, effect, count);
}
// The tutorial object is recorded by name, or as "null".
void recording_scene::start_tutorial(e_gui::s_obj* tutorial) { record("start_tutorial", tutorial); }
void recording_scene::stop_tutorial() { record("stop_tutorial"); }
void recording_scene::open_item_diary(int32_t index) { record("open_item_diary", index); }
void recording_scene::set_opened_items_diary(int32_t index, int32_t value) {
  record("set_opened_items_diary", index, value);
}
void recording_scene::show_kashka(int32_t flag) { record("show_kashka", flag); }

}  // namespace script_test
