/*
 * Builds the diary through three nested registrations: each item, page and bookmark sends a
 * registration code to itself from init_object, and the code rises to the nearest owner that
 * handles it. Each bookmark then uses its counter to reveal items in page order and to fix its
 * current and last reachable page. The diary menu keeps the bookmarks, switches them by tab and
 * forwards arrow clicks to the current bookmark, whose page flags enable the arrows. Page-shown
 * reports go on to the listener.
 */
#include "game/screens/menu_diary.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>

#include "engine/e_log.h"
#include "game/base/diary_bookmarks.h"
#include "game/screens/screen_common.h"
#include "gui/o_common.h"
#include "gui/o_progress.h"

namespace {

// A deleted or missing part is skipped.
void show_part(t_s_wraper_controller_show_alpha<e_gui::s_obj>* part) {
  if (part) start_showing(*part);
}

// A part fades out; one already hidden stays as it is.
void hide_part(t_s_wraper_controller_show_alpha<e_gui::s_obj>* part) {
  if (part && part->i_show_state != show_state_hidden) part->i_show_state = show_state_hiding;
}

// The part at the index; null past the list or once deleted.
template <class T>
T* at(const std::vector<script_handles::weak_obj<T> >& parts, int32_t index) {
  // Negative indexes, such as the -1 of a refused bookmark, and indexes past the end give null,
  // just as a deleted part does.
  return index >= 0 && static_cast<size_t>(index) < parts.size() ? parts[static_cast<size_t>(index)].get() : nullptr;
}

void enable_button(e_gui::s_button* button, bool flag) {
  if (button) button->enable(flag);
}

// The tab of a bookmark set to a state (0 chosen, 1 behind) and its look.
void set_tab(e_gui::i_gui_env* env, e_gui::s_obj* diary, int32_t index, int32_t state) {
  char name[32];
  // Index 1 gives "bm_1"; 32 bytes hold any int32_t.
  std::snprintf(name, sizeof name, "bm_%d", index);
  if (auto* tab = dynamic_cast<e_gui::s_checkbox*>(env->get_child(diary, name))) {
    tab->i_check = state;
    tab->show_state();
  }
}

// The number after the first "bm_" of a tab's name, read as a number
// would be: no digits read as 0.
int32_t tab_number(const std::string& name) {
  const size_t at_tag = name.find("bm_");
  // Callers pass only names that hold "bm_", so the digits start three characters after it;
  // "tab_bm_12" reads from "12".
  const char* digits = name.c_str() + at_tag + 3;
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return 0;
  errno = 0;
  const long v = std::strtol(digits, nullptr, 10);
  // Values too large for int32_t become INT_MAX, which names no bookmark, so activate_bookmark
  // shows its message. The leading digit check means the value is never negative.
  return errno == ERANGE || v > INT_MAX ? INT_MAX : static_cast<int32_t>(v);
}

}  // namespace

// ---------------------------------------------------------------------------
// Items and pages

s_diary_item::s_diary_item(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, diary_fade_step) {}

bool s_diary_item::init_object(bool flag) {
  if (!t_s_wraper_controller_show_alpha::init_object(flag)) return false;
  // The code is sent to the item itself. An item does not handle it, so it goes up to its page.
  on_child_event(this, msg_diary_item_registers, 0);
  return true;
}

s_diary_page::s_diary_page(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, diary_fade_step) {}

bool s_diary_page::init_object(bool flag) {
  if (!t_s_wraper_controller_show_alpha::init_object(flag)) return false;
  // Sent after the base init, by which time the page's items have registered; the bookmark above
  // takes it.
  on_child_event(this, msg_diary_page_registers, 0);
  return true;
}

bool s_diary_page::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != msg_diary_item_registers) return t_s_wraper_controller_show_alpha::on_child_event(sender, code, param);
  // Only real diary items are kept, but the code is taken either way, so it never rises past the
  // page.
  if (auto* item = dynamic_cast<s_diary_item*>(sender)) p_items.push_back(item);
  return true;
}

// ---------------------------------------------------------------------------
// A bookmark

s_bookmark_diary::s_bookmark_diary(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, diary_fade_step) {}

bool s_bookmark_diary::init_object(bool flag) {
  if (!t_s_wraper_controller_show_alpha::init_object(flag)) return false;
  // The diary sets i_index during this call. open_items reads the counter by that index, so it
  // must come after.
  on_child_event(this, msg_diary_bookmark_registers, 0);
  open_items();
  show_current_page();
  return true;
}

