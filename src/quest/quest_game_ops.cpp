// The scene's judging of clicks on its objects, its heroes' dialogue, its
// hint search and the script operations that act on objects, the inventory
// panel, heroes, the tutorial and the diary. Those not built yet log and
// answer neutrally.
#include "engine/e_log.h"
#include "game/base/game_codes.h"
#include "quest/quest_game.h"

namespace quest_game {

namespace {

// Logs one line naming the scene and the operation, and does nothing else; each operation below
// that leaves the scene unchanged calls it, so the log shows which script call reached which
// scene.
void not_yet(const s_game& scene, const char* operation) {
  write_log("> scene '%s': %s not yet\n", scene.m_object_name.c_str(), operation);
}

}  // namespace

// ---------------------------------------------------------------------------
// Clicks, dialogue, hints

void s_game::on_game_object_mouse_down(s_game_object*) { not_yet(*this, "on_game_object_mouse_down"); }

// The scene takes no action when one of its guides shows a message.
void s_game::on_hero_message(s_hero_object*, int32_t) {}

void s_game::next_dialog_line() {
  not_yet(*this, "next_dialog_line");
  // dialog_state goes back to 0 after the log, so each call leaves the dialogue in that state
  // whatever it was before.
  dialog_state = 0;
}

// A null record is ignored. Otherwise it is first reset to no hint (count 0, kind_none), so it
// reads as nothing found when there is no focused child or the child writes nothing into it.
void s_game::search_hint(s_hint_record* record) {
  if (!record) return;
  record->count = 0;
  record->kind = s_hint_record::kind_none;
  // Only the record's address travels as the event's parameter, so any answer must be written into
  // the record itself.
  if (p_focus) p_focus->dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(record));
}

// ---------------------------------------------------------------------------
// Sub-levels, win

int32_t s_game::add_sublev(const std::string&) {
  // Answers 0 without adding anything.
  not_yet(*this, "add_sublev");
  return 0;
}

// Like get_active_sublev below, this answers null, so callers must cope with having no level.
s_base_level* s_game::get_obj_sublev(const std::string&) {
  not_yet(*this, "get_obj_sublev");
  return nullptr;
}

// No level counts as active.
s_base_level* s_game::get_active_sublev() {
  not_yet(*this, "get_active_sublev");
  return nullptr;
}

// Neither activating a level nor winning changes anything; both only log.
void s_game::activate_sublev(s_base_level*, int32_t, int32_t) { not_yet(*this, "activate_sublev"); }

void s_game::win() { not_yet(*this, "win"); }

// ---------------------------------------------------------------------------
// Logical objects and their states

void s_game::delete_gobj(const std::string&) { not_yet(*this, "delete_gobj"); }

// Like delete_gobj, the object and state operations down to start_emmiter_spr_gobj only log,
// leaving objects, states, actions and hints as they were.
void s_game::change_state_gobj(const std::string&, const std::string&) { not_yet(*this, "change_state_gobj"); }

void s_game::change_state_gobj_in_panel(const std::string&, const std::string&) {
  not_yet(*this, "change_state_gobj_in_panel");
}

void s_game::enable_hint(const std::string&, const std::string&, int32_t) { not_yet(*this, "enable_hint"); }

void s_game::set_action_gobj(const std::string&, const std::string&, int32_t, const std::string&) {
  not_yet(*this, "set_action_gobj");
}

void s_game::set_action_gobj_1(const std::string&, const std::string&, const std::string&) {
  not_yet(*this, "set_action_gobj_1");
}

void s_game::chg_action_gobj(const std::string&, const std::string&, int32_t) { not_yet(*this, "chg_action_gobj"); }

void s_game::set_mdown_text(const std::string&, const std::string&, const std::string&) {
  not_yet(*this, "set_mdown_text");
}

void s_game::set_cnt_to_collect(const std::string&, const std::string&, int32_t, int32_t) {
  not_yet(*this, "set_cnt_to_collect");
}

void s_game::get_center_gobj(const std::string&, e_engine::s_point* point) {
  not_yet(*this, "get_center_gobj");
  // The point, when given, is zeroed so the caller never reads coordinates left over from before;
  // a null point is allowed.
  if (point) *point = e_engine::s_point{};
}

