// The players' dialogs: the profile list, the name of a new user, the two
// notices and the delete question.
#include "game/screens/menu_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/test_support.h"
#include "dialog_env.h"
#include "engine/e_file.h"
#include "engine/e_text.h"
#include "gui/o_edit.h"
#include "gui/o_list.h"

namespace {

using dialog_test::dialog_fixture;
using dialog_test::rect;

const std::u16string names[] = {u"ann", u"bob", u"cid", u"dan", u"eve", u"fay", u"gus", u"hal", u"ivy", u"jon"};

// Three rows of 30 under the top edge at 100; the buttons are plain objects:
// the dialog tells them apart by name.
std::string profile_file() {
  std::string xml = "<profile_menu>profiles<list" + rect(0, 100, 300, 90) + " font=\"sans\" height=\"30\">list_users</list>";
  for (const char* b : {"btn_up", "btn_down", "btn_create_user", "btn_del", "btn_ok", "btn_cancel"})
    xml += std::string("<object>") + b + "</object>";
  return xml + "</profile_menu>";
}

struct profile_fixture : dialog_fixture {
  s_menu_profile* menu = nullptr;

  void open_with_users(int users) {
    for (int i = 0; i < users; ++i) ASSERT_NE(h.add_user(names[i]), nullptr);
    menu = open<s_menu_profile>(profile_file());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->p_list_users, nullptr);
  }
  e_gui::s_list& list() { return *menu->p_list_users; }
  std::vector<std::u16string> lines() {
    std::vector<std::u16string> out;
    for (e_engine::i_text* line : list().m_lines) out.push_back(line->get_text());
    return out;
  }
  std::u16string selected() {
    const int32_t i = list().get_selected();
    return i < 0 ? u"" : lines()[size_t(i)];
  }
  std::u16string active() {
    const s_user_struct* user = h.users().get_active_user();
    return user ? user->get_name() : u"";
  }
  int line_of(const std::u16string& name) {
    const auto all = lines();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == name) return int(i);
    return -1;
  }
};

TEST(ProfileMenu, ButtonsDependOnTheUsers) {
  struct row {
    int users;
    const char* button;
    const char* opens;  // probes opened under the dialog
    bool closes;
    bool tells_user;  // 11011 to the opener
  } rows[] = {
      {0, "btn_ok", "name_menu", false, false},
      {0, "btn_cancel", "name_menu", false, false},
      {0, "btn_del", "", false, false},
      {1, "btn_ok", "", true, true},
      {1, "btn_cancel", "", true, true},
      {1, "btn_del", "delete_menu", false, true},
      {9, "btn_create_user", "name_menu", false, false},
      {10, "btn_create_user", "maximum_user_menu", false, false},
      {2, "btn_up", "", false, true},
      {2, "btn_other", "", false, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.button) + " with " + std::to_string(r.users) + " users");
    profile_fixture f;
    f.open_with_users(r.users);
    EXPECT_TRUE(f.menu->on_child_event(f.child(f.menu, r.button), gui_msg_button_released, 0));
    EXPECT_EQ(f.opened(f.menu), r.opens);
    EXPECT_EQ(f.menu->i_show_state, r.closes ? show_state_hiding : show_state_shown);
    EXPECT_EQ(f.parent->of(msg_user_changed).size(), r.tells_user ? 1u : 0u);
    EXPECT_EQ(f.presses(), 1);
    EXPECT_FALSE(f.parent->has(gui_msg_button_released));
  }
}

