#include "game/screens/menu_slide.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/call_gate.h"
#include "common/game_harness.h"
#include "common/test_support.h"
#include "common/work_folder.h"
#include "engine/e_file.h"
#include "game/base/save_interface.h"
#include "game/screens/menu_notice.h"
#include "gui/gui_codes.h"
#include "gui/gui_serialisation.h"
#include "platform/platform_os.h"

namespace {

using game_test::game_harness;

// The screen with the catalogue's answer to its preload given by the test,
// which makes the final report itself when the case needs it.
class slide_screen : public s_menu_slide {
 public:
  slide_screen(e_gui::i_gui_env* env, uint8_t answer, std::vector<std::string>* preloads)
      : s_menu_slide(env), answer(answer), preloads(preloads) {}
  uint8_t start_preload(const char* section_name) override {
    preloads->push_back(section_name);
    return answer;
  }
  uint8_t answer;
  std::vector<std::string>* preloads;  // outlives the screen
};

// The in-game interface as a save holds it: it counts its instances and
// notes the thread that made it.
class saved_game : public e_gui::s_obj {
 public:
  explicit saved_game(e_gui::i_gui_env* env) : s_obj(env) {
    ++alive;
    builder = std::this_thread::get_id();
  }
  ~saved_game() override { --alive; }
  static inline int alive = 0;
  static inline std::thread::id builder;
};

const char screen_xml[] =
    "<slide_menu>slide_menu"
    "<progress>bar_preloading</progress>"
    "<object>loading</object>"
    "<object>click_any_key</object>"
    "<object>ucenter</object>"
    "<slide_text>text_slide</slide_text>"
    "</slide_menu>";

// A slide file of scenes given as (id, seconds).
std::string slide_file(const std::vector<std::pair<int, float> >& scenes) {
  std::string xml = "<object>slides";
  for (const auto& s : scenes)
    xml += "<slide_scene id=\"" + std::to_string(s.first) + "\" time_duration_scene=\"" + std::to_string(s.second) +
           "\">s" + std::to_string(s.first) + "</slide_scene>";
  return xml + "</object>";
}

std::string ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// One story-slide screen over the harness, with a timeline of what the
// player sees: "show <scene>", "text <caption key>", "ready", and at the
// hand-over "next <the root's new child>". The work folder holds the slide
// file and probes for the next screens ("fresh_game", "main_menu").
struct slides {
  explicit slides(int location, uint8_t answer, const std::string& slide_xml) {
    h.add_type("slide_scene", [](e_gui::i_gui_env* env) { return new s_slide_scene(env); });
    h.add_type("slide_text", [](e_gui::i_gui_env* env) { return new s_text_slide(env); });
    h.add_type("slide_menu", [this, answer](e_gui::i_gui_env* env) { return new slide_screen(env, answer, &preloads); });
    h.add_type("game_menu", [](e_gui::i_gui_env* env) { return new saved_game(env); });
    h.add_user(u"Wren", location);
    folder.write("data/menu/slide/slide_" + std::to_string(location + 1) + ".xml", slide_xml);
    folder.write("data/menu/game_menu.xml", "<object>fresh_game</object>");
    folder.write("data/menu/main_menu.xml", "<object>main_menu</object>");
    for (int k = 1; k < 10; ++k) {
      const std::string key = "slide_text_" + std::to_string(location + 1) + "_" + std::to_string(k);
      h.app.texts[key] = std::u16string(key.begin(), key.end());
    }
  }

  void open(const char* xml = screen_xml) {
    screen = dynamic_cast<slide_screen*>(h.load_xml(xml));
    ASSERT_NE(screen, nullptr);
    // The first scene starts within the screen's init.
    for (s_slide_scene* scene : screen->p_scenes)
      if (scene) seen.push_back({scene, show_state_hidden});
    observe();
  }

