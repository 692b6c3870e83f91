/*
 * Tests of the loading screen check how preload progress reports drive its bar, its loading and
 * click-any-key objects, the menu music and its ready flag, first by calling the progress callback
 * directly, then with the real loader thread. A report is applied at the next step, and the report
 * at 1.0 makes the screen ready, hiding obj_loading, showing obj_click_any_key and fading in the
 * menu music once. held_screen builds a gated screen whose loader waits in each progress call
 * until gate g lets it pass, so the main thread can release reports one by one and wait for them.
 * Once ready, only a mouse press leads on to the main menu.
 */
#include "game/screens/menu_loading.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/call_gate.h"
#include "common/game_harness.h"
#include "common/test_support.h"
#include "common/work_folder.h"
#include "game/screen_types.h"
#include "gui/gui_resource.h"
#include "gui/o_progress.h"

namespace {

using game_test::game_harness;
using namespace screen_test;

// The screen's object name is "loading"; the press probe spans the full screen so presses at (500,
// 400) reach it, and the bar's progress element is named progressBar.
const std::string loading_file = "<loading_menu>loading<press_probe" + full_screen() +
                                 ">probe</press_probe>"
                                 "<object>spr_par_bar<progress>progressBar</progress></object>"
                                 "<object>obj_loading</object><object>obj_click_any_key</object>"
                                 "<object>tooltips_mess</object></loading_menu>";

// A catalogue whose "loading_section" holds four resources.
void write_catalogue(game_harness& h) {
  // Four resources in loading_section mean a full load makes four resource reports plus a final
  // one, which is why the threaded tests allow five passes.
  test_support::write_file(h.dir + "resource.xml",
                           "<game w=\"1024\" h=\"768\" name=\"Ambervale\" txts_0=\"en.txt\"><resource_sections>"
                           "<section>loading_section<music>a.ogg</music><music>b.ogg</music>"
                           "<music>c.ogg</music><music>d.ogg</music></section>"
                           "</resource_sections></game>");
  ASSERT_TRUE(h.env()->load_resources((h.dir + "resource").c_str()));
}

// Counts only fade-ins of the menu track, so a test can check it starts exactly once.
int music_fades_in(const game_harness& h) {
  int n = 0;
  for (const auto& m : h.app.music) n += m.what == "fade_in" && m.name == "data\\sound\\music\\m_menu.ogg";
  return n;
}

TEST(LoadingMenu, ProgressFillsTheBarAndTheLastReportMakesItReady) {
  game_harness h;
  use_front_end(h);
  add_press_probe(h);
  load_sequences(h, {"loading_bar"});
  auto* screen = dynamic_cast<s_menu_loading*>(h.load_xml(loading_file));
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->p_progress_bar, nullptr);
  EXPECT_EQ(playing(h.find("loading/spr_par_bar")), "loading_bar 1003 4 0");
  e_gui::s_obj* loading = h.find("loading/obj_loading");
  e_gui::s_obj* click = h.find("loading/obj_click_any_key");
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(click, nullptr);
  // The click-any-key text stays hidden until the screen is ready.
  EXPECT_FALSE(click->b_draw);
  // The tooltip now belongs to the manager, on top of the tree.
  EXPECT_EQ(h.find("loading/tooltips_mess"), nullptr);
  EXPECT_NE(h.find("tooltips_mess"), nullptr);

  // Reports as the loader makes them, applied at the next step. Still fading
  // in, the screen has started no load of its own.
  for (float fraction : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    SCOPED_TRACE(fraction);
    screen->on_preload_progress("loading_section", "x", fraction);
    h.step();
    const bool last = fraction == 1.0f;
    EXPECT_FLOAT_EQ(screen->p_progress_bar->f_target, fraction);
    EXPECT_EQ(screen->b_ready, last ? 1 : 0);
    EXPECT_EQ(loading->b_draw, last ? 0 : 1);
    EXPECT_EQ(click->b_draw, last ? 1 : 0);
    EXPECT_EQ(music_fades_in(h), last ? 1 : 0);
  }
  EXPECT_EQ(screen->i_show_state, show_state_showing);
}