TEST(ProfileMenu, TheActiveUserIsChosenAndInView) {
  profile_fixture f;
  f.open_with_users(6);
  // Six lines, three in view: whatever the table's order, the active user's
  // line is chosen and lies inside the list.
  ASSERT_EQ(f.lines().size(), 6u);
  EXPECT_EQ(f.selected(), u"fay");
  EXPECT_EQ(f.list().view_distance(f.list().get_selected()), 0);

  // A click on another line makes its user active at once and says nothing
  // up; Cancel then keeps that choice.
  const int bob = f.line_of(u"bob");
  f.list().scroll_lines(100.0f - f.list().line_top(size_t(bob)));
  f.list().i_hover = int16_t(bob);
  e_engine::s_point p;
  ASSERT_TRUE(f.list().on_mouse_down(&p, -1));
  EXPECT_EQ(f.active(), u"bob");
  EXPECT_EQ(std::u16string(f.h.users().m_header.active_user), u"bob");
  EXPECT_TRUE(f.parent->reports.empty());
  f.click(f.menu, "btn_cancel");
  EXPECT_EQ(f.active(), u"bob");
  EXPECT_EQ(f.parent->of(msg_user_changed).size(), 1u);

  // A line whose user has gone behind the dialog's back changes nothing.
  const int cid = f.line_of(u"cid");
  f.h.users().remove_user(u"cid");
  f.list().i_selected = int16_t(cid);
  f.menu->on_child_event(&f.list(), gui_msg_list_click, 0);
  EXPECT_EQ(f.active(), u"bob");
}

TEST(ProfileMenu, ArrowsScrollAtMostThirtyAtATime) {
  struct row {
    const char* button;
    float out_by;  // how far the end line in that direction sticks out
    std::vector<float> moves;
  } rows[] = {
      {"btn_up", 45, {30, 15, 0}},
      {"btn_down", 45, {-30, -15, 0}},
      {"btn_up", 10, {10, 0}},
      {"btn_down", 0, {0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.button) + " " + std::to_string(r.out_by));
    profile_fixture f;
    f.open_with_users(3);  // exactly fills the three rows
    const bool up = std::string(r.button) == "btn_up";
    f.list().scroll_lines(up ? -r.out_by : r.out_by);
    for (float move : r.moves) {
      const float before = f.list().line_top(0);
      f.click(f.menu, r.button);
      EXPECT_FLOAT_EQ(f.list().line_top(0) - before, move);
    }
  }
}

TEST(ProfileMenu, DeletingRemovesTheUserAndItsSave) {
  profile_fixture f;
  f.open_with_users(2);  // "bob" is active
  s_user_struct* bob = f.h.users().find_user(u"bob");
  bob->set_save_name("save_7.sav");
  f.h.users().find_user(u"ann")->set_save_name("save_8.sav");
  std::filesystem::create_directories(f.h.dir + "saves");
  test_support::write_file(f.h.dir + "saves/save_7.sav", "bob's game");
  test_support::write_file(f.h.dir + "saves/save_8.sav", "ann's game");

  f.click(f.menu, "btn_del");
  ASSERT_EQ(f.opened(f.menu), "delete_menu");
  f.menu->on_child_event(f.child(f.menu, "delete_menu"), msg_user_deleted, 0);
  EXPECT_EQ(f.h.users().find_user(u"bob"), nullptr);
  EXPECT_FALSE(e_engine::file_exists((f.h.dir + "saves/save_7.sav").c_str()));
  EXPECT_TRUE(e_engine::file_exists((f.h.dir + "saves/save_8.sav").c_str()));
  EXPECT_EQ(f.active(), u"ann");
  EXPECT_EQ(f.lines(), std::vector<std::u16string>{u"ann"});
  EXPECT_EQ(f.selected(), u"ann");

  // The last user: nobody is active, the list is empty and the dialog
  // stays; OK asks for a name instead of closing.
  f.menu->on_child_event(f.child(f.menu, "delete_menu"), msg_user_deleted, 0);
  EXPECT_TRUE(f.h.users().get_users().empty());
  EXPECT_EQ(f.h.users().get_active_user(), nullptr);
  EXPECT_TRUE(f.lines().empty());
  f.click(f.menu, "btn_ok");
  EXPECT_EQ(f.menu->i_show_state, show_state_shown);
  EXPECT_EQ(f.opened(f.menu), "delete_menu name_menu");

  // A user made there fills the list again.
  f.h.users().add_user(u"kim");
  f.menu->on_child_event(f.child(f.menu, "name_menu"), msg_user_changed, 0);
  EXPECT_EQ(f.lines(), std::vector<std::u16string>{u"kim"});
}