  bool alive() const { return screen && h.find("slide_menu") == screen; }
  s_slide_scene* scene(int id) const { return alive() ? screen->p_scenes[id] : nullptr; }
  bool drawn(const char* child) const { return h.find(std::string("slide_menu/") + child)->b_draw != 0; }

  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      h.step();
      observe();
    }
  }
  // Steps until the condition holds; the steps made, or -1 past the limit.
  int until(const std::function<bool()>& done, int limit = 5000) {
    for (int made = 0; made <= limit; ++made) {
      if (done()) return made;
      step();
    }
    return -1;
  }
  int until_shown(int id) {
    return until([&] { return scene(id) && scene(id)->i_show_state == show_state_shown; });
  }
  // Steps until the scene is past its first moment on screen: a press ends it.
  int until_takes_press(int id) {
    return until([&] { return scene(id) && scene(id)->takes_press(); });
  }
  int until_handed_over() {
    return until([&] { return !alive(); });
  }
  void final_report() { screen->on_preload_progress("loc_1", "", 1.0f); }

  void observe() {
    if (!alive()) {
      if (!handed_over && screen) {
        handed_over = true;
        for (e_gui::s_obj* child : h.root()->m_children) events.push_back("next " + child->m_object_name);
      }
      return;
    }
    for (auto& s : seen) {
      const s_slide_scene* scene = s.first;
      if (!scene) continue;  // deleted
      if (scene->i_show_state == show_state_showing && s.second != show_state_showing)
        events.push_back("show " + scene->m_object_name);
      s.second = scene->i_show_state;
    }
    if (screen->p_text_slide && screen->p_text_slide->m_text != caption) {
      caption = screen->p_text_slide->m_text;
      events.push_back("text " + ascii(caption));
    }
    if (screen->is_ready && !ready) events.push_back("ready");
    ready = screen->is_ready != 0;
  }

  game_harness h;
  test_support::work_folder folder{h.dir};
  slide_screen* screen = nullptr;
  std::vector<std::string> preloads;
  std::vector<std::string> events;
  std::vector<std::pair<script_handles::weak_obj<s_slide_scene>, int32_t> > seen;
  std::u16string caption;
  bool ready = false;
  bool handed_over = false;
};

using events = std::vector<std::string>;

TEST(SlideMenu, ScenesPlayInIdOrderAndTheKthSceneShownTakesCaptionK) {
  // In file order 7, 0, 3; ids outside 0..9 are left out of the show.
  slides s(0, 2, slide_file({{7, 0.2f}, {12, 0.2f}, {0, 0.2f}, {-3, 0.2f}, {3, 0.2f}}));
  s.open();
  ASSERT_GE(s.until_handed_over(), 0);
  EXPECT_EQ(s.events, (events{"show s0", "text slide_text_1_1", "ready", "show s3", "text slide_text_1_2", "show s7",
                              "text slide_text_1_3", "next fresh_game"}));
  EXPECT_EQ(s.preloads, std::vector<std::string>{"loc_1"});
  EXPECT_EQ(test_support::occurrences(s.h.log(), "outside 0..9"), 2u);
}

TEST(SlideMenu, APreloadCompletingDuringTheSecondSceneLetsClicksEndShownScenes) {
  slides s(0, 1, slide_file({{0, 3.0f}, {1, 3.0f}, {2, 3.0f}}));
  s.open();
  ASSERT_GE(s.until([&] { return s.scene(1)->i_show_state == show_state_showing; }), 0);
  EXPECT_FALSE(s.drawn("click_any_key"));
  EXPECT_TRUE(s.drawn("loading"));
  s.final_report();
  s.step();
  EXPECT_TRUE(s.screen->is_ready);
  EXPECT_TRUE(s.drawn("click_any_key"));
  EXPECT_FALSE(s.drawn("loading"));
  EXPECT_FALSE(s.drawn("bar_preloading"));
  EXPECT_FALSE(s.drawn("ucenter"));

  // A click while the scene still fades in does nothing, nor one in its
  // first moment fully shown (a click meant for the scene before); the
  // first click after that moment ends it.
  s.h.press(500, 300);
  EXPECT_EQ(s.scene(1)->i_show_state, show_state_showing);
  ASSERT_GE(s.until_shown(1), 0);
  const int moment = game_harness::timer_steps(s_slide_scene::first_moment);
  for (int i = 0; i < moment; ++i) {
    s.h.press(500, 300);
    ASSERT_EQ(s.scene(1)->i_show_state, show_state_shown) << "step " << i << " of the first moment";
    s.step();
  }
  s.h.press(500, 300);
  EXPECT_EQ(s.scene(1)->i_show_state, show_state_hiding);
  EXPECT_GT(s.scene(1)->f_time_left, 2.0f);  // ended early
  ASSERT_GE(s.until_takes_press(2), 0);
  s.h.press(500, 300);
  EXPECT_EQ(s.scene(2)->i_show_state, show_state_hiding);
  ASSERT_GE(s.until_handed_over(), 0);
  EXPECT_EQ(s.events, (events{"show s0", "text slide_text_1_1", "show s1", "text slide_text_1_2", "ready", "show s2",
                              "text slide_text_1_3", "next fresh_game"}));
}

