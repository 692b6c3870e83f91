// The difficulty dialog: two boxes that act as a pair write the active
// user's difficulty; Begin marks the profile started and asks about the
// tutorial, whose answer closes the dialog on its way to the main menu.
#include "game/screens/menu_difficult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_env.h"
#include "gui/o_progress.h"

namespace {

using dialog_test::dialog_fixture;
using dialog_test::rect;

std::string difficulty_file(bool light = true, bool hard = true) {
  std::string xml = "<difficulty_menu>difficulty";
  if (light) xml += "<chkbox" + rect(0, 0, 40, 40) + ">btn_light</chkbox>";
  if (hard) xml += "<chkbox" + rect(0, 50, 40, 40) + ">btn_hard</chkbox>";
  return xml + "<object>btn_diff</object></difficulty_menu>";
}

struct difficulty_fixture : dialog_fixture {
  s_menu_difficult* menu = nullptr;

  void open_difficulty(bool light = true, bool hard = true) {
    menu = open<s_menu_difficult>(difficulty_file(light, hard));
    ASSERT_NE(menu, nullptr);
  }
  // A left press on the box, which flips itself and reports 70.
  void press(const std::string& box) {
    e_engine::s_point p;
    p.x = 20;
    p.y = box == "light" ? 20 : 70;
    e_gui::s_checkbox* b = box == "light" ? menu->p_btn_light : menu->p_btn_hard;
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->on_mouse_down(&p, -1));
  }
  std::string states() const {
    auto s = [](const e_gui::s_checkbox* b) { return b ? std::to_string(b->i_check) : std::string("-"); };
    return s(menu->p_btn_light) + s(menu->p_btn_hard);
  }
};

TEST(DifficultyMenu, TheBoxesFlipAsAPair) {
  struct row {
    std::vector<std::string> presses;
    const char* states;  // light then hard, "-" for a missing box
    int difficulty;
    bool light = true, hard = true;
    const char* deleted = nullptr;  // by a script once the dialog is open
  } rows[] = {
      {{}, "01", 0},
      {{"hard"}, "10", 1},
      {{"hard", "hard"}, "01", 0},
      {{"hard", "light"}, "01", 0},
      {{"light"}, "10", 1},
      {{"light", "light"}, "01", 0},
      {{"hard"}, "-0", 0, false, true},  // no partner, and no flag without light
      {{"light"}, "1-", 1, true, false},
      {{"light"}, "1-", 1, true, true, "btn_hard"},
  };
  for (const row& r : rows) {
    std::string trace = r.states;
    for (const auto& p : r.presses) trace += " " + p;
    SCOPED_TRACE(trace);
    difficulty_fixture f;
    s_user_struct* user = f.h.add_user(u"ann");
    f.open_difficulty(r.light, r.hard);
    if (r.deleted) {
      f.h.env()->delete_object(f.child(f.menu, r.deleted));
      f.h.step();
    }
    for (const auto& p : r.presses) f.press(p);
    EXPECT_EQ(f.states(), r.states);
    EXPECT_EQ(user->difficulty, r.difficulty);
    EXPECT_EQ(f.presses(), int(r.presses.size()));
    // The flips stay with the dialog.
    EXPECT_TRUE(f.parent->reports.empty());
  }
}

TEST(DifficultyMenu, BeginStartsTheProfileAndAsksAboutTheTutorial) {
  difficulty_fixture f;
  f.folder.write("data/menu/tutorial_menu.xml",
                 "<tutorial_menu>tutorial_menu<object>btn_yes</object><object>btn_no</object></tutorial_menu>");
  s_user_struct* user = f.h.add_user(u"ann");
  f.open_difficulty();
  EXPECT_TRUE(f.click(f.menu, "btn_diff"));
  EXPECT_EQ(user->profile_initialised, 1);
  EXPECT_EQ(user->difficulty, 0);
  EXPECT_EQ(f.opened(f.menu), "tutorial_menu");
  EXPECT_EQ(f.menu->i_show_state, show_state_shown);
  EXPECT_TRUE(f.parent->reports.empty());

  // The tutorial's "btn_no" stores the choice and comes up through the
  // dialog, which closes and hands the click on, sender and all.
  auto* tutorial = dynamic_cast<s_dialog_basic*>(f.child(f.menu, "tutorial_menu"));
  ASSERT_NE(tutorial, nullptr);
  ASSERT_GE(f.h.step_until([&] { return tutorial->i_show_state == show_state_shown; }, 100), 0);
  f.parent->b_answer = false;
  EXPECT_FALSE(f.click(tutorial, "btn_no"));
  EXPECT_EQ(user->tutorial, 2);
  EXPECT_EQ(tutorial->i_show_state, show_state_hiding);
  EXPECT_EQ(f.menu->i_show_state, show_state_hiding);
  ASSERT_EQ(f.parent->reports.size(), 1u);
  EXPECT_EQ(f.parent->reports[0].sender_name, "btn_no");
  EXPECT_EQ(f.parent->reports[0].code, gui_msg_button_released);
  // Begin, then the tutorial's click and the dialog passing it on.
  EXPECT_EQ(f.presses(), 3);
  f.h.step(30);
  EXPECT_EQ(f.child(f.parent, "difficulty"), nullptr);
}

TEST(DifficultyMenu, WithoutAnActiveUserNothingStarts) {
  difficulty_fixture f;
  f.h.add_user(u"ann");
  f.h.users().set_active_user(nullptr);
  f.open_difficulty();
  f.press("hard");
  f.click(f.menu, "btn_diff");
  EXPECT_EQ(f.opened(f.menu), "");
  EXPECT_EQ(f.h.users().find_user(u"ann")->profile_initialised, 0);
  EXPECT_EQ(f.h.users().find_user(u"ann")->difficulty, 0);
}

}  // namespace
