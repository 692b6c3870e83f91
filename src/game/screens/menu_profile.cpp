/*
 * Runs the profile dialogs over the global user manager, checking that it exists before use. The
 * profile list mirrors the manager's users, and clicking a line makes that user active. Its
 * buttons scroll the list, close it, or load a sub-dialog under it. The name and delete dialogs
 * answer by sending msg_user_changed or msg_user_deleted to their parent, which then refills the
 * list, deleting first for msg_user_deleted.
 */
#include "game/screens/menu_profile.h"

#include <algorithm>

#include "engine/e_log.h"
#include "engine/e_text.h"
#include "game/base/game_codes.h"
#include "game/base/user_mgr.h"
#include "game/screens/screen_common.h"
#include "gui/o_common.h"
#include "gui/o_edit.h"
#include "gui/o_list.h"
#include "gui/o_text.h"

namespace {

// The lines move at most this far per press of an arrow button.
constexpr int32_t scroll_step = 30;
constexpr int key_enter = 13;

const char name_menu_file[] = "data/menu/name_menu.xml";
const char delete_menu_file[] = "data/menu/delete_menu.xml";
const char maximum_user_menu_file[] = "data/menu/maximum_user_menu.xml";
const char dublicate_menu_file[] = "data/menu/dublicate_menu.xml";

// Null when there is no user manager or it has no active user.
s_user_struct* active_user() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

std::u16string line_text(e_gui::s_list& list, size_t index) {
  // The index is not range-checked; callers pass the selected line or a looped index. A null line
  // text becomes an empty string.
  const char16_t* text = list.m_lines[index]->get_text();
  return text ? std::u16string(text) : std::u16string();
}

}  // namespace

// ---------------------------------------------------------------------------
// The profile list

bool s_menu_profile::init_object(bool flag) {
  // Looked up before the base init, so the handle is set even when that init fails.
  p_list_users = dynamic_cast<e_gui::s_list*>(p_env->get_child(this, "list_users"));
  if (!s_dialog_basic::init_object(flag)) {
    show_msg("Cannot initiate menu profile '%s'", m_object_name.c_str());
    return false;
  }
  fill_list();
  return true;
}

std::u16string s_menu_profile::selected_name() const {
  e_gui::s_list* list = p_list_users;
  if (!list) return std::u16string();
  const int32_t selected = list->get_selected();
  return selected < 0 ? std::u16string() : line_text(*list, size_t(selected));
}

void s_menu_profile::fill_list() {
  e_gui::s_list* list = p_list_users;
  if (!list) return;
  // Cleared first so that refilling after each change does not pile up lines; lines follow the
  // manager's iteration order.
  list->clear();
  if (!g_user_mgr) return;
  for (const auto& entry : g_user_mgr->get_users()) list->add_item(entry.second->get_name());
  const s_user_struct* user = active_user();
  if (!user) return;
  const std::u16string name = user->get_name();
  for (size_t i = 0; i < list->m_lines.size(); ++i) {
    if (line_text(*list, i) != name) continue;
    list->i_selected = static_cast<int16_t>(i);
    // Only the first line matching the active name is chosen; scrolling by the negated view
    // distance brings it into view, e.g. a distance of 90 scrolls by -90.
    list->scroll_lines(static_cast<float>(-list->view_distance(int32_t(i))));
    return;
  }
}

bool s_menu_profile::on_focus_gained() {
  // Refilled only when a user is active and its name is not the selected line, as after the name
  // dialog has made a new user.
  if (const s_user_struct* user = active_user())
    if (selected_name() != user->get_name()) fill_list();
  return s_dialog_basic::on_focus_gained();
}

void s_menu_profile::on_button(const e_gui::s_obj* sender) {
  e_gui::s_list* list = p_list_users;
  const bool has_lines = list && !list->m_lines.empty();
  if (is_named(sender, "btn_up")) {
    // The list scrolls only while d is negative, and by at most scroll_step: d=-75 scrolls by 30,
    // d=-12 by 12.
    const int32_t d = has_lines ? list->view_distance(0) : 0;
    if (d < 0) list->scroll_lines(static_cast<float>(std::min(-d, scroll_step)));
  } else if (is_named(sender, "btn_down")) {
    const int32_t d = has_lines ? list->view_distance(int32_t(list->m_lines.size() - 1)) : 0;
    // Mirror case for the last line: d=50 scrolls by -30, and d=0 or below does nothing.
    if (d > 0) list->scroll_lines(static_cast<float>(-std::min(d, scroll_step)));
  } else if (is_named(sender, "btn_ok") || is_named(sender, "btn_cancel")) {
    // The player cannot leave without a user: the name dialog asks for one.
    if (active_user())
      i_show_state = show_state_hiding;
    else
      p_env->load_object_file(name_menu_file, this);
  } else if (is_named(sender, "btn_del")) {
    // Asks only while a user is active; the user later removed is the one on the selected line.
    if (active_user()) p_env->load_object_file(delete_menu_file, this);
  } else if (is_named(sender, "btn_create_user")) {
    const size_t users = g_user_mgr ? g_user_mgr->get_users().size() : 0;
    // The count is checked before adding: if max_users were 5, four users would open the name
    // dialog and five the maximum notice.
    p_env->load_object_file(users + 1 <= max_users ? name_menu_file : maximum_user_menu_file, this);
  }
}

void s_menu_profile::delete_selected_user() {
  if (!p_list_users || !g_user_mgr) return;
  const std::u16string name = selected_name();
  // remove_user also deletes the user's save file.
  if (g_user_mgr->remove_user(name)) {
    const auto& users = g_user_mgr->get_users();
    // After a removal the first remaining user becomes active, or none; a failed removal leaves
    // the active user as it was.
    g_user_mgr->set_active_user(users.empty() ? nullptr : users.begin()->second.get());
  }
  fill_list();
}