TEST(SlideMenu, AStoryEndingBeforeThePreloadWaitsWithTheBarUntilTheFinalReport) {
  slides s(0, 1, slide_file({{0, 0.2f}}));
  s.open();
  ASSERT_GE(s.until([&] { return s.screen->i_cur_scene == -1; }), 0);
  s.step(50);
  s.h.press(500, 300);
  s.step();
  EXPECT_EQ(s.screen->i_show_state, show_state_shown);
  EXPECT_TRUE(s.drawn("bar_preloading"));
  EXPECT_TRUE(s.drawn("loading"));
  s.screen->on_preload_progress("loc_1", "data\\img\\a.tga", 0.5f);
  s.step();
  EXPECT_FLOAT_EQ(s.screen->p_bar_preloading->f_target, 0.5f);
  s.final_report();
  s.step();
  EXPECT_EQ(s.screen->i_show_state, show_state_hiding);
  ASSERT_GE(s.until_handed_over(), 0);
  EXPECT_EQ(s.events.back(), "next fresh_game");
}

TEST(SlideMenu, WhatAScriptDeletesIsLeftOutAndTheStoryStillHandsOver) {
  struct row {
    const char* what;
    std::vector<const char*> deleted;  // paths under the screen
    bool once_s0_shown;                // deleted then, else at once
    std::vector<std::string> seen;
  } rows[] = {
      {"the scene that plays", {"slides/s0"}, true,
       {"show s0", "text slide_text_1_1", "ready", "show s1", "text slide_text_1_2", "next fresh_game"}},
      {"a scene to come", {"slides/s1"}, false, {"show s0", "text slide_text_1_1", "ready", "next fresh_game"}},
      {"every scene", {"slides"}, false, {"show s0", "text slide_text_1_1", "next fresh_game"}},
      {"the caption", {"text_slide"}, false, {"show s0", "text slide_text_1_1", "ready", "show s1", "next fresh_game"}},
      {"the bar and the notices", {"bar_preloading", "loading", "click_any_key", "ucenter"}, false,
       {"show s0", "text slide_text_1_1", "ready", "show s1", "text slide_text_1_2", "next fresh_game"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    slides s(0, 2, slide_file({{0, 1.0f}, {1, 1.0f}}));
    s.open();
    if (r.once_s0_shown) ASSERT_GE(s.until_shown(0), 0);
    for (const char* path : r.deleted) {
      e_gui::s_obj* obj = s.h.find(std::string("slide_menu/") + path);
      ASSERT_NE(obj, nullptr) << path;
      s.h.env()->delete_object(obj);
    }
    ASSERT_GE(s.until_handed_over(), 0);
    EXPECT_EQ(s.events, r.seen);
  }
}

TEST(SlideMenu, APreloadNotStartedOrAlreadyLoadedMakesTheScreenReadyOnceShown) {
  for (uint8_t answer : {0, 2}) {
    SCOPED_TRACE(answer);
    slides s(0, answer, slide_file({{0, 5.0f}, {1, 5.0f}}));
    s.open();
    ASSERT_GE(s.until([&] { return s.screen->i_show_state == show_state_shown; }), 0);
    EXPECT_TRUE(s.screen->is_ready);
    // The player clicks through every scene.
    for (int id : {0, 1}) {
      ASSERT_GE(s.until_takes_press(id), 0);
      s.h.press(500, 300);
      EXPECT_EQ(s.scene(id)->i_show_state, show_state_hiding);
    }
    ASSERT_GE(s.until_handed_over(), 0);
    EXPECT_EQ(s.events.back(), "next fresh_game");
  }
}

TEST(SlideMenu, TheClosingStoryPreloadsNothingSkipsNothingAndEndsInTheMainMenu) {
  slides s(5, 2, slide_file({{0, 1.0f}, {1, 1.0f}}));
  s.open();
  EXPECT_FALSE(s.drawn("bar_preloading"));
  EXPECT_FALSE(s.drawn("loading"));
  EXPECT_FALSE(s.drawn("ucenter"));
  // A click past the scene's first moment, which would end a story scene.
  ASSERT_GE(s.until_shown(0), 0);
  s.step(game_harness::timer_steps(s_slide_scene::first_moment) + 5);
  s.h.press(500, 300);
  EXPECT_EQ(s.scene(0)->i_show_state, show_state_shown);
  ASSERT_GE(s.until_handed_over(), 0);
  EXPECT_TRUE(s.preloads.empty());
  EXPECT_EQ(s.events, (events{"show s0", "text slide_text_6_1", "show s1", "text slide_text_6_2", "next main_menu"}));
}

TEST(SlideMenu, ASceneOfDurationZeroEndsOnceShownAndItsCaptionStaysUntilTheNext) {
  slides s(0, 2, slide_file({{0, 0.0f}, {1, 0.5f}}));
  s.open();
  ASSERT_GE(s.until_shown(0), 0);
  s.step();
  EXPECT_EQ(s.scene(0)->i_show_state, show_state_hiding);
  // The caption, held 0 seconds, is not hidden by time.
  bool caption_hid = false;
  ASSERT_GE(s.until([&] {
    caption_hid |= s.screen->p_text_slide->i_show_state == show_state_hiding;
    return s.scene(1)->i_show_state == show_state_showing;
  }),
            0);
  EXPECT_FALSE(caption_hid);
  EXPECT_EQ(s.caption, u"slide_text_1_2");
}

// Saves the stand-in interface "game_menu" with its location scene "loc_1"
// (the work folder holds no data of the location) as the active user's save,
// and takes it out of the tree again.
void save_a_game(game_harness& h, const char* name = "game_menu") {
  e_gui::s_obj* game = h.load_xml(std::string("<game_menu>") + name + "<quest_game>loc_1</quest_game></game_menu>");
  ASSERT_NE(game, nullptr);
  if (std::string(name) == "game_menu") {
    ASSERT_TRUE(save_game(&g_save_enabled, h.env()));
  } else {
    // A tree of another name under a proper save name.
    const std::string file = "save_42.sav";
    e_engine::make_dirs(save_file_path(&h.app, file).c_str());
    ASSERT_TRUE(h.env()->save_object_tree(save_file_path(&h.app, file).c_str(), game));
    h.users().get_active_user()->set_save_name(file);
  }
  h.env()->detach_object(game);
  e_gui::s_serialisation::destroy_subtree(game);
}

TEST(SlideMenu, ASavedGameIsBuiltAtTheFinalReportAndAttachedAtTheHandOver) {
  slides s(0, 1, slide_file({{0, 0.3f}}));
  save_a_game(s.h);
  s.open();
  ASSERT_GE(s.until([&] { return s.screen->i_show_state == show_state_shown; }), 0);
  EXPECT_EQ(s.screen->p_loaded_game, nullptr);
  s.final_report();
  s.step();
  ASSERT_NE(s.screen->p_loaded_game, nullptr);
  EXPECT_EQ(s.h.find("game_menu"), nullptr);  // kept detached while the story plays
  ASSERT_GE(s.until_handed_over(), 0);
  EXPECT_EQ(s.events.back(), "next game_menu");
  EXPECT_NE(s.h.find("game_menu/loc_1"), nullptr);
  EXPECT_EQ(s.h.find("fresh_game"), nullptr);
}

// A save that was read but is not used is also told to the player, in the
// game's box over the slides, which stand still until it is closed.
TEST(SlideMenu, ASaveThatCannotBeUsedStartsTheLocationFreshWithALogLine) {
  struct bad_save {
    const char* what;
    std::function<void(game_harness&)> make;
    const char* logged;
    bool told;
  };
  const std::vector<bad_save> cases = {
      {"truncated",
       [](game_harness& h) {
         save_a_game(h);
         const std::string path = save_file_path(&h.app, h.users().get_active_user()->get_save_name());
         std::filesystem::resize_file(platform::native_path(path), std::filesystem::file_size(platform::native_path(path)) / 2);
       },
       "is damaged", true},
      {"missing", [](game_harness& h) { h.users().get_active_user()->set_save_name("save_7.sav"); }, "no save at",
       false},
      {"named outside the saves",
       [](game_harness& h) { h.users().get_active_user()->set_save_name("..\\profile\\profile.dat"); },
       "is not a save file's", false},
      {"of another tree", [](game_harness& h) { save_a_game(h, "other"); }, "not the in-game interface", true},
  };
  for (const bad_save& c : cases) {
    SCOPED_TRACE(c.what);
    slides s(0, 2, slide_file({{0, 0.1f}}));
    s.folder.write("data/menu/message_menu.xml",
                   "<object>message_menu<text>txt_text</text><button>btn_ok</button></object>");
    c.make(s.h);
    s.open();
    if (c.told) {
      const auto notice_shown = [&] {
        auto* notice = s.h.find_as<s_menu_player_notice>("message_menu");
        return notice && notice->i_show_state == show_state_shown;
      };
      ASSERT_GE(s.until(notice_shown), 0);
      s.step(300);
      EXPECT_TRUE(s.alive());
      s.h.find("message_menu")->on_child_event(s.h.find("message_menu/btn_ok"), gui_msg_button_released, 0);
    }
    ASSERT_GE(s.until_handed_over(), 0);
    EXPECT_EQ(s.events.back(), "next fresh_game");
    EXPECT_NE(s.h.log().find(c.logged), std::string::npos) << s.h.log();
  }
}

TEST(SlideMenu, ARestoredGameNeverHandedOverIsFreedWithTheScreen) {
  {
    slides s(0, 2, slide_file({{0, 5.0f}}));
    save_a_game(s.h);
    s.open();
    ASSERT_GE(s.until([&] { return s.screen->p_loaded_game != nullptr; }), 0);
    EXPECT_EQ(saved_game::alive, 1);
  }
  EXPECT_EQ(saved_game::alive, 0);
}

TEST(SlideMenu, WithoutItsCaptionTheScreenSaysSoAndStillHandsOver) {
  slides s(0, 2, slide_file({{0, 0.1f}}));
  s.open(
      "<slide_menu>slide_menu<progress>bar_preloading</progress><object>loading</object>"
      "<object>click_any_key</object></slide_menu>");
  EXPECT_EQ(s.h.messages(), std::vector<std::string>{"Cannot find right object 'text_slide' in slide menu"});
  ASSERT_GE(s.until_handed_over(), 0);
  EXPECT_EQ(s.events, events{"next fresh_game"});
}

TEST(SlideMenu, TheCreatorKnowsItsThreeNamesWhole) {
  game_harness h;
  for (const char* name : {"slide_text", "slide_scene", "slide_menu"}) {
    std::unique_ptr<e_gui::s_obj> made(create_slide_menu_object(name, h.env()));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->m_type_name, name);
  }
  for (const char* name : {"Slide_menu", "slide_men", "slide_menus", ""})
    EXPECT_EQ(create_slide_menu_object(name, h.env()), nullptr) << name;
}

// The real screen over a catalogue whose section "loc_1" holds three
// pictures, with the slide file and the fresh game as probes.
void with_catalogue(game_harness& h, test_support::work_folder& folder) {
  h.add_type("slide_scene", [](e_gui::i_gui_env* env) { return new s_slide_scene(env); });
  h.add_type("slide_text", [](e_gui::i_gui_env* env) { return new s_text_slide(env); });
  h.add_type("game_menu", [](e_gui::i_gui_env* env) { return new saved_game(env); });
  h.add_user(u"Wren", 0);
  folder.write("resource.xml",
               "<game w=\"1024\" h=\"768\" name=\"t\" lang_def=\"0\" txts_0=\"en.txt\"><resource_sections>"
               "<section>loc_1<image>a.tga</image><image>b.tga</image><image>c.tga</image></section>"
               "</resource_sections></game>");
  folder.write("data/menu/slide/slide_1.xml", slide_file({{0, 0.1f}}));
  folder.write("data/menu/game_menu.xml", "<object>fresh_game</object>");
  ASSERT_TRUE(h.env()->load_resources((h.dir + "resource").c_str()));
}

// The loader thread reports and reads the save; the saved objects are made
// on the main thread.
TEST(SlideMenuThreads, TheLoaderReadsTheSaveAndTheMainThreadBuildsIt) {
  game_harness h;
  test_support::work_folder folder(h.dir);
  h.add_type("slide_menu", [](e_gui::i_gui_env* env) { return new s_menu_slide(env); });
  with_catalogue(h, folder);
  save_a_game(h);
  saved_game::builder = std::thread::id();

  ASSERT_NE(h.load_xml(screen_xml), nullptr);
  ASSERT_GE(h.step_until([&] { return h.find("slide_menu") == nullptr; }), 0);
  EXPECT_EQ(saved_game::builder, std::this_thread::get_id());
  EXPECT_NE(h.find("game_menu/loc_1"), nullptr);
  EXPECT_EQ(h.find("fresh_game"), nullptr);
}

using held_slides = test_support::gated_screen<s_menu_slide>;


TEST(SlideMenuThreads, AScreenDeletedBeforeItsSectionIsInStopsTheLoadFirst) {
  game_harness h;
  test_support::work_folder folder(h.dir);
  test_support::gate g;  // opened before the harness goes, so the loader can end
  h.add_type("slide_menu", [&g](e_gui::i_gui_env* env) { return new held_slides(env, &g); });
  with_catalogue(h, folder);
  auto* screen = dynamic_cast<held_slides*>(h.load_xml(screen_xml));
  ASSERT_NE(screen, nullptr);
  // Shown, the screen starts its load; the first report passes, the loader
  // waits in the second.
  ASSERT_GE(h.step_until([&] { return screen->i_show_state == show_state_shown; }), 0);
  g.allow(1);
  ASSERT_TRUE(test_support::wait_until([&] { return g.passed() == 1; }));

  // A script deletes the screen. Once it has asked its load to stop, the
  // loader may go on from where it waits and sees the request before its
  // next report.
  std::thread opener;
  screen->on_release = [&] {
    opener = std::thread([&] {
      const e_gui::s_gui_resource* res = h.env()->get_resource();
      test_support::wait_until([&] {
        for (int i = 0; i < e_gui::s_gui_resource::slot_count; ++i)
          if (res->get_slot(i).cancel.load()) return true;
        return false;
      });
      g.allow(1000);
    });
  };
  h.env()->delete_object(screen);
  h.step();
  opener.join();
  EXPECT_EQ(h.find("slide_menu"), nullptr);
  EXPECT_NE(h.log().find("story slides closed before section 'loc_1' was loaded"), std::string::npos);
  EXPECT_FALSE(h.env()->get_resource()->find_section("loc_1")->b_loaded.load());
  EXPECT_FALSE(h.env()->get_resource()->any_loader_busy());
  EXPECT_EQ(g.passed(), 2) << "no report after the stop";
}

}  // namespace
