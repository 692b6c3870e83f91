#include "game/screens/menu_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/work_folder.h"
#include "game/base/game_codes.h"
#include "game/screen_types.h"
#include "gui/o_text.h"

namespace {

using game_test::game_harness;
using namespace screen_test;

// A text object that records what the menu sets instead of laying it out.
class recording_text : public e_gui::s_text {
 public:
  using s_text::s_text;
  void set_text(const char16_t* text) override {
    ++sets;
    shown = text;
  }
  std::u16string get_text() override { return shown; }
  std::u16string shown;
  int sets = 0;
};

const char* const animated[] = {"btn_play",  "eff_play_shlef", "btn_options", "eff_options_shlef",
                                "btn_quit",  "eff_quit_shlef", "btn_credits", "eff_credits_shlef"};

// The main menu's file without the named children; a few more buttons
// stand in for those of the dialogs above it.
std::string main_file(const std::vector<std::string>& without = {}) {
  auto kept = [&](const std::string& name) {
    for (const std::string& w : without)
      if (w == name) return false;
    return true;
  };
  std::string xml = "<main_menu>main";
  if (kept("txt_welcome")) xml += "<welcome_text key_text=\"welcome\">txt_welcome</welcome_text>";
  for (const char* name : animated)
    if (kept(name)) xml += std::string("<object>") + name + "</object>";
  for (const char* name : {"btn_yes", "btn_no", "btn_profile", "btn_cancel"})
    xml += std::string("<object>") + name + "</object>";
  return xml + "</main_menu>";
}

const std::vector<std::string> opened_files = {"difficulty_menu", "options_menu", "exit_menu", "profile_menu",
                                               "credits_menu",    "slide_menu",   "name_menu"};

// A harness in a game folder whose menu files are probes.
struct main_menu_fixture {
  game_harness h;
  test_support::work_folder folder{h.dir + "game/"};
  s_menu_main* menu = nullptr;

  main_menu_fixture() {
    folder.probes(opened_files);
    use_front_end(h);
    h.add_type("welcome_text", [](e_gui::i_gui_env* env) { return new recording_text(env); });
    h.app.texts["welcome"] = u"Welcome,";
  }
  void open(const std::string& xml) {
    menu = dynamic_cast<s_menu_main*>(h.load_xml(xml));
    ASSERT_NE(menu, nullptr);
  }
  recording_text* welcome() { return h.find_as<recording_text>("main/txt_welcome"); }
  int count(e_gui::s_obj* parent, const std::string& name) const {
    int n = 0;
    for (const e_gui::s_obj* child : parent->m_children) n += child->m_object_name == name;
    return n;
  }
  int presses() const {
    int n = 0;
    for (const auto& s : h.app.sounds) n += s.name == "data\\sound\\i_btn_press.ogg" && !s.loop;
    return n;
  }
};

TEST(MainMenu, EachButtonOpensItsScreen) {
  enum user_state { no_user, new_user, started_user };
  struct row {
    const char* sender;
    user_state user;
    const char* opened;  // the probe that opens, "" for none
    bool under_menu;     // else under the root
    bool hides;          // the menu fades out and the slides follow
  } rows[] = {
      {"btn_play", started_user, "", false, true},
      {"btn_yes", started_user, "", false, true},
      {"btn_no", started_user, "", false, true},
      {"btn_play", new_user, "difficulty_menu", true, false},
      {"btn_no", new_user, "difficulty_menu", true, false},
      {"btn_play", no_user, "", false, false},
      {"btn_options", started_user, "options_menu", true, false},
      {"btn_quit", new_user, "exit_menu", false, false},
      {"btn_profile", started_user, "profile_menu", true, false},
      {"btn_credits", no_user, "credits_menu", true, false},
      {"btn_cancel", started_user, "", false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.sender) + " user state " + std::to_string(r.user));
    main_menu_fixture f;
    s_user_struct* user = r.user == no_user ? nullptr : f.h.add_user(u"Ann");
    if (user) user->profile_initialised = r.user == started_user ? 1 : 0;
    if (!user) f.h.users();
    f.open(main_file());
    f.h.step(fade_steps(dark_menu_step));
    ASSERT_EQ(f.h.active_screen(), f.menu);
    const int name_dialogs = f.count(f.menu, "name_menu");
    EXPECT_EQ(name_dialogs, r.user == no_user ? 1 : 0);

    EXPECT_TRUE(f.menu->on_child_event(f.h.find(std::string("main/") + r.sender), gui_msg_button_released, 0));
    EXPECT_EQ(f.presses(), 1);
    for (const std::string& file : opened_files) {
      if (file == "name_menu") continue;
      const bool wanted = file == r.opened;
      EXPECT_EQ(f.count(f.menu, file), wanted && r.under_menu ? 1 : 0) << file;
      EXPECT_EQ(f.count(f.h.root(), file), wanted && !r.under_menu ? 1 : 0) << file;
    }
    EXPECT_EQ(f.menu->i_show_state, r.hides ? show_state_hiding : show_state_shown);
    if (user) {
      EXPECT_EQ(user->profile_initialised, r.user == started_user ? 1 : 0);
    }
    EXPECT_EQ(g_user_mgr->get_active_user(), user);

    f.h.step(fade_steps(dark_menu_step));
    EXPECT_EQ(f.h.find("main") == nullptr, r.hides);
    EXPECT_EQ(f.count(f.h.root(), "slide_menu"), r.hides ? 1 : 0);
  }
}

