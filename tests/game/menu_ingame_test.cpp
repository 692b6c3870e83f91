/*
 * Tests of the pause and exit menus load a menu from XML over a recording parent screen, click its
 * buttons, and check what each click saves, hides, quits, forwards to the parent and plays. The
 * over_screen fixture builds the harness, a game folder with an options_menu probe, the active
 * user and the parent, then fades the menu fully in so it holds the focus before any click. Most
 * checks run twice: right after the click, and again after one more whole fade, when a hiding menu
 * must be gone and the parent active again.
 */
#include "game/screens/menu_ingame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/test_support.h"
#include "common/work_folder.h"
#include "engine/e_file.h"
#include "game/base/save_interface.h"
#include "game/screen_types.h"

namespace {

using game_test::game_harness;
using game_test::recording_parent;
using namespace screen_test;

// A menu of the given type over a recording screen of the given name under
// the root, with buttons of the given names, shown; the active user "Ann".
struct over_screen {
  game_harness h;
  test_support::work_folder folder{h.dir + "game/"};
  recording_parent* below = nullptr;
  s_menu_alpha_basic* menu = nullptr;

  over_screen(const std::string& type, const std::string& below_name, const std::vector<std::string>& buttons) {
    // The options_menu probe is what btn_options is expected to open as
    // "ingame_menu/options_menu".
    folder.probes({"options_menu"});
    use_front_end(h);
    h.add_user(u"Ann");
    below = h.add_parent(below_name);
    // The menu's object name is its type name, so "ingame_menu" with {"btn_ok"} gives
    // "<ingame_menu>ingame_menu<object>btn_ok</object></ingame_menu>", and lookups use paths like
    // "ingame_menu/btn_ok".
    std::string xml = "<" + type + ">" + type;
    for (const std::string& b : buttons) xml += "<object>" + b + "</object>";
    // A null result means the loaded object is not an s_menu_alpha_basic; tests assert non-null
    // before using it.
    menu = dynamic_cast<s_menu_alpha_basic*>(h.load_xml(xml + "</" + type + ">"));
    h.step(fade_steps(alpha_menu_step));
  }
  void click(const std::string& button) {
    // The param 7 is arbitrary but distinct, so a forwarded click can be checked to carry it
    // unchanged.
    menu->on_child_event(h.find(menu->m_object_name + "/" + button), gui_msg_button_released, 7);
  }
  bool game_saved() {
    const std::string name = g_user_mgr->get_active_user()->get_save_name();
    // An empty save name counts as not saved, since no save file path can be formed from it.
    return !name.empty() && e_engine::file_exists(save_file_path(&h.app, name).c_str());
  }
  bool profiles_written() const { return e_engine::file_exists((h.dir + "profile/profile.dat").c_str()); }
  bool press_sound() const { return h.played("data\\sound\\i_btn_press.ogg"); }
};

// Each row is one button's expected outcome; "btn_other" is a name the menu has no action for, so
// it may only play the press sound.
TEST(PauseMenu, EachButtonSavesLeavesOrQuitsAsItShould) {
  struct row {
    const char* sender;
    bool saved;      // the game and "profile.dat"
    bool hides;
    int quits;
    bool forwarded;  // the interface got the click
    bool sound;
    bool options;
  } rows[] = {
      {"btn_ok", false, true, 0, false, true, false},
      {"btn_options", false, false, 0, false, true, true},
      {"btn_exit", true, true, 0, true, false, false},
      {"btn_shutdown", true, true, 1, false, false, false},
      {"btn_other", false, false, 0, false, true, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.sender);
    // A fresh fixture and folder per row, so files saved by one row cannot satisfy the next row's
    // checks.
    over_screen s("ingame_menu", "game_menu", {"btn_ok", "btn_options", "btn_exit", "btn_shutdown", "btn_other"});
    ASSERT_NE(s.menu, nullptr);
    ASSERT_EQ(s.h.active_screen(), s.menu);
    s.click(r.sender);
    EXPECT_EQ(s.game_saved(), r.saved);
    EXPECT_EQ(s.profiles_written(), r.saved);
    EXPECT_EQ(s.menu->i_show_state, r.hides ? show_state_hiding : show_state_shown);
    EXPECT_EQ(s.h.app.quit_calls, r.quits);
    const auto clicks = s.below->of(gui_msg_button_released);
    EXPECT_EQ(clicks.size(), r.forwarded ? 1u : 0u);
    if (r.forwarded) {
      // Only btn_exit is passed on, with its own sender name and the click's param.
      EXPECT_EQ(clicks[0].sender_name, "btn_exit");
      EXPECT_EQ(clicks[0].param, 7);
    }
    EXPECT_EQ(s.press_sound(), r.sound);
    EXPECT_EQ(s.h.find("ingame_menu/options_menu") != nullptr, r.options);
    EXPECT_TRUE(s.h.messages().empty());
    // The interface below gets its updating and the focus back after the fade.
    s.h.step(fade_steps(alpha_menu_step));
    EXPECT_EQ(s.h.find("ingame_menu") == nullptr, r.hides);
    if (r.hides) {
      EXPECT_EQ(s.h.active_screen(), s.below);
    }
  }
}

TEST(PauseMenu, AProfileWriteThatFailsIsReportedAndTheRestGoesOn) {
  over_screen s("ingame_menu", "game_menu", {"btn_shutdown"});
  // The profile's folder cannot be made: a file stands in its way.
  test_support::write_file(s.h.dir + "blocked", "x");
  // Creating the profile's folder fails because "blocked" already exists as a plain file.
  g_user_mgr->s_profile_path = s.h.dir + "blocked\\profile.dat";
  s.click("btn_shutdown");
  // The game save happens even though the profile write fails, and hiding and quitting still
  // follow.
  EXPECT_TRUE(s.game_saved());
  ASSERT_EQ(s.h.messages().size(), 1u);
  // rfind with position 0 returns 0 only when the message starts with the given prefix.
  EXPECT_EQ(s.h.messages()[0].rfind("The players' profiles could not be written:", 0), 0u) << s.h.messages()[0];
  EXPECT_EQ(s.menu->i_show_state, show_state_hiding);
  EXPECT_EQ(s.h.app.quit_calls, 1);
}

TEST(PauseMenu, ClosingTheWindowSavesFirst) {
  over_screen s("ingame_menu", "game_menu", {});
  s.h.close_window();
  EXPECT_TRUE(s.game_saved());
  EXPECT_TRUE(s.profiles_written());
  EXPECT_EQ(s.h.app.quit_calls, 1);
}

// Both buttons hide the menu and play the press sound; only btn_exit quits, and only on the last
// step of the fade-out.
TEST(ExitMenu, OnlyItsExitButtonQuitsAndOnlyOnceFadedOut) {
  for (const char* button : {"btn_exit", "btn_no"}) {
    SCOPED_TRACE(button);
    const bool exits = std::string(button) == "btn_exit";
    over_screen s("exit_menu", "main", {"btn_exit", "btn_no"});
    ASSERT_NE(s.menu, nullptr);
    s.click(button);
    EXPECT_EQ(s.menu->i_show_state, show_state_hiding);
    EXPECT_TRUE(s.press_sound());
    // One step short of the whole fade, no quit has happened yet for either button.
    s.h.step(fade_steps(alpha_menu_step) - 1);
    EXPECT_EQ(s.h.app.quit_calls, 0);
    s.h.step();
    EXPECT_EQ(s.h.find("exit_menu"), nullptr);
    EXPECT_EQ(s.h.app.quit_calls, exits ? 1 : 0);
    EXPECT_EQ(s.h.active_screen(), s.below);
    // Unlike the pause menu, the exit menu never saves the game or the profiles.
    EXPECT_FALSE(s.game_saved());
    EXPECT_FALSE(s.profiles_written());
  }
}

}  // namespace