TEST(ProfileMenu, WithoutAListButtonsStillAct) {
  // The list missing from the file, or deleted by a script once open.
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted);
    dialog_fixture f;
    f.h.add_user(u"ann");
    auto* menu = f.open<s_menu_profile>(std::string("<profile_menu>profiles") +
                                        (deleted ? "<list" + rect(0, 100, 300, 90) + " font=\"sans\" height=\"30\">list_users</list>" : "") +
                                        "<object>btn_del</object><object>btn_up</object></profile_menu>");
    ASSERT_NE(menu, nullptr);
    if (deleted) {
      f.h.env()->delete_object(f.child(menu, "list_users"));
      f.h.step();
    }
    EXPECT_EQ(menu->p_list_users, nullptr);
    f.click(menu, "btn_up");
    menu->on_child_event(menu, msg_user_changed, 0);
    menu->on_child_event(menu, msg_user_deleted, 0);
    EXPECT_NE(f.h.users().find_user(u"ann"), nullptr);
    f.click(menu, "btn_del");
    EXPECT_EQ(f.opened(menu), "delete_menu");
  }
}

// ---------------------------------------------------------------------------
// The name of a new user

struct name_fixture : dialog_fixture {
  s_menu_name* menu = nullptr;

  void open_name(int cnt_chars = 12) {
    menu = open<s_menu_name>("<name_menu>name<edit" + rect(0, 0, 400, 30) + " font=\"sans\" cnt_chars=\"" +
                             std::to_string(cnt_chars) + "\">edit_name</edit><object" + rect(0, 100, 50, 50) +
                             " is_use_focus=\"1\" is_modal=\"0\">btn_ok</object></name_menu>");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->p_edit_name, nullptr);
  }
};

TEST(NameMenu, ANewNameMakesTheActiveUser) {
  struct row {
    std::vector<std::u16string> existing;
    std::string typed;
    bool by_enter;
    bool made;
    const char* opens;
    int presses;  // besides one per typed character
  } rows[] = {
      {{}, "ann", true, true, "", 0},
      {{}, "ann", false, true, "", 1},
      {{u"Ann"}, "ANN", false, false, "dublicate_menu", 0},
      {{u"Ann"}, "aNn", true, false, "dublicate_menu", 0},
      {{u"Ann"}, "", true, false, "", 0},
      {{u"Ann"}, "", false, false, "", 0},
      {{u"Ann"}, "anna", false, true, "", 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.typed + (r.by_enter ? " Enter" : " OK"));
    name_fixture f;
    for (const auto& n : r.existing) f.h.add_user(n);
    f.open_name();
    f.h.type(r.typed);
    EXPECT_EQ(f.presses(), int(r.typed.size()));
    if (r.by_enter)
      f.h.key(13);
    else
      f.click(f.menu, "btn_ok");
    EXPECT_EQ(f.presses(), int(r.typed.size()) + r.presses);
    EXPECT_EQ(f.opened(f.menu), r.opens);
    EXPECT_EQ(f.menu->i_show_state, r.made ? show_state_hiding : show_state_shown);
    EXPECT_EQ(f.parent->of(msg_user_changed).size(), r.made ? 1u : 0u);
    const size_t users = r.existing.size() + (r.made ? 1 : 0);
    EXPECT_EQ(f.h.users().get_users().size(), users);
    if (r.made) {
      const s_user_struct* user = f.h.users().get_active_user();
      ASSERT_NE(user, nullptr);
      EXPECT_EQ(user->get_name(), std::u16string(r.typed.begin(), r.typed.end()));
    }
  }
}