TEST(MainMenu, TheWelcomeFollowsTheActiveUser) {
  main_menu_fixture f;
  f.h.add_user(u"Bob");
  f.h.add_user(u"Ann");
  f.open(main_file());
  recording_text* text = f.welcome();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(f.menu->m_welcome, u"Welcome,\n");
  const int sets = text->sets;  // the key's text laid out while loading
  f.h.step(fade_steps(dark_menu_step) - 1);
  EXPECT_EQ(text->sets, sets) << "set when the menu takes the focus, not before";
  f.h.step();
  EXPECT_EQ(text->shown, u"Welcome,\nAnn");
  EXPECT_EQ(text->sets, sets + 1);

  // The same user again: the text is not set again.
  EXPECT_TRUE(f.menu->on_child_event(nullptr, msg_user_changed, 0));
  EXPECT_EQ(text->sets, sets + 1);

  g_user_mgr->set_active_user(g_user_mgr->find_user(u"Bob"));
  EXPECT_TRUE(f.menu->on_child_event(nullptr, msg_user_changed, 0));
  EXPECT_EQ(text->shown, u"Welcome,\nBob");
  EXPECT_EQ(text->sets, sets + 2);
  EXPECT_TRUE(f.h.app.sounds.empty());

  // Deleted by a script, the text is left alone.
  f.h.env()->delete_object(text);
  f.h.step();
  g_user_mgr->set_active_user(g_user_mgr->find_user(u"Ann"));
  EXPECT_TRUE(f.menu->on_child_event(nullptr, msg_user_changed, 0));
  EXPECT_EQ(f.menu->p_txt_name_user, nullptr);
}

TEST(MainMenu, WithoutAUserTheNameDialogOpensOnceAtATime) {
  main_menu_fixture f;
  // The name dialog as the game makes it, by its type name.
  f.folder.write("data/menu/name_menu.xml", "<name_menu>name</name_menu>");
  f.h.users();
  f.open(main_file());
  f.h.step(fade_steps(dark_menu_step));
  ASSERT_EQ(f.h.active_screen(), f.menu);
  ASSERT_EQ(f.count(f.menu, "name"), 1);

  // Regaining the focus while the dialog is still up opens no second one.
  f.h.env()->clear_focus(f.menu);
  f.h.env()->force_focus_object(f.menu);
  EXPECT_EQ(f.count(f.menu, "name"), 1);

  // Gone without a user made: the next time the menu gains the focus it asks again.
  f.h.env()->delete_object(f.h.find("main/name"));
  f.h.step();
  f.h.env()->clear_focus(f.menu);
  f.h.env()->force_focus_object(f.menu);
  EXPECT_EQ(f.count(f.menu, "name"), 1);

  // The dialog made a user and says so.
  f.h.add_user(u"Cai");
  f.menu->on_child_event(f.h.find("main/name"), msg_user_changed, 0);
  EXPECT_EQ(f.welcome()->shown, u"Welcome,\nCai");
}

