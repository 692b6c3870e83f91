// The game from its process entry to the first location: a stored player
// presses Play, clicks through the story slides and reaches the in-game
// interface, whose scene "loc_1" starts with its location's script bound;
// a player who does not click sees the first story picture with its caption
// for the picture's whole time; and a player who goes into Uncle Tobin's
// room before reading the notice board finds the letter's page behind the
// mirror first.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/user_mgr.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object_panel.h"
#include "game/screens/menu_slide.h"
#include "gui/o_obj.h"

namespace {

// The pixels of two frames whose channels differ by more than `levels`.
int pixels_apart(const e2e::frame& a, const e2e::frame& b, int levels) {
  if (a.w != b.w || a.h != b.h) return a.w * a.h;
  int n = 0;
  for (size_t i = 0; i < a.argb.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = int((a.argb[i] >> shift) & 0xFF) - int((b.argb[i] >> shift) & 0xFF);
      if (d > levels || d < -levels) {
        ++n;
        break;
      }
    }
  return n;
}

// A player who has chosen the difficulty and declined the tutorial.
e2e::run_options ada() {
  return e2e::stored_player(u"Ada", 0, [](s_user_struct& ada) {
    ada.profile_initialised = 1;
    ada.tutorial = 2;
  });
}

TEST(LocationStart, PlayLeadsThroughTheSlidesIntoTheFirstLocationWithItsScript) {
  e2e::game_run run(ada());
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

TEST(LocationStart, TheFirstStoryPictureStaysWithItsCaptionForItsWholeTimeWhenNobodyClicks) {
  e2e::game_run run(ada());
  ASSERT_TRUE(run.started());
  ASSERT_GE(run.go_to_main_menu(), 0);
  run.step(300);  // the buttons have come in
  // Play pressed as an impatient player does, until the slides come.
  const e_engine::s_point play = e2e::middle_of(run.find("main_menu/btn_play"));
  ASSERT_GE(run.press_until_screen(play.x, play.y, "slide_menu"), 0);
  auto* slides = dynamic_cast<s_menu_slide*>(run.active_screen());
  ASSERT_NE(slides, nullptr);
  s_slide_scene* first = slides->p_scenes[0];
  s_text_slide* caption = slides->p_text_slide;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(caption, nullptr);
  ASSERT_GE(run.step_until([&] { return first->i_show_state == show_state_shown; }, 300), 0);
  const std::u16string text = run.app()->get_text("slide_text_1_1");
  EXPECT_EQ(caption->m_text, text);
  // The location is loaded and the player may click on; nobody does. The
  // picture and its caption stay on the screen, unchanged, for its time.
  const e2e::frame at_first = run.capture();
  const int time = game_test::game_harness::timer_steps(first->f_scene_duration);
  for (int i = 0; i < time; ++i) {
    ASSERT_EQ(first->i_show_state, show_state_shown) << "step " << i << " of " << time;
    ASSERT_EQ(caption->i_show_state, show_state_shown) << "step " << i << " of " << time;
    ASSERT_TRUE(slides->is_ready);
    run.step();
  }
  EXPECT_EQ(caption->m_text, text);
  const e2e::frame at_last = run.capture();
  // (The caption's last step of alpha may still round a level or two.)
  EXPECT_EQ(pixels_apart(at_first, at_last, 8), 0) << "the screen changed while the picture stayed";
  // Then it gives way to the next.
  run.step();
  EXPECT_EQ(first->i_show_state, show_state_hiding);
  ASSERT_GE(run.step_until([&] { return slides->i_cur_scene == 1; }, 300), 0);
  EXPECT_EQ(caption->m_text, run.app()->get_text("slide_text_1_2"));
  EXPECT_EQ(run.log_errors(), std::vector<std::string>{});
}

TEST(LocationStart, ThePageBehindTheMirrorFoundBeforeTheLetterWaitsInACellAndJoinsIt) {
  e2e::game_run run(e2e::player_at(1));
  ASSERT_TRUE(run.started());
  ASSERT_GE(e2e::enter_location(run), 0);
  e2e::walker w(run, 1);
  w.follow_hint(false);  // the hint leads to the notice board first
  ASSERT_TRUE(w.walk(e2e::walk_steps({"click l1_key", "hold l1_key", "click l1_door", "click l1_door", "level l1_house",
                            "click brush", "tool brush", "click l1_dust 3", "click l1_page3"})));
  ASSERT_TRUE(w.settle()) << w.unrest();
  const quest_game::s_game_object_panel* panel = w.scene()->panel;
  const quest_game::s_game_object* page = panel->find_item("l1_page3");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->in_cells, 1);
  // Back in the square the letter takes it in: two pages of three.
  ASSERT_TRUE(w.walk(e2e::walk_steps({"click l1_exit", "level l1_square", "click l1_letter"})));
  ASSERT_TRUE(w.settle()) << w.unrest();
  panel = w.scene()->panel;
  const quest_game::s_game_object* letter = panel->find_item("l1_letter");
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->found, 2);
  EXPECT_EQ(letter->needed, 3);
  EXPECT_EQ(panel->find_item("l1_page3"), nullptr);
  ASSERT_TRUE(w.walk(e2e::walk_steps({"click l1_page2", "expect l1_letter whole"})));
  EXPECT_EQ(w.scene()->judge.refused_takes(), 0);
  e2e::expect_clean(run);
  e2e::quit(run);
}

}  // namespace
