// The game from its process entry to the first location: a stored player
// presses Play, clicks through the story slides and reaches the in-game
// interface, whose scene "loc_1" starts with its location's script bound;
// and a player who goes into Uncle Tobin's room before reading the notice
// board finds the letter's page behind the mirror first.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/user_mgr.h"
#include "gui/o_obj.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object_panel.h"

namespace {

TEST(LocationStart, PlayLeadsThroughTheSlidesIntoTheFirstLocationWithItsScript) {
  e2e::game_run run(e2e::stored_player(u"Ada", 0, [](s_user_struct& ada) {
    ada.profile_initialised = 1;  // the difficulty was chosen
    ada.tutorial = 2;             // and the tutorial declined
  }));
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);
  run.step(300);  // the buttons have come in
  e_gui::s_obj* play = run.find("main_menu/btn_play");
  ASSERT_NE(play, nullptr);
  const float* c = play->m_frame.corners;
  const float x = (c[0] + c[6]) / 2, y = (c[1] + c[3]) / 2;
  ASSERT_GE(run.press_until_screen(x, y, "slide_menu"), 0);
  ASSERT_GE(run.press_until_screen(512, 300, "game_menu", 5000, 50), 0);

  auto* scene = dynamic_cast<quest_game::s_game*>(run.find("game_menu/loc_1"));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->location, 1);
  EXPECT_EQ(quest_game::current_game_script(), scene);
  EXPECT_NE(scene->tools.btn_brush, nullptr);
  run.step(100);
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
  EXPECT_TRUE(run.messages().empty());

  // The interface refuses the first close while its menu button is locked.
  run.close_window();
  run.step(10);
  if (!run.finished()) run.close_window();
  ASSERT_TRUE(run.wait_for_exit());
}

TEST(LocationStart, ThePageBehindTheMirrorFoundBeforeTheLetterWaitsInACellAndJoinsIt) {
  e2e::game_run run(e2e::player_at(1));
  ASSERT_TRUE(run.started());
  ASSERT_GE(e2e::enter_location(run), 0);
  e2e::walker w(run, 1);
  w.follow_hint(false);  // the hint leads to the notice board first
  const auto steps = [](std::initializer_list<const char*> lines) {
    std::vector<e2e::walk_step> out;
    for (const char* line : lines) {
      std::istringstream words(line);
      e2e::walk_step s;
      words >> s.verb;
      for (std::string a; words >> a;) s.args.push_back(a);
      out.push_back(s);
    }
    return out;
  };
  ASSERT_TRUE(w.walk(steps({"click l1_key", "hold l1_key", "click l1_door", "click l1_door", "level l1_house",
                            "click brush", "tool brush", "click l1_dust 3", "click l1_page3"})));
  ASSERT_TRUE(w.settle()) << w.unrest();
  const quest_game::s_game_object_panel* panel = w.scene()->panel;
  const quest_game::s_game_object* page = panel->find_item("l1_page3");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->in_cells, 1);
  // Back in the square the letter takes it in: two pages of three.
  ASSERT_TRUE(w.walk(steps({"click l1_exit", "level l1_square", "click l1_letter"})));
  ASSERT_TRUE(w.settle()) << w.unrest();
  panel = w.scene()->panel;
  const quest_game::s_game_object* letter = panel->find_item("l1_letter");
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->found, 2);
  EXPECT_EQ(letter->needed, 3);
  EXPECT_EQ(panel->find_item("l1_page3"), nullptr);
  ASSERT_TRUE(w.walk(steps({"click l1_page2", "expect l1_letter whole"})));
  EXPECT_EQ(w.scene()->judge.refused_takes(), 0);
  e2e::expect_clean(run);
  e2e::quit(run);
}

}  // namespace