TEST(LoadingMenu, ChildrenAScriptDeletesAreLeftAlone) {
  game_harness h;
  use_front_end(h);
  add_press_probe(h);
  auto* screen = dynamic_cast<s_menu_loading*>(h.load_xml(loading_file));
  ASSERT_NE(screen, nullptr);
  // Deleting the children and then stepping lets the screen learn they are gone; the final report
  // must then set ready without touching them, and the bar pointer ends up null.
  for (const char* path : {"loading/spr_par_bar", "loading/obj_loading", "loading/obj_click_any_key"})
    h.env()->delete_object(h.find(path));
  h.step();
  screen->on_preload_progress("loading_section", "", 1.0f);
  h.step();
  EXPECT_EQ(screen->b_ready, 1);
  EXPECT_EQ(screen->p_progress_bar, nullptr);
}

// Two ways the loader never runs: the catalogue lacks the section, or an earlier preload already
// loaded it; either way the screen must be ready after its fade-in, with a full bar, the music
// started once and the case logged.
TEST(LoadingMenu, ASectionThatNeverReportsCountsAsLoaded) {
  struct row {
    const char* what;
    bool catalogue;
    bool loaded_before;
    const char* logged;
  } rows[] = {
      {"no such section", false, false, "section 'loading_section' cannot be loaded, ready at once"},
      {"loaded already", true, true, "section 'loading_section' is loaded already, ready at once"},
  };
  // A listener that ignores reports, needed only so the earlier preload has somewhere to send
  // them.
  struct listener : e_gui::s_listener_preload {
    void on_preload_progress(const char*, const char*, float) override {}
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    game_harness h;
    test_support::work_folder folder(h.dir + "game/");
    folder.probes({"main_menu"});
    use_front_end(h);
    add_press_probe(h);
    if (r.catalogue) write_catalogue(h);
    listener before;
    if (r.loaded_before) {
      // The "loaded already" row holds only if this preload returns 1.
      ASSERT_EQ(h.env()->preload_section("loading_section", &before, true), 1);
    }
    auto* screen = dynamic_cast<s_menu_loading*>(h.load_xml(loading_file));
    ASSERT_NE(screen, nullptr);
    h.step(fade_steps(dark_menu_step));
    EXPECT_EQ(screen->i_show_state, show_state_shown);
    EXPECT_EQ(screen->b_ready, 1);
    EXPECT_FLOAT_EQ(screen->p_progress_bar->f_target, 1.0f);
    EXPECT_EQ(music_fades_in(h), 1);
    EXPECT_NE(h.log().find(r.logged), std::string::npos) << h.log();
    // A press once ready, followed by a fade, must open the main menu probe.
    h.press(500, 400);
    h.step(fade_steps(dark_menu_step));
    EXPECT_NE(h.find("main_menu"), nullptr);
  }
}

// ---------------------------------------------------------------------------
// With the real loader thread

using test_support::gate;
using held_loading = test_support::gated_screen<s_menu_loading>;

// A shown loading screen whose loader waits in its first progress call.
struct held_screen {
  game_harness h;
  test_support::work_folder folder{h.dir + "game/"};
  gate g;  // opened before the harness goes, so the loader can end
  held_loading* screen = nullptr;
  press_probe* probe = nullptr;

  held_screen() {
    folder.probes({"main_menu"});
    use_front_end(h);
    add_press_probe(h);
    // load_xml builds the gated screen in place of the plain one; the lambda captures this, so the
    // fixture must not be copied or moved after construction.
    h.add_type("loading_menu", [this](e_gui::i_gui_env* env) { return new held_loading(env, &g); });
    write_catalogue(h);
    screen = dynamic_cast<held_loading*>(h.load_xml(loading_file));
    probe = h.find_as<press_probe>("loading/probe");
    // The pointer rests over the probe, where the later presses land.
    h.move(500, 400);
    h.step(fade_steps(dark_menu_step));
  }
  int main_menus() const {
    int n = 0;
    // Counts main menus under the root, so a double press that opened two would show as 2.
    for (const e_gui::s_obj* child : h.root()->m_children) n += child->m_object_name == "main_menu";
    return n;
  }
  const e_gui::s_section* section() const { return h.env()->get_resource()->find_section("loading_section"); }
};

