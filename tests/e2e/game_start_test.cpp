// The game from its process entry: a first start from a clean user folder
// through the splash and loading screens to the main menu, which asks for
// the first player's name and greets the player, and out again by the
// window's close button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "engine/e_file.h"
#include "game/base/user_mgr.h"
#include "engine/e_app.h"
#include "gui/o_obj.h"
#include "gui/o_text.h"

namespace {

TEST(GameStart, FirstStartAsksForANameAndGreetsThePlayer) {
  e2e::game_run run;
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.messages().size(), 0u);

  // The splash pictures are clicked through as each is fully shown.
  ASSERT_GE(run.wait_for_screen("splash_menu"), 0);
  ASSERT_GE(run.press_until_screen(8, 8, "loading_menu"), 0);

  // The loading screen loads its section and then waits for a press.
  e_gui::s_obj* ready = nullptr;
  ASSERT_GE(run.step_until(
                [&] {
                  ready = run.find("loading_menu/obj_click_any_key");
                  return ready && ready->b_draw;
                },
                500),
            0);
  run.press(8, 8);
  ASSERT_GE(run.wait_for_screen("main_menu"), 0);

  // No user yet: the main menu asks for a name, and the dialog takes the
  // focus once it has faded in.
  ASSERT_GE(run.step_until(
                [&] {
                  e_gui::s_obj* menu = run.active_screen();
                  return menu && menu->p_focus && menu->p_focus->m_type_name == "name_menu";
                },
                100),
            0);
  const e2e::frame asked = run.capture();
  run.save_capture(asked, "name_menu");
  EXPECT_TRUE(e2e::matches_golden(asked, "name_menu"));

  // A name typed and OK: the dialog closes and the main menu greets the player.
  run.type("Ada");
  run.press(512, 456);
  EXPECT_GE(run.step_until([&] { return !run.find("main_menu/name_menu"); }, 100), 0);
  EXPECT_EQ(e2e::greeted_name(run), u"Ada");
  const e2e::frame menu = run.capture();
  run.save_capture(menu, "main_menu");
  EXPECT_TRUE(e2e::matches_golden(menu, "main_menu"));

  run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(run.exit_code(), 0);
  // The new player, active, in the profile of a first start (full screen).
  s_user_mgr users(nullptr);
  ASSERT_TRUE(e2e::read_profile(run, users));
  EXPECT_EQ(users.m_header.windowed, 0u);
  ASSERT_NE(users.get_active_user(), nullptr);
  EXPECT_EQ(users.get_active_user()->get_name(), u"Ada");
  EXPECT_EQ(users.get_active_user()->profile_initialised, 0);
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());
}

TEST(GameStart, AStoredPlayerInAWindowIsGreetedAndKept) {
  e2e::game_run run(e2e::stored_player(u"Ada", 1));
  ASSERT_TRUE(run.started());
  EXPECT_TRUE(run.app()->is_windowed());
  ASSERT_GE(run.go_to_main_menu(), 0);
  EXPECT_EQ(e2e::greeted_name(run), u"Ada");

  run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
  s_user_mgr users(nullptr);
  ASSERT_TRUE(e2e::read_profile(run, users));
  EXPECT_EQ(users.m_header.windowed, 1u);
  ASSERT_NE(users.get_active_user(), nullptr);
  EXPECT_EQ(users.get_active_user()->get_name(), u"Ada");
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());
}

}  // namespace
