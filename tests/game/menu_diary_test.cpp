/*
 * Tests the diary menu, whose bookmarks hold pages that hold items, and whose per-bookmark
 * counters for the active user say how many items are revealed, page after page. The diary fixture
 * registers the four diary tags through create_diary_object, adds a user with the two counters,
 * opens the diary over a recording location and attaches a listener that logs each bookmark page
 * shown. The tests press fixed screen points to use arrows, tabs and the exit button, then check
 * pages, items, arrow states, listener reports and logged messages. Further tests cover parts
 * deleted by a script, a third bookmark that has no counter, and the counter helpers.
 */
#include "game/screens/menu_diary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/game_harness.h"
#include "game/base/diary_bookmarks.h"
#include "gui/o_progress.h"

namespace {

using game_test::game_harness;

// The location scene as the diary sees it: an object of the tree, as the
// diary holds its listener weakly.
struct page_listener : e_gui::s_obj, s_diary_listener {
  using s_obj::s_obj;
  // Keeps reports in arrival order so tests can compare the exact sequence of bookmark names and
  // pages.
  void on_diary_page_showed(const std::string& bookmark, int32_t page) override { shown.push_back({bookmark, page}); }
  std::vector<std::pair<std::string, int32_t> > shown;
};
using shown_pages = std::vector<std::pair<std::string, int32_t> >;

// "x0,y1,x0,y0,x1,y1,x1,y0": the corners of a screen rectangle.
std::string rect(int x0, int y0, int x1, int y1) {
  auto s = [](int v) { return std::to_string(v); };
  // rect(100, 700, 150, 750) gives rect="100,750,100,700,150,750,150,700".
  return "rect=\"" + s(x0) + "," + s(y1) + "," + s(x0) + "," + s(y0) + "," + s(x1) + "," + s(y1) + "," + s(x1) + "," +
         s(y0) + "\"";
}

std::string items(const std::string& page, int n) {
  std::string xml;
  // items("n0", 3) yields three diary_item elements named n0_0, n0_1 and n0_2.
  for (int i = 0; i < n; ++i) xml += "<diary_item>" + page + "_" + std::to_string(i) + "</diary_item>";
  return xml;
}

// A bookmark "notes" with pages of 3, 2 and 4 items (the second page's
// items one level deeper, in a column) and a bookmark "finds" with pages of
// 2 and 2; `extra` is put after them.
std::string diary_xml(const std::string& extra = "") {
  // The tabs bm_0 and bm_1 come before the bookmarks; the digits after bm_ are the bookmark index
  // the tab opens, as the refusal messages below show.
  return "<diary_menu>diary_menu"
         "<button " + rect(100, 700, 150, 750) + ">btn_left</button>"
         "<button " + rect(850, 700, 900, 750) + ">btn_right</button>"
         "<button " + rect(930, 40, 980, 90) + ">btn_exit</button>"
         "<chkbox " + rect(904, 130, 1014, 194) + ">bm_0</chkbox>"
         "<chkbox " + rect(904, 200, 1014, 264) + ">bm_1</chkbox>"
         "<diary_bookmark>notes"
         "<diary_page>n0" + items("n0", 3) + "</diary_page>"
         "<diary_page>n1<object>column" + items("n1", 2) + "</object></diary_page>"
         "<diary_page>n2" + items("n2", 4) + "</diary_page>"
         "</diary_bookmark>"
         "<diary_bookmark>finds"
         "<diary_page>f0" + items("f0", 2) + "</diary_page>"
         "<diary_page>f1" + items("f1", 2) + "</diary_page>"
         "</diary_bookmark>" + extra +
         "</diary_menu>";
}

// Centres of the rects in diary_xml: the left arrow spans 100 to 150 by 700 to 750, so its centre
// is (125, 725), and likewise for the others.
const float left_arrow[] = {125, 725}, right_arrow[] = {875, 725}, exit_button[] = {955, 65};
// The tabs span 904 to 1014 across, with bm_0 at 130 to 194 and bm_1 at 200 to 264.
const float tab_0[] = {960, 160}, tab_1[] = {960, 230};

// The diary opened over a location screen, with the user's counters.
struct diary {
  // Registers the diary tags, gives the user the two counters, adds a location named game_menu and
  // loads the diary at root; menu stays null if the load yields another class, and the listener is
  // set only when it exists.
  explicit diary(int32_t notes, int32_t finds = 0, const std::string& extra = "") {
    h.add_type("diary_menu", [](e_gui::i_gui_env* env) { return create_diary_object("diary_menu", env); });
    h.add_type("diary_bookmark", [](e_gui::i_gui_env* env) { return create_diary_object("diary_bookmark", env); });
    h.add_type("diary_page", [](e_gui::i_gui_env* env) { return create_diary_object("diary_page", env); });
    h.add_type("diary_item", [](e_gui::i_gui_env* env) { return create_diary_object("diary_item", env); });
    s_user_struct* user = h.add_user(u"Wren");
    user->bookmarks[0] = notes;
    user->bookmarks[1] = finds;
    location = h.add_parent("game_menu");
    menu = dynamic_cast<s_menu_diary*>(h.load_xml(diary_xml(extra)));
    if (menu) menu->set_listener(&listener);
  }