TEST(LoadingMenuThreads, OnlyAPressAfterTheLoadLeavesAndOnlyOnce) {
  struct row {
    const char* what;
    std::function<void(game_harness&)> input;
    bool leaves;
    // Presses the probe received from this row's input, not counting the one before the load.
    int probe_presses;  // after the load
  } rows[] = {
      {"two left presses", [](game_harness& h) { h.press(500, 400); h.press(500, 400); }, true, 2},
      {"a right press", [](game_harness& h) { h.press(500, 400, 1); }, true, 1},
      {"a key", [](game_harness& h) { h.key(' '); }, false, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    held_screen s;
    ASSERT_NE(s.screen, nullptr);
    ASSERT_EQ(s.screen->i_show_state, show_state_shown);
    ASSERT_EQ(s.h.active_screen(), s.screen);

    // Before the load has ended a press only reaches the focused child.
    s.h.press(500, 400);
    s.h.step();
    EXPECT_EQ(s.probe->presses, 1);
    EXPECT_EQ(s.screen->b_ready, 0);
    EXPECT_TRUE(s.h.find("loading/obj_loading")->b_draw);

    // Four resources, then the final report; the main thread goes on meanwhile.
    s.g.allow(5);
    // Waiting on both the gate count and the section's loaded flag, since the loader thread sets
    // the flag and the main thread must not step before it.
    ASSERT_TRUE(test_support::wait_until([&] { return s.g.passed() == 5 && s.section()->b_loaded.load(); }));
    r.input(s.h);
    EXPECT_EQ(s.probe->presses - 1, r.probe_presses);
    s.h.step(fade_steps(dark_menu_step));
    // Two left presses must still open exactly one main menu; a key press opens none.
    EXPECT_EQ(s.main_menus(), r.leaves ? 1 : 0);
    EXPECT_EQ(s.h.find("loading") == nullptr, r.leaves);
    EXPECT_EQ(music_fades_in(s.h), 1);
    // The loaded section stays for the main menu.
    EXPECT_TRUE(s.section()->b_loaded.load());
    // The load finished, so the screen never asked it to stop.
    EXPECT_EQ(s.h.log().find("the load is stopped"), std::string::npos);
  }
}

TEST(LoadingMenuThreads, TheLoadStopsWhenTheScreenGoesFirst) {
  held_screen s;
  ASSERT_NE(s.screen, nullptr);
  // Two reports pass; after a step the bar targets a quarter of the way.
  s.g.allow(2);
  ASSERT_TRUE(test_support::wait_until([&] { return s.g.passed() == 2; }));
  s.h.step();
  EXPECT_FLOAT_EQ(s.screen->p_progress_bar->f_target, 0.25f);
  // Once the screen has asked its load to stop, the loader may go on from
  // where it waits, and sees the request before its next report.
  std::thread opener;
  // The hook runs as the screen is released; the thread polls every resource slot until one has
  // its cancel flag set, and only then opens the gate wide, so the loader wakes after the stop was
  // asked and cannot report past it.
  s.screen->on_release = [&] {
    opener = std::thread([&] {
      const e_gui::s_gui_resource* res = s.h.env()->get_resource();
      test_support::wait_until([&] {
        for (int i = 0; i < e_gui::s_gui_resource::slot_count; ++i)
          if (res->get_slot(i).cancel.load()) return true;
        return false;
      });
      s.g.allow(1000);
    });
  };
  s.h.env()->delete_object(s.screen);
  s.h.step();
  // Joined before the checks, since the thread uses the fixture by reference and must end before
  // it goes.
  opener.join();
  EXPECT_EQ(s.h.find("loading"), nullptr);
  EXPECT_NE(s.h.log().find("loading screen closed before section 'loading_section' was loaded"), std::string::npos);
  // Stopped and joined: it never completed, and its slot is free again.
  EXPECT_FALSE(s.section()->b_loaded.load());
  EXPECT_FALSE(s.h.env()->get_resource()->any_loader_busy());
  // Beyond the two allowed reports, at most the one the loader was waiting in may pass.
  EXPECT_LE(s.g.passed(), 3) << "no report after the stop";
}

}  // namespace
