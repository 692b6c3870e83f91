/*
 * Tests the basic menu screens through a game harness that builds screens from small XML snippets
 * with registered factories, steps time one update at a time and reports which screen holds the
 * root's focus. A counting wrapper records each screen's updates, so the tests can tell which
 * screens run and which stand still. The tests cover four things: a chain of opened menus giving
 * the focus back in reverse order, closing the window with different screens on top, closing from
 * a pause menu, and a screen whose child fails to initialise.
 */
#include "game/base/menu_basic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/test_support.h"
#include "engine/e_file.h"
#include "game/base/save_interface.h"

namespace {

using game_test::game_harness;

// A screen that counts its own updates.
template <class Base>
class counted : public Base {
 public:
  using Base::Base;
  // Counts every call, whatever the base returns; the tests expect one call per harness step on
  // the screen that is running and none on a covered one.
  bool update(uint32_t step_ms) override {
    ++updates;
    return Base::update(step_ms);
  }
  // Update calls seen since the object was built, starting at zero.
  int updates = 0;
};

using dark_screen = counted<s_menu_dark_basic>;
using alpha_screen = counted<s_menu_alpha_basic>;
using dialog = counted<s_dialog_basic>;

// A menu over a location, as the pause menu and the diary are: whatever its
// object name, closing the window from it saves first.
class over_location : public alpha_screen {
 public:
  using alpha_screen::alpha_screen;
  // Takes the save-on-close path whatever the object name, so the close test reaches it with a
  // name such as paused_here.
  bool saves_on_close() override { return true; }
};

// A child whose initialisation fails.
class broken : public e_gui::s_obj {
 public:
  using s_obj::s_obj;
  // Fails for either flag value, so the screen that loads this child sees its own initialisation
  // fail.
  bool init_object(bool) override { return false; }
};

// A child that takes the focus under the cursor.
class focusable : public e_gui::s_obj {
 public:
  // Non-modal and taking the focus, so a cursor moved over it makes it the dialog's p_focus; the
  // close test uses that to show a focused child stops the quit.
  explicit focusable(e_gui::i_gui_env* env) : s_obj(env) {
    b_modal = 0;
    b_use_focus = 1;
  }
};

// Every test calls this on its fresh harness before loading, since load_xml builds objects by
// these tag names and open() casts to the matching class.
void add_types(game_harness& h) {
  h.add_type("dark_screen", [](e_gui::i_gui_env* env) { return new dark_screen(env, dark_menu_step); });
  h.add_type("alpha_screen", [](e_gui::i_gui_env* env) { return new alpha_screen(env); });
  h.add_type("over_location", [](e_gui::i_gui_env* env) { return new over_location(env); });
  h.add_type("dialog", [](e_gui::i_gui_env* env) { return new dialog(env); });
  h.add_type("broken", [](e_gui::i_gui_env* env) { return new broken(env); });
  h.add_type("focusable", [](e_gui::i_gui_env* env) { return new focusable(env); });
}

template <class T>
T* open(game_harness& h, const std::string& type, const std::string& name, e_gui::s_obj* parent = nullptr) {
  // Builds <type>name</type>, where the text becomes the object name that get_child later finds;
  // the cast gives null when the load fails or yields another class, which callers check.
  return dynamic_cast<T*>(h.load_xml("<" + type + ">" + name + "</" + type + ">", parent));
}

// A dark screen refuses the focus during its 85-step fade-in; each alpha screen notes who held the
// focus before it and takes the focus after 26 steps.
TEST(MenuBasic, AChainOfMenusGivesTheFocusBackInOrder) {
  game_harness h;
  add_types(h);
  auto* a = open<dark_screen>(h, "dark_screen", "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(h.active_screen(), nullptr);  // refused while fading in
  h.step(85);
  EXPECT_EQ(h.active_screen(), a);
  EXPECT_FLOAT_EQ(a->m_rect[4], 1024.0f);  // it covers the root

  auto* b = open<alpha_screen>(h, "alpha_screen", "B");
  // B remembers A; when B later hides, the test expects the focus to land back on A.
  EXPECT_EQ(b->m_prev_focus_name, "A");
  h.step(26);
  EXPECT_EQ(h.active_screen(), b);
  auto* c = open<alpha_screen>(h, "alpha_screen", "C");
  EXPECT_EQ(c->m_prev_focus_name, "B");
  h.step(26);
  EXPECT_EQ(h.active_screen(), c);

  // The covered screens stand still while a menu is over them.
  const int a_updates = a->updates, b_updates = b->updates;
  h.step(50);
  EXPECT_EQ(a->updates, a_updates);
  EXPECT_EQ(b->updates, b_updates);
  // The top screen got 26 updates while fading in plus the 50 just stepped.
  EXPECT_EQ(c->updates, 26 + 50);

  // Setting the state to hiding starts the fade-out directly; after 26 steps the screen is deleted
  // and the focus returns to the screen it named.
  c->i_show_state = show_state_hiding;
  h.step(26);
  EXPECT_EQ(h.env()->get_child(h.root(), "C"), nullptr);  // deleted after its fade-out
  EXPECT_EQ(h.active_screen(), b);
  h.step(10);
  // Only the uncovered screen resumes: 10 steps give B exactly 10 updates while A, still covered,
  // gets none.
  EXPECT_EQ(b->updates, b_updates + 10);
  EXPECT_EQ(a->updates, a_updates);

  b->i_show_state = show_state_hiding;
  h.step(26);
  EXPECT_EQ(h.env()->get_child(h.root(), "B"), nullptr);
  EXPECT_EQ(h.active_screen(), a);
  h.step(10);
  EXPECT_EQ(a->updates, a_updates + 10);
}

// Each row builds a fresh harness, sets up a stack of screens, closes the window once and checks
// quits, saved files and log lines.
TEST(MenuBasic, ClosingTheWindow) {
  struct row {
    const char* what;
    std::function<void(game_harness&)> set_up;
    // Quit calls the single close must cause.
    int quits;
    // Whether the close wrote both the active user's save file and profile/profile.dat.
    bool saved;
    const char* logged;      // a line the close writes, or null
    const char* not_logged;  // a line it must not write
  } rows[] = {
      {"splash still fading in",
       [](game_harness& h) {
         // Only 10 of the 85 fade-in steps pass, so no screen holds the focus yet and the close
         // does not quit.
         open<dark_screen>(h, "dark_screen", "splash");
         h.step(10);
       },
       0, false, nullptr, nullptr},
      {"main menu with the options dialog",
       [](game_harness& h) {
         auto* menu = open<dark_screen>(h, "dark_screen", "main_menu");
         h.step(85);
         // The options dialog is a child of the menu, so the root's active screen stays the menu
         // while the menu's focus points at the dialog.
         open<dialog>(h, "dialog", "options_menu", menu);
         h.step(26);
         ASSERT_EQ(h.active_screen(), menu);
         ASSERT_NE(menu->p_focus, nullptr);
       },
       1, false, nullptr, "EXIT wo save"},
      {"pause menu over the location, whatever its name",
       [](game_harness& h) {
         // A user is needed for the save check below, which looks the save up through g_user_mgr.
         h.add_user(u"abc");
         open<dark_screen>(h, "dark_screen", "game_menu");
         h.step(85);
         auto* pause = open<over_location>(h, "over_location", "paused_here");
         h.step(26);
         ASSERT_EQ(h.active_screen(), pause);
       },
       1, true, "> game saved: ", nullptr},
      {"dialog under the root, no child focused",
       [](game_harness& h) {
         // A dialog straight under the root with nothing focused quits without saving and logs its
         // own name.
         open<dialog>(h, "dialog", "notice");
         h.step(26);
       },
       1, false, "EXIT wo save - 'notice'\n", nullptr},
      {"dialog under the root, a child focused",
       [](game_harness& h) {
         // The corners run x0,y1,x0,y0,x1,y1,x1,y0, so the child spans 10 to 20 on both axes and
         // the move to (15, 15) lands on it.
         auto* d = h.load_xml("<dialog>notice<focusable rect=\"10,20,10,10,20,20,20,10\">ok</focusable></dialog>");
         h.step(26);
         h.move(15, 15);
         h.step(1);
         // With a child focused the close neither quits nor writes the no-save line.
         ASSERT_NE(d->p_focus, nullptr);
       },
       0, false, nullptr, "EXIT wo save"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    game_harness h;
    add_types(h);
    r.set_up(h);
    h.close_window();
    EXPECT_EQ(h.app.quit_calls, r.quits);
    // Short-circuits when there is no manager or no active user, so rows that add no user expect
    // no save.
    const bool saved = g_user_mgr && g_user_mgr->get_active_user() &&
                       e_engine::file_exists(save_file_path(&h.app, g_user_mgr->get_active_user()->get_save_name()).c_str());
    EXPECT_EQ(saved, r.saved);
    // The profile file is expected exactly when the game saved, so it is checked against the same
    // flag.
    EXPECT_EQ(e_engine::file_exists((h.dir + "profile/profile.dat").c_str()), r.saved);
    const std::string log = h.log();
    if (r.logged) {
      // Streams the whole log on failure to show what the close wrote.
      EXPECT_NE(log.find(r.logged), std::string::npos) << log;
    }
    if (r.not_logged) {
      EXPECT_EQ(log.find(r.not_logged), std::string::npos) << log;
    }
  }
}

// Closing the window with the pause menu on top starts its fade-out and gives the focus straight
// back to the game screen, which then runs one update per step until the pause menu is deleted.
TEST(MenuBasic, ClosingFromThePauseMenuGivesTheInterfaceItsUpdatesBack) {
  game_harness h;
  add_types(h);
  h.add_user(u"abc");
  auto* game = open<dark_screen>(h, "dark_screen", "game_menu");
  h.step(85);
  auto* pause = open<over_location>(h, "over_location", "ingame_menu");
  h.step(26);
  // Taken after the pause menu has been on top for a while, so only updates after the close count.
  const int before = game->updates;
  h.close_window();
  EXPECT_EQ(pause->i_show_state, show_state_hiding);
  EXPECT_EQ(h.active_screen(), game);
  h.step(26);
  EXPECT_EQ(game->updates, before + 26);
  EXPECT_EQ(h.env()->get_child(h.root(), "ingame_menu"), nullptr);
}

// For a dark screen and a dialog that each hold a failing child, one message names the screen, the
// screen loads but is not drawn, and the screen already shown keeps the focus.
TEST(MenuBasic, AScreenWhoseChildFailsStaysHidden) {
  struct row {
    const char* type;
    const char* message;
  } rows[] = {
      {"dark_screen", "Cannot initiate menu basic 'bad'"},
      {"dialog", "Cannot initiate dialog basic 'bad'"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    game_harness h;
    add_types(h);
    auto* shown = open<dark_screen>(h, "dark_screen", "shown");
    h.step(85);
    auto* bad = h.load_xml(std::string("<") + r.type + ">bad<broken>child</broken></" + r.type + ">");
    ASSERT_NE(bad, nullptr);
    // The message list must hold exactly that one line.
    EXPECT_EQ(h.messages(), std::vector<std::string>{r.message});
    EXPECT_FALSE(bad->is_draw_enabled());
    EXPECT_EQ(h.active_screen(), shown);
    h.step(100);
    EXPECT_EQ(h.active_screen(), shown);
    // Above the 85 fade-in updates: the shown screen kept running because the failed screen never
    // covered it.
    EXPECT_GT(shown->updates, 85);
  }
}

}  // namespace