bool s_menu_profile::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case gui_msg_button_released:
      play_press_sound(p_env);
      on_button(sender);
      // After any button except btn_create_user, scroll buttons included, the parent hears
      // msg_user_changed while a user is active, so the main menu refreshes its welcome.
      if (!is_named(sender, "btn_create_user") && active_user() && p_parent)
        p_parent->on_child_event(this, msg_user_changed, 0);
      return true;
    case gui_msg_list_click:
      // The clicked line's user becomes active, but the parent hears of it only at the next
      // button.
      if (g_user_mgr)
        if (s_user_struct* user = g_user_mgr->find_user(selected_name())) g_user_mgr->set_active_user(user);
      return true;
    case msg_user_changed:
      // Sent up by the name dialog loaded under this list; the refill selects the new active user.
      fill_list();
      return true;
    case msg_user_deleted:
      delete_selected_user();
      return true;
    default:
      return s_dialog_basic::on_child_event(sender, code, param);
  }
}

// ---------------------------------------------------------------------------
// The name of a new user

bool s_menu_name::init_object(bool flag) {
  p_edit_name = dynamic_cast<e_gui::s_edit*>(p_env->get_child(this, "edit_name"));
  return s_dialog_basic::init_object(flag);
}

bool s_menu_name::on_char(char c) {
  e_gui::s_edit* edit = p_edit_name;
  if (!edit) return true;
  // The character reaches the edit box before the sound is decided below; bytes above 0x7F,
  // negative as a signed char, still count as typed through the unsigned cast.
  edit->on_char(c);
  // Enter, Backspace, Tab and Escape come as keys as well and click there or
  // not at all: only what is typed clicks here.
  if (static_cast<unsigned char>(c) >= 0x20) play_press_sound(p_env);
  return true;
}

bool s_menu_name::on_key_down(int key) {
  // The keys go where the letters go, to the edit box, wherever the pointer
  // is; only a notice open over the dialog takes them.
  e_gui::s_edit* edit = p_edit_name;
  // A modal child in focus gets the keys through the base instead.
  if (!edit || (p_focus && p_focus->b_modal)) return s_dialog_basic::on_key_down(key);
  edit->on_key_down(key);
  // The edit box sees Enter first, then the typed name is confirmed.
  if (key == key_enter) confirm_name();
  return true;
}

bool s_menu_name::confirm_name() {
  const e_gui::s_edit* edit = p_edit_name;
  if (!edit || !g_user_mgr) return false;
  const std::u16string name = edit->get_text();
  // Empty text, a missing box or a missing manager fails without a sound or a notice.
  if (name.empty()) return false;
  // The record holds 19 characters; the edit box's limit normally keeps
  // names inside, a description that allows more gets them refused here.
  if (name.size() > max_user_name) {
    write_log("> name dialog: a name of %u characters is refused, at most %u fit\n", unsigned(name.size()),
              unsigned(max_user_name));
    return false;
  }
  // Any refusal by add_user is shown as the duplicate-name notice.
  if (!g_user_mgr->add_user(name)) {
    p_env->load_object_file(dublicate_menu_file, this);
    return false;
  }
  // A successful add_user leaves the new user active here; its location starts at 0.
  g_user_mgr->get_active_user()->location = 0;
  // The parent is told before the dialog starts hiding.
  if (p_parent) p_parent->on_child_event(this, msg_user_changed, 0);
  i_show_state = show_state_hiding;
  return true;
}

bool s_menu_name::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != gui_msg_button_released) return s_dialog_basic::on_child_event(sender, code, param);
  if (is_named(sender, "btn_ok") && p_edit_name) {
    // A refused name stays silent; every other button always clicks.
    if (confirm_name()) play_press_sound(p_env);
  } else {
    play_press_sound(p_env);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The notices

bool s_menu_notice::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != gui_msg_button_released) return s_dialog_basic::on_child_event(sender, code, param);
  // Only btn_ok closes a notice; any released button still clicks.
  if (is_named(sender, "btn_ok")) i_show_state = show_state_hiding;
  play_press_sound(p_env);
  return true;
}

void s_menu_message::set_message(const std::u16string& text) {
  if (auto* line = dynamic_cast<e_gui::s_text*>(p_env->get_child(this, "txt_text"))) line->set_text(text.c_str());
}

bool s_menu_delete::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != gui_msg_button_released) return s_dialog_basic::on_child_event(sender, code, param);
  if (is_named(sender, "btn_delete")) {
    // The profile list, as parent, deletes its selected user on this code; btn_cancel only closes,
    // and other buttons just click.
    if (p_parent) p_parent->on_child_event(this, msg_user_deleted, 0);
    i_show_state = show_state_hiding;
  } else if (is_named(sender, "btn_cancel")) {
    i_show_state = show_state_hiding;
  }
  play_press_sound(p_env);
  return true;
}

// ---------------------------------------------------------------------------
// Creators

e_gui::s_obj* create_profile_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_profile>("profile_menu", type_name, env);
}

e_gui::s_obj* create_name_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_name>("name_menu", type_name, env);
}

e_gui::s_obj* create_dublicate_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_dublicate>("dublicate_menu", type_name, env);
}

e_gui::s_obj* create_maximum_user_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_maximum_user>("maximum_user_menu", type_name, env);
}

e_gui::s_obj* create_message_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_message>("message_menu", type_name, env);
}

e_gui::s_obj* create_delete_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_delete>("delete_menu", type_name, env);
}