// Players kept but none active (the profile named someone it holds no record
// of): the players' list opens for one to be chosen, not the name dialog.
TEST(MainMenu, WithPlayersButNoneActiveThePlayersListOpens) {
  main_menu_fixture f;
  f.folder.write("data/menu/profile_menu.xml", "<profile_menu>players</profile_menu>");
  f.h.add_user(u"Ann");
  f.h.users().set_active_user(nullptr);
  f.open(main_file());
  f.h.step(fade_steps(dark_menu_step));
  ASSERT_EQ(f.h.active_screen(), f.menu);
  EXPECT_EQ(f.count(f.menu, "players"), 1);
  EXPECT_EQ(f.count(f.menu, "name_menu"), 0);
  f.h.env()->clear_focus(f.menu);
  f.h.env()->force_focus_object(f.menu);
  EXPECT_EQ(f.count(f.menu, "players"), 1);
}

TEST(MainMenu, MissingChildrenAreNamedInOneBoxAndTheRestWorks) {
  main_menu_fixture f;
  f.h.add_user(u"Ann")->profile_initialised = 1;
  f.open(main_file({"txt_welcome", "btn_quit", "eff_quit_shlef"}));
  EXPECT_EQ(f.h.messages(),
            std::vector<std::string>{"Cannot find in main menu 'main': txt_welcome, btn_quit, eff_quit_shlef"});
  f.h.step(fade_steps(dark_menu_step));
  EXPECT_EQ(f.h.active_screen(), f.menu);
  f.menu->on_child_event(f.h.find("main/btn_play"), gui_msg_button_released, 0);
  f.h.step(fade_steps(dark_menu_step));
  EXPECT_EQ(f.count(f.h.root(), "slide_menu"), 1);
}

TEST(MainMenu, EachButtonAndItsShelfPlayOneSequenceBackAndForth) {
  main_menu_fixture f;
  load_sequences(f.h, {"main_play_btn", "main_option_btn", "main_quit_btn", "main_credits_btn"});
  f.h.add_user(u"Ann");
  f.open(main_file());
  const char* const expected[] = {"main_play_btn 1003 220 0",  "main_play_btn 1003 220 0",
                                  "main_option_btn 1003 180 0", "main_option_btn 1003 180 0",
                                  "main_quit_btn 1003 100 0",   "main_quit_btn 1003 100 0",
                                  "main_credits_btn 1003 190 0", "main_credits_btn 1003 190 0"};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(playing(f.h.find(std::string("main/") + animated[i])), expected[i]) << animated[i];

  // At every step while a pair slides in (the first 1.2% of its sequence),
  // ten places a second while it bobs, and every step again as it slides at
  // the end of the way back.
  e_gui::s_obj* play = f.h.find("main/btn_play");
  e_gui::s_obj* shelf = f.h.find("main/eff_play_shlef");
  ASSERT_TRUE(play && shelf);
  f.h.step();
  EXPECT_EQ(play->f_rate, 100.0f);
  for (e_gui::s_obj* o : {play, shelf}) o->f_time = 0.02f * 220.0f;
  f.h.step();
  EXPECT_EQ(play->f_rate, 10.0f);
  EXPECT_EQ(shelf->f_rate, 10.0f);
  for (e_gui::s_obj* o : {play, shelf}) {
    o->b_backward = 1;
    o->f_time = 0.01f * 220.0f;
  }
  f.h.step();
  EXPECT_EQ(play->f_rate, 100.0f);
  EXPECT_EQ(shelf->f_rate, 100.0f);
}

TEST(MainMenu, TheMenuMusicStartsUnlessItPlays) {
  struct row {
    const char* playing;
    std::vector<std::string> calls;
  } rows[] = {
      {"", {"fade_in data\\sound\\music\\m_menu.ogg 5"}},
      {"data\\sound\\music\\m_story.ogg",
       {"fade_out data\\sound\\music\\m_story.ogg 2", "fade_in data\\sound\\music\\m_menu.ogg 5"}},
      {"data\\sound\\music\\m_menu.ogg", {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.playing);
    game_harness h;
    h.app.playing_music = r.playing;
    delete create_main_menu_object("main_menu", h.env());
    std::vector<std::string> calls;
    for (const auto& m : h.app.music) calls.push_back(m.what + " " + m.name + " " + std::to_string(int(m.seconds)));
    EXPECT_EQ(calls, r.calls);
    EXPECT_EQ(h.app.cursor_calls, std::vector<std::string>{"cursor_and_icon:arrow,"});
  }
}

}  // namespace
