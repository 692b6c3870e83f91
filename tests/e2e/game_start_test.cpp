// The game from its process entry: a first start from a clean user folder
// through the splash and loading screens to the main menu, and out again by
// the window's close button.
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

TEST(GameStart, FirstStartReachesTheMainMenuAndClosingWritesTheProfile) {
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

  const e2e::frame menu = run.capture();
  run.save_capture(menu, "main_menu");
  EXPECT_TRUE(e2e::matches_golden(menu, "main_menu"));

  // No user yet: the main menu asks for a name. Until the game has the name
  // dialog, its object file is missing and says so once.
  std::vector<std::string> expected_errors;
  std::vector<std::string> expected_boxes;
  if (e_engine::file_exists((std::string(AMB_GAME_DIR) + "/data/menu/name_menu.xml").c_str())) {
    EXPECT_GE(run.step_until(
                  [&] {
                    e_gui::s_obj* menu_obj = run.active_screen();
                    return menu_obj && menu_obj->p_focus && menu_obj->p_focus->m_type_name == "name_menu";
                  },
                  100),
              0);
  } else {
    expected_errors = {"> object file 'data/menu/name_menu.xml' not loaded"};
    expected_boxes = {"Cannot load object file: data/menu/name_menu.xml"};
  }

  run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
  EXPECT_EQ(run.exit_code(), 0);
  // No user yet: the header alone, with the defaults of a first start.
  const std::string profile = test_support::read_file(run.user_folder() + "profile/profile.dat");
  EXPECT_EQ(profile.size(), s_profile_header::file_size);
  EXPECT_EQ(run.log_errors(), expected_errors);
  std::vector<std::string> boxes;
  for (const auto& box : run.messages()) boxes.push_back(box.text);
  EXPECT_EQ(boxes, expected_boxes);
}

TEST(GameStart, AStoredPlayerInAWindowIsGreetedAndKept) {
  e2e::run_options options;
  options.prepare = [](const std::string& user_folder) {
    e_engine::make_dirs((user_folder + "profile/").c_str());
    s_user_mgr users(nullptr);
    users.s_profile_path = user_folder + "profile/profile.dat";
    users.m_header.windowed = 1;
    users.add_user(u"Ada");
    users.save();
  };
  e2e::game_run run(options);
  ASSERT_TRUE(run.started());
  EXPECT_TRUE(run.app()->is_windowed());
  ASSERT_GE(run.go_to_main_menu(), 0);
  auto* welcome = dynamic_cast<e_gui::s_text*>(run.find("main_menu/txt_welcome"));
  ASSERT_NE(welcome, nullptr);
  const std::u16string text = welcome->get_text();
  EXPECT_EQ(text.substr(text.size() - 4), u"\nAda");

  run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
  s_user_mgr users(nullptr);
  ASSERT_TRUE(users.load((run.user_folder() + "profile/profile.dat").c_str()));
  EXPECT_EQ(users.m_header.windowed, 1u);
  ASSERT_NE(users.get_active_user(), nullptr);
  EXPECT_EQ(users.get_active_user()->get_name(), u"Ada");
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());
}

}  // namespace