void s_game::set_state_data(const std::string&, const std::string&, const std::string&) {
  not_yet(*this, "set_state_data");
}

// Having no data is nullopt, which a caller can tell apart from data that is an empty string.
std::optional<std::string> s_game::get_state_data(const std::string&, const std::string&) {
  not_yet(*this, "get_state_data");
  return std::nullopt;
}

// The state name is an empty string here, unlike get_state_data's nullopt.
std::string s_game::get_state_gobj(const std::string&) {
  not_yet(*this, "get_state_gobj");
  return std::string();
}

void s_game::activate_state_gobj(const std::string&, const std::string&, int32_t) {
  not_yet(*this, "activate_state_gobj");
}

void s_game::move_gobj(const std::string&, int32_t, int32_t) { not_yet(*this, "move_gobj"); }

void s_game::play_anim_gobj(const std::string&, const std::string&, float, int32_t) {
  not_yet(*this, "play_anim_gobj");
}

void s_game::activate_glow(const std::string&, int32_t) { not_yet(*this, "activate_glow"); }

void s_game::start_emmiter_spr_gobj(const std::string&, const std::string&, int32_t) {
  not_yet(*this, "start_emmiter_spr_gobj");
}

// ---------------------------------------------------------------------------
// The inventory panel

void s_game::right_applyed() { not_yet(*this, "right_applyed"); }

// Like right_applyed, the panel operations here only log; nothing is taken, attached or moved.
void s_game::right_applyed_no_return() { not_yet(*this, "right_applyed_no_return"); }

void s_game::attach_to_mouse_gobj(const std::string&, int32_t) { not_yet(*this, "attach_to_mouse_gobj"); }

void s_game::attach_to_panel_gobj(const std::string&, int32_t) { not_yet(*this, "attach_to_panel_gobj"); }

void s_game::attach_gobj_to_gobj(const std::string&, const std::string&) { not_yet(*this, "attach_gobj_to_gobj"); }

void s_game::attach_gobj_to_coord(const e_engine::s_point&, const std::string&) {
  not_yet(*this, "attach_gobj_to_coord");
}

// ---------------------------------------------------------------------------
// Heroes

void s_game::mess_hero(const std::string&, const std::string&, float) { not_yet(*this, "mess_hero"); }

// Like mess_hero above, the hero and dialogue operations only log and show no message.
void s_game::mess_hero_modal(const std::string&, const std::string&, float) { not_yet(*this, "mess_hero_modal"); }

void s_game::mess_hero_rnd(const std::string&, const std::string&, float) { not_yet(*this, "mess_hero_rnd"); }

void s_game::hide_hero(const std::string&) { not_yet(*this, "hide_hero"); }

void s_game::char_hero(const std::string&, const std::string&, const std::string&, const std::string&) {
  not_yet(*this, "char_hero");
}

void s_game::set_id_node_hero(const std::string&, const std::string&) { not_yet(*this, "set_id_node_hero"); }

// Answers an empty node id.
std::string s_game::get_id_node_hero(const std::string&) {
  not_yet(*this, "get_id_node_hero");
  return std::string();
}

void s_game::start_dialog_heroes(const std::string&, const std::string&, const std::string&) {
  not_yet(*this, "start_dialog_heroes");
}

void s_game::start_dialog_heroes_delay(const std::string&, const std::string&, const std::string&, float) {
  not_yet(*this, "start_dialog_heroes_delay");
}

// ---------------------------------------------------------------------------
// Tutorial, diary

void s_game::start_tutorial(e_gui::s_obj*) { not_yet(*this, "start_tutorial"); }

// Stopping leaves the scene's tutorial pointer as it was.
void s_game::stop_tutorial() { not_yet(*this, "stop_tutorial"); }

void s_game::open_item_diary(int32_t) { not_yet(*this, "open_item_diary"); }

// The diary operations only log; no page or item changes.
void s_game::set_opened_items_diary(int32_t, int32_t) { not_yet(*this, "set_opened_items_diary"); }

}  // namespace quest_game