bool s_bookmark_diary::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != msg_diary_page_registers) return t_s_wraper_controller_show_alpha::on_child_event(sender, code, param);
  // Pages are kept in the order their inits run, and the code stops here whatever the sender.
  if (auto* page = dynamic_cast<s_diary_page*>(sender)) p_pages.push_back(page);
  return true;
}

// The parameter carries the current page index.
void s_bookmark_diary::on_shown() { on_child_event(this, msg_diary_page_showed, i_cur_page); }

void s_bookmark_diary::open_items() {
  // A counter that is not positive opens nothing.
  int32_t left = i_index >= 0 ? bookmark_counter(i_index) : 0;
  // For example, a counter of 5 with pages of 3 and 4 items: page 0 shows its 3 and both page
  // indexes move to 1. Then two items of page 1 open, and the loop returns there with current and
  // last page at 1.
  if (left <= 0) return;
  for (size_t p = 0; p < p_pages.size(); ++p) {
    // A deleted item still takes its place in the count; a deleted page
    // holds none.
    if (const s_diary_page* page = p_pages[p]) {
      for (s_diary_item* item : page->p_items) {
        // Items already shown are not restarted, but they still count.
        if (item && item->i_show_state != show_state_shown) show_part(item);
        // The count stops on the item that uses up the counter. The current page then stays on
        // that item's page, even when it was the page's last item.
        if (--left == 0) return;
      }
    }
    // More items opened than the bookmark holds stay on its last page.
    if (p + 1 == p_pages.size()) {
      // The number logged is the part of the counter left with no item to open.
      write_log("> diary bookmark '%s': %d opened items more than it holds\n", m_object_name.c_str(), left);
      return;
    }
    // Both indexes advance together, so after open_items the current page is the last reachable
    // one.
    ++i_cur_page;
    ++i_last_page;
  }
}

void s_bookmark_diary::show_current_page() {
  // Every page, the current one included, is set hiding first, and then show_part starts the
  // current one.
  for (s_diary_page* page : p_pages) hide_part(page);
  show_part(at(p_pages, i_cur_page));
  update_page_flags();
}

void s_bookmark_diary::next_page() {
  // A deleted page is turned as a blank one.
  if (i_cur_page >= i_last_page || static_cast<size_t>(i_cur_page) + 1 >= p_pages.size()) return;
  // Past the check, the current page is below the last reachable one and a next entry exists.
  hide_part(at(p_pages, i_cur_page));
  show_part(at(p_pages, ++i_cur_page));
  update_page_flags();
}

void s_bookmark_diary::prev_page() {
  // Page 0 is the first; the last reachable page limits only forward turns.
  if (i_cur_page <= 0) return;
  hide_part(at(p_pages, i_cur_page));
  show_part(at(p_pages, --i_cur_page));
  update_page_flags();
}

