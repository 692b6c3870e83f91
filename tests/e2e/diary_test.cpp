// The diary opened from a location: its page arrows turn a page for every
// press, also for a second press where the cursor still rests.
#include <gtest/gtest.h>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_diary.h"

namespace {

TEST(DiaryInTheGame, EachArrowPressedTwiceWithoutAMoveTurnsTwoPages) {
  e2e::game_run run(e2e::player_at(2));
  ASSERT_TRUE(run.started());
  ASSERT_GE(e2e::enter_location(run), 0);
  // Every note opened, as late in the story: the diary opens on its last page.
  ASSERT_NE(g_user_mgr ? g_user_mgr->get_active_user() : nullptr, nullptr);
  g_user_mgr->get_active_user()->bookmarks[0] = 40;
  const e_engine::s_point diary_button = e2e::middle_of(run.find("game_menu/btn_diary"));
  ASSERT_GE(run.press_until_screen(diary_button.x, diary_button.y, "diary_menu", 600, 50), 0);
  auto* diary = dynamic_cast<s_menu_diary*>(run.active_screen());
  ASSERT_NE(diary, nullptr);
  ASSERT_GE(run.step_until([&] { return diary->i_show_state == show_state_shown; }, 300), 0);
  const s_bookmark_diary* notes = diary->p_bookmarks.at(0);
  const int last = notes->i_cur_page;
  ASSERT_GE(last, 2);

  struct {
    const char* arrow;
    int page_after_two;
  } presses[] = {{"diary_menu/btn_left", last - 2}, {"diary_menu/btn_right", last}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.arrow);
    e2e::press_middle(run, p.arrow);
    run.step(40);
    run.press_in_place();
    run.step(40);
    EXPECT_EQ(notes->i_cur_page, p.page_after_two);
  }
  run.save_capture(run.capture(), "diary");
  e2e::expect_clean(run);
  e2e::quit(run);
}

}  // namespace
