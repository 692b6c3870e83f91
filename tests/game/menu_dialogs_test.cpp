// The two small dialogs of the front end: credits and the tutorial choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_harness.h"
#include "game/screen_types.h"
#include "game/screens/menu_credits.h"
#include "game/screens/menu_tutorial.h"

namespace {

using game_test::game_harness;
using game_test::recording_parent;
using namespace screen_test;

// Without attributes the block plays credits_play with 220; only the key durationm_animation
// changes that number and name_animation picks the sequence.
TEST(CreditsMenu, TheBlockRollsAsTheFileSays) {
  struct row {
    const char* attributes;
    const char* plays;
  } rows[] = {
      {"", "credits_play 1002 220 0"},
      {" durationm_animation=\"90.5\"", "credits_play 1002 90.5 0"},
      {" duration_animation=\"90.5\"", "credits_play 1002 220 0"},  // the key is spelt with the m
      {" name_animation=\"credits_fast\" durationm_animation=\"12\"", "credits_fast 1002 12 0"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.attributes);
    game_harness h;
    use_front_end(h);
    // Both sequences are loaded so either name can start.
    load_sequences(h, {"credits_play", "credits_fast"});
    auto* parent = h.add_parent();
    auto* credits = dynamic_cast<s_menu_credits*>(h.load_xml(
        std::string("<credits_menu") + r.attributes + ">credits<object>credits_block</object></credits_menu>", parent));
    ASSERT_NE(credits, nullptr);
    // playing() gives the sequence the block runs as text, compared whole.
    EXPECT_EQ(playing(credits->p_credits_block), r.plays);
    // Opening the credits sets the arrow cursor, and only once.
    EXPECT_EQ(h.app.cursor_calls, std::vector<std::string>{"cursor_and_icon:arrow,"});
  }
}

// btn_ok and btn_cancel close the dialog and are not reported; any other button name goes up to
// the parent and the dialog stays open.
TEST(CreditsMenu, OkAndCancelCloseOtherButtonsGoUp) {
  for (const char* button : {"btn_ok", "btn_cancel", "btn_other"}) {
    SCOPED_TRACE(button);
    const bool closes = std::string(button) != "btn_other";
    game_harness h;
    use_front_end(h);
    auto* parent = h.add_parent();
    // No block: the dialog works all the same.
    auto* credits = dynamic_cast<s_menu_credits*>(h.load_xml(
        "<credits_menu>credits<object>btn_ok</object><object>btn_cancel</object><object>btn_other</object>"
        "</credits_menu>",
        parent));
    ASSERT_NE(credits, nullptr);
    // The file has no credits_block child, so the pointer stays null.
    EXPECT_EQ(credits->p_credits_block, nullptr);
    // A full fade is stepped before the click so the dialog is shown, and again after it so a
    // closing dialog has gone.
    h.step(fade_steps(alpha_menu_step));
    credits->on_child_event(h.find(std::string("parent/credits/") + button), gui_msg_button_released, 0);
    // Every button release plays the press sound, whether it closes the dialog or not.
    EXPECT_TRUE(h.played("data\\sound\\i_btn_press.ogg"));
    // The parent hears the release only when the dialog did not close.
    EXPECT_EQ(parent->has(gui_msg_button_released), !closes);
    h.step(fade_steps(alpha_menu_step));
    EXPECT_EQ(h.find("parent/credits") == nullptr, closes);
  }
}

// Releasing btn_yes stores 1 and btn_no stores 2 in the user's tutorial field, while any other
// button leaves it at 0; every release plays the sound and closes. An event of another code only
// goes up, with no sound and no close.
TEST(TutorialMenu, TheAnswerIsStoredAndTheClickGoesUp) {
  struct row {
    const char* sender;
    int code;
    int choice;
    bool closes;
    bool sound;
  } rows[] = {
      {"btn_yes", gui_msg_button_released, 1, true, true},
      {"btn_no", gui_msg_button_released, 2, true, true},
      {"btn_other", gui_msg_button_released, 0, true, true},
      {"btn_yes", gui_msg_checkbox, 0, false, false},  // not a click: only passed up
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.sender) + " " + std::to_string(r.code));
    game_harness h;
    use_front_end(h);
    s_user_struct* user = h.add_user(u"Ann");
    auto* parent = h.add_parent();
    auto* dialog = h.load_xml(
        "<tutorial_menu>tutorial<object>btn_yes</object><object>btn_no</object><object>btn_other</object>"
        "</tutorial_menu>",
        parent);
    ASSERT_NE(dialog, nullptr);
    h.step(fade_steps(alpha_menu_step));
    // Param 5 is checked at the parent to show the dialog passes it on unchanged; the handler
    // returns true in every row.
    EXPECT_TRUE(dialog->on_child_event(h.find(std::string("parent/tutorial/") + r.sender), r.code, 5));
    EXPECT_EQ(user->tutorial, r.choice);
    EXPECT_EQ(h.played("data\\sound\\i_btn_press.ogg"), r.sound);
    // Each event reaches the parent exactly once, with its original sender, code and param.
    ASSERT_EQ(parent->reports.size(), 1u);
    EXPECT_EQ(parent->reports[0].sender_name, r.sender);
    EXPECT_EQ(parent->reports[0].code, r.code);
    EXPECT_EQ(parent->reports[0].param, 5);
    h.step(fade_steps(alpha_menu_step));
    // Another fade lets a closing dialog finish and leave the tree.
    EXPECT_EQ(h.find("parent/tutorial") == nullptr, r.closes);
  }
}

// Without an active user a click on btn_yes reports nothing, plays nothing and leaves the dialog
// open, yet the handler still returns true.
TEST(TutorialMenu, WithoutAnActiveUserAClickDoesNothing) {
  game_harness h;
  use_front_end(h);
  h.users();
  auto* parent = h.add_parent();
  auto* dialog = h.load_xml("<tutorial_menu>tutorial<object>btn_yes</object></tutorial_menu>", parent);
  ASSERT_NE(dialog, nullptr);
  h.step(fade_steps(alpha_menu_step));
  EXPECT_TRUE(dialog->on_child_event(h.find("parent/tutorial/btn_yes"), gui_msg_button_released, 0));
  EXPECT_TRUE(parent->reports.empty());
  EXPECT_TRUE(h.app.sounds.empty());
  h.step(fade_steps(alpha_menu_step));
  EXPECT_NE(h.find("parent/tutorial"), nullptr);
}

}  // namespace