// The editing keys and Enter go to the edit box as the characters do,
// wherever the pointer is: over the box, over OK (which holds the dialog's
// focus then), off every child.
TEST(NameMenu, KeysReachTheEditBoxWhereverThePointerIs) {
  struct {
    const char* where;
    float x, y;
  } places[] = {{"over the box", 10, 10}, {"over OK", 10, 120}, {"off every child", 300, 300}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    name_fixture f;
    f.open_name();
    f.h.move(place.x, place.y);
    f.h.step();
    f.h.type("abcd");
    f.h.key(e_gui::edit_key_backspace);
    f.h.key(e_gui::edit_key_left);
    f.h.key(e_gui::edit_key_left);
    f.h.key(e_gui::edit_key_delete);
    f.h.key(e_gui::edit_key_end);
    f.h.type("x");
    EXPECT_EQ(f.menu->p_edit_name->get_text(), u"acx");
    // Enter typed also arrives as the character 13: refused, and silent.
    f.h.type("\r");
    EXPECT_EQ(f.presses(), 5);
    f.h.key(13);
    EXPECT_EQ(f.menu->i_show_state, show_state_hiding);
    EXPECT_NE(f.h.users().find_user(u"acx"), nullptr);
  }
}

TEST(NameMenu, ANameLongerThanTheRecordIsRefused) {
  name_fixture f;
  f.open_name(30);  // a description that allows more than the record holds
  const std::string log = test_support::logged([&] {
    f.h.type("abcdefghijklmnopqrst");  // 20
    f.h.key(13);
  });
  EXPECT_NE(log.find("a name of 20 characters is refused"), std::string::npos) << log;
  EXPECT_TRUE(f.h.users().get_users().empty());
  EXPECT_EQ(f.opened(f.menu), "");
  EXPECT_EQ(f.menu->i_show_state, show_state_shown);
  // Nineteen fit.
  f.h.key(e_gui::edit_key_backspace);
  f.h.key(13);
  EXPECT_NE(f.h.users().find_user(u"abcdefghijklmnopqrs"), nullptr);
}

TEST(NameMenu, TheCyrillicLettersTypedBecomeUtf16) {
  name_fixture f;
  f.open_name();
  f.h.type("\xC0\xED\xED\xE0");  // windows-1251
  f.h.key(13);
  const s_user_struct* user = f.h.users().get_active_user();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->get_name(), u"\u0410\u043d\u043d\u0430");
  // Stored as UTF-16 in the profile.
  ASSERT_TRUE(f.h.users().save());
  const std::string bytes = test_support::read_file(f.h.dir + "profile/profile.dat");
  ASSERT_GE(bytes.size(), 72u);
  EXPECT_EQ(bytes.substr(64, 8), std::string("\x10\x04\x3d\x04\x3d\x04\x30\x04", 8));
}

// ---------------------------------------------------------------------------
// The notices and the delete question

TEST(ProfileNotices, ButtonsCloseAndDeleteTellsTheOpener) {
  struct row {
    const char* type;
    const char* button;
    bool closes;
    bool deletes;
  } rows[] = {
      {"dublicate_menu", "btn_ok", true, false},      {"dublicate_menu", "btn_other", false, false},
      {"maximum_user_menu", "btn_ok", true, false},   {"delete_menu", "btn_delete", true, true},
      {"delete_menu", "btn_cancel", true, false},     {"delete_menu", "btn_ok", false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + r.button);
    dialog_fixture f;
    auto* d = f.open<s_dialog_basic>(std::string("<") + r.type + ">notice<object>" + r.button + "</object></" +
                                     r.type + ">");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(f.click(d, r.button));
    EXPECT_EQ(d->i_show_state, r.closes ? show_state_hiding : show_state_shown);
    EXPECT_EQ(f.parent->codes(), r.deletes ? std::vector<int>{msg_user_deleted} : std::vector<int>{});
    EXPECT_EQ(f.presses(), 1);
    // Other codes go up.
    d->on_child_event(d, 12345, 0);
    EXPECT_TRUE(f.parent->has(12345));
  }
}

}  // namespace
