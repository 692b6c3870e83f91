// The options and the players' dialogs in the real game, opened from the
// main menu of a stored player and worked with the pointer and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "engine/e_app.h"
#include "engine/e_text.h"
#include "game/base/game_codes.h"
#include "game/base/user_mgr.h"
#include "platform/message_box.h"
#include "gui/o_edit.h"
#include "gui/o_list.h"
#include "gui/o_obj.h"
#include "gui/o_text.h"

namespace {

using e2e::dialog_open;
using e2e::middle_of;
using e2e::press_middle;

// Steps until the object lies wholly on the screen (the main menu's buttons
// slide in from the right); false after 1000 steps.
bool wait_on_screen(e2e::game_run& run, const std::string& path) {
  return run.step_until(
             [&] {
               const e_gui::s_obj* obj = run.find(path);
               if (!obj) return false;
               for (int i = 0; i < 8; i += 2)
                 if (obj->m_frame.corners[i] < 0 || obj->m_frame.corners[i] > 1024) return false;
               return true;
             },
             1000) >= 0;
}

bool wait_until_gone(e2e::game_run& run, const std::string& path) {
  return run.step_until([&] { return !run.find(path); }, 100) >= 0;
}

std::u16string active_user() {
  const s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
  return user ? user->get_name() : u"";
}

TEST(PlayerDialogs, OptionsSwitchToAWindowAndBackAndSetTheVolume) {
  e2e::game_run run(e2e::stored_player(u"Ada"));
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);
  EXPECT_FALSE(run.app()->is_windowed());

  ASSERT_TRUE(wait_on_screen(run, "main_menu/btn_options"));
  press_middle(run, "main_menu/btn_options");
  ASSERT_TRUE(dialog_open(run, "main_menu/options_menu"));
  run.step(100);
  const e2e::frame options = run.capture();
  run.save_capture(options, "options_menu");
  EXPECT_TRUE(e2e::matches_golden(options, "options_menu"));

  // Untick full screen: a window; tick it again: full screen.
  press_middle(run, "main_menu/options_menu/chk_fullscreen");
  EXPECT_TRUE(run.app()->is_windowed());
  EXPECT_EQ(g_user_mgr->m_header.windowed, 1u);
  run.step(10);
  press_middle(run, "main_menu/options_menu/chk_fullscreen");
  EXPECT_FALSE(run.app()->is_windowed());
  EXPECT_EQ(g_user_mgr->m_header.windowed, 0u);

  // The sounds' slider pressed a quarter along its groove.
  const e_gui::s_obj* bar = run.find("main_menu/options_menu/p_sound");
  ASSERT_NE(bar, nullptr);
  const float* c = bar->m_frame.corners;
  run.press(c[2] + (c[6] - c[2]) * 0.25f, middle_of(bar).y);
  EXPECT_NEAR(g_user_mgr->m_header.sound_volume, 0.25f, 0.02f);
  const float volume = g_user_mgr->m_header.sound_volume;

  press_middle(run, "main_menu/options_menu/btn_ok");
  EXPECT_TRUE(wait_until_gone(run, "main_menu/options_menu"));
  EXPECT_EQ(run.active_screen_name(), "main_menu");

  run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
  s_user_mgr users(nullptr);
  ASSERT_TRUE(e2e::read_profile(run, users));
  EXPECT_EQ(users.m_header.windowed, 0u);
  EXPECT_FLOAT_EQ(users.m_header.sound_volume, volume);
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());
}

TEST(PlayerDialogs, ASecondPlayerIsMadeChosenAndRemoved) {
  e2e::game_run run(e2e::stored_player(u"Ada"));
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);

  ASSERT_TRUE(wait_on_screen(run, "main_menu/btn_profile"));
  press_middle(run, "main_menu/btn_profile");
  ASSERT_TRUE(dialog_open(run, "main_menu/profile_menu"));
  auto* list = dynamic_cast<e_gui::s_list*>(run.find("main_menu/profile_menu/list_users"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->m_lines.size(), 1u);

  // New: a name typed, Enter (a key and its character) makes the player.
  press_middle(run, "main_menu/profile_menu/btn_create_user");
  ASSERT_TRUE(dialog_open(run, "main_menu/profile_menu/name_menu"));
  run.type("Bea");
  run.key(13);
  run.type("\r");
  ASSERT_TRUE(wait_until_gone(run, "main_menu/profile_menu/name_menu"));
  ASSERT_EQ(list->m_lines.size(), 2u);
  EXPECT_EQ(active_user(), u"Bea");
  EXPECT_EQ(std::u16string(list->m_lines[size_t(list->get_selected())]->get_text()), u"Bea");
  const e2e::frame players = run.capture();
  run.save_capture(players, "profile_menu");
  EXPECT_TRUE(e2e::matches_golden(players, "profile_menu"));

  // A click on a line chooses its player.
  const auto choose = [&](const std::u16string& name) {
    for (size_t i = 0; i < list->m_lines.size(); ++i) {
      if (std::u16string(list->m_lines[i]->get_text()) != name) continue;
      const float x = middle_of(list).x, y = list->line_top(i) + float(list->i_line_height) / 2;
      run.move(x, y);
      run.step();
      run.press(x, y);
      return;
    }
    ADD_FAILURE() << "no line for the player";
  };
  choose(u"Ada");
  EXPECT_EQ(active_user(), u"Ada");
  choose(u"Bea");
  EXPECT_EQ(active_user(), u"Bea");

  // Delete, and yes: Bea goes, Ada is the player again.
  press_middle(run, "main_menu/profile_menu/btn_del");
  ASSERT_TRUE(dialog_open(run, "main_menu/profile_menu/delete_menu"));
  press_middle(run, "main_menu/profile_menu/delete_menu/btn_delete");
  ASSERT_TRUE(wait_until_gone(run, "main_menu/profile_menu/delete_menu"));
  EXPECT_EQ(g_user_mgr->find_user(u"Bea"), nullptr);
  EXPECT_EQ(active_user(), u"Ada");
  EXPECT_EQ(list->m_lines.size(), 1u);

  press_middle(run, "main_menu/profile_menu/btn_ok");
  ASSERT_TRUE(wait_until_gone(run, "main_menu/profile_menu"));
  EXPECT_EQ(e2e::greeted_name(run), u"Ada");

  run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
  s_user_mgr users(nullptr);
  ASSERT_TRUE(e2e::read_profile(run, users));
  EXPECT_EQ(users.get_users().size(), 1u);
  ASSERT_NE(users.get_active_user(), nullptr);
  EXPECT_EQ(users.get_active_user()->get_name(), u"Ada");
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());
}