void s_bookmark_diary::update_page_flags() {
  // With current page 1 of last page 1, the previous flag is 1 and the next flag is 0;
  // update_arrows reads these flags.
  is_prev_page = i_cur_page != 0 ? 1 : 0;
  is_next_page = i_cur_page != i_last_page ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The diary

s_menu_diary::s_menu_diary(e_gui::i_gui_env* env) : s_menu_alpha_basic(env, diary_fade_step) {
  set_arrow_cursor(env);
}

bool s_menu_diary::init_object(bool flag) {
  if (!s_menu_alpha_basic::init_object(flag)) return false;
  // A missing child, or one of another class, leaves the handle null, and enable_button then does
  // nothing.
  p_btn_left = dynamic_cast<e_gui::s_button*>(p_env->get_child(this, "btn_left"));
  p_btn_right = dynamic_cast<e_gui::s_button*>(p_env->get_child(this, "btn_right"));
  // The bookmarks registered during the base init, so show_bookmark sees them all.
  show_bookmark();
  return true;
}

void s_menu_diary::update_arrows() {
  const s_bookmark_diary* bookmark = at(p_bookmarks, i_cur_bookmark);
  // With no current bookmark, both arrows are disabled.
  enable_button(p_btn_left, bookmark && bookmark->is_prev_page);
  enable_button(p_btn_right, bookmark && bookmark->is_next_page);
}

void s_menu_diary::show_bookmark() {
  for (size_t i = 0; i < p_bookmarks.size(); ++i) {
    // Every tab is first marked behind (state 1) and every bookmark set hiding; only then is the
    // current one chosen.
    set_tab(p_env, this, static_cast<int32_t>(i), 1);
    hide_part(p_bookmarks[i]);
  }
  // A current index with no tab or bookmark leaves every tab behind and nothing shown.
  set_tab(p_env, this, i_cur_bookmark, 0);
  show_part(at(p_bookmarks, i_cur_bookmark));
  update_arrows();
}

void s_menu_diary::activate_bookmark(int32_t index) {
  // A click on the tab that is already current changes nothing, so the bookmark keeps its page.
  if (index == i_cur_bookmark) return;
  // A null result covers both an index out of range and a deleted bookmark.
  if (!at(p_bookmarks, index)) {
    show_msg("Cannot activate bookmark with index: '%d'", index);
    return;
  }
  i_cur_bookmark = index;
  show_bookmark();
}

void s_menu_diary::next_page() {
  if (s_bookmark_diary* bookmark = at(p_bookmarks, i_cur_bookmark)) bookmark->next_page();
  update_arrows();
}

void s_menu_diary::prev_page() {
  if (s_bookmark_diary* bookmark = at(p_bookmarks, i_cur_bookmark)) bookmark->prev_page();
  update_arrows();
}

bool s_menu_diary::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  // A null sender gives an empty name, which matches no button and no tab.
  const std::string name = sender ? sender->m_object_name : std::string();
  switch (code) {
    case gui_msg_button_released:
      if (name == "btn_exit") {
        i_show_state = show_state_hiding;
        return true;
      }
      if (name == "btn_left") {
        prev_page();
        return true;
      }
      if (name == "btn_right") {
        next_page();
        return true;
      }
      break;
    case gui_msg_checkbox:
      if (auto* tab = dynamic_cast<e_gui::s_checkbox*>(sender)) {
        // The click has already flipped the box. State 1 means the tab was the chosen one; a tab
        // that was behind arrives as 0 and activates its bookmark.
        if (tab->i_check == 1) {
          // The chosen tab clicked again stays chosen.
          tab->i_check = 0;
          tab->show_state();
          return true;
        }
        // Only tabs whose names hold "bm_" switch bookmarks, and the event then also goes up to
        // the base.
        if (name.find("bm_") != std::string::npos) {
          activate_bookmark(tab_number(name));
          return s_menu_alpha_basic::on_child_event(sender, code, param);
        }
      }
      break;
    case msg_diary_bookmark_registers:
      if (auto* bookmark = dynamic_cast<s_bookmark_diary*>(sender)) {
        // Bookmarks take indexes 0, 1 and so on in registration order, up to diary_bookmark_count.
        // The index picks the counter that open_items reads.
        if (p_bookmarks.size() < static_cast<size_t>(diary_bookmark_count)) {
          bookmark->i_index = static_cast<int32_t>(p_bookmarks.size());
          p_bookmarks.push_back(bookmark);
        } else {
          // The user record has counters for two bookmarks only.
          write_log("> diary: bookmark '%s' refused, the diary holds %d bookmarks\n", name.c_str(),
                    diary_bookmark_count);
          // With -1, open_items opens nothing.
          bookmark->i_index = -1;
        }
      }
      return true;
    case msg_diary_page_showed:
      // The name is the bookmark's object name, and the parameter is its current page.
      if (p_listener) p_listener->on_diary_page_showed(name, static_cast<int32_t>(param));
      return true;
    default:
      break;
  }
  return s_menu_alpha_basic::on_child_event(sender, code, param);
}

// ---------------------------------------------------------------------------
// The creator

e_gui::s_obj* create_diary_object(const char* type_name, e_gui::i_gui_env* env) {
  // Each create_named gives null unless the name is its own, so the first match wins and any other
  // name ends in null.
  if (e_gui::s_obj* made = e_gui::create_named<s_bookmark_diary>("diary_bookmark", type_name, env)) return made;
  if (e_gui::s_obj* made = e_gui::create_named<s_diary_page>("diary_page", type_name, env)) return made;
  if (e_gui::s_obj* made = e_gui::create_named<s_diary_item>("diary_item", type_name, env)) return made;
  return e_gui::create_named<s_menu_diary>("diary_menu", type_name, env);
}