  // at() throws on a bad index instead of reading past the list.
  s_bookmark_diary* bookmark(int i) const { return menu->p_bookmarks.at(static_cast<size_t>(i)); }
  // The pages drawn now, and the items drawn on each page of the bookmark.
  std::vector<int> pages_drawn(int b) const {
    // Indexes of the pages with b_draw set; with one page shown at a time the tests expect a
    // single element.
    std::vector<int> out;
    for (size_t p = 0; p < bookmark(b)->p_pages.size(); ++p)
      if (bookmark(b)->p_pages[p]->b_draw) out.push_back(static_cast<int>(p));
    return out;
  }
  std::vector<int> items_drawn(int b) const {
    // For each page in order, the number of its items with b_draw set.
    std::vector<int> out;
    for (s_diary_page* page : bookmark(b)->p_pages) {
      int n = 0;
      for (s_diary_item* item : page->p_items) n += item->b_draw;
      out.push_back(n);
    }
    return out;
  }
  bool arrow_enabled(const char* name) const {
    // Any state but disabled counts as enabled.
    return h.find_as<e_gui::s_button>(std::string("diary_menu/") + name)->get_state() != e_gui::s_button::state_disabled;
  }
  int32_t tab(const char* name) const {
    // The chosen tab reads 0 and the others 1.
    return h.find_as<e_gui::s_checkbox>(std::string("diary_menu/") + name)->i_check;
  }
  void press(const float* at) {
    h.press(at[0], at[1]);
    // 30 steps after each press before anything is checked.
    h.step(30);
  }