// The name box takes its editing keys as it takes the letters, wherever the
// pointer is: over OK (which then holds the dialog's focus), off the box,
// off the dialog, after passing over OK.
TEST(PlayerDialogs, TheNameBoxTakesItsKeysWhereverThePointerIs) {
  e2e::game_run run;
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);
  ASSERT_TRUE(dialog_open(run, "main_menu/name_menu"));
  auto* box = dynamic_cast<e_gui::s_edit*>(run.find("main_menu/name_menu/edit_name"));
  ASSERT_NE(box, nullptr);
  const e_engine::s_point ok = middle_of(run.find("main_menu/name_menu/btn_ok"));
  struct {
    const char* where;
    float x, y;
  } places[] = {{"over OK", ok.x, ok.y},
                {"off the dialog", 100, 100},
                {"on the panel", 300, 300},
                {"over the box", 400, 378}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    run.move(ok.x, ok.y);
    run.step(2);
    run.move(place.x, place.y);
    run.step(2);
    run.type("Abcd");
    run.key(e_gui::edit_key_backspace);
    run.type("\b");
    run.key(e_gui::edit_key_home);
    run.key(e_gui::edit_key_delete);
    run.key(e_gui::edit_key_right);
    run.type("x");
    run.key(e_gui::edit_key_end);
    run.type("y");
    EXPECT_EQ(box->get_text(), u"bxcy");
    for (int i = 0; i < 4; ++i) run.key(e_gui::edit_key_backspace);
    EXPECT_EQ(box->get_text(), u"");
  }
  run.type("Cy");
  run.key(13);
  run.type("\r");
  ASSERT_TRUE(wait_until_gone(run, "main_menu/name_menu"));
  EXPECT_EQ(active_user(), u"Cy");
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
}

// A damaged profile is announced; where the system's box cannot show (an X
// server without a window manager), the main menu shows the message in a
// box of the game's own before it asks for a name.
TEST(PlayerDialogs, ADamagedProfileIsToldInTheGamesOwnBoxWhenTheSystemsCannotShow) {
  std::vector<std::string> shown;
  // Messages are recorded again at the end, however the test ends.
  struct recording_again {
    ~recording_again() { test_support::record_messages(); }
  } again;
  platform::set_message_handler([&](const std::string& caption, const std::string& text) {
    shown.push_back(text);
    platform::message_fallback(caption, text);  // the system's box failed
  });
  {
    e2e::game_run run(e2e::stored_profile(std::string("\x07\0\0\0", 4) + std::string(60, 'x')));
    ASSERT_TRUE(run.started());
    ASSERT_GE(run.go_to_main_menu(), 0);
    ASSERT_TRUE(dialog_open(run, "main_menu/message_menu"));
    EXPECT_EQ(run.find("main_menu/name_menu"), nullptr) << "the name dialog waits for the message";
    auto* text = dynamic_cast<e_gui::s_text*>(run.find("main_menu/message_menu/txt_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text->get_text()), u"profile.dat was corrupted.\nSaved data was lost.");
    run.save_capture(run.capture(), "message_menu");

    press_middle(run, "main_menu/message_menu/btn_ok");
    ASSERT_TRUE(wait_until_gone(run, "main_menu/message_menu"));
    ASSERT_TRUE(dialog_open(run, "main_menu/name_menu"));
    run.type("Ada");
    run.key(13);
    ASSERT_TRUE(wait_until_gone(run, "main_menu/name_menu"));
    EXPECT_EQ(e2e::greeted_name(run), u"Ada");
    EXPECT_EQ(run.find("main_menu/message_menu"), nullptr) << "one message, one box";
  }
  EXPECT_EQ(shown, std::vector<std::string>{"profile.dat was corrupted.\nSaved data was lost."});
}

}  // namespace
