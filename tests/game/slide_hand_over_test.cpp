// The story slides of data/ between the main menu and the in-game interface
// of data/: a new game gets a fresh interface, a saved one comes back as it
// was saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/scene_without_script.h"
#include "common/test_support.h"
#include "common/work_folder.h"
#include "game/base/hero_object.h"
#include "game/app/game_factory.h"
#include "game/base/save_interface.h"
#include "game/screens/menu_game_interface.h"
#include "game/screens/menu_notice.h"
#include "game/screens/screens_creators.h"
#include "gui/gui_serialisation.h"
#include "gui/o_text.h"
#include "platform/platform_os.h"
#include "game/quest/quest_game.h"

namespace {

using game_test::game_harness;

// The tests run no interpreter: the location scene starts without its script.
e_gui::s_obj* game_types(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* scene = game_test::create_scene_without_script(type_name, env)) return scene;
  return create_object_by_class(type_name, env);
}

const char location_1[] = "data/menu/levels/loc_1/";

// The game's data folder as the working folder, a player on location 1.
struct game {
  game() {
    h.set_fallback_creator(&game_types);
    h.add_user(u"Wren", 0)->profile_initialised = 1;
    // The task list of the interface and the message box need their fonts.
    h.app.add_font("data\\fonts\\small.xml");
    h.app.add_font("data\\fonts\\text.xml");
  }
  // The slides (from data/ unless open), clicked through once the location
  // is ready; a notice over them is read and closed first.
  s_menu_game_interface* play_slides(s_menu_slide* slides = nullptr) {
    if (!slides) slides = dynamic_cast<s_menu_slide*>(h.load_data("data/menu/slide_menu.xml"));
    if (!slides) return nullptr;
    const int steps = h.step_until([&] {
      if (h.find("slide_menu") != slides) return true;
      if (auto* notice = h.find_as<s_menu_player_notice>("message_menu")) {
        if (notice->i_show_state == show_state_shown) {
          notices.push_back(h.find_as<e_gui::s_text>("message_menu/txt_text")->get_text());
          h.press(512, 452);  // its OK
        }
      } else if (slides->is_ready) {
        h.press(512, 300);
      }
      return false;
    });
    return steps < 0 ? nullptr : h.find_as<s_menu_game_interface>("game_menu");
  }
  bool becomes_active(s_menu_game_interface* ui) {
    return h.step_until([&] { return h.active_screen() == ui; }, 2000) >= 0;
  }
  // A fresh interface with its location's levels (which the script loads in
  // the game), its hint recharging, saved and then dropped: what the slides
  // restore next.
  bool save_an_interface(float hint_left) {
    auto* first = dynamic_cast<s_menu_game_interface*>(h.load_data("data/menu/game_menu.xml"));
    if (!first || !becomes_active(first) || !first->p_scene) return false;
    for (const auto& file : std::filesystem::directory_iterator(location_1))
      if (file.path().extension() == ".xml" && !h.env()->load_object_file(file.path().c_str(), first->p_scene))
        return false;
    first->m_hint_button.f_hint_left = hint_left;
    if (!save_game(&g_save_enabled, h.env())) return false;
    h.env()->detach_object(first);
    e_gui::s_serialisation::destroy_subtree(first);
    return true;
  }

  std::vector<std::u16string> notices;
  game_harness h;
  test_support::work_folder folder{AMB_SOURCE_DIR};
};

TEST(SlideHandOver, PlayInTheMainMenuLeadsThroughTheSlidesToAFreshInterface) {
  game g;
  auto* menu = dynamic_cast<s_menu_main*>(g.h.load_data("data/menu/main_menu.xml"));
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(g.h.step_until([&] { return g.h.active_screen() == menu; }), 0);
  const float* play = g.h.find("main_menu/btn_play")->m_frame.corners;
  const float x = (play[0] + play[6]) / 2, y = (play[1] + play[3]) / 2;
  g.h.move(x, y);
  g.h.step();
  g.h.press(x, y);
  ASSERT_GE(g.h.step_until([&] { return g.h.find("slide_menu") != nullptr; }), 0);
  s_menu_game_interface* ui = g.play_slides(g.h.find_as<s_menu_slide>("slide_menu"));
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(ui->p_scene, nullptr);
  EXPECT_EQ(ui->p_scene->m_object_name, "loc_1");
  EXPECT_TRUE(g.becomes_active(ui));
  EXPECT_TRUE(g.h.messages().empty());
}

TEST(SlideHandOver, ASavedGameComesBackAsItWasSaved) {
  game g;
  ASSERT_TRUE(g.save_an_interface(42.5f));

  s_menu_game_interface* ui = g.play_slides();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->m_hint_button.f_hint_left, 42.5f);
  ASSERT_NE(ui->p_scene, nullptr);
  EXPECT_EQ(ui->p_scene->m_object_name, "loc_1");
  EXPECT_TRUE(g.becomes_active(ui));
  EXPECT_NE(g.h.log().find("game restored from"), std::string::npos);
  EXPECT_TRUE(g.notices.empty());
}

// A save whose interface lacks a child the interface needs (a save made
// before the interface files gained it) is not used: the player is told in
// the game's box over the slides, and the location starts fresh with the
// interface taking the input.
TEST(SlideHandOver, ASavedInterfaceWithoutAChildItNeedsGivesWayToAFreshOne) {
  game g;
  ASSERT_TRUE(g.save_an_interface(42.5f));

  // The save's "moon" node is taken out.
  const std::string path =
      platform::native_path(save_file_path(&g.h.app, g.h.users().get_active_user()->get_save_name()));
  const std::string bytes = test_support::read_file(path);
  e_gui::s_io_serialisation io;
  e_gui::s_serialisation_node root;
  ASSERT_EQ(io.read_node_tree(root, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), bytes.size());
  auto& children = root.m_children;
  const size_t before = children.size();
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](const e_gui::s_serialisation_node& n) { return n.s_name == "moon"; }),
                 children.end());
  ASSERT_EQ(children.size(), before - 1);
  std::vector<uint8_t> without;
  e_gui::s_io_serialisation::write_node_tree(without, root);
  test_support::write_file(path, std::string(without.begin(), without.end()));

  s_menu_game_interface* ui = g.play_slides();
  ASSERT_NE(ui, nullptr);
  EXPECT_NE(ui->m_hint_button.f_hint_left, 42.5f);
  EXPECT_NE(g.h.env()->get_child(ui, "moon"), nullptr);
  ASSERT_NE(ui->p_scene, nullptr);
  EXPECT_TRUE(g.becomes_active(ui));
  EXPECT_NE(g.h.log().find("'game_menu/moon' (sprite) is missing"), std::string::npos);
  EXPECT_NE(g.h.log().find("the location starts fresh"), std::string::npos);
  EXPECT_TRUE(g.h.messages().empty());
  ASSERT_EQ(g.notices.size(), 1u);
  const std::string told(g.notices[0].begin(), g.notices[0].end());
  EXPECT_NE(told.find("could not be restored"), std::string::npos) << told;
}

}  // namespace
