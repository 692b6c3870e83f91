// The diary: a full-screen book the player opens from the in-game
// interface. It has bookmarks (the user record keeps an opened-item counter
// for two), each a row of pages, each page a set of items. The diary shows
// as many items of a bookmark as its counter says, in order, page after
// page; tabs "bm_%d" switch bookmarks, "btn_left" and "btn_right" turn
// pages, "btn_exit" closes the book. Whenever a bookmark comes fully into
// view the listener (the location scene) hears which bookmark and page show.
//
// Items, pages and bookmarks register with their owner by sending a code up
// the tree from their init_object, so they may sit at any depth below it.
// Owners hold them weakly, as the diary holds its buttons: a script may
// delete any of them, and each use allows for that.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/diary_listener.h"
#include "game/base/menu_basic.h"
#include "game/base/script_handles.h"
#include "gui/o_button.h"

// The fade of the diary and its parts: 26 update steps.
constexpr float diary_fade_step = alpha_menu_step;

// One item; its children are what it shows.
class s_diary_item : public t_s_wraper_controller_show_alpha<e_gui::s_obj> {
 public:
  explicit s_diary_item(e_gui::i_gui_env* env);

  // The object's init, then the item registers with its page.
  bool init_object(bool flag) override;
};

// One page: a set of items.
class s_diary_page : public t_s_wraper_controller_show_alpha<e_gui::s_obj> {
 public:
  explicit s_diary_page(e_gui::i_gui_env* env);

  // The object's init (its items register), then the page registers with
  // its bookmark.
  bool init_object(bool flag) override;
  // Takes its items' registrations; other codes go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  std::vector<script_handles::weak_obj<s_diary_item> > p_items;  // in registration order
};

// One bookmark: a row of pages.
class s_bookmark_diary : public t_s_wraper_controller_show_alpha<e_gui::s_obj> {
 public:
  explicit s_bookmark_diary(e_gui::i_gui_env* env);

  // The object's init (pages and items register), then the bookmark
  // registers with the diary, reveals its opened items and shows its page.
  bool init_object(bool flag) override;
  // Takes its pages' registrations; other codes go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // Fully shown: the diary hears the page shown.
  void on_shown() override;

  // Shows as many items, page after page, as the bookmark's counter says;
  // the current and last reachable page become the page of the last item
  // shown (never past the last page).
  void open_items();
  // Hides every page but the current one, which is shown.
  void show_current_page();
  // Turn to the next or previous page; nothing past the last reachable
  // page or before the first.
  void next_page();
  void prev_page();
  void update_page_flags();

  std::vector<script_handles::weak_obj<s_diary_page> > p_pages;  // in registration order
  int32_t i_cur_page = 0;
  int32_t i_last_page = 0;
  int32_t i_index = 0;  // among the diary's bookmarks; -1 when the diary refused it
  uint8_t is_prev_page = 0;
  uint8_t is_next_page = 0;
};

class s_menu_diary : public s_menu_alpha_basic {
 public:
  explicit s_menu_diary(e_gui::i_gui_env* env);

  // The menu's init (the parts register meanwhile), the arrow buttons, then
  // the first bookmark.
  bool init_object(bool flag) override;
  // Buttons, tabs, registrations and page reports (see menu_diary.cpp).
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // Closing the window from the diary saves the game first.
  bool saves_on_close() override { return true; }

  // The current bookmark's tab chosen and the bookmark shown, the others
  // hidden; the arrows follow its page flags.
  void show_bookmark();
  // Another bookmark becomes current; the "MSG" box for an index that is
  // no bookmark.
  void activate_bookmark(int32_t index);
  void next_page();
  void prev_page();

  // The scene that hears the pages shown (null: nobody).
  void set_listener(s_diary_listener* listener) { p_listener = listener; }

  std::vector<script_handles::weak_obj<s_bookmark_diary> > p_bookmarks;  // in registration order
  script_handles::weak_obj<e_gui::s_button> p_btn_left;
  script_handles::weak_obj<e_gui::s_button> p_btn_right;
  script_handles::weak_obj<s_diary_listener> p_listener;  // the scene, held weakly
  int32_t i_cur_bookmark = 0;

 private:
  // The arrow buttons enabled by the current bookmark's page flags.
  void update_arrows();
};

// The creator of the diary's types: "diary_bookmark", "diary_page",
// "diary_item" and "diary_menu" (whole, case-sensitive names) make
// s_bookmark_diary, s_diary_page, s_diary_item and s_menu_diary carrying
// that type name; null for any other name.
e_gui::s_obj* create_diary_object(const char* type_name, e_gui::i_gui_env* env);