  game_harness h;
  // Built from h's environment, which works because h is declared first and members initialise in
  // declaration order.
  page_listener listener{h.env()};
  game_test::recording_parent* location = nullptr;
  s_menu_diary* menu = nullptr;
};

// Notes pages hold 3, 2 and 4 items. A counter of 5 fills page 0 and page 1 (3 + 2) and stops on
// page 1, 6 shows one item of page 2, and 9 fills all. A counter of 10 changes nothing more, and
// -1 acts as 0. The current page is also the last reachable one, so the right arrow is never
// enabled and the left one only past page 0.
TEST(Diary, TheCounterRevealsItemsPageAfterPageAndSetsTheArrows) {
  struct row {
    int32_t counter;
    int page;                 // current page, also the last reachable one
    std::vector<int> items;   // items drawn on each page
    bool left, right;
  };
  const std::vector<row> rows = {
      {0, 0, {0, 0, 0}, false, false},  {5, 1, {3, 2, 0}, true, false}, {6, 2, {3, 2, 1}, true, false},
      {9, 2, {3, 2, 4}, true, false},   {10, 2, {3, 2, 4}, true, false}, {-1, 0, {0, 0, 0}, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.counter);
    diary d(r.counter);
    ASSERT_NE(d.menu, nullptr);
    // After 30 steps the diary is open and the notes bookmark has reported its page once.
    d.h.step(30);
    EXPECT_EQ(d.bookmark(0)->i_cur_page, r.page);
    EXPECT_EQ(d.bookmark(0)->i_last_page, r.page);
    EXPECT_EQ(d.pages_drawn(0), std::vector<int>{r.page});
    EXPECT_EQ(d.items_drawn(0), r.items);
    EXPECT_EQ(d.arrow_enabled("btn_left"), r.left);
    EXPECT_EQ(d.arrow_enabled("btn_right"), r.right);
    // Once in view the bookmark tells the scene its page.
    EXPECT_EQ(d.listener.shown, (shown_pages{{"notes", r.page}}));
  }
}

// The arrows turn only between page 0 and the last reachable page; neither an arrow press nor a
// direct prev_page or next_page is reported to the listener.
TEST(Diary, ArrowsTurnWithinTheOpenedPagesAndReportNothing) {
  {
  diary d(9);
  d.h.step(30);
  // Drops the report made on opening so only reports from turning would remain.
  d.listener.shown.clear();
  d.press(left_arrow);
  EXPECT_EQ(d.pages_drawn(0), std::vector<int>{1});
  EXPECT_TRUE(d.arrow_enabled("btn_left"));
  EXPECT_TRUE(d.arrow_enabled("btn_right"));
  d.press(left_arrow);
  EXPECT_EQ(d.pages_drawn(0), std::vector<int>{0});
  EXPECT_FALSE(d.arrow_enabled("btn_left"));
  // Past either end nothing turns, whoever asks.
  d.menu->prev_page();
  EXPECT_EQ(d.bookmark(0)->i_cur_page, 0);
  d.press(right_arrow);
  d.press(right_arrow);
  EXPECT_EQ(d.pages_drawn(0), std::vector<int>{2});
  EXPECT_FALSE(d.arrow_enabled("btn_right"));
  d.menu->next_page();
  EXPECT_EQ(d.bookmark(0)->i_cur_page, 2);
  EXPECT_TRUE(d.listener.shown.empty());
  }
  // The same at the last reachable page short of the bookmark's end.
  diary e(4);
  e.h.step(30);
  e.menu->next_page();
  EXPECT_EQ(e.bookmark(0)->i_cur_page, 1);
}

// Notes (counter 5) opens on page 1, and finds (counter 3) reaches its page 1 with 2 and 1 items
// shown.
TEST(Diary, TabsSwitchBookmarksAndTheSceneHearsEachBookmarkComingIntoView) {
  diary d(5, 3);
  d.h.step(30);
  EXPECT_EQ(d.tab("bm_0"), 0);
  EXPECT_EQ(d.tab("bm_1"), 1);
  d.press(left_arrow);  // notes left on page 0

  // The chosen tab clicked again stays chosen and shows nothing new.
  d.listener.shown.clear();
  d.press(tab_0);
  EXPECT_EQ(d.tab("bm_0"), 0);
  EXPECT_TRUE(d.listener.shown.empty());

  d.press(tab_1);
  // Clicked again without a move: it stays chosen.
  d.h.press_in_place();
  d.h.step(30);
  EXPECT_EQ(d.menu->i_cur_bookmark, 1);
  EXPECT_EQ(d.tab("bm_0"), 1);
  EXPECT_EQ(d.tab("bm_1"), 0);
  EXPECT_FALSE(d.bookmark(0)->b_draw);
  EXPECT_TRUE(d.bookmark(1)->b_draw);
  // Finds' counter 3 fills its first page of two and one item of the second.
  EXPECT_EQ(d.items_drawn(1), (std::vector<int>{2, 1}));
  EXPECT_TRUE(d.arrow_enabled("btn_left"));
  d.press(tab_0);
  EXPECT_EQ(d.pages_drawn(0), std::vector<int>{0});  // the page it was left on
  // One report per bookmark coming into view: finds on its page 1, then notes on page 0, where it
  // was left.
  EXPECT_EQ(d.listener.shown, (shown_pages{{"finds", 1}, {"notes", 0}}));
}

// Deleting page n1, an item of n2, the whole finds bookmark and the left arrow leaves turning
// working. Two prev_page calls reach page 0 and two next_page calls return to page 2, and pressing
// the finds tab logs that index 1 cannot be activated.
TEST(Diary, PartsAScriptDeletesAreLeftOutAndTheRestStillTurns) {
  diary d(9);
  d.h.step(30);
  ASSERT_EQ(d.bookmark(0)->i_cur_page, 2);
  for (const char* path : {"diary_menu/notes/n1", "diary_menu/notes/n2/n2_0", "diary_menu/finds", "diary_menu/btn_left"})
    d.h.env()->delete_object(d.h.find(path));
  d.h.step();
  // Back over the deleted page to the first; no left arrow to enable.
  d.menu->prev_page();
  d.menu->prev_page();
  d.h.step(30);
  EXPECT_EQ(d.bookmark(0)->i_cur_page, 0);
  EXPECT_TRUE(d.h.find("diary_menu/notes/n0")->b_draw);
  // The test expects the diary's left-arrow pointer to be null once the arrow is deleted.
  EXPECT_EQ(d.menu->p_btn_left, nullptr);
  d.menu->next_page();
  d.menu->next_page();
  d.h.step(30);
  EXPECT_EQ(d.bookmark(0)->i_cur_page, 2);
  EXPECT_TRUE(d.h.find("diary_menu/notes/n2")->b_draw);
  // The deleted bookmark's tab opens nothing.
  d.press(tab_1);
  EXPECT_EQ(d.menu->i_cur_bookmark, 0);
  EXPECT_EQ(d.h.messages(), std::vector<std::string>{"Cannot activate bookmark with index: '1'"});
}

// With the listener cleared the shown page goes nowhere, not even to the location; the exit button
// removes the diary and the focus returns to the location.
TEST(Diary, APageShownWithoutAListenerIsDroppedAndTheExitButtonClosesTheBook) {
  diary d(1);
  d.menu->set_listener(nullptr);
  d.h.step(30);
  EXPECT_EQ(d.h.active_screen(), d.menu);
  d.press(exit_button);
  EXPECT_EQ(d.h.find("diary_menu"), nullptr);
  EXPECT_EQ(d.h.active_screen(), d.location);
  EXPECT_FALSE(d.location->has(msg_diary_page_showed));
}

// Only indexes 0 and 1 have counters. The third bookmark stays out of p_bookmarks with index -1
// and no item drawn, and pressing its tab logs a refusal while bookmark 1 stays current.
TEST(Diary, AThirdBookmarkHasNoCounterAndIsRefused) {
  diary d(3, 2,
          "<chkbox " + rect(904, 270, 1014, 334) + ">bm_2</chkbox>"
          "<diary_bookmark>extra<diary_page>x0" + items("x0", 2) + "</diary_page></diary_bookmark>");
  d.h.step(30);
  ASSERT_EQ(d.menu->p_bookmarks.size(), 2u);
  auto* extra = d.h.find_as<s_bookmark_diary>("diary_menu/extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->i_index, -1);
  EXPECT_EQ(extra->p_pages.at(0)->p_items.at(0)->b_draw, 0);
  d.press(tab_1);
  // A point inside bm_2's rect, 904 to 1014 by 270 to 334.
  d.h.press(960, 300);
  EXPECT_EQ(d.h.messages(), std::vector<std::string>{"Cannot activate bookmark with index: '2'"});
  EXPECT_EQ(d.menu->i_cur_bookmark, 1);
}

// A tab named bm_, with nothing after the prefix, opens bookmark 0 and logs nothing.
TEST(Diary, ATabWithoutDigitsAfterItsTagOpensTheFirstBookmark) {
  diary d(3, 2, "<chkbox " + rect(904, 270, 1014, 334) + ">bm_</chkbox>");
  d.h.step(30);
  d.press(tab_1);
  ASSERT_EQ(d.menu->i_cur_bookmark, 1);
  d.h.press(960, 300);
  EXPECT_EQ(d.h.messages(), std::vector<std::string>{});
  EXPECT_EQ(d.menu->i_cur_bookmark, 0);
  EXPECT_TRUE(d.bookmark(0)->b_draw);
}

// Only indexes 0 and 1 are accepted. Calls fail without an active user or with another index, and
// bookmark_counter reads 0 for those. A negative value is accepted but stored as 0.
TEST(Diary, BookmarkCountersTakeOnlyTheTwoIndexesAndNoNegativeValue) {
  game_harness h;
  EXPECT_FALSE(increment_bookmark_counter(0));  // no active user
  s_user_struct* user = h.add_user(u"Wren");
  EXPECT_TRUE(increment_bookmark_counter(1));
  EXPECT_TRUE(increment_bookmark_counter(1));
  EXPECT_TRUE(set_bookmark_counter(0, 4));
  EXPECT_EQ(user->bookmarks[0], 4);
  EXPECT_EQ(user->bookmarks[1], 2);
  for (int index : {-1, 2}) {
    EXPECT_FALSE(increment_bookmark_counter(index));
    EXPECT_FALSE(set_bookmark_counter(index, 1));
    EXPECT_EQ(bookmark_counter(index), 0);
  }
  EXPECT_TRUE(set_bookmark_counter(1, -5));
  EXPECT_EQ(user->bookmarks[1], 0);
  EXPECT_EQ(user->bookmarks[0], 4);
}

TEST(Diary, TheCreatorKnowsItsFourNamesWhole) {
  game_harness h;
  for (const char* name : {"diary_bookmark", "diary_page", "diary_item", "diary_menu"}) {
    // unique_ptr deletes each built object at the end of its iteration.
    std::unique_ptr<e_gui::s_obj> made(create_diary_object(name, h.env()));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->m_type_name, name);
  }
  // Only exact, case-sensitive names build an object; a near miss or the empty string gives null.
  for (const char* name : {"Diary_menu", "diary_ite", "diary_items", ""})
    EXPECT_EQ(create_diary_object(name, h.env()), nullptr) << name;
}

}  // namespace
